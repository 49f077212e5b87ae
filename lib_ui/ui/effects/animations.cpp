/*
 * Runs all active animations from one manager, frame by frame, on the Qt event loop. Starting an
 * animation puts an entry for it in the manager's list, and each frame calls the callbacks of the
 * entries with one common time, dropping those that return false. Simple builds on this by turning
 * elapsed time into a value through an easing curve, and keeps a global count of short animations
 * up to date. The manager must exist before an animation starts and outlive every running one.
 */
#include "ui/effects/animations.h"

#include "base/assertion.h"
#include "base/invoke_queued.h"

#include <QtCore/QTimerEvent>

#include <algorithm>
#include <cmath>

namespace Ui {
namespace Animations {
namespace {

Manager *ManagerInstance = nullptr;
int RunningShortAnimationsCount = 0;

rpl::variable<bool> &ShortAnimationRunningVariable() {
	// Built on first use, so it does not depend on the initialization order of globals.
	static auto result = rpl::variable<bool>(false);
	return result;
}

void ChangeShortAnimations(int delta) {
	RunningShortAnimationsCount += delta;
	Assert(RunningShortAnimationsCount >= 0);
	ShortAnimationRunningVariable() = (RunningShortAnimationsCount > 0);
}

} // namespace

rpl::variable<bool> &AnimationsDisabled() {
	static auto result = rpl::variable<bool>(false);
	return result;
}

int RunningShortAnimations() {
	return RunningShortAnimationsCount;
}

const rpl::variable<bool> &ShortAnimationRunning() {
	return ShortAnimationRunningVariable();
}

Basic::~Basic() {
	// Only a running animation needs the manager to let it go.
	if (animating()) {
		stop();
	}
}

void Basic::init(Fn<bool(crl::time now)> callback) {
	_callback = std::move(callback);
}

void Basic::start() {
	Expects(ManagerInstance != nullptr);

	if (animating()) {
		// A restart keeps the entry in the manager and only moves the start time.
		_started = crl::now();
		Assert(_started >= 0);
		return;
	}
	ManagerInstance->start(this);
}

void Basic::stop() {
	Expects(ManagerInstance != nullptr);

	if (animating()) {
		ManagerInstance->stop(this);
	}
}

void Basic::markStarted() {
	// A negative start time marks an animation that is not running; the entries of the manager
	// switch it on and off.
	Assert(_started < 0);
	_started = crl::now();
	Assert(_started >= 0);
}

void Basic::markStopped() {
	Assert(_started >= 0);
	_started = -1;
}

struct Simple::Data {
	explicit Data(double from) : value(from) {
	}
	~Data() {
		if (markForDeletion) {
			*markForDeletion = true;
		}
		// Data destroyed mid-run (by its owner or by value() from its own
		// callback) still gives its place in the short count back.
		if (isShort) {
			ChangeShortAnimations(-1);
		}
	}

	Basic animation;
	anim::transition transition;
	double from = 0.;
	double delta = 0.;
	double value = 0.;
	double duration = 0.;
	// Points to a local flag of the frame callback while the user callback runs, and is null
	// otherwise.
	bool *markForDeletion = nullptr;
	bool isShort = false;
};

// Defined here because destroying the unique_ptr needs the complete Data type.
Simple::Simple() = default;
Simple::~Simple() = default;

void Simple::start(
		Fn<void()> callback,
		double from,
		double to,
		crl::time duration,
		anim::transition transition) {
	prepare(from, duration);
	_data->transition = std::move(transition);
	// When Data is still there from an earlier run, `from` is ignored and the new run continues
	// from the current value, without a jump.
	_data->from = _data->value;
	_data->delta = to - _data->from;
	_data->duration = double(duration);
	// The raw pointer is enough: the stored callback belongs to the animation inside this same
	// Data.
	_data->animation.init([
		that = _data.get(),
		callback = std::move(callback)
	](crl::time now) {
		// With animations disabled the full duration counts as passed, so the first frame is also
		// the last.
		const auto time = AnimationsDisabled().current()
			? that->duration
			: double(now - that->animation.started());
		Assert(!std::isnan(time));
		Assert(!std::isnan(that->delta));
		Assert(!std::isnan(that->duration));
		const auto finished = (time >= that->duration);
		Assert(finished || that->duration > 0);
		const auto progress = [&] {
			// Takes the whole delta rather than the curve's result, which avoids its rounding and,
			// for a zero duration, a division by zero.
			if (finished) {
				return that->delta;
			}
			const auto progressRatio = time / that->duration;
			Assert(!std::isnan(progressRatio));
			return that->transition(that->delta, progressRatio);
		}();
		Assert(!std::isnan(that->from));
		Assert(!std::isnan(progress));
		// From 10 to 30 over 200 ms with the linear curve, 50 ms give a ratio of 0.25, a progress
		// of 5 and a value of 15.
		that->value = that->from + progress;
		Assert(!std::isnan(that->value));
		// Stopped before the callback, so that value() called from there already returns the final
		// value.
		if (finished) {
			that->animation.stop();
		}

		// The callback may destroy Data, for example through value() on the last frame. After that
		// `that` dangles, and only locals may be used.
		auto deleted = false;
		that->markForDeletion = &deleted;
		if (callback) {
			callback();
		}
		if (!deleted) {
			that->markForDeletion = nullptr;
			if (finished && that->isShort) {
				that->isShort = false;
				ChangeShortAnimations(-1);
			}
		}
		return !finished;
	});
	_data->animation.start();
}

void Simple::prepare(double from, crl::time duration) {
	if (!_data) {
		_data = std::make_unique<Data>(from);
	}
	markShort(duration <= kShortAnimationDuration);
}

void Simple::markShort(bool isShort) {
	// Changes the global count only when the flag flips, so one Data is never counted twice.
	if (_data->isShort != isShort) {
		_data->isShort = isShort;
		ChangeShortAnimations(isShort ? 1 : -1);
	}
}

void Simple::stop() {
	if (_data) {
		_data->animation.stop();
		markShort(false);
	}
}

bool Simple::animating() const {
	return _data && _data->animation.animating();
}

double Simple::value(double final) const {
	if (!_data) {
		return final;
	} else if (!_data->animation.animating()) {
		// A finished run is released on the first query after it; the caller's `final` takes over
		// from the stored value.
		_data = nullptr;
		return final;
	}
	Assert(!std::isnan(_data->value));
	return _data->value;
}

Manager::ActiveBasicPointer::ActiveBasicPointer(Basic *value)
: _value(value) {
	// Holding an entry is what makes an animation running: creating one marks the start, dropping
	// it marks the stop. Moves pass this on without marking again.
	if (_value) {
		_value->markStarted();
	}
}

Manager::ActiveBasicPointer::ActiveBasicPointer(ActiveBasicPointer &&other) noexcept
: _value(std::exchange(other._value, nullptr)) {
}

auto Manager::ActiveBasicPointer::operator=(ActiveBasicPointer &&other) noexcept
-> ActiveBasicPointer& {
	if (_value != other._value) {
		if (_value) {
			_value->markStopped();
		}
		_value = std::exchange(other._value, nullptr);
	}
	return *this;
}

Manager::ActiveBasicPointer::~ActiveBasicPointer() {
	if (_value) {
		_value->markStopped();
	}
}

bool Manager::ActiveBasicPointer::call(crl::time now) const {
	if (!_value) {
		return false;
	}
	Assert(_value->_started >= 0);

	// The callback may stop, restart or destroy its own animation.
	const auto callback = _value->_callback;
	// An animation restarted during this frame can have a start time later than the frame's, so
	// the time is raised to keep elapsed time from going negative.
	return callback ? callback(std::max(now, _value->_started)) : false;
}

Manager::Manager() {
	Assert(ManagerInstance == nullptr);
	ManagerInstance = this;
}

Manager::~Manager() {
	Assert(ManagerInstance == this);
	// Every animation has to be stopped by now, as stopping one later would find no manager.
	Assert(_active.empty());
	Assert(_starting.empty());

	ManagerInstance = nullptr;
}

void Manager::start(Basic *animation) {
	_forceImmediateUpdate = true;
	if (_updating) {
		// Held back until the frame ends, because growing the active list would disturb the
		// running loop. It already counts as animating.
		_starting.emplace_back(animation);
	} else {
		schedule();
		_active.emplace_back(animation);
	}
}

void Manager::stop(Basic *animation) {
	if (_active.empty() && _starting.empty()) {
		return;
	}
	const auto proj = [&](const ActiveBasicPointer &entry) {
		return (entry.get() == animation);
	};
	if (_updating) {
		_starting.erase(
			std::remove_if(_starting.begin(), _starting.end(), proj),
			_starting.end());

		// Entries of a running frame are emptied, the frame drops them.
		const auto i = std::find_if(_active.begin(), _active.end(), proj);
		if (i != _active.end()) {
			*i = nullptr;
			_removedWhileUpdating = true;
		}
	} else {
		_active.erase(
			std::remove_if(_active.begin(), _active.end(), proj),
			_active.end());
		if (_active.empty()) {
			stopTimer();
		}
	}
}

void Manager::update() {
	if (_active.empty() || _updating || _scheduled) {
		return;
	}
	const auto now = crl::now();
	// Cleared before the callbacks run, so an animation started by one of them still gets its
	// first frame without waiting for the interval.
	_forceImmediateUpdate = false;
	// Queued before the callbacks run, while the time they take still counts towards the interval
	// to the next frame.
	schedule();

	_updating = true;
	_lastUpdateTime = now;

	// No entry is added to or erased from the list while the frame runs,
	// so indices stay valid; a finished entry is emptied at once.
	const auto count = _active.size();
	for (auto i = std::size_t(0); i != count; ++i) {
		if (!_active[i].call(now)) {
			_active[i] = nullptr;
		}
	}
	_removedWhileUpdating = false;
	_active.erase(
		std::remove(_active.begin(), _active.end(), ActiveBasicPointer()),
		_active.end());

	_updating = false;

	if (!_starting.empty()) {
		_active.insert(
			_active.end(),
			std::make_move_iterator(_starting.begin()),
			std::make_move_iterator(_starting.end()));
		_starting.clear();
	}

	// A callback that ran a nested event loop (a modal dialog, a
	// processEvents) let the scheduled run and its timer find this frame
	// in progress, and they re-armed nothing: schedule the next frame here.
	if (!_active.empty() && !_scheduled && !_timerId) {
		schedule();
	}
}

void Manager::schedule() {
	if (_scheduled || _timerId < 0) {
		return;
	}
	// A queued run replaces a waiting timer, so the two never both lead to a frame.
	stopTimer();
	_scheduled = true;
	base::QueueInvoke(this, [=] {
		runScheduled();
	});
}

void Manager::runScheduled() {
	_scheduled = false;
	if (_active.empty()) {
		return;
	}
	const auto elapsed = crl::now() - _lastUpdateTime;
	if (_forceImmediateUpdate || elapsed >= kFrameInterval) {
		update();
	} else {
		// The upper bound matters if the last frame time lies ahead of the current one and the
		// difference exceeds the interval.
		const auto wait = std::clamp(
			kFrameInterval - elapsed,
			crl::time(1),
			kFrameInterval);
		_timerId = startTimer(int(wait), Qt::PreciseTimer);
	}
}

void Manager::stopTimer() {
	if (_timerId > 0) {
		killTimer(_timerId);
		_timerId = 0;
	}
}

void Manager::timerEvent(QTimerEvent *e) {
	if (e->timerId() != _timerId) {
		QObject::timerEvent(e);
		return;
	}
	// Qt timers repeat, so this one is killed after its first shot; update() arranges the next
	// frame.
	stopTimer();
	update();
}

} // namespace Animations
} // namespace Ui
