/*
 * Merges several producers into one stream of tuples. Each subscription builds one state in the
 * downstream consumer's lifetime, then subscribes to the sources in turn with an inner consumer
 * each. Values first fill optional slots; once the last slot is filled they move into a plain
 * tuple, which later values update in place and which is copied for each delivery. An error from a
 * source goes straight downstream, while done waits for all of them.
 */
#pragma once

#include "rpl/producer.h"

#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace rpl {
namespace details {

template <typename ...Values>
struct combine_state {
	combine_state()
	: pending(std::tuple<std::optional<Values>...>())
	, missing(sizeof...(Values))
	, running(sizeof...(Values)) {
	}

	// Engaged until the last slot fills; from then on complete holds the values and this is empty.
	std::optional<std::tuple<std::optional<Values>...>> pending;
	std::optional<std::tuple<Values...>> complete;
	// Sources without a value yet, and below it those not yet done. A source that ends with no
	// value keeps missing above zero, so no tuple is sent, but done still follows once all have
	// ended.
	int missing = 0;
	int running = 0;
};

template <typename ...Values, std::size_t ...I>
inline std::tuple<Values...> combine_make_complete(
		std::tuple<std::optional<Values>...> &&pending,
		std::index_sequence<I...>) {
	// The slots are dereferenced unchecked, so missing must have reached zero before this is
	// called.
	return std::tuple<Values...>(std::move(*std::get<I>(pending))...);
}

template <
	std::size_t Index,
	typename Consumer,
	typename Error,
	typename ...Values>
class combine_subscribe_one {
public:
	combine_subscribe_one(
		const Consumer &consumer,
		combine_state<Values...> *state)
	: _consumer(consumer)
	, _state(state) {
	}

	template <typename Value, typename Generator>
	void subscribe(producer<Value, Error, Generator> &&source) {
		auto one = make_consumer<Value, Error>(
			[consumer = _consumer, state = _state](auto &&value) {
				if (state->pending) {
					auto &slot = std::get<Index>(*state->pending);
					const auto first = !slot.has_value();
					slot = std::forward<decltype(value)>(value);
					// Only a slot's first value lowers the count. With two sources, 1 and 2 from
					// the first and then 7 from the second take missing from 2 to 1, leave it at
					// 1, then bring it to 0 and send (2, 7).
					if (!first || --state->missing) {
						return;
					}
					state->complete.emplace(combine_make_complete<Values...>(
						std::move(*state->pending),
						std::index_sequence_for<Values...>()));
					state->pending.reset();
				} else {
					std::get<Index>(*state->complete)
						= std::forward<decltype(value)>(value);
				}
				// A copy: the handler may end the subscription and with it
				// the state.
				auto copy = *state->complete;
				consumer.put_next(std::move(copy));
			},
			forward_error_to(_consumer),
			[consumer = _consumer, state = _state] {
				if (!--state->running) {
					consumer.put_done();
				}
			});
		// Tied before the start, so a source whose immediate delivery ends the downstream is ended
		// with it and does not reach the freed state.
		if (_consumer.add_lifetime(lifetime(one.terminator()))) {
			std::move(source).start_attached(one);
		}
	}

private:
	const Consumer &_consumer;
	combine_state<Values...> *_state = nullptr;

};

template <
	typename Consumer,
	typename Error,
	typename ...Values,
	typename Sources,
	std::size_t ...I>
inline void combine_subscribe_all(
		const Consumer &consumer,
		combine_state<Values...> *state,
		Sources &&sources,
		std::index_sequence<I...>) {
	// In argument order; the sources after one that ended the downstream
	// consumer are not started.
	(combine_subscribe_one<I, Consumer, Error, Values...>(
		consumer,
		state).subscribe(std::get<I>(std::move(sources))), ...);
}

template <typename Error, typename ...Values, typename ...Producers>
inline auto combine_implementation_helper(Producers &&...producers) {
	return make_producer<std::tuple<Values...>, Error>([
		sources = std::make_tuple(std::forward<Producers>(producers)...)
	](const auto &consumer) mutable {
		const auto state = consumer.template make_state<
			combine_state<Values...>>();
		if (state) {
			combine_subscribe_all<
				std::decay_t<decltype(consumer)>,
				Error,
				Values...>(
					consumer,
					state,
					std::move(sources),
					std::index_sequence_for<Values...>());
		}
		return lifetime();
	});
}

} // namespace details

// Silent until every source has produced; then the newest value of each
// source, as a tuple, whenever any of them produces.
template <
	typename Value,
	typename Error,
	typename Generator,
	typename ...Others>
inline auto combine(
		producer<Value, Error, Generator> &&first,
		Others &&...others) {
	static_assert(sizeof...(Others) > 0, "Nothing to combine with.");
	static_assert(
		(std::is_same_v<typename std::decay_t<Others>::error_type, Error> && ...),
		"Combined producers must have one error type.");
	return details::combine_implementation_helper<
		Error,
		Value,
		typename std::decay_t<Others>::value_type...>(
			std::move(first),
			std::forward<Others>(others)...);
}

} // namespace rpl
