#pragma once

#include "base/basic_types.h"
#include "ui/widgets/rp_widget.h"

#include <QtWidgets/QPushButton>

namespace style {
struct IconButton;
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
