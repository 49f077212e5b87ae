#include "base/algorithm.h"

#include "support/test_integration.h"

#include <gtest/gtest.h>

#include <limits>

TEST(SafeRound, HalvesGoAwayFromZero) {
	struct Case {
		double value;
		double expected;
	};
	const Case cases[] = {
		{ 0.5, 1. },
		{ -0.5, -1. },
		{ 2.5, 3. },
		{ -2.5, -3. },
		{ 0.49999999999999994, 0. },
		{ -0.49999999999999994, -0. },
		{ 1.4999999999999998, 1. },
		{ 0., 0. },
		{ 7., 7. },
		{ -7.2, -7. },
		{ 1e300, 1e300 },
		{ 4503599627370497., 4503599627370497. },
	};
	for (const auto &[value, expected] : cases) {
		EXPECT_EQ(base::SafeRound(value), expected) << value;
	}
	EXPECT_EQ(
		base::SafeRound(std::numeric_limits<double>::infinity()),
		std::numeric_limits<double>::infinity());
}

TEST(SafeRoundDeathTest, NanFailsTheAssertion) {
	const auto run = [] {
		[[maybe_unused]] const auto result = base::SafeRound(
			std::numeric_limits<double>::quiet_NaN());
	};
	EXPECT_EXIT(
		run(),
		::testing::KilledBySignal(SIGSEGV),
		"Assertion Failed! \"!std::isnan\\(value\\)\" algorithm\\.h:[0-9]+");
}
