#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <algorithm>

namespace Bench {

// The longest time the main thread goes without running a 5 ms timer
// between start() and stop(), in ms.
class StallMeter final {
public:
	StallMeter() {
		_timer.setInterval(5);
		QObject::connect(&_timer, &QTimer::timeout, [=] {
			_longest = std::max(_longest, _clock.restart());
		});
	}

	void start() {
		_clock.start();
		_timer.start();
	}
	[[nodiscard]] qint64 stop() {
		_timer.stop();
		_longest = std::max(_longest, _clock.elapsed());
		return _longest;
	}

private:
	QElapsedTimer _clock;
	QTimer _timer;
	qint64 _longest = 0;

};

} // namespace Bench
