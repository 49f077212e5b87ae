#pragma once

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QLabel;
class QPropertyAnimation;
class QVBoxLayout;

namespace Ui {

// The custom tooltip window of one target widget: a text or a content
// widget in a frameless bubble beside the target, fading in on show.
class ToolTipWidget final : public QWidget {
	Q_OBJECT

public:
	explicit ToolTipWidget(QWidget *parent);
	~ToolTipWidget();

	void setTipText(const QString &text);
	// The widget is moved into the tooltip.
	void setTipWidget(QWidget *content);

	void setTarget(QWidget *target);
	[[nodiscard]] QWidget *target() const {
		return _target;
	}
	void setBelow(bool below);
	[[nodiscard]] bool below() const {
		return (_below != 0);
	}
	void setShown(bool shown);
	[[nodiscard]] bool shown() const {
		return _shown;
	}

	// Shows the tooltip beside its target unless it is shown already; a
	// null point anchors it on the target itself.
	void showToolTip(QPoint point);
	// Starts the fade-out and hides the tooltip at once.
	void stopAnimation();

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	void clearContent();

	QPropertyAnimation *_opacity = nullptr;
	QPointer<QWidget> _target;
	int _below = 0;
	bool _shown = false;
	QVBoxLayout *_layout = nullptr;
	QLabel *_label = nullptr;
	QPointer<QWidget> _content;

};

} // namespace Ui
