#pragma once

#include "MainWindow/main_widget.h"
#include "RightBar/right_bar.h"
#include "Workspace/editor_chrome.h"
#include "support/editor_window.h"
#include "support/recording_page.h"

#include <optional>

namespace Tests {

// The program's window whose panels were built with recording pages for
// the element kinds.
class PanelWindowSuite : public EditorWindowSuite {
protected:
	void SetUp() override {
		_pages.emplace();
		EditorWindowSuite::SetUp();
		Calls.clear();
	}
	void TearDown() override {
		_pages.reset();
		EditorWindowSuite::TearDown();
	}

	[[nodiscard]] RightBar::RightBar *panel(bool cable = false) const {
		const auto chrome = cable
			? _main->cableChrome()
			: _main->generalChrome();
		return static_cast<RightBar::RightBar*>(chrome->panels().rightBar);
	}

	std::optional<RecordingPages> _pages;

};

} // namespace Tests
