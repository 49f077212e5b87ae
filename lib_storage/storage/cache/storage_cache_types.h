#pragma once

#include "base/assertion.h"
#include "base/basic_types.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <gsl/span>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

// Records are stored as they lie in memory: little-endian, packed.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);

namespace Storage::Cache {

using uint8 = std::uint8_t;
using uint16 = std::uint16_t;

struct Key {
	uint64 high = 0;
	uint64 low = 0;
};

inline bool operator==(const Key &a, const Key &b) {
	return (a.high == b.high) && (a.low == b.low);
}

inline bool operator!=(const Key &a, const Key &b) {
	return !(a == b);
}

inline bool operator<(const Key &a, const Key &b) {
	return std::tie(a.high, a.low) < std::tie(b.high, b.low);
}

struct TaggedValue {
	TaggedValue() = default;
	TaggedValue(QByteArray &&bytes, uint8 tag);

	QByteArray bytes;
	uint8 tag = 0;
};

struct Error {
	enum class Type {
		None,
		IO,
		KeyMismatch,
		Locked,
	};
	Type type = Type::None;
	QString path;

	[[nodiscard]] static Error NoError() {
		return Error();
	}
};

namespace details {

using RecordType = uint8;
using PlaceId = std::array<uint8, 7>;
using EntrySize = std::array<uint8, 3>;
using RecordsCount = std::array<uint8, 3>;
using Version = int32;

// Every 24-bit field of a record stays below this.
constexpr auto kDataSizeLimit = int64(1) << 24;
constexpr auto kBundledRecordsLimit = int64(1) << 24;

// What a record-size rule answers besides a size.
constexpr auto kRecordSizeUnknown = int64(-1);
constexpr auto kRecordSizeInvalid = int64(-2);

struct Settings {
	int64 maxBundledRecords = 16 * 1024;
	int64 readBlockSize = 8 * 1024 * 1024;
	int64 maxDataSize = 10 * 1024 * 1024;
	int64 bundleFlushDelay = 15 * 60 * 1000;
	int64 staleRemoveChunk = 256;
	int64 compactExcessThreshold = 8 * 1024 * 1024;
	int64 compactFullSizeFactor = 0;
	int64 compactChunkSize = 16 * 1024;
	bool trackEstimatedTime = true;
	int64 totalSizeLimit = 1024 * 1024 * 1024;
	int64 totalTimeLimit = 31 * 24 * 60 * 60;
	int64 pruneDelay = 5000;
	int64 pruneCheckMaxDelay = 3600 * 1000;
	bool resetOnWrongKey = true;
};

// The wall clock in Unix seconds; the database takes one so that tests
// can move it.
using UnixTime = std::function<int64()>;
[[nodiscard]] UnixTime SystemUnixTime();

// The sizes of the 24-bit fields are checked here, on the writer side.
[[nodiscard]] EntrySize PackEntrySize(int64 size);
[[nodiscard]] RecordsCount PackRecordsCount(int64 count);
[[nodiscard]] int64 ReadEntrySize(const EntrySize &size);
[[nodiscard]] int64 ReadRecordsCount(const RecordsCount &count);

[[nodiscard]] uint32 CountChecksum(gsl::span<const uchar> bytes);
[[nodiscard]] uint32 CountChecksum(const QByteArray &bytes);

[[nodiscard]] QString VersionFilePath(const QString &base);
[[nodiscard]] std::optional<Version> ReadVersionValue(const QString &base);
[[nodiscard]] bool WriteVersionValue(const QString &base, Version value);

// The first version number not taken by a sub-folder of `base`.
[[nodiscard]] Version ChooseNewVersion(const QString &base);
[[nodiscard]] QString ComputeVersionPath(const QString &base, Version version);
[[nodiscard]] QString PlacePath(const QString &versionPath, const PlaceId &place);

#pragma pack(push, 1)

struct BasicHeader {
	static constexpr auto kTrackEstimatedTime = uint8(0x01);

	uint8 format = 0;
	uint8 flags = 0;
	uint16 reserved1 = 0;
	uint32 systemTime = 0;
	uint64 reserved2 = 0;
};

struct EstimatedTimePoint {
	uint64 relative = 0;
	uint32 system = 0;
};

// No clock gets a relative time past this; a record that holds one is
// damaged, and adding elapsed seconds to it could wrap around.
constexpr auto kMaxTimeRelative = uint64(1) << 62;

struct Store {
	static constexpr auto kType = RecordType(0x01);

	RecordType type = kType;
	uint8 tag = 0;
	EntrySize size = { { 0 } };
	PlaceId place = { { 0 } };
	uint32 checksum = 0;
	Key key;
};

struct StoreWithTime : Store {
	uint64 timeRelative = 0;
	uint32 timeSystem = 0;
	uint32 reserved = 0;
};

struct MultiStore {
	static constexpr auto kType = RecordType(0x02);

	explicit MultiStore(int64 count = 0);

	RecordType type = kType;
	RecordsCount count = { { 0 } };
	uint32 reserved1 = 0;
	uint64 reserved2 = 0;
};

struct MultiRemove {
	static constexpr auto kType = RecordType(0x03);

	explicit MultiRemove(int64 count = 0);

	RecordType type = kType;
	RecordsCount count = { { 0 } };
	uint32 reserved1 = 0;
	uint64 reserved2 = 0;
};

struct MultiAccess {
	static constexpr auto kType = RecordType(0x04);

	explicit MultiAccess(EstimatedTimePoint time = {}, int64 count = 0);

	RecordType type = kType;
	RecordsCount count = { { 0 } };
	uint64 timeRelative = 0;
	uint32 timeSystem = 0;
};

#pragma pack(pop)

static_assert(sizeof(BasicHeader) == 16);
static_assert(sizeof(Store) == 32);
static_assert(sizeof(StoreWithTime) == 48);
static_assert(sizeof(MultiStore) == 16);
static_assert(sizeof(MultiRemove) == 16);
static_assert(sizeof(MultiAccess) == 16);
static_assert(sizeof(Key) == 16);

// Size of the first record in `data` for a log with or without time
// tracking: a size, kRecordSizeUnknown or kRecordSizeInvalid.
[[nodiscard]] int64 ReadRecordSize(
	gsl::span<const uchar> data,
	bool trackEstimatedTime,
	int64 maxBundledRecords);

// A packed record copied out of raw bytes, which need not be aligned.
template <typename Record>
[[nodiscard]] Record ReadPacked(gsl::span<const uchar> data) {
	Expects(data.size() >= sizeof(Record));

	auto result = Record();
	std::memcpy(&result, data.data(), sizeof(Record));
	return result;
}

// Flushes a file, or the entries of a folder, to the disk.
bool SyncFile(const QString &path);
bool SyncFolder(const QString &path);

// The file system object at `path` when it was created by us: a file
// that was replaced meanwhile is not ours to remove any more.
struct FileIdentity {
	std::uint64_t device = 0;
	std::uint64_t inode = 0;

	[[nodiscard]] static FileIdentity Of(const QString &path);
	[[nodiscard]] explicit operator bool() const {
		return (inode != 0);
	}
};
bool RemoveIfSame(const QString &path, const FileIdentity &identity);

// Counts the helpers of a database (compactor, cleaner) whose objects
// still exist on their queues, so that closing can wait until none runs.
class HelperTracker {
public:
	using Token = std::shared_ptr<void>;

	HelperTracker();

	[[nodiscard]] Token start();
	[[nodiscard]] bool idle() const;
	void waitForNone() const;

private:
	struct State;
	std::shared_ptr<State> _state;

};

[[nodiscard]] inline gsl::span<uchar> AsSpan(QByteArray &bytes) {
	return gsl::span<uchar>(
		reinterpret_cast<uchar*>(bytes.data()),
		std::size_t(bytes.size()));
}

} // namespace details
} // namespace Storage::Cache

namespace std {

template <>
struct hash<Storage::Cache::Key> {
	size_t operator()(const Storage::Cache::Key &key) const {
		return size_t(key.high ^ key.low);
	}
};

} // namespace std
