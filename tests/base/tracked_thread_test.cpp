#include "base/tracked_thread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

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

} // namespace
