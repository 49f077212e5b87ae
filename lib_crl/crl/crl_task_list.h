#pragma once

#include <atomic>
#include <type_traits>
#include <utility>

namespace crl::details {

// One posted task: the link, the way to run it and the captured callable
// live in a single heap block.
struct list_entry {
	// Runs the task when `run` is true, then frees the entry either way.
	using process_method = void(*)(list_entry *entry, bool run);

	list_entry *next = nullptr;
	process_method process = nullptr;
};

template <typename Callable>
struct callable_entry final : list_entry {
	explicit callable_entry(Callable &&value)
	: callable(std::move(value)) {
		process = &Process;
	}

	static void Process(list_entry *entry, bool run) {
		const auto self = static_cast<callable_entry*>(entry);
		if (run) {
			self->callable();
		}
		delete self;
	}

	Callable callable;
};

template <typename Callable>
[[nodiscard]] list_entry *make_entry(Callable &&callable) {
	using Decayed = std::decay_t<Callable>;
	return new callable_entry<Decayed>(Decayed(std::forward<Callable>(callable)));
}

inline void run_entry(list_entry *entry) {
	entry->process(entry, true);
}

inline void free_entry(list_entry *entry) {
	entry->process(entry, false);
}

// Frees a chain of entries without running them.
void free_entries(list_entry *first);

// Many threads push, one consumer takes everything at once. Posting is a
// compare-and-exchange loop and never takes a lock.
class task_list final {
public:
	task_list() = default;
	task_list(const task_list &other) = delete;
	task_list &operator=(const task_list &other) = delete;
	~task_list();

	// True when the list was empty before this push.
	bool push(list_entry *entry);

	// The whole list, oldest first; null when it is empty.
	[[nodiscard]] list_entry *take_all();

	[[nodiscard]] bool empty() const;

private:
	std::atomic<list_entry*> _head = nullptr;

};

} // namespace crl::details
