#include "ui/main_queue_processor.h"

#include "base/integration.h"
#include "core/sandbox.h"
#include "crl/crl_on_main.h"
#include "rpl/with_next.h"

namespace Ui {
namespace {

void ProcessorInvoker(void (*invoke)(void*), void *data) {
	base::Integration::Instance().enterFromEventLoop([=] { invoke(data); });
}

} // namespace

MainQueueProcessor::MainQueueProcessor() {
	crl::details::_main_wrapper = &ProcessorInvoker;

	Core::Sandbox::Instance().widgetUpdateRequests(
	) | rpl::with_next([] {
		crl::details::drain_main_queue();
	}, _lifetime);
}

bool MainQueueProcessor::event(QEvent *event) {
	return QObject::event(event);
}

} // namespace Ui
