#include "base/tracked_thread.h"

#include "crl/crl_wait.h"

#include <QtCore/QCoreApplication>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace base {
namespace {

struct State {
	std::mutex mutex;
	std::condition_variable done;
	int running = 0;
	// The ends under way, and a wake for the threads that sleep.
	int ending = 0;
	std::condition_variable endingStarted;
};

// Never destroyed: a tracked thread may end after the program's end
// stopped waiting for it (past the limit, or an exit() that waits for
// nothing), and its last step reaches this state while the statics go.
State &Tracked() {
	static const auto result = new State();
	return *result;
}

void WaitAtTheEnd() {
	const auto ending = TrackedThreadsEnd();
	WaitForTrackedThreads(kTrackedThreadQuitWait);
}

void Enter() {
	static std::once_flag registered;
	std::call_once(registered, [] {
		qAddPostRoutine(WaitAtTheEnd);
	});
	auto &state = Tracked();
	const auto lock = std::lock_guard(state.mutex);
	++state.running;
}

void Leave() {
	auto &state = Tracked();
	const auto lock = std::lock_guard(state.mutex);
	--state.running;
	state.done.notify_all();
}

} // namespace

TrackedWork::TrackedWork() {
	Enter();
}

TrackedWork::~TrackedWork() {
	Leave();
}

void RunTrackedThread(std::function<void()> body) {
	Enter();
	std::thread([body = std::move(body)]() mutable {
		body();
		// What the body holds goes while the end still waits for it.
		body = nullptr;
		Leave();
	}).detach();
}

bool WaitForTrackedThreads(std::chrono::milliseconds limit) {
	auto &state = Tracked();
	auto lock = std::unique_lock(state.mutex);
	return state.done.wait_for(lock, limit, [&] {
		return state.running == 0;
	});
}

TrackedThreadsEnd::TrackedThreadsEnd() {
	auto &state = Tracked();
	const auto lock = std::lock_guard(state.mutex);
	++state.ending;
	state.endingStarted.notify_all();
}

TrackedThreadsEnd::~TrackedThreadsEnd() {
	auto &state = Tracked();
	const auto lock = std::lock_guard(state.mutex);
	--state.ending;
}

bool TrackedThreadsEnding() {
	auto &state = Tracked();
	const auto lock = std::lock_guard(state.mutex);
	return state.ending > 0;
}

bool SleepUnlessEnding(crl::time ms) {
	const auto duration = std::chrono::milliseconds(crl::wait(ms));
	auto &state = Tracked();
	auto lock = std::unique_lock(state.mutex);
	return !state.endingStarted.wait_for(lock, duration, [&] {
		return state.ending > 0;
	});
}

} // namespace base
