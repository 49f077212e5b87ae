#pragma once

#include "rpl/producer.h"

#include <utility>

namespace rpl {
namespace details {

template <typename Value, typename Error, typename Generator>
class then_helper {
public:
	explicit then_helper(producer<Value, Error, Generator> &&following)
	: _following(std::move(following)) {
	}

	template <typename OtherValue, typename OtherError, typename Initial>
	auto operator()(producer<OtherValue, OtherError, Initial> &&initial) {
		static_assert(
			std::is_same_v<OtherValue, Value>
				&& std::is_same_v<OtherError, Error>,
			"Both producers of then() must have one value and error type.");
		return make_producer<Value, Error>([
			initial = std::move(initial),
			following = std::move(_following)
		](const auto &consumer) mutable {
			auto source = make_consumer<Value, Error>(
				forward_next_to(consumer),
				forward_error_to(consumer),
				[consumer, following = std::move(following)]() mutable {
					// Done reaches downstream only from the follower.
					auto next = make_consumer<Value, Error>(
						forward_next_to(consumer),
						forward_error_to(consumer),
						forward_done_to(consumer));
					if (consumer.add_lifetime(lifetime(next.terminator()))) {
						std::move(following).start_attached(next);
					}
				});
			// Tied to the downstream consumer before anything runs, so a
			// downstream that ends during a synchronous delivery ends this
			// source at once as well.
			if (consumer.add_lifetime(lifetime(source.terminator()))) {
				std::move(initial).start_attached(source);
			}
			return lifetime();
		});
	}

private:
	producer<Value, Error, Generator> _following;

};

} // namespace details

template <typename Value, typename Error, typename Generator>
inline auto then(producer<Value, Error, Generator> &&following) {
	return details::then_helper<Value, Error, Generator>(std::move(following));
}

} // namespace rpl
