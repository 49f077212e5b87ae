#include "storage/cache/storage_cache_types.h"

#include "base/assertion.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <xxhash.h>

#include <cstring>
#include <set>

namespace Storage::Cache {
namespace details {
namespace {

template <typename Packed>
[[nodiscard]] Packed PackCount(int64 count) {
	auto result = Packed();
	Assert(count >= 0 && count < (1 << (Packed().size() * 8)));
	for (auto &byte : result) {
		byte = uint8(count & 0xFF);
		count >>= 8;
	}
	return result;
}

template <typename Packed>
[[nodiscard]] int64 ReadCount(const Packed &packed) {
	auto result = int64(0);
	for (auto i = packed.size(); i != 0;) {
		--i;
		result = (result << 8) | packed[i];
	}
	return result;
}

[[nodiscard]] char HexDigit(uint8 value) {
	return (value < 10) ? char('0' + value) : char('A' + (value - 10));
}

} // namespace

UnixTime SystemUnixTime() {
	return [] { return int64(QDateTime::currentSecsSinceEpoch()); };
}

EntrySize PackEntrySize(int64 size) {
	return PackCount<EntrySize>(size);
}

RecordsCount PackRecordsCount(int64 count) {
	return PackCount<RecordsCount>(count);
}

int64 ReadEntrySize(const EntrySize &size) {
	return ReadCount(size);
}

int64 ReadRecordsCount(const RecordsCount &count) {
	return ReadCount(count);
}

uint32 CountChecksum(gsl::span<const uchar> bytes) {
	return uint32(XXH32(bytes.data(), bytes.size(), 0));
}

uint32 CountChecksum(const QByteArray &bytes) {
	return uint32(XXH32(bytes.constData(), std::size_t(bytes.size()), 0));
}

QString VersionFilePath(const QString &base) {
	Expects(base.endsWith('/'));

	return base + QStringLiteral("version");
}

std::optional<Version> ReadVersionValue(const QString &base) {
	auto file = QFile(VersionFilePath(base));
	if (!file.open(QIODevice::ReadOnly)) {
		return std::nullopt;
	}
	const auto bytes = file.read(sizeof(Version));
	if (bytes.size() != int(sizeof(Version))) {
		return std::nullopt;
	}
	auto result = Version();
	std::memcpy(&result, bytes.constData(), bytes.size());
	return result;
}

bool WriteVersionValue(const QString &base, Version value) {
	if (!QDir().mkpath(base)) {
		return false;
	}
	const auto bytes = QByteArray(
		reinterpret_cast<const char*>(&value),
		sizeof(value));
	auto file = QFile(VersionFilePath(base));
	if (!file.open(QIODevice::WriteOnly)) {
		return false;
	} else if (file.write(bytes) != bytes.size()) {
		return false;
	}
	return file.flush();
}

Version ChooseNewVersion(const QString &base) {
	auto taken = std::set<Version>();
	const auto entries = QDir(base).entryList(
		QDir::Dirs | QDir::NoDotAndDotDot);
	for (const auto &entry : entries) {
		taken.emplace(Version(entry.toInt()));
	}
	auto result = Version(0);
	for (const auto version : taken) {
		if (version != result) {
			break;
		}
		++result;
	}
	return result;
}

QString ComputeVersionPath(const QString &base, Version version) {
	return base + QString::number(version) + '/';
}

QString PlacePath(const QString &versionPath, const PlaceId &place) {
	auto result = versionPath;
	result.reserve(result.size() + 2 * int(place.size()) + 1);
	for (auto i = std::size_t(0); i != place.size(); ++i) {
		result.append(HexDigit(place[i] & 0x0F));
		result.append(HexDigit(place[i] >> 4));
		if (!i) {
			result.append('/');
		}
	}
	return result;
}

MultiStore::MultiStore(int64 count)
: count(PackRecordsCount(count)) {
}

MultiRemove::MultiRemove(int64 count)
: count(PackRecordsCount(count)) {
}

MultiAccess::MultiAccess(EstimatedTimePoint time, int64 count)
: count(PackRecordsCount(count))
, timeRelative(time.relative)
, timeSystem(time.system) {
}

int64 ReadRecordSize(
		gsl::span<const uchar> data,
		bool trackEstimatedTime,
		int64 maxBundledRecords) {
	if (data.empty()) {
		return kRecordSizeUnknown;
	}
	const auto type = data[0];
	const auto storeSize = trackEstimatedTime
		? int64(sizeof(StoreWithTime))
		: int64(sizeof(Store));
	if (type == Store::kType) {
		return storeSize;
	}
	const auto multi = (type == MultiStore::kType)
		|| (type == MultiRemove::kType)
		|| (trackEstimatedTime && type == MultiAccess::kType);
	if (!multi) {
		return kRecordSizeInvalid;
	} else if (data.size() < sizeof(MultiStore)) {
		return kRecordSizeUnknown;
	}
	auto packed = RecordsCount();
	std::copy(data.begin() + 1, data.begin() + 4, packed.begin());
	const auto count = ReadRecordsCount(packed);
	const auto minimal = (type == MultiAccess::kType) ? 0 : 1;
	if (count < minimal || count > maxBundledRecords) {
		return kRecordSizeInvalid;
	}
	const auto part = (type == MultiStore::kType)
		? storeSize
		: int64(sizeof(Key));
	return int64(sizeof(MultiStore)) + count * part;
}

} // namespace details

TaggedValue::TaggedValue(QByteArray &&bytes, uint8 tag)
: bytes(std::move(bytes))
, tag(tag) {
}

} // namespace Storage::Cache
