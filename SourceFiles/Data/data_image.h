#pragma once

#include "base/basic_types.h"

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

#include <memory>

namespace RightBar::Sticker {
class Sticker;
} // namespace RightBar::Sticker

namespace Storage {
struct RecentImage;
} // namespace Storage

namespace Data {

// The decoded picture of a local source, null until first decoded.
// `converted` tells that `image` no longer is the file's own picture
// but its grey or black-and-white conversion.
struct ProccessImage {
	QImage image;
	bool converted = false;
};

// One handle for the picture of an image item: a picture file of the user
// or a sticker of the server's catalogue. Held through shared pointers;
// main thread only.
class Image {
public:
	// The stored kind codes of the recent-pictures list.
	static constexpr auto kLocalImage = 1;
	static constexpr auto kStickerImage = 2;

	// The source behind a handle.
	class Data {
	public:
		virtual ~Data() = default;
		[[nodiscard]] virtual int type() const = 0;
		[[nodiscard]] virtual std::unique_ptr<Data> clone() const = 0;
	};

	explicit Image(const QString &path);
	explicit Image(std::shared_ptr<RightBar::Sticker::Sticker> sticker);
	explicit Image(std::unique_ptr<Data> data);
	Image(const Image &other) = delete;
	Image &operator=(const Image &other) = delete;
	virtual ~Image();

	[[nodiscard]] virtual std::shared_ptr<Image> clone() const;

	// The picture at `size` (a local picture keeps its first decoding);
	// null for a source of another kind or while none is available.
	[[nodiscard]] QImage image(const QSize &size) const;
	[[nodiscard]] QString localPath() const;
	[[nodiscard]] bool isSvg() const;
	[[nodiscard]] int type() const;
	[[nodiscard]] const Data &data() const;

	// The folder of stickers and downloaded pictures.
	[[nodiscard]] static QString stickersSavePath();

	// Fetches the address into the file, waiting; the callback receives
	// the file's path, or false and an empty text.
	static void downloadImage(
		Fn<void(bool ok, QString path)> callback,
		const QString &url,
		const QString &localPath);

	// The handle of a recent-pictures entry; null for an unknown kind.
	[[nodiscard]] static std::shared_ptr<Image> FromRecent(
		const Storage::RecentImage &entry);
	// The entry stored for a handle: a sticker's empty type id and name
	// are stored as "TypeId" and "Name".
	[[nodiscard]] static Storage::RecentImage ToRecent(const Image &image);

	// The picture as a list cell shows it, made once by the list.
	QPixmap showPixmap;

private:
	std::unique_ptr<Data> _data;

};

// A picture file of the user.
class LocalImage final : public Image::Data {
public:
	explicit LocalImage(const QString &path);

	[[nodiscard]] int type() const override;
	[[nodiscard]] std::unique_ptr<Image::Data> clone() const override;

	// The first picture that decodes is kept, whatever size comes next.
	[[nodiscard]] QImage image(const QSize &size) const;

	QString path;
	std::shared_ptr<ProccessImage> processed;

};

// A sticker of the server's catalogue; clones share the record.
class StickerImage final : public Image::Data {
public:
	explicit StickerImage(std::shared_ptr<RightBar::Sticker::Sticker> sticker);

	[[nodiscard]] int type() const override;
	[[nodiscard]] std::unique_ptr<Image::Data> clone() const override;

	[[nodiscard]] QImage image(const QSize &size) const;

	std::shared_ptr<RightBar::Sticker::Sticker> sticker;

};

} // namespace Data
