/*
 * Passes positive waits through an optional process-wide mapping before they are used or slept on.
 */
#include "crl/crl_wait.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace crl {
namespace details {
namespace {

std::atomic<wait_mapping> Mapping = nullptr;

} // namespace

void set_wait_mapping(wait_mapping mapping) {
	Mapping.store(mapping, std::memory_order_release);
}

} // namespace details

time wait(time ms) {
	const auto mapping = details::Mapping.load(std::memory_order_acquire);
	if (!mapping || ms <= 0) {
		return ms;
	}
	// With a mapping that divides by 1000, 5000 gives 5, while 200 gives 0 and is raised to 1.
	return std::max(mapping(ms), time(1));
}

void sleep(time ms) {
	const auto duration = wait(ms);
	if (duration > 0) {
		std::this_thread::sleep_for(std::chrono::milliseconds(duration));
	}
}

} // namespace crl
