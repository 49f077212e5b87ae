#pragma once

#include "window/main_window.h"

namespace Ui::Platform {
class MenuBar;
} // namespace Ui::Platform

namespace Platform {

// The menu titles with a mnemonic each: the first Latin letter of a title
// that no title before it took, marked with '&'. A title without such a
// letter (one written in another script) or with a mark of its own stays
// as it is.
[[nodiscard]] QStringList TitlesWithMnemonics(const QStringList &titles);

// The system draws the frame and the title here and has no application
// menu bar of its own, so this layer shows the application menu bar as
// the window's top row, above the body, reached by the mouse, by Alt and
// a title's underlined letter, and by F10.
class MainWindow : public Window::MainWindow {
public:
	explicit MainWindow(gsl::not_null<Window::Controller*> controller);
	~MainWindow();

	void updateTitleMenuBar(Graphics::View *view) override;
	void updateWindowIcon() override;
	void updateGlobalMenuHook() override;
	void createGlobalMenu() override;
	void updateControlsGeometry() override;

	[[nodiscard]] Ui::Platform::MenuBar *menuBar() const;

protected:
	void unreadCounterChangedHook() override;
	[[nodiscard]] int bodyTop() const override;

private:
	void setupMenuBar();

	object_ptr<Ui::Platform::MenuBar> _menuBar;

};

} // namespace Platform
