/*
 * Calls a handler with whatever form of a value it accepts, chosen at compile time. The traits
 * test the forms without calling anything; callable_invoke takes the first that fits.
 */
#pragma once

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace rpl::details {

template <typename Type>
struct is_tuple : std::false_type {
};

template <typename ...Types>
struct is_tuple<std::tuple<Types...>> : std::true_type {
};

template <typename Type>
constexpr bool is_tuple_v = is_tuple<std::decay_t<Type>>::value;

template <typename Method, typename Tuple, std::size_t ...I>
constexpr bool is_applicable_impl(std::index_sequence<I...>) {
	return std::is_invocable_v<
		Method,
		decltype(std::get<I>(std::declval<Tuple>()))...>;
}

// Non-tuples end up here, so std::tuple_size is not asked about a type it does not support.
template <typename Method, typename Arg, typename = void>
struct is_applicable : std::false_type {
};

template <typename Method, typename Arg>
struct is_applicable<
	Method,
	Arg,
	std::enable_if_t<is_tuple_v<Arg>>>
: std::bool_constant<is_applicable_impl<Method, Arg>(
	std::make_index_sequence<std::tuple_size_v<std::decay_t<Arg>>>())> {
};

template <typename Method, typename Arg>
constexpr bool is_callable_with_v = std::is_invocable_v<Method, Arg>
	|| is_applicable<Method, Arg>::value
	|| std::is_invocable_v<Method>;

// A handler takes the value itself; a tuple spread into its elements (so a
// combined stream of three producers may feed a three-parameter handler);
// or nothing at all.
template <typename Method, typename Arg>
decltype(auto) callable_invoke(Method &&method, Arg &&arg) {
	// The order matters when several forms fit: given a tuple of three ints, a generic
	// one-parameter lambda gets the whole tuple, while one with three int parameters gets the
	// elements.
	if constexpr (std::is_invocable_v<Method, Arg>) {
		return std::invoke(std::forward<Method>(method), std::forward<Arg>(arg));
	} else if constexpr (is_applicable<Method, Arg>::value) {
		return std::apply(std::forward<Method>(method), std::forward<Arg>(arg));
	} else {
		static_assert(
			std::is_invocable_v<Method>,
			"The handler takes neither the value, nor its elements, nor nothing.");
		return std::invoke(std::forward<Method>(method));
	}
}

// An unfit handler is a hard error here, because deducing the return type instantiates the body
// with its static_assert; is_callable_with_v just answers false.
template <typename Method, typename Arg>
using callable_result = decltype(callable_invoke(
	std::declval<Method>(),
	std::declval<Arg>()));

} // namespace rpl::details
