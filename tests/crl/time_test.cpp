#include "crl/crl_time.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>

namespace {

crl::time FixedClock() {
	return 123456;
}

} // namespace

TEST(Now, CountsFromProcessStartAndNeverGoesBack) {
	const auto first = crl::now();
	EXPECT_GE(first, 0);

	// The clock started before main, so it is behind the system's own
	// monotonic clock (which counts from boot) by far.
	auto timer = QElapsedTimer();
	timer.start();
	EXPECT_LT(first, timer.msecsSinceReference());

	auto previous = first;
	for (auto i = 0; i != 1000; ++i) {
		const auto next = crl::now();
		ASSERT_GE(next, previous);
		previous = next;
	}
	QThread::msleep(20);
	EXPECT_GE(crl::now() - first, 20);
}

TEST(Now, TestClockReplacesTheMonotonicClockUntilCleared) {
	crl::details::set_test_clock(&FixedClock);
	EXPECT_EQ(crl::now(), 123456);
	crl::details::set_test_clock(nullptr);
	EXPECT_LT(crl::now(), 123456 * 1000);
	EXPECT_NE(crl::now(), 123456);
}

TEST(WallNow, FollowsTheSystemClockAndMovesWithTheTestClock) {
	const auto system = QDateTime::currentMSecsSinceEpoch();
	EXPECT_LE(std::abs(crl::wall_now() - system), 1000);

	// Under a test clock, wall time is as far from now() as it was.
	const auto offset = crl::wall_now() - crl::now();
	crl::details::set_test_clock(&FixedClock);
	EXPECT_LE(std::abs(crl::wall_now() - (offset + 123456)), 50);
	crl::details::set_test_clock(nullptr);
	EXPECT_LE(std::abs(crl::wall_now() - QDateTime::currentMSecsSinceEpoch()), 1000);
}

TEST(WallNow, AHeldWallClockLeavesNowRunning) {
	crl::details::set_test_wall_clock(&FixedClock);
	const auto before = crl::now();
	QThread::msleep(20);
	EXPECT_EQ(crl::wall_now(), 123456);
	EXPECT_GE(crl::now() - before, 20);
	crl::details::set_test_wall_clock(nullptr);
	EXPECT_LE(std::abs(crl::wall_now() - QDateTime::currentMSecsSinceEpoch()), 1000);
}
