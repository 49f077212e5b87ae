#include "base/base_file_utilities.h"

#include "base/assertion.h"
#include "base/platform/base_platform_file_utilities.h"

#include <QtCore/QResource>

namespace base {

void RegisterBundledResources(const QString &name) {
	const auto location = Platform::BundledResourcesPath() + '/' + name;
	if (!QResource::registerResource(location)) {
		Unexpected("Packed resources not found.");
	}
}

} // namespace base
