#include "base/has_weak_ptr.h"

namespace base {
namespace details {

alive_tracker *check_and_increment(alive_tracker *tracker) noexcept {
	if (tracker) {
		tracker->counter.fetch_add(1, std::memory_order_relaxed);
	}
	return tracker;
}

void decrement(alive_tracker *tracker) noexcept {
	if (tracker
		&& tracker->counter.fetch_sub(1, std::memory_order_acq_rel) == 1) {
		delete tracker;
	}
}

} // namespace details

has_weak_ptr::~has_weak_ptr() {
	invalidate_weak_ptrs();
}

void has_weak_ptr::invalidate_weak_ptrs() {
	if (const auto alive = _alive.exchange(nullptr)) {
		alive->value.store(nullptr, std::memory_order_release);
		details::decrement(alive);
	}
}

details::alive_tracker *has_weak_ptr::incrementAliveTracker() const {
	auto current = _alive.load(std::memory_order_acquire);
	if (!current) {
		// The object holds the first count; a racing creator loses and
		// drops its own record.
		const auto created = new details::alive_tracker(
			static_cast<const has_weak_ptr*>(this));
		if (_alive.compare_exchange_strong(current, created)) {
			current = created;
		} else {
			delete created;
		}
	}
	return details::check_and_increment(current);
}

} // namespace base
