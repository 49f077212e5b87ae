/*
 * Drives one callback from a QObject timer whose id doubles as the active flag, zero meaning idle.
 * Starting replaces any running timer, and the expected time of the next shot is kept beside it
 * for remainingTime().
 */
#include "base/timer.h"

#include "base/assertion.h"

#include <QtCore/QTimerEvent>

#include <limits>

namespace base {

Timer::Timer(Fn<void()> callback)
: _callback(std::move(callback))
, _type(Qt::PreciseTimer)
, _repeat(unsigned(Repeat::Interval)) {
}

Timer::~Timer() {
	cancel();
}

void Timer::setCallback(Fn<void()> callback) {
	_callback = std::move(callback);
}

void Timer::start(crl::time timeout, Qt::TimerType type, Repeat repeat) {
	cancel();

	_type = type;
	_repeat = unsigned(repeat);

	Expects(timeout >= 0 && timeout <= std::numeric_limits<int>::max());

	_timeout = int(timeout);
	_timerId = startTimer(_timeout, type);
	// A zero id means Qt started no timer, so the object stays idle.
	_next = _timerId ? (crl::now() + _timeout) : crl::time(0);
}

void Timer::cancel() {
	if (_timerId) {
		killTimer(std::exchange(_timerId, 0));
	}
}

crl::time Timer::remainingTime() const {
	if (!isActive()) {
		return -1;
	}
	const auto left = _next - crl::now();
	return (left > 0) ? left : crl::time(0);
}

void Timer::timerEvent(QTimerEvent *e) {
	if (e->timerId() != _timerId) {
		return;
	}
	// Cancelled before the callback runs, so the callback sees an idle timer and a restart from
	// inside it survives.
	if (Repeat(_repeat) == Repeat::SingleShot) {
		cancel();
	} else {
		_next = crl::now() + _timeout;
	}

	// A copy, so the callback may restart this timer or replace its
	// callback while it runs.
	if (_callback) {
		const auto callback = _callback;
		callback();
	}
}

} // namespace base
