// The runtime configuration file in the working folder.
#include "fuzz_support.h"

#include "core/launcher_arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	const auto path = Fuzz::Folder() + "tavrio_connect_runtime.conf";
	Fuzz::WriteFile(path, Fuzz::Bytes(data, size));

	(void)Core::ReadShowApiEnvironmentMenu(path);
	return 0;
}
