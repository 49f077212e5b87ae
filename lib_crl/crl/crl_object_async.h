#pragma once

#include "crl/crl_queue.h"
#include "crl/crl_thread_worker.h"

#include "base/unique_function.h"

#include <functional>
#include <memory>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

namespace crl {
namespace details {

// The object is served by a serial queue of its own.
struct queue_policy {
	class executor final {
	public:
		template <typename Callable>
		void async(Callable &&callable) {
			_queue.async(std::forward<Callable>(callable));
		}

	private:
		crl::queue _queue;

	};
};

// The object is served by a thread of its own.
struct thread_policy {
	class executor final {
	public:
		executor() : _worker(thread_worker::create()) {
		}
		executor(const executor &other) = delete;
		executor &operator=(const executor &other) = delete;
		~executor() {
			_worker->stop();
		}

		template <typename Callable>
		void async(Callable &&callable) {
			_worker->async(std::forward<Callable>(callable));
		}

	private:
		std::shared_ptr<thread_worker> _worker;

	};
};

template <typename Type, typename Policy>
class weak_async;

// Shared between the owner, the weak handles and the tasks in flight. The
// object itself is built, used and destroyed by tasks on the executor;
// `alive` is touched there only.
template <typename Type, typename Policy>
class object_async_data final {
public:
	object_async_data() = default;
	object_async_data(const object_async_data &other) = delete;
	object_async_data &operator=(const object_async_data &other) = delete;

	[[nodiscard]] Type &value() {
		return *std::launder(reinterpret_cast<Type*>(&_storage));
	}

	template <typename ...Args>
	void construct(Args &&...args) {
		new (&_storage) Type(std::forward<Args>(args)...);
		alive = true;
	}

	void destroy() {
		if (alive) {
			alive = false;
			value().~Type();
		}
	}

	typename Policy::executor executor;
	bool alive = false;

private:
	std::aligned_storage_t<sizeof(Type), alignof(Type)> _storage;

};

// Owns an object that lives on its own queue or thread. The object is
// constructed there (with a weak handle to itself first, when it takes
// one); destroying the owner posts its destruction behind every task
// already posted.
template <typename Type, typename Policy>
class object_async final {
public:
	using data_type = object_async_data<Type, Policy>;

	template <
		typename ...Args,
		typename = std::enable_if_t<!std::is_same_v<
			std::tuple<std::decay_t<Args>...>,
			std::tuple<object_async>>>>
	explicit object_async(Args &&...args)
	: _data(std::make_shared<data_type>()) {
		auto weak = weak_async<Type, Policy>(_data);
		_data->executor.async([
			data = _data.get(),
			weak = std::move(weak),
			arguments = std::make_tuple(std::forward<Args>(args)...)
		]() mutable {
			std::apply([&](auto &&...unpacked) {
				if constexpr (std::is_constructible_v<
						Type,
						weak_async<Type, Policy>,
						decltype(unpacked)...>) {
					data->construct(
						std::move(weak),
						std::forward<decltype(unpacked)>(unpacked)...);
				} else {
					data->construct(
						std::forward<decltype(unpacked)>(unpacked)...);
				}
			}, std::move(arguments));
		});
	}
	object_async(const object_async &other) = delete;
	object_async &operator=(const object_async &other) = delete;
	object_async(object_async &&other) = default;
	object_async &operator=(object_async &&other) {
		if (this != &other) {
			release();
			_data = std::move(other._data);
		}
		return *this;
	}
	~object_async() {
		release();
	}

	// Runs `method(object)` on the object's queue, after everything
	// posted before.
	template <typename Method>
	void with(Method &&method) {
		_data->executor.async([
			data = _data.get(),
			method = std::forward<Method>(method)
		]() mutable {
			method(data->value());
		});
	}

	[[nodiscard]] weak_async<Type, Policy> weak() const {
		return weak_async<Type, Policy>(_data);
	}

private:
	// The local reference keeps the executor alive until the post is
	// done; whoever lets go last frees the data, the object itself is
	// destroyed on the executor.
	void release() {
		if (const auto data = std::exchange(_data, nullptr)) {
			data->executor.async([=] {
				data->destroy();
			});
		}
	}

	std::shared_ptr<data_type> _data;

};

// A weak handle: tasks posted through it are dropped when the object is
// gone, either before posting or by the time they run. A poster holds its
// own reference until the post is done, so the executor outlives it.
template <typename Type, typename Policy>
class weak_async final {
public:
	using data_type = object_async_data<Type, Policy>;

	weak_async() = default;
	explicit weak_async(const std::shared_ptr<data_type> &data)
	: _data(data) {
	}

	template <typename Method>
	void with(Method &&method) const {
		const auto strong = _data.lock();
		if (!strong) {
			return;
		}
		strong->executor.async([
			data = strong,
			method = std::forward<Method>(method)
		]() mutable {
			if (data->alive) {
				method(data->value());
			}
		});
	}

	// A function that posts a task for the object, on the same terms.
	[[nodiscard]] std::function<void(base::unique_function<void()>)> runner() const {
		return [data = _data](base::unique_function<void()> task) {
			const auto strong = data.lock();
			if (!strong) {
				return;
			}
			strong->executor.async([
				data = strong,
				task = std::move(task)
			]() mutable {
				if (data->alive) {
					task();
				}
			});
		};
	}

private:
	std::weak_ptr<data_type> _data;

};

} // namespace details

template <typename Type>
using object_on_queue = details::object_async<Type, details::queue_policy>;

template <typename Type>
using weak_on_queue = details::weak_async<Type, details::queue_policy>;

template <typename Type>
using object_on_thread = details::object_async<Type, details::thread_policy>;

template <typename Type>
using weak_on_thread = details::weak_async<Type, details::thread_policy>;

} // namespace crl
