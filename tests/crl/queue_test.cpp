#include "crl/crl_queue.h"

#include "wait_for.h"

#include <gtest/gtest.h>

#include <QtCore/QThread>

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

TEST(Queue, RunsTasksOneAtATimeInPostingOrder) {
	constexpr auto kProducers = 4;
	constexpr auto kPerProducer = 2000;

	auto queue = crl::queue();
	auto running = 0; // touched only by queue tasks
	auto overlap = false;
	auto seen = std::vector<std::vector<int>>(kProducers);
	auto done = std::promise<void>();

	auto producers = std::vector<std::thread>();
	for (auto p = 0; p != kProducers; ++p) {
		producers.emplace_back([&, p] {
			for (auto i = 0; i != kPerProducer; ++i) {
				queue.async([&, p, i] {
					if (++running != 1) {
						overlap = true;
					}
					seen[p].push_back(i);
					--running;
				});
			}
		});
	}
	for (auto &producer : producers) {
		producer.join();
	}
	queue.async([&] { done.set_value(); });
	done.get_future().wait();

	EXPECT_FALSE(overlap);
	for (auto p = 0; p != kProducers; ++p) {
		ASSERT_EQ(seen[p].size(), kPerProducer);
		for (auto i = 0; i != kPerProducer; ++i) {
			ASSERT_EQ(seen[p][i], i) << "producer " << p;
		}
	}
}

TEST(Queue, RunsOffTheCallingThreadOnOneThread) {
	auto queue = crl::queue();
	auto threads = std::vector<std::thread::id>();
	auto done = std::promise<void>();
	for (auto i = 0; i != 3; ++i) {
		queue.async([&] { threads.push_back(std::this_thread::get_id()); });
		// Let the worker fall asleep between tasks.
		QThread::msleep(2);
	}
	queue.async([&] { done.set_value(); });
	done.get_future().wait();

	ASSERT_EQ(threads.size(), 3);
	EXPECT_NE(threads[0], std::this_thread::get_id());
	EXPECT_EQ(threads[1], threads[0]);
	EXPECT_EQ(threads[2], threads[0]);
}

TEST(Queue, DestroyedQueueStillRunsWhatWasPosted) {
	auto ran = std::atomic<int>(0);
	auto release = std::promise<void>();
	auto released = release.get_future().share();
	{
		auto queue = crl::queue();
		queue.async([=] { released.wait(); });
		for (auto i = 0; i != 100; ++i) {
			queue.async([&] { ++ran; });
		}
	}
	EXPECT_EQ(ran.load(), 0);
	release.set_value();
	EXPECT_TRUE(Tests::WaitFor([&] { return ran.load() == 100; }));
}

TEST(Queue, TaskMayDestroyItsOwnQueue) {
	auto queue = new crl::queue();
	auto gate = std::promise<void>();
	auto after = std::promise<void>();
	queue->async([opened = gate.get_future()] { opened.wait(); });
	queue->async([=] { delete queue; });
	// Posted before the deletion ran, so it still runs.
	queue->async([&] { after.set_value(); });
	gate.set_value();
	EXPECT_EQ(
		after.get_future().wait_for(std::chrono::seconds(20)),
		std::future_status::ready);
}

// The last post of an owner races the worker ending; sanitizer runs catch
// a worker touched after it was freed.
TEST(Queue, ShortLivedQueuesEndCleanly) {
	constexpr auto kQueues = 300;
	auto ran = std::atomic<int>(0);
	for (auto i = 0; i != kQueues; ++i) {
		auto queue = crl::queue();
		queue.async([&] { ++ran; });
	}
	EXPECT_TRUE(Tests::WaitFor([&] { return ran.load() == kQueues; }));
}

// Posting to an idle queue and waiting for the task is the pattern of every
// synchronous call into a serial queue; a wake-up lost between the post and
// the worker falling asleep stalls the queue for good. Several pairs at once
// keep the cores oversubscribed, so posts are often preempted half-way.
TEST(Queue, PostAndWaitNeverStalls) {
	constexpr auto kPairs = 4;
	constexpr auto kRounds = 100000;

	struct State {
		std::mutex mutex;
		std::condition_variable variable;
		int round = 0;
	};
	auto stalled = std::atomic<bool>(false);
	auto pairs = std::vector<std::thread>();
	for (auto p = 0; p != kPairs; ++p) {
		pairs.emplace_back([&] {
			auto queue = crl::queue();
			// Shared with the tasks: a stalled one may still run later.
			const auto state = std::make_shared<State>();
			for (auto i = 1; i <= kRounds && !stalled; ++i) {
				queue.async([=] {
					std::lock_guard<std::mutex> lock(state->mutex);
					state->round = i;
					state->variable.notify_one();
				});
				auto lock = std::unique_lock<std::mutex>(state->mutex);
				const auto ran = state->variable.wait_for(
					lock,
					std::chrono::seconds(30),
					[&] { return state->round == i; });
				if (!ran) {
					stalled = true;
				}
			}
		});
	}
	for (auto &pair : pairs) {
		pair.join();
	}
	EXPECT_FALSE(stalled);
}
