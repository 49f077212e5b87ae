/*
 * Checks the values that the style modules put into the st namespace, the order in which the
 * modules are filled, and what remains after the engine stops. A module is filled once per process
 * and ignores later starts, which splits the tests in two. Those on the fixture share one start at
 * scale 100 in the test process. Those that need another scale, an untouched engine or a stop run
 * in child processes and report through their exit code.
 */
#include "ui/style/style_core.h"
#include "ui/style/style_core_fill_log.h"
#include "styles/palette.h"
#include "styles/style_CableLeftBar.h"
#include "styles/style_Dialog.h"
#include "styles/style_GeneralLeftBar.h"
#include "styles/style_Graphics.h"
#include "styles/style_RightBar.h"
#include "styles/style_TabBar.h"
#include "styles/style_ToolBar.h"
#include "styles/style_basic.h"
#include "styles/style_widgets.h"
#include "styles/style_window.h"

#include "style_test_support.h"
#include "support/child_check.h"

#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <tuple>

namespace {

// Starts the engine once for the whole suite. The values stay filled in this process afterwards,
// so tests on this fixture can only expect those of scale 100.
class StyleEngine : public ::testing::Test {
protected:
	static void SetUpTestSuite() {
		style::internal::StartFonts();
		style::StartManager(100);
	}

};

} // namespace

TEST_F(StyleEngine, ListHoldsTheModulesInStartOrder) {
	using namespace style::internal;
	// The list holds pointers to the registrators themselves, so addresses are compared. This is
	// the order in which modules are started, not filled: basic comes last here, yet it is filled
	// second because others require it.
	const auto &modules = StyleModules();
	ASSERT_EQ(modules.size(), 11U);
	EXPECT_EQ(modules[0], &registrator_style_CableLeftBar());
	EXPECT_EQ(modules[1], &registrator_style_Dialog());
	EXPECT_EQ(modules[2], &registrator_style_GeneralLeftBar());
	EXPECT_EQ(modules[3], &registrator_style_Graphics());
	EXPECT_EQ(modules[4], &registrator_style_RightBar());
	EXPECT_EQ(modules[5], &registrator_style_TabBar());
	EXPECT_EQ(modules[6], &registrator_style_ToolBar());
	EXPECT_EQ(modules[7], &registrator_style_widgets());
	EXPECT_EQ(modules[8], &registrator_style_window());
	EXPECT_EQ(modules[9], &registrator_palette());
	EXPECT_EQ(modules[10], &registrator_style_basic());
}

TEST_F(StyleEngine, BasicModuleValues) {
	EXPECT_EQ(st::normalFont->size, 13);
	EXPECT_EQ(st::normalFont->flags, 0U);
	EXPECT_EQ(st::normalFont->family, 0);
	EXPECT_EQ(st::semiboldFont->flags, unsigned(style::FontSemibold));
	EXPECT_EQ(st::boxTextFont->size, 14);
	EXPECT_EQ(st::lineWidth, 1);
	EXPECT_EQ(st::roundRadiusLarge, 6);
	EXPECT_EQ(st::roundRadiusSmall, 3);
	EXPECT_EQ(st::defaultTextStyle.font, st::normalFont);
	EXPECT_EQ(st::defaultTextStyle.linkFont, st::normalFont);
	// The handles compare equal when underline() leads to the same font, so the hover font must
	// differ from the normal one by the underline alone.
	EXPECT_EQ(st::defaultTextStyle.linkFontOver, st::normalFont->underline());
	EXPECT_EQ(st::defaultTextStyle.lineHeight, 0);
	// Underlining adds its flag to the semibold one and does not replace it.
	EXPECT_EQ(
		st::semiboldTextStyle.linkFontOver->flags,
		unsigned(style::FontSemibold | style::FontUnderline));
	EXPECT_EQ(st::defaultTextPalette.spareColor1, st::transparent);
	EXPECT_EQ(st::defaultTextPalette.spareColor9, st::transparent);
}

// The literals are the lengths at scale 100, and the scaled tests further down derive from the
// same values. A minimum width of 860, for example, is expected as 430 at 50 and 1720 at 200, so a
// changed length has to be updated in both places.
TEST_F(StyleEngine, WindowValuesTheFrameworkReads) {
	EXPECT_EQ(st::windowTitleHeight, 36);
	EXPECT_EQ(st::defaultWindowTitle.height, 36);
	EXPECT_EQ(st::defaultWindowTitle.bg->color, QColor("#dddfe2"));
	EXPECT_EQ(st::defaultWindowTitle.fg->color, QColor("#acacac"));
	EXPECT_EQ(st::defaultWindowTitle.fgActive->color, QColor("#3e3c3e"));
	EXPECT_EQ(st::defaultWindowTitle.textStyle.font->size, 12);
	EXPECT_EQ(
		st::defaultWindowTitle.textStyle.font->flags,
		unsigned(style::FontSemibold));
	EXPECT_EQ(st::defaultWindowTitle.spareLength1, 130);
	EXPECT_EQ(st::defaultWindowTitle.close.width, 36);
	EXPECT_EQ(st::defaultWindowTitle.close.height, 24);
	// The icon covers the full button, 36 x 24, because one of its two parts is the background and
	// the other the glyph.
	EXPECT_EQ(st::defaultWindowTitle.close.icon.size(), QSize(36, 24));
	EXPECT_EQ(st::defaultWindowTitle.close.icon.data()->parts().size(), 2U);
	EXPECT_TRUE(st::windowTitleButton.icon.empty());

	EXPECT_EQ(st::windowMinWidth, 860);
	EXPECT_EQ(st::windowMinHeight, 600);
	EXPECT_EQ(st::windowDefaultWidth, 1540);
	EXPECT_EQ(st::windowDefaultHeight, 1000);
	EXPECT_EQ(st::windowMaxWidth, 1800);
	EXPECT_EQ(st::defaultDialogRow.padding, 10);
	EXPECT_EQ(st::defaultDialogRow.blockWidth, 46);
	EXPECT_EQ(st::macWindowShadowTopLeft.size(), QSize(81, 73));
	EXPECT_EQ(st::macTrayIcon.size(), QSize(22, 22));
}

// Neither a registrator's start nor a direct init call may refill a module. A refill would show at
// once: the minimum width would become 1720 at 200 or 430 at 50.
TEST_F(StyleEngine, ModulesStartOnlyOnce) {
	for (const auto module : style::internal::StyleModules()) {
		module->start(200);
	}
	style::internal::init_style_window(50);
	EXPECT_EQ(st::windowMinWidth, 860);
	EXPECT_EQ(st::windowTitleHeight, 36);
	EXPECT_EQ(st::normalFont->size, 13);
}

// The fixture has started every module, so these values can be read without starting the dialog
// module by itself.
TEST_F(StyleEngine, DialogValuesTheFrameReads) {
	EXPECT_EQ(st::boxRadius, 5);
	EXPECT_EQ(st::defaultTitleHeight, 40);
	EXPECT_EQ(st::defaultDialogButtonMargins, QMargins(10, 10, 10, 10));
	EXPECT_EQ(st::defaultTipBox.width, 498);
	EXPECT_EQ(st::defaultTipBox.padding, QMargins(20, 20, 20, 20));
	EXPECT_EQ(st::excelDialogTitle.height, 72);
	EXPECT_EQ(st::confirmTitle.height, 60);
	EXPECT_EQ(st::idenfityDialogTitle.height, 100);
	EXPECT_EQ(st::idenfityDialogTitle.subTitleHeight, 72);
	EXPECT_EQ(st::defaultDialogTitle.closeButton.width, 36);
	EXPECT_EQ(st::defaultDialogScroll.width, 14);
	EXPECT_EQ(st::defaultDialogScroll.hideDelay, 0);
}

TEST_F(StyleEngine, GraphicsValuesTheItemsRead) {
	EXPECT_EQ(st::itemBorder.width, 1);
	EXPECT_EQ(st::itemBorder.handleSize, 8);
	EXPECT_EQ(st::itemBorder.fg->color, QColor("#1faba5"));
	EXPECT_EQ(st::itemBorder.lockedFg->color, QColor("#cccccc"));
	EXPECT_EQ(st::itemBorder.alignedFg->color, QColor("#999999"));
	EXPECT_EQ(st::defaultItemLockIcon.badgeSize, QSize(20, 20));
	EXPECT_EQ(st::defaultItemLockIcon.badge.size(), QSize(80, 80));
	// Asking for the image forces the hover badge to be loaded, which a check of the size alone
	// would not make plain.
	EXPECT_FALSE(st::defaultItemLockIcon.badgeOver.ensureImage().isNull());
	EXPECT_EQ(st::defaultImageItem.topButtonSize, QSize(20, 20));
	EXPECT_EQ(st::defaultRfidItem.topButtonSize, QSize(44, 38));
	EXPECT_EQ(st::defaultRfidItem.topButtonBorderFg->color, QColor("#e6ebe9"));
	EXPECT_EQ(st::defaultRfidItem.topButtonBgOver->color, QColor("#f7f7f7"));
}

// GoogleTest runs suites whose names end in DeathTest ahead of the others. That matters here: a
// child forked after the fixture's start would inherit modules already filled at 100, and its own
// scale would be ignored.
TEST(StyleModulesDeathTest, GraphicsLengthsFollowTheScale) {
	for (const auto &[scale, handle, width, badge] : {
			// Lengths of 8 and 20 halve and double exactly. The border of 1 stays 1 at scale 50,
			// so a thin line does not vanish.
			std::tuple{ 50, 4, 1, 10 },
			std::tuple{ 200, 16, 2, 40 } }) {
		// An ordinary expectation that fails in a child is not reported to the parent, so the
		// child uses its own checks and the parent looks at the exit code.
		EXPECT_EXIT({
			style::SetScale(scale);
			style::internal::init_style_Graphics(scale);
			CHILD_CHECK(st::itemBorder.handleSize == handle);
			CHILD_CHECK(st::itemBorder.width == width);
			CHILD_CHECK(st::defaultItemLockIcon.badgeSize == QSize(badge, badge));
			// Graphics fills widgets before itself.
			CHILD_CHECK(st::windowTitleHeight == style::ConvertScale(36, scale));
			Tests::EndChild(0);
		}, ::testing::ExitedWithCode(0), "") << scale;
	}
}

// Only the window module is started, so correct fonts, radii and title heights prove that it
// filled the modules it depends on, at the same scale.
TEST(StyleModulesDeathTest, ScaledStartFillsDependenciesFirst) {
	struct Case {
		int scale = 0;
		int minWidth = 0;
		int minHeight = 0;
		int maxWidth = 0;
		int padding = 0;
		int blockWidth = 0;
		int titleHeight = 0;
		int font = 0;
		int radius = 0;
	};
	// Halves are rounded down: the font of 13 gives 6.5 and 19.5, expected as 6 and 19. The other
	// columns scale without a remainder, such as 46 to 23, 69 and 92.
	const Case cases[] = {
		{ 50, 430, 300, 900, 5, 23, 18, 6, 3 },
		{ 150, 1290, 900, 2700, 15, 69, 54, 19, 9 },
		{ 200, 1720, 1200, 3600, 20, 92, 72, 26, 12 },
	};
	// Each row gets a child of its own, because the first scale a process fills its modules with
	// is the one it keeps.
	for (const auto &test : cases) {
		EXPECT_EXIT({
			style::SetScale(test.scale);
			// The window module fills basic and widgets before itself.
			style::internal::init_style_window(test.scale);
			CHILD_CHECK(st::windowTitleHeight == test.titleHeight);
			CHILD_CHECK(st::defaultWindowTitle.height == test.titleHeight);
			CHILD_CHECK(st::normalFont->size == test.font);
			CHILD_CHECK(st::roundRadiusLarge == test.radius);
			CHILD_CHECK(st::windowMinWidth == test.minWidth);
			CHILD_CHECK(st::windowMinHeight == test.minHeight);
			CHILD_CHECK(st::windowMaxWidth == test.maxWidth);
			CHILD_CHECK(st::defaultDialogRow.padding == test.padding);
			CHILD_CHECK(st::defaultDialogRow.blockWidth == test.blockWidth);
			CHILD_CHECK(st::themeColor->color == QColor("#1faba5"));

			// A later start of every module changes nothing.
			style::StartManager(100);
			CHILD_CHECK(st::windowMinWidth == test.minWidth);
			Tests::EndChild(0);
		}, ::testing::ExitedWithCode(0), "") << test.scale;
	}
}

// One start fills each module once, the modules it requires before it.
TEST(StyleModulesDeathTest, OneStartFillsInItsLoggedOrder) {
	// Requirements pull modules forward compared with the list checked above. CableLeftBar is
	// started first but logged fourth, after palette, basic and widgets, and RightBar comes before
	// Dialog. The same log is expected after the second start at 200, so nothing is filled twice.
	const auto expected = std::vector<QString>{
		"palette", "basic", "widgets", "CableLeftBar", "RightBar",
		"Dialog", "GeneralLeftBar", "Graphics", "TabBar", "ToolBar",
		"window",
	};
	EXPECT_EXIT({
		style::internal::StartFonts();
		style::StartManager(100);
		CHILD_CHECK(style::internal::FilledModules() == expected);
		style::StartManager(200);
		CHILD_CHECK(style::internal::FilledModules() == expected);
		Tests::EndChild(0);
	}, ::testing::ExitedWithCode(0), "");
}

// The palette module and the tool bar's fill the general widgets first,
// whose records they name (the palette its scroll area's).
TEST(StyleModulesDeathTest, PaletteAndToolBarFillWhatTheyNeed) {
	// Starting the left bar alone has to bring in the basic fonts and the general scroll area. The
	// font handle is tested before it is read, so a missing dependency fails the check instead of
	// dereferencing an empty handle.
	EXPECT_EXIT({
		style::SetScale(150);
		style::internal::init_style_GeneralLeftBar(150);
		CHILD_CHECK(st::normalFont && st::normalFont->size == 19);
		CHILD_CHECK(st::leftBar.accentTop == 79);
		CHILD_CHECK(st::leftBar.text.height == 120);
		CHILD_CHECK(st::defaultScrollArea.width == 15);
		CHILD_CHECK(st::leftBarScrollArea.width == 15);
		CHILD_CHECK(st::leftBarScrollArea.hideDelay == 0);
		Tests::EndChild(0);
	}, ::testing::ExitedWithCode(0), "");
	// The label and push button values come from the general widgets, which this child never
	// starts by name.
	EXPECT_EXIT({
		style::SetScale(150);
		style::internal::init_style_ToolBar(150);
		CHILD_CHECK(st::defaultPushButton.font);
		CHILD_CHECK(st::defaultLabel.minSize == QSize(75, 30));
		CHILD_CHECK(st::toolBarHeight == 135);
		CHILD_CHECK(st::printButton.width == 204);
		CHILD_CHECK(st::printButton.font->size == 27);
		Tests::EndChild(0);
	}, ::testing::ExitedWithCode(0), "");
}

// Scale and ratio act differently: the scale enlarges the logical size, 22 to 44, while the ratio
// leaves it alone and enlarges the stored pixels.
TEST(StyleModulesDeathTest, IconsFollowScaleAndRatio) {
	EXPECT_EXIT({
		style::SetDevicePixelRatio(1);
		style::StartManager(200);
		CHILD_CHECK(st::macWindowShadowTopLeft.size() == QSize(162, 146));
		CHILD_CHECK(st::macTrayIcon.size() == QSize(44, 44));
		CHILD_CHECK(st::defaultWindowTitle.close.icon.size() == QSize(72, 48));
		Tests::EndChild(0);
	}, ::testing::ExitedWithCode(0), "");
	// At ratio 2 the tray icon still measures 22 x 22, but its pixmap holds 44 x 44 pixels.
	// Comparing both tells this case from scale 200, where the logical size is 44 as well.
	EXPECT_EXIT({
		style::SetDevicePixelRatio(2);
		style::StartManager(100);
		const auto &part = st::macTrayIcon.data()->parts().front();
		CHILD_CHECK(part.pixmap().size() == QSize(44, 44));
		CHILD_CHECK(st::macTrayIcon.size() == QSize(22, 22));
		Tests::EndChild(0);
	}, ::testing::ExitedWithCode(0), "");
}

// The counts are exact, not relative, so the child has to begin with empty icon caches. Painting
// two icons leaves two masks and two pixmaps; the many icons that were not painted do not count,
// since pictures are loaded on use. Stopping has to clear those as well as the records registered
// when the modules were filled.
TEST(StyleModulesDeathTest, StoppingEmptiesFontsAndIconCaches) {
	EXPECT_EXIT({
		style::StartManager(100);
		auto canvas = QImage(100, 100, QImage::Format_ARGB32_Premultiplied);
		{
			auto p = QPainter(&canvas);
			st::defaultWindowTitle.close.icon.paint(p, 0, 0, 100);
			st::macTrayIcon.paint(p, 0, 0, 100);
		}
		const auto before = style::internal::GetIconCacheSizes();
		CHILD_CHECK(style::internal::FontsCount() > 0);
		CHILD_CHECK(before.data > 0);
		CHILD_CHECK(before.masks == 2);
		CHILD_CHECK(before.pixmaps == 2);

		style::StopManager();
		const auto after = style::internal::GetIconCacheSizes();
		CHILD_CHECK(style::internal::FontsCount() == 0);
		CHILD_CHECK(after.data == 0);
		CHILD_CHECK(after.masks == 0);
		CHILD_CHECK(after.pixmaps == 0);
		Tests::EndChild(0);
	}, ::testing::ExitedWithCode(0), "");
}

// A process may run one application object after another, and each one
// stops the engine as it goes: the values made at the first start still
// draw at the next.
TEST(StyleModulesDeathTest, ValuesStayUsableAcrossAStopAndAStart) {
	// Height and family are copied before the stop, to compare with afterwards. The second start
	// does not fill the modules again, so st::normalFont is still the value from the first one and
	// has to work although the font registry was emptied in between. The drawing at the end checks
	// no pixels; it is enough that the child gets through it and exits with 0.
	EXPECT_EXIT({
		style::StartManager(100);
		const auto height = st::normalFont->height;
		const auto family = st::normalFont->font.family();
		style::StopManager();
		CHILD_CHECK(style::internal::FontsCount() == 0);

		style::StartManager(100);
		CHILD_CHECK(st::normalFont->height == height);
		CHILD_CHECK(st::normalFont->font.family() == family);
		auto canvas = QImage(100, 100, QImage::Format_ARGB32_Premultiplied);
		{
			auto p = QPainter(&canvas);
			p.setFont(st::normalFont->font);
			p.drawText(0, 20, "text");
		}
		Tests::EndChild(0);
	}, ::testing::ExitedWithCode(0), "");
}
