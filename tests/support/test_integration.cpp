/*
 * Keeps log lines and crash annotations in memory, with one mutex over the records and the two
 * flags. The queries return copies made under the lock, so a test's list does not change as
 * logging goes on. The mutex is not recursive: a method holding it must not call another that
 * locks.
 */
#include "test_integration.h"

#include <cstdio>

namespace Tests {

RecordingIntegration::~RecordingIntegration() {
	retire();
}

// Runs the method at once on the calling thread, with the mutex free, so the method may log.
void RecordingIntegration::enterFromEventLoop(FnMut<void()> &&method) {
	method();
}

bool RecordingIntegration::logSkipDebug() {
	const auto lock = std::lock_guard(_mutex);
	return _skipDebug;
}

void RecordingIntegration::logMessageDebug(const QString &message) {
	const auto lock = std::lock_guard(_mutex);
	_debug.push_back(message);
}

void RecordingIntegration::logMessage(const QString &message) {
	const auto lock = std::lock_guard(_mutex);
	_main.push_back(message);
	if (_echo) {
		// Written under the lock, so echoed lines keep the order of the recorded ones.
		std::fprintf(stderr, "%s\n", message.toUtf8().constData());
		std::fflush(stderr);
	}
}

void RecordingIntegration::setCrashAnnotation(
		const std::string &key,
		const QString &value) {
	const auto lock = std::lock_guard(_mutex);
	// An empty value removes the key instead of storing an empty text.
	if (value.isEmpty()) {
		_annotations.erase(key);
	} else {
		_annotations[key] = value;
	}
}

void RecordingIntegration::setEchoToStderr(bool echo) {
	const auto lock = std::lock_guard(_mutex);
	_echo = echo;
}

void RecordingIntegration::setSkipDebug(bool skip) {
	const auto lock = std::lock_guard(_mutex);
	_skipDebug = skip;
}

QStringList RecordingIntegration::mainLines() const {
	const auto lock = std::lock_guard(_mutex);
	return _main;
}

QStringList RecordingIntegration::debugLines() const {
	const auto lock = std::lock_guard(_mutex);
	return _debug;
}

std::map<std::string, QString> RecordingIntegration::annotations() const {
	const auto lock = std::lock_guard(_mutex);
	return _annotations;
}

bool RecordingIntegration::mainContains(const QString &part) const {
	const auto lock = std::lock_guard(_mutex);
	for (const auto &line : _main) {
		if (line.contains(part)) {
			return true;
		}
	}
	return false;
}

// Drops the records only; the skip and echo flags stay as set.
void RecordingIntegration::clear() {
	const auto lock = std::lock_guard(_mutex);
	_main.clear();
	_debug.clear();
	_annotations.clear();
}

} // namespace Tests
