#include "base/platform/base_platform_file_utilities.h"

#include <QtCore/QCoreApplication>

namespace base::Platform {

QString BundledResourcesPath() {
	// The resource files are installed beside the executable.
	return QCoreApplication::applicationDirPath();
}

} // namespace base::Platform
