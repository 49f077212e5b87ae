#include "base/binary_guard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(BinaryGuard, EmptyGuardIsNotAlive) {
	auto guard = base::binary_guard();
	EXPECT_FALSE(guard.alive());
}

TEST(BinaryGuard, BothHalvesLiveUntilEitherLetsGo) {
	for (const auto dropFirst : { true, false }) {
		auto [first, second] = base::make_binary_guard();
		EXPECT_TRUE(first.alive());
		EXPECT_TRUE(second.alive());
		if (dropFirst) {
			first = nullptr;
			EXPECT_FALSE(first.alive());
			EXPECT_FALSE(second.alive());
		} else {
			{
				const auto gone = std::move(second);
				EXPECT_TRUE(gone.alive());
				EXPECT_FALSE(second.alive());
			}
			EXPECT_FALSE(first.alive());
		}
	}
}

TEST(BinaryGuard, MakeGuardEndsThePreviousPair) {
	auto holder = base::binary_guard();
	auto old = holder.make_guard();
	ASSERT_TRUE(old.alive());

	auto fresh = holder.make_guard();
	EXPECT_FALSE(old.alive());
	EXPECT_TRUE(fresh.alive());
	EXPECT_TRUE(holder.alive());
}

TEST(BinaryGuard, MoveAssignmentLetsGoOfTheOverwrittenPair) {
	auto [a, b] = base::make_binary_guard();
	auto [c, d] = base::make_binary_guard();
	a = std::move(c);
	EXPECT_FALSE(b.alive());
	EXPECT_TRUE(a.alive());
	EXPECT_TRUE(d.alive());
	EXPECT_FALSE(c.alive());
}

// One thread lets go of the first halves while another watches half of
// the second halves die and drops the rest at once; exactly one side frees
// each flag (sanitizer runs catch a double
// free or a leak).
TEST(BinaryGuard, HalvesLetGoConcurrently) {
	constexpr auto kPairs = 2000;
	auto firsts = std::vector<base::binary_guard>();
	auto seconds = std::vector<base::binary_guard>();
	for (auto i = 0; i != kPairs; ++i) {
		auto [first, second] = base::make_binary_guard();
		firsts.push_back(std::move(first));
		seconds.push_back(std::move(second));
	}
	auto go = std::atomic<bool>(false);
	auto other = std::thread([&] {
		while (!go) {
		}
		for (auto i = 0; i != kPairs; ++i) {
			// Odd halves race the main thread to let go.
			if (i % 2 == 0) {
				while (seconds[i].alive()) {
				}
			}
			seconds[i] = nullptr;
		}
	});
	go = true;
	for (auto &guard : firsts) {
		guard = nullptr;
	}
	other.join();
	for (auto i = 0; i != kPairs; ++i) {
		EXPECT_FALSE(firsts[i].alive());
		EXPECT_FALSE(seconds[i].alive());
	}
}
