#pragma once

#include "base/basic_types.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/abstract_button.h"
#include "ui/effects/animations.h"
#include "styles/style_widgets.h"

#include <QtCore/QObject>
#include <QtGui/QFont>
#include <QtGui/QPixmap>

class QMovie;

namespace Ui {

// Which corners of a bordered icon button are rounded.
enum class RadiusPosition {
	Left = 0,
	Bottom = 1,
	Right = 2,
	Top = 3,
	All = 4,
};

// An image button: a rounded background with a state image, an optional
// text beside it, or a picture instead of both.
class IconButton : public AbstractButton {
	Q_OBJECT

public:
	IconButton(
		QWidget *parent,
		const style::IconButton &st,
		const QString &text = QString(),
		Qt::AlignmentFlag align = Qt::AlignRight,
		RadiusPosition radius = RadiusPosition::All);

	[[nodiscard]] QSize calcSize() const;
	[[nodiscard]] QSize sizeHint() const override;

	void setChecked(bool checked) override;
	[[nodiscard]] bool isChecked() const override;

	void setText(const QString &text);
	[[nodiscard]] const QString &text() const {
		return _text;
	}
	// The font its text is drawn in and the rectangle it is drawn in,
	// elided where it is narrower than the text.
	[[nodiscard]] const QFont &textFont() const {
		return _font;
	}
	[[nodiscard]] QRect textRect() const;
	// Replaces the normal background of its own copy of the record.
	void setBgColor(const style::color &bg);
	[[nodiscard]] const style::color &bgColor() const {
		return _st.bg;
	}
	void setPixmap(const QPixmap &picture);
	void setIconPosition(QPoint position);
	void setForceOver(bool force);
	void setCheckable(bool checkable);
	void setHoverReporting(bool reporting);
	// 1 when the pointer enters, 0 when it leaves, 2 on every release.
	[[nodiscard]] rpl::producer<int> hoverEvents() const;
	[[nodiscard]] rpl::producer<bool> checkedChanges() const;

protected:
	void mouseReleaseEvent(QMouseEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void enterEventHook(QEvent *e) override;
	void leaveEventHook(QEvent *e) override;
	void onStateChanged(State was, StateChangeSource source) override;

private:
	[[nodiscard]] bool paintsDisabled() const;
	// The value of the button's state: disabled, then active (checked or
	// down), then over.
	template <typename Value>
	[[nodiscard]] const Value &byState(
		const Value &normal,
		const Value &over,
		const Value &active,
		const Value &disabled) const;
	[[nodiscard]] const style::image &stateIcon() const;
	[[nodiscard]] style::color stateBg() const;
	struct TextPlace {
		QRect text;
		QPoint icon;
	};
	[[nodiscard]] TextPlace textPlace(QSize background) const;
	void paintImageAndText(QPainter &p, QRectF background);

	RadiusPosition _radiusPosition = RadiusPosition::All;
	Qt::AlignmentFlag _align = Qt::AlignRight;
	style::IconButton _st;
	bool _checked = false;
	bool _checkable = false;
	bool _iconPositionSet = false;
	bool _forceOver = false;
	QPoint _iconPosition = QPoint(-1, -1);
	QString _text;
	rpl::event_stream<int> _hoverEvents;
	bool _hoverReporting = true;
	rpl::event_stream<bool> _checkedChanges;
	QFont _font;
	QPixmap _picture;

};

// The title bars' image button: its icon, and the over icon fading in
// while the pointer is over it.
class IconButtonOld : public AbstractButton {
public:
	IconButtonOld(QWidget *parent, const style::IconButtonOld &st);

protected:
	void paintEvent(QPaintEvent *e) override;
	void onStateChanged(State was, StateChangeSource source) override;

private:
	const style::IconButtonOld &_st;
	Animations::Simple _overAnimation;

};

class PushButton;

// Carries the spinners' stop signal; one for the whole process.
class PushButtonDelegate : public QObject {
	Q_OBJECT

public:
	using QObject::QObject;

Q_SIGNALS:
	void stopLoadingEvent(Ui::PushButton *button);

};

// The process-wide delegate, made on first use and kept to the end.
[[nodiscard]] PushButtonDelegate *delegate();

// A text button on a rounded background, sized to its text, with an
// optional spinner that runs while its click handlers do.
class PushButton : public AbstractButton {
public:
	PushButton(
		const QString &text,
		QWidget *parent,
		const style::PushButton &st,
		bool enableLoading = false);
	~PushButton();

	void initButtonSize();
	void setEnableLoading();
	void setLoadingVisible(bool visible);
	[[nodiscard]] bool isLoading() const;

	void setChecked(bool checked) override;
	[[nodiscard]] bool isChecked() const override;
	void clicked(
		Qt::KeyboardModifiers modifiers,
		Qt::MouseButton button) override;

	void setText(const QString &text);
	[[nodiscard]] const QString &text() const {
		return _text;
	}
	void setFontOverride(const style::font &font);
	// The font its text is drawn in and the record's padding around it.
	[[nodiscard]] QFont textFont() const {
		return chooseFont();
	}
	[[nodiscard]] QMargins textPadding() const;
	[[nodiscard]] QMovie *movie() const {
		return _movie;
	}

protected:
	void paintEvent(QPaintEvent *e) override;
	void showEvent(QShowEvent *e) override;
	void onStateChanged(State was, StateChangeSource source) override;

private:
	[[nodiscard]] bool paintsDisabled() const;
	[[nodiscard]] QFont chooseFont() const;
	void stopLoading();

	const style::PushButton &_st;
	style::font _fontOverride;
	QString _text;
	bool _checked = false;
	bool _useFontOverride = false;
	QFont _font;
	QMovie *_movie = nullptr;
	QPixmap _frame;

};

} // namespace Ui
