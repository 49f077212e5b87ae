#pragma once

#include "base/basic_types.h"
#include "base/binary_guard.h"
#include "crl/crl_object_async.h"
#include "crl/crl_time.h"

#include <QtCore/Qt>

namespace base {

// A timer whose callback runs on the serial queue of the object that owns
// it. It is used on that queue only; a process-wide receiver thread with
// its own event loop waits out the timeouts and posts each shot back to
// the queue, where it runs only if the shot was not cancelled meanwhile.
class ConcurrentTimer final {
public:
	using Runner = Fn<void(FnMut<void()>)>;

	explicit ConcurrentTimer(Runner runner, Fn<void()> callback = nullptr);

	template <typename Object, typename Policy>
	explicit ConcurrentTimer(
		crl::details::weak_async<Object, Policy> weak,
		Fn<void()> callback = nullptr)
	: ConcurrentTimer(weak.runner(), std::move(callback)) {
	}

	ConcurrentTimer(const ConcurrentTimer &other) = delete;
	ConcurrentTimer &operator=(const ConcurrentTimer &other) = delete;
	~ConcurrentTimer();

	[[nodiscard]] static Qt::TimerType DefaultType(crl::time timeout) {
		constexpr auto kThreshold = crl::time(1000);
		return (timeout > kThreshold) ? Qt::CoarseTimer : Qt::PreciseTimer;
	}

	void setCallback(Fn<void()> callback);

	void callOnce(crl::time timeout) {
		start(timeout, DefaultType(timeout), true);
	}
	void callEach(crl::time timeout) {
		start(timeout, DefaultType(timeout), false);
	}
	void start(crl::time timeout, Qt::TimerType type, bool singleShot);
	void cancel();

	[[nodiscard]] bool isActive() const;
	// Milliseconds until the next shot, 0 when overdue, -1 when idle.
	[[nodiscard]] crl::time timeLeft() const;
	[[nodiscard]] Qt::TimerType type() const {
		return static_cast<Qt::TimerType>(_type);
	}

private:
	void cancelAndSchedule(int timeout);
	void timerFired();

	Runner _runner;
	Fn<void()> _callback;
	binary_guard _running;
	crl::time _next = 0;
	int _timeout = 0;
	unsigned _type : 2;
	unsigned _singleShot : 1;

};

} // namespace base
