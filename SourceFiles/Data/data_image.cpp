/*
 * Puts one handle over two kinds of picture, a file on disk and a sticker record. The constructors
 * wrap their argument in a LocalImage or a StickerImage, and the handle's methods branch on type()
 * and downcast by it. A local picture is decoded on the first request and kept in the source,
 * while a sticker asks its document at each call. FromRecent() and ToRecent() carry a handle from
 * and to its stored entry.
 */
#include "Data/data_image.h"

#include "Data/data_document.h"
#include "Data/data_util.h"
#include "Data/data_sticker.h"
#include "Storage/storage.h"
#include "Util/image_util.h"
#include "base/assertion.h"
#include "core/settings.h"
#include "ui/image/image_prepare.h"

#include <QtCore/QFileInfo>

namespace Data {

Image::Image(const QString &path)
: Image(std::make_unique<LocalImage>(path)) {
}

Image::Image(std::shared_ptr<RightBar::Sticker::Sticker> sticker)
: Image(std::make_unique<StickerImage>(std::move(sticker))) {
}

Image::Image(std::unique_ptr<Data> data) : _data(std::move(data)) {
	Expects(_data != nullptr);
}

Image::~Image() = default;

// Copies the source only; showPixmap starts out null in the new handle.
std::shared_ptr<Image> Image::clone() const {
	return std::make_shared<Image>(data().clone());
}

const Image::Data &Image::data() const {
	Expects(_data != nullptr);

	return *_data;
}

int Image::type() const {
	return data().type();
}

QImage Image::image(const QSize &size) const {
	const auto &source = data();
	// The casts are unchecked: a Data class that returns one of these codes must be that very
	// class.
	switch (source.type()) {
	case kLocalImage:
		return static_cast<const LocalImage&>(source).image(size);
	case kStickerImage:
		return static_cast<const StickerImage&>(source).image(size);
	}
	return QImage();
}

QString Image::localPath() const {
	const auto &source = data();
	// A sticker has a path only through its document, so the text is empty while there is none.
	if (source.type() == kStickerImage) {
		const auto &sticker = static_cast<const StickerImage&>(source).sticker;
		return (sticker && sticker->document)
			? sticker->document->localPath()
			: QString();
	} else if (source.type() == kLocalImage) {
		return static_cast<const LocalImage&>(source).path;
	}
	return QString();
}

bool Image::isSvg() const {
	return localPath().toLower().endsWith("svg");
}

QString Image::stickersSavePath() {
	return gWorkingDir + RightBar::Sticker::Sticker::Folder();
}

void Image::downloadImage(
		Fn<void(bool ok, QString path)> callback,
		const QString &url,
		const QString &localPath) {
	const auto ok = DataUtil::downloadToFile(url, localPath);
	if (callback) {
		callback(ok, ok ? QFileInfo(localPath).filePath() : QString());
	}
}

std::shared_ptr<Image> Image::FromRecent(const Storage::RecentImage &entry) {
	switch (entry.kind) {
	case kLocalImage:
		return std::make_shared<Image>(entry.path);
	case kStickerImage:
		return std::make_shared<Image>(
			std::make_shared<RightBar::Sticker::Sticker>(
				entry.stickerId,
				entry.stickerType,
				entry.stickerName,
				entry.stickerUrl,
				true,
				true,
				1));
	}
	return nullptr;
}

Storage::RecentImage Image::ToRecent(const Image &image) {
	auto result = Storage::RecentImage();
	result.kind = image.type();
	if (result.kind == kLocalImage) {
		result.path = image.localPath();
	} else if (result.kind == kStickerImage) {
		const auto &sticker = static_cast<const StickerImage&>(
			image.data()).sticker;
		// Without a record the entry carries the kind alone.
		if (sticker) {
			result.stickerId = sticker->id;
			result.stickerType = sticker->typeId.isEmpty()
				? QString("TypeId")
				: sticker->typeId;
			result.stickerName = sticker->name.isEmpty()
				? QString("Name")
				: sticker->name;
			result.stickerUrl = sticker->imageUrl;
		}
	}
	return result;
}

LocalImage::LocalImage(const QString &path)
: path(path)
, processed(std::make_shared<ProccessImage>()) {
}

int LocalImage::type() const {
	return Image::kLocalImage;
}

std::unique_ptr<Image::Data> LocalImage::clone() const {
	// Built from the path, so the clone has its own ProccessImage: it decodes again and doesn't
	// take over a converted picture.
	return std::make_unique<LocalImage>(path);
}

QImage LocalImage::image(const QSize &size) const {
	// A reference into the shared struct, which is how a const method can store the result. A
	// failed decoding leaves it null, so the next call tries again.
	auto &decoded = processed->image;
	if (!decoded.isNull() || path.isEmpty()) {
		return decoded;
	}
	// Only the SVG road uses the size: asked for 100x100 and then for 400x400, the second call
	// returns the picture made for 100x100.
	if (path.toLower().endsWith(".svg")) {
		decoded = Util::ImageUtil::svgToQImage(path, size, true, false, 1, true);
	} else {
		auto args = Images::ReadArgs();
		args.filePath = path;
		decoded = Images::Read(std::move(args)).image;
	}
	return decoded;
}

StickerImage::StickerImage(
	std::shared_ptr<RightBar::Sticker::Sticker> sticker)
: sticker(std::move(sticker)) {
}

int StickerImage::type() const {
	return Image::kStickerImage;
}

std::unique_ptr<Image::Data> StickerImage::clone() const {
	return std::make_unique<StickerImage>(sticker);
}

QImage StickerImage::image(const QSize &size) const {
	if (!sticker || !sticker->document) {
		return QImage();
	}
	return sticker->document->image(
		size,
		sticker->isFill,
		sticker->thickness,
		false);
}

} // namespace Data
