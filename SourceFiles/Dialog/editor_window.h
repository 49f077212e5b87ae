#pragma once

#include "Workspace/editor_host.h"

#include <functional>

namespace RightBar {
class RightBar;
} // namespace RightBar

namespace TabBar {
class TabBar;
} // namespace TabBar

namespace ToolBar {
class ToolBar;
} // namespace ToolBar

namespace Workspace {
class EditorChrome;
} // namespace Workspace

namespace Dialog {

// What the dialogs ask of the editor window beyond what the tabs ask
// (Workspace::EditorHost), without including it: the main widget is it.
// Without one (a dialog shown alone in a suite) they do without.
class EditorWindow : public Workspace::EditorHost {
public:
	[[nodiscard]] virtual TabBar::TabBar *tabBar() const = 0;
	[[nodiscard]] virtual Workspace::EditorChrome *generalChrome() const = 0;
	[[nodiscard]] virtual ToolBar::ToolBar *activeToolBar() const = 0;
	[[nodiscard]] virtual RightBar::RightBar *activeRightBar() const = 0;
	// Whether a tab holds the template of that identifier, and the first
	// such tab (-1 for none).
	[[nodiscard]] virtual bool isOpened(int id) const = 0;
	[[nodiscard]] virtual int getOpenedIndex(int id) const = 0;
	// The home page's guide, started over the home page.
	virtual void startHomePageGuide() = 0;
	// Closes the dialogs shown over the window, then runs `then`.
	virtual void hideDialogsAndThen(std::function<void()> then) = 0;
	virtual void closeCloudTemplatesThen(std::function<void()> closed) = 0;
	virtual void requestQuitApp() = 0;

	// The editor window of the running program, the host of the tabs:
	// null without one.
	[[nodiscard]] static EditorWindow *Current();
	// Its widget, what a toast or a guide is shown over: null without one.
	[[nodiscard]] static QWidget *CurrentWidget();

};

} // namespace Dialog
