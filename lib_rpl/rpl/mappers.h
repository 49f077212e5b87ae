#pragma once

#include <functional>
#include <tuple>
#include <utility>

namespace rpl {
namespace details {

// The placeholder for a handler's argument number `Index`.
template <std::size_t Index>
struct argument_mapper {
	template <typename ...Args>
	constexpr decltype(auto) operator()(Args &&...args) const {
		return std::get<Index>(std::forward_as_tuple(
			std::forward<Args>(args)...));
	}
};

template <typename Type>
class value_mapper {
public:
	constexpr explicit value_mapper(Type value) : _value(std::move(value)) {
	}

	template <typename ...Args>
	constexpr const Type &operator()(Args &&...) const {
		return _value;
	}

private:
	Type _value;

};

template <typename Left, typename Right, typename Operator>
class binary_operator_mapper {
public:
	constexpr binary_operator_mapper(Left left, Right right)
	: _left(std::move(left))
	, _right(std::move(right)) {
	}

	template <typename ...Args>
	constexpr auto operator()(const Args &...args) const {
		return Operator()(_left(args...), _right(args...));
	}

private:
	Left _left;
	Right _right;

};

template <std::size_t Index, typename Type>
constexpr auto operator==(argument_mapper<Index> left, Type &&right) {
	return binary_operator_mapper<
		argument_mapper<Index>,
		value_mapper<std::decay_t<Type>>,
		std::equal_to<>>(left, value_mapper<std::decay_t<Type>>(
			std::forward<Type>(right)));
}

} // namespace details

namespace mappers {

// `filter(_1)` passes the true values, `filter(_1 == false)` the false ones.
constexpr auto _1 = details::argument_mapper<0>();

} // namespace mappers
} // namespace rpl
