#include "Util/manage_template.h"

#include "base/debug_log.h"
#include "crl/crl_on_main.h"

namespace Util {

rpl::event_stream<std::tuple<int, int, int>> &ManageTemplate::_syncNoticEvent() {
	static auto result = rpl::event_stream<std::tuple<int, int, int>>();
	return result;
}

void ManageTemplate::saveAllToCloudeTask(int templateId) {
	LOG(("ManageTemplate: submitting template %1 is not available."
		).arg(templateId));
	crl::post_main([=] {
		_syncNoticEvent().fire({ templateId, 0, 1 });
	});
}

} // namespace Util
