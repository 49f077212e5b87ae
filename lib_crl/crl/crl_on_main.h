#pragma once

#include "crl/crl_guards.h"
#include "crl/crl_task_list.h"

#include <utility>

namespace crl {
namespace details {

// Every main-queue task runs through this hook as (invoke, data); the
// main-thread queue processor replaces it so tasks run inside the event
// loop bookkeeping. Main thread only.
using main_wrapper = void(*)(void(*invoke)(void*), void *data);
void empty_main_wrapper(void (*invoke)(void*), void *data);
extern main_wrapper _main_wrapper;

// Posts to the main queue. Before the application object exists tasks
// wait for it; once it is gone they are freed without running.
void push_main(list_entry *entry);

// Runs every task pending on the main queue now, in posting order, on the
// main thread. Tasks posted meanwhile wait for the next wake or drain.
void drain_main_queue();

} // namespace details

template <typename Callable>
void post_main(Callable &&callable) {
	details::push_main(details::make_entry(std::forward<Callable>(callable)));
}

// The callable runs only if the guard is still alive on the main thread;
// it is freed in either case.
template <typename Guard, typename Callable>
void post_main(Guard &&guard, Callable &&callable) {
	post_main(crl::guard(
		std::forward<Guard>(guard),
		std::forward<Callable>(callable)));
}

} // namespace crl
