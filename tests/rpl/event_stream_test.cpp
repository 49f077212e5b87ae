/*
 * Exercises rpl::event_stream from both sides: what subscribers receive, and which consumer
 * entries the stream keeps inside. Inspector reads the private _data, so a test can tell a stream
 * that holds no record from one whose list still contains ended entries. Subscriber collects the
 * values and done of an int stream, while Counted tallies the copies and moves of a fired value.
 * Many cases change the stream from within a running handler: subscribing, ending a subscription,
 * firing done or deleting the stream.
 */
#include "rpl/event_stream.h"
#include "rpl/with_next.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rpl::details {

struct event_stream_inspector {
	// A null _data means no subscription state is held. The tests expect that before the first
	// subscription and again after fire_done().
	template <typename Value, typename Error>
	static bool has_record(const event_stream<Value, Error> &stream) {
		return stream._data != nullptr;
	}

	// The handlers identity of every entry, dead ones as null.
	template <typename Value, typename Error>
	static std::vector<const void*> entries(
			const event_stream<Value, Error> &stream) {
		auto result = std::vector<const void*>();
		// A stream without a record yields an empty list. Otherwise the size also counts ended
		// entries that are still stored, which is how the tests notice leftovers.
		if (stream._data) {
			for (const auto &entry : stream._data->consumers) {
				result.push_back(entry.identity());
			}
		}
		return result;
	}
};

} // namespace rpl::details

namespace {

using Inspector = rpl::details::event_stream_inspector;

// The counters are static and shared by all instances, so a test calls Reset() after building its
// own values and before the fire it measures. Copying and moving both leave the source's value
// intact; only the counters tell them apart.
struct Counted {
	Counted() = default;
	explicit Counted(int value) : value(value) {
	}
	Counted(const Counted &other) : value(other.value) {
		++Copies;
	}
	Counted(Counted &&other) noexcept : value(other.value) {
		++Moves;
	}
	Counted &operator=(const Counted &other) {
		value = other.value;
		++Copies;
		return *this;
	}
	Counted &operator=(Counted &&other) noexcept {
		value = other.value;
		++Moves;
		return *this;
	}

	static void Reset() {
		Copies = Moves = 0;
	}

	int value = 0;
	static inline int Copies = 0;
	static inline int Moves = 0;
};

// One subscriber of an int stream that records what reaches it.
struct Subscriber {
	std::vector<int> values;
	int done = 0;
	// Declared last, so it is destroyed first and ends the subscription before values and done go
	// away.
	rpl::lifetime alive;

	template <typename Stream>
	void subscribe(const Stream &stream) {
		// The handlers capture this, so a Subscriber has to stay at its address from here on; a
		// vector of them must be sized before subscribing.
		stream.events().start(
			[=](int value) { values.push_back(value); },
			[](rpl::no_error) {},
			[=] { ++done; },
			alive);
	}
};

} // namespace

TEST(EventStream, FireWithoutSubscribersAllocatesNothing) {
	auto stream = rpl::event_stream<int>();
	// Neither call may create the record just to find nobody to notify.
	stream.fire(1);
	stream.fire_done();
	EXPECT_FALSE(Inspector::has_record(stream));
	EXPECT_FALSE(stream.has_consumers());
}

TEST(EventStream, DeliversInSubscriptionOrderAndStopsAtTheLifetime) {
	auto stream = rpl::event_stream<int>();
	auto order = std::vector<int>();
	auto first = rpl::lifetime();
	auto second = rpl::lifetime();
	stream.events() | rpl::with_next([&](int v) { order.push_back(v); }, first);
	stream.events() | rpl::with_next([&](int v) { order.push_back(-v); }, second);

	stream.fire(1);
	second.destroy();
	stream.fire(2);
	// Both get 1, in subscription order, then only the first is left for 2. The extra parentheses
	// keep the commas in the braces from splitting the macro arguments.
	EXPECT_EQ(order, (std::vector<int>{ 1, -1, 2 }));
}

TEST(EventStream, SubscriberEndedByAnEarlierOneMissesTheValueAndIsRemoved) {
	auto stream = rpl::event_stream<int>();
	auto a = Subscriber(), b = Subscriber(), c = Subscriber();
	stream.events() | rpl::with_next([&](int value) {
		a.values.push_back(value);
		// Ends b before the running fire reaches it, so its entry turns dead in the middle of the
		// delivery.
		b.alive.destroy();
	}, a.alive);
	b.subscribe(stream);
	c.subscribe(stream);
	const auto before = Inspector::entries(stream);
	ASSERT_EQ(before.size(), 3);

	stream.fire(5);
	EXPECT_EQ(a.values, (std::vector<int>{ 5 }));
	EXPECT_TRUE(b.values.empty());
	EXPECT_EQ(c.values, (std::vector<int>{ 5 }));
	// Identities taken before the fire prove that the right entry went: the outer two keep their
	// order and no null remains between them.
	EXPECT_EQ(
		Inspector::entries(stream),
		(std::vector<const void*>{ before[0], before[2] }));

	stream.fire(6);
	EXPECT_EQ(c.values, (std::vector<int>{ 5, 6 }));
}

TEST(EventStream, SubscriberAddedDuringAFireGetsOnlyLaterValues) {
	auto stream = rpl::event_stream<int>();
	auto late = std::vector<Subscriber>(3);
	auto added = 0;
	auto alive = rpl::lifetime();
	stream.events() | rpl::with_next([&](int) {
		// Enough subscriptions to make the vector reallocate mid-fire.
		if (added < 3) {
			late[added++].subscribe(stream);
		}
	}, alive);
	auto tail = Subscriber();
	tail.subscribe(stream);

	// New entries go behind tail. Fire 1 adds late[0], which misses 1; fire 2 adds late[1] and
	// reaches late[0]. That leaves four entries: the adding handler, tail, late[0] and late[1].
	stream.fire(1);
	EXPECT_EQ(tail.values, (std::vector<int>{ 1 }));
	EXPECT_TRUE(late[0].values.empty());

	stream.fire(2);
	EXPECT_EQ(late[0].values, (std::vector<int>{ 2 }));
	EXPECT_TRUE(late[1].values.empty());
	EXPECT_EQ(tail.values, (std::vector<int>{ 1, 2 }));
	EXPECT_EQ(Inspector::entries(stream).size(), 4);
}

TEST(EventStream, DestroyedInsideAHandlerGivesDoneToTheRest) {
	auto stream = std::make_unique<rpl::event_stream<int>>();
	auto first = Subscriber(), last = Subscriber();
	stream->events() | rpl::with_next([&](int value) {
		first.values.push_back(value);
		// Deletes the stream while its fire() is still on the stack, so the delivery must not
		// touch the stream object afterwards. The consumer behind gets done in place of the value
		// 3.
		stream = nullptr;
	}, first.alive);
	last.subscribe(*stream);

	stream->fire(3);
	EXPECT_EQ(stream, nullptr);
	EXPECT_EQ(first.values, (std::vector<int>{ 3 }));
	EXPECT_TRUE(last.values.empty());
	EXPECT_EQ(last.done, 1);
}

TEST(EventStream, EndedInsideAHandlerAndReusedAfterwards) {
	auto stream = rpl::event_stream<int>();
	auto first = Subscriber(), second = Subscriber(), fresh = Subscriber();
	stream.events() | rpl::with_next([&](int value) {
		first.values.push_back(value);
		if (value == 1) {
			// Ends the stream in the middle of delivering 1: second, still waiting for its turn,
			// gets done and never the value.
			stream.fire_done();
		}
	}, first.alive);
	second.subscribe(stream);

	stream.fire(1);
	EXPECT_TRUE(second.values.empty());
	EXPECT_EQ(second.done, 1);
	EXPECT_FALSE(Inspector::has_record(stream));

	stream.fire_done(); // without a record: nothing
	fresh.subscribe(stream);
	// The stream accepts subscribers again after done. The value 2 reaches fresh, while first was
	// ended by the earlier done and still holds just 1.
	stream.fire(2);
	EXPECT_EQ(first.values, (std::vector<int>{ 1 }));
	EXPECT_EQ(fresh.values, (std::vector<int>{ 2 }));
}

TEST(EventStream, EventsStartedAfterTheStreamDiedDeliverNothing) {
	auto stream = std::make_unique<rpl::event_stream<int>>();
	auto producer = stream->events();
	auto ended = std::make_unique<rpl::event_stream<int>>();
	auto producerOfEnded = ended->events();
	ended->fire_done();

	stream = nullptr;
	auto dead = Subscriber();
	auto alsoDead = Subscriber();
	std::move(producer).start(
		[&](int value) { dead.values.push_back(value); },
		[](rpl::no_error) {},
		[&] { ++dead.done; },
		dead.alive);
	std::move(producerOfEnded).start(
		[&](int value) { alsoDead.values.push_back(value); },
		[](rpl::no_error) {},
		[&] { ++alsoDead.done; },
		alsoDead.alive);
	// The stream object still exists, but a producer taken before fire_done() does not join the
	// stream's later life. Such a late start gets neither values nor done.
	ended->fire(1);
	EXPECT_EQ(dead.done, 0);
	EXPECT_EQ(alsoDead.done, 0);
	EXPECT_TRUE(alsoDead.values.empty());
}

TEST(EventStream, DestructionGivesDoneToEveryConsumer) {
	auto a = Subscriber(), b = Subscriber();
	{
		auto stream = rpl::event_stream<int>();
		a.subscribe(stream);
		b.subscribe(stream);
	}
	EXPECT_EQ(a.done, 1);
	EXPECT_EQ(b.done, 1);
}

TEST(EventStream, LvalueFireCopiesToEachRvalueFireMovesToTheLast) {
	auto stream = rpl::event_stream<Counted>();
	auto sum = 0;
	auto alive = rpl::lifetime();
	for (auto i = 0; i != 3; ++i) {
		stream.events() | rpl::with_next([&](const Counted &value) {
			sum += value.value;
		}, alive);
	}
	const auto value = Counted(2);
	Counted::Reset();
	// The handlers take const Counted &, so an lvalue fire shows them the value without a single
	// copy; 2 seen three times makes 6.
	stream.fire_copy(value);
	EXPECT_EQ(Counted::Copies, 0);
	EXPECT_EQ(Counted::Moves, 0);
	EXPECT_EQ(sum, 6);

	// A handler that takes its own copy shows what each consumer got.
	auto taken = std::vector<int>();
	auto owned = rpl::event_stream<Counted>();
	for (auto i = 0; i != 3; ++i) {
		owned.events() | rpl::with_next([&](Counted value) {
			taken.push_back(value.value);
		}, alive);
	}
	Counted::Reset();
	owned.fire_copy(value);
	// Each by-value handler needs its own object and the caller keeps the original, hence three
	// copies.
	EXPECT_EQ(Counted::Copies, 3);
	EXPECT_EQ(Counted::Moves, 0);

	Counted::Reset();
	owned.fire(Counted(4));
	// An rvalue may be given away, but only once: the first two consumers get copies and the last
	// one gets the moved value.
	EXPECT_EQ(Counted::Copies, 2);
	EXPECT_EQ(Counted::Moves, 1);
	EXPECT_EQ(taken, (std::vector<int>{ 2, 2, 2, 4, 4, 4 }));
}

TEST(EventStream, ErrorReachesEveryConsumerAndEndsThem) {
	struct Failure {
		int code = 0;
	};
	auto stream = rpl::event_stream<rpl::empty_value, Failure>();
	auto codes = std::vector<int>();
	auto done = 0;
	auto alive = rpl::lifetime();
	for (auto i = 0; i != 2; ++i) {
		stream.events().start(
			[] {},
			[&](const Failure &failure) { codes.push_back(failure.code); },
			[&] { ++done; },
			alive);
	}
	stream.fire_error(Failure{ 7 });
	// The error already ended both subscriptions, so this value meets nobody. Error and done
	// exclude each other, so done stays at 0.
	stream.fire({});
	EXPECT_EQ(codes, (std::vector<int>{ 7, 7 }));
	EXPECT_EQ(done, 0);
	EXPECT_FALSE(stream.has_consumers());
}

TEST(EventStream, SubscribingAndEndingWithoutFiresDoesNotGrow) {
	auto stream = rpl::event_stream<int>();
	auto kept = Subscriber();
	kept.subscribe(stream);
	for (auto i = 0; i != 100; ++i) {
		auto alive = rpl::lifetime();
		// The subscription ends with each round. No fire comes by to clear dead entries, so
		// subscribing or ending has to reclaim them, or the list would reach 101.
		stream.events() | rpl::with_next([](int) {}, alive);
	}
	EXPECT_EQ(Inspector::entries(stream).size(), 1);
	stream.fire(1);
	EXPECT_EQ(kept.values, (std::vector<int>{ 1 }));
}

TEST(EventStream, EndingSubscriptionsFromDoneHandlersSkipsNobody) {
	auto stream = rpl::event_stream<int>();
	auto done = std::vector<int>();
	rpl::lifetime first, second, third;
	stream.events().start([](int) {}, [](rpl::no_error) {}, [&] {
		done.push_back(1);
		// Ends the second subscription while done is being handed out but before its turn, so 2 is
		// never logged.
		second.destroy();
	}, first);
	stream.events().start([](int) {}, [](rpl::no_error) {}, [&] {
		done.push_back(2);
	}, second);
	stream.events().start([](int) {}, [](rpl::no_error) {}, [&] {
		done.push_back(3);
		// Ends a consumer that was already served; fourth, further back, must still get done
		// exactly once.
		first.destroy();
	}, third);
	auto fourth = Subscriber();
	fourth.subscribe(stream);
	stream.fire_done();
	EXPECT_EQ(done, (std::vector<int>{ 1, 3 }));
	EXPECT_EQ(fourth.done, 1);
}

TEST(EventStream, EndingTheSubscriptionFreesItsHandlers) {
	auto stream = rpl::event_stream<int>();
	const auto captured = std::make_shared<int>(0);
	auto alive = rpl::lifetime();
	stream.events() | rpl::with_next([captured](int) {}, alive);
	EXPECT_EQ(captured.use_count(), 2);
	alive.destroy();
	// The captured reference is released at once, without waiting for a later fire.
	EXPECT_EQ(captured.use_count(), 1);
	stream.fire(1);
	EXPECT_FALSE(stream.has_consumers());
}
