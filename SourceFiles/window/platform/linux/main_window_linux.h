#pragma once

#include "window/main_window.h"

namespace Ui::Platform {
class MenuBar;
} // namespace Ui::Platform

namespace Platform {

// The system draws the frame and the title here, so this layer only adds
// the application menu bar.
class MainWindow : public Window::MainWindow {
public:
	explicit MainWindow(gsl::not_null<Window::Controller*> controller);
	~MainWindow();

	void updateTitleMenuBar(Graphics::View *view) override;
	void updateWindowIcon() override;
	void updateGlobalMenuHook() override;
	void createGlobalMenu() override;

	[[nodiscard]] Ui::Platform::MenuBar *menuBar() const;

protected:
	void unreadCounterChangedHook() override;

private:
	object_ptr<Ui::Platform::MenuBar> _menuBar;

};

} // namespace Platform
