#pragma once

#include "rpl/producer.h"

#include <type_traits>
#include <utility>

namespace rpl {
namespace details {

template <typename Transform, typename Consumer>
class map_transform_helper {
public:
	map_transform_helper(Transform &&transform, const Consumer &consumer)
	: _transform(std::move(transform))
	, _consumer(consumer) {
	}

	template <typename Value>
	void operator()(Value &&value) {
		_consumer.put_next_forward(
			callable_invoke(_transform, std::forward<Value>(value)));
	}

private:
	Transform _transform;
	Consumer _consumer;

};

template <typename Transform>
class map_helper {
public:
	explicit map_helper(Transform &&transform)
	: _transform(std::move(transform)) {
	}

	template <typename Value, typename Error, typename Generator>
	auto operator()(producer<Value, Error, Generator> &&initial) {
		using NewValue = std::decay_t<callable_result<Transform&, Value&&>>;
		return make_producer<NewValue, Error>([
			initial = std::move(initial),
			transform = std::move(_transform)
		](const auto &consumer) mutable {
			using Consumer = std::decay_t<decltype(consumer)>;
			return std::move(initial).start(
				map_transform_helper<Transform, Consumer>(
					std::move(transform),
					consumer),
				forward_error_to(consumer),
				forward_done_to(consumer));
		});
	}

private:
	Transform _transform;

};

} // namespace details

// Each value is replaced by the function's result.
template <typename Transform>
inline auto map(Transform &&transform) {
	return details::map_helper<std::decay_t<Transform>>(
		std::decay_t<Transform>(std::forward<Transform>(transform)));
}

} // namespace rpl
