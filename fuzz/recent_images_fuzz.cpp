// The recently used pictures list, read at start-up, then cleared of the
// local pictures that are gone.
#include "fuzz_support.h"

#include "Storage/storage.h"
#include "core/core_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	Fuzz::WriteFile(
		Storage::Storage::Impl::recentImageFile(),
		Fuzz::Bytes(data, size));

	auto settings = Core::Settings();
	auto storage = Storage::Storage::Impl(settings);
	storage.readRecentImages();
	storage.removeNotExistsImage();
	return 0;
}
