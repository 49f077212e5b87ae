/*
 * Makes the Linux window helper, which overrides none of the BasicWindowHelper defaults; the
 * caller owns the result.
 */
#include "ui/platform/linux/window_helper_linux.h"

namespace Ui::Platform {

WindowHelper::WindowHelper(gsl::not_null<RpWidget*> window)
: BasicWindowHelper(window) {
}

std::unique_ptr<BasicWindowHelper> CreateWindowHelper(
		gsl::not_null<RpWidget*> window) {
	return std::make_unique<WindowHelper>(window);
}

} // namespace Ui::Platform
