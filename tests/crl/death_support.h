#pragma once

#include "base/integration.h"

#include <cstdio>

namespace Tests {

// Inside a death test the recorded log dies with the child; this one
// prints the assertion line to stderr, where the parent can match it.
class StderrIntegration final : public base::Integration {
public:
	void enterFromEventLoop(FnMut<void()> &&method) override {
		method();
	}
	bool logSkipDebug() override {
		return true;
	}
	void logMessageDebug(const QString &message) override {
	}
	void logMessage(const QString &message) override {
		std::fprintf(stderr, "%s\n", message.toUtf8().constData());
		std::fflush(stderr);
	}
};

} // namespace Tests
