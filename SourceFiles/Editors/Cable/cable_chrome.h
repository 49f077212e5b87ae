#pragma once

#include "Workspace/editor_chrome.h"

namespace ToolBar {
class ToolBar;
} // namespace ToolBar

namespace RightBar {
class RightBar;
} // namespace RightBar

namespace Editors::Cable {

class LeftBar;

// The cable-label editor: layout panel, reduced tool bar, label and text
// pages.
class Chrome final : public Workspace::PanelsChrome {
public:
	Chrome(
		LeftBar *leftBar,
		ToolBar::ToolBar *toolBar,
		RightBar::RightBar *rightBar,
		std::shared_ptr<Workspace::CanvasFactory> factory);

	[[nodiscard]] LeftBar *leftBar() const;

};

} // namespace Editors::Cable
