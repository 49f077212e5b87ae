#pragma once

#include "rpl/producer.h"

#include <type_traits>
#include <utility>

namespace rpl {
namespace details {

template <typename Predicate>
class filter_helper {
public:
	explicit filter_helper(Predicate &&predicate)
	: _predicate(std::move(predicate)) {
	}

	template <typename Value, typename Error, typename Generator>
	auto operator()(producer<Value, Error, Generator> &&initial) {
		return make_producer<Value, Error>([
			initial = std::move(initial),
			predicate = std::move(_predicate)
		](const auto &consumer) mutable {
			return std::move(initial).start(
				[consumer, predicate = std::move(predicate)](
						auto &&value) mutable {
					const auto &checked = value;
					if (callable_invoke(predicate, checked)) {
						consumer.put_next_forward(
							std::forward<decltype(value)>(value));
					}
				},
				forward_error_to(consumer),
				forward_done_to(consumer));
		});
	}

private:
	Predicate _predicate;

};

} // namespace details

// A value passes only when the predicate is true for it.
template <typename Predicate>
inline auto filter(Predicate &&predicate) {
	return details::filter_helper<std::decay_t<Predicate>>(
		std::decay_t<Predicate>(std::forward<Predicate>(predicate)));
}

} // namespace rpl
