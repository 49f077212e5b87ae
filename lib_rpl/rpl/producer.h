#pragma once

#include "rpl/consumer.h"
#include "rpl/lifetime.h"

#include <functional>
#include <type_traits>
#include <utility>

namespace rpl {
namespace details {

template <typename Value, typename Error>
using type_erased_generator = std::function<
	lifetime(const consumer<Value, Error> &)>;

} // namespace details

template <
	typename Value = empty_value,
	typename Error = no_error,
	typename Generator = details::type_erased_generator<Value, Error>>
class producer;

namespace details {

template <typename Value, typename Error, typename Generator>
class producer_base {
public:
	using value_type = Value;
	using error_type = Error;

	template <
		typename OtherGenerator,
		typename = std::enable_if_t<
			std::is_constructible_v<Generator, OtherGenerator&&>>>
	producer_base(OtherGenerator &&generator)
	: _generator(std::forward<OtherGenerator>(generator)) {
	}

	// The subscription is held by `alive_while`.
	template <typename OnNext, typename OnError, typename OnDone>
	void start(
			OnNext &&next,
			OnError &&error,
			OnDone &&done,
			lifetime &alive_while) && {
		std::move(*this).start_existing(
			make_consumer<Value, Error>(
				std::forward<OnNext>(next),
				std::forward<OnError>(error),
				std::forward<OnDone>(done)),
			alive_while);
	}

	// The subscription is held by the returned lifetime.
	template <typename OnNext, typename OnError, typename OnDone>
	[[nodiscard]] lifetime start(
			OnNext &&next,
			OnError &&error,
			OnDone &&done) && {
		auto result = lifetime();
		std::move(*this).start(
			std::forward<OnNext>(next),
			std::forward<OnError>(error),
			std::forward<OnDone>(done),
			result);
		return result;
	}

	template <typename Handlers>
	void start_existing(
			const consumer<Value, Error, Handlers> &consumer,
			lifetime &alive_while) && {
		alive_while.add(consumer.terminator());
		std::move(*this).start_attached(consumer);
	}

	template <typename Handlers>
	[[nodiscard]] lifetime start_existing(
			const consumer<Value, Error, Handlers> &consumer) && {
		auto result = lifetime();
		std::move(*this).start_existing(consumer, result);
		return result;
	}

	// For a consumer whose terminator is already held elsewhere. Whatever
	// the generator arranged ends at once if the consumer terminated while
	// the generator ran, otherwise when it terminates.
	template <typename Handlers>
	void start_attached(const consumer<Value, Error, Handlers> &consumer) && {
		consumer.add_lifetime(std::invoke(std::move(_generator), consumer));
	}

	Generator &&generator() && {
		return std::move(_generator);
	}

private:
	Generator _generator;

};

template <typename Value, typename Error>
struct never_generator {
	template <typename Handlers>
	lifetime operator()(const consumer<Value, Error, Handlers> &) const {
		return lifetime();
	}
};

} // namespace details

template <typename Value, typename Error, typename Generator>
class producer final
: public details::producer_base<Value, Error, Generator> {
	using parent_type = details::producer_base<Value, Error, Generator>;

public:
	using parent_type::parent_type;

};

// Kept in members and returned from functions: the generator is erased.
// A default-constructed one never delivers anything.
template <typename Value, typename Error>
class producer<Value, Error, details::type_erased_generator<Value, Error>> final
: public details::producer_base<
	Value,
	Error,
	details::type_erased_generator<Value, Error>> {
	using parent_type = details::producer_base<
		Value,
		Error,
		details::type_erased_generator<Value, Error>>;

public:
	using parent_type::parent_type;

	producer()
	: parent_type(details::never_generator<Value, Error>()) {
	}
	producer(const producer &other) = default;
	producer(producer &&other) = default;
	producer &operator=(const producer &other) = default;
	producer &operator=(producer &&other) = default;

	template <
		typename Generic,
		typename = std::enable_if_t<!std::is_same_v<
			Generic,
			details::type_erased_generator<Value, Error>>>>
	producer(const producer<Value, Error, Generic> &other)
	: parent_type(Generic(producer<Value, Error, Generic>(other).generator())) {
	}

	template <
		typename Generic,
		typename = std::enable_if_t<!std::is_same_v<
			Generic,
			details::type_erased_generator<Value, Error>>>>
	producer(producer<Value, Error, Generic> &&other)
	: parent_type(std::move(other).generator()) {
	}

};

template <
	typename Value = empty_value,
	typename Error = no_error,
	typename Generator>
inline auto make_producer(Generator &&generator) {
	return producer<Value, Error, std::decay_t<Generator>>(
		std::forward<Generator>(generator));
}

// `producer | operator`: the producer is moved into the operator, which
// yields a new producer (or, for the subscribing operators, starts it).
template <
	typename Value,
	typename Error,
	typename Generator,
	typename Method,
	typename = decltype(std::declval<Method>()(
		std::declval<producer<Value, Error, Generator>>()))>
inline decltype(auto) operator|(
		producer<Value, Error, Generator> &&value,
		Method &&method) {
	return std::forward<Method>(method)(std::move(value));
}

template <
	typename Value,
	typename Error,
	typename Generator,
	typename Method,
	typename = decltype(std::declval<Method>()(
		std::declval<producer<Value, Error, Generator>>()))>
inline decltype(auto) operator|(
		const producer<Value, Error, Generator> &value,
		Method &&method) {
	return std::forward<Method>(method)(
		producer<Value, Error, Generator>(value));
}

} // namespace rpl
