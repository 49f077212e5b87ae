/*
 * Provides the easing curves of animations and a blend of two colours. Each curve multiplies
 * `delta` by a factor that goes from 0 at the start to 1 at the end, up to rounding. A NaN result
 * fails an assertion instead of reaching the animated value.
 */
#include "ui/effects/animation_value.h"

#include "base/assertion.h"

#include <algorithm>
#include <cmath>

namespace anim {
namespace {

constexpr auto kPi = 3.14159265358979323846;

} // namespace

const transition linear = [](double delta, double dt) {
	Expects(!std::isnan(delta));
	Expects(!std::isnan(dt));

	const auto result = delta * dt;

	Ensures(!std::isnan(result));
	return result;
};

const transition sineInOut = [](double delta, double dt) {
	Expects(!std::isnan(delta));
	Expects(!std::isnan(dt));

	// Slow at both ends; at 0.5 the cosine is 0 and exactly half of `delta` is reached.
	const auto result = -(delta / 2) * (std::cos(kPi * dt) - 1);

	Ensures(!std::isnan(result));
	return result;
};

const transition halfSine = [](double delta, double dt) {
	Expects(!std::isnan(delta));
	Expects(!std::isnan(dt));

	// The first quarter of a sine wave: fast at first, about 0.707 of `delta` at half time.
	const auto result = delta * std::sin(kPi * dt / 2);

	Ensures(!std::isnan(result));
	return result;
};

const transition easeOutBack = [](double delta, double dt) {
	Expects(!std::isnan(delta));
	Expects(!std::isnan(dt));

	constexpr auto s = 1.70158;
	const auto t = dt - 1;
	// Overshoots and comes back: at 0.5, t is -0.5 and the factor is 0.25 * 0.35079 + 1, about
	// 1.088.
	const auto result = delta * (t * t * ((s + 1) * t + s) + 1);

	Ensures(!std::isnan(result));
	return result;
};

const transition easeInCirc = [](double delta, double dt) {
	Expects(!std::isnan(delta));
	Expects(!std::isnan(dt));

	// Needs `dt` within -1 to 1, as the root of a negative number is NaN. At 0.6 the factor is 1 -
	// 0.8 = 0.2.
	const auto result = -delta * (std::sqrt(1 - dt * dt) - 1);

	Ensures(!std::isnan(result));
	return result;
};

const transition easeOutCirc = [](double delta, double dt) {
	Expects(!std::isnan(delta));
	Expects(!std::isnan(dt));

	const auto t = dt - 1;
	// Mirrors easeInCirc: at 0.4, t is -0.6 and the factor 0.8.
	const auto result = delta * std::sqrt(1 - t * t);

	Ensures(!std::isnan(result));
	return result;
};

const transition easeInCubic = [](double delta, double dt) {
	const auto result = delta * dt * dt * dt;

	Ensures(!std::isnan(result));
	return result;
};

const transition easeOutCubic = [](double delta, double dt) {
	Expects(!std::isnan(delta));
	Expects(!std::isnan(dt));

	const auto t = dt - 1;
	const auto result = delta * (t * t * t + 1);

	Ensures(!std::isnan(result));
	return result;
};

const transition easeInQuint = [](double delta, double dt) {
	Expects(!std::isnan(delta));
	Expects(!std::isnan(dt));

	const auto t2 = dt * dt;
	Expects(!std::isnan(t2));

	const auto result = delta * t2 * t2 * dt;

	Ensures(!std::isnan(result));
	return result;
};

const transition easeOutQuint = [](double delta, double dt) {
	Expects(!std::isnan(delta));
	Expects(!std::isnan(dt));

	const auto t = dt - 1;
	const auto t2 = t * t;
	Expects(!std::isnan(t2));

	// Half time gives 1 - 1/32 = 0.96875 of `delta`, where easeInQuint gives 0.03125.
	const auto result = delta * (t2 * t2 * t + 1);

	Ensures(!std::isnan(result));
	return result;
};

QColor color(const QColor &a, const QColor &b, double progress) {
	// Clamped because an overshooting curve can pass a progress above 1.
	const auto k = std::clamp(int(std::lround(255. * progress)), 0, 255);
	const auto channel = [&](int from, int to) {
		// The weights add up to 256, so a channel stays within 0 to 255. From 100 to 200 at 0.5, k
		// is 128 and (100 * 127 + 200 * 129) / 256 gives 150.
		return (from * (255 - k) + to * (k + 1)) / 256;
	};
	return QColor(
		channel(a.red(), b.red()),
		channel(a.green(), b.green()),
		channel(a.blue(), b.blue()),
		channel(a.alpha(), b.alpha()));
}

} // namespace anim
