/*
 * Hands the cable editor's panels to the shared chrome, leaving the slots it does not use null.
 */
#include "Editors/Cable/cable_chrome.h"

#include "Editors/Cable/cable_left_bar.h"
#include "RightBar/right_bar.h"
#include "ToolBar/tool_bar.h"
#include "Workspace/canvas_factory.h"

namespace Editors::Cable {

Chrome::Chrome(
	LeftBar *leftBar,
	ToolBar::ToolBar *toolBar,
	RightBar::RightBar *rightBar,
	std::shared_ptr<Workspace::CanvasFactory> factory)
: PanelsChrome(
	Workspace::EditorKind::Cable,
	RaiseOrder::ToolBarLeftRight,
	{ nullptr, toolBar, leftBar, rightBar, nullptr, nullptr },
	std::move(factory)) {
}

// The cast is unchecked; it holds because the constructor puts a LeftBar in this slot.
LeftBar *Chrome::leftBar() const {
	return static_cast<LeftBar*>(panels().leftBar);
}

} // namespace Editors::Cable
