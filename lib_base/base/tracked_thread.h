#pragma once

#include <chrono>
#include <functional>

namespace base {

// Runs `body` on a thread of its own that nobody joins. The application's
// end (the destruction of the application object) waits for such threads,
// at most kTrackedThreadQuitWait, so that none runs on into the objects
// that go with it.
void RunTrackedThread(std::function<void()> body);

inline constexpr auto kTrackedThreadQuitWait = std::chrono::milliseconds(5000);

// Waits until no such thread runs, at most `limit`; true when none runs.
bool WaitForTrackedThreads(std::chrono::milliseconds limit);

} // namespace base
