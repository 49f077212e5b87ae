#pragma once

#include <QtCore/QString>

namespace base {

// Registers a packed resource file that ships next to the program.
void RegisterBundledResources(const QString &name);

} // namespace base
