#pragma once

#include "base/basic_types.h"
#include "ui/abstract_button.h"
#include "ui/widgets/rp_widget.h"

#include <QtWidgets/QPushButton>

namespace style {
struct IconButton;
struct IconButtonOld;
struct PushButton;
} // namespace style

namespace Ui {

// A button that shows an icon, another one while the pointer is over it,
// and runs its callback on a left click released over it.
class IconButton : public RpWidget {
public:
	IconButton(QWidget *parent, const style::IconButton &st);

	void setClickedCallback(Fn<void()> callback);
	[[nodiscard]] bool isOver() const {
		return _over;
	}
	[[nodiscard]] bool isDown() const {
		return _down;
	}
	// Checked state block: kept for the owner, not drawn differently yet.
	void setChecked(bool checked);
	[[nodiscard]] bool isChecked() const {
		return _checked;
	}
	// End of the checked state block.

protected:
	void paintEvent(QPaintEvent *e) override;
	void mousePressEvent(QMouseEvent *e) override;
	void mouseMoveEvent(QMouseEvent *e) override;
	void mouseReleaseEvent(QMouseEvent *e) override;
	void enterEventHook(QEvent *e) override;
	void leaveEventHook(QEvent *e) override;

private:
	void setOver(bool over);

	const style::IconButton &_st;
	Fn<void()> _clickedCallback;
	bool _over = false;
	bool _down = false;
	bool _checked = false;

};

// Push button block.
// A text button drawn from its style. Stand-in until the widget library's
// button is built: a Qt push button under a style sheet, without ripple.
class PushButton : public QPushButton {
public:
	PushButton(
		QWidget *parent,
		const QString &text,
		const style::PushButton &st);

	// Sizes the button to its text in its current font.
	void initButtonSize();

private:
	const style::PushButton &_st;

};
// End of the push button block.

} // namespace Ui

// The older icon button block.
namespace Ui {

// An icon button drawn from the older record: its size is the record's,
// the over icon (when it has parts) shows while the pointer is over it,
// and a negative icon position centres the icon on that axis. It switches
// the icons at once, without the record's fade.
class IconButtonOld : public AbstractButton {
public:
	IconButtonOld(QWidget *parent, const style::IconButtonOld &st);

	[[nodiscard]] bool isOver() const {
		return _over;
	}

protected:
	void paintEvent(QPaintEvent *e) override;
	void enterEventHook(QEvent *e) override;
	void leaveEventHook(QEvent *e) override;

private:
	void setOver(bool over);

	const style::IconButtonOld &_st;
	bool _over = false;

};

} // namespace Ui
// End of the older icon button block.
