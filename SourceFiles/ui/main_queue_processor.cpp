/*
 * Runs main-queue tasks through the integration's event-loop entry and drains the queue on each
 * update request. SetUpdateRequests() has to come before construction, since the constructor reads
 * the stored function only once.
 */
#include "ui/main_queue_processor.h"

#include "base/integration.h"
#include "crl/crl_on_main.h"
#include "rpl/with_next.h"

namespace Ui {
namespace {

Fn<rpl::producer<>()> UpdateRequests;

void ProcessorInvoker(void (*invoke)(void*), void *data) {
	base::Integration::Instance().enterFromEventLoop([=] { invoke(data); });
}

} // namespace

MainQueueProcessor::MainQueueProcessor() {
	crl::details::_main_wrapper = &ProcessorInvoker;

	if (!UpdateRequests) {
		return;
	}
	// The subscription is tied to _lifetime, so it ends with the processor.
	UpdateRequests() | rpl::with_next([] {
		crl::details::drain_main_queue();
	}, _lifetime);
}

void MainQueueProcessor::SetUpdateRequests(
		Fn<rpl::producer<>()> requests) {
	UpdateRequests = std::move(requests);
}

bool MainQueueProcessor::event(QEvent *event) {
	return QObject::event(event);
}

} // namespace Ui
