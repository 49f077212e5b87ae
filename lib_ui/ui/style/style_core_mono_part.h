#pragma once

#include "ui/style/style_core_color.h"
#include "base/basic_types.h"
#include "base/flat_map.h"
#include "base/flat_set.h"

#include <QtCore/QMutex>
#include <QtCore/QPoint>
#include <QtCore/QSize>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

#include <utility>

class QPainter;

namespace style {
namespace internal {

// Bytes embedded in the program: PNG, or a "GENERATE:SIZE:" record of a
// plain rectangle.
struct EmbeddedMask {
	const uchar *data = nullptr;
	int32 size = 0;
};

struct PartCacheSizes {
	int data = 0;
	int masks = 0;
	int pixmaps = 0;
};

// The registries of one kind of part (icons or images): the live records,
// the pictures for the current scale, one per mask, and the pixmaps, one
// per mask and colour. Pictures may be looked up from any thread; the rest
// is used on the main thread.
class PartCaches final {
public:
	void addData(const void *data);
	void removeData(const void *data);

	// The picture of `mask`, made by `create` under the lock on first use.
	template <typename Create>
	[[nodiscard]] QImage picture(const EmbeddedMask *mask, Create &&create) {
		QMutexLocker lock(&_picturesMutex);
		const auto i = _pictures.find(mask);
		if (i != _pictures.end()) {
			return i->second;
		}
		return _pictures.emplace(mask, create()).first->second;
	}

	// The pixmap of `mask` in `color`, made by `create` on first use.
	template <typename Create>
	[[nodiscard]] QPixmap pixmap(
			const EmbeddedMask *mask,
			uint32 colorKey,
			Create &&create) {
		const auto key = std::make_pair(mask, colorKey);
		const auto i = _pixmaps.find(key);
		if (i != _pixmaps.end()) {
			return i->second;
		}
		return _pixmaps.emplace(key, create()).first->second;
	}

	[[nodiscard]] PartCacheSizes sizes() const;
	void clear();

private:
	base::flat_set<const void*> _data;
	mutable QMutex _picturesMutex;
	base::flat_map<const EmbeddedMask*, QImage> _pictures;
	base::flat_map<std::pair<const EmbeddedMask*, uint32>, QPixmap> _pixmaps;

};

// The PNG bytes of `mask` decoded at the screen's pixel ratio; bytes that
// are not a PNG end the program.
[[nodiscard]] QImage DecodeMask(const EmbeddedMask *mask);

// The picture for the current scale from the stored resolutions: the one
// that matches, or the nearest larger one scaled down smoothly to the 1x
// size at the current scale. `resolution(n)` gives the picture at n x.
[[nodiscard]] QImage PictureForScale(
	QSize size1x,
	Fn<QImage(int resolution)> resolution);

class MonoPart;

// What differs between icon and image parts.
struct MonoPartKind {
	PartCaches &(*caches)();

	// The size of a "GENERATE:SIZE:" record at the current scale; a broken
	// record ends the program from the kind's own source.
	QSize (*generatedSize)(const EmbeddedMask *mask);

	// The picture for the current scale, decoded.
	QImage (*picture)(const MonoPart &part);

	// Icons are masks painted in the part's colour; images are pictures
	// taken as they are.
	bool colored = false;
};

// One part of an icon or an image: a picture in a palette colour at an
// offset, loaded on first use. A size record paints as a rectangle of the
// colour.
class MonoPart {
public:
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

protected:
	MonoPart() = default;
	MonoPart(
		const MonoPartKind *kind,
		const EmbeddedMask *mask,
		Color color,
		QPoint offset);

	// The mask that keys the caches: the icon's mask, the image's 1x one.
	[[nodiscard]] const EmbeddedMask *mask() const {
		return _mask;
	}

private:
	const MonoPartKind *_kind = nullptr;
	const EmbeddedMask *_mask = nullptr;
	Color _color;
	QPoint _offset;

	mutable QImage _maskImage;
	mutable QPixmap _pixmap;
	mutable QSize _size = QSize(-1, -1);

};

} // namespace internal
} // namespace style
