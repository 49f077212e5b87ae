#include "base/concurrent_timer.h"

#include "base/assertion.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QThread>
#include <QtCore/QTimerEvent>

#include <limits>
#include <map>
#include <memory>
#include <mutex>

namespace base {
namespace details {
namespace {

constexpr auto kCallDelayedEvent = QEvent::Type(1001);

// One shot handed to the receiver thread: wait `timeout`, then call,
// again and again when repeating, while the shot's guard stays alive.
class CallDelayedEvent final : public QEvent {
public:
	CallDelayedEvent(
		crl::time timeout,
		Qt::TimerType type,
		bool repeat,
		std::shared_ptr<binary_guard> guard,
		Fn<void()> call)
	: QEvent(kCallDelayedEvent)
	, timeout(timeout)
	, type(type)
	, repeat(repeat)
	, guard(std::move(guard))
	, call(std::move(call)) {
	}

	crl::time timeout = 0;
	Qt::TimerType type = Qt::PreciseTimer;
	bool repeat = false;
	std::shared_ptr<binary_guard> guard;
	Fn<void()> call;
};

// Lives on the receiver thread and runs one Qt timer per pending shot.
class DelayedCallTimer final : public QObject {
protected:
	bool event(QEvent *e) override;
	void timerEvent(QTimerEvent *e) override;

private:
	struct Shot {
		bool repeat = false;
		std::shared_ptr<binary_guard> guard;
		Fn<void()> call;
	};

	void dropCancelled();
	void finish(std::map<int, Shot>::iterator i);

	std::map<int, Shot> _shots;

};

bool DelayedCallTimer::event(QEvent *e) {
	if (e->type() != kCallDelayedEvent) {
		return QObject::event(e);
	}
	const auto shot = static_cast<CallDelayedEvent*>(e);

	// Cancelled shots would otherwise wait out their whole timeout here.
	dropCancelled();
	if (!shot->guard->alive()) {
		return true;
	}
	if (const auto id = startTimer(int(shot->timeout), shot->type)) {
		_shots.emplace(id, Shot{
			shot->repeat,
			std::move(shot->guard),
			std::move(shot->call),
		});
	}
	return true;
}

void DelayedCallTimer::timerEvent(QTimerEvent *e) {
	const auto i = _shots.find(e->timerId());
	if (i == end(_shots)) {
		return;
	}
	if (!i->second.guard->alive()) {
		finish(i);
		return;
	}
	i->second.call();
	if (!i->second.repeat) {
		finish(i);
	}
}

void DelayedCallTimer::dropCancelled() {
	for (auto i = begin(_shots); i != end(_shots);) {
		if (i->second.guard->alive()) {
			++i;
		} else {
			killTimer(i->first);
			i = _shots.erase(i);
		}
	}
}

void DelayedCallTimer::finish(std::map<int, Shot>::iterator i) {
	killTimer(i->first);
	_shots.erase(i);
}

// The receiver thread, made on the first schedule while an application
// object is open and ended when that object goes.
struct Environment {
	QThread thread;
	DelayedCallTimer *receiver = nullptr;
};

std::mutex EnvironmentMutex;
Environment *EnvironmentInstance = nullptr;
bool ApplicationOpen = false;

void DestroyEnvironment() {
	auto environment = std::unique_ptr<Environment>();
	{
		std::lock_guard<std::mutex> lock(EnvironmentMutex);
		ApplicationOpen = false;
		environment.reset(std::exchange(EnvironmentInstance, nullptr));
	}
	if (environment) {
		// Shots still waiting go with their receiver, unrun. It is deleted
		// on its own thread as that thread finishes: its live timers can
		// only be stopped there.
		environment->receiver->deleteLater();
		environment->thread.quit();
		environment->thread.wait();
	}
}

// Runs on the main thread as each application object is made. The clean-up
// is registered here rather than by whichever queue schedules the first
// shot: one registered while the application closes could be missed, and
// its thread would outlive the application.
void OpenEnvironment() {
	{
		std::lock_guard<std::mutex> lock(EnvironmentMutex);
		ApplicationOpen = true;
	}
	qAddPostRoutine(DestroyEnvironment);
}
Q_COREAPP_STARTUP_FUNCTION(OpenEnvironment)

Environment *CreateEnvironment() {
	auto result = std::make_unique<Environment>();
	result->thread.setObjectName("ConcurrentTimer");
	result->receiver = new DelayedCallTimer();
	result->receiver->moveToThread(&result->thread);
	result->thread.start();
	return result.release();
}

// Posts the shot to the receiver, or destroys it unposted when no
// application object is open or it is closing down.
void Post(std::unique_ptr<CallDelayedEvent> event) {
	std::lock_guard<std::mutex> lock(EnvironmentMutex);
	if (!ApplicationOpen || QCoreApplication::closingDown()) {
		return;
	}
	if (!EnvironmentInstance) {
		EnvironmentInstance = CreateEnvironment();
	}
	QCoreApplication::postEvent(
		EnvironmentInstance->receiver,
		event.release(),
		Qt::HighEventPriority);
}

} // namespace
} // namespace details

ConcurrentTimer::ConcurrentTimer(Runner runner, Fn<void()> callback)
: _runner(std::move(runner))
, _callback(std::move(callback))
, _type(Qt::PreciseTimer)
, _singleShot(0) {
}

ConcurrentTimer::~ConcurrentTimer() {
	cancel();
}

void ConcurrentTimer::setCallback(Fn<void()> callback) {
	_callback = std::move(callback);
}

void ConcurrentTimer::start(
		crl::time timeout,
		Qt::TimerType type,
		bool singleShot) {
	_type = type;
	_singleShot = singleShot ? 1 : 0;

	Expects(timeout >= 0 && timeout <= std::numeric_limits<int>::max());

	_timeout = int(timeout);
	cancelAndSchedule(_timeout);
	_next = crl::now() + _timeout;
}

void ConcurrentTimer::cancelAndSchedule(int timeout) {
	auto runner = _runner;
	const auto guard = std::make_shared<binary_guard>(_running.make_guard());

	// Runs on the receiver thread and hands the shot to the owner's queue,
	// where it still finds out whether it was cancelled in between.
	auto call = [=, runner = std::move(runner)] {
		if (guard->alive()) {
			runner([=] {
				if (guard->alive()) {
					timerFired();
				}
			});
		}
	};
	auto event = std::make_unique<details::CallDelayedEvent>(
		timeout,
		type(),
		!_singleShot,
		guard,
		std::move(call));

	Expects(_timeout >= 0 && _timeout < std::numeric_limits<int>::max());

	details::Post(std::move(event));
}

void ConcurrentTimer::timerFired() {
	if (_singleShot) {
		cancel();
	} else {
		_next = crl::now() + _timeout;
	}
	if (_callback) {
		const auto callback = _callback;
		callback();
	}
}

void ConcurrentTimer::cancel() {
	_running = nullptr;
}

bool ConcurrentTimer::isActive() const {
	return _running.alive();
}

crl::time ConcurrentTimer::timeLeft() const {
	if (!isActive()) {
		return -1;
	}
	const auto left = _next - crl::now();
	return (left > 0) ? left : crl::time(0);
}

} // namespace base
