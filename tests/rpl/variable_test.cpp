/*
 * Checks that rpl::variable stores a value, announces only real changes and can be fed by a
 * producer. The tests watch it through value(), which starts with the current value, and
 * changes(), which does not. The last two assign to or destroy the variable from inside one of its
 * own handlers.
 */
#include "rpl/variable.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

#include <memory>
#include <vector>

TEST(Variable, FiresOnlyWhenTheValueChanges) {
	auto variable = rpl::variable<QString>(QString("a"));
	auto changes = std::vector<QString>();
	auto alive = rpl::lifetime();
	variable.changes() | rpl::with_next([&](const QString &value) {
		changes.push_back(value);
	}, alive);

	// An equal value is not a change, so nobody is notified.
	variable = QString("a");
	EXPECT_TRUE(changes.empty());
	variable = "b";
	EXPECT_EQ(changes, (std::vector<QString>{ "b" }));
	EXPECT_EQ(variable.current(), "b");
	variable = QString("b");
	EXPECT_EQ(changes.size(), 1);
}

TEST(Variable, ValueStartsWithTheCurrentOne) {
	auto variable = rpl::variable<int>(3);
	auto values = std::vector<int>();
	auto alive = rpl::lifetime();
	variable.value() | rpl::with_next([&](int value) {
		values.push_back(value);
	}, alive);
	EXPECT_EQ(values, (std::vector<int>{ 3 }));
	variable = 4;
	EXPECT_EQ(values, (std::vector<int>{ 3, 4 }));
}

TEST(Variable, AssignmentEndsTheFeedingSubscription) {
	auto source = rpl::event_stream<int>();
	auto variable = rpl::variable<int>(0);
	// Assigning a producer subscribes the variable to it, and each fired value becomes the current
	// one.
	variable = source.events();
	source.fire(5);
	EXPECT_EQ(variable.current(), 5);

	// A plain value replaces the feed as well as the content; otherwise the 8 fired next would
	// overwrite 6.
	variable = 6;
	source.fire(8);
	EXPECT_EQ(variable.current(), 6);
	EXPECT_FALSE(source.has_consumers());

	auto fed = rpl::variable<int>(source.events());
	source.fire(9);
	EXPECT_EQ(fed.current(), 9);
}

TEST(Variable, DestructionDeliversDone) {
	auto done = 0;
	auto values = std::vector<int>();
	auto alive = rpl::lifetime();
	{
		auto variable = rpl::variable<int>(1);
		variable.changes().start(
			[&](int value) { values.push_back(value); },
			[](rpl::no_error) {},
			[&] { ++done; },
			alive);
		variable = 2;
	}
	// The initial 1 is missing because changes() reports only what comes after subscribing.
	EXPECT_EQ(values, (std::vector<int>{ 2 }));
	EXPECT_EQ(done, 1);
}

TEST(Variable, ReassignedFromAHandlerEverySubscriberEndsOnTheCurrentValue) {
	auto variable = rpl::variable<int>(0);
	auto first = std::vector<int>();
	auto second = std::vector<int>();
	auto third = std::vector<int>();
	auto alive = rpl::lifetime();
	variable.value() | rpl::with_next([&](int value) {
		first.push_back(value);
	}, alive);
	variable.changes() | rpl::with_next([&](int value) {
		second.push_back(value);
		if (value == 1) {
			// Assigns while 1 is still being delivered, and again for 2, so three deliveries are
			// nested when 3 goes out.
			variable = 2;
		} else if (value == 2) {
			variable = 3;
		}
	}, alive);
	variable.changes() | rpl::with_next([&](int value) {
		third.push_back(value);
	}, alive);

	variable = 1;
	EXPECT_EQ(variable.current(), 3);
	// The third handler sits behind the reassigning one and is reached by the innermost delivery
	// first. Were the outer ones to go on with their old values, it would see 3, then 2, then 1
	// and end on a stale value. Only its last value is fixed here, not its whole sequence.
	for (const auto &values : { first, second, third }) {
		ASSERT_FALSE(values.empty());
		EXPECT_EQ(values.back(), variable.current());
	}
	// Those before the reassigning handler saw every value in order.
	EXPECT_EQ(first, (std::vector<int>{ 0, 1, 2, 3 }));
	EXPECT_EQ(second, (std::vector<int>{ 1, 2, 3 }));
}

TEST(Variable, DestroyedFromAHandler) {
	auto variable = std::make_unique<rpl::variable<QString>>(QString("x"));
	auto seen = QString();
	auto done = 0;
	auto alive = rpl::lifetime();
	variable->changes() | rpl::with_next([&](const QString &value) {
		// Destroys the variable in the middle of its own assignment, so neither the assignment nor
		// the delivery may use its members afterwards. The second subscriber gets done instead of
		// "y".
		variable = nullptr;
		seen = value; // still valid: the handler got its own copy to read
	}, alive);
	variable->changes().start(
		[&](const QString &) { ADD_FAILURE() << "after destruction"; },
		[](rpl::no_error) {},
		[&] { ++done; },
		alive);
	*variable = QString("y");
	EXPECT_EQ(seen, "y");
	EXPECT_EQ(done, 1);
}
