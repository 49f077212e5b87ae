#pragma once

#include <QtCore/QString>

namespace base::Platform {

// The folder holding the program's packed resource files.
[[nodiscard]] QString BundledResourcesPath();

// Renames `from` onto `to`, replacing a file that exists there.
[[nodiscard]] bool RenameWithOverwrite(const QString &from, const QString &to);

} // namespace base::Platform
