// Posts work, destroys its application object with the work still
// pending, and prints what ran and what was freed. The crl tests start it
// and check the output.
#include "base/concurrent_timer.h"
#include "base/invoke_queued.h"
#include "crl/crl_on_main.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

int Ran = 0;
int Freed = 0;

struct Task {
	Task() = default;
	Task(Task &&other) : counted(std::exchange(other.counted, false)) {
	}
	~Task() {
		if (counted) {
			++Freed;
		}
	}
	void operator()() {
		++Ran;
	}
	bool counted = true;
};

std::atomic<int> ClosingCalls = 0;
base::ConcurrentTimer *Closing = nullptr;

// Registered before the application object exists, so it runs after the
// clean-up routines registered while that object was made: the shot is
// scheduled once the timers' thread is gone. It would run within the wait.
void ScheduleWhileClosingDown() {
	Closing->callOnce(0);
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	std::printf("closing shot: active %d, runner calls %d\n",
		int(Closing->isActive()),
		ClosingCalls.load());
}

} // namespace

int main(int argc, char *argv[]) {
	auto runnerCalls = 0;
	auto runner = [&](FnMut<void()> /*task*/) {
		++runnerCalls;
	};
	auto waiting = base::ConcurrentTimer(runner);
	auto late = base::ConcurrentTimer(runner);
	auto closing = base::ConcurrentTimer([](FnMut<void()> /*task*/) {
		++ClosingCalls;
	});
	Closing = &closing;
	qAddPostRoutine(ScheduleWhileClosingDown);
	// Posted before any application object exists: the one made next
	// wakes its event loop for it.
	crl::post_main(Task());
	{
		auto app = std::make_unique<QCoreApplication>(argc, argv);
		std::printf("early: ran %d\n", Ran);
		QCoreApplication::processEvents();
		std::printf("early: ran %d after events\n", Ran);

		// A shot still waiting on the receiver thread when it ends.
		waiting.callOnce(600000);
		std::printf("waiting: active %d\n", int(waiting.isActive()));

		// Still pending when it goes.
		for (auto i = 0; i != 5; ++i) {
			crl::post_main(Task());
		}
	}
	std::printf("pending: ran %d, freed %d\n", Ran, Freed);

	// Posted after the application object is gone.
	crl::post_main(Task());
	std::printf("late: ran %d, freed %d\n", Ran, Freed);

	// Events made while closing down are destroyed unposted.
	std::printf("waiting: active %d\n", int(waiting.isActive()));
	late.callOnce(0);
	std::printf("late shot: active %d, runner calls %d\n",
		int(late.isActive()),
		runnerCalls);

	auto target = QObject();
	base::QueueInvoke(&target, Task());
	std::printf("invoke: ran %d, freed %d\n", Ran, Freed);
	return 0;
}
