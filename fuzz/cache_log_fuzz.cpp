// Opening the download cache whose log is the input: the log is replayed
// into the entry map, its torn tail cut, and the database used once.
#include "fuzz_support.h"

#include "storage/cache/storage_cache_types.h"

namespace {

// Bit 0: the input is the whole file, else the data area that the cache
// key encrypts. Bit 1: any excess in the log starts the compactor, which
// reads the log a second time.
constexpr auto kSealed = 1;
constexpr auto kCompact = 2;
constexpr auto kLayers = 4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	using namespace Storage::Cache::details;

	const auto input = Fuzz::SplitLayer(data, size, kLayers);
	auto settings = Fuzz::CacheSettings();
	if (input.layer & kCompact) {
		settings.compactExcessThreshold = 1;
	}
	const auto folder = Fuzz::Folder() + "Tavrio/cache/";
	Fuzz::ClearFolder(folder);
	if (!WriteVersionValue(folder, 0)) {
		return 0;
	}
	const auto binlog = ComputeVersionPath(folder, 0) + "binlog";
	if (input.layer & kSealed) {
		Fuzz::WriteCacheFile(binlog, input.rest);
	} else {
		Fuzz::WriteFile(binlog, input.rest);
	}
	Fuzz::RunCache(folder, settings);
	return 0;
}
