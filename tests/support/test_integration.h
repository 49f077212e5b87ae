#pragma once

#include "base/integration.h"

#include <QtCore/QStringList>

#include <map>
#include <mutex>

namespace Tests {

// Records what the base layer logs, so tests can assert on log lines.
class RecordingIntegration final : public base::Integration {
public:
	~RecordingIntegration() override;

	void enterFromEventLoop(FnMut<void()> &&method) override;
	bool logSkipDebug() override;
	void logMessageDebug(const QString &message) override;
	void logMessage(const QString &message) override;
	void setCrashAnnotation(
		const std::string &key,
		const QString &value) override;

	void setSkipDebug(bool skip);

	// Also writes every main log line to stderr. The shared test main
	// turns it on in the child process of every death test: the recorded
	// log dies with the child, and the test's pattern matches stderr.
	void setEchoToStderr(bool echo);
	[[nodiscard]] QStringList mainLines() const;
	[[nodiscard]] QStringList debugLines() const;
	[[nodiscard]] std::map<std::string, QString> annotations() const;
	[[nodiscard]] bool mainContains(const QString &part) const;
	void clear();

private:
	// Not a QMutex: the thread sanitizer sees no lock taken inside Qt,
	// and the storage and network threads log while a test reads or
	// clears the lines.
	mutable std::mutex _mutex;
	QStringList _main;
	QStringList _debug;
	std::map<std::string, QString> _annotations;
	bool _skipDebug = true;
	bool _echo = false;

};

// The integration installed by the shared test main.
[[nodiscard]] RecordingIntegration &Log();

// A folder made for this test run; HOME and the XDG folders point into it.
[[nodiscard]] QString TempRoot();

} // namespace Tests
