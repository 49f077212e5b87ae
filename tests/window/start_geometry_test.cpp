/*
 * Checks the rectangle a window starts with, worked out from the screen, the frame margins, the
 * size caps and the minimum size. Most tests pass made-up screens, so they don't depend on the
 * display. The minimum is first fitted to the screen by FitMinimumSize, and the fitted size then
 * goes to ComputeStartGeometry. The last test starts the style manager at two scales, each in its
 * own child process, and compares a real window's minimum with the same rule.
 */
#include "window/window_start_geometry.h"

#include "lang/lang_instance.h"

#include "window/window_controller.h"
#include "MainWindow/menu_bar.h"

#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "support/child_check.h"

#include <gtest/gtest.h>

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

using Window::ComputeStartGeometry;
using Window::StartScreen;

// Only the top is taken: an available area of 875 at y 25 leaves 839 at y 61.
const auto kMacMargins = QMargins(0, 36, 0, 0);
const auto kCaps100 = QSize(1800, 1000);
const auto kMinimum100 = QSize(860, 600);

} // namespace

TEST(StartGeometry, SizesByTierCapsAndCentresInTheInnerArea) {
	struct Case {
		const char *name;
		QSize screen;
		QRect available;
		QMargins margins;
		QSize caps;
		QRect expected;
	};
	// The tier factors apply to the full screen size, the centring to the available area less the
	// margins. In the full hd case 1920 × 0.8 = 1536 and 1080 × 0.75 = 810. The inner area is 1019
	// high from y 61, so 209 pixels are spare, 105 of them above: y = 166. Caps cut each side by
	// itself: at 150 % on 4k, 2688 stays under 2700 while 1512 becomes 1500.
	const auto cases = {
		Case{ "small screen takes the whole inner area",
			{ 1440, 900 }, { 0, 25, 1440, 875 }, kMacMargins, kCaps100,
			{ 0, 61, 1440, 839 } },
		Case{ "full hd: 0.8 by 0.75, centred",
			{ 1920, 1080 }, { 0, 25, 1920, 1055 }, kMacMargins, kCaps100,
			{ 192, 166, 1536, 810 } },
		Case{ "2560 still in the middle tier",
			{ 2560, 1440 }, { 0, 0, 2560, 1440 }, QMargins(), kCaps100,
			{ 380, 220, 1800, 1000 } },
		Case{ "2560 tier without the caps",
			{ 2560, 1440 }, { 0, 0, 2560, 1440 }, QMargins(), { 5000, 5000 },
			{ 256, 180, 2048, 1080 } },
		Case{ "2561 falls into the 0.7 tier, truncated (1440 × 0.7 < 1008)",
			{ 2561, 1440 }, { 0, 0, 2561, 1440 }, QMargins(), { 5000, 5000 },
			{ 385, 216, 1792, 1007 } },
		Case{ "4k capped at 100 %",
			{ 3840, 2160 }, { 0, 0, 3840, 2160 }, QMargins(), kCaps100,
			{ 1020, 580, 1800, 1000 } },
		Case{ "4k with the caps of 150 %",
			{ 3840, 2160 }, { 0, 0, 3840, 2160 }, QMargins(), { 2700, 1500 },
			{ 576, 330, 2688, 1500 } },
		Case{ "a second screen's offset is kept",
			{ 1920, 1080 }, { 1920, 0, 1920, 1080 }, QMargins(), kCaps100,
			{ 2112, 135, 1536, 810 } },
		Case{ "frame margins on every side shrink the inner area",
			{ 1440, 900 }, { 0, 0, 1440, 900 }, QMargins(4, 30, 4, 4),
			kCaps100, { 4, 30, 1432, 866 } },
	};
	for (const auto &test : cases) {
		// The minimum is smaller than every expected size here, so it doesn't influence these
		// cases; the next test covers it.
		const auto result = ComputeStartGeometry(
			StartScreen{ test.screen, test.available },
			test.margins,
			test.caps,
			kMinimum100);
		EXPECT_EQ(result, test.expected) << test.name;
	}
}

TEST(StartGeometry, LargeScalesStayInsideTheScreen) {
	// The minimum and caps at 100, 150 and 200 %, on the two common
	// screens with a panel at the bottom and no frame, as on Linux.
	struct Scale {
		int percent;
		QSize minimum;
		QSize caps;
	};
	const auto scales = {
		Scale{ 100, { 860, 600 }, { 1800, 1000 } },
		Scale{ 150, { 1290, 900 }, { 2700, 1500 } },
		Scale{ 200, { 1720, 1200 }, { 3600, 2000 } },
	};
	const auto screens = {
		StartScreen{ { 1920, 1080 }, { 0, 0, 1920, 1040 } },
		StartScreen{ { 1366, 768 }, { 0, 0, 1366, 728 } },
	};
	for (const auto &screen : screens) {
		for (const auto &scale : scales) {
			SCOPED_TRACE(testing::Message() << screen.size.width() << "x"
				<< screen.size.height() << " at " << scale.percent);
			const auto minimum = Window::FitMinimumSize(
				screen,
				QMargins(),
				scale.minimum);
			EXPECT_EQ(minimum, scale.minimum.boundedTo(
				screen.available.size()));
			const auto rect = ComputeStartGeometry(
				screen,
				QMargins(),
				scale.caps,
				minimum);
			// When the fitted minimum equals the available area, as at 200 % on the smaller screen
			// (1720 x 1200 becomes 1366 x 728), this check and the two below leave the whole area
			// as the only valid answer.
			EXPECT_TRUE(screen.available.contains(rect)) << rect.y()
				<< " " << rect.height();
			EXPECT_GE(rect.width(), minimum.width());
			// The minimum wins over the tier: at 150 % on 1920 x 1080 the tier gives a height of
			// 810, but the result must reach 900.
			EXPECT_GE(rect.height(), minimum.height());
		}
	}
	// A title bar drawn by the program takes its height from the area.
	EXPECT_EQ(Window::FitMinimumSize(
		StartScreen{ { 1920, 1080 }, { 0, 25, 1920, 1055 } },
		kMacMargins,
		QSize(1720, 1200)), QSize(1720, 1019));
	// With no screen there is nothing to fit to, so the minimum comes back whole and the margins
	// don't count.
	EXPECT_EQ(Window::FitMinimumSize(std::nullopt, kMacMargins, kMinimum100),
		kMinimum100);
}

TEST(StartGeometry, WithoutAScreenOpensAtTheMinimumSize) {
	const auto result = ComputeStartGeometry(
		std::nullopt,
		kMacMargins,
		kCaps100,
		kMinimum100);
	// There is no area to centre in either, so the rectangle stands at the origin.
	EXPECT_EQ(result, QRect(QPoint(), kMinimum100));
}

// EXPECT_EXIT runs its block in a child process, so the two scales never meet in one style manager
// and the test process keeps its own state. A failed gtest expectation in the child would not
// reach the parent, hence CHILD_CHECK and the exit code.
TEST(StartGeometryDeathTest, CapsFollowTheInterfaceScale) {
	const auto capsAt = [](int scale) {
		style::internal::StartFonts();
		style::StartManager(scale);
		return Window::StartGeometryCaps();
	};
	EXPECT_EXIT({
		CHILD_CHECK(capsAt(100) == QSize(1800, 1000));
		Tests::EndChild(0);
	}, ::testing::ExitedWithCode(0), "");
	EXPECT_EXIT({
		CHILD_CHECK(capsAt(150) == QSize(2700, 1500));
		// The window's minimum size scales the same way, the menu bar's
		// row added below the title, as far as the screen holds it (the
		// offscreen screen is 800 x 600): then it is that area less the
		// window's few pixels of frame.
		auto lang = Lang::Instance();
		Lang::SetInstance(&lang);
		auto controller = Window::Controller();
		const auto window = controller.widget();
		const auto bar = window->menuBar()->sizeHint().height();
		const auto available = QGuiApplication::primaryScreen()
			->availableGeometry().size();
		const auto minimum = window->minimumSize();
		const auto wanted = QSize(1290, 900 + bar);
		for (const auto [got, want, room] : {
				std::array{ minimum.width(), wanted.width(), available.width() },
				std::array{ minimum.height(), wanted.height(), available.height() } }) {
			CHILD_CHECK(got <= std::min(want, room));
			// On an 800 pixel wide area the wanted 1290 gives a range of 784 to 800. Where the
			// wanted size fits with 16 pixels to spare, both bounds are equal and the match must
			// be exact.
			CHILD_CHECK(got >= std::min(want, room - 16));
		}
		Tests::EndChild(0);
	}, ::testing::ExitedWithCode(0), "");
}
