#pragma once

#include "base/basic_types.h"
#include "ui/widgets/rp_widget.h"

namespace style {
struct IconButton;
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

} // namespace Ui
