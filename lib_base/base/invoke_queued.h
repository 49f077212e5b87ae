#pragma once

#include "base/basic_types.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>

#include <type_traits>
#include <utility>

namespace base {

// Carries one callable to an object; the callable runs on the object's
// thread when the event is delivered, in posting order for one object,
// and is freed unrun when the object goes first.
class InvokeQueuedEvent final : public QEvent {
public:
	static constexpr auto kType = QEvent::Type(60666);

	explicit InvokeQueuedEvent(FnMut<void()> &&method)
	: QEvent(kType)
	, _method(std::move(method)) {
	}

	void invoke() {
		_method();
	}

	// Until an application object takes the event over in its notify,
	// a hook installed with every application object runs it before
	// delivery. Call with false from the main thread before other threads
	// post such events.
	static void SetRunBeforeDelivery(bool enabled);

private:
	FnMut<void()> _method;

};

namespace details {

// Nothing is posted (and the method is freed) for a null context or
// while the application is closing down.
void PostInvokeQueued(const QObject *context, FnMut<void()> &&method);

} // namespace details

template <typename Callable>
void QueueInvoke(const QObject *context, Callable &&callable) {
	details::PostInvokeQueued(
		context,
		FnMut<void()>(std::decay_t<Callable>(std::forward<Callable>(callable))));
}

} // namespace base
