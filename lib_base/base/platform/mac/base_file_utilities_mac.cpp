#include "base/platform/base_platform_file_utilities.h"

#include <QtCore/QProcess>
#include <QtCore/QStringList>

namespace base::Platform {

void ShowInFolder(const QString &path) {
	// The Finder selects the file. The arguments go as a list, never
	// through a shell; the result is not looked at.
	QProcess::startDetached(
		QStringLiteral("open"),
		QStringList{ QStringLiteral("-R"), path });
}

} // namespace base::Platform
