#pragma once

#include <cstdint>

namespace crl {

// Milliseconds on the monotonic clock since the process started.
using time = std::int64_t;

[[nodiscard]] time now();

// Milliseconds since 1970-01-01 00:00 UTC on the system clock. A test
// clock moves it by as much as it moves now().
[[nodiscard]] time wall_now();

namespace details {

// Tests move time forward without waiting: while a clock is set, now()
// returns its value instead of the monotonic clock. Null restores it.
using test_clock = time (*)();
void set_test_clock(test_clock clock);

// While set, wall_now() returns its value alone: a wall clock held still
// (or moved) without touching now(), whose waits and timers go on.
void set_test_wall_clock(test_clock clock);

} // namespace details
} // namespace crl
