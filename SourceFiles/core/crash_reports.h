#pragma once

#include <QtCore/QString>

#include <string>

// A plain-text report in "tdata/dumps/" when the process dies of a fatal
// signal, and the marker "tdata/working" for the whole run, so the next
// start knows whether this one ended cleanly.
namespace Core::LocalCrashReports {

// After the logs have started: annotations, folders, marker, handlers.
void Start();

// At the very end of a clean run: removes the marker.
void Finish();

// Any thread may call it; the value is kept as UTF-8.
void SetAnnotation(const std::string &key, const QString &value);

// The marker of an earlier run was still there when Start ran.
[[nodiscard]] bool PreviousLaunchUnclean();

} // namespace Core::LocalCrashReports
