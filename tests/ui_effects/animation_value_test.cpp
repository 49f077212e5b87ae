/*
 * Checks the easing functions and the colour blend of `anim` against numbers worked out by hand.
 * The easing tests walk one shared table, so a row added there gets both the value check and the
 * NaN check. A failed assertion is expected to end the process with SIGSEGV after printing its
 * condition, which is what the death tests match. The colour test needs no table of functions and
 * keeps its cases to itself.
 */
#include "ui/effects/animation_value.h"

#include "support/test_integration.h"

#include <gtest/gtest.h>

#include <csignal>
#include <limits>
#include <vector>

namespace {

struct Transition {
	const char *name;
	const anim::transition *method;
	double atHalf; // for delta 1 at t = 0.5
};

// The halves follow from the formulas: easeInCirc gives 1 - sqrt(1 - 0.25) = 0.13397..., halfSine
// gives sin(pi / 4) = 0.7071...
const Transition kTransitions[] = {
	{ "linear", &anim::linear, 0.5 },
	{ "sineInOut", &anim::sineInOut, 0.5 },
	{ "halfSine", &anim::halfSine, 0.70710678118654752 },
	{ "easeOutBack", &anim::easeOutBack, 1.0876975 },
	{ "easeInCirc", &anim::easeInCirc, 0.13397459621556135 },
	{ "easeOutCirc", &anim::easeOutCirc, 0.86602540378443865 },
	{ "easeInCubic", &anim::easeInCubic, 0.125 },
	{ "easeOutCubic", &anim::easeOutCubic, 0.875 },
	{ "easeInQuint", &anim::easeInQuint, 0.03125 },
	{ "easeOutQuint", &anim::easeOutQuint, 0.96875 },
};

} // namespace

TEST(AnimationValue, TransitionsStartAtZeroAndEndAtDelta) {
	for (const auto &entry : kTransitions) {
		SCOPED_TRACE(entry.name);
		const auto &method = *entry.method;
		for (const auto delta : { 1., 250., -40. }) {
			// The tolerance grows with the size of delta, and the absolute value keeps it positive
			// for -40.
			EXPECT_NEAR(method(delta, 0.), 0., 1e-9 * std::abs(delta));
			EXPECT_NEAR(method(delta, 1.), delta, 1e-9 * std::abs(delta));
			EXPECT_NEAR(
				method(delta, 0.5),
				delta * entry.atHalf,
				1e-7 * std::abs(delta));
		}
	}
}

TEST(AnimationValue, EaseOutBackOvershootsBeforeSettling) {
	const auto delta = 10.;
	// Both factors are above 1: the value runs past 10 to about 10.99 and is on its way back at
	// 10.46.
	EXPECT_NEAR(anim::easeOutBack(delta, 0.6), 1.09935168 * delta, 1e-9);
	EXPECT_NEAR(anim::easeOutBack(delta, 0.8), 1.04645056 * delta, 1e-9);
}

TEST(AnimationValueDeathTest, NanInputsFailTheirAssertion) {
	const auto nan = std::numeric_limits<double>::quiet_NaN();
	for (const auto &entry : kTransitions) {
		SCOPED_TRACE(entry.name);
		const auto method = *entry.method;
		// The cubic ease-in checks only what it returns.
		const auto deltaText = (std::string(entry.name) == "easeInCubic")
			? "result"
			: "delta";
		const auto call = [&](double delta, double dt) {
			[[maybe_unused]] const auto result = method(delta, dt);
		};
		EXPECT_EXIT(
			call(nan, 0.5),
			::testing::KilledBySignal(SIGSEGV),
			std::string("\"!std::isnan\\(") + deltaText + "\\)\"");
	}
	// The loop above passes a NaN delta; here delta is valid and the time is NaN, so the message
	// has to name dt.
	const auto call = [&] {
		[[maybe_unused]] const auto result = anim::easeOutQuint(1., nan);
	};
	EXPECT_EXIT(
		call(),
		::testing::KilledBySignal(SIGSEGV),
		"\"!std::isnan\\(dt\\)\"");
}

TEST(AnimationValue, ColourBlendIsIntegerChannelByChannel) {
	struct Case {
		QColor from;
		QColor to;
		double progress = 0.;
		QColor result;
	};
	const auto track = QColor(0, 0, 0, 0x1a);
	const auto trackOver = QColor(0, 0, 0, 0x2c);
	// The weights are 255 - k and k + 1 out of 256, and the quotient is cut to an integer. White
	// to black at k 128 gives 255 x 127 / 256 = 126, and at k 0 it gives 255 x 255 / 256 = 254, so
	// the first colour may come out one lower.
	for (const auto &test : std::vector<Case>{
			// k 0: (26 x 255 + 44) / 256.
			{ track, trackOver, 0., QColor(0, 0, 0, 26) },
			// k 255 reaches the second colour exactly.
			{ track, trackOver, 1., trackOver },
			// k 128: (26 x 127 + 44 x 129) / 256.
			{ track, trackOver, 0.5, QColor(0, 0, 0, 35) },
			{ Qt::white, Qt::black, 0.5, QColor(126, 126, 126) },
			// Out of range: k is held to 0 ... 255.
			{ Qt::white, Qt::black, -1., QColor(254, 254, 254) },
			{ Qt::white, Qt::black, 3., Qt::black },
	}) {
		EXPECT_EQ(anim::color(test.from, test.to, test.progress), test.result)
			<< test.progress << " " << test.to.name().toStdString();
	}
}
