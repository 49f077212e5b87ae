/*
 * Keeps an encrypted cache on disk: each value lies in a file of its own, and an append-only log
 * of records rebuilds the in-memory map on open. put() writes the value file, then the record,
 * then the map; removals and accesses are gathered and logged in bundles. One timer flushes those
 * bundles, another prunes by age and total size. As useless log bytes add up, checkCompactor()
 * starts a rewrite whose result compactorDone() swaps in. The state has no locks: helpers on other
 * queues reach it by posting tasks to this one.
 */
#include "storage/cache/storage_cache_database_object.h"

#include "base/assertion.h"
#include "base/random.h"
#include "crl/crl_async.h"
#include "storage/cache/storage_cache_binlog_reader.h"
#include "storage/cache/storage_cache_cleaner.h"
#include "storage/cache/storage_cache_compactor.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gsl/util>

#include <algorithm>
#include <cstring>
#include <map>

namespace Storage::Cache::details {
namespace {

constexpr auto kInitialDelayAfterFailure = crl::time(10000);
// One day in milliseconds, where the doubling in compactorFail() stops.
constexpr auto kMaxDelayAfterFailure = 24 * 60 * 60 * crl::time(1000);

// The trailing slash lets every path below be built by plain appending.
[[nodiscard]] QString NormalizePath(const QString &path) {
	auto result = QFileInfo(path).absoluteFilePath();
	if (!result.endsWith('/')) {
		result.append('/');
	}
	return result;
}

} // namespace

DatabaseObject::Entry::Entry(
	PlaceId place,
	uint8 tag,
	uint32 checksum,
	int64 size,
	uint64 useTime)
: useTime(useTime)
, size(size)
, checksum(checksum)
, place(place)
, tag(tag) {
}

// Assigning a fresh wrap therefore also sets the retry delay back to its first value.
DatabaseObject::CompactorWrap::CompactorWrap()
: delayAfterFailure(kInitialDelayAfterFailure) {
}

DatabaseObject::DatabaseObject(
	crl::weak_on_queue<DatabaseObject> weak,
	const QString &path,
	const Settings &settings,
	UnixTime unixtime)
: _weak(std::move(weak))
, _base(NormalizePath(path))
, _settings(settings)
, _unixtime(unixtime ? std::move(unixtime) : SystemUnixTime())
, _writeBundlesTimer(_weak, [=] { writeBundlesAndCheck(); })
, _pruneTimer(_weak, [=] { prune(); }) {
	checkSettings();
}

void DatabaseObject::reconfigure(const Settings &settings) {
	// The key is empty only while the database is closed. Tracking decides the record layout, so
	// it must not change under an open log.
	Expects(_key.empty());

	_settings = settings;
	checkSettings();
}

void DatabaseObject::checkSettings() {
	Expects(_settings.staleRemoveChunk > 0);
	Expects(_settings.maxDataSize > 0
		&& _settings.maxDataSize < kDataSizeLimit);
	Expects(_settings.maxBundledRecords > 0
		&& _settings.maxBundledRecords < kBundledRecordsLimit);
	Expects(!_settings.totalTimeLimit
		|| _settings.totalTimeLimit > 0);
	// Zero means no limit. Otherwise the limit must exceed the largest value, or a single entry
	// could overrun it by itself.
	Expects(!_settings.totalSizeLimit
		|| _settings.totalSizeLimit > _settings.maxDataSize);
}

template <typename Callback, typename ...Args>
void DatabaseObject::invokeCallback(
		Callback &&callback,
		Args &&...args) const {
	if (callback) {
		callback(std::forward<Args>(args)...);
	}
}

int64 DatabaseObject::unixNow() const {
	// Never below 1, whatever the clock answers, as zero stands for an unknown time in
	// `_minimalEntryTime`.
	return std::max(_unixtime(), int64(1));
}

Error DatabaseObject::ioError(const QString &path) const {
	return { Error::Type::IO, path };
}

QString DatabaseObject::BinlogFilename() {
	return QStringLiteral("binlog");
}

QString DatabaseObject::CompactReadyFilename() {
	return QStringLiteral("binlog-ready");
}

QString DatabaseObject::computePath(Version version) const {
	return ComputeVersionPath(_base, version);
}

QString DatabaseObject::binlogPath(Version version) const {
	return computePath(version) + BinlogFilename();
}

QString DatabaseObject::binlogPath() const {
	return _path + BinlogFilename();
}

QString DatabaseObject::compactReadyPath(Version version) const {
	return computePath(version) + CompactReadyFilename();
}

QString DatabaseObject::compactReadyPath() const {
	return _path + CompactReadyFilename();
}

QString DatabaseObject::placePath(const PlaceId &place) const {
	return PlacePath(_path, place);
}

bool DatabaseObject::isFreePlace(const PlaceId &place) const {
	return !QFile::exists(placePath(place));
}

void DatabaseObject::open(EncryptionKey &&key, FnMut<void(Error)> &&done) {
	close(nullptr);

	const auto error = openSomeBinlog(std::move(key));
	if (error.type != Error::Type::None) {
		// Clears what a failed attempt left behind before the caller hears of it.
		close(nullptr);
	}
	invokeCallback(done, error);
}

Error DatabaseObject::openSomeBinlog(EncryptionKey &&key) {
	const auto version = ReadVersionValue(_base).value_or(0);
	switch (openBinlog(version, File::Mode::Append, key)) {
	case File::Result::Success: return Error::NoError();
	// An unusable log is not repaired: a new version is begun, and the old folder is left to the
	// cleaner. A locked log is reported instead, since someone else may be using it.
	case File::Result::Failed: return openNewBinlog(key);
	case File::Result::Locked:
		return { Error::Type::Locked, binlogPath(version) };
	case File::Result::KeyMismatch:
		if (_settings.resetOnWrongKey) {
			return openNewBinlog(key);
		}
		return { Error::Type::KeyMismatch, binlogPath(version) };
	}
	Unexpected("Result in DatabaseObject::openSomeBinlog.");
}

Error DatabaseObject::openNewBinlog(const EncryptionKey &key) {
	const auto version = ChooseNewVersion(_base);
	if (!WriteVersionValue(_base, version)) {
		return ioError(VersionFilePath(_base));
	}
	if (openBinlog(version, File::Mode::Create, key)
		!= File::Result::Success) {
		return ioError(binlogPath(version));
	}
	return Error::NoError();
}

File::Result DatabaseObject::openBinlog(
		Version version,
		File::Mode mode,
		const EncryptionKey &key) {
	const auto path = binlogPath(version);
	const auto ready = compactReadyPath(version);
	// Left when compactorDone() got through its first rename but not the second. It holds a
	// complete log, so it replaces the old one before anything is opened.
	if (QFile::exists(ready)) {
		if (!File::Move(ready, path)) {
			return File::Result::Failed;
		}
		(void)SyncFolder(computePath(version));
	}
	const auto result = _binlog.open(path, mode, key);
	if (result != File::Result::Success) {
		return result;
	}
	const auto headerOk = (_binlog.size() > 0)
		? readHeader()
		: writeHeader();
	if (!headerOk) {
		_binlog.close();
		return File::Result::Failed;
	}
	// Set only once the header is accepted; createCleaner() and the replay below rely on the path.
	_path = computePath(version);
	_key = key;
	// Whatever the cleaner posts to this queue waits until this call is over, so namedPlaces()
	// answers from the replayed map.
	createCleaner();
	readBinlog();
	if (_binlog.offset() < _binlog.size()) {
		// Records written from here on must not be followed by the bytes
		// of the torn or invalid tail, which a later replay would read.
		(void)_binlog.truncate();
	}
	if (_settings.trackEstimatedTime && uint64(unixNow()) < _time.system) {
		// The wall clock went back: from now on, elapsed time is measured
		// from the new clock.
		(void)writeMultiAccessBlock();
	}
	if (!startDelayedPruning()) {
		checkCompactor();
	}
	return File::Result::Success;
}

bool DatabaseObject::readHeader() {
	auto bytes = QByteArray(int(sizeof(BasicHeader)), Qt::Uninitialized);
	if (_binlog.read(AsSpan(bytes)) != sizeof(BasicHeader)) {
		return false;
	}
	const auto header = ReadPacked<BasicHeader>(AsSpan(bytes));
	const auto tracked = (header.flags & BasicHeader::kTrackEstimatedTime) != 0;
	// Records with and without time have different lengths, so a log written under the other
	// setting cannot be parsed.
	if (header.format != 0 || tracked != _settings.trackEstimatedTime) {
		return false;
	}
	// Relative time starts equal to the system time of the header and from there only moves
	// forward.
	_time.relative = header.systemTime;
	_time.system = header.systemTime;
	return true;
}

bool DatabaseObject::writeHeader() {
	auto header = BasicHeader();
	if (_settings.trackEstimatedTime) {
		header.flags |= BasicHeader::kTrackEstimatedTime;
		header.systemTime = uint32(unixNow());
	}
	auto bytes = QByteArray(
		reinterpret_cast<const char*>(&header),
		sizeof(header));
	if (!_binlog.write(AsSpan(bytes))) {
		return false;
	}
	_binlog.flush();
	_time.relative = header.systemTime;
	_time.system = header.systemTime;
	return true;
}

void DatabaseObject::readBinlog() {
	if (_settings.trackEstimatedTime) {
		readBinlogHelper<StoreWithTime>();
	} else {
		readBinlogHelper<Store>();
	}
}

template <typename Record>
void DatabaseObject::readBinlogHelper() {
	AssertCustom(
		_settings.readBlockSize >= int64(sizeof(Record)),
		"\"settings.readBlockSize >= sizeof(Record)\"");

	auto reader = BinlogWrapper(_binlog, _settings);
	while (reader.readPart()) {
		while (true) {
			const auto record = reader.readRecord(
				&BinlogReader<Record>::ReadRecordSize);
			if (record.empty()) {
				break;
			} else if (!processRecord<Record>(record)) {
				// A rejected record is handed back, so that it counts as part of the tail that
				// openBinlog() cuts off.
				reader.rollBack(int64(record.size()));
				break;
			}
		}
	}
}

template <typename Record>
bool DatabaseObject::processRecord(gsl::span<const uchar> data) {
	switch (data[0]) {
	case Store::kType:
		return processStore<Record>(data);
	case MultiStore::kType: {
		const auto header = ReadPacked<MultiStore>(data);
		const auto count = ReadRecordsCount(header.count);
		auto parts = data.subspan(sizeof(MultiStore));
		for (auto i = int64(0); i != count; ++i) {
			if (!processStore<Record>(parts)) {
				return false;
			}
			parts = parts.subspan(sizeof(Record));
		}
		return true;
	}
	case MultiRemove::kType:
		processMultiRemove(data);
		return true;
	case MultiAccess::kType:
		return processMultiAccess(data);
	}
	Unexpected("Record type in DatabaseObject::processRecord.");
}

template <typename Record>
bool DatabaseObject::processStore(gsl::span<const uchar> data) {
	const auto record = ReadPacked<Record>(data);
	const auto size = ReadEntrySize(record.size);
	// Zero is refused because an entry of size zero marks a missing one in setMapEntry(); the
	// upper bound also limits what readValueData() allocates.
	if (size <= 0 || size > _settings.maxDataSize) {
		return false;
	}
	auto entry = Entry(
		record.place,
		record.tag,
		record.checksum,
		size,
		_time.relative);
	if constexpr (std::is_same_v<Record, StoreWithTime>) {
		if (record.timeRelative > kMaxTimeRelative) {
			return false;
		}
		entry.useTime = record.timeRelative;
		// The time pair follows the greatest relative time met in the log, so an older record
		// cannot set the clock back.
		if (record.timeRelative > _time.relative) {
			_time.relative = record.timeRelative;
			_time.system = record.timeSystem;
		}
	}
	setMapEntry(record.key, std::move(entry));
	return true;
}

void DatabaseObject::processMultiRemove(gsl::span<const uchar> data) {
	const auto header = ReadPacked<MultiRemove>(data);
	const auto count = ReadRecordsCount(header.count);
	auto keys = data.subspan(sizeof(MultiRemove));
	for (auto i = int64(0); i != count; ++i) {
		const auto key = ReadPacked<Key>(keys);
		keys = keys.subspan(sizeof(Key));
		const auto j = _map.find(key);
		if (j != end(_map)) {
			eraseMapEntry(j);
		}
	}
	// The whole record counts as excess, since a compacted log contains no removals.
	_binlogExcessLength += int64(data.size());
}

bool DatabaseObject::processMultiAccess(gsl::span<const uchar> data) {
	const auto header = ReadPacked<MultiAccess>(data);
	const auto count = ReadRecordsCount(header.count);
	// Checked before the clock or any entry is touched, so a rejected record changes nothing. A
	// record without keys is valid and only carries the time.
	if (header.timeRelative > kMaxTimeRelative) {
		return false;
	} else if (header.timeRelative > _time.relative) {
		_time.relative = header.timeRelative;
		_time.system = header.timeSystem;
	}
	auto keys = data.subspan(sizeof(MultiAccess));
	for (auto i = int64(0); i != count; ++i) {
		const auto key = ReadPacked<Key>(keys);
		keys = keys.subspan(sizeof(Key));
		const auto j = _map.find(key);
		if (j != end(_map)) {
			j->second.useTime = header.timeRelative;
		}
	}
	_binlogExcessLength += int64(data.size());
	return true;
}

void DatabaseObject::setMapEntry(const Key &key, Entry &&entry) {
	// For a new key this creates an entry of size zero, which is how a first store is told from a
	// replacement below.
	auto &already = _map[key];
	updateStats(already, entry);
	if (already.size != 0) {
		_binlogExcessLength += _settings.trackEstimatedTime
			? int64(sizeof(StoreWithTime))
			: int64(sizeof(Store));
	}
	// Keeps the oldest use time and how many entries share it. With times 5, 5 and 8 the minimum
	// is 5 with a count of 2; moving one of the fives to 9 leaves 1, moving the other leaves 0,
	// and the minimum becomes 0, unknown, until collectTimeStale() finds it again.
	const auto t = entry.useTime;
	const auto o = already.useTime;
	if (t != 0 && (!_minimalEntryTime || t < _minimalEntryTime)) {
		_minimalEntryTime = t;
		_entriesWithMinimalTimeCount = 1;
	} else if (t == 0 && _minimalEntryTime == 0) {
	} else if (t != o) {
		if (t == _minimalEntryTime) {
			Assert(_entriesWithMinimalTimeCount > 0);
			++_entriesWithMinimalTimeCount;
		} else if (o == _minimalEntryTime) {
			Assert(_entriesWithMinimalTimeCount > 0);
			if (!--_entriesWithMinimalTimeCount) {
				_minimalEntryTime = 0;
			}
		}
	}
	// Comes last, because the steps above still need the old size and use time.
	already = std::move(entry);
}

void DatabaseObject::eraseMapEntry(
		const std::unordered_map<Key, Entry>::iterator &i) {
	const auto &entry = i->second;
	// An empty entry as the new state takes the full old size off the total.
	updateStats(entry, Entry());
	if (_minimalEntryTime != 0 && _minimalEntryTime == entry.useTime) {
		Assert(_entriesWithMinimalTimeCount > 0);
		if (!--_entriesWithMinimalTimeCount) {
			_minimalEntryTime = 0;
		}
	}
	_map.erase(i);
}

void DatabaseObject::updateStats(const Entry &was, const Entry &now) {
	_totalSize += now.size - was.size;
}

// Adds the system time passed since `_time` to the relative time. From 1000/1000, a clock at 1060
// gives relative 1060; a clock set back to 900 gives a delta of zero, so relative stays 1000. Once
// that pair is written, a clock at 930 gives 1030.
EstimatedTimePoint DatabaseObject::countTimePoint() const {
	const auto now = unixNow();
	const auto delta = std::max(now - int64(_time.system), int64(0));
	auto result = EstimatedTimePoint();
	result.system = uint32(now);

	// Saturates rather than wrapping: time never goes back.
	result.relative = (uint64(delta) > kMaxTimeRelative - std::min(
		_time.relative,
		kMaxTimeRelative))
		? std::max(_time.relative, kMaxTimeRelative)
		: (_time.relative + uint64(delta));
	return result;
}

EstimatedTimePoint DatabaseObject::storeTimePoint() const {
	const auto result = countTimePoint();
	const auto delta = int64(result.relative - _time.relative);
	// Stores close together share one time. With a flush delay of 5000 ms, a step of 3 seconds
	// keeps the old pair and one of 5 seconds takes the new.
	return (delta * 1000 < _settings.bundleFlushDelay) ? _time : result;
}

uint64 DatabaseObject::countTimeThreshold(
		const EstimatedTimePoint &time) const {
	const auto limit = uint64(_settings.totalTimeLimit);
	// With relative time 1000 and a limit of 300, entries last used at 700 or earlier are stale. A
	// clock still below the limit gives zero instead of wrapping around.
	return (limit && time.relative > limit) ? (time.relative - limit) : 0;
}

void DatabaseObject::close(FnMut<void()> &&done) {
	if (_binlog.isOpen()) {
		// Pending removals and accesses exist only in memory, so they must reach the log before it
		// closes.
		writeBundles();
		_binlog.close();
	}
	invokeCallback(done);
	// Needed even if the log was closed already: a failed write closes it but leaves the map
	// filled.
	clearState();
}

void DatabaseObject::put(
		const Key &key,
		TaggedValue &&value,
		FnMut<void(Error)> &&done) {
	if (!_binlog.isOpen()) {
		invokeCallback(done, ioError(VersionFilePath(_base)));
		return;
	} else if (value.bytes.isEmpty()) {
		remove(key, std::move(done));
		return;
	}
	// A removal still pending would be logged after this store and delete the key on the next
	// replay.
	_removing.erase(key);
	// Likewise, a queued pruning step would otherwise remove the value that is about to be stored.
	_staleQueue.erase(
		std::remove(begin(_staleQueue), end(_staleQueue), key),
		end(_staleQueue));

	const auto checksum = CountChecksum(value.bytes);
	AssertCustom(
		value.bytes.size() <= _settings.maxDataSize,
		"\"value.bytes.size() <= _settings.maxDataSize\"");

	const auto i = _map.find(key);
	if (i != end(_map)) {
		const auto &already = i->second;
		// The cheap comparisons come first; the file is read only if they all match, since equal
		// checksums do not prove equal bytes. An identical value costs an access record instead of
		// a rewrite.
		if (already.tag == value.tag
			&& already.size == value.bytes.size()
			&& already.checksum == checksum
			&& readValueData(already.place, already.size) == value.bytes) {
			invokeCallback(done, Error::NoError());
			recordEntryAccess(key);
			return;
		}
	}

	auto place = PlaceId();
	do {
		base::RandomFill(place.data(), place.size());
	} while (!isFreePlace(place));

	const auto path = placePath(place);
	const auto size = int64(value.bytes.size());
	const auto tag = value.tag;
	// The value goes before its record: an interruption in between leaves a file without a name,
	// which the cleaner can remove, rather than a record that points to nothing.
	const auto error = writeValueData(path, value.bytes);
	if (error.type != Error::Type::None) {
		QFile::remove(path);
		invokeCallback(done, error);
		return;
	}
	const auto time = _settings.trackEstimatedTime
		? storeTimePoint()
		: _time;
	const auto written = _settings.trackEstimatedTime
		? writeStore<StoreWithTime>(key, tag, size, place, checksum, time)
		: writeStore<Store>(key, tag, size, place, checksum, time);
	if (!written) {
		// A failed write may leave half a record at the end. Nothing may follow it, so the log is
		// closed, and the next open cuts such a tail off.
		_binlog.close();
		QFile::remove(path);
		invokeCallback(done, ioError(binlogPath()));
		return;
	}
	if (time.relative > _time.relative) {
		_time = time;
	}
	// Copied now, because setMapEntry() overwrites the place in the map.
	const auto old = (i != end(_map))
		? std::make_optional(i->second.place)
		: std::nullopt;
	setMapEntry(key, Entry(
		place,
		tag,
		checksum,
		size,
		_settings.trackEstimatedTime ? time.relative : _time.relative));
	// The old file goes only after the new record is in the log, so the key has a value at every
	// step.
	if (old) {
		QFile::remove(placePath(*old));
	}
	invokeCallback(done, Error::NoError());
	if (!startDelayedPruning()) {
		checkCompactor();
	}
}

template <typename StoreRecord>
bool DatabaseObject::writeStore(
		const Key &key,
		uint8 tag,
		int64 size,
		const PlaceId &place,
		uint32 checksum,
		EstimatedTimePoint time) {
	auto record = StoreRecord();
	record.tag = tag;
	record.size = PackEntrySize(size);
	record.place = place;
	record.checksum = checksum;
	record.key = key;
	if constexpr (std::is_same_v<StoreRecord, StoreWithTime>) {
		record.timeRelative = time.relative;
		record.timeSystem = time.system;
	}
	return writeRecord(gsl::span<uchar>(
		reinterpret_cast<uchar*>(&record),
		sizeof(record)));
}

bool DatabaseObject::writeRecord(gsl::span<uchar> bytes) {
	if (!_binlog.write(bytes)) {
		return false;
	}
	// Flushed after each record, since CatchUp() reads the same log through a file object of its
	// own.
	_binlog.flush();
	return true;
}

Error DatabaseObject::writeValueData(
		const QString &path,
		QByteArray &bytes) const {
	auto file = File();
	switch (file.open(path, File::Mode::Create, _key)) {
	case File::Result::Failed: return ioError(path);
	case File::Result::Locked: return { Error::Type::Locked, path };
	case File::Result::KeyMismatch:
		Unexpected("Result in DatabaseObject::put.");
	case File::Result::Success: break;
	}
	// The file holds whole cipher blocks, so the tail is padded with random bytes. With blocks of
	// 16, a value of 35 bytes is written as 32 plus a block of 3 real and 13 random ones; the true
	// size is kept in the record.
	const auto size = std::size_t(bytes.size());
	const auto whole = size - (size % kBlockSize);
	auto data = AsSpan(bytes);
	if (whole && !file.write(data.subspan(0, whole))) {
		return ioError(path);
	}
	if (const auto left = size - whole) {
		auto last = std::array<uchar, kBlockSize>();
		std::memcpy(last.data(), data.data() + whole, left);
		base::RandomFill(last.data() + left, kBlockSize - left);
		if (!file.write(last)) {
			return ioError(path);
		}
	}
	file.flush();
	return Error::NoError();
}

QByteArray DatabaseObject::readValueData(
		const PlaceId &place,
		int64 size) const {
	auto file = File();
	switch (file.open(placePath(place), File::Mode::Read, _key)) {
	case File::Result::Failed:
	case File::Result::KeyMismatch: return QByteArray();
	case File::Result::Locked: Unexpected("Result in DatabaseObject::get.");
	case File::Result::Success: break;
	}
	// Every failure gives an empty array. That is unambiguous, since put() turns empty values into
	// removals.
	if (size <= 0 || size > _settings.maxDataSize) {
		return QByteArray();
	}
	auto result = QByteArray(int(size), Qt::Uninitialized);
	auto data = AsSpan(result);
	const auto whole = std::size_t(size) - (std::size_t(size) % kBlockSize);
	if (whole && file.read(data.subspan(0, whole)) != whole) {
		return QByteArray();
	}
	if (const auto left = std::size_t(size) - whole) {
		auto last = std::array<uchar, kBlockSize>();
		// The last block is read whole, padding included, and only its real bytes are copied out.
		if (file.read(last) != last.size()) {
			return QByteArray();
		}
		std::memcpy(data.data() + whole, last.data(), left);
	}
	return result;
}

void DatabaseObject::getWithTag(
		const Key &key,
		FnMut<void(TaggedValue&&)> &&done) {
	const auto i = _map.find(key);
	if (i == end(_map)) {
		invokeCallback(done, TaggedValue());
		return;
	}
	const auto &entry = i->second;
	auto bytes = readValueData(entry.place, entry.size);
	if (!bytes.isEmpty() && CountChecksum(bytes) == entry.checksum) {
		const auto tag = entry.tag;
		invokeCallback(done, TaggedValue(std::move(bytes), tag));
		recordEntryAccess(key);
	} else {
		// A missing or damaged file makes the entry worthless, so the key is dropped. `entry` must
		// not be used after this call, which erases it from the map.
		remove(key, nullptr);
		invokeCallback(done, TaggedValue());
	}
}

void DatabaseObject::remove(const Key &key, FnMut<void(Error)> &&done) {
	if (!_binlog.isOpen()) {
		invokeCallback(done, ioError(VersionFilePath(_base)));
		return;
	}
	const auto i = _map.find(key);
	if (i == end(_map)) {
		invokeCallback(done, Error::NoError());
		return;
	}
	// Only the log record is delayed; map and file change right away. If the record is lost, the
	// replayed entry names a missing file and getWithTag() drops it then.
	_removing.emplace(key);
	if (int64(_removing.size()) >= _settings.maxBundledRecords) {
		(void)writeMultiRemove();
	} else if (!_writeBundlesTimer.isActive()) {
		_writeBundlesTimer.callOnce(_settings.bundleFlushDelay);
	}
	// Built before eraseMapEntry() invalidates the iterator.
	const auto path = placePath(i->second.place);
	eraseMapEntry(i);
	// A file that was gone already counts as removed.
	if (QFile::remove(path) || !QFile::exists(path)) {
		invokeCallback(done, Error::NoError());
	} else {
		invokeCallback(done, ioError(path));
	}
}

void DatabaseObject::recordEntryAccess(const Key &key) {
	if (!_settings.trackEstimatedTime) {
		return;
	}
	// A set, so repeated reads of a key between two flushes take one place in the record.
	_accessed.emplace(key);
	if (int64(_accessed.size()) >= _settings.maxBundledRecords) {
		(void)writeMultiAccessBlock();
	} else if (!_writeBundlesTimer.isActive()) {
		_writeBundlesTimer.callOnce(_settings.bundleFlushDelay);
	}
	if (!startDelayedPruning()) {
		checkCompactor();
	}
}

Error DatabaseObject::writeMultiRemove() {
	AssertCustom(
		int64(_removing.size()) <= _settings.maxBundledRecords,
		"\"_removing.size() <= _settings.maxBundledRecords\"");

	if (_removing.empty()) {
		return Error::NoError();
	}
	const auto count = int64(_removing.size());
	const auto header = MultiRemove(count);
	auto bytes = QByteArray(
		reinterpret_cast<const char*>(&header),
		sizeof(header));
	bytes.reserve(int(sizeof(header) + count * sizeof(Key)));
	for (const auto &key : _removing) {
		bytes.append(reinterpret_cast<const char*>(&key), sizeof(Key));
	}
	_removing.clear();
	if (!writeRecord(AsSpan(bytes))) {
		// Closed for the same reason as in put(): no record may follow a half-written one.
		_binlog.close();
		return ioError(binlogPath());
	}
	_binlogExcessLength += bytes.size();
	return Error::NoError();
}

// An empty set is allowed: openBinlog() uses such a record to note the new clock after the system
// time went back.
Error DatabaseObject::writeMultiAccessBlock() {
	AssertCustom(
		_settings.trackEstimatedTime,
		"\"_settings.trackEstimatedTime\"");
	AssertCustom(
		int64(_accessed.size()) <= _settings.maxBundledRecords,
		"\"_accessed.size() <= _settings.maxBundledRecords\"");

	const auto time = countTimePoint();
	const auto count = int64(_accessed.size());
	_time = time;
	const auto header = MultiAccess(time, count);
	auto bytes = QByteArray(
		reinterpret_cast<const char*>(&header),
		sizeof(header));
	bytes.reserve(int(sizeof(header) + count * sizeof(Key)));
	for (const auto &key : _accessed) {
		const auto i = _map.find(key);
		if (i != end(_map)) {
			// The oldest time is not adjusted here and may lag behind; collectTimeStale() counts
			// it afresh when it looks due.
			i->second.useTime = time.relative;
		}
		// A key removed in the meantime is still written, and replay skips it.
		bytes.append(reinterpret_cast<const char*>(&key), sizeof(Key));
	}
	_accessed.clear();
	if (!writeRecord(AsSpan(bytes))) {
		_binlog.close();
		return ioError(binlogPath());
	}
	_binlogExcessLength += bytes.size();
	return Error::NoError();
}

void DatabaseObject::writeBundles() {
	(void)writeMultiRemove();
	// The check for emptiness matters, because an access record would be written even without
	// keys.
	if (_settings.trackEstimatedTime && !_accessed.empty()) {
		(void)writeMultiAccessBlock();
	}
}

void DatabaseObject::writeBundlesAndCheck() {
	writeBundles();
	checkCompactor();
}

// Answers whether pruning is due. Callers look at the compactor only if it is not, because pruning
// adds removals to the log and clearStaleNow() or clearStaleChunk() repeats the check afterwards.
bool DatabaseObject::startDelayedPruning() {
	if (!_settings.trackEstimatedTime || _map.empty()) {
		return false;
	}
	const auto threshold = countTimeThreshold(countTimePoint());
	const auto pruning = (_settings.totalSizeLimit > 0
			&& _totalSize > _settings.totalSizeLimit)
		|| (_minimalEntryTime == 0)
		|| (_minimalEntryTime <= threshold);
	if (pruning) {
		// A distant check is brought forward, but one already near is kept: restarting it on each
		// access could put pruning off forever.
		if (!_pruneTimer.isActive()
			|| _pruneTimer.timeLeft() > _settings.pruneDelay) {
			_pruneTimer.callOnce(_settings.pruneDelay);
		}
	} else if (!_pruneTimer.isActive()) {
		// Seconds until the oldest entry expires: a minimum of 1000 and a threshold of 940 give
		// 60000 ms, capped by the longest delay. The comparison comes before the multiplication so
		// that a huge difference cannot overflow.
		const auto seconds = _minimalEntryTime - threshold;
		const auto limit = uint64(_settings.pruneCheckMaxDelay);
		const auto delay = (seconds > limit / 1000)
			? limit
			: std::min(seconds * 1000, limit);
		_pruneTimer.callOnce(crl::time(delay));
	}
	return pruning;
}

void DatabaseObject::prune() {
	// An earlier round is still working through its queue, and it checks again when it ends.
	if (!_staleQueue.empty()) {
		return;
	}
	auto stale = std::set<Key>();
	auto staleTotalSize = int64();
	// Age comes first, so that the size pass can subtract what expires anyway.
	collectTimeStale(stale, staleTotalSize);
	collectSizeStale(stale, staleTotalSize);
	if (int64(stale.size()) <= _settings.staleRemoveChunk) {
		clearStaleNow(stale);
	} else {
		_staleQueue = std::vector<Key>(begin(stale), end(stale));
		clearStaleChunk();
	}
}

void DatabaseObject::collectTimeStale(
		std::set<Key> &stale,
		int64 &staleTotalSize) {
	if (!_settings.totalTimeLimit) {
		return;
	}
	const auto threshold = countTimeThreshold(countTimePoint());
	// An unknown oldest time is found again by the same walk.
	if (_minimalEntryTime != 0 && _minimalEntryTime > threshold) {
		return;
	}
	// Reset and counted again over the entries that stay, so the walk also restores an unknown
	// minimum.
	_minimalEntryTime = 0;
	_entriesWithMinimalTimeCount = 0;
	for (const auto &[key, entry] : _map) {
		if (entry.useTime <= threshold) {
			stale.emplace(key);
			staleTotalSize += entry.size;
		} else if (!_minimalEntryTime || entry.useTime < _minimalEntryTime) {
			_minimalEntryTime = entry.useTime;
			_entriesWithMinimalTimeCount = 1;
		} else if (entry.useTime == _minimalEntryTime) {
			++_entriesWithMinimalTimeCount;
		}
	}
}

void DatabaseObject::collectSizeStale(
		std::set<Key> &stale,
		int64 &staleTotalSize) {
	// With a total of 1000, a limit of 800 and 50 already stale, 150 more must go.
	const auto removeSize = _settings.totalSizeLimit
		? (_totalSize - _settings.totalSizeLimit - staleTotalSize)
		: 0;
	if (removeSize <= 0) {
		return;
	}
	// Candidates ordered by use time, the latest first; equal times keep
	// the walking order.
	using Bucket = std::pair<const Key, Entry>;
	auto oldest = std::multimap<uint64, const Bucket*, std::greater<>>();
	auto oldestTotalSize = int64();
	// The most recently used candidate can be dropped if the others and the new one still free
	// enough. To free 100, with candidates of 60 used at 9 and 70 used at 5, adding 40 used at 3
	// drops the first: 70 + 40 is 110.
	const auto canRemoveFirst = [&](const Entry &adding) {
		const auto i = oldest.begin();
		return (i != oldest.end())
			&& (i->first >= adding.useTime)
			&& (oldestTotalSize - i->second->second.size + adding.size
				>= removeSize);
	};
	for (const auto &bucket : _map) {
		const auto &entry = bucket.second;
		if (stale.find(bucket.first) != end(stale)) {
			// Already counted by age; a second count would free too little.
			continue;
		} else if (oldestTotalSize >= removeSize
			&& entry.useTime >= oldest.begin()->first) {
			continue;
		}
		while (canRemoveFirst(entry)) {
			oldestTotalSize -= oldest.begin()->second->second.size;
			oldest.erase(oldest.begin());
		}
		// Pointers into the map hold because nothing is inserted or erased during the walk.
		oldest.emplace(entry.useTime, &bucket);
		oldestTotalSize += entry.size;
	}
	for (const auto &[time, bucket] : oldest) {
		stale.emplace(bucket->first);
		staleTotalSize += bucket->second.size;
	}
}

void DatabaseObject::clearStaleNow(const std::set<Key> &stale) {
	if (stale.empty()) {
		return;
	}
	for (const auto &key : stale) {
		remove(key, nullptr);
	}
	if (!startDelayedPruning()) {
		checkCompactor();
	}
}

void DatabaseObject::clearStaleChunk() {
	if (_staleQueue.empty()) {
		return;
	}
	const auto size = _staleQueue.size();
	const auto take = std::min(std::size_t(_settings.staleRemoveChunk), size);
	// Taken from the end so that the rest need not move. With 2500 keys and chunks of 1000, the
	// steps remove 1500 to 2499, then 500 to 1499, then 0 to 499.
	for (auto i = size - take; i != size; ++i) {
		remove(_staleQueue[i], nullptr);
	}
	_staleQueue.resize(size - take);
	if (_staleQueue.empty()) {
		_staleQueue = std::vector<Key>();
		if (!startDelayedPruning()) {
			checkCompactor();
		}
	} else {
		clearStaleChunkDelayed();
	}
}

void DatabaseObject::clearStaleChunkDelayed() {
	if (_cleaningStaleQueued) {
		return;
	}
	_cleaningStaleQueued = true;
	// Posted rather than called, so tasks already waiting on the queue run between chunks. The
	// flag keeps a second step from being queued and is cleared first, so that the step can queue
	// its successor.
	_weak.with([](DatabaseObject &that) {
		that._cleaningStaleQueued = false;
		that.clearStaleChunk();
	});
}

void DatabaseObject::waitForCleaner(FnMut<void()> &&done) {
	// Ends because each call takes at least one key: checkSettings() requires a positive chunk.
	while (!_staleQueue.empty()) {
		clearStaleChunk();
	}
	if (_cleaner.object) {
		_cleaner.done = std::move(done);
	} else {
		invokeCallback(done);
	}
}

void DatabaseObject::createCleaner() {
	auto [first, second] = base::make_binary_guard();
	// A cleaner from an earlier open may still report its end; the number lets cleanerDone()
	// ignore it.
	const auto generation = ++_cleaner.generation;
	_cleaner.done = nullptr;
	_cleaner.guard = std::move(first);
	_cleaner.object = std::make_unique<Cleaner>(
		_weak,
		_base,
		_path,
		std::move(second),
		_cleaners.start(),
		[weak = _weak, generation](Error /*error*/) {
			weak.with([=](DatabaseObject &that) {
				that.cleanerDone(generation);
			});
		});
}

void DatabaseObject::cleanerDone(uint64 generation) {
	if (generation != _cleaner.generation) {
		return;
	}
	// Moved out and called last, when the fields already show that no cleaner is running.
	auto done = std::move(_cleaner.done);
	_cleaner.object = nullptr;
	_cleaner.guard = base::binary_guard();
	_cleaner.done = nullptr;
	invokeCallback(done);
}

void DatabaseObject::checkCompactor() {
	if (_compactor.object
		|| !_settings.compactExcessThreshold
		|| _binlogExcessLength < _settings.compactExcessThreshold) {
		return;
	} else if (_settings.compactFullSizeFactor
		&& (_binlogExcessLength * _settings.compactFullSizeFactor
			< _settings.compactExcessThreshold * _binlog.size())) {
		// The excess needed grows with the log. With a threshold of 10, a factor of 100 and a log
		// of 200, it must reach 10 * 200 / 100 = 20.
		return;
	} else if (crl::now() < _compactor.nextAttempt || !_binlog.isOpen()) {
		return;
	} else if (!_compactorsWriting.idle()) {
		// A dropped one still winds down; two must never share the file.
		return;
	}
	auto info = Compactor::Info();
	// Measured on this queue between two writes, so it falls on a record boundary.
	info.till = _binlog.size();
	info.systemTime = _time.system;
	info.keysCount = int64(_map.size());
	auto [first, second] = base::make_binary_guard();
	_compactor.guard = std::move(first);
	_compactor.object = std::make_unique<Compactor>(
		_weak,
		std::move(second),
		_compactors.start(),
		_compactorsWriting.start(),
		_path,
		_settings,
		EncryptionKey(_key),
		info);
	// Excess that arises during the run is not removed by it, so the amount at the start is
	// remembered for the subtraction in compactorDone().
	_compactor.excessLength = _binlogExcessLength;
}

void DatabaseObject::stop(FnMut<void()> &&done) {
	close(nullptr);
	stopHelpers();
	invokeCallback(done);
}

void DatabaseObject::stopHelpers() {
	// Dropped, they stop at their next step; nothing they post here can
	// run before this returns, so the wait ends.
	_compactor = CompactorWrap();
	_cleaner = CleanerWrap();
	_compactors.waitForNone();
	_cleaners.waitForNone();
}

std::optional<std::vector<PlaceId>> DatabaseObject::namedPlaces(
		const QString &versionPath) const {
	// No value means no answer, which differs from an empty list: that would say no file has a
	// name. The path check refuses a cleaner started for another version.
	if (!_binlog.isOpen() || versionPath != _path) {
		return std::nullopt;
	}
	auto result = std::vector<PlaceId>();
	result.reserve(_map.size());
	for (const auto &[key, entry] : _map) {
		result.push_back(entry.place);
	}
	return result;
}

// Keys without an entry are left out, so the answer can be shorter than the question.
std::vector<DatabaseObject::Raw> DatabaseObject::getManyRaw(
		const std::vector<Key> &keys) const {
	auto result = std::vector<Raw>();
	result.reserve(keys.size());
	for (const auto &key : keys) {
		const auto i = _map.find(key);
		if (i != end(_map)) {
			result.push_back(*i);
		}
	}
	return result;
}

void DatabaseObject::compactorDone(
		const QString &path,
		int64 originalReadTill) {
	const auto size = _binlog.size();
	const auto binlog = binlogPath();
	const auto ready = compactReadyPath();
	// Copied on this queue, where no put() can run in between, so the new file ends up with the
	// log's full content.
	if (originalReadTill != size) {
		const auto till = CatchUp(
			path,
			binlog,
			_key,
			originalReadTill,
			_settings.readBlockSize);
		if (till != size || !SyncFile(path)) {
			compactorFail();
			return;
		}
	}
	// Two renames instead of one: after this step openBinlog() finds the finished log under its
	// own name, whatever happens to the second.
	if (!File::Move(path, ready)) {
		compactorFail();
		return;
	}
	const auto excessLength = _compactor.excessLength;
	// Resets the compactor on every way out below, and with it the retry delay. The excess length
	// is copied first, since the reset clears it.
	const auto guard = gsl::finally([&] {
		_compactor = CompactorWrap();
	});

	// From here on a complete log waits in "binlog-ready": a failure keeps
	// it, and the next open takes it over.
	_binlog.close();
	if (!File::Move(ready, binlog)) {
		return;
	}
	// Either name holds a whole synced log, so the renames may reach the
	// disk later; syncing the folder here would hold up every read.
	crl::post_background([folder = _path] {
		(void)SyncFolder(folder);
	});
	if (_binlog.open(binlog, File::Mode::Append, _key)
		!= File::Result::Success) {
		return;
	}
	// New records must continue at the end of the file, so the position is moved there explicitly.
	const auto opened = _binlog.size();
	if (opened < 0 || !_binlog.seek(opened)) {
		_binlog.close();
		return;
	}
	// If 500 bytes were excess at the start and 540 are now, the 40 added during the run stay
	// counted.
	_binlogExcessLength -= excessLength;
	Assert(_binlogExcessLength >= 0);
}

void DatabaseObject::compactorFail() {
	// Read before the reset, which sets the delay back to its start. Failures in a row wait 10,
	// 20, 40 seconds and so on.
	const auto delay = _compactor.delayAfterFailure;
	_compactor = CompactorWrap();
	_compactor.nextAttempt = crl::now() + delay;
	_compactor.delayAfterFailure = std::min(
		delay * 2,
		kMaxDelayAfterFailure);
	// Without a path the name would be relative to the working directory. The file must not stay,
	// as the next open would put it in place of the log.
	if (!_path.isEmpty()) {
		QFile::remove(compactReadyPath());
	}
}

DatabaseObject::Stats DatabaseObject::stats() const {
	auto result = Stats();
	result.entries = int64(_map.size());
	result.totalSize = _totalSize;
	result.excessLength = _binlogExcessLength;
	result.binlogSize = _binlog.size();
	result.binlogOpen = _binlog.isOpen();
	result.time = _time;
	result.oldestUseTime = _minimalEntryTime;
	result.entriesWithOldestTime = _entriesWithMinimalTimeCount;
	result.pendingRemoves = int64(_removing.size());
	result.pendingAccesses = int64(_accessed.size());
	result.staleQueued = int64(_staleQueue.size());
	result.compactorRunning = (_compactor.object != nullptr);
	result.compactorNextAttempt = _compactor.nextAttempt;
	result.compactorDelayAfterFailure = _compactor.delayAfterFailure;
	result.cleanerRunning = (_cleaner.object != nullptr);
	result.versionPath = _path;
	return result;
}

void DatabaseObject::clearState() {
	_path = QString();
	// The empty key marks the database as closed, which reconfigure() requires.
	_key = EncryptionKey();
	_map = {};
	_removing = {};
	_accessed = {};
	_staleQueue = {};
	_time = EstimatedTimePoint();
	_binlogExcessLength = 0;
	_totalSize = 0;
	_minimalEntryTime = 0;
	_entriesWithMinimalTimeCount = 0;
	_cleaningStaleQueued = false;
	// A timer left running would fire for a state that is gone, or for the next open.
	_writeBundlesTimer.cancel();
	_pruneTimer.cancel();
	// Dropping the guard makes a running compactor stop at its next check. The cleaner is left
	// alone here; stopHelpers() or the next createCleaner() replaces it.
	_compactor = CompactorWrap();
}

DatabaseObject::~DatabaseObject() {
	// Writes the pending bundles and waits for both helpers, so neither outlives this object.
	stop(nullptr);
}

} // namespace Storage::Cache::details
