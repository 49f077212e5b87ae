/*
 * An override wins even when it holds false; without one the system is asked again on every call.
 */
#include "ui/platform/platform_compositing.h"

namespace Ui::Platform {
namespace {

std::optional<bool> Overridden;

} // namespace

bool TranslucentWindowsBlended() {
	return Overridden
		? *Overridden
		: details::SystemBlendsTranslucentWindows();
}

void OverrideTranslucentWindowsBlended(std::optional<bool> blended) {
	Overridden = blended;
}

} // namespace Ui::Platform
