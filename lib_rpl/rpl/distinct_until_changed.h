#pragma once

#include "rpl/producer.h"

#include <optional>
#include <utility>

namespace rpl {
namespace details {

class distinct_until_changed_helper {
public:
	template <typename Value, typename Error, typename Generator>
	auto operator()(producer<Value, Error, Generator> &&initial) const {
		return make_producer<Value, Error>([initial = std::move(initial)](
				const auto &consumer) mutable {
			// The last value passed, per subscription.
			const auto previous = consumer.template make_state<
				std::optional<Value>>();
			if (!previous) {
				return lifetime();
			}
			auto source = make_consumer<Value, Error>(
				[consumer, previous](auto &&value) {
					if (!*previous || (**previous != value)) {
						*previous = value;
						consumer.put_next_forward(
							std::forward<decltype(value)>(value));
					}
				},
				forward_error_to(consumer),
				forward_done_to(consumer));
			// The state dies with the downstream consumer; tying the source
			// to it first ends the source before the state can be reached
			// again, even from a synchronous delivery.
			if (consumer.add_lifetime(lifetime(source.terminator()))) {
				std::move(initial).start_attached(source);
			}
			return lifetime();
		});
	}

};

} // namespace details

// Drops a value equal to the last one passed; the first always passes.
inline auto distinct_until_changed() {
	return details::distinct_until_changed_helper();
}

} // namespace rpl
