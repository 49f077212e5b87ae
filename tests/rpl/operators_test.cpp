/*
 * Runs the rpl operators through real subscriptions and compares what comes out at the far end.
 * Sources are mostly event_streams fired by hand, plus producers that emit while they are being
 * started, since operators must handle both timings. Log subscribes to a producer and keeps its
 * values and a count of done. Several tests also ask the source stream has_consumers(), to see
 * that ending the downstream reaches all the way up.
 */
#include "rpl/rpl.h"

#include <gtest/gtest.h>

#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Values and done of one subscription.
template <typename Value>
struct Log {
	std::vector<Value> values;
	int done = 0;
	// Declared last so that the subscription ends before the fields its handlers write to are
	// destroyed.
	rpl::lifetime alive;

	template <typename Producer>
	void subscribe(Producer &&producer) {
		// start() is called on an rvalue and uses the producer up. Working on a local copy lets a
		// caller pass a const or stored producer and subscribe to it again; an rvalue argument is
		// moved in instead.
		auto copy = std::decay_t<Producer>(std::forward<Producer>(producer));
		// The handlers capture this, so the Log must not move afterwards. The generic error
		// handler accepts whatever error type the producer has and ignores it.
		std::move(copy).start(
			[=](const Value &value) { values.push_back(value); },
			[](auto &&) {},
			[=] { ++done; },
			alive);
	}
};

} // namespace

TEST(Operators, SingleDeliversTheValueThenDone) {
	auto log = Log<QRect>();
	log.subscribe(rpl::single(QRect(1, 2, 3, 4)));
	EXPECT_EQ(log.values, (std::vector<QRect>{ QRect(1, 2, 3, 4) }));
	EXPECT_EQ(log.done, 1);
}

TEST(Operators, NeverDeliversNothing) {
	auto log = Log<int>();
	log.subscribe(rpl::never<int>());
	EXPECT_TRUE(log.values.empty());
	EXPECT_EQ(log.done, 0);
}

TEST(Operators, SingleThenEventsGivesCurrentValueSynchronouslyThenFires) {
	auto stream = rpl::event_stream<bool>();
	auto values = std::vector<bool>();
	auto alive = rpl::lifetime();
	rpl::single(true) | rpl::then(stream.events()) | rpl::with_next([&](
			bool value) {
		values.push_back(value);
	}, alive);
	// The current value arrives during the subscription itself, before anything was fired.
	EXPECT_EQ(values, (std::vector<bool>{ true }));

	stream.fire(false);
	stream.fire(true);
	EXPECT_EQ(values, (std::vector<bool>{ true, false, true }));

	alive.destroy();
	stream.fire(false);
	EXPECT_EQ(values.size(), 3);
	EXPECT_FALSE(stream.has_consumers());
}

TEST(Operators, ThenPassesDoneOnlyFromTheFollower) {
	auto stream = rpl::event_stream<int>();
	auto log = Log<int>();
	log.subscribe(rpl::single(1) | rpl::then(stream.events()));
	// The end of single(1) only starts the follower. Passing its done on would finish the
	// subscription before the stream had a chance to fire.
	EXPECT_EQ(log.done, 0);
	stream.fire(2);
	stream.fire_done();
	EXPECT_EQ(log.values, (std::vector<int>{ 1, 2 }));
	EXPECT_EQ(log.done, 1);
}

TEST(Operators, MapAndFilterTransformAndPassDone) {
	auto stream = rpl::event_stream<int>();
	auto log = Log<std::string>();
	log.subscribe(stream.events()
		| rpl::filter([](int value) { return value % 2 == 0; })
		| rpl::map([](int value) { return std::to_string(value * 10); }));
	for (auto i = 1; i != 5; ++i) {
		stream.fire_copy(i);
	}
	stream.fire_done();
	// Of 1 to 4 the filter passes 2 and 4, and map turns them into "20" and "40".
	EXPECT_EQ(log.values, (std::vector<std::string>{ "20", "40" }));
	EXPECT_EQ(log.done, 1);
}

TEST(Operators, FilterWithTheArgumentPlaceholder) {
	using namespace rpl::mappers;
	auto stream = rpl::event_stream<bool>();
	auto truths = Log<bool>();
	auto falsehoods = Log<bool>();
	// The placeholder alone works as a predicate returning its argument; comparing it with false
	// builds the opposite predicate.
	truths.subscribe(stream.events() | rpl::filter(_1));
	falsehoods.subscribe(stream.events() | rpl::filter(_1 == false));
	for (const auto value : { true, false, false, true }) {
		stream.fire_copy(value);
	}
	EXPECT_EQ(truths.values, (std::vector<bool>{ true, true }));
	EXPECT_EQ(falsehoods.values, (std::vector<bool>{ false, false }));
}

TEST(Operators, DistinctUntilChangedComparesBothSidesOfASize) {
	auto stream = rpl::event_stream<QSize>();
	auto log = Log<QSize>();
	log.subscribe(stream.events() | rpl::distinct_until_changed());
	// The third size changes only the height and the fourth only the width, so a comparison of a
	// single side would lose one of them. The final 10x20 passes again because only the previous
	// value is remembered, not all earlier ones.
	const auto sizes = std::vector<QSize>{
		{ 10, 20 }, { 10, 20 }, { 10, 30 }, { 15, 30 }, { 15, 30 }, { 10, 20 },
	};
	for (const auto &size : sizes) {
		stream.fire_copy(size);
	}
	EXPECT_EQ(log.values, (std::vector<QSize>{
		{ 10, 20 }, { 10, 30 }, { 15, 30 }, { 10, 20 },
	}));

	// Each subscription keeps its own last value.
	auto second = Log<QSize>();
	second.subscribe(stream.events() | rpl::distinct_until_changed());
	// The new subscription has no previous value and lets 10x20 through, while the first one saw
	// the same size last and stays at four values.
	stream.fire(QSize(10, 20));
	EXPECT_EQ(second.values, (std::vector<QSize>{ { 10, 20 } }));
	EXPECT_EQ(log.values.size(), 4);
}

TEST(Operators, TakeOneDeliversOneValueThenDoneAndEndsTheUpstream) {
	auto stream = rpl::event_stream<int>();
	auto log = Log<int>();
	log.subscribe(stream.events() | rpl::take(1));
	EXPECT_TRUE(stream.has_consumers());
	stream.fire(1);
	EXPECT_EQ(log.values, (std::vector<int>{ 1 }));
	// Done comes together with the last allowed value, without waiting for another one to arrive.
	EXPECT_EQ(log.done, 1);

	stream.fire(2);
	EXPECT_EQ(log.values.size(), 1);
	EXPECT_FALSE(stream.has_consumers());

	auto two = Log<int>();
	two.subscribe(stream.events() | rpl::take(2));
	stream.fire(3);
	// After one of two values the subscription is still open; 4 completes it, and 5 is ignored.
	EXPECT_EQ(two.done, 0);
	stream.fire(4);
	stream.fire(5);
	EXPECT_EQ(two.values, (std::vector<int>{ 3, 4 }));
	EXPECT_EQ(two.done, 1);
}

TEST(Operators, TakeOfASynchronousSourceEndsItAtOnce) {
	auto sent = 0;
	auto log = Log<int>();
	// The source emits from inside its own start, before it has returned a lifetime through which
	// it could be ended.
	log.subscribe(rpl::make_producer<int>([&](const auto &consumer) {
		for (auto i = 0; i != 5; ++i) {
			++sent;
			consumer.put_next_copy(i);
		}
		consumer.put_done();
		return rpl::lifetime();
	}) | rpl::distinct_until_changed() | rpl::take(2));
	EXPECT_EQ(log.values, (std::vector<int>{ 0, 1 }));
	EXPECT_EQ(log.done, 1);
	// Ending the subscription cannot interrupt the loop, so all five puts happen; 2, 3, 4 and the
	// source's own done are dropped after take(2) has finished.
	EXPECT_EQ(sent, 5);
}

TEST(Operators, CombineWaitsForEverySourceThenEmitsTheNewestValues) {
	auto first = rpl::event_stream<int>();
	auto second = rpl::event_stream<QString>();
	auto log = Log<std::tuple<int, QString>>();
	log.subscribe(rpl::combine(first.events(), second.events()));

	first.fire(1);
	first.fire(2);
	EXPECT_TRUE(log.values.empty());
	second.fire("a");
	first.fire(3);
	second.fire("b");
	// Nothing came out before second had a value, and by then first had moved from 1 to 2, so 1 is
	// never seen. After that each fire emits one tuple with the newest value of the other side.
	EXPECT_EQ(log.values, (std::vector<std::tuple<int, QString>>{
		{ 2, "a" }, { 3, "a" }, { 3, "b" },
	}));

	first.fire_done();
	// The other source can still produce new tuples, so done waits for both.
	EXPECT_EQ(log.done, 0);
	second.fire_done();
	EXPECT_EQ(log.done, 1);
}

TEST(Operators, CombineHandlersTakeTheElementsAsArguments) {
	auto width = rpl::variable<int>(1);
	auto height = rpl::event_stream<int>();
	auto flag = rpl::variable<bool>(false);
	auto seen = std::vector<std::string>();
	auto alive = rpl::lifetime();
	rpl::combine(
		width.value(),
		height.events(),
		flag.value()
	) | rpl::with_next([&](int w, int h, bool f) {
		seen.push_back(std::to_string(w) + "x" + std::to_string(h)
			+ (f ? "!" : ""));
	}, alive);
	// Both variables give their current value at once, but height has none yet and holds back the
	// combination.
	EXPECT_TRUE(seen.empty());
	height.fire(2);
	flag = true;
	width = 5;
	EXPECT_EQ(seen, (std::vector<std::string>{ "1x2", "1x2!", "5x2!" }));

	auto areas = std::vector<int>();
	rpl::combine(width.value(), height.events())
		| rpl::map([](int w, int h) { return w * h; })
		| rpl::with_next([&](int area) { areas.push_back(area); }, alive);
	height.fire(3);
	// This combination was started after height fired 2 and does not know that value. It waits for
	// 3 and pairs it with the current width: 5 * 3 = 15.
	EXPECT_EQ(areas, (std::vector<int>{ 15 }));
}

TEST(Operators, CombineOfSourcesThatEndTheSubscriptionSynchronously) {
	auto log = Log<std::tuple<int, int>>();
	auto thirdStarted = false;
	log.subscribe(rpl::combine(
		rpl::single(1),
		rpl::single(2),
		rpl::make_producer<int>([&](const auto &) {
			// The first two sources finish while combine is still starting its list, and the third
			// has to be started all the same. It never emits, so no tuple forms and take(1) has
			// nothing to pass.
			thirdStarted = true;
			return rpl::lifetime();
		})) | rpl::map([](int a, int b, int) {
			return std::make_tuple(a, b);
		}) | rpl::take(1));
	EXPECT_TRUE(thirdStarted);
	EXPECT_TRUE(log.values.empty());

	auto pair = Log<std::tuple<int, int>>();
	pair.subscribe(rpl::combine(rpl::single(1), rpl::single(2))
		| rpl::take(1));
	// The tuple appears while the second source is starting, so take(1) ends everything inside
	// start(); done must still be counted once, not again when the sources finish.
	EXPECT_EQ(pair.values, (std::vector<std::tuple<int, int>>{ { 1, 2 } }));
	EXPECT_EQ(pair.done, 1);
}

TEST(Operators, ToEmptyDropsTheValues) {
	auto stream = rpl::event_stream<QString>();
	auto count = 0;
	auto alive = rpl::lifetime();
	rpl::producer<> empty = stream.events() | rpl::to_empty;
	// The handler takes no arguments because the producer carries no values; each fire still
	// counts as one event.
	std::move(empty) | rpl::with_next([&] { ++count; }, alive);
	stream.fire("x");
	stream.fire("y");
	EXPECT_EQ(count, 2);
}

TEST(Operators, WithNextTakesABoundMemberFunction) {
	struct Receiver {
		void add(int value) {
			sum += value;
		}
		int sum = 0;
	};
	auto receiver = Receiver();
	auto stream = rpl::event_stream<int>();
	auto alive = rpl::lifetime();
	stream.events() | rpl::with_next(
		std::bind(&Receiver::add, &receiver, std::placeholders::_1),
		alive);
	stream.fire(2);
	stream.fire(3);
	EXPECT_EQ(receiver.sum, 5);
}

TEST(Operators, WithNextWithoutLifetimeReturnsTheSubscription) {
	auto stream = rpl::event_stream<>();
	auto count = 0;
	// Without a lifetime argument the caller owns the subscription and has to keep the returned
	// object, since its destruction ends the delivery.
	auto subscription = stream.events() | rpl::with_next([&] { ++count; });
	stream.fire({});
	subscription.destroy();
	stream.fire({});
	EXPECT_EQ(count, 1);
}

TEST(Operators, ErasedProducersKeepWorking) {
	auto stream = rpl::event_stream<int>();
	// The explicit return type hides the chain of operator types behind rpl::producer<int>, and
	// the result must remain copyable.
	const auto make = [&]() -> rpl::producer<int> {
		return rpl::single(0) | rpl::then(stream.events())
			| rpl::map([](int value) { return value + 1; });
	};
	auto log = Log<int>();
	const auto stored = make();
	// Each call starts its own copy of the stored producer, so both get the initial 0 + 1 and
	// later 5 + 1.
	log.subscribe(stored);
	log.subscribe(stored);
	stream.fire(5);
	EXPECT_EQ(log.values, (std::vector<int>{ 1, 1, 6, 6 }));
}

TEST(Operators, EndingTheDownstreamEndsEveryInnerSubscription) {
	auto stream = rpl::event_stream<int>();
	auto other = rpl::event_stream<int>();
	auto log = Log<std::tuple<int, int>>();
	log.subscribe(rpl::combine(
		stream.events() | rpl::filter([](int) { return true; }),
		rpl::single(0) | rpl::then(other.events()) | rpl::distinct_until_changed()));
	stream.fire(1);
	EXPECT_EQ(log.values.size(), 1);
	// One destroy() has to travel through combine and then through filter, distinct_until_changed
	// and then, until both streams have lost their consumers.
	log.alive.destroy();
	stream.fire(2);
	other.fire(3);
	EXPECT_FALSE(stream.has_consumers());
	EXPECT_FALSE(other.has_consumers());
	EXPECT_EQ(log.values.size(), 1);
}

TEST(Operators, AnErrorPassesEachOperatorOnceAndEndsTheStream) {
	struct Failure {
		int code = 0;
	};
	using Producer = rpl::producer<int, Failure>;
	// The error type is spelled out because the operators join this producer with a source that
	// can fail with Failure.
	const auto followedBy = [](int value) {
		return rpl::single<int, Failure>(std::move(value));
	};
	const struct {
		const char *name;
		// Each lambda has its own type, so std::function gives the table rows a common one;
		// Producer does the same for the operator results.
		std::function<Producer(Producer)> apply;
		std::vector<int> before; // values passed on before the error
	} operators[] = {
		{ "map", [](Producer source) -> Producer {
			return std::move(source) | rpl::map([](int value) {
				return value * 10;
			});
		}, { 10 } },
		{ "filter", [](Producer source) -> Producer {
			return std::move(source) | rpl::filter([](int value) {
				return value > 0;
			});
		}, { 1 } },
		{ "then, error in the source", [=](Producer source) -> Producer {
			return std::move(source) | rpl::then(followedBy(100));
		}, { 1 } },
		{ "then, error in the follower", [=](Producer source) -> Producer {
			return followedBy(0) | rpl::then(std::move(source));
		}, { 0, 1 } },
		{ "take", [](Producer source) -> Producer {
			return std::move(source) | rpl::take(5);
		}, { 1 } },
		{ "distinct_until_changed", [](Producer source) -> Producer {
			return std::move(source) | rpl::distinct_until_changed();
		}, { 1 } },
		{ "combine", [=](Producer source) -> Producer {
			return rpl::combine(
				followedBy(5),
				std::move(source)
			) | rpl::map([](int a, int b) {
				return a + b;
			});
		}, { 6 } },
	};

	// The error comes while the source starts, or later from a stream;
	// either way a second error, values and done may follow it upstream.
	for (const auto later : { false, true }) {
		for (const auto &op : operators) {
			auto stream = rpl::event_stream<int, Failure>();
			auto source = later
				? Producer(stream.events())
				: Producer(rpl::make_producer<int, Failure>([](
						const auto &consumer) {
					consumer.put_next(1);
					consumer.put_error(Failure{ 7 });
					consumer.put_next(2);
					consumer.put_error(Failure{ 8 });
					consumer.put_done();
					return rpl::lifetime();
				}));
			auto values = std::vector<int>();
			auto errors = std::vector<int>();
			auto done = 0;
			auto alive = rpl::lifetime();
			// Expected values follow from the single 1 before the error: map gives 1 * 10 = 10 and
			// combine gives 5 + 1 = 6. A follower's 100 never shows, because an error in the
			// source must not start it.
			op.apply(std::move(source)).start(
				[&](int value) { values.push_back(value); },
				[&](Failure failure) { errors.push_back(failure.code); },
				[&] { ++done; },
				alive);
			// The same sequence as the synchronous source, but sent after start() has returned,
			// when the operators' subscriptions are fully set up.
			if (later) {
				stream.fire(1);
				stream.fire_error(Failure{ 7 });
				stream.fire(2);
				stream.fire_error(Failure{ 8 });
				stream.fire_done();
			}
			const auto name = std::string(op.name)
				+ (later ? ", fired later" : ", at start");
			EXPECT_EQ(values, op.before) << name;
			// The braces make a list holding the single code 7, not seven zeros. The later code 8
			// must not get through.
			EXPECT_EQ(errors, std::vector<int>{ 7 }) << name;
			EXPECT_EQ(done, 0) << name;
		}
	}
}
