#pragma once

#include "rpl/producer.h"

#include <type_traits>
#include <utility>

namespace rpl {
namespace details {

template <typename OnNext>
class lifetime_with_next {
public:
	lifetime_with_next(OnNext &&next, lifetime &alive_while)
	: _next(std::move(next))
	, _alive_while(alive_while) {
	}

	template <typename Value, typename Error, typename Generator>
	void operator()(producer<Value, Error, Generator> &&value) && {
		std::move(value).start(
			std::move(_next),
			[](auto &&) {},
			[] {},
			_alive_while);
	}

private:
	OnNext _next;
	lifetime &_alive_while;

};

template <typename OnNext>
class with_next {
public:
	explicit with_next(OnNext &&next) : _next(std::move(next)) {
	}

	template <typename Value, typename Error, typename Generator>
	[[nodiscard]] lifetime operator()(
			producer<Value, Error, Generator> &&value) && {
		return std::move(value).start(
			std::move(_next),
			[](auto &&) {},
			[] {});
	}

private:
	OnNext _next;

};

} // namespace details

// Starts the producer; the subscription lives as long as `alive_while`.
// Errors and done are ignored.
template <typename OnNext>
inline auto with_next(OnNext &&next, lifetime &alive_while) {
	return details::lifetime_with_next<std::decay_t<OnNext>>(
		std::decay_t<OnNext>(std::forward<OnNext>(next)),
		alive_while);
}

// Starts the producer; the subscription lives as long as the lifetime the
// pipe returns.
template <typename OnNext>
inline auto with_next(OnNext &&next) {
	return details::with_next<std::decay_t<OnNext>>(
		std::decay_t<OnNext>(std::forward<OnNext>(next)));
}

} // namespace rpl
