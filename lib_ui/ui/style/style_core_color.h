#pragma once

#include "base/basic_types.h"

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPen>

#include <gsl/pointers>

#include <optional>
#include <utility>

namespace style {
namespace internal {

// A palette entry: its colour with a ready pen and a solid brush.
class ColorData {
public:
	ColorData() = default;
	explicit ColorData(const QColor &color);

	// Takes a new colour and rebuilds the pen and the brush from it.
	void set(const QColor &color);

	QColor color;
	QPen pen;
	QBrush brush;

};

// A reference to one palette entry; copies share the entry.
class Color {
public:
	Color() = default;
	explicit Color(ColorData *data) : _data(data) {
	}

	[[nodiscard]] ColorData *operator->() const {
		return _data;
	}
	[[nodiscard]] ColorData *get() const {
		return _data;
	}
	[[nodiscard]] explicit operator bool() const {
		return _data != nullptr;
	}
	[[nodiscard]] bool operator==(const Color &other) const {
		return _data == other._data;
	}
	[[nodiscard]] bool operator!=(const Color &other) const {
		return _data != other._data;
	}

private:
	ColorData *_data = nullptr;

};

// Makes `over` stand out against `under`: a colour too close to it, or
// almost transparent, gets another lightness and at least alpha 64.
void EnsureContrast(ColorData &over, const ColorData &under);

} // namespace internal

// Recolouring: colours within `hueThreshold` of the `was` hue move to `now`.
struct colorizer {
	struct Color {
		int hue = 0;
		int saturation = 0;
		int value = 0;
	};
	int hueThreshold = 0;
	Color was;
	Color now;

};

[[nodiscard]] std::optional<QColor> colorize(
	const QColor &color,
	const colorizer &with);

// Recolours an RGB triple in place; when the result would come too close
// to the first colour of `contrast`, the second one is used instead.
void colorize(
	const std::pair<colorizer::Color, colorizer::Color> &contrast,
	uchar &red,
	uchar &green,
	uchar &blue,
	const colorizer &with);

// Writes `mask` coloured with `color` into `outResult` (premultiplied ARGB)
// with its top-left corner at `dstPoint`; a null `srcRect` is the whole mask.
void colorizeImage(
	const QImage &src,
	const QColor &color,
	gsl::not_null<QImage*> outResult,
	QRect srcRect = QRect(),
	QPoint dstPoint = QPoint(0, 0),
	bool useAlpha = false);

using color = internal::Color;

} // namespace style
