#pragma once

#include <QtCore/QStringList>

namespace Graphics {

// Crash-recovery copies "crash_*.tavrio" in "tdata/" of the working folder
// written within the last 24 hours, as full paths, newest first.
[[nodiscard]] QStringList crashRecordFiles();

// Deletes the copies crashRecordFiles() lists; older ones stay.
void clearCrashRecordFiles();

} // namespace Graphics
