#pragma once

#include "crl/crl_time.h"

#include <chrono>
#include <functional>

namespace base {

// Runs `body` on a thread of its own that nobody joins. The application's
// end (the destruction of the application object) waits for such threads,
// at most kTrackedThreadQuitWait, so that none runs on into the objects
// that go with it.
void RunTrackedThread(std::function<void()> body);

// Holds the application's end as a tracked thread does, for as long as it
// lives: made on the calling thread before work goes to a queue of its
// own, and released by that work when it ends.
class TrackedWork final {
public:
	TrackedWork();
	TrackedWork(const TrackedWork &other) = delete;
	TrackedWork &operator=(const TrackedWork &other) = delete;
	~TrackedWork();

};

inline constexpr auto kTrackedThreadQuitWait = std::chrono::milliseconds(5000);

// Waits until no such thread runs, at most `limit`; true when none runs.
bool WaitForTrackedThreads(std::chrono::milliseconds limit);

// Held by the application's end while it waits for the tracked threads:
// a thread that sleeps through SleepUnlessEnding wakes at once and ends,
// instead of keeping the end waiting for its whole limit.
class TrackedThreadsEnd final {
public:
	TrackedThreadsEnd();
	TrackedThreadsEnd(const TrackedThreadsEnd &other) = delete;
	TrackedThreadsEnd &operator=(const TrackedThreadsEnd &other) = delete;
	~TrackedThreadsEnd();

};

// Whether the application's end is waiting for the tracked threads.
[[nodiscard]] bool TrackedThreadsEnding();

// Sleeps crl::wait(ms) unless the application's end begins meanwhile;
// false when it has begun, at once when it had already.
[[nodiscard]] bool SleepUnlessEnding(crl::time ms);

} // namespace base
