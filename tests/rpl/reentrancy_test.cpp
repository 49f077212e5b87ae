/*
 * Stresses event_stream with handlers that act on the stream delivering to them. Scenario runs
 * random fires, endings and subscriptions, writes down when each happened, and only afterwards
 * checks the records against the delivery rule. The last test pins the exact order of one small
 * nested fire by hand.
 */
#include "rpl/event_stream.h"
#include "rpl/with_next.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

// Stands for "not ended yet"; being the largest long, it compares as later than any clock stamp.
constexpr auto kNever = std::numeric_limits<long>::max();

// Handlers that fire the stream again, end their own or other
// subscriptions and subscribe anew, picked by a seeded generator. Every
// moment is stamped on one clock so the rule can be checked afterwards:
// a consumer live for a whole fire gets its value exactly once, one that
// subscribed after a fire began gets nothing from it, and nobody gets a
// value twice or after its end.
class Scenario {
public:
	// std::mt19937 gives the same sequence for a seed everywhere, so a failing seed can be
	// replayed.
	explicit Scenario(unsigned seed) : _random(seed) {
	}

	void run(int rounds) {
		for (auto i = 0; i != 5; ++i) {
			subscribe();
		}
		for (auto i = 0; i != rounds; ++i) {
			act(nullptr);
			fire();
		}
	}

	void check() const {
		for (const auto &actor : _actors) {
			for (auto id = 0; id != int(_fires.size()); ++id) {
				const auto &fire = _fires[id];
				const auto got = std::count(
					actor->got.begin(),
					actor->got.end(),
					id);
				ASSERT_LE(got, 1) << "fire " << id;
				// Take an actor subscribed at 3 and ended at 9. A fire from 2 to 6 must miss it
				// and one from 5 to 8 must reach it, while one from 5 to 12 may do either, because
				// the actor ended during it.
				if (actor->subscribedAt > fire.start) {
					ASSERT_EQ(got, 0) << "fire " << id;
				} else if (actor->endedAt > fire.end) {
					ASSERT_EQ(got, 1) << "fire " << id;
				}
			}
		}
	}

	[[nodiscard]] int fires() const {
		return int(_fires.size());
	}
	[[nodiscard]] int nestedFires() const {
		return _nested;
	}
	[[nodiscard]] int subscriptions() const {
		return int(_actors.size());
	}

private:
	struct Actor {
		rpl::lifetime alive;
		std::vector<int> got;
		long subscribedAt = 0;
		long endedAt = kNever;
	};
	struct Fire {
		long start = 0;
		long end = kNever;
	};

	void subscribe() {
		if (_actors.size() >= 400) {
			return;
		}
		_actors.push_back(std::make_unique<Actor>());
		// The handler keeps this raw pointer. The unique_ptr holds the Actor in place while
		// _actors grows, and ended actors are never removed, since check() still needs them.
		const auto actor = _actors.back().get();
		actor->subscribedAt = ++_clock;
		_stream.events() | rpl::with_next([=](int id) {
			received(actor, id);
		}, actor->alive);
	}

	void end(Actor *actor) {
		if (actor->endedAt == kNever) {
			// Stamped before destroy(), so a value arriving during or after the ending is caught
			// in received().
			actor->endedAt = ++_clock;
			actor->alive.destroy();
		}
	}

	void fire() {
		const auto id = int(_fires.size());
		_fires.push_back({ ++_clock });
		++_depth;
		if (_random() % 2) {
			_stream.fire_copy(id);
		} else {
			_stream.fire(int(id));
		}
		--_depth;
		// Looked up by index again because nested fires append to _fires and may have moved its
		// elements.
		_fires[id].end = ++_clock;
	}

	void received(Actor *actor, int id) {
		EXPECT_EQ(actor->endedAt, kNever) << "a value after the end";
		actor->got.push_back(id);
		act(actor);
	}

	void act(Actor *actor) {
		switch (_random() % 12) {
		case 0:
		case 1:
			// Limits nesting to four levels and the total number of fires, as every delivery may
			// start another one. A call from run() passes here too, at depth 0, and is counted in
			// _nested.
			if (_depth < 4 && _fires.size() < 4000) {
				++_nested;
				fire();
			}
			break;
		case 2:
		case 3:
			// May pick the acting actor, one still waiting in the current fire, or one already
			// ended, for which end() does nothing.
			end(_actors[_random() % _actors.size()].get());
			break;
		case 4:
		case 5:
			subscribe();
			break;
		case 6:
			if (actor) {
				end(actor);
			}
			break;
		case 7:
			if (actor) {
				end(actor);
				subscribe();
			}
			break;
		default:
			break;
		}
	}

	// Declared before _actors, so the actors' subscriptions end while the stream still exists.
	rpl::event_stream<int> _stream;
	std::vector<std::unique_ptr<Actor>> _actors;
	std::vector<Fire> _fires;
	std::mt19937 _random;
	long _clock = 0;
	int _depth = 0;
	int _nested = 0;

};

} // namespace

TEST(EventStreamReentrancy, EveryLiveConsumerGetsEachValueOnce) {
	for (const auto seed : { 1u, 7u, 42u, 2024u, 65537u }) {
		SCOPED_TRACE(seed);
		auto scenario = Scenario(seed);
		scenario.run(150);
		scenario.check();
		// Guards against a run so quiet that check() would pass without having tested reentrancy.
		EXPECT_GT(scenario.nestedFires(), 10);
		EXPECT_GT(scenario.subscriptions(), 20);
	}
}

TEST(EventStreamReentrancy, NestedFireAfterDeadEntriesKeepsTheOrder) {
	auto stream = rpl::event_stream<int>();
	auto log = std::vector<int>();
	rpl::lifetime a, b, c, d;
	stream.events() | rpl::with_next([&](int value) {
		log.push_back(10 + value);
		b.destroy();
	}, a);
	stream.events() | rpl::with_next([&](int value) {
		log.push_back(20 + value);
	}, b);
	stream.events() | rpl::with_next([&](int value) {
		log.push_back(30 + value);
		if (value == 1) {
			stream.fire(2);
		}
	}, c);
	stream.events() | rpl::with_next([&](int value) {
		log.push_back(40 + value);
	}, d);

	stream.fire(1);
	// Handler a logs 11 and ends b. Handler c logs 31 and fires 2, which runs in full as 12, 32,
	// 42 before the outer fire resumes with 41, so d sees 2 before 1.
	EXPECT_EQ(log, (std::vector<int>{ 11, 31, 12, 32, 42, 41 }));

	log.clear();
	stream.fire(3);
	EXPECT_EQ(log, (std::vector<int>{ 13, 33, 43 }));
}
