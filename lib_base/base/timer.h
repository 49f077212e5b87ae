#pragma once

#include "base/basic_types.h"
#include "crl/crl_time.h"

#include <QtCore/QObject>

namespace base {

// A callback timer on a Qt object timer: single shot or repeating, living
// on the thread of its object and used only there.
class Timer final : public QObject {
public:
	enum class Repeat : unsigned {
		Interval = 0,
		SingleShot = 1,
	};

	explicit Timer(Fn<void()> callback = nullptr);
	~Timer();

	// Coarse timers may fire up to 5% late; short waits need precision.
	[[nodiscard]] static Qt::TimerType DefaultType(crl::time timeout) {
		constexpr auto kThreshold = crl::time(240);
		return (timeout > kThreshold) ? Qt::CoarseTimer : Qt::PreciseTimer;
	}

	void setCallback(Fn<void()> callback);

	void callOnce(crl::time timeout) {
		start(timeout, DefaultType(timeout), Repeat::SingleShot);
	}
	void callEach(crl::time timeout) {
		start(timeout, DefaultType(timeout), Repeat::Interval);
	}
	void start(crl::time timeout, Qt::TimerType type, Repeat repeat);
	void cancel();

	[[nodiscard]] bool isActive() const {
		return (_timerId != 0);
	}
	[[nodiscard]] crl::time timeout() const {
		return _timeout;
	}
	// Milliseconds until the next shot, 0 when overdue, -1 when idle.
	[[nodiscard]] crl::time remainingTime() const;
	[[nodiscard]] Qt::TimerType type() const {
		return static_cast<Qt::TimerType>(_type);
	}

protected:
	void timerEvent(QTimerEvent *e) override;

private:
	Fn<void()> _callback;
	crl::time _next = 0;
	int _timeout = 0;
	int _timerId = 0;
	unsigned _type : 2;
	unsigned _repeat : 1;

};

} // namespace base
