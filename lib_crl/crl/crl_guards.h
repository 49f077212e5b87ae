#pragma once

#include "base/binary_guard.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <type_traits>
#include <utility>

namespace base {

class has_weak_ptr;

template <typename Type>
class weak_ptr;

} // namespace base

namespace crl {

// How a guard is kept while its call waits, and how it tells whether the
// guarded thing is still there when the call runs.
template <typename Guard, typename Enable = void>
struct guard_traits;

namespace details {

template <typename Type>
constexpr bool has_weak_ptr_v
	= std::is_base_of_v<base::has_weak_ptr, std::remove_cv_t<Type>>;

} // namespace details

// A QObject guards while it exists, tracked like a QPointer.
template <typename Type>
struct guard_traits<
		Type*,
		std::enable_if_t<std::is_base_of_v<QObject, std::remove_cv_t<Type>>
			&& !details::has_weak_ptr_v<Type>>> {
	static QPointer<Type> create(Type *value) {
		return QPointer<Type>(value);
	}
	static bool check(const QPointer<Type> &pointer) {
		return !pointer.isNull();
	}
};

// An object with weak pointers guards while it exists; the weak pointer
// is taken when the call is made.
template <typename Type>
struct guard_traits<Type*, std::enable_if_t<details::has_weak_ptr_v<Type>>> {
	static base::weak_ptr<Type> create(Type *value) {
		return base::weak_ptr<Type>(value);
	}
	static bool check(const base::weak_ptr<Type> &pointer) {
		return pointer.get() != nullptr;
	}
};

template <typename Type>
struct guard_traits<base::weak_ptr<Type>, void> {
	static base::weak_ptr<Type> create(base::weak_ptr<Type> value) {
		return value;
	}
	static bool check(const base::weak_ptr<Type> &pointer) {
		return pointer.get() != nullptr;
	}
};

// One half of a binary guard guards while the other half is held.
template <>
struct guard_traits<base::binary_guard, void> {
	static base::binary_guard create(base::binary_guard &&value) {
		return std::move(value);
	}
	static bool check(const base::binary_guard &guard) {
		return guard.alive();
	}
};

// A callable that runs the wrapped one only while its guard is alive.
template <typename Guard, typename Callable>
class guarded_wrap final {
public:
	using traits = guard_traits<Guard>;
	using stored = std::decay_t<decltype(traits::create(std::declval<Guard>()))>;

	guarded_wrap(stored &&guard, Callable &&callable)
	: _guard(std::move(guard))
	, _callable(std::move(callable)) {
	}

	template <typename ...Args>
	void operator()(Args &&...args) {
		if (traits::check(_guard)) {
			_callable(std::forward<Args>(args)...);
		}
	}

	[[nodiscard]] bool alive() const {
		return traits::check(_guard);
	}

private:
	stored _guard;
	Callable _callable;

};

template <typename Guard, typename Callable>
[[nodiscard]] auto guard(Guard &&guard, Callable &&callable) {
	using GuardType = std::decay_t<Guard>;
	using CallableType = std::decay_t<Callable>;
	using Wrap = guarded_wrap<GuardType, CallableType>;
	return Wrap(
		Wrap::traits::create(std::forward<Guard>(guard)),
		CallableType(std::forward<Callable>(callable)));
}

} // namespace crl
