#pragma once

#include "rpl/event_stream.h"
#include "rpl/single.h"
#include "rpl/then.h"
#include "rpl/with_next.h"

#include <type_traits>
#include <utility>

namespace rpl {

// A value with change notification. Assigning a different value fires it
// once on the changes stream; an equal one changes nothing. The last value
// every subscriber gets is current(), even when a handler assigns again.
template <typename Type, typename Error = no_error>
class variable final {
public:
	variable() : _data{} {
	}
	variable(const Type &data) : _data(data) {
	}
	variable(Type &&data) : _data(std::move(data)) {
	}
	template <
		typename OtherType,
		typename = std::enable_if_t<
			!std::is_same_v<std::decay_t<OtherType>, Type>
			&& !std::is_same_v<std::decay_t<OtherType>, variable>
			&& std::is_constructible_v<Type, OtherType&&>>>
	variable(OtherType &&data) : _data(std::forward<OtherType>(data)) {
	}
	template <typename Generator>
	variable(producer<Type, Error, Generator> &&stream) : _data{} {
		feed(std::move(stream));
	}

	// The feeding subscription captures this object.
	variable(const variable &other) = delete;
	variable(variable &&other) = delete;
	variable &operator=(const variable &other) = delete;
	variable &operator=(variable &&other) = delete;

	// Ends the feeding subscription, if any, first.
	template <
		typename OtherType,
		typename = std::enable_if_t<
			!std::is_same_v<std::decay_t<OtherType>, variable>
			&& std::is_constructible_v<Type, OtherType&&>>>
	variable &operator=(OtherType &&data) {
		_lifetime.destroy();
		assign(std::forward<OtherType>(data));
		return *this;
	}

	template <typename Generator>
	variable &operator=(producer<Type, Error, Generator> &&stream) {
		_lifetime.destroy();
		feed(std::move(stream));
		return *this;
	}

	[[nodiscard]] const Type &current() const {
		return _data;
	}

	// The current value at once, then every change.
	[[nodiscard]] auto value() const {
		return single<Type, Error>(Type(_data)) | then(_changes.events());
	}

	[[nodiscard]] auto changes() const {
		return _changes.events();
	}

	// Ends the feeding subscription, then the changes stream (subscribers
	// get done), then the value: the reverse member order.
	~variable() {
		if (_delivery) {
			_delivery->variableAlive = false;
		}
	}

private:
	template <typename Generator>
	void feed(producer<Type, Error, Generator> &&stream) {
		std::move(stream) | with_next([=](auto &&data) {
			assign(std::forward<decltype(data)>(data));
		}, _lifetime);
	}

	template <typename OtherType>
	void assign(OtherType &&data) {
		if constexpr (!std::is_same_v<std::decay_t<OtherType>, Type>) {
			assign(Type(std::forward<OtherType>(data)));
		} else if (!(_data == data)) {
			_data = std::forward<OtherType>(data);
			if (!_changes.has_consumers()) {
				return;
			} else if (_delivery) {
				// Assigned again from a handler: the delivery in progress
				// goes on with the newer value, so that no subscriber ends
				// on an older one than current().
				_delivery->value = _data;
				_changes.fire_copy(_delivery->value);
				return;
			}
			// Delivered from a copy that lives on this stack frame: a
			// handler may destroy the variable while the value is still
			// being delivered.
			auto delivery = Delivery{ _data };
			_delivery = &delivery;
			_changes.fire_copy(delivery.value);
			if (delivery.variableAlive) {
				_delivery = nullptr;
			}
		}
	}

	// The value being delivered, and whether the variable outlived it.
	struct Delivery {
		Type value;
		bool variableAlive = true;
	};

	Type _data;
	event_stream<Type, Error> _changes;
	lifetime _lifetime;
	Delivery *_delivery = nullptr;

};

} // namespace rpl
