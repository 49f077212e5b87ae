#pragma once

#include "base/basic_types.h"
#include "base/binary_guard.h"
#include "base/concurrent_timer.h"
#include "crl/crl_object_async.h"
#include "crl/crl_time.h"
#include "storage/cache/storage_cache_types.h"
#include "storage/storage_encrypted_file.h"
#include "storage/storage_encryption.h"

#include <QtCore/QString>

#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace Storage::Cache::details {

class Cleaner;
class Compactor;

// The cache database itself. It lives on a serial queue of its own: every
// call, timer callback and posted task runs there, so nothing is locked.
class DatabaseObject {
public:
	struct Entry {
		Entry() = default;
		Entry(
			PlaceId place,
			uint8 tag,
			uint32 checksum,
			int64 size,
			uint64 useTime);

		uint64 useTime = 0;
		int64 size = 0;
		uint32 checksum = 0;
		PlaceId place = { { 0 } };
		uint8 tag = 0;
	};
	using Raw = std::pair<Key, Entry>;

	// What tests and benchmarks read of the state.
	struct Stats {
		int64 entries = 0;
		int64 totalSize = 0;
		int64 excessLength = 0;
		int64 binlogSize = 0;
		bool binlogOpen = false;
		EstimatedTimePoint time;
		uint64 oldestUseTime = 0;
		int64 entriesWithOldestTime = 0;
		int64 pendingRemoves = 0;
		int64 pendingAccesses = 0;
		int64 staleQueued = 0;
		bool compactorRunning = false;
		crl::time compactorNextAttempt = 0;
		crl::time compactorDelayAfterFailure = 0;
		bool cleanerRunning = false;
		QString versionPath;
	};

	DatabaseObject(
		crl::weak_on_queue<DatabaseObject> weak,
		const QString &path,
		const Settings &settings,
		UnixTime unixtime = nullptr);

	void reconfigure(const Settings &settings);
	void open(EncryptionKey &&key, FnMut<void(Error)> &&done);
	void close(FnMut<void()> &&done);
	void put(const Key &key, TaggedValue &&value, FnMut<void(Error)> &&done);
	void getWithTag(const Key &key, FnMut<void(TaggedValue&&)> &&done);
	void remove(const Key &key, FnMut<void(Error)> &&done);
	void waitForCleaner(FnMut<void()> &&done);

	// Closes, drops the compactor and the cleaner, and returns once neither
	// runs any more; then calls `done`.
	void stop(FnMut<void()> &&done);

	// The places of every value the index names, for the cleaner; nothing
	// when the database has another version open, or none.
	[[nodiscard]] std::optional<std::vector<PlaceId>> namedPlaces(
		const QString &versionPath) const;

	[[nodiscard]] std::vector<Raw> getManyRaw(const std::vector<Key> &keys) const;
	[[nodiscard]] Stats stats() const;

	// Reports of the compactor, posted to this queue.
	void compactorDone(const QString &path, int64 originalReadTill);
	void compactorFail();

	[[nodiscard]] static QString BinlogFilename();
	[[nodiscard]] static QString CompactReadyFilename();

	~DatabaseObject();

private:
	struct CleanerWrap {
		std::unique_ptr<Cleaner> object;
		base::binary_guard guard;
		FnMut<void()> done;
		uint64 generation = 0;
	};
	struct CompactorWrap {
		CompactorWrap();

		std::unique_ptr<Compactor> object;
		int64 excessLength = 0;
		crl::time nextAttempt = 0;
		crl::time delayAfterFailure = 0;
		base::binary_guard guard;
	};

	template <typename Callback, typename ...Args>
	void invokeCallback(Callback &&callback, Args &&...args) const;

	void checkSettings();
	[[nodiscard]] int64 unixNow() const;
	[[nodiscard]] Error ioError(const QString &path) const;
	[[nodiscard]] QString computePath(Version version) const;
	[[nodiscard]] QString binlogPath(Version version) const;
	[[nodiscard]] QString binlogPath() const;
	[[nodiscard]] QString compactReadyPath(Version version) const;
	[[nodiscard]] QString compactReadyPath() const;
	[[nodiscard]] QString placePath(const PlaceId &place) const;
	[[nodiscard]] bool isFreePlace(const PlaceId &place) const;

	[[nodiscard]] Error openSomeBinlog(EncryptionKey &&key);
	[[nodiscard]] Error openNewBinlog(const EncryptionKey &key);
	[[nodiscard]] File::Result openBinlog(
		Version version,
		File::Mode mode,
		const EncryptionKey &key);
	[[nodiscard]] bool readHeader();
	[[nodiscard]] bool writeHeader();

	void readBinlog();
	template <typename Record>
	void readBinlogHelper();
	template <typename Record>
	[[nodiscard]] bool processRecord(gsl::span<const uchar> data);
	template <typename Record>
	[[nodiscard]] bool processStore(gsl::span<const uchar> data);
	void processMultiRemove(gsl::span<const uchar> data);
	[[nodiscard]] bool processMultiAccess(gsl::span<const uchar> data);

	void setMapEntry(const Key &key, Entry &&entry);
	void eraseMapEntry(const std::unordered_map<Key, Entry>::iterator &i);
	void updateStats(const Entry &was, const Entry &now);
	void recordEntryAccess(const Key &key);

	[[nodiscard]] EstimatedTimePoint countTimePoint() const;
	[[nodiscard]] EstimatedTimePoint storeTimePoint() const;
	[[nodiscard]] uint64 countTimeThreshold(const EstimatedTimePoint &time) const;

	[[nodiscard]] QByteArray readValueData(const PlaceId &place, int64 size) const;
	[[nodiscard]] Error writeValueData(
		const QString &path,
		QByteArray &bytes) const;
	template <typename StoreRecord>
	[[nodiscard]] bool writeStore(
		const Key &key,
		uint8 tag,
		int64 size,
		const PlaceId &place,
		uint32 checksum,
		EstimatedTimePoint time);
	[[nodiscard]] bool writeRecord(gsl::span<uchar> bytes);

	[[nodiscard]] Error writeMultiRemove();
	[[nodiscard]] Error writeMultiAccessBlock();
	void writeBundles();
	void writeBundlesAndCheck();

	[[nodiscard]] bool startDelayedPruning();
	void prune();
	void collectTimeStale(std::set<Key> &stale, int64 &staleTotalSize);
	void collectSizeStale(std::set<Key> &stale, int64 &staleTotalSize);
	void clearStaleNow(const std::set<Key> &stale);
	void clearStaleChunk();
	void clearStaleChunkDelayed();

	void checkCompactor();
	void stopHelpers();
	void createCleaner();
	void cleanerDone(uint64 generation);
	void clearState();

	crl::weak_on_queue<DatabaseObject> _weak;
	QString _base;
	QString _path;
	Settings _settings;
	UnixTime _unixtime;
	EncryptionKey _key;
	File _binlog;
	std::unordered_map<Key, Entry> _map;
	std::set<Key> _removing;
	std::set<Key> _accessed;
	std::vector<Key> _staleQueue;

	EstimatedTimePoint _time;
	int64 _binlogExcessLength = 0;
	int64 _totalSize = 0;
	uint64 _minimalEntryTime = 0;
	int64 _entriesWithMinimalTimeCount = 0;
	bool _cleaningStaleQueued = false;

	base::ConcurrentTimer _writeBundlesTimer;
	base::ConcurrentTimer _pruneTimer;

	HelperTracker _compactors;
	HelperTracker _compactorsWriting;
	HelperTracker _cleaners;
	CleanerWrap _cleaner;
	CompactorWrap _compactor;

};

} // namespace Storage::Cache::details
