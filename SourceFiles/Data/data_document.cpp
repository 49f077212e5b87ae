#include "Data/data_document.h"

#include "Storage/file_download_web.h"
#include "Util/image_util.h"
#include "base/base_file_utilities.h"
#include "core/settings.h"
#include "ui/image/image_prepare.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

#include <utility>

namespace Data {
namespace {

// Cached bytes of media files carry this tag in the cache database.
constexpr auto kDocumentCacheTag = std::uint8_t(0);

[[nodiscard]] bool IsValidSize(QSize size) {
	return (size.width() > 0) && (size.height() > 0);
}

// A relative folder is taken inside the working folder, wherever the
// process runs from.
[[nodiscard]] QString ResolveFolder(const QString &folder) {
	return QDir::isRelativePath(folder) && !gWorkingDir.isEmpty()
		? QDir(gWorkingDir).filePath(folder)
		: folder;
}

[[nodiscard]] QString LocalPathFor(const QString &url, const QString &folder) {
	return ResolveFolder(folder) + '/' + LocalFileName(url);
}

[[nodiscard]] bool IsSvgText(const QByteArray &bytes) {
	const auto trimmed = bytes.trimmed();
	return trimmed.startsWith("<svg")
		|| trimmed.startsWith("<?xml")
		|| bytes.contains("<svg");
}

[[nodiscard]] QImage ReadRaster(Images::ReadArgs &&args) {
	return Images::Read(std::move(args)).image;
}

} // namespace

QString LocalFileName(const QString &address) {
	const auto name = base::FileNameFromUrl(address);
	if (!name.isEmpty()
		&& name.compare("recent", Qt::CaseInsensitive) != 0
		&& name.compare("Sticker.json", Qt::CaseInsensitive) != 0) {
		return name;
	}
	static const auto kExtension = QRegularExpression("^[A-Za-z0-9]{1,8}$");
	const auto suffix = QFileInfo(QUrl(address).path()).suffix();
	const auto hash = QCryptographicHash::hash(
		address.toUtf8(),
		QCryptographicHash::Sha256).toHex();
	return kExtension.match(suffix).hasMatch()
		? QString::fromLatin1(hash) + '.' + suffix
		: QString::fromLatin1(hash);
}

Document::Document(const QString &url, const QString &folder, bool fetchNow)
: _url(url)
, _folder(folder) {
	if (!_url.isEmpty()) {
		_localPath = LocalPathFor(_url, _folder);
	}
	if (fetchNow) {
		_fetchStarted = true;
		save(_url, _folder);
	}
}

Document::~Document() {
	dropLoader();
}

QImage Document::image(QSize size, bool fill, int lineWidth, bool keepStyle) {
	const auto sizeChanged = !fill
		&& !keepStyle
		&& IsValidSize(size)
		&& (size != _size);
	if (!_image.isNull()
		&& fill == _svgFill
		&& lineWidth == _svgLineWidth
		&& keepStyle == _svgKeepStyle
		&& !sizeChanged) {
		if (!IsValidSize(size)
			|| (_image.width() >= size.width()
				&& _image.height() >= size.height())) {
			return _image;
		}
	}
	if (IsValidSize(size)) {
		_size = size;
	}
	_svgFill = fill;
	_svgLineWidth = lineWidth;
	_svgKeepStyle = keepStyle;
	if (hasLocalCopy()) {
		_image = decodeFile();
	} else if (!_fetchStarted && !_url.isEmpty()) {
		_fetchStarted = true;
		save(_url, _folder);
	}
	return _image;
}

void Document::save(const QString &url, const QString &folder) {
	if (url.isEmpty()) {
		return;
	}
	const auto resolved = ResolveFolder(folder);
	if (!QDir(resolved).exists()) {
		QDir().mkpath(resolved);
	}
	_localPath = LocalPathFor(url, folder);
	if (hasLocalCopy()) {
		_image = decodeFile();
		dropLoader();
		_loaded.fire({});
		return;
	}
	dropLoader();
	_loader = std::make_unique<webFileLoader>(
		url,
		QString(),
		LoadFromCloudSetting::RemoteOrCache,
		kDocumentCacheTag);
	_loader->events().start(
		[](rpl::empty_value) {},
		[=](const FileLoader::Error &) {
			dropLoader();
			_loaded.fire({});
		},
		[=] { finishLoad(); },
		_loaderLifetime);
	_loader->start();
}

void Document::finishLoad() {
	if (!_loader) {
		return;
	}
	const auto bytes = _loader->bytes();
	if (!_localPath.isEmpty()) {
		QDir().mkpath(QFileInfo(_localPath).absolutePath());
		auto file = QFile(_localPath);
		if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
			file.write(bytes);
			file.close();
		}
	}
	_image = DecodeBytes(
		bytes,
		_size,
		_svgFill,
		_svgLineWidth,
		_svgKeepStyle);
	if (_image.isNull() && hasLocalCopy()) {
		_image = decodeFile();
	}
	// Undecodable bytes end the fetch as well: observers must not wait.
	dropLoader();
	_loaded.fire({});
}

void Document::dropLoader() {
	// The subscription goes first: a cancel reports on the same stream.
	_loaderLifetime.destroy();
	if (const auto loader = std::exchange(_loader, nullptr)) {
		loader->cancel(FileLoader::FailureReason::None);
	}
}

bool Document::hasLocalCopy() const {
	if (_localPath.isEmpty()) {
		return false;
	}
	const auto info = QFileInfo(_localPath);
	return info.isFile() && (info.size() > 0);
}

QImage Document::decodeFile() const {
	return loadFromFile(
		_localPath,
		_size,
		true,
		_svgFill,
		_svgLineWidth,
		_svgKeepStyle);
}

QImage Document::loadFromFile(
		const QString &source,
		QSize size,
		bool sourceIsFile,
		bool fill,
		int lineWidth,
		bool keepStyle) {
	if (source.isEmpty()) {
		return QImage();
	} else if (!sourceIsFile) {
		return DecodeBytes(
			QByteArray::fromBase64(source.toLatin1()),
			size,
			fill,
			lineWidth,
			keepStyle);
	} else if (source.toLower().endsWith(".svg")) {
		return Util::ImageUtil::svgToQImage(
			source,
			size,
			true,
			fill,
			lineWidth,
			keepStyle);
	}
	auto args = Images::ReadArgs();
	args.filePath = source;
	return ReadRaster(std::move(args));
}

QImage Document::DecodeBytes(
		const QByteArray &bytes,
		QSize size,
		bool fill,
		int lineWidth,
		bool keepStyle) {
	if (bytes.isEmpty()) {
		return QImage();
	} else if (IsSvgText(bytes)) {
		const auto zero = bytes.indexOf('\0');
		return Util::ImageUtil::svgToQImage(
			QString::fromUtf8(zero >= 0 ? bytes.left(zero) : bytes),
			size,
			false,
			fill,
			lineWidth,
			keepStyle);
	}
	auto args = Images::ReadArgs();
	args.bytes = bytes;
	return ReadRaster(std::move(args));
}

} // namespace Data
