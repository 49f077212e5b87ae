#include "core/base_integration.h"

#include "core/crash_reports.h"
#include "logs/logs.h"

namespace Core {

void BaseIntegration::enterFromEventLoop(FnMut<void()> &&method) {
	// Runs the method at once until the sandbox's event-loop entry exists.
	method();
}

bool BaseIntegration::logSkipDebug() {
	return Logs::started();
}

void BaseIntegration::logMessageDebug(const QString &message) {
	Logs::writeDebug(message);
}

void BaseIntegration::logMessage(const QString &message) {
	Logs::writeMain(message);
}

void BaseIntegration::logAssertionViolation(const QString &info) {
	Logs::writeMain("Assertion Failed! " + info);
}

void BaseIntegration::setCrashAnnotation(
		const std::string &key,
		const QString &value) {
	LocalCrashReports::SetAnnotation(key, value);
}

} // namespace Core
