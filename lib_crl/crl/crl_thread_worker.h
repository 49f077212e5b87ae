#pragma once

#include "crl/crl_task_list.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace crl::details {

// A detached thread that runs the tasks posted to it one at a time, in
// posting order. Its owner ends it with stop(): everything posted before
// still runs, then the thread exits. The owner and the thread share the
// worker, so a post that wakes the thread never touches freed state.
class thread_worker final {
public:
	// Starts the thread; failing to create it throws std::system_error.
	[[nodiscard]] static std::shared_ptr<thread_worker> create();

	template <typename Callable>
	void async(Callable &&callable) {
		push(make_entry(std::forward<Callable>(callable)));
	}

	void push(list_entry *entry);

	// The owner's last post.
	void stop();

	thread_worker(const thread_worker &other) = delete;
	thread_worker &operator=(const thread_worker &other) = delete;

private:
	thread_worker() = default;

	void run();

	task_list _list;
	std::mutex _mutex;
	std::condition_variable _variable;

	// Written and read on the worker thread only.
	bool _stopped = false;

};

} // namespace crl::details
