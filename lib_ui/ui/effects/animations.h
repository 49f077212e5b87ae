#pragma once

#include "base/basic_types.h"
#include "crl/crl_time.h"
#include "rpl/lifetime.h"
#include "rpl/variable.h"
#include "ui/effects/animation_value.h"

#include <QtCore/QObject>

#include <memory>
#include <vector>

namespace Ui {
namespace Animations {

class Manager;

// While true, every simple animation reaches its end on its next frame.
[[nodiscard]] rpl::variable<bool> &AnimationsDisabled();

// Simple animations of at most this many milliseconds count as short.
inline constexpr auto kShortAnimationDuration = crl::time(1000);

// How many simple animations currently count as short, and whether any
// does: heavy work may wait while a short one runs.
[[nodiscard]] int RunningShortAnimations();
[[nodiscard]] const rpl::variable<bool> &ShortAnimationRunning();

// A callback run once per frame from start() until it returns false or
// the animation is stopped.
class Basic final {
public:
	Basic() = default;
	Basic(const Basic &other) = delete;
	Basic &operator=(const Basic &other) = delete;
	~Basic();

	void init(Fn<bool(crl::time now)> callback);

	void start();
	void stop();

	[[nodiscard]] crl::time started() const {
		return _started;
	}
	[[nodiscard]] bool animating() const {
		return (_started >= 0);
	}

private:
	friend class Manager;

	void markStarted();
	void markStopped();

	crl::time _started = -1;
	Fn<bool(crl::time now)> _callback;

};

// One value moving from a start to an end over a duration.
class Simple final {
public:
	Simple();
	Simple(const Simple &other) = delete;
	Simple &operator=(const Simple &other) = delete;
	~Simple();

	void start(
		Fn<void()> callback,
		double from,
		double to,
		crl::time duration,
		anim::transition transition = anim::linear);
	void stop();

	[[nodiscard]] bool animating() const;

	// The current value, or `final` once the animation is over (which
	// also frees its data).
	[[nodiscard]] double value(double final) const;

private:
	struct Data;

	void prepare(double from, crl::time duration);
	void markShort(bool isShort);

	mutable std::unique_ptr<Data> _data;

};

// Holds every running basic animation and runs their frames on the main
// thread; the application object owns the one instance.
class Manager final : public QObject {
public:
	Manager();
	~Manager();

	// One reference to an animation in the manager's lists; making one
	// marks the animation started, dropping it marks it stopped.
	class ActiveBasicPointer {
	public:
		ActiveBasicPointer(Basic *value = nullptr);
		ActiveBasicPointer(ActiveBasicPointer &&other) noexcept;
		ActiveBasicPointer &operator=(ActiveBasicPointer &&other) noexcept;
		ActiveBasicPointer(const ActiveBasicPointer &other) = delete;
		ActiveBasicPointer &operator=(const ActiveBasicPointer &other)
			= delete;
		~ActiveBasicPointer();

		[[nodiscard]] bool call(crl::time now) const;

		friend bool operator==(
				const ActiveBasicPointer &a,
				const ActiveBasicPointer &b) {
			return (a._value == b._value);
		}

		[[nodiscard]] Basic *get() const {
			return _value;
		}

	private:
		Basic *_value = nullptr;

	};

	// Frames follow each other at about this interval.
	static constexpr auto kFrameInterval = crl::time(16);

protected:
	void timerEvent(QTimerEvent *e) override;

private:
	friend class Basic;

	void start(Basic *animation);
	void stop(Basic *animation);

	void update();
	void schedule();
	void runScheduled();
	void stopTimer();

	crl::time _lastUpdateTime = 0;
	int _timerId = 0;
	bool _updating = false;
	bool _removedWhileUpdating = false;
	bool _scheduled = false;
	bool _forceImmediateUpdate = false;
	std::vector<ActiveBasicPointer> _active;
	std::vector<ActiveBasicPointer> _starting;
	rpl::lifetime _lifetime;

};

} // namespace Animations
} // namespace Ui
