#include "base/invoke_queued.h"

#include "wait_for.h"

#include <gtest/gtest.h>

#include <QtCore/QThread>

#include <atomic>
#include <memory>
#include <vector>

TEST(QueueInvoke, RunsWhenTheEventIsDeliveredInPostingOrder) {
	auto target = QObject();
	auto log = std::vector<int>();
	base::QueueInvoke(&target, [&] { log.push_back(1); });
	base::QueueInvoke(&target, [&] { log.push_back(2); });
	EXPECT_TRUE(log.empty());

	QCoreApplication::sendPostedEvents(&target, base::InvokeQueuedEvent::kType);
	EXPECT_EQ(log, (std::vector<int>{ 1, 2 }));
}

TEST(QueueInvoke, EventSentDirectlyRunsItsFunction) {
	auto target = QObject();
	auto ran = false;
	auto event = base::InvokeQueuedEvent([&] { ran = true; });
	EXPECT_EQ(event.type(), QEvent::Type(60666));
	EXPECT_TRUE(QCoreApplication::sendEvent(&target, &event));
	EXPECT_TRUE(ran);
}

TEST(QueueInvoke, RunsOnTheTargetsThread) {
	auto thread = QThread();
	thread.start();
	auto target = std::make_unique<QObject>();
	target->moveToThread(&thread);

	auto ranOn = std::atomic<QThread*>(nullptr);
	base::QueueInvoke(target.get(), [&] { ranOn = QThread::currentThread(); });
	ASSERT_TRUE(Tests::WaitFor([&] { return ranOn.load() != nullptr; }));
	EXPECT_EQ(ranOn.load(), &thread);

	thread.quit();
	thread.wait();
}

TEST(QueueInvoke, DeadOrNullTargetFreesTheFunctionUnrun) {
	auto alive = std::make_shared<int>(0);
	auto ran = false;
	auto target = std::make_unique<QObject>();
	base::QueueInvoke(target.get(), [&, copy = alive] { ran = true; });
	base::QueueInvoke(nullptr, [&, copy = alive] { ran = true; });
	EXPECT_EQ(alive.use_count(), 2);

	target = nullptr;
	EXPECT_EQ(alive.use_count(), 1);
	Tests::SpinEventLoop(10);
	EXPECT_FALSE(ran);
}

TEST(QueueInvoke, ApplicationNotifyMayTakeTheEventOver) {
	// What an application object sees once it delivers the event itself.
	class Watcher final : public QObject {
	public:
		bool event(QEvent *e) override {
			if (e->type() == base::InvokeQueuedEvent::kType) {
				++seen;
				return true;
			}
			return QObject::event(e);
		}
		int seen = 0;
	};

	auto target = Watcher();
	auto ran = false;
	base::InvokeQueuedEvent::SetRunBeforeDelivery(false);
	base::QueueInvoke(&target, [&] { ran = true; });
	QCoreApplication::sendPostedEvents(&target, base::InvokeQueuedEvent::kType);
	base::InvokeQueuedEvent::SetRunBeforeDelivery(true);

	EXPECT_EQ(target.seen, 1);
	EXPECT_FALSE(ran);
}
