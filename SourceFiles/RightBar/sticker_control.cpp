#include "RightBar/sticker_control.h"

#include "base/debug_log.h"

namespace RightBar::Sticker {

Control &Control::instance() {
	static auto result = Control();
	return result;
}

void Control::checkVersion(bool manual) {
	++(manual ? _manualChecks : _silentChecks);
	LOG(("Editor Info: no version check to send yet (%1)."
		).arg(manual ? "manual" : "silent"));
}

} // namespace RightBar::Sticker
