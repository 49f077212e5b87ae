#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class QDateTime;
class QTime;

// One main log per launch, log_start0.txt to log_start9.txt in the working
// folder. Lines logged before the file opens are held and written after the
// launch lines; debug lines are formatted but reach no file.
namespace Logs {

// Opens the main log and writes the launch lines and the held lines.
// Called once, after the working folder has been fixed.
void startLogging(
	const QString &initialWorkingDir,
	const QStringList &commandLine);

// Closes the main log. Lines logged afterwards, from any thread, are dropped.
void stopLogging();

// Whether the main log is open.
[[nodiscard]] bool started();

// The lines held for the main log until it opens.
[[nodiscard]] int heldLineCount();

// Any thread may call these.
void writeMain(const QString &text);
void writeDebug(const QString &text);

// A main line about a failure that ends the process: while no log file is
// open it goes, after the lines held so far, to stderr as well.
void writeFailure(const QString &text);

// "[2024.03.07 09:05:01] text\n": the year unpadded, the rest two digits.
[[nodiscard]] QString FormatMainLine(const QDateTime &when, const QString &text);

// "[hh:mm:ss.zzz 07-0000012] text\n": thread number and running line number.
[[nodiscard]] QString FormatDebugLine(
	const QTime &when,
	int threadId,
	int index,
	const QString &text);

} // namespace Logs
