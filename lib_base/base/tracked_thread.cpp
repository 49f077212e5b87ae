#include "base/tracked_thread.h"

#include "crl/crl_wait.h"

#include <QtCore/QCoreApplication>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace base {
namespace {

std::mutex RunningMutex;
std::condition_variable RunningDone;
int RunningCount = 0;
// Under RunningMutex: the ends under way, and a wake for the sleepers.
int EndingCount = 0;
std::condition_variable EndingStarted;

void WaitAtTheEnd() {
	const auto ending = TrackedThreadsEnd();
	WaitForTrackedThreads(kTrackedThreadQuitWait);
}

void Enter() {
	static std::once_flag registered;
	std::call_once(registered, [] {
		qAddPostRoutine(WaitAtTheEnd);
	});
	const auto lock = std::lock_guard(RunningMutex);
	++RunningCount;
}

void Leave() {
	// Told under the lock: once the wait sees the count reach zero, no
	// ending thread touches the statics the program's end destroys.
	const auto lock = std::lock_guard(RunningMutex);
	--RunningCount;
	RunningDone.notify_all();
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
	std::thread([body = std::move(body)] {
		body();
		Leave();
	}).detach();
}

bool WaitForTrackedThreads(std::chrono::milliseconds limit) {
	auto lock = std::unique_lock(RunningMutex);
	return RunningDone.wait_for(lock, limit, [] {
		return RunningCount == 0;
	});
}

TrackedThreadsEnd::TrackedThreadsEnd() {
	const auto lock = std::lock_guard(RunningMutex);
	++EndingCount;
	EndingStarted.notify_all();
}

TrackedThreadsEnd::~TrackedThreadsEnd() {
	const auto lock = std::lock_guard(RunningMutex);
	--EndingCount;
}

bool TrackedThreadsEnding() {
	const auto lock = std::lock_guard(RunningMutex);
	return EndingCount > 0;
}

bool SleepUnlessEnding(crl::time ms) {
	const auto duration = std::chrono::milliseconds(crl::wait(ms));
	auto lock = std::unique_lock(RunningMutex);
	return !EndingStarted.wait_for(lock, duration, [] {
		return EndingCount > 0;
	});
}

} // namespace base
