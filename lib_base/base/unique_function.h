/*
 * Stores any matching callable in a std::function, move-only ones included, by giving up copying
 * of the whole. Copyable callables go in directly; the others go inside a wrapper whose copy
 * operations compile but abort. Calls pass through to the stored function either way.
 */
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace base {
namespace details {

// std::function demands a copyable callable; this wrapper lets a move-only
// lambda (one that owns a unique_ptr, say) be stored in one.
template <typename Callable>
class moveable_callable_wrap {
public:
	// With a decayed type, Callable && below is a true rvalue reference, so a callable can only be
	// moved in.
	static_assert(
		std::is_same_v<std::decay_t<Callable>, Callable>,
		"Wrapped callable should be decayed.");

	moveable_callable_wrap(Callable &&other) : _value(std::move(other)) {
	}
	moveable_callable_wrap &operator=(Callable &&other) {
		_value = std::move(other);
		return *this;
	}
	moveable_callable_wrap(moveable_callable_wrap &&other)
	: _value(std::move(other._value)) {
	}
	// std::function instantiates this copy even if it never runs. Initialising from a function
	// that never returns lets it compile for a callable with neither a copy nor a default
	// constructor.
	moveable_callable_wrap(const moveable_callable_wrap &/*other*/)
	: _value(fail_construct()) {
	}
	moveable_callable_wrap &operator=(moveable_callable_wrap &&other) {
		_value = std::move(other._value);
		return *this;
	}
	moveable_callable_wrap &operator=(const moveable_callable_wrap &) {
		return fail_assign();
	}

	template <typename ...Args>
	decltype(auto) operator()(Args &&...args) {
		return _value(std::forward<Args>(args)...);
	}

private:
	[[noreturn]] Callable fail_construct() {
		std::abort();
	}
	[[noreturn]] moveable_callable_wrap &fail_assign() {
		std::abort();
	}

	Callable _value;

};

} // namespace details

template <typename Function>
class unique_function;

template <typename Return, typename ...Args>
class unique_function<Return(Args...)> final {
public:
	unique_function(std::nullptr_t = nullptr) noexcept {
	}
	// Deleted copying keeps the wrapper's aborting copy out of reach: a copy of this class would
	// copy _impl and the callable in it.
	unique_function(const unique_function &other) = delete;
	unique_function &operator=(const unique_function &other) = delete;

	// Move construct / assign from the same type.
	unique_function(unique_function &&other) noexcept
	: _impl(std::move(other._impl)) {
		// A moved-from std::function is valid but unspecified; the reset makes the source reliably
		// compare equal to nullptr.
		other._impl = nullptr;
	}
	unique_function &operator=(unique_function &&other) noexcept {
		_impl = std::move(other._impl);
		other._impl = nullptr;
		return *this;
	}

	// Takes rvalues only: for an lvalue, Callable deduces to a reference and the first condition
	// fails, so a named callable needs std::move. Excluding unique_function itself leaves moves to
	// the constructor above, instead of nesting one function in another.
	template <
		typename Callable,
		typename = std::enable_if_t<
			std::is_rvalue_reference_v<Callable&&>
			&& !std::is_same_v<std::decay_t<Callable>, unique_function>
			&& std::is_invocable_r_v<Return, std::decay_t<Callable>&, Args...>>>
	unique_function(Callable &&other)
	: unique_function(
		std::forward<Callable>(other),
		std::is_copy_constructible<std::decay_t<Callable>>{}) {
	}

	template <
		typename Callable,
		typename = std::enable_if_t<
			std::is_rvalue_reference_v<Callable&&>
			&& !std::is_same_v<std::decay_t<Callable>, unique_function>
			&& std::is_invocable_r_v<Return, std::decay_t<Callable>&, Args...>>>
	unique_function &operator=(Callable &&other) {
		using Decayed = std::decay_t<Callable>;
		// The same choice as the constructors make by tag: a lambda owning a unique_ptr is not
		// copy constructible and takes the wrapped branch.
		if constexpr (std::is_copy_constructible_v<Decayed>) {
			_impl = std::forward<Callable>(other);
		} else {
			_impl = details::moveable_callable_wrap<Decayed>(
				std::forward<Callable>(other));
		}
		return *this;
	}

	void swap(unique_function &other) {
		_impl.swap(other._impl);
	}

	// Calling an empty function throws std::bad_function_call, so test it first where it may be
	// empty.
	template <typename ...OtherArgs>
	Return operator()(OtherArgs &&...args) {
		return _impl(std::forward<OtherArgs>(args)...);
	}

	explicit operator bool() const {
		return static_cast<bool>(_impl);
	}

	friend inline bool operator==(
			const unique_function &value,
			std::nullptr_t) noexcept {
		return value._impl == nullptr;
	}
	friend inline bool operator==(
			std::nullptr_t,
			const unique_function &value) noexcept {
		return value._impl == nullptr;
	}
	friend inline bool operator!=(
			const unique_function &value,
			std::nullptr_t) noexcept {
		return value._impl != nullptr;
	}
	friend inline bool operator!=(
			std::nullptr_t,
			const unique_function &value) noexcept {
		return value._impl != nullptr;
	}

private:
	// The tag is std::is_copy_constructible of the decayed callable; a mem-initialiser cannot
	// branch with if constexpr, hence two overloads.
	template <typename Callable>
	unique_function(Callable &&other, std::true_type)
	: _impl(std::forward<Callable>(other)) {
	}

	template <typename Callable>
	unique_function(Callable &&other, std::false_type)
	: _impl(details::moveable_callable_wrap<std::decay_t<Callable>>(
		std::forward<Callable>(other))) {
	}

	std::function<Return(Args...)> _impl;

};

} // namespace base
