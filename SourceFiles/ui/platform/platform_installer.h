#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace Ui::Platform {

// Starts a program detached: false with the reason in `error` when it did
// not start. The application's process-start seam is one.
using StartDetached = std::function<bool(
	const QString &program,
	const QStringList &arguments,
	const QString &workingFolder,
	QString *error)>;

// The file suffixes of this platform's installation packages, with their
// dot, lower case.
[[nodiscard]] QStringList InstallerSuffixes();

// The program that opens an installation package here.
[[nodiscard]] QString InstallerOpener();

// Whether a downloaded file of this name may be handed to the installer:
// one of InstallerSuffixes(), whatever the case.
[[nodiscard]] bool IsInstallerFileName(const QString &name);

// Hands the package at `path` to the system's handler of packages
// ("open" on macOS, xdg-open on Linux) through `start`, with the path as
// the only argument and no shell between. False, with the reason in
// `error`, for a path that is no installation package or a failed start.
bool OpenInstaller(
	const QString &path,
	const StartDetached &start,
	QString *error);

} // namespace Ui::Platform
