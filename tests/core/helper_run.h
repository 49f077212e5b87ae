#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Tests {

// One run of core_test_helper: how it ended and what it printed.
struct HelperRun {
	bool finished = false;
	bool crashed = false;
	int exitCode = -1;
	QString output;
};

// Runs core_test_helper <mode> <working dir> [tag] and waits for it.
[[nodiscard]] HelperRun RunCoreHelper(
	const QString &mode,
	const QString &workingDir,
	const QString &tag = QString());

// The whole file as UTF-8, or an empty text when it cannot be read.
[[nodiscard]] QString ReadText(const QString &path);

} // namespace Tests
