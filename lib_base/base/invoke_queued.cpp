#include "base/invoke_queued.h"

#include <QtCore/QCoreApplication>

#include <atomic>

namespace base {
namespace {

std::atomic<bool> RunBeforeDelivery = true;

// Called by Qt for every event it is about to deliver, on any thread:
// data holds the receiver, the event and the result to report.
bool RunInvokeQueued(void **data) {
	const auto e = static_cast<QEvent*>(data[1]);
	if (e->type() != InvokeQueuedEvent::kType
		|| !RunBeforeDelivery.load(std::memory_order_relaxed)) {
		return false;
	}
	static_cast<InvokeQueuedEvent*>(e)->invoke();
	*static_cast<bool*>(data[2]) = true;
	return true;
}

} // namespace

void InvokeQueuedEvent::SetRunBeforeDelivery(bool enabled) {
	RunBeforeDelivery = enabled;
}

namespace details {

void PostInvokeQueued(const QObject *context, FnMut<void()> &&method) {
	if (!context || QCoreApplication::closingDown()) {
		return;
	}
	QCoreApplication::postEvent(
		const_cast<QObject*>(context),
		new InvokeQueuedEvent(std::move(method)),
		Qt::NormalEventPriority);
}

} // namespace details

} // namespace base

// Registered with every application object, on the main thread, before
// any event can be delivered; the callback list is not safe to change
// while events flow.
static void BaseInstallInvokeQueued() {
	static auto installed = false;
	if (!installed) {
		installed = true;
		QInternal::registerCallback(
			QInternal::EventNotifyCallback,
			base::RunInvokeQueued);
	}
}
Q_COREAPP_STARTUP_FUNCTION(BaseInstallInvokeQueued)
