#include "crl/crl_on_main.h"

#include "base/has_weak_ptr.h"

#include "wait_for.h"

#include <gtest/gtest.h>

#include <QtCore/QThread>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Counts how often its copies are destroyed and how often it runs.
struct Counted {
	explicit Counted(std::shared_ptr<int> destroyed, int *ran)
	: destroyed(std::move(destroyed))
	, ran(ran) {
	}
	Counted(Counted &&other) = default;
	Counted &operator=(Counted &&other) = default;
	~Counted() {
		if (destroyed) {
			++*destroyed;
		}
	}

	void operator()() {
		++*ran;
	}

	std::shared_ptr<int> destroyed;
	int *ran = nullptr;
};

std::vector<int> *WrapperLog = nullptr;

void RecordingWrapper(void (*invoke)(void*), void *data) {
	WrapperLog->push_back(-1);
	invoke(data);
	WrapperLog->push_back(-2);
}

} // namespace

TEST(MainQueue, TasksFromAnyThreadRunOnTheMainThreadInPostingOrder) {
	constexpr auto kProducers = 3;
	constexpr auto kPerProducer = 3000;

	auto seen = std::vector<std::vector<int>>(kProducers);
	auto wrongThread = std::atomic<bool>(false);
	auto total = 0;
	auto producers = std::vector<std::thread>();
	for (auto p = 0; p != kProducers; ++p) {
		producers.emplace_back([&, p] {
			for (auto i = 0; i != kPerProducer; ++i) {
				crl::post_main([&, p, i] {
					if (QThread::currentThread() != qApp->thread()) {
						wrongThread = true;
					}
					seen[p].push_back(i);
					++total;
				});
			}
		});
	}
	for (auto &producer : producers) {
		producer.join();
	}
	ASSERT_TRUE(Tests::WaitFor([&] {
		return total == kProducers * kPerProducer;
	}));
	EXPECT_FALSE(wrongThread);
	for (auto p = 0; p != kProducers; ++p) {
		for (auto i = 0; i != kPerProducer; ++i) {
			ASSERT_EQ(seen[p][i], i) << "producer " << p;
		}
	}
}

TEST(MainQueue, PostedFromTheMainThreadRunsLaterNotInline) {
	auto log = std::vector<int>();
	crl::post_main([&] { log.push_back(2); });
	crl::post_main([&] { log.push_back(3); });
	log.push_back(1);
	ASSERT_TRUE(Tests::WaitFor([&] { return log.size() == 3; }));
	EXPECT_EQ(log, (std::vector<int>{ 1, 2, 3 }));
}

TEST(MainQueue, DeadGuardSkipsTheTaskButFreesIt) {
	auto destroyed = std::make_shared<int>(0);
	auto ran = 0;

	auto object = std::make_unique<QObject>();
	auto [mine, theirs] = base::make_binary_guard();
	crl::post_main(object.get(), Counted(destroyed, &ran));
	crl::post_main(std::move(theirs), Counted(destroyed, &ran));
	const auto destroyedWhenQueued = *destroyed;

	object = nullptr;
	mine = nullptr;
	crl::details::drain_main_queue();

	EXPECT_EQ(ran, 0);
	EXPECT_EQ(*destroyed - destroyedWhenQueued, 2);
}

TEST(MainQueue, LiveGuardRunsTheTaskAndFreesIt) {
	auto destroyed = std::make_shared<int>(0);
	auto ran = 0;

	auto object = QObject();
	auto [mine, theirs] = base::make_binary_guard();
	crl::post_main(&object, Counted(destroyed, &ran));
	crl::post_main(std::move(theirs), Counted(destroyed, &ran));
	const auto destroyedWhenQueued = *destroyed;

	crl::details::drain_main_queue();

	EXPECT_EQ(ran, 2);
	EXPECT_EQ(*destroyed - destroyedWhenQueued, 2);
	// The freed task let go of its half.
	EXPECT_FALSE(mine.alive());
}

TEST(MainQueue, GuardedWrapCallsOnlyWhileTheGuardLives) {
	auto calls = std::vector<int>();
	auto object = std::make_unique<QObject>();
	auto callback = crl::guard(object.get(), [&](int value) {
		calls.push_back(value);
	});
	callback(1);
	EXPECT_TRUE(callback.alive());
	object = nullptr;
	callback(2);
	EXPECT_FALSE(callback.alive());
	EXPECT_EQ(calls, (std::vector<int>{ 1 }));
}

TEST(MainQueue, GuardObjectDestroyedFromAnotherTaskMeanwhile) {
	auto object = new QObject();
	auto ran = false;
	crl::post_main([&] { delete object; });
	crl::post_main(object, [&] { ran = true; });
	auto last = false;
	crl::post_main([&] { last = true; });
	ASSERT_TRUE(Tests::WaitFor([&] { return last; }));
	EXPECT_FALSE(ran);
}

TEST(MainQueue, DrainOnDemandRunsPendingTasksBeforeTheEventLoop) {
	auto log = std::vector<int>();
	crl::post_main([&] { log.push_back(1); });
	crl::post_main([&] { log.push_back(2); });
	std::thread([&] { crl::post_main([&] { log.push_back(3); }); }).join();

	crl::details::drain_main_queue();
	EXPECT_EQ(log, (std::vector<int>{ 1, 2, 3 }));

	// The wake events already posted find nothing left to run.
	Tests::SpinEventLoop(20);
	EXPECT_EQ(log, (std::vector<int>{ 1, 2, 3 }));
}

TEST(MainQueue, DrainStartedInsideATaskKeepsPostingOrder) {
	auto log = std::vector<int>();
	crl::post_main([&] {
		log.push_back(1);
		crl::details::drain_main_queue();
		log.push_back(10);
	});
	crl::post_main([&] { log.push_back(2); });
	crl::post_main([&] { log.push_back(3); });
	crl::details::drain_main_queue();
	EXPECT_EQ(log, (std::vector<int>{ 1, 2, 3, 10 }));
}

TEST(MainQueue, TaskPostedWhileDrainingWaitsForTheNextWake) {
	auto log = std::vector<int>();
	auto repost = std::function<void()>();
	repost = [&] {
		log.push_back(int(log.size()));
		if (log.size() < 3) {
			crl::post_main(repost);
		}
	};
	crl::post_main(repost);
	crl::details::drain_main_queue();
	EXPECT_EQ(log, (std::vector<int>{ 0 }));
	ASSERT_TRUE(Tests::WaitFor([&] { return log.size() == 3; }));
	EXPECT_EQ(log, (std::vector<int>{ 0, 1, 2 }));
}

TEST(MainQueue, EveryTaskRunsThroughTheMainWrapper) {
	auto log = std::vector<int>();
	WrapperLog = &log;
	crl::details::_main_wrapper = &RecordingWrapper;
	crl::post_main([&] { log.push_back(1); });
	crl::post_main([&] { log.push_back(2); });
	crl::details::drain_main_queue();
	crl::details::_main_wrapper = &crl::details::empty_main_wrapper;
	WrapperLog = nullptr;

	EXPECT_EQ(log, (std::vector<int>{ -1, 1, -2, -1, 2, -2 }));
}

TEST(MainQueue, MoveOnlyTasksAreAccepted) {
	auto value = std::make_unique<int>(7);
	auto seen = 0;
	crl::post_main([&, value = std::move(value)] { seen = *value; });
	crl::details::drain_main_queue();
	EXPECT_EQ(seen, 7);
}

TEST(MainQueue, ObjectWithWeakPointersGuardsLikeAQObject) {
	struct Guarded : base::has_weak_ptr {
	};
	auto destroyed = std::make_shared<int>(0);
	auto ran = 0;

	auto dying = std::make_unique<Guarded>();
	auto living = Guarded();
	crl::post_main(dying.get(), Counted(destroyed, &ran));
	std::thread([&] {
		crl::post_main(&living, Counted(destroyed, &ran));
		crl::post_main(base::make_weak(dying.get()), Counted(destroyed, &ran));
	}).join();
	dying = nullptr;
	crl::details::drain_main_queue();

	EXPECT_EQ(ran, 1);
	EXPECT_EQ(*destroyed, 3);
}
