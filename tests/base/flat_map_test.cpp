/*
 * Pins what callers may rely on in the sorted flat containers: iteration in key order, one entry
 * per key, map-like lookups and support for move-only values. Entries go in out of order and with
 * duplicates, then the content is read back by iterating.
 */
#include "base/flat_map.h"
#include "base/flat_set.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

TEST(FlatMap, KeepsKeysSortedAndUnique) {
	auto map = base::flat_map<QString, int>();
	map.emplace("b", 2);
	map.emplace("c", 3);
	map.emplace("a", 1);
	EXPECT_FALSE(map.emplace("b", 20).second);
	EXPECT_FALSE(map.insert({ "c", 30 }).second);
	map["d"] = 4;
	map["a"] += 10;
	map.insert_or_assign(QString("c"), 33);

	auto keys = QStringList();
	auto values = std::vector<int>();
	for (const auto &[key, value] : map) {
		keys.push_back(key);
		values.push_back(value);
	}
	EXPECT_EQ(keys, QStringList({ "a", "b", "c", "d" }));
	// The 11 is 1 + 10 through operator[]; 2 stays because emplace refused 20 for a present key,
	// while 33 got in through insert_or_assign after insert refused 30.
	EXPECT_EQ(values, std::vector<int>({ 11, 2, 33, 4 }));
}

TEST(FlatMap, FindEraseAndBounds) {
	auto map = base::flat_map<int, std::string>{
		{ 5, "five" },
		{ 1, "one" },
		{ 3, "three" },
	};
	ASSERT_EQ(map.size(), 3);
	EXPECT_EQ(map.find(3)->second, "three");
	EXPECT_EQ(map.find(4), map.end());
	EXPECT_TRUE(map.contains(5));
	EXPECT_EQ(map.lower_bound(2)->first, 3);
	EXPECT_EQ(map.upper_bound(3)->first, 5);
	EXPECT_EQ(map.upper_bound(5), map.end());

	EXPECT_EQ(map.erase(3), 1);
	EXPECT_EQ(map.erase(3), 0);
	// With 3 gone the keys are 1 and 5, so erasing the first returns an iterator to 5.
	const auto next = map.erase(map.begin());
	EXPECT_EQ(next->first, 5);
	EXPECT_EQ(map.size(), 1);
}

TEST(FlatMap, HoldsMoveOnlyValues) {
	auto map = base::flat_map<int, std::unique_ptr<int>>();
	map.emplace(2, std::make_unique<int>(20));
	map.emplace(1, std::make_unique<int>(10));
	ASSERT_TRUE(map[1]);
	EXPECT_EQ(*map[1], 10);
	EXPECT_EQ(*map.front().second, 10);
	// Reading an absent key adds it with a null pointer, hence three entries below.
	EXPECT_EQ(map[3], nullptr);
	EXPECT_EQ(map.size(), 3);
}

TEST(FlatSet, KeepsValuesSortedAndUnique) {
	auto set = base::flat_set<int>{ 4, 1, 3, 1 };
	EXPECT_TRUE(set.insert(2).second);
	EXPECT_FALSE(set.insert(4).second);
	EXPECT_EQ(
		std::vector<int>(set.begin(), set.end()),
		std::vector<int>({ 1, 2, 3, 4 }));
	EXPECT_TRUE(set.contains(3));
	EXPECT_EQ(set.erase(3), 1);
	EXPECT_FALSE(set.contains(3));
	EXPECT_EQ(*set.lower_bound(3), 4);
	EXPECT_EQ(set.find(10), set.end());
}
