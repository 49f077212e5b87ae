#pragma once

#include <QtCore/QRunnable>

#include <type_traits>
#include <utility>

namespace crl {
namespace details {

template <typename Callable>
class runnable_entry final : public QRunnable {
public:
	explicit runnable_entry(Callable &&callable)
	: _callable(std::move(callable)) {
		setAutoDelete(true);
	}

	void run() override {
		_callable();
	}

private:
	Callable _callable;

};

// Hands the task to the shared background pool, which deletes it after
// running it.
void push_background(QRunnable *runnable);

} // namespace details

// Runs the callable on the shared background pool; tasks may run in
// parallel and in any order.
template <typename Callable>
void post_background(Callable &&callable) {
	using Decayed = std::decay_t<Callable>;
	details::push_background(new details::runnable_entry<Decayed>(
		Decayed(std::forward<Callable>(callable))));
}

} // namespace crl
