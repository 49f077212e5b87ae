#pragma once

#include <QtCore/QString>

namespace base {

void LogWriteMain(const QString &message);
void LogWriteDebug(const QString &message, const char *file, int line);
[[nodiscard]] bool LogSkipDebug();

} // namespace base

// LOG(("text %1").arg(value)) writes a main log line.
#define LOG(message) (::base::LogWriteMain(QString message))

// DEBUG_LOG builds its text only while debug lines are wanted.
#define DEBUG_LOG(message) \
	(::base::LogSkipDebug() \
		? void(0) \
		: ::base::LogWriteDebug(QString message, __FILE__, __LINE__))
