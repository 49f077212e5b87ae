/*
 * Judges a package by its file name alone, then hands its absolute path to the platform's opener.
 */
#include "ui/platform/platform_installer.h"

#include <QtCore/QFileInfo>

namespace Ui::Platform {

bool IsInstallerFileName(const QString &name) {
	const auto lower = name.toLower();
	for (const auto &suffix : InstallerSuffixes()) {
		// The name must be longer than the suffix: "A.DEB" passes, a bare ".deb" does not.
		if (lower.size() > suffix.size() && lower.endsWith(suffix)) {
			return true;
		}
	}
	return false;
}

bool OpenInstaller(
		const QString &path,
		const StartDetached &start,
		QString *error) {
	const auto info = QFileInfo(path);
	if (!IsInstallerFileName(info.fileName())) {
		if (error) {
			*error = QString("not an installation package: %1").arg(path);
		}
		return false;
	} else if (!start) {
		if (error) {
			*error = QString("no way to start a program");
		}
		return false;
	}
	// Gives start a valid pointer even when the caller wants no reason.
	auto ignored = QString();
	return start(
		InstallerOpener(),
		QStringList{ info.absoluteFilePath() },
		info.absolutePath(),
		error ? error : &ignored);
}

} // namespace Ui::Platform
