#pragma once

#include "rpl/map.h"

namespace rpl {
namespace details {

class to_empty_helper {
public:
	template <typename Value, typename Error, typename Generator>
	auto operator()(producer<Value, Error, Generator> &&initial) const {
		return std::move(initial) | map([](auto &&) {
			return empty_value();
		});
	}

};

} // namespace details

// Turns a producer of any value into a producer of empty values.
inline constexpr details::to_empty_helper to_empty{};

} // namespace rpl
