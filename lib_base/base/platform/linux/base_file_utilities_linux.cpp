#include "base/platform/base_platform_file_utilities.h"

#include "base/assertion.h"
#include "base/debug_log.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

#include <cstdio>

namespace base::Platform {

QString BundledResourcesPath() {
	// The resources sit next to the executable.
	auto result = QCoreApplication::instance()
		? QCoreApplication::applicationDirPath()
		: QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath();
	if (result.isEmpty()) {
		Unexpected("Could not get bundled path!");
	}
	return result;
}

bool RenameWithOverwrite(const QString &from, const QString &to) {
	// Names stay as given: Linux file systems do not normalise them, so a
	// normalised name would be another file.
	return std::rename(
		QFile::encodeName(from).constData(),
		QFile::encodeName(to).constData()) == 0;
}

void ShowInFolder(const QString &path) {
	const auto info = QFileInfo(path);
	if (!info.exists()) {
		LOG(("Platform Error: nothing to show, \"%1\" is gone.").arg(path));
		return;
	}
	// The file managers take no file to select through a URL: the folder
	// is opened.
	QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}

} // namespace base::Platform
