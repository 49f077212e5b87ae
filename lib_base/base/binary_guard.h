#pragma once

#include <atomic>
#include <cstddef>
#include <utility>

namespace base {

// A liveness flag shared by exactly two holders: each one is alive only
// while the other one still holds it. Either side may let go from any
// thread; the flag is freed by whichever lets go second.
class binary_guard final {
public:
	binary_guard() = default;
	binary_guard(const binary_guard &other) = delete;
	binary_guard &operator=(const binary_guard &other) = delete;
	binary_guard(binary_guard &&other) noexcept;
	binary_guard &operator=(binary_guard &&other) noexcept;
	binary_guard &operator=(std::nullptr_t);
	~binary_guard();

	[[nodiscard]] bool alive() const;

	// Lets go of the current pair and makes a new one: this holder keeps
	// one half, the result is the other.
	[[nodiscard]] binary_guard make_guard();

private:
	void letGo();

	std::atomic<bool> *_bothAlive = nullptr;

};

[[nodiscard]] std::pair<binary_guard, binary_guard> make_binary_guard();

} // namespace base
