#include "Storage/file_download.h"

#include "base/assertion.h"
#include "crl/crl_async.h"
#include "crl/crl_on_main.h"
#include "storage/cache/storage_cache_database.h"
#include "ui/image/image_prepare.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>

namespace Storage {
namespace {

Fn<Cache::Database*()> AppCacheSource;
Fn<void(const QUrl&)> WebAddressOpener;

} // namespace

bool IsWebAddress(const QUrl &url) {
	const auto scheme = url.scheme().toLower();
	return url.isValid()
		&& (scheme == QLatin1String("http")
			|| scheme == QLatin1String("https"))
		&& !url.host().isEmpty();
}

bool OpenWebAddress(const QUrl &url) {
	if (!IsWebAddress(url)) {
		return false;
	}
	if (WebAddressOpener) {
		WebAddressOpener(url);
	} else {
		QDesktopServices::openUrl(url);
	}
	return true;
}

void SetWebAddressOpenerForTests(Fn<void(const QUrl&)> opener) {
	WebAddressOpener = std::move(opener);
}

void SetAppCacheDatabase(Fn<Cache::Database*()> source) {
	AppCacheSource = std::move(source);
}

Cache::Database &AppCacheDatabase() {
	// The application installs its cache for its lifetime.
	AssertCustom(
		AppCacheSource != nullptr,
		"\"Application::Instance != nullptr\"");
	const auto result = AppCacheSource();
	AssertCustom(result != nullptr, "\"_value != nullptr\"");

	return *result;
}

} // namespace Storage

namespace {

[[nodiscard]] bool IsZero(const Storage::Cache::Key &key) {
	return !key.high && !key.low;
}

[[nodiscard]] bool IsPartial(const QByteArray &value) {
	return value.startsWith(FileLoader::kPartialPrefix);
}

} // namespace

FileLoader::FileLoader(
	const QString &toFile,
	int64 loadSize,
	int64 fullSize,
	int32 locationKind,
	CacheMode cacheMode,
	LoadFromCloudSetting source,
	std::uint8_t storeTag)
: _storeTag(storeTag)
, _filename(toFile)
, _file(_filename)
, _cacheMode(cacheMode)
, _source(source)
, _loadSize(loadSize)
, _fullSize(fullSize)
, _locationKind(locationKind) {
	Expects(_loadSize <= _fullSize);
	Expects(!_filename.isEmpty()
		|| (_fullSize <= Storage::kMaxFileInMemory));
}

FileLoader::~FileLoader() {
	Expects(_finished);

	_events.fire_done();
}

uint64 FileLoader::objId() const {
	return 0;
}

int64 FileLoader::currentOffset() const {
	return (_fileOpen ? _file.size() : int64(_bytes.size())) - _skipped;
}

void FileLoader::startLoadingWithPartial(const QByteArray &/*data*/) {
	startLoading();
}

void FileLoader::start() {
	if (_finished) {
		return;
	}
	switch (_lookupState) {
	case LookupState::Pending:
		return;
	case LookupState::Missing:
	case LookupState::Hit:
		break;
	case LookupState::Untried: {
		if (_cacheMode == CacheMode::AlsoCache && !IsZero(cacheKey())) {
			const auto weak = base::make_weak(this);
			startLookup();

			// A progress handler may have destroyed the loader.
			if (!weak) {
				return;
			}
		}
		if (_lookupState == LookupState::Untried) {
			if (_lookupGuard.alive()) {
				_lookupState = LookupState::Pending;
				return;
			}
			_lookupState = LookupState::Missing;
		} else if (_finished) {
			return;
		}
	} break;
	}

	if (readyToDownload()) {
		startLoading();
	}
}

void FileLoader::startLookup() {
	const auto decode = (_locationKind != kNoDecodeLocationKind);
	auto guard = _lookupGuard.make_guard();
	const auto loader = this;
	auto handBack = [loader](
			base::binary_guard &&guard,
			QByteArray &&value,
			QImage &&image = QImage(),
			QByteArray &&format = QByteArray()) {
		crl::post_main(std::move(guard), [
			loader,
			value = std::move(value),
			image = std::move(image),
			format = std::move(format)
		]() mutable {
			loader->finishLookup(
				std::move(value),
				std::move(image),
				std::move(format));
		});
	};
	Storage::AppCacheDatabase().get(cacheKey(), [
		handBack,
		guard = std::move(guard),
		decode
	](QByteArray &&value) mutable {
		if (!decode || IsPartial(value) || value.isEmpty()) {
			handBack(std::move(guard), std::move(value));
			return;
		}
		crl::post_background([
			handBack,
			guard = std::move(guard),
			value = std::move(value)
		]() mutable {
			auto args = Images::ReadArgs();
			args.bytes = value;
			auto read = Images::Read(std::move(args));
			if (read.image.isNull()) {
				handBack(std::move(guard), std::move(value));
			} else {
				handBack(
					std::move(guard),
					std::move(value),
					std::move(read.image),
					std::move(read.format));
			}
		});
	});
	_events.fire({});
}

void FileLoader::finishLookup(
		QByteArray &&value,
		QImage &&image,
		QByteArray &&format) {
	_lookupGuard = nullptr;
	if (value.isEmpty()) {
		_lookupState = LookupState::Missing;
		start();
		return;
	}
	const auto partial = IsPartial(value);
	if (partial && value.size() < _loadSize + kPartialPrefixSize) {
		_lookupState = LookupState::Missing;

		// Only the cache counts: a partial value cannot be completed.
		if (readyToDownload()) {
			startLoadingWithPartial(value);
		}
		return;
	}
	if (!image.isNull()) {
		_imageFormat = std::move(format);
		_image = std::move(image);
	}
	_bytes = partial ? value.mid(kPartialPrefixSize) : std::move(value);
	_lookupState = LookupState::Hit;
	if (!writeBytesToTargetFile()) {
		return;
	}
	setFinished();
	_events.fire_done();
}

bool FileLoader::readyToDownload() {
	if (_source == LoadFromCloudSetting::CacheOnly) {
		cancel(FailureReason::None);
		return false;
	}
	return _filename.isEmpty()
		|| _cacheMode != CacheMode::FileOnly
		|| _fileOpen
		|| openTargetFile();
}

bool FileLoader::openTargetFile() {
	if (!_file.open(QIODevice::WriteOnly)) {
		cancel(FailureReason::FileWriteFailed);
		return false;
	}
	_fileOpen = true;
	return true;
}

bool FileLoader::writeResultPart(int64 offset, QByteArray &&buffer) {
	Expects(!_finished);

	if (buffer.isEmpty()) {
		return true;
	}
	if (_fileOpen) {
		if (!_file.seek(offset)
			|| _file.write(buffer) != qint64(buffer.size())) {
			cancel(FailureReason::FileWriteFailed);
			return false;
		}
		return true;
	}
	if (offset == 0 && _bytes.isEmpty()) {
		_bytes = std::move(buffer);
		return true;
	}
	const auto end = offset + int64(buffer.size());
	if (end > int64(_bytes.size())) {
		_bytes.resize(int(end));
	}
	std::copy(buffer.cbegin(), buffer.cend(), _bytes.begin() + offset);
	return true;
}

bool FileLoader::writeBytesToTargetFile() {
	if (_filename.isEmpty() || _cacheMode != CacheMode::AlsoCache) {
		return true;
	}
	if (!_fileOpen && !openTargetFile()) {
		return false;
	}
	if (!_file.seek(0)
		|| _file.write(_bytes) != qint64(_bytes.size())) {
		cancel(FailureReason::FileWriteFailed);
		return false;
	}
	return true;
}

void FileLoader::setFinished() {
	_finished = true;
	if (_fileOpen) {
		_file.close();
		_fileOpen = false;
	}
}

void FileLoader::cancel(FailureReason reason) {
	const auto hadProgress = (currentOffset() > 0);
	cancelHook();
	_finished = true;
	_cancelled = true;
	if (_fileOpen) {
		_file.close();
		_fileOpen = false;
		_file.remove();
	}
	_bytes = QByteArray();

	// A consumer may destroy the loader from its handler.
	const auto weak = base::make_weak(this);
	if (reason != FailureReason::None) {
		_events.fire_error(Error{ reason, hadProgress });
	} else {
		_events.fire_done();
	}
	if (weak) {
		_filename = QString();
		_file.setFileName(_filename);
	}
}
