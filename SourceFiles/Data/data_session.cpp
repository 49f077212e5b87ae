#include "Data/data_session.h"

#include "core/settings.h"
#include "storage/cache/storage_cache_database.h"

namespace Data {

Session::Session(const QByteArray &cacheSalt)
: _cache(std::make_unique<Storage::Cache::Database>(
	CachePath(),
	CacheSettings())) {
	_cache->open(CacheKey(cacheSalt));
}

Session::~Session() = default;

Storage::Cache::Database &Session::cache() const {
	return *_cache;
}

QString Session::CachePath() {
	return gWorkingDir + "Tavrio/" + "cache" + '/';
}

Storage::Cache::details::Settings Session::CacheSettings() {
	auto result = Storage::Cache::details::Settings();
	result.maxBundledRecords = 16384;
	result.readBlockSize = 8388608;
	result.maxDataSize = 10485760;
	result.bundleFlushDelay = 900000;
	result.staleRemoveChunk = 256;
	result.compactExcessThreshold = 8388608;
	result.compactFullSizeFactor = 0;
	result.compactChunkSize = 16384;
	result.trackEstimatedTime = true;
	result.totalSizeLimit = 1073741824;
	result.totalTimeLimit = 2678400;
	result.pruneDelay = 5000;
	result.pruneCheckMaxDelay = 3600000;
	result.resetOnWrongKey = true;
	return result;
}

Storage::EncryptionKey Session::CacheKey(const QByteArray &cacheSalt) {
	// No passcode is ever asked for, so the derivation runs 4 rounds.
	return Storage::DeriveCacheKey(QByteArray(), cacheSalt);
}

} // namespace Data
