#pragma once

#include "base/integration.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <ostream>

namespace Tests {

// Inside a death test: sends log lines to stderr, where the test can
// match the assertion's condition text.
class StderrLog final : public base::Integration {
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

// Writes bytes to a file in a fresh temporary folder.
class TempFile final {
public:
	explicit TempFile(const QByteArray &bytes, const QString &name = "f.strings");

	[[nodiscard]] QString path() const;

private:
	QTemporaryDir _dir;
	QString _path;

};

} // namespace Tests

inline void PrintTo(const QString &value, std::ostream *os) {
	*os << '"' << value.toStdString() << '"';
}
