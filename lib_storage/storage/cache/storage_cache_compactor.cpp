/*
 * Turns the records of a log up to a fixed size into fresh store records in a second file. Work
 * alternates between two queues: parseChunk() gathers keys from the log here, lookUpSlice() asks
 * the database for their current entries, and processValues() bundles the answers and goes on to
 * the next slice or chunk. At the end of the log finish() copies over what was appended meanwhile
 * and hands the file to compactorDone(); errors go through fail() to compactorFail(). The guard is
 * asked again along the way, so a dropped run ends early.
 */
#include "storage/cache/storage_cache_compactor.h"

#include "base/assertion.h"

#include <QtCore/QFile>

#include <algorithm>
#include <cstring>

namespace Storage::Cache::details {
namespace {

// Keys looked up in one task on the database's queue: about 0.1 ms.
constexpr auto kLookUpSlice = std::size_t(1024);

} // namespace

// CompactorObject's first parameter is not in this list: object_on_queue supplies the weak
// reference to the object it creates.
Compactor::Compactor(
	crl::weak_on_queue<DatabaseObject> database,
	base::binary_guard &&guard,
	HelperTracker::Token running,
	HelperTracker::Token writing,
	const QString &base,
	const Settings &settings,
	EncryptionKey &&key,
	const Info &info)
: _wrapped(
	std::move(database),
	std::move(guard),
	std::move(running),
	std::move(writing),
	base,
	settings,
	std::move(key),
	info) {
}

CompactorObject::CompactorObject(
	crl::weak_on_queue<CompactorObject> weak,
	crl::weak_on_queue<DatabaseObject> database,
	base::binary_guard &&guard,
	HelperTracker::Token running,
	HelperTracker::Token writing,
	const QString &base,
	const Settings &settings,
	EncryptionKey &&key,
	const Info &info)
: _weak(std::move(weak))
, _database(std::move(database))
, _guard(std::move(guard))
, _running(std::move(running))
, _writing(std::move(writing))
, _base(base)
, _settings(settings)
, _key(std::move(key))
, _info(info)
, _partSize(settings.maxBundledRecords) {
	start();
}

CompactorObject::~CompactorObject() {
	stop();
}

QString CompactorObject::CompactFilename() {
	return QStringLiteral("binlog-temp");
}

QString CompactorObject::binlogPath() const {
	return _base + DatabaseObject::BinlogFilename();
}

QString CompactorObject::compactPath() const {
	return _base + CompactFilename();
}

void CompactorObject::start() {
	Expects(_settings.compactChunkSize > 0);

	if (!_guard.alive()) {
		return;
	}
	_written.reserve(std::size_t(std::max(_info.keysCount, int64(0))));
	// The order matters: openCompact() writes out the header that readHeader() has just read from
	// the open log.
	if (!openBinlog() || !readHeader() || !openCompact()) {
		fail();
		return;
	}
	const auto recordSize = _settings.trackEstimatedTime
		? sizeof(StoreWithTime)
		: sizeof(Store);
	_list.reserve(int(_partSize * recordSize));
	parseChunk();
}

// The log grows by appending, so a file shorter than the size the database measured cannot be the
// expected one.
bool CompactorObject::openBinlog() {
	return (_binlog.open(binlogPath(), File::Mode::Read, _key)
			== File::Result::Success)
		&& (_binlog.size() >= _info.till);
}

bool CompactorObject::readHeader() {
	if (_binlog.offset() != 0) {
		return false;
	}
	auto bytes = QByteArray(int(sizeof(BasicHeader)), Qt::Uninitialized);
	if (_binlog.read(AsSpan(bytes)) != sizeof(BasicHeader)) {
		return false;
	}
	_header = ReadPacked<BasicHeader>(AsSpan(bytes));
	const auto tracked = (_header.flags & BasicHeader::kTrackEstimatedTime)
		!= 0;
	if (_header.format != 0 || tracked != _settings.trackEstimatedTime) {
		return false;
	}
	// The reader stops at `till`; whatever the database appends after that point is left to the
	// catch-up in finish().
	_reader.emplace(_binlog, _settings, _info.till);
	return true;
}

bool CompactorObject::openCompact() {
	// Left by a crash: the database starts no compactor while another
	// one may still write here.
	QFile::remove(compactPath());
	if (_compact.open(compactPath(), File::Mode::Create, _key)
		!= File::Result::Success) {
		return false;
	}
	// Taken right after creation, so that stop() can tell this file from another one that later
	// bears the same name.
	_compactIdentity = FileIdentity::Of(compactPath());
	auto bytes = QByteArray(
		reinterpret_cast<const char*>(&_header),
		sizeof(_header));
	if (!_compact.write(AsSpan(bytes))) {
		return false;
	}
	_compact.flush();
	return true;
}

bool CompactorObject::dropped() {
	if (_guard.alive()) {
		return false;
	}
	stop();
	return true;
}

void CompactorObject::stop() {
	_reader.reset();
	_binlog.close();
	_compact.close();
	RemoveIfSame(compactPath(), _compactIdentity);
	_compactIdentity = FileIdentity();
	// Released last: the database starts no new compactor while this token is held, and a new one
	// would write to the same path.
	_writing = nullptr;
}

void CompactorObject::parseChunk() {
	if (dropped()) {
		return;
	}
	auto &keys = _chunk;
	keys.clear();
	_lookedUp = 0;
	if (_settings.trackEstimatedTime) {
		readChunk<StoreWithTime>(keys);
	} else {
		readChunk<Store>(keys);
	}
	if (_reader->failed()) {
		fail();
		return;
	} else if (keys.empty()) {
		// A read error in the middle of the log also ends the reader: only
		// a log read up to its recorded size is complete.
		if (_binlog.offset() != _info.till) {
			fail();
		} else {
			finish();
		}
		return;
	}
	lookUpSlice();
}

void CompactorObject::lookUpSlice() {
	// A get on the database's queue waits behind a look-up: one slice of
	// the chunk at a time keeps that wait short.
	const auto from = _chunk.begin() + _lookedUp;
	// A chunk of 2500 keys goes out as slices of 1024, 1024 and 452; processValues() asks for the
	// next slice until `_lookedUp` reaches the chunk size.
	const auto count = std::min(_chunk.size() - _lookedUp, kLookUpSlice);
	_lookedUp += count;
	_database.with([weak = _weak, keys = std::vector<Key>(from, from + count)](
			DatabaseObject &database) mutable {
		weak.with([values = database.getManyRaw(keys)](
				CompactorObject &that) mutable {
			that.processValues(std::move(values));
		});
	});
}

// Only keys are collected, because the entry stored in the log may be outdated. The record type
// must match the log's time tracking, since it sets the record length.
template <typename Record>
void CompactorObject::readChunk(std::vector<Key> &keys) {
	AssertCustom(
		_settings.readBlockSize >= int64(sizeof(Record)),
		"\"settings.readBlockSize >= sizeof(Record)\"");

	// A chunk ends at its size even inside a block; the database looks its
	// keys up in slices.
	while (int64(keys.size()) < _settings.compactChunkSize) {
		const auto record = _reader->readRecord(
			&BinlogReader<Record>::ReadRecordSize);
		// An empty record means the bytes read so far are used up: the next part is loaded, or the
		// chunk ends with the keys it has.
		if (record.empty()) {
			if (_reader->failed() || !_reader->readPart()) {
				return;
			}
			continue;
		}
		switch (record[0]) {
		case Store::kType:
			keys.push_back(ReadPacked<Record>(record).key);
			break;
		// A bundle is taken whole, so a chunk may exceed its size: with a limit of 1000, 999 keys
		// and a bundle of 50 give 1049.
		case MultiStore::kType: {
			const auto header = ReadPacked<MultiStore>(record);
			const auto count = ReadRecordsCount(header.count);
			auto parts = record.subspan(sizeof(MultiStore));
			for (auto i = int64(0); i != count; ++i) {
				keys.push_back(ReadPacked<Record>(parts).key);
				parts = parts.subspan(sizeof(Record));
			}
		} break;
		// Nothing to copy: removed keys are missing from the database's answer, and use times come
		// with the entries it returns.
		case MultiRemove::kType:
		case MultiAccess::kType:
			break;
		default:
			Unexpected("Record type in CompactorObject::readChunk.");
		}
	}
}

// Answers may be fewer than the keys asked for. A full bundle is written only when another value
// is waiting, and a partial one stays in `_list` for the next slice.
void CompactorObject::processValues(std::vector<Raw> &&values) {
	if (dropped()) {
		return;
	}
	auto i = values.begin();
	const auto e = values.end();
	while (true) {
		for (; i != e && _listCount < _partSize; ++i) {
			addListRecord(*i);
		}
		if (i == e) {
			if (_lookedUp < _chunk.size()) {
				lookUpSlice();
			} else {
				parseChunk();
			}
			return;
		} else if (!writeList()) {
			fail();
			return;
		}
	}
}

void CompactorObject::addListRecord(const Raw &raw) {
	// A key stored several times in the log is written once; changes made after its look-up lie
	// past `till` and arrive with the catch-up.
	if (!_written.emplace(raw.first).second) {
		return;
	}
	const auto &entry = raw.second;
	const auto fill = [&](Store &record) {
		record.tag = entry.tag;
		record.size = PackEntrySize(entry.size);
		record.place = entry.place;
		record.checksum = entry.checksum;
		record.key = raw.first;
	};
	if (_settings.trackEstimatedTime) {
		auto record = StoreWithTime();
		fill(record);
		record.timeRelative = entry.useTime;
		record.timeSystem = _info.systemTime;
		_list.append(reinterpret_cast<const char*>(&record), sizeof(record));
	} else {
		auto record = Store();
		fill(record);
		_list.append(reinterpret_cast<const char*>(&record), sizeof(record));
	}
	++_listCount;
}

bool CompactorObject::writeList() {
	if (!_listCount) {
		// Without this, a bundle header with a count of zero would be written.
		return true;
	} else if (!_guard.alive()) {
		return false;
	}
	const auto header = MultiStore(_listCount);
	auto head = QByteArray(
		reinterpret_cast<const char*>(&header),
		sizeof(header));
	const auto result = _compact.write(AsSpan(head))
		&& _compact.write(AsSpan(_list));
	_compact.flush();
	_list.clear();
	_listCount = 0;
	return result;
}

void CompactorObject::finish() {
	if (!writeList()) {
		fail();
		return;
	}
	// Both files are closed here because CatchUp() opens them again by path.
	_reader.reset();
	_binlog.close();
	_compact.close();

	const auto till = CatchUpWhileShrinking(_info.till, [&](int64 from) {
		return _guard.alive()
			? CatchUp(
				compactPath(),
				binlogPath(),
				_key,
				from,
				_settings.readBlockSize)
			: 0;
	});
	// Synced on this queue, so that compactorDone() has to sync only if it appends something more.
	if (!till || !SyncFile(compactPath())) {
		fail();
		return;
	}
	// The database takes the file over from here.
	_compactIdentity = FileIdentity();
	_writing = nullptr;
	_database.with([
		path = compactPath(),
		till,
		guard = std::move(_guard)
	](DatabaseObject &database) {
		if (guard.alive()) {
			database.compactorDone(path, till);
		}
	});
}

void CompactorObject::fail() {
	stop();
	if (!_guard.alive()) {
		return;
	}
	_database.with([guard = std::move(_guard)](DatabaseObject &database) {
		if (guard.alive()) {
			database.compactorFail();
		}
	});
}

int64 CatchUp(
		const QString &compactPath,
		const QString &binlogPath,
		const EncryptionKey &key,
		int64 from,
		int64 block) {
	auto binlog = File();
	if (binlog.open(binlogPath, File::Mode::Read, key)
		!= File::Result::Success) {
		return 0;
	}
	// The size is fixed for this pass; records appended while it copies are left for the next one.
	const auto size = binlog.size();
	if (size == from) {
		return from;
	} else if (size < from || from < 0 || !binlog.seek(from)) {
		return 0;
	}
	auto output = File();
	if (output.open(compactPath, File::Mode::Append, key)
		!= File::Result::Success
		|| !output.seek(output.size())) {
		return 0;
	}
	auto buffer = std::vector<uchar>(std::size_t(std::min(block, size - from)));
	while (from < size) {
		const auto now = std::size_t(std::min(int64(buffer.size()), size - from));
		const auto part = gsl::span<uchar>(buffer).subspan(0, now);
		const auto read = binlog.read(part);
		if (!read || read > now) {
			return 0;
		} else if (!output.write(part.subspan(0, read))) {
			return 0;
		}
		from += int64(read);
	}
	output.flush();
	return size;
}

// Passes that copy 400, 200 and 200 bytes from offset 100 end at 500, 700 and 900: the third is no
// shorter than the second, so 900 is returned. The small rest is copied by compactorDone() on the
// database's queue.
int64 CatchUpWhileShrinking(int64 from, const Fn<int64(int64 from)> &pass) {
	auto previous = int64(0);
	while (true) {
		const auto till = pass(from);
		if (!till) {
			return 0;
		}
		const auto copied = till - from;
		if (copied != 0 && (previous == 0 || copied < previous)) {
			previous = copied;
			from = till;
		} else {
			return till;
		}
	}
}

} // namespace Storage::Cache::details
