#pragma once

#include <cstdint>

namespace crl {

// Milliseconds on the monotonic clock since the process started.
using time = std::int64_t;

[[nodiscard]] time now();

namespace details {

// Tests move time forward without waiting: while a clock is set, now()
// returns its value instead of the monotonic clock. Null restores it.
using test_clock = time (*)();
void set_test_clock(test_clock clock);

} // namespace details
} // namespace crl
