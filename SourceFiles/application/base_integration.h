#pragma once

#include "base/integration.h"

namespace Core {

// The application's side of the base layer's hooks: log lines go to the
// logs, crash annotations to the local crash reports.
class BaseIntegration final : public base::Integration {
public:
	~BaseIntegration() override;

	void enterFromEventLoop(FnMut<void()> &&method) override;
	bool logSkipDebug() override;
	void logMessageDebug(const QString &message) override;
	void logMessage(const QString &message) override;
	void logAssertionViolation(const QString &info) override;
	void setCrashAnnotation(
		const std::string &key,
		const QString &value) override;

};

} // namespace Core
