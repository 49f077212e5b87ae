#pragma once

#include <QtCore/QString>

#include <vector>

namespace style::internal {

// Each module notes itself when it begins to fill its own objects, after
// the modules it requires: the log shows the order of one start.
void NoteModuleFilled(const char *name);
[[nodiscard]] const std::vector<QString> &FilledModules();

} // namespace style::internal
