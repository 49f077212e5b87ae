// The stored records of the download cache: the bytes of a log record as
// the log reader sizes them, and a value file that a store record of the
// log points to, read back through the database.
#include "fuzz_support.h"

#include "storage/cache/storage_cache_types.h"

#include <gsl/span>

namespace {

// The input is the whole value file, else its data area that the cache
// key encrypts.
enum Layer {
	kRawFile,
	kSealed,
	kLayers,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	using namespace Storage::Cache;
	using namespace Storage::Cache::details;

	const auto settings = Fuzz::CacheSettings();
	const auto input = Fuzz::SplitLayer(data, size, kLayers);
	const auto record = gsl::span<const uchar>(
		reinterpret_cast<const uchar*>(input.rest.constData()),
		std::size_t(input.rest.size()));
	for (const auto tracked : { false, true }) {
		(void)ReadRecordSize(record, tracked, settings.maxBundledRecords);
	}

	const auto folder = Fuzz::Folder() + "Tavrio/cache/";
	Fuzz::ClearFolder(folder);
	if (!WriteVersionValue(folder, 0)) {
		return 0;
	}
	const auto versionPath = ComputeVersionPath(folder, 0);
	const auto place = PlaceId{ { 0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC } };
	const auto valuePath = PlacePath(versionPath, place);
	if (input.layer == kSealed) {
		Fuzz::WriteCacheFile(valuePath, input.rest);
	} else {
		Fuzz::WriteFile(valuePath, input.rest);
	}

	// The store record gives the size the file claims to hold, within
	// what a record can say.
	const auto key = Key{ 0x1111111111111111ULL, 0x2222222222222222ULL };
	auto store = StoreWithTime();
	store.tag = 7;
	store.size = PackEntrySize(std::min(
		int64(input.rest.size()),
		kDataSizeLimit - 1));
	store.place = place;
	store.checksum = CountChecksum(input.rest);
	store.key = key;
	store.timeRelative = uint64(Fuzz::kCacheNow);
	store.timeSystem = uint32(Fuzz::kCacheNow);
	Fuzz::WriteCacheFile(
		versionPath + "binlog",
		Fuzz::CacheLogHeader(settings)
			+ QByteArray(reinterpret_cast<const char*>(&store), sizeof(store)));

	Fuzz::RunCache(folder, settings, { key });
	return 0;
}
