#include "base/tracked_thread.h"

#include <atomic>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The end of the application waits on this: a body still running keeps
// the wait from ending until it returns or the limit passes.
TEST(TrackedThread, TheWaitEndsWhenTheLastBodyReturns) {
	auto mutex = std::mutex();
	auto released = std::condition_variable();
	auto open = false;
	auto ran = std::atomic<int>(0);
	for (auto i = 0; i != 3; ++i) {
		base::RunTrackedThread([&] {
			auto lock = std::unique_lock(mutex);
			released.wait(lock, [&] { return open; });
			++ran;
		});
	}
	EXPECT_FALSE(base::WaitForTrackedThreads(50ms));
	EXPECT_EQ(ran, 0);
	{
		const auto lock = std::lock_guard(mutex);
		open = true;
	}
	released.notify_all();
	EXPECT_TRUE(base::WaitForTrackedThreads(5000ms));
	EXPECT_EQ(ran, 3);
	EXPECT_TRUE(base::WaitForTrackedThreads(0ms));
}

// A thread that sleeps between its steps must not hold the end for the
// whole limit: the end wakes it, and it learns that it should stop.
TEST(TrackedThread, TheEndWakesThreadsThatSleepThroughIt) {
	ASSERT_TRUE(base::WaitForTrackedThreads(5000ms));
	EXPECT_TRUE(base::SleepUnlessEnding(1));
	auto slept = std::atomic<int>(-1);
	base::RunTrackedThread([&] {
		slept = base::SleepUnlessEnding(600000) ? 1 : 0;
	});
	EXPECT_FALSE(base::WaitForTrackedThreads(50ms));
	{
		const auto ending = base::TrackedThreadsEnd();
		EXPECT_TRUE(base::TrackedThreadsEnding());
		EXPECT_TRUE(base::WaitForTrackedThreads(5000ms));
		EXPECT_EQ(slept, 0);
		// A sleep asked for once the end began does not start.
		EXPECT_FALSE(base::SleepUnlessEnding(600000));
	}
	// The end is over (a test's application, say): sleeps last again.
	EXPECT_FALSE(base::TrackedThreadsEnding());
	EXPECT_TRUE(base::SleepUnlessEnding(1));
}

// An exit() waits for no tracked thread: one that ended just before it
// must not have reported to state that the exit then destroys (the
// thread sanitizer sees the destruction race the thread's last step).
TEST(TrackedThreadDeathTest, AThreadEndingBeforeAnExitLeavesItsStateAlone) {
	EXPECT_EXIT({
		auto ran = std::atomic<bool>(false);
		base::RunTrackedThread([&] { ran = true; });
		while (!ran) {
			std::this_thread::yield();
		}
		std::this_thread::sleep_for(100ms);
		std::exit(0);
	}, ::testing::ExitedWithCode(0), "");
}

// What the body holds is released while the thread still holds the end:
// its destructor may reach what the end tears down.
TEST(TrackedThread, TheBodyIsReleasedBeforeTheThreadEnds) {
	ASSERT_TRUE(base::WaitForTrackedThreads(5000ms));
	class Held final {
	public:
		explicit Held(std::atomic<int> *heldTheEnd)
		: _heldTheEnd(heldTheEnd) {
		}
		~Held() {
			*_heldTheEnd = base::WaitForTrackedThreads(0ms) ? 0 : 1;
		}

	private:
		std::atomic<int> *_heldTheEnd = nullptr;

	};
	auto heldTheEnd = std::atomic<int>(-1);
	base::RunTrackedThread([held = std::make_shared<Held>(&heldTheEnd)] {});
	ASSERT_TRUE(base::WaitForTrackedThreads(5000ms));
	for (auto i = 0; i != 5000 && heldTheEnd == -1; ++i) {
		std::this_thread::sleep_for(1ms);
	}
	EXPECT_EQ(heldTheEnd, 1);
}

} // namespace
