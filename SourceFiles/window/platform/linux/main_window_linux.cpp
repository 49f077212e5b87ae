#include "window/platform/linux/main_window_linux.h"

#include "ui/platform/menu_bar.h"

namespace Platform {

MainWindow::MainWindow(gsl::not_null<Window::Controller*> controller)
: Window::MainWindow(controller)
, _menuBar(this) {
}

MainWindow::~MainWindow() {
	delete _menuBar.release();
}

void MainWindow::updateTitleMenuBar(Graphics::View *view) {
	if (_menuBar) {
		_menuBar->updateActions(view);
	}
}

void MainWindow::updateWindowIcon() {
}

void MainWindow::updateGlobalMenuHook() {
}

void MainWindow::createGlobalMenu() {
}

Ui::Platform::MenuBar *MainWindow::menuBar() const {
	return _menuBar.data();
}

void MainWindow::unreadCounterChangedHook() {
}

} // namespace Platform
