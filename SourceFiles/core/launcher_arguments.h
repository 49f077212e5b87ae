#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// The launcher's readers of outside input: the process arguments and the
// runtime configuration file. They touch no other part of the launcher.
namespace Core {

// One process argument: UTF-8 when it round-trips, else the local 8-bit
// code page; a null entry gives an empty text.
[[nodiscard]] QString DecodeArgument(const char *argument);

// Parses decoded arguments (the program path first) into the process
// settings: gSendPaths, gStartUrl, gQuit, gConfigScale and the working
// folder through cForceWorkingDir.
void ProcessArguments(const QStringList &arguments);

// The arguments as they may be logged: the value of "-key" is masked.
[[nodiscard]] QStringList ArgumentsForLog(const QStringList &arguments);

// Sets gWorkingDir: empty stays empty, anything else becomes an absolute
// folder ending in "/", created and restricted to its owner.
void cForceWorkingDir(const QString &folder);

// The flag as the file at `path` sets it, starting from false.
[[nodiscard]] bool ReadShowApiEnvironmentMenu(const QString &path);

} // namespace Core
