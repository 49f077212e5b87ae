/*
 * Two guards point to one heap flag, which is true until the first of them lets go. Destruction
 * and assignment go through letGo, and a move passes the pointer on, so each half lets go once.
 */
#include "base/binary_guard.h"

namespace base {

binary_guard::binary_guard(binary_guard &&other) noexcept
: _bothAlive(std::exchange(other._bothAlive, nullptr)) {
}

binary_guard &binary_guard::operator=(binary_guard &&other) noexcept {
	if (this != &other) {
		letGo();
		_bothAlive = std::exchange(other._bothAlive, nullptr);
	}
	return *this;
}

binary_guard &binary_guard::operator=(std::nullptr_t) {
	letGo();
	return *this;
}

binary_guard::~binary_guard() {
	letGo();
}

bool binary_guard::alive() const {
	return _bothAlive && _bothAlive->load();
}

binary_guard binary_guard::make_guard() {
	letGo();

	auto result = binary_guard();
	_bothAlive = result._bothAlive = new std::atomic<bool>(true);
	return result;
}

void binary_guard::letGo() {
	if (const auto both = std::exchange(_bothAlive, nullptr)) {
		auto expected = true;
		// One atomic step decides who is second, so two threads letting go together cannot both
		// free the flag or both leave it.
		if (!both->compare_exchange_strong(expected, false)) {
			// The other holder has let go already.
			delete both;
		}
	}
}

std::pair<binary_guard, binary_guard> make_binary_guard() {
	auto first = binary_guard();
	auto second = first.make_guard();
	return { std::move(first), std::move(second) };
}

} // namespace base
