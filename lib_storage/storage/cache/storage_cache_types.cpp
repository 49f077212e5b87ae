#include "storage/cache/storage_cache_types.h"

#include "base/assertion.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <xxhash.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

	// Written aside and renamed, so a crash leaves the old value or the
	// new one, never a cut file.
	const auto path = VersionFilePath(base);
	const auto temp = path + QStringLiteral("-temp");
	auto file = QFile(temp);
	if (!file.open(QIODevice::WriteOnly)) {
		return false;
	} else if (file.write(bytes) != bytes.size() || !file.flush()) {
		file.close();
		QFile::remove(temp);
		return false;
	}
	const auto synced = (fsync(file.handle()) == 0);
	file.close();
	if (!synced || ::rename(
			QFile::encodeName(temp).constData(),
			QFile::encodeName(path).constData()) != 0) {
		QFile::remove(temp);
		return false;
	}
	return SyncFolder(base);
}

bool SyncFile(const QString &path) {
	const auto descriptor = ::open(
		QFile::encodeName(path).constData(),
		O_RDONLY | O_CLOEXEC);
	if (descriptor < 0) {
		return false;
	}
	const auto result = (fsync(descriptor) == 0);
	::close(descriptor);
	return result;
}

bool SyncFolder(const QString &path) {
	const auto descriptor = ::open(
		QFile::encodeName(path).constData(),
		O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (descriptor < 0) {
		return false;
	}
	const auto result = (fsync(descriptor) == 0);
	::close(descriptor);
	return result;
}

FileIdentity FileIdentity::Of(const QString &path) {
	struct stat info = {};
	if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
		return {};
	}
	return { std::uint64_t(info.st_dev), std::uint64_t(info.st_ino) };
}

bool RemoveIfSame(const QString &path, const FileIdentity &identity) {
	const auto now = FileIdentity::Of(path);
	if (!identity
		|| now.device != identity.device
		|| now.inode != identity.inode) {
		return false;
	}
	return QFile::remove(path);
}

struct HelperTracker::State {
	mutable std::mutex mutex;
	mutable std::condition_variable variable;
	int running = 0;
};

HelperTracker::HelperTracker() : _state(std::make_shared<State>()) {
}

HelperTracker::Token HelperTracker::start() {
	{
		std::lock_guard<std::mutex> lock(_state->mutex);
		++_state->running;
	}
	return Token(nullptr, [state = _state](void*) {
		std::lock_guard<std::mutex> lock(state->mutex);
		--state->running;
		state->variable.notify_all();
	});
}

bool HelperTracker::idle() const {
	std::lock_guard<std::mutex> lock(_state->mutex);
	return (_state->running == 0);
}

void HelperTracker::waitForNone() const {
	auto lock = std::unique_lock<std::mutex>(_state->mutex);
	_state->variable.wait(lock, [&] { return _state->running == 0; });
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
