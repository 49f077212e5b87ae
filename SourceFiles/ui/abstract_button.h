#pragma once

#include "base/basic_types.h"
#include "ui/widgets/rp_widget.h"

namespace Ui {

// A widget that calls back when it is clicked with the left button (press
// and release inside). Until the widget library's own button is built it
// has no hover or ripple states.
class AbstractButton : public RpWidget {
public:
	explicit AbstractButton(QWidget *parent);

	void setClickedCallback(Fn<void()> callback);
	void clicked();

protected:
	void mousePressEvent(QMouseEvent *e) override;
	void mouseReleaseEvent(QMouseEvent *e) override;

private:
	Fn<void()> _clickedCallback;
	bool _pressed = false;

};

} // namespace Ui
