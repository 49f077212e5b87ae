/*
 * Drives base::Timer on a live Qt event loop and checks when it fires, what it reports while
 * running and which timeouts it accepts. Callbacks record into locals of the test, and
 * Tests::WaitFor pumps events until the expected record appears, since a shot needs the loop of
 * the timer's thread to run. To show that nothing more fires, Tests::SpinEventLoop keeps the loop
 * going and the count is compared again.
 */
#include "base/timer.h"

#include "support/test_integration.h"
#include "wait_for.h"

#include <gtest/gtest.h>

#include <QtCore/QThread>

#include <atomic>
#include <limits>
#include <thread>

namespace {

// Matched as a regular expression against what the dying process prints, hence the escaped
// parentheses of max().
constexpr auto kOutOfRange =
	"Assertion Failed! \"timeout >= 0 && "
	"timeout <= std::numeric_limits<int>::max\\(\\)\" timer.cpp";

} // namespace

TEST(Timer, DefaultTypeIsPreciseUpTo240Milliseconds) {
	const struct {
		crl::time timeout;
		Qt::TimerType type;
	} cases[] = {
		{ 0, Qt::PreciseTimer },
		{ 240, Qt::PreciseTimer },
		{ 241, Qt::CoarseTimer },
		{ 3600000, Qt::CoarseTimer },
	};
	for (const auto &[timeout, type] : cases) {
		EXPECT_EQ(base::Timer::DefaultType(timeout), type) << timeout;

		auto timer = base::Timer();
		timer.callOnce(timeout);
		EXPECT_EQ(timer.type(), type) << timeout;
		EXPECT_TRUE(timer.isActive());
	}
}

TEST(Timer, SingleShotIsIdleInsideItsCallbackAndMayRestartItself) {
	auto timer = base::Timer();
	auto calls = 0;
	auto activeInside = std::vector<bool>();
	// The first call raises the count to 1 and restarts the timer; the second raises it to 2 and
	// does not, so the timer ends idle.
	timer.setCallback([&] {
		activeInside.push_back(timer.isActive());
		if (++calls < 2) {
			timer.callOnce(0);
		}
	});
	timer.callOnce(0);
	ASSERT_TRUE(Tests::WaitFor([&] { return calls == 2; }));
	EXPECT_EQ(activeInside, (std::vector<bool>{ false, false }));
	EXPECT_FALSE(timer.isActive());
	EXPECT_EQ(timer.remainingTime(), -1);

	Tests::SpinEventLoop(30);
	EXPECT_EQ(calls, 2);
}

TEST(Timer, RestartingReplacesTheRunningTimer) {
	auto timer = base::Timer();
	auto calls = 0;
	timer.setCallback([&] { ++calls; });

	// The first, repeating, shot would fire at once and keep firing.
	timer.start(0, Qt::PreciseTimer, base::Timer::Repeat::Interval);
	timer.start(10, Qt::PreciseTimer, base::Timer::Repeat::SingleShot);
	EXPECT_EQ(timer.timeout(), 10);

	ASSERT_TRUE(Tests::WaitFor([&] { return calls == 1; }));
	Tests::SpinEventLoop(50);
	EXPECT_EQ(calls, 1);
	EXPECT_FALSE(timer.isActive());
}

TEST(Timer, RepeatingTimerKeepsFiringUntilCancelled) {
	auto timer = base::Timer();
	auto calls = 0;
	timer.setCallback([&] {
		EXPECT_TRUE(timer.isActive());
		const auto left = timer.remainingTime();
		EXPECT_GE(left, 0);
		EXPECT_LE(left, 2);
		if (++calls == 3) {
			timer.cancel();
		}
	});
	timer.callEach(2);
	ASSERT_TRUE(Tests::WaitFor([&] { return calls == 3; }));
	EXPECT_FALSE(timer.isActive());
	Tests::SpinEventLoop(30);
	EXPECT_EQ(calls, 3);
}

TEST(Timer, CallbackReplacedWhileRunningTakesEffectNextShot) {
	auto timer = base::Timer();
	auto log = std::vector<int>();
	timer.setCallback([&] {
		log.push_back(1);
		// The next line still uses the captures of the running lambda, so the timer has to keep
		// that lambda alive until it returns, even though it has just been replaced.
		timer.setCallback([&] { log.push_back(2); });
		timer.callOnce(0);
	});
	timer.callOnce(0);
	ASSERT_TRUE(Tests::WaitFor([&] { return log.size() == 2; }));
	EXPECT_EQ(log, (std::vector<int>{ 1, 2 }));
}

TEST(Timer, LongestTimeoutIsAccepted) {
	auto timer = base::Timer();
	timer.callOnce(std::numeric_limits<int>::max());
	EXPECT_TRUE(timer.isActive());
	// The maximum is 2147483647, which leaves 647 ms of slack for the time spent since the start.
	EXPECT_GT(timer.remainingTime(), crl::time(2147483000));
	timer.cancel();
	EXPECT_FALSE(timer.isActive());
}

TEST(Timer, TimerThatQtCannotStartStaysIdle) {
	// A plain std::thread has no Qt event dispatcher to run timers.
	auto active = true;
	// Both locals start with values the checks reject, so the test also fails if the thread never
	// writes them.
	auto left = crl::time(0);
	std::thread([&] {
		auto timer = base::Timer([] {});
		timer.callOnce(10);
		active = timer.isActive();
		left = timer.remainingTime();
	}).join();
	EXPECT_FALSE(active);
	EXPECT_EQ(left, -1);
}

TEST(Timer, MovedTimerFiresOnItsNewThread) {
	auto thread = QThread();
	thread.start();

	auto firedOn = std::atomic<QThread*>(nullptr);
	auto timer = new base::Timer([&] { firedOn = QThread::currentThread(); });
	timer->moveToThread(&thread);
	// A Qt timer must be started from the thread its object lives in, so the start is queued to
	// the new thread.
	QMetaObject::invokeMethod(timer, [=] { timer->callOnce(0); });

	ASSERT_TRUE(Tests::WaitFor([&] { return firedOn.load() != nullptr; }));
	EXPECT_EQ(firedOn.load(), &thread);

	// The thread has to be finished before the delete, or the timer could be destroyed here while
	// its own thread still uses it.
	thread.quit();
	thread.wait();
	delete timer;
}

TEST(TimerDeathTest, OutOfRangeTimeoutsFailTheQuotedAssertion) {
	for (const auto timeout : {
			// The addition is done in crl::time, because in int it would overflow.
			crl::time(-1),
			crl::time(std::numeric_limits<int>::max()) + 1 }) {
		EXPECT_EXIT({
			auto timer = base::Timer();
			timer.callOnce(timeout);
		}, ::testing::KilledBySignal(SIGSEGV), kOutOfRange) << timeout;
	}
}
