/*
 * Keeps posted tasks as a lock-free stack that the consumer detaches whole and reverses.
 */
#include "crl/crl_task_list.h"

namespace crl::details {

void free_entries(list_entry *first) {
	while (first) {
		// Read before the free, which deletes the block holding the link.
		const auto next = first->next;
		free_entry(first);
		first = next;
	}
}

task_list::~task_list() {
	free_entries(take_all());
}

bool task_list::push(list_entry *entry) {
	auto head = _head.load();
	do {
		entry->next = head;
	} while (!_head.compare_exchange_weak(head, entry));
	return (head == nullptr);
}

list_entry *task_list::take_all() {
	auto newest = _head.exchange(nullptr);

	// The list is kept newest first; the consumer wants posting order.
	auto oldest = static_cast<list_entry*>(nullptr);
	// Posts 1, 2, 3 are linked as 3, 2, 1 and leave relinked as 1, 2, 3.
	while (newest) {
		const auto next = newest->next;
		newest->next = oldest;
		oldest = newest;
		newest = next;
	}
	return oldest;
}

bool task_list::empty() const {
	return (_head.load() == nullptr);
}

} // namespace crl::details
