#pragma once

#include "base/json.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace Graphics {

// Crash-recovery copies "crash_*.tavrio" in "tdata/" of the working folder
// written within the last 24 hours, as full paths, newest first.
[[nodiscard]] QStringList crashRecordFiles();

// Deletes the copies crashRecordFiles() lists; older ones stay. Runs after
// every copy write already queued, and returns once the files are gone.
// The note of copies kept by a quit goes with them.
void clearCrashRecordFiles();

// What a crash copy records beside the document: the name of the label
// and the files it was opened from and saved to, so that a restored
// label is saved where it was.
struct CrashRecordOrigin {
	QString templateName;
	QString linkedFilePath;
	QString localDocumentPath;
};

// The document of a crash copy with its origin, and both read back. A
// path that is not an absolute path of a template document is not taken.
[[nodiscard]] json11::Json withCrashRecordOrigin(
	const json11::Json &document,
	const CrashRecordOrigin &origin);
[[nodiscard]] CrashRecordOrigin crashRecordOrigin(const json11::Json &document);
[[nodiscard]] json11::Json withoutCrashRecordOrigin(
	const json11::Json &document);

// A quit that leaves unsaved labels keeps their copies and says so, so
// that the next start offers them back although it ended cleanly.
void markCrashRecordsKept();
[[nodiscard]] bool crashRecordsKept();
void forgetKeptCrashRecords();

// Working folder + "tdata/" + `name`.
[[nodiscard]] QString crashRecordFilePath(const QString &name);

// "crash_<kind>_<name>_<uuid>.tavrio". Separators, "_" and control
// characters of the name become "-" and the name is cut to 100
// characters, so the file name splits back into kind and name.
[[nodiscard]] QString crashRecordFileName(
	int editorKind,
	const QString &templateName,
	const QString &uuid);

// Writes and deletions of copies run one at a time, in order, on a thread
// of their own. A write replaces the file atomically: a crash leaves the
// previous copy or the new one, never a part of it.
void writeCrashRecord(const QString &path, const QByteArray &bytes);
void removeCrashRecord(const QString &path);
// Blocks until every queued write and deletion is done.
void finishCrashRecordWrites();

// The write itself, on the calling thread; false when it failed.
[[nodiscard]] bool writeCrashRecordNow(
	const QString &path,
	const QByteArray &bytes);

// One 10 s main-thread timer per application: each cycle calls `refresh`
// unless the application quits. Later calls do nothing.
void ensureCrashRecordWatcher(std::function<void()> refresh);

} // namespace Graphics
