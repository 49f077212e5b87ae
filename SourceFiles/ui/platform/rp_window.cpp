/*
 * Creates the platform helper with the window, initializes it, and leaves the window hidden until
 * it is shown explicitly.
 */
#include "ui/platform/rp_window.h"

#include "ui/platform/basic_window_helper.h"

namespace Ui {

RpWindow::RpWindow()
: _helper(Platform::CreateWindowHelper(this)) {
	_helper->initInWindow(this);
	hide();
}

RpWindow::~RpWindow() {
	// The helper points back at this window, so it goes while the window's members and base still
	// exist.
	_helper = nullptr;
}

void RpWindow::updateTitleMenuBar(Graphics::View *view) {
	_helper->updateTitleMenuBar(view);
}

} // namespace Ui
