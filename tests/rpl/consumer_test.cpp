#include "rpl/consumer.h"
#include "rpl/producer.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

struct Recorder {
	std::vector<int> values;
	std::vector<std::string> errors;
	int done = 0;
};

auto MakeRecordingConsumer(Recorder &record) {
	return rpl::make_consumer<int, std::string>(
		[&](int value) { record.values.push_back(value); },
		[&](const std::string &error) { record.errors.push_back(error); },
		[&] { ++record.done; });
}

} // namespace

TEST(Consumer, TerminatedConsumerRefusesEverything) {
	auto record = Recorder();
	auto ended = 0;
	const auto consumer = MakeRecordingConsumer(record);
	const auto copy = rpl::consumer<int, std::string>(consumer);
	EXPECT_TRUE(copy == consumer);

	consumer.add_lifetime(rpl::lifetime([&] { ++ended; }));
	EXPECT_EQ(ended, 0);
	copy.terminate();
	EXPECT_EQ(ended, 1);
	EXPECT_TRUE(copy.empty());

	// `consumer` still points at the handlers, which are terminated.
	EXPECT_FALSE(consumer.empty());
	auto late = 0;
	EXPECT_FALSE(consumer.add_lifetime(rpl::lifetime([&] { ++late; })));
	EXPECT_EQ(late, 1);
	EXPECT_TRUE(consumer.empty());

	const auto other = MakeRecordingConsumer(record);
	other.terminate();
	EXPECT_EQ(other.make_state<int>(5), nullptr);
	EXPECT_FALSE(other.put_next(1));
	EXPECT_FALSE(other.put_next_copy(2));
	other.put_error(std::string("lost"));
	other.put_done();

	EXPECT_TRUE(record.values.empty());
	EXPECT_TRUE(record.errors.empty());
	EXPECT_EQ(record.done, 0);
}

TEST(Consumer, DeliversAtMostOneErrorOrDone) {
	auto record = Recorder();
	const auto consumer = MakeRecordingConsumer(record);
	const auto copy = rpl::consumer<int, std::string>(consumer);

	EXPECT_TRUE(consumer.put_next(1));
	EXPECT_TRUE(copy.put_next_copy(2));
	consumer.put_error(std::string("failed"));
	EXPECT_TRUE(consumer.empty());

	// The copy shares the terminated handlers.
	copy.put_error_copy(std::string("again"));
	copy.put_done();
	EXPECT_FALSE(copy.put_next(3));

	EXPECT_EQ(record.values, (std::vector<int>{ 1, 2 }));
	EXPECT_EQ(record.errors, (std::vector<std::string>{ "failed" }));
	EXPECT_EQ(record.done, 0);

	auto second = Recorder();
	const auto done = MakeRecordingConsumer(second);
	const auto doneCopy = rpl::consumer<int, std::string>(done);
	done.put_done();
	doneCopy.put_done();
	doneCopy.put_error(std::string("after done"));
	EXPECT_EQ(second.done, 1);
	EXPECT_TRUE(second.errors.empty());
}

TEST(Consumer, MakeStateLivesUntilTermination) {
	auto record = Recorder();
	const auto consumer = MakeRecordingConsumer(record);
	const auto state = consumer.make_state<std::shared_ptr<int>>(
		std::make_shared<int>(3));
	ASSERT_NE(state, nullptr);
	const auto weak = std::weak_ptr<int>(*state);
	EXPECT_FALSE(weak.expired());
	consumer.put_done();
	EXPECT_TRUE(weak.expired());
}

TEST(Consumer, TerminatorEndsTheSubscriptionOnce) {
	auto record = Recorder();
	auto ended = 0;
	const auto consumer = MakeRecordingConsumer(record);
	consumer.add_lifetime(rpl::lifetime([&] { ++ended; }));
	auto terminator = consumer.terminator();
	terminator();
	terminator();
	EXPECT_EQ(ended, 1);
	EXPECT_FALSE(consumer.put_next(1));
	EXPECT_TRUE(record.values.empty());
}

TEST(Consumer, HandlersTakeTheValueItsElementsOrNothing) {
	using Pair = std::tuple<int, std::string>;
	auto whole = std::vector<Pair>();
	auto spread = std::vector<std::string>();
	auto nothing = 0;
	auto alive = rpl::lifetime();
	const auto start = [&](auto handler) {
		rpl::make_producer<Pair>([](const auto &consumer) {
			consumer.put_next(Pair(4, "four"));
			return rpl::lifetime();
		}).start(std::move(handler), [](rpl::no_error) {}, [] {}, alive);
	};
	start([&](const Pair &value) { whole.push_back(value); });
	start([&](int number, const std::string &text) {
		spread.push_back(std::to_string(number) + text);
	});
	start([&] { ++nothing; });
	EXPECT_EQ(whole, (std::vector<Pair>{ Pair(4, "four") }));
	EXPECT_EQ(spread, (std::vector<std::string>{ "4four" }));
	EXPECT_EQ(nothing, 1);
}

TEST(Producer, EveryStartRunsTheGeneratorAfresh) {
	auto runs = 0;
	auto ended = 0;
	const auto source = rpl::producer<int>([&](const auto &consumer) {
		++runs;
		consumer.put_next_copy(runs);
		return rpl::lifetime([&] { ++ended; });
	});
	auto values = std::vector<int>();
	{
		auto alive = rpl::lifetime();
		auto copy = source;
		std::move(copy).start(
			[&](int value) { values.push_back(value); },
			[](rpl::no_error) {},
			[] {},
			alive);
		auto another = source;
		auto own = std::move(another).start(
			[&](int value) { values.push_back(value * 10); },
			[](rpl::no_error) {},
			[] {});
		EXPECT_EQ(ended, 0);
	}
	EXPECT_EQ(runs, 2);
	EXPECT_EQ(values, (std::vector<int>{ 1, 20 }));
	EXPECT_EQ(ended, 2);
}

TEST(Producer, LifetimeOfAGeneratorThatFinishedSynchronouslyEndsAtOnce) {
	auto ended = 0;
	auto done = 0;
	auto alive = rpl::lifetime();
	rpl::make_producer<int>([&](const auto &consumer) {
		consumer.put_next(1);
		consumer.put_done();
		return rpl::lifetime([&] { ++ended; });
	}).start([](int) {}, [](rpl::no_error) {}, [&] { ++done; }, alive);
	EXPECT_EQ(done, 1);
	EXPECT_EQ(ended, 1);
}

TEST(Producer, DefaultConstructedNeverDelivers) {
	auto calls = 0;
	auto alive = rpl::lifetime();
	rpl::producer<int>().start(
		[&](int) { ++calls; },
		[&](rpl::no_error) { ++calls; },
		[&] { ++calls; },
		alive);
	EXPECT_EQ(calls, 0);
}
