#pragma once

#include "base/basic_types.h"
#include "base/binary_guard.h"
#include "crl/crl_object_async.h"
#include "storage/cache/storage_cache_binlog_reader.h"
#include "storage/cache/storage_cache_database_object.h"
#include "storage/cache/storage_cache_types.h"
#include "storage/storage_encrypted_file.h"
#include "storage/storage_encryption.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>
#include <unordered_set>
#include <vector>

namespace Storage::Cache::details {

class CompactorObject;

// Rewrites the log of a version as one store record per live key, on a
// queue of its own, then lets the database swap the result in.
class Compactor {
public:
	struct Info {
		int64 till = 0;
		uint32 systemTime = 0;
		int64 keysCount = 0;
	};

	// `running` is held until the compactor is gone, `writing` until it
	// no longer touches its output file.
	Compactor(
		crl::weak_on_queue<DatabaseObject> database,
		base::binary_guard &&guard,
		HelperTracker::Token running,
		HelperTracker::Token writing,
		const QString &base,
		const Settings &settings,
		EncryptionKey &&key,
		const Info &info);

private:
	crl::object_on_queue<CompactorObject> _wrapped;

};

class CompactorObject {
public:
	using Info = Compactor::Info;

	CompactorObject(
		crl::weak_on_queue<CompactorObject> weak,
		crl::weak_on_queue<DatabaseObject> database,
		base::binary_guard &&guard,
		HelperTracker::Token running,
		HelperTracker::Token writing,
		const QString &base,
		const Settings &settings,
		EncryptionKey &&key,
		const Info &info);

	[[nodiscard]] static QString CompactFilename();

	~CompactorObject();

private:
	using Raw = DatabaseObject::Raw;

	[[nodiscard]] QString binlogPath() const;
	[[nodiscard]] QString compactPath() const;

	void start();

	// Once the database let go, stops: closes the files and removes the
	// output this compactor created.
	[[nodiscard]] bool dropped();
	void stop();

	[[nodiscard]] bool openBinlog();
	[[nodiscard]] bool readHeader();
	[[nodiscard]] bool openCompact();
	void parseChunk();
	template <typename Record>
	void readChunk(std::vector<Key> &keys);
	void lookUpSlice();
	void processValues(std::vector<Raw> &&values);
	void addListRecord(const Raw &raw);
	[[nodiscard]] bool writeList();
	void finish();
	void fail();

	crl::weak_on_queue<CompactorObject> _weak;
	crl::weak_on_queue<DatabaseObject> _database;
	base::binary_guard _guard;
	HelperTracker::Token _running;
	HelperTracker::Token _writing;
	QString _base;
	Settings _settings;
	EncryptionKey _key;
	BasicHeader _header;
	Info _info;
	File _binlog;
	File _compact;
	FileIdentity _compactIdentity;
	std::optional<BinlogWrapper> _reader;
	int64 _partSize = 0;
	std::unordered_set<Key> _written;
	std::vector<Key> _chunk;
	std::size_t _lookedUp = 0;
	QByteArray _list;
	int64 _listCount = 0;

};

// Copies what was appended to the log since `from` onto the output;
// answers the log size copied up to, or 0 on failure.
[[nodiscard]] int64 CatchUp(
	const QString &compactPath,
	const QString &binlogPath,
	const EncryptionKey &key,
	int64 from,
	int64 block);

// Runs catch-up passes while each copies less than the one before; the
// answer is where the last pass ended, or 0 when a pass failed.
[[nodiscard]] int64 CatchUpWhileShrinking(
	int64 from,
	const Fn<int64(int64 from)> &pass);

} // namespace Storage::Cache::details
