#pragma once

#include "crl/crl_thread_worker.h"

#include <memory>
#include <utility>

namespace crl {

// A serial queue: tasks run one at a time, in posting order, on a thread
// of the queue's own. Destroying the queue lets the tasks posted before
// run to the end; a task may destroy the queue that runs it.
class queue final {
public:
	queue();
	queue(const queue &other) = delete;
	queue &operator=(const queue &other) = delete;
	~queue();

	template <typename Callable>
	void async(Callable &&callable) {
		_worker->async(std::forward<Callable>(callable));
	}

private:
	std::shared_ptr<details::thread_worker> _worker;

};

} // namespace crl
