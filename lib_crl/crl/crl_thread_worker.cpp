#include "crl/crl_thread_worker.h"

#include <thread>

namespace crl::details {

std::shared_ptr<thread_worker> thread_worker::create() {
	const auto result = std::shared_ptr<thread_worker>(new thread_worker());
	std::thread([=] { result->run(); }).detach();
	return result;
}

void thread_worker::push(list_entry *entry) {
	if (_list.push(entry)) {
		// The worker checks the list under the mutex before it sleeps, so
		// a wake sent under the same mutex cannot fall between the two.
		std::lock_guard<std::mutex> lock(_mutex);
		_variable.notify_one();
	}
}

void thread_worker::stop() {
	async([=] { _stopped = true; });
}

void thread_worker::run() {
	while (true) {
		auto entry = _list.take_all();
		while (entry) {
			const auto next = entry->next;
			run_entry(entry);
			entry = next;
			if (_stopped) {
				free_entries(entry);
				return;
			}
		}
		std::unique_lock<std::mutex> lock(_mutex);
		_variable.wait(lock, [&] { return !_list.empty(); });
	}
}

} // namespace crl::details
