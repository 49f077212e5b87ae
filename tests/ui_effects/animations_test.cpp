/*
 * Drives the animation manager frame by frame under a clock that moves only when a test moves it,
 * so call times and values can be compared exactly. The fixture installs that clock and one
 * manager; a test starts animations, then steps with frame(), which advances the clock and runs
 * the real event loop until a callback has recorded something. Basic animations are checked for
 * order, restart and destruction inside callbacks, Simple ones for their values and for the shared
 * count of short animations. One test runs on the real clock instead, and the last one checks the
 * assertions against misuse.
 */
#include "ui/effects/animations.h"

#include "support/test_integration.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace Ui::Animations;

// Shared by the fixture, the clock function and the callbacks, some of which move it themselves.
// SetUp puts it back to 1000, so expected times are counted from there.
crl::time Now = 0;

crl::time TestClock() {
	return Now;
}

class AnimationsTest : public ::testing::Test {
protected:
	void SetUp() override {
		Now = 1000;
		crl::details::set_test_clock(&TestClock);
		AnimationsDisabled() = false;
		manager = std::make_unique<Manager>();
	}
	// The manager goes while the test clock is still installed. It asserts that no animation is
	// active when it is destroyed; animations local to a test body have ended by then.
	void TearDown() override {
		manager = nullptr;
		AnimationsDisabled() = false;
		crl::details::set_test_clock(nullptr);
	}

	// Moves the clock on and lets the event loop run until the next frame
	// calls something that appends to `seen`.
	template <typename Type>
	[[nodiscard]] bool frame(const std::vector<Type> &seen, crl::time ms) {
		// The clock moves before the event loop runs, so the awaited frame already sees the new
		// time. A step of 0 still waits for one more call. The 5000 are real milliseconds, after
		// which the result is false.
		Now += ms;
		const auto was = seen.size();
		return QTest::qWaitFor([&] { return seen.size() > was; }, 5000);
	}

	std::unique_ptr<Manager> manager;

};

// Records the time of each call and keeps running.
struct Recorder {
	Recorder() {
		// The lambda holds `this`, so a Recorder must stay where it was built. `auto recorder =
		// Recorder();` constructs it in place and moves nothing.
		animation.init([=](crl::time now) {
			calls.push_back(now);
			return true;
		});
	}

	// Declared before the animation, so it is destroyed after it and the callback can't outlive
	// the list it writes to.
	std::vector<crl::time> calls;
	Basic animation;
};

} // namespace

TEST_F(AnimationsTest, FirstFrameRunsAtOnceAndFramesFollow) {
	auto recorder = Recorder();
	recorder.animation.start();
	EXPECT_TRUE(recorder.animation.animating());
	EXPECT_EQ(recorder.animation.started(), 1000);

	ASSERT_TRUE(frame(recorder.calls, 0));
	ASSERT_TRUE(frame(recorder.calls, 20));
	ASSERT_TRUE(frame(recorder.calls, 20));
	EXPECT_EQ(recorder.calls, (std::vector<crl::time>{ 1000, 1020, 1040 }));

	recorder.animation.stop();
	EXPECT_FALSE(recorder.animation.animating());
	// -1 is what started() gives for an animation that isn't running.
	EXPECT_EQ(recorder.animation.started(), -1);
}

TEST_F(AnimationsTest, RestartingAddsNoSecondEntry) {
	auto recorder = Recorder();
	recorder.animation.start();
	ASSERT_TRUE(frame(recorder.calls, 0));

	// The clock moves without the event loop, so the restart at 1030 falls between two frames; the
	// next ones come at 1050 and 1070.
	Now += 30;
	recorder.animation.start();
	EXPECT_EQ(recorder.animation.started(), 1030);
	ASSERT_TRUE(frame(recorder.calls, 20));
	ASSERT_TRUE(frame(recorder.calls, 20));

	// One entry means one call per frame: no two calls share a time.
	EXPECT_EQ(recorder.calls, (std::vector<crl::time>{ 1000, 1050, 1070 }));
}

TEST_F(AnimationsTest, CallbackGetsNoTimeBeforeItsStart) {
	auto recorder = Recorder();
	recorder.animation.start();
	ASSERT_TRUE(frame(recorder.calls, 0));

	// A restart later than the frame time is never reported as earlier.
	recorder.animation.init([&](crl::time now) {
		recorder.calls.push_back(now);
		Now += 5;
		recorder.animation.start();
		return true;
	});
	// This frame reports 1020, then the callback moves the clock to 1025 and restarts there. The
	// next call must therefore get 1025 or later, even though the test adds no time.
	ASSERT_TRUE(frame(recorder.calls, 20));
	ASSERT_TRUE(frame(recorder.calls, 0));
	EXPECT_GE(recorder.calls.back(), recorder.calls[1] + 5);
}

TEST_F(AnimationsTest, StopFromOwnCallbackIsDroppedBySameFrame) {
	auto order = std::vector<int>();
	auto first = Basic();
	auto second = Basic();
	first.init([&](crl::time) {
		order.push_back(1);
		// The stop outweighs the true returned below: the next frame appends only 2.
		first.stop();
		EXPECT_FALSE(first.animating());
		return true;
	});
	second.init([&](crl::time) {
		order.push_back(2);
		return true;
	});
	first.start();
	second.start();
	ASSERT_TRUE(frame(order, 0));
	EXPECT_EQ(order, (std::vector<int>{ 1, 2 }));

	ASSERT_TRUE(frame(order, 20));
	EXPECT_EQ(order, (std::vector<int>{ 1, 2, 2 }));

	// Started again, it has exactly one entry.
	first.init([&](crl::time) {
		order.push_back(1);
		return true;
	});
	// The new entry goes behind the one of `second`, so this frame appends 2 first and then 1.
	first.start();
	ASSERT_TRUE(frame(order, 20));
	EXPECT_EQ(order, (std::vector<int>{ 1, 2, 2, 2, 1 }));
}

TEST_F(AnimationsTest, FinishedCallbackLeavesTheOthersInOrder) {
	auto order = std::vector<int>();
	Basic animations[3];
	for (auto i = 0; i != 3; ++i) {
		animations[i].init([&, i](crl::time) {
			order.push_back(i);
			// False ends the middle one of three. The first frame still gives 0, 1, 2 and the
			// second gives 0, 2, so the removal neither skips nor swaps its neighbours.
			return (i != 1);
		});
		animations[i].start();
	}
	ASSERT_TRUE(frame(order, 0));
	EXPECT_FALSE(animations[1].animating());
	ASSERT_TRUE(frame(order, 20));
	EXPECT_EQ(order, (std::vector<int>{ 0, 1, 2, 0, 2 }));
}

TEST_F(AnimationsTest, StartedDuringFrameRunsFromNextFrame) {
	auto calls = std::vector<std::pair<char, crl::time>>();
	auto outer = Basic();
	auto inner = Basic();
	inner.init([&](crl::time now) {
		calls.emplace_back('i', now);
		return true;
	});
	outer.init([&](crl::time now) {
		calls.emplace_back('o', now);
		if (!inner.animating()) {
			inner.start();
			EXPECT_TRUE(inner.animating());
		}
		return true;
	});
	outer.start();
	ASSERT_TRUE(frame(calls, 0));
	// `inner` counts as animating as soon as it is started, but it isn't called in the frame that
	// started it.
	ASSERT_EQ(calls.size(), 1);

	// Waits for two more calls, since one frame now runs both animations, `outer` first because it
	// was started first. The test clock stands still meanwhile, and frames come all the same.
	ASSERT_TRUE(QTest::qWaitFor([&] { return calls.size() >= 3; }, 5000));
	EXPECT_EQ(calls[1].first, 'o');
	EXPECT_EQ(calls[2].first, 'i');
}

TEST_F(AnimationsTest, CallbackMayDestroyItsOwnAnimation) {
	auto calls = std::vector<int>();
	auto owned = std::make_unique<Basic>();
	owned->init([&, keep = std::make_shared<int>(7)](crl::time) {
		owned = nullptr;
		// The captures stay alive until the call returns.
		calls.push_back(*keep);
		return true;
	});
	auto other = Recorder();
	owned->start();
	other.animation.start();
	ASSERT_TRUE(frame(calls, 0));
	EXPECT_EQ(owned, nullptr);
	// The second animation shows that frames go on after the first one destroyed itself, while
	// `calls` still holds a single 7.
	ASSERT_TRUE(frame(other.calls, 20));
	EXPECT_EQ(calls, (std::vector<int>{ 7 }));
}

TEST_F(AnimationsTest, SimpleMovesAlongItsTransition) {
	auto values = std::vector<double>();
	auto simple = Simple();
	// -1 lies outside the range 10 to 110, so a recorded -1 can only mean that value() found the
	// animation finished and gave back its argument.
	simple.start([&] {
		values.push_back(simple.value(-1.));
	}, 10., 110., 100, anim::linear);
	EXPECT_TRUE(simple.animating());
	EXPECT_EQ(simple.value(-1.), 10.);

	ASSERT_TRUE(frame(values, 0));
	ASSERT_TRUE(frame(values, 25));
	ASSERT_TRUE(frame(values, 50));
	ASSERT_TRUE(frame(values, 50));
	// With 100 ms for a delta of 100: 10 + 25 = 35 at 25 ms, 10 + 75 = 85 at 75 ms. At 125 ms the
	// time is over, and the callback runs once more with the animation already finished.
	EXPECT_EQ(values, (std::vector<double>{ 10., 35., 85., -1. }));
	EXPECT_FALSE(simple.animating());
	EXPECT_EQ(simple.value(-1.), -1.);
}

TEST_F(AnimationsTest, RestartedSimpleContinuesFromReachedValue) {
	auto frames = std::vector<int>();
	auto simple = Simple();
	const auto callback = [&] {
		frames.push_back(0);
	};
	simple.start(callback, 0., 100., 100);
	ASSERT_TRUE(frame(frames, 0));
	ASSERT_TRUE(frame(frames, 50));
	EXPECT_DOUBLE_EQ(simple.value(100.), 50.);

	// The start value 0 is passed over because the animation is still running: it goes on from the
	// reached 50 towards 0 with a fresh 100 ms, so 50 ms later it is at 25.
	simple.start(callback, 0., 0., 100);
	ASSERT_TRUE(frame(frames, 0));
	EXPECT_DOUBLE_EQ(simple.value(0.), 50.);
	ASSERT_TRUE(frame(frames, 50));
	EXPECT_DOUBLE_EQ(simple.value(0.), 25.);
}

TEST_F(AnimationsTest, ValueAfterEndDropsTheData) {
	auto frames = std::vector<int>();
	auto simple = Simple();
	simple.start([&] { frames.push_back(0); }, 0., 100., 50);
	ASSERT_TRUE(frame(frames, 0));
	ASSERT_TRUE(frame(frames, 60));
	EXPECT_FALSE(simple.animating());
	// 60 ms is past the duration of 50, so the argument comes back. This call is also what lets go
	// of the old data, which the start from 5 below depends on.
	EXPECT_EQ(simple.value(42.), 42.);

	// Without data a new start begins at its own start value.
	simple.start([&] { frames.push_back(0); }, 5., 100., 50);
	EXPECT_EQ(simple.value(0.), 5.);
	simple.stop();
}

TEST_F(AnimationsTest, ZeroDurationFinishesOnFirstFrame) {
	auto values = std::vector<double>();
	auto simple = Simple();
	simple.start([&] {
		values.push_back(simple.value(-1.));
	}, 0., 1., 0);
	// Even with no duration the callback runs once, and it sees the finished state, not the start
	// value 0.
	ASSERT_TRUE(frame(values, 0));
	EXPECT_EQ(values, (std::vector<double>{ -1. }));
	EXPECT_FALSE(simple.animating());
}

TEST_F(AnimationsTest, DisabledAnimationsEndOnNextFrame) {
	auto values = std::vector<double>();
	auto simple = Simple();
	simple.start([&] {
		values.push_back(simple.value(-1.));
	}, 0., 100., 1000);
	ASSERT_TRUE(frame(values, 0));
	// Only 20 of 1000 ms pass before the next frame, which would give the value 2. The -1 recorded
	// there comes from this flag alone.
	AnimationsDisabled() = true;
	ASSERT_TRUE(frame(values, 20));
	EXPECT_EQ(values, (std::vector<double>{ 0., -1. }));
	EXPECT_FALSE(simple.animating());
}

TEST_F(AnimationsTest, ShortAnimationsAreCounted) {
	struct Case {
		crl::time duration;
		bool isShort;
	};
	// 1000 ms is the longest duration that counts as short.
	const Case cases[] = { { 1000, true }, { 1001, false } };
	for (const auto &[duration, isShort] : cases) {
		SCOPED_TRACE(duration);
		auto simple = Simple();
		// No frame runs here: the count changes in start() and stop() themselves, and a null
		// callback is accepted.
		simple.start(nullptr, 0., 1., duration);
		EXPECT_EQ(RunningShortAnimations(), isShort ? 1 : 0);
		EXPECT_EQ(ShortAnimationRunning().current(), isShort);
		simple.stop();
		EXPECT_EQ(RunningShortAnimations(), 0);
		EXPECT_FALSE(ShortAnimationRunning().current());
	}
}

TEST_F(AnimationsTest, ShortFlagSpansFirstStartToLastEnd) {
	auto changes = std::vector<bool>();
	// Declared after `changes`, so the subscription ends before the list it writes to.
	auto lifetime = rpl::lifetime();
	ShortAnimationRunning().changes(
	) | rpl::with_next([&](bool value) {
		changes.push_back(value);
	}, lifetime);

	auto frames = std::vector<int>();
	const auto callback = [&] {
		frames.push_back(0);
	};
	auto first = Simple();
	auto second = Simple();
	first.start(callback, 0., 1., 100);
	second.start(callback, 0., 1., 300);
	EXPECT_EQ(RunningShortAnimations(), 2);

	ASSERT_TRUE(frame(frames, 0));
	// 150 ms is past the 100 of `first` but only half of the 300 of `second`.
	ASSERT_TRUE(frame(frames, 150));
	EXPECT_FALSE(first.animating());
	EXPECT_EQ(RunningShortAnimations(), 1);
	// The count went from 0 to 2 and back to 1, yet the flag changed once: it turns only when the
	// count leaves 0 or returns to it.
	EXPECT_EQ(changes, (std::vector<bool>{ true }));

	// Turning long gives the count back while it still runs.
	second.start(callback, 0., 1., 5000);
	EXPECT_TRUE(second.animating());
	EXPECT_EQ(RunningShortAnimations(), 0);
	EXPECT_EQ(changes, (std::vector<bool>{ true, false }));

	// Short again, it is counted anew and ends within the 250 ms, which adds the second true and
	// false.
	second.start(callback, 0., 1., 200);
	ASSERT_TRUE(frame(frames, 0));
	ASSERT_TRUE(frame(frames, 250));
	EXPECT_FALSE(second.animating());
	EXPECT_EQ(changes, (std::vector<bool>{ true, false, true, false }));
}

TEST_F(AnimationsTest, DestroyedShortAnimationGivesBackItsCount) {
	auto frames = std::vector<int>();
	{
		// The block ends the animation's life while it is still running, with no time passed, so
		// the destructor has to give the count back.
		auto simple = Simple();
		simple.start([&] { frames.push_back(0); }, 0., 1., 500);
		ASSERT_TRUE(frame(frames, 0));
		EXPECT_EQ(RunningShortAnimations(), 1);
	}
	EXPECT_EQ(RunningShortAnimations(), 0);
	EXPECT_FALSE(ShortAnimationRunning().current());

	// Dropped from its own last frame through value().
	auto simple = Simple();
	auto values = std::vector<double>();
	simple.start([&] {
		values.push_back(simple.value(-1.));
	}, 0., 1., 100);
	ASSERT_TRUE(frame(values, 0));
	ASSERT_TRUE(frame(values, 200));
	EXPECT_EQ(values.back(), -1.);
	EXPECT_EQ(RunningShortAnimations(), 0);
	EXPECT_FALSE(ShortAnimationRunning().current());
}

TEST_F(AnimationsTest, SimpleMayBeDestroyedFromItsCallback) {
	auto frames = std::vector<int>();
	auto simple = std::make_unique<Simple>();
	simple->start([&] {
		frames.push_back(0);
		// Last statement of the callback, so no capture is read once the object that holds the
		// callback is gone.
		simple = nullptr;
	}, 0., 1., 100);
	ASSERT_TRUE(frame(frames, 0));
	EXPECT_EQ(simple, nullptr);
	EXPECT_EQ(RunningShortAnimations(), 0);
}

TEST_F(AnimationsTest, FramesGoOnAfterACallbackRanANestedEventLoop) {
	// The nested loop runs the frame's scheduled follow-up while the frame
	// is still in progress: at once when a frame interval has passed on
	// the clock, else through the frame timer.
	for (const auto intervalPassed : { false, true }) {
		auto nested = 0;
		auto other = Recorder();
		auto modal = Basic();
		modal.init([&](crl::time) {
			// Only the first call opens the nested loop; later calls just count, which lets the
			// end of the test see that `modal` itself runs on.
			if (!nested++) {
				Now += intervalPassed ? Manager::kFrameInterval : 0;
				auto loop = QEventLoop();
				// A real 100 ms, independent of the test clock, for the scheduled follow-up to run
				// inside the loop.
				QTimer::singleShot(100, &loop, [&] { loop.quit(); });
				loop.exec();
			}
			return true;
		});
		modal.start();
		other.animation.start();
		ASSERT_TRUE(QTest::qWaitFor([&] { return nested > 0; }, 5000));
		const auto before = other.calls.size();
		ASSERT_TRUE(frame(other.calls, 20)) << intervalPassed;
		ASSERT_TRUE(frame(other.calls, 20)) << intervalPassed;
		EXPECT_GE(other.calls.size(), before + 2);
		EXPECT_GT(nested, 1);
		modal.stop();
		other.animation.stop();
	}
}

TEST(AnimationsRealClock, FramesRunOnTheEventLoop) {
	// A plain TEST without the fixture, since only one manager may exist at a time and the test
	// clock must not be set. It is declared before `simple` and so outlives it.
	auto manager = Manager();
	auto frames = 0;
	auto simple = Simple();
	simple.start([&] { ++frames; }, 0., 1., 60);
	ASSERT_TRUE(QTest::qWaitFor([&] { return !simple.animating(); }, 10000));
	EXPECT_GE(frames, 2);
	EXPECT_EQ(simple.value(-1.), -1.);
}

TEST_F(AnimationsTest, MisuseFailsItsAssertion) {
	// The fixture's manager already exists, so building another one is enough to fail.
	const auto secondManager = [] {
		auto another = Manager();
	};
	EXPECT_EXIT(
		secondManager(),
		::testing::KilledBySignal(SIGSEGV),
		"\"ManagerInstance == nullptr\"");

	// EXPECT_EXIT runs its statement in a child process, so resetting `manager` there leaves this
	// process and the checks below with theirs.
	const auto destroyWhileRunning = [&] {
		auto recorder = new Recorder();
		recorder->animation.start();
		manager = nullptr;
	};
	EXPECT_EXIT(
		destroyWhileRunning(),
		::testing::KilledBySignal(SIGSEGV),
		"\"_active.empty\\(\\)\"");

	const auto startWithoutManager = [&] {
		manager = nullptr;
		auto recorder = Recorder();
		recorder.animation.start();
	};
	EXPECT_EXIT(
		startWithoutManager(),
		::testing::KilledBySignal(SIGSEGV),
		"\"ManagerInstance != nullptr\"");

	const auto nanValue = [&] {
		auto simple = Simple();
		const auto nan = std::numeric_limits<double>::quiet_NaN();
		simple.start(nullptr, nan, 1., 100);
		QTest::qWait(1000);
	};
	// A NaN start value makes the delta NaN as well, since 1 - NaN is NaN, so the message may name
	// either of them.
	EXPECT_EXIT(
		nanValue(),
		::testing::KilledBySignal(SIGSEGV),
		"\"!std::isnan\\(that->(delta|from)\\)\"");
}
