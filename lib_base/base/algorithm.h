#pragma once

#include "base/assertion.h"

#include <cmath>

namespace base {

// Rounds halves away from zero without the error of adding exactly 0.5:
// the largest double below one half keeps 0.49999999999999994 at 0.
[[nodiscard]] inline double SafeRound(double value) {
	Expects(!std::isnan(value));

	constexpr auto kAlmostHalf = 0.49999999999999994;
	return std::trunc(value + std::copysign(kAlmostHalf, value));
}

} // namespace base
