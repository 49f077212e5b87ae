// The version file of the download cache, which names the folder of the
// current log; the folders of other versions are cleaned away.
#include "fuzz_support.h"

#include "storage/cache/storage_cache_types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	using namespace Storage::Cache::details;

	const auto settings = Fuzz::CacheSettings();
	const auto folder = Fuzz::Folder() + "Tavrio/cache/";
	Fuzz::ClearFolder(folder);
	for (const auto version : { 0, 1 }) {
		Fuzz::WriteCacheFile(
			ComputeVersionPath(folder, version) + "binlog",
			Fuzz::CacheLogHeader(settings));
	}
	Fuzz::WriteFile(VersionFilePath(folder), Fuzz::Bytes(data, size));
	Fuzz::RunCache(folder, settings);
	return 0;
}
