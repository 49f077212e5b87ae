#pragma once

#include "crl/crl_time.h"

#include <thread>
#include <vector>

namespace Tests {

// While alive, every fixed wait of the program (crl::wait, crl::sleep)
// lasts its production value divided by `divisor`, at least 1 ms, and the
// production values asked for are recorded. One at a time per process.
class ScopedWaits final {
public:
	explicit ScopedWaits(crl::time divisor);
	ScopedWaits(const ScopedWaits &other) = delete;
	ScopedWaits &operator=(const ScopedWaits &other) = delete;
	~ScopedWaits();

	// The production values asked for so far, in order, from any thread.
	[[nodiscard]] std::vector<crl::time> requested() const;
	[[nodiscard]] int count(crl::time ms) const;
	[[nodiscard]] int count(crl::time ms, std::thread::id thread) const;
	// Their sum on one thread: the time it would have waited.
	[[nodiscard]] crl::time total(std::thread::id thread) const;
	void clear();

	// Waits asked for with this production value last it in full, for a
	// test whose outcome must not depend on how fast its body runs.
	void keep(crl::time ms);
	// Waits with this production value are divided again.
	void shorten(crl::time ms);

};

} // namespace Tests
