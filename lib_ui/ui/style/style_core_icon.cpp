#include "ui/style/style_core_icon.h"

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

// Style objects free their icons at exit, in an order relative to this
// file's statics that nothing fixes, so the registries are never destroyed.
struct Registries {
	base::flat_set<const IconData*> iconData;
	QMutex IconMasksMutex;
	base::flat_map<const IconMask*, QImage> IconMasks;
	base::flat_map<std::pair<const IconMask*, uint32>, QPixmap> iconPixmaps;
};

[[nodiscard]] Registries &Registry() {
	static const auto result = new Registries();
	return *result;
}

[[nodiscard]] QSize GeneratedSize(const IconMask *mask) {
	const auto result = ReadGeneratedSize(mask->data, mask->size);
	if (!result) {
		Unexpected("Bad data in generated icon!");
	}
	return *result;
}

[[nodiscard]] QImage CreateIconMask(const IconMask *mask) {
	auto maskImage = QImage::fromData(mask->data, mask->size, "PNG");
	maskImage.setDevicePixelRatio(DevicePixelRatio());
	Assert(!maskImage.isNull());

	const auto ratio = DevicePixelRatio();
	const auto factor = Scale() * ratio;

	// The sprite holds 1x at (0, 0), 2x at (w, 0) and 3x at (0, 2h).
	const auto width = maskImage.width() / 3;
	const auto height = maskImage.height() / 5;
	const auto one = QRect(0, 0, width, height);
	const auto two = QRect(width, 0, width * 2, height * 2);
	const auto three = QRect(0, height * 2, width * 3, height * 3);
	auto result = QImage();
	if (factor == 100) {
		result = maskImage.copy(one);
	} else if (factor == 200) {
		result = maskImage.copy(two);
	} else if (factor == 300) {
		result = maskImage.copy(three);
	} else {
		result = maskImage.copy((factor > 200) ? three : two).scaled(
			ConvertScale(width) * ratio,
			ConvertScale(height) * ratio,
			Qt::IgnoreAspectRatio,
			Qt::SmoothTransformation);
	}
	result.setDevicePixelRatio(ratio);
	return result;
}

} // namespace

MonoIcon::MonoIcon(const IconMask *mask, Color color, QPoint offset)
: _mask(mask)
, _color(color)
, _offset(offset) {
}

int MonoIcon::width() const {
	ensureLoaded();
	return _size.width();
}

int MonoIcon::height() const {
	ensureLoaded();
	return _size.height();
}

QSize MonoIcon::size() const {
	ensureLoaded();
	return _size;
}

const QPixmap &MonoIcon::pixmap() const {
	ensureLoaded();
	return _pixmap;
}

void MonoIcon::paint(QPainter &p, const QPoint &pos, int outerw) const {
	ensureLoaded();
	const auto topLeft = pos + _offset;
	if (!_pixmap.isNull()) {
		p.drawPixmap(topLeft, _pixmap);
	} else {
		p.fillRect(QRect(topLeft, _size), _color->brush);
	}
}

void MonoIcon::ensureLoaded() const {
	if (_size.width() >= 0 && _size.height() >= 0) {
		return;
	} else if (!_maskImage.isNull()) {
		createCachedPixmap();
		return;
	}
	if (IsGeneratedMask(_mask->data, _mask->size)) {
		const auto generated = GeneratedSize(_mask);
		if (generated.width() > 0 && generated.height() > 0) {
			_size = generated;
			return;
		}
		// A side that is not positive leaves the bytes to the PNG decoder,
		// which reports them as a broken mask.
	}
	{
		QMutexLocker lock(&Registry().IconMasksMutex);
		const auto i = Registry().IconMasks.find(_mask);
		if (i != Registry().IconMasks.end()) {
			_maskImage = i->second;
		} else {
			_maskImage = CreateIconMask(_mask);
			Registry().IconMasks.emplace(_mask, _maskImage);
		}
	}
	createCachedPixmap();
}

void MonoIcon::createCachedPixmap() const {
	const auto key = std::make_pair(_mask, ColorKey(_color->color));
	const auto i = Registry().iconPixmaps.find(key);
	if (i != Registry().iconPixmaps.end()) {
		_pixmap = i->second;
	} else {
		auto image = QImage(
			_maskImage.size(),
			QImage::Format_ARGB32_Premultiplied);
		colorizeImage(_maskImage, _color->color, &image);
		_pixmap = QPixmap::fromImage(std::move(image));
		Registry().iconPixmaps.emplace(key, _pixmap);
	}
	const auto ratio = double(DevicePixelRatio());
	_size = QSize(
		int(base::SafeRound(_pixmap.width() / ratio)),
		int(base::SafeRound(_pixmap.height() / ratio)));
}

IconData::IconData(std::initializer_list<MonoIcon> parts)
: PartsData(parts) {
	Registry().iconData.emplace(this);
}

IconData::~IconData() {
	Registry().iconData.erase(this);
}

Icon &Icon::operator=(const Icon &other) {
	Expects(!_owner);

	share(other);
	return *this;
}

Icon &Icon::operator=(Icon &&other) {
	Expects(!_owner);

	take(other);
	return *this;
}

IconCacheSizes GetIconCacheSizes() {
	auto result = IconCacheSizes();
	result.data = int(Registry().iconData.size());
	{
		QMutexLocker lock(&Registry().IconMasksMutex);
		result.masks = int(Registry().IconMasks.size());
	}
	result.pixmaps = int(Registry().iconPixmaps.size());
	return result;
}

void DestroyIcons() {
	Registry().iconData.clear();
	Registry().iconPixmaps.clear();
	QMutexLocker lock(&Registry().IconMasksMutex);
	Registry().IconMasks.clear();
}

} // namespace internal
} // namespace style
