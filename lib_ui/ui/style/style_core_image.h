#pragma once

#include "ui/style/style_core_color.h"
#include "ui/style/style_core_parts.h"

#include <QtCore/QPoint>
#include <QtCore/QSize>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

#include <initializer_list>
#include <vector>

class QPainter;

namespace style {
namespace internal {

// PNG bytes of a picture at one resolution; the 1x bytes may instead be a
// "GENERATE:SIZE:" record of a plain rectangle.
struct ImageMask {
	const uchar *data = nullptr;
	int32 size = 0;
};

// One part of an image: a full-colour picture at 1x, 2x and 3x.
class MonoImage {
public:
	MonoImage() = default;
	MonoImage(
		const ImageMask *mask1x,
		const ImageMask *mask2x,
		const ImageMask *mask3x,
		Color color,
		QPoint offset);

	[[nodiscard]] int width() const;
	[[nodiscard]] int height() const;
	[[nodiscard]] QSize size() const;
	[[nodiscard]] QPoint offset() const {
		return _offset;
	}
	[[nodiscard]] const QPixmap &pixmap() const;

	// The picture for the current scale, decoded on every call.
	[[nodiscard]] QImage instance() const;

	void paint(QPainter &p, const QPoint &pos, int outerw) const;

	void ensureLoaded() const;
	void createCachedPixmap() const;

private:
	const ImageMask *_mask1x = nullptr;
	const ImageMask *_mask2x = nullptr;
	const ImageMask *_mask3x = nullptr;
	Color _color;
	QPoint _offset;

	mutable QImage _maskImage;
	mutable QPixmap _pixmap;
	mutable QSize _size = QSize(-1, -1);

};

class ImageData final : public PartsData<MonoImage> {
public:
	ImageData(std::initializer_list<MonoImage> parts);
	~ImageData();

	// The first part's picture for the current scale; null without parts.
	[[nodiscard]] QImage ensureImage() const;

};

// The image field of a style record; owns its data like `style::icon`.
class Image final : public PartsHandle<ImageData, MonoImage> {
public:
	using PartsHandle::PartsHandle;
	Image(const Image &other) = default;
	Image(Image &&other) = default;
	Image &operator=(const Image &other);
	Image &operator=(Image &&other);

	[[nodiscard]] QImage ensureImage() const {
		const auto raw = data();
		return raw ? raw->ensureImage() : QImage();
	}

};

struct ImageCacheSizes {
	int data = 0;
	int masks = 0;
	int pixmaps = 0;
};
[[nodiscard]] ImageCacheSizes GetImageCacheSizes();

} // namespace internal

using image = internal::Image;

} // namespace style
