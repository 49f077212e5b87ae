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

class IconData {
public:
	IconData(std::initializer_list<MonoIcon> parts);
	IconData(const IconData &other) = delete;
	IconData &operator=(const IconData &other) = delete;
	~IconData();

	[[nodiscard]] bool empty() const {
		return _parts.empty();
	}
	[[nodiscard]] int width() const;
	[[nodiscard]] int height() const;
	[[nodiscard]] const std::vector<MonoIcon> &parts() const {
		return _parts;
	}

	void paint(QPainter &p, const QPoint &pos, int outerw) const;

private:
	void created();

	std::vector<MonoIcon> _parts;
	mutable int _width = -1;
	mutable int _height = -1;

};

// The icon field of a style record. The handle that built the data owns
// it; copies share it without owning.
class Icon {
public:
	Icon() = default;
	Icon(std::initializer_list<MonoIcon> parts);
	Icon(const Icon &other) : _data(other._data) {
	}
	Icon(Icon &&other) noexcept;
	Icon &operator=(const Icon &other);
	Icon &operator=(Icon &&other);
	~Icon();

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
	[[nodiscard]] const IconData *data() const {
		return _data;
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
	IconData *_data = nullptr;
	bool _owner = false;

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
