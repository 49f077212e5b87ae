#pragma once

#include <QtCore/QString>

namespace base::Platform {

// The folder that holds the program's packed resource files.
[[nodiscard]] QString BundledResourcesPath();

} // namespace base::Platform
