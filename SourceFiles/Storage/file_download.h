#pragma once

#include "base/basic_types.h"
#include "base/binary_guard.h"
#include "base/has_weak_ptr.h"
#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "storage/cache/storage_cache_types.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtGui/QImage>

class QUrl;

#include <cstdint>
#include <optional>

namespace Storage {
namespace Cache {
class Database;
} // namespace Cache

// The largest file held in memory, downloaded or stored in the cache.
constexpr auto kMaxFileInMemory = int64(10 * 1024 * 1024);

// The network layer also serves file:, qrc: and data: addresses; only
// these, http or https with a host, may be fetched for outside records.
[[nodiscard]] bool IsWebAddress(const QUrl &url);

// Opens a web page in the system browser. Only an IsWebAddress address is
// opened; false for any other. Tests install their own opener and
// restore the browser with nullptr.
bool OpenWebAddress(const QUrl &url);
void SetWebAddressOpenerForTests(Fn<void(const QUrl&)> opener);

// The application's cache database, as loaders reach it: the application
// installs its data session's for its lifetime (tests install their own).
void SetAppCacheDatabase(Fn<Cache::Database*()> source);
[[nodiscard]] Cache::Database &AppCacheDatabase();

} // namespace Storage

enum class CacheMode : int32 {
	FileOnly = 0,
	AlsoCache = 1,
};

enum class LoadFromCloudSetting : int32 {
	RemoteOrCache = 0,
	CacheOnly = 1,
};

// The base of file loaders: looks in the application's cache first and lets
// the subclass load the file when the cache has nothing. Cached bytes are
// decoded as an image off the main thread. Reports on one stream: empty
// values for progress, done when the bytes are ready or the load was
// cancelled without a failure, an error when it failed. Main thread only.
class FileLoader : public base::has_weak_ptr {
public:
	enum class LookupState : int32 {
		Untried = 0,
		Missing = 1,
		Pending = 2,
		Hit = 3,
	};

	enum class FailureReason : int32 {
		None = 0,
		FileWriteFailed = 1,
		LoadFailed = 2,
	};

	struct Error {
		FailureReason reason = FailureReason::None;
		bool hadProgress = false;
	};

	// Cached bytes of files of this location kind are never decoded.
	static constexpr auto kNoDecodeLocationKind = int32(0x74DC404D);

	// A cached value with this prefix holds the part loaded so far.
	static constexpr auto kPartialPrefix = "partial:";
	static constexpr auto kPartialPrefixSize = 8;

	FileLoader(
		const QString &toFile,
		int64 loadSize,
		int64 fullSize,
		int32 locationKind,
		CacheMode cacheMode,
		LoadFromCloudSetting source,
		std::uint8_t storeTag);
	FileLoader(const FileLoader &other) = delete;
	FileLoader &operator=(const FileLoader &other) = delete;
	virtual ~FileLoader();

	[[nodiscard]] virtual uint64 objId() const;
	[[nodiscard]] virtual int64 currentOffset() const;

	void start();
	void cancel(FailureReason reason);

	[[nodiscard]] rpl::producer<rpl::empty_value, Error> events() const {
		return _events.events();
	}
	[[nodiscard]] bool finished() const {
		return _finished;
	}
	[[nodiscard]] bool cancelled() const {
		return _cancelled;
	}
	[[nodiscard]] const QByteArray &bytes() const {
		return _bytes;
	}
	[[nodiscard]] const QImage &image() const {
		return _image;
	}
	[[nodiscard]] const QByteArray &imageFormat() const {
		return _imageFormat;
	}
	[[nodiscard]] const QString &fileName() const {
		return _filename;
	}

protected:
	// A zero key (both words 0) keeps the file out of the cache.
	[[nodiscard]] virtual Storage::Cache::Key cacheKey() const = 0;
	[[nodiscard]] virtual std::optional<Storage::Cache::Key> fileLocationKey(
		) const = 0;
	virtual void cancelHook() = 0;
	virtual void startLoading() = 0;

	// Gets the whole cached value, prefix included.
	virtual void startLoadingWithPartial(const QByteArray &data);

	// Puts `buffer` at `offset` of the target file when it is open, of the
	// result bytes otherwise. False after the load was cancelled.
	[[nodiscard]] bool writeResultPart(int64 offset, QByteArray &&buffer);

	// Writes the complete result bytes to the target file of a loader that
	// also caches. False after the load was cancelled.
	[[nodiscard]] bool writeBytesToTargetFile();

	// Marks the loader finished and closes the target file.
	void setFinished();

	[[nodiscard]] bool openTargetFile();

	// Whether a download may start after a cache miss: a cache-only loader
	// gives up here, a file-only one needs its target file open.
	[[nodiscard]] bool readyToDownload();

	std::uint8_t _storeTag = 0;
	bool _finished = false;
	bool _cancelled = false;
	LookupState _lookupState = LookupState::Untried;

	QString _filename;
	QFile _file;
	bool _fileOpen = false;

	CacheMode _cacheMode = CacheMode::FileOnly;
	LoadFromCloudSetting _source = LoadFromCloudSetting::RemoteOrCache;

	QByteArray _bytes;

	int64 _loadSize = 0;
	int64 _fullSize = 0;
	int64 _skipped = 0;
	int32 _locationKind = 0;

	base::binary_guard _lookupGuard;

	QByteArray _imageFormat;
	QImage _image;

	rpl::lifetime _lifetime;
	rpl::event_stream<rpl::empty_value, Error> _events;

private:
	void startLookup();
	void finishLookup(QByteArray &&value, QImage &&image, QByteArray &&format);

};
