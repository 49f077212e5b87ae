#pragma once

#include "base/basic_types.h"

#include <QtCore/QString>

#include <string>

namespace base {

// The one way the base layer reaches the application: logging, crash
// annotations and running code as if entered from the event loop.
// Constructing an object makes it the process-wide instance.
class Integration {
public:
	static void Set(Integration *instance);
	[[nodiscard]] static bool Exists();
	[[nodiscard]] static Integration &Instance();

	Integration();
	Integration(const Integration &other) = delete;
	Integration &operator=(const Integration &other) = delete;

	virtual void enterFromEventLoop(FnMut<void()> &&method) = 0;
	[[nodiscard]] virtual bool logSkipDebug() = 0;
	virtual void logMessageDebug(const QString &message) = 0;
	virtual void logMessage(const QString &message) = 0;
	virtual void logAssertionViolation(const QString &info);
	virtual void setCrashAnnotation(
		const std::string &key,
		const QString &value);

	virtual ~Integration();

};

} // namespace base
