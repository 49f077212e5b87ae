#pragma once

#include "rpl/producer.h"

#include <utility>

namespace rpl {
namespace details {

class take_helper {
public:
	explicit take_helper(int count) : _count(count) {
	}

	template <typename Value, typename Error, typename Generator>
	auto operator()(producer<Value, Error, Generator> &&initial) const {
		return make_producer<Value, Error>([
			initial = std::move(initial),
			count = _count
		](const auto &consumer) mutable {
			const auto counter = consumer.template make_state<int>(count);
			if (!counter) {
				return lifetime();
			}
			auto source = make_consumer<Value, Error>(
				[consumer, counter](auto &&value) {
					// Read before delivering: a downstream that ends frees
					// the counter.
					auto left = (*counter)--;
					if (left > 0) {
						consumer.put_next_forward(
							std::forward<decltype(value)>(value));
						if (!--left) {
							consumer.put_done();
						}
					}
				},
				forward_error_to(consumer),
				forward_done_to(consumer));
			if (consumer.add_lifetime(lifetime(source.terminator()))) {
				std::move(initial).start_attached(source);
			}
			return lifetime();
		});
	}

private:
	int _count = 0;

};

} // namespace details

// The first `count` values, then done, which ends the upstream.
inline auto take(int count) {
	return details::take_helper(count);
}

} // namespace rpl
