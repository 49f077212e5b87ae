#include "ui/platform/platform_compositing.h"

namespace Ui::Platform::details {

bool SystemBlendsTranslucentWindows() {
	// The window server always composites.
	return true;
}

} // namespace Ui::Platform::details
