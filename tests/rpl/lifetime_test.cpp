/*
 * Checks when rpl::lifetime runs the callbacks it holds and when it only frees them. Callbacks run
 * last added first, also after a merge, and state from make_state() takes its place in the same
 * order. Most tests log numbers into a vector and compare the sequence, so a wrong order, a repeat
 * or an omission shows up.
 */
#include "rpl/lifetime.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Logs its negated id on destruction, so its end can be placed among callbacks that log positive
// numbers. The log is held by pointer and must outlive the object.
struct Tracked {
	explicit Tracked(std::vector<int> *log, int id) : log(log), id(id) {
	}
	~Tracked() {
		log->push_back(-id);
	}
	std::vector<int> *log = nullptr;
	int id = 0;
};

} // namespace

TEST(Lifetime, DestroyRunsCallbacksLastAddedFirstAndOnlyOnce) {
	auto calls = std::vector<int>();
	auto alive = rpl::lifetime();
	for (auto i = 1; i != 4; ++i) {
		alive.add([&calls, i] { calls.push_back(i); });
	}
	alive.destroy();
	EXPECT_EQ(calls, (std::vector<int>{ 3, 2, 1 }));
	EXPECT_TRUE(alive.empty());

	alive.destroy();
	EXPECT_EQ(calls.size(), 3);
}

TEST(Lifetime, CallbacksAddedDuringDestroyWaitForTheNextOne) {
	auto calls = std::vector<int>();
	auto alive = rpl::lifetime();
	alive.add([&] {
		calls.push_back(1);
		// Added while destroy() is running, so it must neither run in this pass nor get lost:
		// empty() is false afterwards and the second destroy() logs 2.
		alive.add([&] { calls.push_back(2); });
	});
	alive.destroy();
	EXPECT_EQ(calls, (std::vector<int>{ 1 }));
	EXPECT_FALSE(alive.empty());

	alive.destroy();
	EXPECT_EQ(calls, (std::vector<int>{ 1, 2 }));
}

TEST(Lifetime, DestructorFreesCallbacksAddedDuringItsRunUncalled) {
	auto calls = std::vector<int>();
	const auto freed = std::make_shared<int>(0);
	auto weak = std::weak_ptr<int>(freed);
	{
		auto alive = rpl::lifetime();
		alive.add([&, keep = std::shared_ptr<int>()] {
			calls.push_back(1);
			// No later destroy() can come for a lifetime already in its destructor, so this
			// callback is freed without a call, releasing its share of freed.
			alive.add([&, keep = freed] { calls.push_back(2); });
		});
	}
	EXPECT_EQ(calls, (std::vector<int>{ 1 }));
	EXPECT_EQ(weak.use_count(), 1); // only `freed` itself is left
}

TEST(Lifetime, AddingALifetimeMergesInOrderAndEmptiesTheSource) {
	auto calls = std::vector<int>();
	auto target = rpl::lifetime();
	auto source = rpl::lifetime();
	target.add([&] { calls.push_back(1); });
	source.add([&] { calls.push_back(2); });
	source.add([&] { calls.push_back(3); });

	target.add(std::move(source));
	EXPECT_TRUE(source.empty());
	// The callbacks now belong to target, so destroying the emptied source runs nothing.
	source.destroy();
	EXPECT_TRUE(calls.empty());

	target.destroy();
	EXPECT_EQ(calls, (std::vector<int>{ 3, 2, 1 }));
}

TEST(Lifetime, MakeStateLivesExactlyAsLongAsTheLifetime) {
	auto log = std::vector<int>();
	{
		auto alive = rpl::lifetime();
		alive.add([&] { log.push_back(100); });
		const auto state = alive.make_state<Tracked>(&log, 7);
		ASSERT_NE(state, nullptr);
		EXPECT_EQ(state->id, 7);
		alive.add([&] { log.push_back(200); });
		EXPECT_TRUE(log.empty());
	}
	// The state is destroyed in its turn by order of adding: after the callback added later and
	// before the one added earlier.
	EXPECT_EQ(log, (std::vector<int>{ 200, -7, 100 }));
}

TEST(Lifetime, MoveAssignmentEndsTheOldCallbacks) {
	auto calls = std::vector<int>();
	auto first = rpl::lifetime([&] { calls.push_back(1); });
	auto second = rpl::lifetime([&] { calls.push_back(2); });
	// The callback held by first runs during the assignment; the one taken from second waits for
	// its new owner.
	first = std::move(second);
	EXPECT_EQ(calls, (std::vector<int>{ 1 }));
	EXPECT_TRUE(second.empty());
	first.destroy();
	EXPECT_EQ(calls, (std::vector<int>{ 1, 2 }));
}

TEST(Lifetime, HoldsMoveOnlyCallbacks) {
	auto calls = 0;
	auto alive = rpl::lifetime();
	// The captured unique_ptr makes the lambda non-copyable, so add() has to store it by moving.
	alive.add([&, owned = std::make_unique<int>(5)] { calls += *owned; });
	alive.destroy();
	EXPECT_EQ(calls, 5);
}
