#pragma once

#include <QtCore/QString>

#include <string>

// A plain-text report in "tdata/dumps/" when the process dies of a fatal
// signal, and the marker "tdata/working" for the whole run, so the next
// start knows whether this one ended cleanly.
namespace Core::LocalCrashReports {

// After the logs have started: annotations, folders, handlers.
void Start();

// Once this start is known to be the first instance: reads whether an
// earlier run left the marker, and writes it for this run. A start that
// hands over to a running instance never touches the running one's marker.
void MarkRunning();

// At the very end of a clean run: removes the marker this run wrote.
void Finish();

// Any thread may call it; the value is kept as UTF-8.
void SetAnnotation(const std::string &key, const QString &value);

// The marker of an earlier run was still there when MarkRunning ran.
[[nodiscard]] bool PreviousLaunchUnclean();

} // namespace Core::LocalCrashReports
