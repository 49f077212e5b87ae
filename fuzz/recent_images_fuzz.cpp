// The recently used pictures list as read at start-up, before its entries
// become picture records.
#include "fuzz_support.h"

#include "Storage/storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	const auto path = Storage::Storage::Impl::recentImageFile();
	Fuzz::WriteFile(path, Fuzz::Bytes(data, size));
	(void)Storage::ReadRecentImages(path);
	return 0;
}
