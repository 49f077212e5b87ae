/*
 * Loads the parts of icons and images on first use and paints them. A part first tries its bytes
 * as a rectangle record, which needs only a size; otherwise it takes the picture from the shared
 * cache of its kind, then a pixmap for its colour, and derives its size from that pixmap. The kind
 * table supplies whatever differs between icons and images. A size that is not negative marks a
 * part as loaded.
 */
#include "ui/style/style_core_mono_part.h"

#include "ui/style/style_core_mask.h"
#include "ui/style/style_core_scale.h"
#include "base/algorithm.h"
#include "base/assertion.h"

#include <QtGui/QPainter>

namespace style {
namespace internal {

void PartCaches::addData(const void *data) {
	_data.emplace(data);
}

void PartCaches::removeData(const void *data) {
	_data.erase(data);
}

PartCacheSizes PartCaches::sizes() const {
	auto result = PartCacheSizes();
	result.data = int(_data.size());
	{
		QMutexLocker lock(&_picturesMutex);
		result.masks = int(_pictures.size());
	}
	result.pixmaps = int(_pixmaps.size());
	return result;
}

// Parts already loaded keep their own picture and pixmap, so clearing affects only later lookups.
void PartCaches::clear() {
	_data.clear();
	_pixmaps.clear();
	QMutexLocker lock(&_picturesMutex);
	_pictures.clear();
}

QImage DecodeMask(const EmbeddedMask *mask) {
	auto maskImage = QImage::fromData(mask->data, mask->size, "PNG");
	Assert(!maskImage.isNull());
	maskImage.setDevicePixelRatio(DevicePixelRatio());
	return maskImage;
}

QImage PictureForScale(QSize size1x, Fn<QImage(int resolution)> resolution) {
	const auto ratio = DevicePixelRatio();
	// Physical pixels per design pixel, in percent: scale 150 at ratio 2 gives 300 and takes the
	// 3x picture unscaled. Scale 125 at ratio 1 shrinks the 2x picture, a 16 wide one to 20. Above
	// 300 the 3x picture is enlarged.
	const auto factor = Scale() * ratio;
	auto result = (factor == 100 || factor == 200 || factor == 300)
		? resolution(factor / 100)
		: resolution((factor > 200) ? 3 : 2).scaled(
			ConvertScale(size1x.width()) * ratio,
			ConvertScale(size1x.height()) * ratio,
			Qt::IgnoreAspectRatio,
			Qt::SmoothTransformation);
	result.setDevicePixelRatio(ratio);
	return result;
}

MonoPart::MonoPart(
	const MonoPartKind *kind,
	const EmbeddedMask *mask,
	Color color,
	QPoint offset)
: _kind(kind)
, _mask(mask)
, _color(color)
, _offset(offset) {
}

int MonoPart::width() const {
	ensureLoaded();
	return _size.width();
}

int MonoPart::height() const {
	ensureLoaded();
	return _size.height();
}

QSize MonoPart::size() const {
	ensureLoaded();
	return _size;
}

const QPixmap &MonoPart::pixmap() const {
	ensureLoaded();
	return _pixmap;
}

void MonoPart::paint(QPainter &p, const QPoint &pos, int /*outerw*/) const {
	ensureLoaded();
	const auto topLeft = pos + _offset;
	// A loaded part has no pixmap only when it came from a rectangle record.
	if (!_pixmap.isNull()) {
		p.drawPixmap(topLeft, _pixmap);
	} else {
		p.fillRect(QRect(topLeft, _size), _color->brush);
	}
}

void MonoPart::ensureLoaded() const {
	if (_size.width() >= 0 && _size.height() >= 0) {
		return;
	} else if (!_maskImage.isNull()) {
		createCachedPixmap();
		return;
	}
	if (IsGeneratedMask(_mask->data, _mask->size)) {
		const auto generated = _kind->generatedSize(_mask);
		if (generated.width() > 0 && generated.height() > 0) {
			// The size stays in logical pixels, the units the painter's rectangle is given in.
			_size = generated;
			return;
		}
		// A side that is not positive leaves the bytes to the PNG decoder,
		// which reports them as a broken mask.
	}
	// The callback runs while the cache holds its mutex, which is not recursive, so it must not
	// look up a picture in the same cache.
	_maskImage = _kind->caches().picture(_mask, [&] {
		return _kind->picture(*this);
	});
	createCachedPixmap();
}

void MonoPart::createCachedPixmap() const {
	_pixmap = _kind->caches().pixmap(_mask, ColorKey(_color->color), [&] {
		if (!_kind->colored) {
			return QPixmap::fromImage(_maskImage);
		}
		auto image = QImage(
			_maskImage.size(),
			QImage::Format_ARGB32_Premultiplied);
		colorizeImage(_maskImage, _color->color, &image);
		return QPixmap::fromImage(std::move(image));
	});
	// The pixmap is measured in physical pixels and the size in logical ones: 40 pixels at ratio 2
	// make 20.
	const auto ratio = double(DevicePixelRatio());
	_size = QSize(
		int(base::SafeRound(_pixmap.width() / ratio)),
		int(base::SafeRound(_pixmap.height() / ratio)));
}

} // namespace internal
} // namespace style
