#pragma once

#include "rpl/producer.h"

#include <type_traits>
#include <utility>

namespace rpl {

// Delivers the value and then done on every start.
template <typename Value, typename Error = no_error>
inline auto single(Value &&value) {
	using Type = std::decay_t<Value>;
	return make_producer<Type, Error>([value = std::forward<Value>(value)](
			const auto &consumer) mutable {
		if (consumer.put_next(std::move(value))) {
			consumer.put_done();
		}
		return lifetime();
	});
}

} // namespace rpl
