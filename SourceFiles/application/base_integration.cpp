/*
 * Hands the base layer's hooks on to the logs, the local crash reports or the sandbox and adds no
 * state of its own; the one choice made here is how a method that comes from the event loop is
 * run.
 */
#include "application/base_integration.h"

#include "base/assertion.h"
#include "core/crash_reports.h"
#include "application/sandbox.h"
#include "logs/logs.h"

namespace Core {

BaseIntegration::~BaseIntegration() {
	retire();
}

void BaseIntegration::enterFromEventLoop(FnMut<void()> &&method) {
	const auto instance = QCoreApplication::instance();
	Expects(instance != nullptr);

	// Helper programs and tests run with a plain application object.
	if (const auto sandbox = dynamic_cast<Sandbox*>(instance)) {
		// The sandbox counts the call as an event nesting level until the method returns.
		sandbox->enterFromEventLoop(std::move(method));
	} else {
		method();
	}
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
	Logs::writeFailure("Assertion Failed! " + info);
}

void BaseIntegration::setCrashAnnotation(
		const std::string &key,
		const QString &value) {
	LocalCrashReports::SetAnnotation(key, value);
}

} // namespace Core
