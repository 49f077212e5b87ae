/*
 * Checks how design lengths are converted to a scale and how the interface scale is chosen.
 * ConvertScale() is tried on a table of rounded results, ChooseScale() on a configured value that
 * it limits and writes back, on none configured, and on a screen scale of zero, which ends the
 * process.
 */
#include "ui/style/style_core_scale.h"

#include "style_test_support.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

struct ScaleCase {
	int value = 0;
	int scale = 0;
	int expected = 0;
};

} // namespace

TEST(StyleScale, ConvertScaleRoundsHalvesDownAndNeverReachesZero) {
	// Rounding works on the magnitude: 3 at 150 is 4.5 and gives 4, and -3 gives -4, not -5. Above
	// the half it goes up, as 6 at 110 is 6.6 and gives 7. A nonzero length stays at least 1, so 1
	// at 50 gives 1 and not 0.
	const ScaleCase cases[] = {
		{ 1, 150, 1 }, { 3, 150, 4 }, { 5, 150, 7 }, { 7, 150, 10 },
		{ 13, 150, 19 },
		{ 2, 125, 2 }, { 6, 125, 7 }, { 10, 125, 12 }, { 13, 125, 16 },
		{ -3, 125, -4 }, { -3, 150, -4 },
		{ 1, 200, 2 }, { 13, 200, 26 },
		{ 1, 50, 1 }, { 3, 50, 1 }, { 5, 50, 2 }, { 1000, 50, 500 },
		{ 1, 175, 2 }, { 5, 110, 5 }, { 6, 110, 7 }, { 46, 75, 34 },
		{ 14, 175, 24 }, { 46, 300, 138 }, { -1, 50, -1 }, { -1, 300, -3 },
		{ 0, 50, 0 }, { 0, 125, 0 }, { 0, 300, 0 },
	};
	for (const auto &test : cases) {
		EXPECT_EQ(style::ConvertScale(test.value, test.scale), test.expected)
			<< test.value << " at " << test.scale;
	}
	for (auto value = 0; value != 2000; ++value) {
		ASSERT_EQ(style::ConvertScale(value, 100), value);
	}
}

TEST(StyleScale, ConfiguredScaleIsLimitedByTheDevicePixelRatio) {
	struct Case {
		int configured = 0;
		int ratio = 0;
		int expected = 0;
	};
	const Case cases[] = {
		{ 40, 1, 50 },
		{ 300, 1, 300 },
		{ 400, 1, 300 },
		{ 300, 2, 200 },
		{ 250, 2, 200 },
		{ 150, 3, 150 },
		{ 300, 3, 200 },
	};
	for (const auto &test : cases) {
		// The ratio reaches ChooseScale() through this guard and not as an argument, so the guard
		// must live until the row is checked.
		const auto guard = Tests::ScaleGuard(100, test.ratio);
		auto configured = test.configured;
		EXPECT_EQ(style::ChooseScale(configured, 100), test.expected)
			<< test.configured << " at ratio " << test.ratio;
		EXPECT_EQ(configured, test.expected);
	}
}

TEST(StyleScale, WithoutConfiguredScaleTheScreenScaleIsUsed) {
	auto configured = 0;
	EXPECT_EQ(style::ChooseScale(configured, 100), 100);
	EXPECT_EQ(configured, 0);
}

TEST(StyleScaleDeathTest, MissingScreenScaleFails) {
	// The statement runs in a child process, so the signal ends only that child; the pattern is
	// matched against what it wrote to stderr.
	EXPECT_EXIT({
		auto configured = 0;
		static_cast<void>(style::ChooseScale(configured, 0));
	}, ::testing::KilledBySignal(SIGSEGV),
		"Assertion Failed! \"scale != 0\" style_core_scale.cpp:[0-9]+");
}
