#pragma once

#include "support/qt_print.h"
#include "support/test_integration.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <ostream>

namespace Tests {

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

namespace Lang {
class Instance;
} // namespace Lang

namespace Tests {

// A language pack registered as the process's pack while it lives.
class RegisteredPack final {
public:
	RegisteredPack();
	~RegisteredPack();

	[[nodiscard]] Lang::Instance &pack();

	// Loads a UTF-8 file with the given text into the pack.
	bool load(const QByteArray &content);

private:
	std::unique_ptr<Lang::Instance> _pack;

};

} // namespace Tests
