#pragma once

#include "ui/platform/basic_window_helper.h"

namespace Ui::Platform {

// The system frames and titles the window here, so every operation keeps
// the defaults. Creating it starts the printer session's USB side.
class WindowHelper final : public BasicWindowHelper {
public:
	explicit WindowHelper(gsl::not_null<RpWidget*> window);

};

} // namespace Ui::Platform
