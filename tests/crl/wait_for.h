#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QThread>

#include <functional>

namespace Tests {

// Runs the event loop until the condition holds. The deadline only keeps
// a broken test from hanging; no test relies on how fast anything is.
inline bool WaitFor(const std::function<bool()> &condition) {
	const auto deadline = QDeadlineTimer(20000);
	while (!condition()) {
		if (deadline.hasExpired()) {
			return false;
		}
		QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
		QThread::msleep(1);
	}
	return true;
}

// Runs the event loop for a while, to show that something does not happen.
inline void SpinEventLoop(int milliseconds) {
	const auto deadline = QDeadlineTimer(milliseconds);
	while (!deadline.hasExpired()) {
		QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
	}
}

} // namespace Tests
