#pragma once

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

class QPainterPath;
class QPropertyAnimation;
class QTimer;
class QVBoxLayout;

namespace Ui {

// The program's tooltip: a rounded bubble with an arrow towards its owner,
// holding a text or a widget, fading in when the pointer comes.
class ToolTipWidget final : public QWidget {
	Q_OBJECT

public:
	explicit ToolTipWidget(QWidget *parent);
	~ToolTipWidget();

	void setTipText(const QString &text);
	[[nodiscard]] const QString &tipText() const {
		return _text;
	}
	// The widget becomes the bubble's child.
	void setTipWidget(QWidget *content);

	// The owner: the widget the bubble points at.
	void setTarget(QWidget *target);
	[[nodiscard]] QWidget *target() const {
		return _target;
	}
	// Below its anchor, the arrow on the bubble's top edge.
	void setBelow(bool below);
	[[nodiscard]] bool below() const {
		return _arrowOnTop;
	}
	void setShown(bool shown);
	[[nodiscard]] bool shown() const {
		return _shown;
	}

	// Shows the bubble unless it is shown already; (0, 0) anchors it on
	// the middle of the owner's top or bottom edge.
	void showToolTip(QPoint point);
	// Starts the fade-out and hides the bubble at once.
	void stopAnimation();

	[[nodiscard]] QPropertyAnimation *animation() const {
		return _opacity;
	}
	[[nodiscard]] int arrowHeight() const {
		return _arrowHeight;
	}

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	// The bubble and its arrow, as painted.
	[[nodiscard]] QPainterPath outline() const;
	[[nodiscard]] int borderWidth() const;
	void initAnimation();
	void startAnimation();
	void checkPointer();
	[[nodiscard]] QPoint anchorPoint() const;
	[[nodiscard]] QRect mainWindowRect() const;

	QPropertyAnimation *_opacity = nullptr;
	QPointer<QWidget> _target;
	bool _shown = false;
	QPoint _requested;
	QVBoxLayout *_layout = nullptr;
	QPointer<QWidget> _content;
	QFont _font;
	int _arrowHeight = 0;
	int _arrowWidth = 0;
	int _maxTextWidth = 0;
	int _fontSize = 0;
	int _radius = 0;
	QString _text;
	QStringList _lines;
	bool _arrowOnTop = false;
	QPointer<QTimer> _check;

};

} // namespace Ui
