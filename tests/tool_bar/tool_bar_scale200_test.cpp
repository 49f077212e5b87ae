// The tool bar's button and popup at 200 % with a device pixel ratio of
// 2: a process of its own, as the styles keep the first scale.
#include "ToolBar/align_view.h"
#include "ToolBar/tool_bar_button.h"
#include "lang/lang_instance.h"
#include "support/scale_guard.h"
#include "support/test_artifacts.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "styles/style_ToolBar.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace tool_bar_scale200_test {
namespace {

class ToolBarAt200 : public ::testing::Test {
protected:
	static void SetUpTestSuite() {
		style::internal::StartFonts();
		style::StartManager(200);
	}
	void SetUp() override {
		Lang::SetInstance(&_lang);
	}
	void TearDown() override {
		Lang::SetInstance(nullptr);
	}

	Tests::ScaleGuard _scale = Tests::ScaleGuard(200, 2);
	Lang::Instance _lang;

};

TEST_F(ToolBarAt200, ButtonTakesTheScaledRecord) {
	auto host = QWidget();
	const auto button = new ToolBar::Button(&host, "Open", st::toolOpenButton);
	EXPECT_EQ(button->size(), QSize(108, 132));
	EXPECT_EQ(st::toolOpenButton.icon.size(), QSize(60, 60));
	host.resize(200, 200);
	host.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
	Tests::CheckWidgetShot(*button, "tool_button_200", QSize(108, 132), {
		{ "Open", "Open", QColor("#4d4d4d"), {} } });
}

// Entry pictures: 16 px scaled, decoded at twice that for a ratio of 2.
TEST_F(ToolBarAt200, EntryPicturesFollowScaleAndRatio) {
	auto host = QWidget();
	host.resize(600, 600);
	host.show();
	const auto popup = new ToolBar::AlignView(3, &host);
	// The popup's own sizes are raw pixels.
	EXPECT_EQ(popup->size(), QSize(192, 240));
	for (const auto item : popup->objectItems()) {
		const auto label = item->iconLabel();
		EXPECT_EQ(label->size(), QSize(32, 32));
		const auto pixmap = label->pixmap(Qt::ReturnByValue);
		ASSERT_FALSE(pixmap.isNull()) << item->index();
		EXPECT_EQ(pixmap.size(), QSize(64, 64)) << item->index();
		EXPECT_EQ(pixmap.devicePixelRatio(), 2.) << item->index();
	}
	Tests::SaveArtifact(popup->grab().toImage(), "align_view_200");
	delete popup;
}

} // namespace
} // namespace tool_bar_scale200_test
