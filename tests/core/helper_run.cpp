#include "helper_run.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>

namespace Tests {

HelperRun RunCoreHelper(
		const QString &mode,
		const QString &workingDir,
		const QString &tag) {
	auto process = QProcess();
	auto arguments = QStringList{ mode, workingDir };
	if (!tag.isEmpty()) {
		arguments.push_back(tag);
	}
	process.start(QString(TAVRIO_BIN_DIR) + "/core_test_helper", arguments);
	auto result = HelperRun();
	result.finished = process.waitForFinished(60000);
	result.crashed = (process.exitStatus() == QProcess::CrashExit);
	result.exitCode = process.exitCode();
	result.output = QString::fromUtf8(process.readAllStandardOutput());
	return result;
}

QString ReadText(const QString &path) {
	auto file = QFile(path);
	return file.open(QIODevice::ReadOnly)
		? QString::fromUtf8(file.readAll())
		: QString();
}

} // namespace Tests
