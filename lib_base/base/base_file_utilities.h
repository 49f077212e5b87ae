#pragma once

#include <QtCore/QString>

namespace base {

// Registers a packed resource file that ships next to the program; a
// missing one ends the process, nothing can be drawn without it.
void RegisterBundledResources(const QString &name);

} // namespace base
