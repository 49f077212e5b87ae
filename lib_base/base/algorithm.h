#pragma once

#include "base/assertion.h"

#include <cmath>

namespace base {

// Rounds halves away from zero; 0.49999999999999994 stays below a half.
[[nodiscard]] inline double SafeRound(double value) {
	Expects(!std::isnan(value));

	return std::trunc(value + std::copysign(0.49999999999999994, value));
}

} // namespace base
