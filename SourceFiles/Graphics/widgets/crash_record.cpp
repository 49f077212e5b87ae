#include "Graphics/widgets/crash_record.h"

#include "core/settings.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace Graphics {
namespace {

constexpr auto kKeepSeconds = 86400;

} // namespace

QStringList crashRecordFiles() {
	const auto folder = QDir(gWorkingDir + "tdata");
	if (!folder.exists()) {
		return {};
	}
	const auto entries = folder.entryInfoList(
		{ "crash_*.tavrio" },
		QDir::Files,
		QDir::Time);
	const auto now = QDateTime::currentDateTimeUtc();
	const auto limit = now.addSecs(-kKeepSeconds);
	const auto within = [&](const QDateTime &time) {
		return time.isValid() && (time >= limit) && (time <= now);
	};
	auto result = QStringList();
	for (const auto &entry : entries) {
		if (within(entry.birthTime()) || within(entry.lastModified())) {
			result.push_back(entry.absoluteFilePath());
		}
	}
	return result;
}

void clearCrashRecordFiles() {
	for (const auto &path : crashRecordFiles()) {
		QFile::remove(path);
	}
}

} // namespace Graphics
