/*
 * Hands the general editor's tool bar and side panels to the shared chrome and gives them back
 * under their own types.
 */
#include "Editors/General/general_chrome.h"

#include "LeftBar/left_bar.h"
#include "RightBar/right_bar.h"
#include "ToolBar/tool_bar.h"
#include "Workspace/canvas_factory.h"

namespace Editors::General {

Chrome::Chrome(
	LeftBar::LeftBar *leftBar,
	ToolBar::ToolBar *toolBar,
	RightBar::RightBar *rightBar,
	std::shared_ptr<Workspace::CanvasFactory> factory)
: PanelsChrome(
	Workspace::EditorKind::General,
	RaiseOrder::ToolBarRightLeft,
	{ nullptr, toolBar, leftBar, rightBar, nullptr, nullptr },
	std::move(factory)) {
}

// This cast and the two below are unchecked; they hold because the constructor fills each slot
// with that very type.
LeftBar::LeftBar *Chrome::leftBar() const {
	return static_cast<LeftBar::LeftBar*>(panels().leftBar);
}

ToolBar::ToolBar *Chrome::toolBar() const {
	return static_cast<ToolBar::ToolBar*>(panels().toolBar);
}

RightBar::RightBar *Chrome::rightBar() const {
	return static_cast<RightBar::RightBar*>(panels().rightBar);
}

} // namespace Editors::General
