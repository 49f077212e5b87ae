#pragma once

#include "base/assertion.h"
#include "rpl/producer.h"

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace rpl {
namespace details {

// Reads the consumer list; defined by the tests only.
struct event_stream_inspector;

} // namespace details

// A multicast source fired by its owner. It costs one null pointer until
// somebody subscribes, and a fire without subscribers is one null check.
template <typename Value = empty_value, typename Error = no_error>
class event_stream {
public:
	event_stream() = default;
	event_stream(event_stream &&other) noexcept
	: _data(std::exchange(other._data, nullptr)) {
	}
	event_stream &operator=(event_stream &&other) noexcept {
		if (this != &other) {
			fire_done();
			_data = std::exchange(other._data, nullptr);
		}
		return *this;
	}
	event_stream(const event_stream &other) = delete;
	event_stream &operator=(const event_stream &other) = delete;

	template <typename OtherValue>
	void fire_forward(OtherValue &&value) const;

	void fire(Value &&value) const {
		fire_forward(std::move(value));
	}
	void fire(const Value &value) const {
		fire_forward(value);
	}
	void fire_copy(const Value &value) const {
		fire_forward(value);
	}

	// Delivers the error to every consumer and ends them all; the stream
	// has no consumers afterwards.
	template <typename OtherError>
	void fire_error_forward(OtherError &&error) const;

	void fire_error(Error &&error) const {
		fire_error_forward(std::move(error));
	}
	void fire_error_copy(const Error &error) const {
		fire_error_forward(error);
	}

	void fire_done() const;

	auto events() const;

	[[nodiscard]] bool has_consumers() const {
		return _data && !_data->consumers.empty();
	}

	~event_stream() {
		fire_done();
	}

private:
	friend struct details::event_stream_inspector;

	struct Data {
		std::vector<consumer<Value, Error>> consumers;
		int depth = 0;
	};

	mutable std::shared_ptr<Data> _data;

};

template <typename Value, typename Error>
template <typename OtherValue>
void event_stream<Value, Error>::fire_forward(OtherValue &&value) const {
	if (!_data) {
		return;
	}
	if constexpr (!std::is_same_v<std::decay_t<OtherValue>, Value>) {
		fire_forward(Value(std::forward<OtherValue>(value)));
	} else {
		// Handlers may end or destroy the stream: the list stays alive
		// until this walk is over.
		const auto data = _data;
		auto &consumers = data->consumers;
		const auto count = consumers.size();
		if (!count) {
			return;
		}
		constexpr auto kMoveToLast = std::is_rvalue_reference_v<OtherValue&&>
			&& !std::is_const_v<std::remove_reference_t<OtherValue>>;
		const auto deliver = [&](std::size_t index) {
			// Entries are reached by index every time: a handler that
			// subscribes may have made the vector reallocate.
			if constexpr (kMoveToLast) {
				return (index + 1 == count)
					? consumers[index].put_next(std::move(value))
					: consumers[index].put_next_copy(value);
			} else {
				return consumers[index].put_next_copy(value);
			}
		};
		if (++data->depth > 1) {
			// A fire from inside a handler of this stream: the enclosing
			// fire owns the order of the vector, so this one only walks.
			// The slots the enclosing fire already moved from are empty.
			for (auto i = std::size_t(0); i != count; ++i) {
				if (!consumers[i].empty()) {
					deliver(i);
				}
			}
			--data->depth;
			return;
		}
		// Live entries are moved down over dead ones as the walk goes.
		auto live = std::size_t(0);
		for (auto i = std::size_t(0); i != count; ++i) {
			if (consumers[i].empty() || !deliver(i) || consumers[i].empty()) {
				continue;
			}
			if (live != i) {
				consumers[live] = std::move(consumers[i]);
			}
			++live;
		}
		if (live != count) {
			const auto added = consumers.size();
			AssertCustom(added >= count, "\"newEnd > end\"");

			// Consumers subscribed during this fire follow the live run.
			std::move(
				consumers.begin() + count,
				consumers.end(),
				consumers.begin() + live);
			consumers.resize(live + (added - count));
		}
		--data->depth;
	}
}

template <typename Value, typename Error>
template <typename OtherError>
void event_stream<Value, Error>::fire_error_forward(OtherError &&error) const {
	if constexpr (!std::is_same_v<std::decay_t<OtherError>, Error>) {
		fire_error_forward(Error(std::forward<OtherError>(error)));
	} else if (const auto data = std::exchange(_data, nullptr)) {
		// By index up to the current size: the list may grow meanwhile.
		auto &consumers = data->consumers;
		++data->depth;
		for (auto i = std::size_t(0); i < consumers.size(); ++i) {
			consumers[i].put_error_copy(error);
		}
		--data->depth;
	}
}

template <typename Value, typename Error>
void event_stream<Value, Error>::fire_done() const {
	if (const auto data = std::exchange(_data, nullptr)) {
		auto &consumers = data->consumers;
		++data->depth;
		for (auto i = std::size_t(0); i < consumers.size(); ++i) {
			consumers[i].put_done();
		}
		--data->depth;
	}
}

template <typename Value, typename Error>
auto event_stream<Value, Error>::events() const {
	if (!_data) {
		_data = std::make_shared<Data>();
	}
	return make_producer<Value, Error>([weak = std::weak_ptr<Data>(_data)](
			const auto &consumer) {
		const auto strong = weak.lock();
		if (!strong) {
			return lifetime();
		}
		const auto identity = consumer.identity();
		strong->consumers.push_back(consumer);
		return lifetime([weak, identity] {
			const auto strong = weak.lock();
			if (!strong) {
				return;
			}
			auto &consumers = strong->consumers;
			for (auto i = consumers.begin(); i != consumers.end(); ++i) {
				if (i->identity() == identity) {
					const auto entry = std::move(*i);

					// While a walk is under way the empty entry stays for
					// the next fire to remove; otherwise it goes now, so a
					// stream that is subscribed to often but seldom fired
					// does not grow.
					if (!strong->depth) {
						consumers.erase(i);
					}
					entry.terminate();
					return;
				}
			}
		});
	});
}

} // namespace rpl
