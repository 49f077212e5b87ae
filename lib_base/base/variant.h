#pragma once

#include "base/assertion.h"

#include <variant>

namespace base {

// The value of the given type held by the variant; holding another type
// is a broken invariant.
template <typename Type, typename ...Types>
[[nodiscard]] inline const Type &get(const std::variant<Types...> &value) {
	const auto result = std::get_if<Type>(&value);
	Assert(result != nullptr);
	return *result;
}

template <typename Type, typename ...Types>
[[nodiscard]] inline Type &get(std::variant<Types...> &value) {
	const auto result = std::get_if<Type>(&value);
	Assert(result != nullptr);
	return *result;
}

} // namespace base
