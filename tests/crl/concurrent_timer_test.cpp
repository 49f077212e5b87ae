#include "base/concurrent_timer.h"

#include "crl/crl_object_async.h"

#include "support/child_check.h"
#include "support/test_integration.h"
#include "wait_for.h"

#include <gtest/gtest.h>

#include <QtCore/QThread>

#include <gmock/gmock.h>

#include <atomic>
#include <future>
#include <limits>
#include <thread>

namespace {

struct Probe {
	std::atomic<int> calls = 0;
	std::atomic<bool> activeInside = true;
	std::atomic<std::thread::id> firedOn;
	std::atomic<bool> ownerGone = false;
};

// The kind of object these timers serve: it lives on a serial queue and
// owns the timer. Its destruction is posted, so it shares the probe->
class Owner final {
public:
	Owner(crl::weak_on_queue<Owner> weak, std::shared_ptr<Probe> probe)
	: _probe(std::move(probe))
	, _timer(std::move(weak), [=] { fired(); }) {
	}
	~Owner() {
		_probe->ownerGone = true;
	}

	base::ConcurrentTimer &timer() {
		return _timer;
	}
	std::thread::id thread() const {
		return std::this_thread::get_id();
	}

private:
	void fired() {
		_probe->activeInside = _timer.isActive();
		_probe->firedOn = std::this_thread::get_id();
		++_probe->calls;
	}

	std::shared_ptr<Probe> _probe;
	base::ConcurrentTimer _timer;

};

// Runs `method` on the owner's queue and waits for its result.
template <typename Method>
auto OnQueue(crl::object_on_queue<Owner> &owner, Method &&method) {
	using Result = decltype(method(std::declval<Owner&>()));
	auto result = std::promise<Result>();
	owner.with([&](Owner &that) {
		if constexpr (std::is_void_v<Result>) {
			method(that);
			result.set_value();
		} else {
			result.set_value(method(that));
		}
	});
	return result.get_future().get();
}

crl::time ClockValue = 0;

crl::time TestClock() {
	return ClockValue;
}

constexpr auto kStartOutOfRange =
	"\"timeout >= 0 && timeout <= std::numeric_limits<int>::max\\(\\)\" "
	"concurrent_timer.cpp";
constexpr auto kScheduleOutOfRange =
	"\"_timeout >= 0 && _timeout < std::numeric_limits<int>::max\\(\\)\" "
	"concurrent_timer.cpp";

} // namespace

// QtCore's runner of what qAddPostRoutine registered, as the application
// object's destruction runs it; not declared in Qt's public headers.
void qt_call_post_routines();

TEST(ConcurrentTimer, DefaultTypeIsPreciseUpToOneSecond) {
	const struct {
		crl::time timeout;
		Qt::TimerType type;
	} cases[] = {
		{ 0, Qt::PreciseTimer },
		{ 1000, Qt::PreciseTimer },
		{ 1001, Qt::CoarseTimer },
	};
	const auto probe = std::make_shared<Probe>();
	auto owner = crl::object_on_queue<Owner>(probe);
	for (const auto &[timeout, type] : cases) {
		EXPECT_EQ(base::ConcurrentTimer::DefaultType(timeout), type);
		const auto started = OnQueue(owner, [timeout = timeout](Owner &that) {
			that.timer().callOnce(timeout + 60000);
			that.timer().callOnce(timeout);
			const auto result = that.timer().type();
			that.timer().cancel();
			return result;
		});
		EXPECT_EQ(started, type) << timeout;
	}
}

TEST(ConcurrentTimer, SingleShotRunsOnceOnTheOwnersQueue) {
	const auto probe = std::make_shared<Probe>();
	auto owner = crl::object_on_queue<Owner>(probe);
	const auto queueThread = OnQueue(owner, [](Owner &that) {
		that.timer().callOnce(1);
		return that.thread();
	});
	ASSERT_TRUE(Tests::WaitFor([&] { return probe->calls == 1; }));
	EXPECT_EQ(probe->firedOn.load(), queueThread);
	EXPECT_FALSE(probe->activeInside);

	Tests::SpinEventLoop(50);
	EXPECT_EQ(probe->calls, 1);
	EXPECT_EQ(OnQueue(owner, [](Owner &that) {
		return that.timer().timeLeft();
	}), -1);
}

TEST(ConcurrentTimer, RepeatingTimerCallsUntilCancelled) {
	const auto probe = std::make_shared<Probe>();
	auto owner = crl::object_on_queue<Owner>(probe);
	OnQueue(owner, [](Owner &that) { that.timer().callEach(2); });
	ASSERT_TRUE(Tests::WaitFor([&] { return probe->calls >= 3; }));
	EXPECT_TRUE(probe->activeInside);

	OnQueue(owner, [](Owner &that) { that.timer().cancel(); });
	const auto stoppedAt = probe->calls.load();
	Tests::SpinEventLoop(50);
	EXPECT_EQ(probe->calls, stoppedAt);
}

TEST(ConcurrentTimer, LateShotAfterCancelOrRescheduleDoesNothing) {
	for (const auto reschedule : { false, true }) {
		const auto probe = std::make_shared<Probe>();
		auto owner = crl::object_on_queue<Owner>(probe);
		const auto left = OnQueue(owner, [&](Owner &that) {
			that.timer().callOnce(0);

			// Holding the queue lets the receiver fire the first shot and
			// post it here before it is cancelled or replaced.
			QThread::msleep(50);
			if (reschedule) {
				that.timer().callOnce(600000);
			} else {
				that.timer().cancel();
			}
			return that.timer().timeLeft();
		});
		Tests::SpinEventLoop(50);
		EXPECT_EQ(probe->calls, 0) << reschedule;
		if (reschedule) {
			EXPECT_GT(left, 500000);
		} else {
			EXPECT_EQ(left, -1);
		}
	}
}

TEST(ConcurrentTimer, TimeLeftIsMinusOneWhenIdleAndZeroWhenOverdue) {
	const auto probe = std::make_shared<Probe>();
	auto owner = crl::object_on_queue<Owner>(probe);

	ClockValue = 1000;
	crl::details::set_test_clock(&TestClock);
	const auto [idle, fresh, overdue, active] = OnQueue(owner, [](Owner &that) {
		const auto idle = that.timer().timeLeft();
		that.timer().callOnce(600000);
		const auto fresh = that.timer().timeLeft();
		ClockValue += 700000;
		const auto overdue = that.timer().timeLeft();
		const auto active = that.timer().isActive();
		that.timer().cancel();
		return std::make_tuple(idle, fresh, overdue, active);
	});
	crl::details::set_test_clock(nullptr);

	EXPECT_EQ(idle, -1);
	EXPECT_EQ(fresh, 600000);
	EXPECT_EQ(overdue, 0);
	EXPECT_TRUE(active);
}

TEST(ConcurrentTimer, ShotForADestroyedOwnerIsDropped) {
	const auto probe = std::make_shared<Probe>();
	auto gate = std::promise<void>();
	{
		auto owner = crl::object_on_queue<Owner>(probe);

		// The queue is held until the owner's destruction is posted behind
		// this task, so the shot cannot reach the queue before it.
		owner.with([opened = gate.get_future().share()](Owner &that) {
			that.timer().callOnce(200);
			opened.wait();
		});
	}
	gate.set_value();
	ASSERT_TRUE(Tests::WaitFor([&] { return probe->ownerGone.load(); }));
	Tests::SpinEventLoop(400);
	EXPECT_EQ(probe->calls, 0);
}

TEST(ConcurrentTimerDeathTest, OutOfRangeTimeoutsFailTheQuotedAssertions) {
	const struct {
		crl::time timeout;
		const char *message;
	} cases[] = {
		{ -1, kStartOutOfRange },
		{ crl::time(std::numeric_limits<int>::max()) + 1, kStartOutOfRange },
		{ std::numeric_limits<int>::max(), kScheduleOutOfRange },
	};
	for (const auto &[timeout, message] : cases) {
		EXPECT_EXIT({
			auto timer = base::ConcurrentTimer([](FnMut<void()>) {});
			timer.callOnce(timeout);
		}, ::testing::KilledBySignal(SIGSEGV), message) << timeout;
	}
}

TEST(ConcurrentTimerDeathTest, ExitStopsLiveTimersOnTheirOwnThread) {
	EXPECT_EXIT({
		qInstallMessageHandler([](
				QtMsgType,
				const QMessageLogContext &,
				const QString &message) {
			std::fprintf(stderr, "%s\n", message.toUtf8().constData());
		});
		const auto probe = std::make_shared<Probe>();
		auto owner = crl::object_on_queue<Owner>(probe);
		OnQueue(owner, [](Owner &that) { that.timer().callEach(5); });
		// A call proves the receiver holds the shot's live timer.
		CHILD_CHECK(Tests::WaitFor([&] { return probe->calls >= 1; }));
		qt_call_post_routines();
		std::fprintf(stderr, "ended\n");
		std::exit(0);
	}, ::testing::ExitedWithCode(0), ::testing::AllOf(
		::testing::HasSubstr("ended"),
		::testing::Not(::testing::HasSubstr("Timers cannot be stopped"))));
}
