#pragma once

#include <QtCore/QString>

// The default working folder: "Editor/" in the user's application data
// folder, or an empty text when there is none. Call it after the
// application name is set, which the folder depends on.
[[nodiscard]] QString psAppDataPath();

// The path of the program as the system reports it; the launcher follows
// a symbolic link to its target.
[[nodiscard]] QString psBundlePath();
