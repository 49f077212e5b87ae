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

// Bytes embedded in the program: a 3w x 5h PNG sprite holding the mask at
// 1x, 2x and 3x, or a "GENERATE:SIZE:" record of a plain rectangle.
struct IconMask {
	const uchar *data = nullptr;
	int32 size = 0;
};

// One part of an icon: a mask painted in a palette colour at an offset.
class MonoIcon {
public:
	MonoIcon() = default;
	MonoIcon(const IconMask *mask, Color color, QPoint offset);

	[[nodiscard]] int width() const;
	[[nodiscard]] int height() const;
	[[nodiscard]] QSize size() const;
	[[nodiscard]] QPoint offset() const {
		return _offset;
	}
	[[nodiscard]] const QPixmap &pixmap() const;

	void paint(QPainter &p, const QPoint &pos, int outerw) const;

	void ensureLoaded() const;
	void createCachedPixmap() const;

private:
	const IconMask *_mask = nullptr;
	Color _color;
	QPoint _offset;

	mutable QImage _maskImage;
	mutable QPixmap _pixmap;
	mutable QSize _size = QSize(-1, -1);

};

class IconData final : public PartsData<MonoIcon> {
public:
	IconData(std::initializer_list<MonoIcon> parts);
	~IconData();

};

// The icon field of a style record.
class Icon final : public PartsHandle<IconData, MonoIcon> {
public:
	using PartsHandle::PartsHandle;
	Icon(const Icon &other) = default;
	Icon(Icon &&other) = default;
	Icon &operator=(const Icon &other);
	Icon &operator=(Icon &&other);

};

struct IconCacheSizes {
	int data = 0;
	int masks = 0;
	int pixmaps = 0;
};
[[nodiscard]] IconCacheSizes GetIconCacheSizes();

// Empties the icon registry and the mask and pixmap caches.
void DestroyIcons();

} // namespace internal

using icon = internal::Icon;

} // namespace style
