// The editor tool bar at 150 % in the assembled window: a process of its
// own, as the styles keep the first scale.
#include "MainWindow/main_widget.h"
#include "ToolBar/tool_bar.h"
#include "ToolBar/tool_bar_groups.h"
#include "Workspace/editor_chrome.h"
#include "support/editor_window.h"
#include "support/label_document.h"
#include "support/test_artifacts.h"
#include "styles/style_ToolBar.h"

#include <gtest/gtest.h>

namespace tool_bar_scale150_test {
namespace {

const auto kDocument = Tests::CustomDocument();

const auto kLineColor = QColor(230, 235, 233);

class ToolBarAt150 : public Tests::EditorWindowSuite {
protected:
	ToolBarAt150() {
		_configScale = 150;
	}

};

// The middle area's 4 px are not scaled; the dividers run from y 40 to
// y 94, so they fill the rows 40 to 93.
TEST_F(ToolBarAt150, MiddleAreaAndDividersFollowTheScale) {
	ASSERT_NE(open(kDocument), nullptr);
	const auto bar = static_cast<ToolBar::ToolBar*>(
		_main->generalChrome()->panels().toolBar);
	ASSERT_NE(bar, nullptr);
	bar->resize(1600, bar->height());
	EXPECT_EQ(st::toolBarHeight, 135);
	EXPECT_EQ(bar->height(), 135);
	const auto left = bar->leftBar()->width();
	EXPECT_GT(left, 0);
	EXPECT_EQ(
		bar->middleFrame()->geometry(),
		QRect(left, -1, 1600 - left - st::RightBarWidth, 131));

	const auto shot = Tests::CheckWidgetShot(
		*bar,
		"tool_bar_general_150",
		QSize(1600, 135));
	const auto x = left - 3;
	const auto rightX = 1600 - st::RightBarWidth;
	for (const auto column : { x, rightX }) {
		for (const auto y : { 40, 67, 93 }) {
			EXPECT_EQ(QColor(shot.pixel(column, y)), kLineColor)
				<< column << "," << y;
		}
		for (const auto y : { 38, 96 }) {
			EXPECT_EQ(QColor(shot.pixel(column, y)), QColor(Qt::white))
				<< column << "," << y;
		}
	}
}

} // namespace
} // namespace tool_bar_scale150_test
