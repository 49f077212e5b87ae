#include "crl/crl_time.h"

#include <atomic>

#include <time.h>

namespace crl {
namespace details {
namespace {

using ticks = std::uint64_t;

// CLOCK_MONOTONIC ticks in nanoseconds.
constexpr auto kTicksPerMs = ticks(1000000);

ticks MonotonicTicks() {
	timespec ts = {};
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return ticks(ts.tv_sec) * 1000000000ULL + ticks(ts.tv_nsec);
}

// A function-local static, so a caller from another unit's static
// initialisation still measures from a fixed start.
ticks StartValue() {
	static const auto result = MonotonicTicks();
	return result;
}

// Fixes the start before main runs.
[[maybe_unused]] const auto StartFixed = StartValue();

std::atomic<test_clock> TestClock = nullptr;
std::atomic<test_clock> TestWallClock = nullptr;

} // namespace

void set_test_clock(test_clock clock) {
	TestClock.store(clock, std::memory_order_release);
}

void set_test_wall_clock(test_clock clock) {
	TestWallClock.store(clock, std::memory_order_release);
}

} // namespace details

namespace {

time MonotonicNow() {
	const auto elapsed = details::MonotonicTicks() - details::StartValue();
	return time(elapsed / details::kTicksPerMs);
}

} // namespace

time now() {
	if (const auto clock = details::TestClock.load(std::memory_order_acquire)) {
		return clock();
	}
	return MonotonicNow();
}

time wall_now() {
	if (const auto wall = details::TestWallClock.load(
			std::memory_order_acquire)) {
		return wall();
	}
	timespec ts = {};
	clock_gettime(CLOCK_REALTIME, &ts);
	const auto wall = time(ts.tv_sec) * 1000 + time(ts.tv_nsec / 1000000);
	if (const auto clock = details::TestClock.load(std::memory_order_acquire)) {
		return wall + (clock() - MonotonicNow());
	}
	return wall;
}

} // namespace crl
