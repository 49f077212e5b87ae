#include "ui/effects/animation_value.h"

#include "support/test_integration.h"

#include <gtest/gtest.h>

#include <csignal>
#include <limits>

namespace {

struct Transition {
	const char *name;
	const anim::transition *method;
	double atHalf; // for delta 1 at t = 0.5
};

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
	const auto call = [&] {
		[[maybe_unused]] const auto result = anim::easeOutQuint(1., nan);
	};
	EXPECT_EXIT(
		call(),
		::testing::KilledBySignal(SIGSEGV),
		"\"!std::isnan\\(dt\\)\"");
}
