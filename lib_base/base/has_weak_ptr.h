#pragma once

#include <gsl/pointers>

#include <atomic>
#include <type_traits>
#include <utility>

namespace base {
namespace details {

// Shared by an object and every weak pointer to it: a counter of its
// holders and a pointer back to the object, cleared when the object dies.
struct alive_tracker {
	explicit alive_tracker(const void *value) : value(value) {
	}

	std::atomic<int> counter = 1;
	std::atomic<const void*> value;
};

alive_tracker *check_and_increment(alive_tracker *tracker) noexcept;
void decrement(alive_tracker *tracker) noexcept;

} // namespace details

template <typename T>
class weak_ptr;

// Derive from it to be pointed at by base::weak_ptr. Copies and moves get
// their own anchor: weak pointers follow one object, not its value.
class has_weak_ptr {
public:
	has_weak_ptr() = default;
	has_weak_ptr(const has_weak_ptr &/*other*/) noexcept {
	}
	has_weak_ptr(has_weak_ptr &&/*other*/) noexcept {
	}
	has_weak_ptr &operator=(const has_weak_ptr &/*other*/) noexcept {
		return *this;
	}
	has_weak_ptr &operator=(has_weak_ptr &&/*other*/) noexcept {
		return *this;
	}

	~has_weak_ptr();

	// Weak pointers made so far read null from now on.
	void invalidate_weak_ptrs();

private:
	template <typename Child>
	friend class weak_ptr;

	details::alive_tracker *incrementAliveTracker() const;

	mutable std::atomic<details::alive_tracker*> _alive = nullptr;

};

template <typename T>
class weak_ptr {
public:
	static_assert(
		std::is_base_of_v<has_weak_ptr, std::remove_const_t<T>>,
		"weak_ptr needs a type derived from base::has_weak_ptr.");

	weak_ptr() = default;
	weak_ptr(std::nullptr_t) noexcept {
	}
	weak_ptr(T *value)
	: _alive(value ? value->incrementAliveTracker() : nullptr) {
	}
	weak_ptr(gsl::not_null<T*> value)
	: _alive(value->incrementAliveTracker()) {
	}
	weak_ptr(const weak_ptr &other) noexcept
	: _alive(details::check_and_increment(other._alive)) {
	}
	weak_ptr(weak_ptr &&other) noexcept
	: _alive(std::exchange(other._alive, nullptr)) {
	}
	template <
		typename Other,
		typename = std::enable_if_t<std::is_convertible_v<Other*, T*>>>
	weak_ptr(const weak_ptr<Other> &other) noexcept
	: _alive(details::check_and_increment(other._alive)) {
	}
	template <
		typename Other,
		typename = std::enable_if_t<std::is_convertible_v<Other*, T*>>>
	weak_ptr(weak_ptr<Other> &&other) noexcept
	: _alive(std::exchange(other._alive, nullptr)) {
	}

	weak_ptr &operator=(T *value) {
		reset(value);
		return *this;
	}
	weak_ptr &operator=(const weak_ptr &other) noexcept {
		if (_alive != other._alive) {
			destroy();
			_alive = details::check_and_increment(other._alive);
		}
		return *this;
	}
	weak_ptr &operator=(weak_ptr &&other) noexcept {
		if (this != &other) {
			destroy();
			_alive = std::exchange(other._alive, nullptr);
		}
		return *this;
	}

	// Null once the object is destroyed. Safe to ask from any thread, but
	// the answer only holds on the thread that destroys the object.
	[[nodiscard]] T *get() const noexcept {
		const auto value = _alive
			? _alive->value.load(std::memory_order_acquire)
			: nullptr;
		if (!value) {
			return nullptr;
		}
		using Base = std::conditional_t<
			std::is_const_v<T>,
			const has_weak_ptr,
			has_weak_ptr>;
		return static_cast<T*>(
			static_cast<Base*>(const_cast<void*>(value)));
	}
	[[nodiscard]] explicit operator bool() const noexcept {
		return (get() != nullptr);
	}
	[[nodiscard]] T &operator*() const noexcept {
		return *get();
	}
	[[nodiscard]] T *operator->() const noexcept {
		return get();
	}
	[[nodiscard]] bool null() const noexcept {
		return (get() == nullptr);
	}
	// Never pointed at anything (as opposed to: its object died).
	[[nodiscard]] bool empty() const noexcept {
		return (_alive == nullptr);
	}

	void reset(T *value = nullptr) {
		if (get() != value) {
			destroy();
			_alive = value ? value->incrementAliveTracker() : nullptr;
		}
	}

	~weak_ptr() {
		destroy();
	}

private:
	template <typename Other>
	friend class weak_ptr;

	void destroy() noexcept {
		details::decrement(std::exchange(_alive, nullptr));
	}

	details::alive_tracker *_alive = nullptr;

};

template <typename T>
[[nodiscard]] inline bool operator==(const weak_ptr<T> &a, std::nullptr_t) {
	return a.null();
}
template <typename T>
[[nodiscard]] inline bool operator==(std::nullptr_t, const weak_ptr<T> &a) {
	return a.null();
}
template <typename T>
[[nodiscard]] inline bool operator!=(const weak_ptr<T> &a, std::nullptr_t) {
	return !a.null();
}
template <typename T>
[[nodiscard]] inline bool operator!=(std::nullptr_t, const weak_ptr<T> &a) {
	return !a.null();
}

template <
	typename T,
	typename = std::enable_if_t<std::is_base_of_v<has_weak_ptr, T>>>
[[nodiscard]] weak_ptr<T> make_weak(T *value) {
	return value;
}

template <
	typename T,
	typename = std::enable_if_t<std::is_base_of_v<has_weak_ptr, T>>>
[[nodiscard]] weak_ptr<T> make_weak(gsl::not_null<T*> value) {
	return value;
}

} // namespace base
