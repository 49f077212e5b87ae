/*
 * Checks that crl::wait returns its argument unchanged except while a Tests::ScopedWaits is in
 * scope, which shortens waits and records the lengths asked for.
 */
#include "crl/crl_wait.h"
#include "support/scoped_waits.h"

#include <QtCore/QElapsedTimer>

#include <gtest/gtest.h>

#include <thread>

TEST(Wait, ProductionValuesPassUnchanged) {
	EXPECT_EQ(crl::wait(15000), 15000);
	EXPECT_EQ(crl::wait(1), 1);
	EXPECT_EQ(crl::wait(0), 0);
}

TEST(Wait, TestsShrinkWaitsAndSeeWhatWasAsked) {
	{
		auto waits = Tests::ScopedWaits(1000);
		EXPECT_EQ(crl::wait(15000), 15);
		// Shrunk to nothing, a time-out would mean "none": it stays 1.
		EXPECT_EQ(crl::wait(100), 1);
		EXPECT_EQ(crl::wait(0), 0);

		std::thread([] { crl::sleep(30000); }).join();

		auto timer = QElapsedTimer();
		timer.start();
		crl::sleep(5000);
		EXPECT_LT(timer.elapsed(), 4000);

		// The sleep made on the other thread is recorded too, while the wait of 0 leaves no entry.
		EXPECT_EQ(
			waits.requested(),
			(std::vector<crl::time>{ 15000, 100, 30000, 5000 }));
		EXPECT_EQ(waits.count(30000), 1);
		waits.clear();
		EXPECT_TRUE(waits.requested().empty());
	}
	EXPECT_EQ(crl::wait(15000), 15000);
}
