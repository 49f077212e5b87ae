/*
 * Carries values, an error or done from a source to a subscriber's three callbacks. make_consumer
 * puts the callbacks in one shared handlers object, and consumers are light handles to it that can
 * be copied or converted to a type-erased form. The handlers also own what the subscription needs,
 * such as operator state and upstream subscriptions, and release it on the first error, done or
 * terminate(). After that no callback runs, and a handle that tries to deliver drops its pointer.
 */
#pragma once

#include "rpl/details/callable.h"
#include "rpl/lifetime.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace rpl {

// The error type of streams that never fail.
struct no_error {
};

// The value type of streams that carry no data.
struct empty_value {
};

// All values are equal, so distinct_until_changed() passes just the first event of such a stream.
inline bool operator==(empty_value, empty_value) {
	return true;
}

inline bool operator!=(empty_value, empty_value) {
	return false;
}

inline bool operator==(no_error, no_error) {
	return true;
}

inline bool operator!=(no_error, no_error) {
	return false;
}

namespace details {

// The receiving end of one subscription. Everything the subscription starts
// upstream is parked in its lifetime and ends when it terminates.
template <typename Value, typename Error>
class type_erased_handlers {
public:
	type_erased_handlers() = default;
	type_erased_handlers(const type_erased_handlers &other) = delete;
	type_erased_handlers &operator=(const type_erased_handlers &other) = delete;

	// False means the subscription had ended and the handler was not called. True says only that
	// the handler ran, which may itself have ended the subscription.
	virtual bool put_next(Value &&value) = 0;
	virtual bool put_next_copy(const Value &value) = 0;
	virtual void put_error(Error &&error) = 0;
	virtual void put_error_copy(const Error &error) = 0;
	virtual void put_done() = 0;
	virtual ~type_erased_handlers() = default;

	// Once the subscription has ended the resource is destroyed on the spot, since terminate()
	// will not clear _lifetime again.
	bool add_lifetime(lifetime &&what) {
		if (_terminated) {
			what.destroy();
			return false;
		}
		_lifetime.add(std::move(what));
		return true;
	}

	// The object lives in _lifetime, so the pointer is good only until terminate(). Null means the
	// subscription has already ended, and callers must check for it.
	template <typename Type, typename ...Args>
	Type *make_state(Args &&...args) {
		if (_terminated) {
			return nullptr;
		}
		return _lifetime.make_state<Type>(std::forward<Args>(args)...);
	}

	void terminate() {
		if (!_terminated) {
			// Set before the cleanup: destroying the lifetime can run code that calls back into
			// these handlers, which must then find them ended.
			_terminated = true;
			_lifetime.destroy();
		}
	}

	[[nodiscard]] bool terminated() const {
		return _terminated;
	}

protected:
	lifetime _lifetime;
	bool _terminated = false;

};

template <
	typename Value,
	typename Error,
	typename OnNext,
	typename OnError,
	typename OnDone>
class consumer_handlers final : public type_erased_handlers<Value, Error> {
public:
	template <typename Next, typename Fail, typename Done>
	consumer_handlers(Next &&next, Fail &&error, Done &&done)
	: _next(std::forward<Next>(next))
	, _error(std::forward<Fail>(error))
	, _done(std::forward<Done>(done)) {
	}

	bool put_next(Value &&value) final {
		if (this->_terminated) {
			return false;
		}
		callable_invoke(_next, std::move(value));
		return true;
	}
	bool put_next_copy(const Value &value) final {
		if (this->_terminated) {
			return false;
		}
		callable_invoke(_next, value);
		return true;
	}
	void put_error(Error &&error) final {
		if (!this->_terminated) {
			// The handler runs while the state in _lifetime still exists. If it terminates the
			// subscription itself, the terminate() below does nothing.
			callable_invoke(_error, std::move(error));
			this->terminate();
		}
	}
	void put_error_copy(const Error &error) final {
		if (!this->_terminated) {
			callable_invoke(_error, error);
			this->terminate();
		}
	}
	void put_done() final {
		if (!this->_terminated) {
			std::invoke(_done);
			this->terminate();
		}
	}

private:
	OnNext _next;
	OnError _error;
	OnDone _done;

};

template <typename Value, typename Error, typename Handlers>
class consumer_base {
public:
	consumer_base() = default;
	explicit consumer_base(std::shared_ptr<Handlers> handlers)
	: _handlers(std::move(handlers)) {
	}

	// Lets a handle to concrete handlers become one to their base, which is how event_stream keeps
	// unlike subscribers in one vector. Same-type copies are left to the implicit copy
	// constructor.
	template <
		typename OtherHandlers,
		typename = std::enable_if_t<
			!std::is_same_v<OtherHandlers, Handlers>
			&& std::is_base_of_v<Handlers, OtherHandlers>>>
	consumer_base(const consumer_base<Value, Error, OtherHandlers> &other)
	: _handlers(other._handlers) {
	}

	template <
		typename OtherHandlers,
		typename = std::enable_if_t<
			!std::is_same_v<OtherHandlers, Handlers>
			&& std::is_base_of_v<Handlers, OtherHandlers>>>
	consumer_base(consumer_base<Value, Error, OtherHandlers> &&other)
	: _handlers(std::move(other._handlers)) {
	}

	// A handler may end its own subscription and with it drop the last other
	// reference to the handlers it runs in, so every call holds one of its
	// own. After a delivered value `this` is not touched again: the consumer
	// may live in a vector that the handler made grow.
	bool put_next(Value &&value) const {
		if (!_handlers) {
			return false;
		}
		const auto handlers = _handlers;
		if (handlers->put_next(std::move(value))) {
			return true;
		}
		// No handler ran on this path, so this consumer is still in place and can let go of the
		// ended handlers.
		_handlers = nullptr;
		return false;
	}

	bool put_next_copy(const Value &value) const {
		if (!_handlers) {
			return false;
		}
		const auto handlers = _handlers;
		if (handlers->put_next_copy(value)) {
			return true;
		}
		_handlers = nullptr;
		return false;
	}

	// Another type is first converted to Value, a non-const rvalue is moved, and an lvalue or
	// const rvalue goes by const reference. In a std::string stream a literal becomes a temporary
	// string, which is then moved along.
	template <typename OtherValue>
	bool put_next_forward(OtherValue &&value) const {
		if constexpr (!std::is_same_v<std::decay_t<OtherValue>, Value>) {
			return put_next(Value(std::forward<OtherValue>(value)));
		} else if constexpr (std::is_rvalue_reference_v<OtherValue&&>
			&& !std::is_const_v<std::remove_reference_t<OtherValue>>) {
			return put_next(std::move(value));
		} else {
			return put_next_copy(value);
		}
	}

	// At most one error or done: the pointer is dropped before the call.
	void put_error(Error &&error) const {
		if (const auto handlers = std::exchange(_handlers, nullptr)) {
			handlers->put_error(std::move(error));
		}
	}

	void put_error_copy(const Error &error) const {
		if (const auto handlers = std::exchange(_handlers, nullptr)) {
			handlers->put_error_copy(error);
		}
	}

	template <typename OtherError>
	void put_error_forward(OtherError &&error) const {
		if constexpr (!std::is_same_v<std::decay_t<OtherError>, Error>) {
			put_error(Error(std::forward<OtherError>(error)));
		} else if constexpr (std::is_rvalue_reference_v<OtherError&&>
			&& !std::is_const_v<std::remove_reference_t<OtherError>>) {
			put_error(std::move(error));
		} else {
			put_error_copy(error);
		}
	}

	// Empties this handle alone. Other copies keep their pointer, and the terminated flag in the
	// shared handlers stops them from delivering.
	void put_done() const {
		if (const auto handlers = std::exchange(_handlers, nullptr)) {
			handlers->put_done();
		}
	}

	bool add_lifetime(lifetime &&what) const {
		if (!_handlers) {
			what.destroy();
			return false;
		} else if (_handlers->add_lifetime(std::move(what))) {
			return true;
		}
		_handlers = nullptr;
		return false;
	}

	template <typename Type, typename ...Args>
	Type *make_state(Args &&...args) const {
		if (!_handlers) {
			return nullptr;
		} else if (const auto result = _handlers->template make_state<Type>(
				std::forward<Args>(args)...)) {
			return result;
		}
		_handlers = nullptr;
		return nullptr;
	}

	void terminate() const {
		if (const auto handlers = std::exchange(_handlers, nullptr)) {
			handlers->terminate();
		}
	}

	// What a subscriber's lifetime holds for each subscription.
	auto terminator() const {
		// The closure owns a reference, so the handlers stay alive until it runs or is destroyed.
		// Taking the pointer out makes a second run do nothing and releases the reference after
		// the first.
		return [handlers = _handlers]() mutable {
			if (const auto strong = std::exchange(handlers, nullptr)) {
				strong->terminate();
			}
		};
	}

	// True once the handlers were dropped: the consumer ignores every call.
	[[nodiscard]] bool empty() const {
		return !_handlers;
	}

	// The handlers object, for finding this subscription among others.
	[[nodiscard]] const void *identity() const {
		// Cast to the common base first, so a concrete handle and its type-erased copy yield the
		// same address.
		return static_cast<const void*>(
			static_cast<const type_erased_handlers<Value, Error>*>(
				_handlers.get()));
	}

	template <typename OtherHandlers>
	bool operator==(
			const consumer_base<Value, Error, OtherHandlers> &other) const {
		return identity() == other.identity();
	}
	template <typename OtherHandlers>
	bool operator!=(
			const consumer_base<Value, Error, OtherHandlers> &other) const {
		return !(*this == other);
	}

private:
	template <typename OtherValue, typename OtherError, typename OtherHandlers>
	friend class consumer_base;

	// Mutable because const calls, such as those on consumers captured in lambdas, drop the
	// pointer once the subscription is over.
	mutable std::shared_ptr<Handlers> _handlers;

};

} // namespace details

template <
	typename Value = empty_value,
	typename Error = no_error,
	typename Handlers = details::type_erased_handlers<Value, Error>>
class consumer final : public details::consumer_base<Value, Error, Handlers> {
	using parent_type = details::consumer_base<Value, Error, Handlers>;

public:
	using value_type = Value;
	using error_type = Error;

	using parent_type::parent_type;

};

template <
	typename Value,
	typename Error,
	typename OnNext,
	typename OnError,
	typename OnDone>
inline auto make_consumer(OnNext &&next, OnError &&error, OnDone &&done) {
	using Handlers = details::consumer_handlers<
		Value,
		Error,
		std::decay_t<OnNext>,
		std::decay_t<OnError>,
		std::decay_t<OnDone>>;
	return consumer<Value, Error, Handlers>(std::make_shared<Handlers>(
		std::forward<OnNext>(next),
		std::forward<OnError>(error),
		std::forward<OnDone>(done)));
}

namespace details {

// Handlers of an operator's inner consumer that pass a value, an error or
// done on to the downstream consumer unchanged.
template <typename Consumer>
inline auto forward_next_to(const Consumer &consumer) {
	// The result is ignored: in combine() and distinct_until_changed() an ended downstream stops
	// the source through the terminator parked in its lifetime, not through this handler.
	return [consumer](auto &&value) {
		consumer.put_next_forward(std::forward<decltype(value)>(value));
	};
}

template <typename Consumer>
inline auto forward_error_to(const Consumer &consumer) {
	return [consumer](auto &&error) {
		consumer.put_error_forward(std::forward<decltype(error)>(error));
	};
}

template <typename Consumer>
inline auto forward_done_to(const Consumer &consumer) {
	return [consumer] {
		consumer.put_done();
	};
}

} // namespace details
} // namespace rpl
