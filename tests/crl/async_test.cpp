#include "crl/crl_async.h"
#include "crl/crl_on_main.h"

#include "wait_for.h"

#include <gtest/gtest.h>

#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <atomic>
#include <memory>

TEST(Background, TasksRunOnThePoolAndReportBackToMain) {
	constexpr auto kTasks = 200;
	auto onMain = std::atomic<int>(0);
	auto reported = 0;
	auto moveOnly = std::make_unique<int>(5);
	auto sum = std::atomic<int>(0);
	crl::post_background([&, value = std::move(moveOnly)] { sum += *value; });
	for (auto i = 0; i != kTasks; ++i) {
		crl::post_background([&] {
			if (QThread::currentThread() == qApp->thread()) {
				++onMain;
			}
			crl::post_main([&] { ++reported; });
		});
	}
	ASSERT_TRUE(Tests::WaitFor([&] { return reported == kTasks; }));
	EXPECT_EQ(onMain.load(), 0);
	EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));
	EXPECT_EQ(sum.load(), 5);
}
