#pragma once

#include "base/integration.h"

#include <QtCore/QMutex>
#include <QtCore/QStringList>

#include <map>

namespace Tests {

// Records what the base layer logs, so tests can assert on log lines.
class RecordingIntegration final : public base::Integration {
public:
	void enterFromEventLoop(FnMut<void()> &&method) override;
	bool logSkipDebug() override;
	void logMessageDebug(const QString &message) override;
	void logMessage(const QString &message) override;
	void setCrashAnnotation(
		const std::string &key,
		const QString &value) override;

	void setSkipDebug(bool skip);

	// Also writes every main log line to stderr, so a death test can
	// match what the dying process logged.
	void setEchoToStderr(bool echo);
	[[nodiscard]] QStringList mainLines() const;
	[[nodiscard]] QStringList debugLines() const;
	[[nodiscard]] std::map<std::string, QString> annotations() const;
	[[nodiscard]] bool mainContains(const QString &part) const;
	void clear();

private:
	mutable QMutex _mutex;
	QStringList _main;
	QStringList _debug;
	std::map<std::string, QString> _annotations;
	bool _skipDebug = true;
	bool _echo = false;

};

// Inside a death test the recorded log dies with the child; this one
// prints log lines to stderr, where the death test's pattern can see them.
class StderrIntegration final : public base::Integration {
public:
	void enterFromEventLoop(FnMut<void()> &&method) override;
	bool logSkipDebug() override;
	void logMessageDebug(const QString &message) override;
	void logMessage(const QString &message) override;

};

// The integration installed by the shared test main.
[[nodiscard]] RecordingIntegration &Log();

// A folder made for this test run; HOME and the XDG folders point into it.
[[nodiscard]] QString TempRoot();

} // namespace Tests
