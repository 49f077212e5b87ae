#include "ui/style/style_core_image.h"

#include "ui/style/style_core_mask.h"
#include "ui/style/style_core_scale.h"
#include "base/algorithm.h"
#include "base/assertion.h"
#include "base/flat_map.h"
#include "base/flat_set.h"

#include <QtCore/QMutex>
#include <QtGui/QPainter>

#include <utility>

namespace style {
namespace internal {
namespace {

// Never destroyed: style objects free their images at exit in an order
// relative to these statics that nothing fixes.
struct Registries {
	base::flat_set<const ImageData*> imageData;
	QMutex ImageMasksMutex;
	base::flat_map<const ImageMask*, QImage> ImageMasks;
	base::flat_map<std::pair<const ImageMask*, uint32>, QPixmap> imagePixmaps;
};

[[nodiscard]] Registries &Registry() {
	static const auto result = new Registries();
	return *result;
}

[[nodiscard]] QSize GeneratedSize(const ImageMask *mask) {
	const auto result = ReadGeneratedSize(mask->data, mask->size);
	if (!result) {
		Unexpected("Bad data in generated image!");
	}
	return *result;
}

[[nodiscard]] QImage Decode(const ImageMask *mask) {
	auto maskImage = QImage::fromData(mask->data, mask->size, "PNG");
	maskImage.setDevicePixelRatio(DevicePixelRatio());
	Assert(!maskImage.isNull());
	return maskImage;
}

// The picture for the current scale: the stored resolution that matches,
// or the nearest larger one scaled down smoothly.
[[nodiscard]] QImage CreateImage(
		const ImageMask *mask1x,
		const ImageMask *mask2x,
		const ImageMask *mask3x) {
	const auto one = Decode(mask1x);
	const auto ratio = DevicePixelRatio();
	const auto factor = Scale() * ratio;
	if (factor == 300) {
		return Decode(mask3x);
	} else if (factor == 200) {
		return Decode(mask2x);
	} else if (factor == 100) {
		return one;
	}
	auto result = Decode((factor <= 200) ? mask2x : mask3x).scaled(
		ConvertScale(one.width()) * ratio,
		ConvertScale(one.height()) * ratio,
		Qt::IgnoreAspectRatio,
		Qt::SmoothTransformation);
	result.setDevicePixelRatio(ratio);
	return result;
}

} // namespace

MonoImage::MonoImage(
	const ImageMask *mask1x,
	const ImageMask *mask2x,
	const ImageMask *mask3x,
	Color color,
	QPoint offset)
: _mask1x(mask1x)
, _mask2x(mask2x)
, _mask3x(mask3x)
, _color(color)
, _offset(offset) {
}

int MonoImage::width() const {
	ensureLoaded();
	return _size.width();
}

int MonoImage::height() const {
	ensureLoaded();
	return _size.height();
}

QSize MonoImage::size() const {
	ensureLoaded();
	return _size;
}

const QPixmap &MonoImage::pixmap() const {
	ensureLoaded();
	return _pixmap;
}

QImage MonoImage::instance() const {
	return CreateImage(_mask1x, _mask2x, _mask3x);
}

void MonoImage::paint(QPainter &p, const QPoint &pos, int outerw) const {
	ensureLoaded();
	const auto topLeft = pos + _offset;
	if (!_pixmap.isNull()) {
		p.drawPixmap(topLeft, _pixmap);
	} else {
		p.fillRect(QRect(topLeft, _size), _color->brush);
	}
}

void MonoImage::ensureLoaded() const {
	if (_size.width() >= 0 && _size.height() >= 0) {
		return;
	} else if (!_maskImage.isNull()) {
		createCachedPixmap();
		return;
	}
	if (IsGeneratedMask(_mask1x->data, _mask1x->size)) {
		const auto generated = GeneratedSize(_mask1x);
		if (generated.width() > 0 && generated.height() > 0) {
			_size = generated;
			return;
		}
	}
	{
		QMutexLocker lock(&Registry().ImageMasksMutex);
		const auto i = Registry().ImageMasks.find(_mask1x);
		if (i != Registry().ImageMasks.end()) {
			_maskImage = i->second;
		} else {
			_maskImage = CreateImage(_mask1x, _mask2x, _mask3x);
			Registry().ImageMasks.emplace(_mask1x, _maskImage);
		}
	}
	createCachedPixmap();
}

void MonoImage::createCachedPixmap() const {
	const auto key = std::make_pair(_mask1x, ColorKey(_color->color));
	const auto i = Registry().imagePixmaps.find(key);
	if (i != Registry().imagePixmaps.end()) {
		_pixmap = i->second;
	} else {
		_pixmap = QPixmap::fromImage(_maskImage);
		Registry().imagePixmaps.emplace(key, _pixmap);
	}
	const auto ratio = double(DevicePixelRatio());
	_size = QSize(
		int(base::SafeRound(_pixmap.width() / ratio)),
		int(base::SafeRound(_pixmap.height() / ratio)));
}

ImageData::ImageData(std::initializer_list<MonoImage> parts)
: PartsData(parts) {
	Registry().imageData.emplace(this);
}

ImageData::~ImageData() {
	Registry().imageData.erase(this);
}

QImage ImageData::ensureImage() const {
	return parts().empty() ? QImage() : parts().front().instance();
}

Image &Image::operator=(const Image &other) {
	Expects(!_owner);

	share(other);
	return *this;
}

Image &Image::operator=(Image &&other) {
	Expects(!_owner);

	take(other);
	return *this;
}

ImageCacheSizes GetImageCacheSizes() {
	auto result = ImageCacheSizes();
	result.data = int(Registry().imageData.size());
	{
		QMutexLocker lock(&Registry().ImageMasksMutex);
		result.masks = int(Registry().ImageMasks.size());
	}
	result.pixmaps = int(Registry().imagePixmaps.size());
	return result;
}

} // namespace internal
} // namespace style
