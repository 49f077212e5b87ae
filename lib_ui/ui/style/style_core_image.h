#pragma once

#include "ui/style/style_core_color.h"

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

class ImageData {
public:
	ImageData(std::initializer_list<MonoImage> parts);
	ImageData(const ImageData &other) = delete;
	ImageData &operator=(const ImageData &other) = delete;
	~ImageData();

	[[nodiscard]] bool empty() const {
		return _parts.empty();
	}
	[[nodiscard]] int width() const;
	[[nodiscard]] int height() const;
	[[nodiscard]] const std::vector<MonoImage> &parts() const {
		return _parts;
	}

	// The first part's picture for the current scale; null without parts.
	[[nodiscard]] QImage ensureImage() const;

	void paint(QPainter &p, const QPoint &pos, int outerw) const;

private:
	void created();

	std::vector<MonoImage> _parts;
	mutable int _width = -1;
	mutable int _height = -1;

};

// The image field of a style record; owns its data like `style::icon`.
class Image {
public:
	Image() = default;
	Image(std::initializer_list<MonoImage> parts);
	Image(const Image &other) : _data(other._data) {
	}
	Image(Image &&other) noexcept;
	Image &operator=(const Image &other);
	Image &operator=(Image &&other);
	~Image();

	[[nodiscard]] bool empty() const {
		return !_data || _data->empty();
	}
	[[nodiscard]] int width() const {
		return _data ? _data->width() : 0;
	}
	[[nodiscard]] int height() const {
		return _data ? _data->height() : 0;
	}
	[[nodiscard]] QSize size() const {
		return QSize(width(), height());
	}
	[[nodiscard]] const ImageData *data() const {
		return _data;
	}
	[[nodiscard]] QImage ensureImage() const {
		return _data ? _data->ensureImage() : QImage();
	}

	void paint(QPainter &p, const QPoint &pos, int outerw) const {
		if (_data) {
			_data->paint(p, pos, outerw);
		}
	}
	void paint(QPainter &p, int x, int y, int outerw) const {
		paint(p, QPoint(x, y), outerw);
	}

private:
	ImageData *_data = nullptr;
	bool _owner = false;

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
