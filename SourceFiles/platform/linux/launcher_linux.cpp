#include "platform/linux/launcher_linux.h"

#include "base/base_file_utilities.h"

namespace Platform {

Launcher::Launcher(int argc, char *argv[])
: Core::Launcher(argc, argv) {
}

void Launcher::initHook() {
	base::RegisterBundledResources("Editor.rcc");
}

} // namespace Platform
