#include "base/debug_log.h"

#include "base/assertion.h"
#include "base/integration.h"

namespace base {

void LogWriteMain(const QString &message) {
	const auto use = Integration::Use();
	if (const auto instance = use.get()) {
		instance->logMessage(message);
	}
}

void LogWriteDebug(const QString &message, const char *file, int line) {
	const auto use = Integration::Use();
	const auto instance = use.get();
	if (!instance) {
		// Ended on another thread since the caller's check.
		return;
	}
	Expects(!LogSkipDebug());

	instance->logMessageDebug(QString("%1 (%2 : %3)").arg(
		message,
		QString::fromUtf8(file),
		QString::number(line)));
}

bool LogSkipDebug() {
	const auto use = Integration::Use();
	const auto instance = use.get();
	return !instance || instance->logSkipDebug();
}

} // namespace base
