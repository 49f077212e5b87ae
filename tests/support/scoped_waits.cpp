/*
 * Hooks a function into crl's wait mapping that notes each requested duration with its thread and
 * hands back a shortened one. The objects hold no state of their own: it all lives in globals
 * behind one mutex, as waits come from several threads. Entry i of the requested durations belongs
 * to entry i of the thread ids, so the two lists grow and empty together.
 */
#include "support/scoped_waits.h"

#include "crl/crl_wait.h"

#include <algorithm>
#include <cassert>
#include <mutex>
#include <set>

namespace Tests {
namespace {

std::mutex Mutex;
std::vector<crl::time> Requested;
std::set<crl::time> Kept;
std::vector<std::thread::id> RequestedOn;
// Zero means that no scope is alive.
crl::time Divisor = 0;

crl::time Shrink(crl::time ms) {
	auto lock = std::lock_guard(Mutex);
	// A worker may have taken the mapping just before the scope ended:
	// it then waits the production value.
	if (!Divisor) {
		return ms;
	}
	Requested.push_back(ms);
	RequestedOn.push_back(std::this_thread::get_id());
	// With a divisor of 10, a wait of 250 becomes 25, while a kept 250 stays 250.
	return Kept.count(ms) ? ms : (ms / Divisor);
}

} // namespace

ScopedWaits::ScopedWaits(crl::time divisor) {
	auto lock = std::lock_guard(Mutex);
	assert(Divisor == 0 && divisor > 0);
	Divisor = divisor;
	Requested.clear();
	RequestedOn.clear();
	crl::details::set_wait_mapping(Shrink);
}

ScopedWaits::~ScopedWaits() {
	// Unhooked before the state is wiped; a call already on its way finds a zero divisor and
	// records nothing.
	crl::details::set_wait_mapping(nullptr);
	auto lock = std::lock_guard(Mutex);
	Divisor = 0;
	Requested.clear();
	Kept.clear();
	RequestedOn.clear();
}

std::vector<crl::time> ScopedWaits::requested() const {
	auto lock = std::lock_guard(Mutex);
	return Requested;
}

int ScopedWaits::count(crl::time ms) const {
	auto lock = std::lock_guard(Mutex);
	return int(std::count(begin(Requested), end(Requested), ms));
}

int ScopedWaits::count(crl::time ms, std::thread::id thread) const {
	auto lock = std::lock_guard(Mutex);
	auto result = 0;
	for (auto i = 0; i != int(Requested.size()); ++i) {
		result += (Requested[i] == ms && RequestedOn[i] == thread) ? 1 : 0;
	}
	return result;
}

crl::time ScopedWaits::total(std::thread::id thread) const {
	auto lock = std::lock_guard(Mutex);
	auto result = crl::time();
	for (auto i = 0; i != int(Requested.size()); ++i) {
		if (RequestedOn[i] == thread) {
			result += Requested[i];
		}
	}
	return result;
}

void ScopedWaits::clear() {
	auto lock = std::lock_guard(Mutex);
	Requested.clear();
	RequestedOn.clear();
}

void ScopedWaits::keep(crl::time ms) {
	auto lock = std::lock_guard(Mutex);
	Kept.insert(ms);
}

void ScopedWaits::shorten(crl::time ms) {
	auto lock = std::lock_guard(Mutex);
	Kept.erase(ms);
}

} // namespace Tests
