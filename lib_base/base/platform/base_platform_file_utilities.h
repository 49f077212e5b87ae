#pragma once

#include <QtCore/QString>

namespace base::Platform {

// The folder holding the program's packed resource files.
[[nodiscard]] QString BundledResourcesPath();

// Renames `from` onto `to`, replacing a file that exists there.
[[nodiscard]] bool RenameWithOverwrite(const QString &from, const QString &to);

// Shows the file's folder in the system's file manager, with the file
// selected where the platform can. A file that is gone shows nothing.
void ShowInFolder(const QString &path);

} // namespace base::Platform
