#pragma once

#include "Workspace/editor_chrome.h"

namespace LeftBar {
class LeftBar;
} // namespace LeftBar

namespace ToolBar {
class ToolBar;
} // namespace ToolBar

namespace RightBar {
class RightBar;
} // namespace RightBar

namespace Editors::General {

// The general editor: element palette, full tool bar, every property page.
class Chrome final : public Workspace::PanelsChrome {
public:
	Chrome(
		LeftBar::LeftBar *leftBar,
		ToolBar::ToolBar *toolBar,
		RightBar::RightBar *rightBar,
		std::shared_ptr<Workspace::CanvasFactory> factory);

	[[nodiscard]] LeftBar::LeftBar *leftBar() const;
	[[nodiscard]] ToolBar::ToolBar *toolBar() const;
	[[nodiscard]] RightBar::RightBar *rightBar() const;

};

} // namespace Editors::General
