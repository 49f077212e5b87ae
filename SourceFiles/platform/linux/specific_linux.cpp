#include "platform/platform_specific.h"

#include <QtCore/QStandardPaths>

QString psAppDataPath() {
	const auto folder = QStandardPaths::writableLocation(
		QStandardPaths::AppDataLocation);
	return folder.isEmpty() ? QString() : (folder + "/Editor/");
}

QString psBundlePath() {
	return QStringLiteral("/proc/self/exe");
}
