#include "base/debug_log.h"

#include "base/assertion.h"
#include "base/integration.h"

namespace base {

void LogWriteMain(const QString &message) {
	if (Integration::Exists()) {
		Integration::Instance().logMessage(message);
	}
}

void LogWriteDebug(const QString &message, const char *file, int line) {
	Expects(!LogSkipDebug());

	Integration::Instance().logMessageDebug(QString("%1 (%2 : %3)").arg(
		message,
		QString::fromUtf8(file),
		QString::number(line)));
}

bool LogSkipDebug() {
	return !Integration::Exists() || Integration::Instance().logSkipDebug();
}

} // namespace base
