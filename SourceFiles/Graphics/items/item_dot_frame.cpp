/*
 * Lets an item turned by quarter turns or mirrored be drawn on whole device pixels, so that bars
 * and modules keep even widths. DotFrame::Of() snaps the item's rect to the pixel grid and records
 * the swap and flips; pictures are then made at the frame's size in the item's own directions, and
 * draw() turns them pixel by pixel onto the device. The placement functions choose a whole number
 * of dots per module inside such a space, and DotsInBox() carries their answer back to item
 * coordinates through a temporary frame.
 */
#include "Graphics/items/item_dot_frame.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace Graphics::Item {
namespace {

// Rounding noise of a turn by 90 degrees, relative to the scale.
constexpr auto kAxisTolerance = 1e-9;

[[nodiscard]] int RoundHalfAway(double value) {
	return int(std::lround(value));
}

[[nodiscard]] bool Negligible(double value, double scale) {
	return std::abs(value) <= kAxisTolerance * scale;
}

// A run of one opaque colour in a row of a picture.
struct Fill {
	int left = 0;
	// Exclusive: the run covers left to right - 1, so its width is right - left.
	int right = 0;
	QRgb color = 0;
};

// Draws a picture whose pixels are each opaque or clear, its top left at
// `corner` of a painter that puts it on the device as it is, as filled
// rectangles of one colour: what drawing it gives, each opaque pixel laid
// over what lies under it, the clear ones leaving it, without blending
// every pixel. A code is such a picture, its rows repeated module by
// module. False, with nothing drawn, for another picture or painter.
[[nodiscard]] bool FillOpaque(
		QPainter &painter,
		QPoint corner,
		const QImage &picture) {
	// The rectangles are given in device pixels, so any remaining transformation would move or
	// scale them. Both formats can be read alike because premultiplying changes no colour at alpha
	// 255.
	if ((picture.format() != QImage::Format_ARGB32_Premultiplied
			&& picture.format() != QImage::Format_ARGB32)
		|| painter.compositionMode() != QPainter::CompositionMode_SourceOver
		|| painter.opacity() != 1.
		|| !painter.combinedTransform().isIdentity()) {
		return false;
	}
	const auto w = picture.width();
	const auto h = picture.height();
	const auto bytes = std::size_t(w) * sizeof(QRgb);
	auto fills = std::vector<Fill>();
	auto rowFills = std::vector<std::pair<int, std::vector<Fill>>>();
	auto top = 0;
	// Each row read once: one like the row above continues its fills.
	for (auto y = 0; y != h; ++y) {
		const auto line = reinterpret_cast<const QRgb*>(
			picture.constScanLine(y));
		// Only the visible pixels are compared, not the padding at the end of a scan line. A
		// repeated row leaves `top` and `fills` alone, so the group simply grows.
		if (y > 0 && !std::memcmp(line, picture.constScanLine(y - 1), bytes)) {
			continue;
		}
		auto now = std::vector<Fill>();
		for (auto x = 0; x != w;) {
			const auto pixel = line[x];
			const auto alpha = qAlpha(pixel);
			if (!alpha) {
				++x;
				continue;
			} else if (alpha != 255) {
				// Nothing has been painted yet, as painting waits until the whole picture is read;
				// the caller can therefore fall back to drawImage() without laying pixels twice.
				return false;
			}
			const auto left = x;
			while (x != w && line[x] == pixel) {
				++x;
			}
			now.push_back({ left, x, pixel });
		}
		// Closes the group that ended above this row: if rows 0 to 2 are alike and row 3 differs,
		// 3 rows are stored with the old fills and `top` becomes 3. The last group is closed after
		// the loop.
		if (y > 0) {
			rowFills.emplace_back(y - top, std::move(fills));
		}
		fills = std::move(now);
		top = y;
	}
	if (h > 0) {
		rowFills.emplace_back(h - top, std::move(fills));
	}
	auto y = corner.y();
	for (const auto &[rows, line] : rowFills) {
		for (const auto &fill : line) {
			painter.fillRect(
				QRect(corner.x() + fill.left, y, fill.right - fill.left, rows),
				QColor::fromRgba(fill.color));
		}
		y += rows;
	}
	return true;
}

} // namespace

std::optional<DotFrame> DotFrame::Of(
		const QTransform &world,
		const QRectF &rect) {
	// Transformation types are ordered by complexity, so this refuses shear and perspective;
	// rotations by other angles are refused below by their matrix entries.
	if (world.type() > QTransform::TxRotate || !rect.isValid()) {
		return std::nullopt;
	}
	const auto scale = std::abs(world.m11()) + std::abs(world.m12())
		+ std::abs(world.m21()) + std::abs(world.m22());
	auto result = DotFrame();
	if (Negligible(world.m12(), scale) && Negligible(world.m21(), scale)) {
		result._flipX = (world.m11() < 0.);
		result._flipY = (world.m22() < 0.);
	} else if (Negligible(world.m11(), scale)
		&& Negligible(world.m22(), scale)) {
		// With the axes swapped, m12 carries the item's x to the device's y and m21 its y to the
		// device's x. The flips stay named after the item's axes: a clockwise quarter turn (m12 =
		// 1, m21 = -1) gives only _flipY.
		result._swapped = true;
		result._flipX = (world.m12() < 0.);
		result._flipY = (world.m21() < 0.);
	} else {
		return std::nullopt;
	}
	const auto mapped = world.mapRect(rect);
	const auto left = RoundHalfAway(mapped.left());
	const auto top = RoundHalfAway(mapped.top());
	const auto right = RoundHalfAway(mapped.right());
	const auto bottom = RoundHalfAway(mapped.bottom());
	// Edges are rounded, not the size, so rects sharing an edge meet without gap or overlap. Edges
	// at 10.4 and 20.6 become 10 and 21, 11 pixels for a width of 10.2.
	result._device = QRect(left, top, right - left, bottom - top);
	result._size = result._swapped
		? result._device.size().transposed()
		: result._device.size();
	// A rect thinner than a pixel can round to nothing; refusing it here keeps toItem() from
	// dividing by zero.
	if (result._size.isEmpty()) {
		return std::nullopt;
	}
	result._item = rect;
	result._world = world;
	return result;
}

QPointF DotFrame::toItem(QPointF pixels) const {
	return QPointF(
		_item.x() + pixels.x() * _item.width() / _size.width(),
		_item.y() + pixels.y() * _item.height() / _size.height());
}

// Corners lie between pixels, so a flip at width 10 sends corner 0 to 10, while toDevice() sends
// pixel 0 to 9.
QPointF DotFrame::cornerToItem(QPoint corner) const {
	const auto x = _flipX ? (_size.width() - corner.x()) : corner.x();
	const auto y = _flipY ? (_size.height() - corner.y()) : corner.y();
	const auto device = _device.topLeft()
		+ (_swapped ? QPoint(y, x) : QPoint(x, y));
	return _world.inverted().map(QPointF(device));
}

QPoint DotFrame::toDevice(QPoint pixel) const {
	const auto x = _flipX ? (_size.width() - 1 - pixel.x()) : pixel.x();
	const auto y = _flipY ? (_size.height() - 1 - pixel.y()) : pixel.y();
	return _swapped ? QPoint(y, x) : QPoint(x, y);
}

void DotFrame::draw(QPainter &painter, QPoint at, const QImage &picture) const {
	if (picture.isNull()) {
		return;
	}
	// A flip can make the picture's last pixel the upper or left one on the device, hence the
	// minimum of both mapped ends.
	const auto first = toDevice(at);
	const auto last = toDevice(at + QPoint(
		picture.width() - 1,
		picture.height() - 1));
	const auto corner = _device.topLeft() + QPoint(
		std::min(first.x(), last.x()),
		std::min(first.y(), last.y()));
	painter.save();
	painter.setWorldTransform(QTransform());
	if (!_swapped && !_flipX && !_flipY) {
		if (!FillOpaque(painter, corner, picture)) {
			painter.drawImage(corner, picture);
		}
		painter.restore();
		return;
	}
	// Turned pixel by pixel: an exact copy, whatever the painter's
	// transformation would sample.
	const auto source = picture.convertToFormat(
		QImage::Format_ARGB32_Premultiplied);
	auto turned = QImage(
		_swapped ? source.size().transposed() : source.size(),
		QImage::Format_ARGB32_Premultiplied);
	if (turned.isNull()) {
		painter.restore();
		return;
	}
	const auto w = source.width();
	const auto h = source.height();
	const auto stride = turned.bytesPerLine() / int(sizeof(QRgb));
	const auto target = reinterpret_cast<QRgb*>(turned.bits());
	for (auto y = 0; y != h; ++y) {
		const auto line = reinterpret_cast<const QRgb*>(
			source.constScanLine(y));
		const auto ty = _flipY ? (h - 1 - y) : y;
		for (auto x = 0; x != w; ++x) {
			const auto tx = _flipX ? (w - 1 - x) : x;
			// With a swap and _flipY, the top left pixel of a 3 by 2 picture lands in column 1,
			// row 0 of the 2 by 3 result, its top right. Each target pixel is written exactly
			// once, so the new image needs no clearing.
			const auto column = _swapped ? ty : tx;
			const auto row = _swapped ? tx : ty;
			target[std::ptrdiff_t(row) * stride + column] = line[x];
		}
	}
	if (!FillOpaque(painter, corner, turned)) {
		painter.drawImage(corner, turned);
	}
	painter.restore();
}

int AlignedStart(int space, int used, DotAlign align) {
	switch (align) {
	case DotAlign::Start: return 0;
	case DotAlign::End: return space - used;
	case DotAlign::Centre: break;
	}
	// Floor, unlike integer division, also rounds down when the content is larger than the space:
	// 10 - 13 gives -2, not -1. An odd spare dot goes after the content.
	return int(std::floor((space - used) / 2.));
}

QRect CodeInDots(
		QSize space,
		int columns,
		int rows,
		DotAlign horizontal,
		DotAlign vertical) {
	if (columns < 1) {
		return QRect(QPoint(), space);
	}
	const auto across = space.width() / columns;
	// Modules are square when `rows` is given; otherwise the code takes the full height. In 100 by
	// 60, 21 by 21 modules get min(4, 2) = 2 dots, so 42 by 42, centred at 29, 9. The minimum of 1
	// dot means a code too large for the space overflows it.
	const auto dots = std::max(
		(rows > 0) ? std::min(across, space.height() / rows) : across,
		1);
	const auto size = QSize(
		columns * dots,
		(rows > 0) ? (rows * dots) : space.height());
	return QRect(
		AlignedStart(space.width(), size.width(), horizontal),
		AlignedStart(space.height(), size.height(), vertical),
		size.width(),
		size.height());
}

QRect EanUpcInDots(
		QSize space,
		int columns,
		int lead,
		int trail,
		DotAlign align,
		DotRoom room) {
	constexpr auto kDots = 2;
	const auto fitted = CodeInDots(space, columns, 0, align, DotAlign::Start);
	const auto bars = (columns - lead - trail) * kDots;
	// Two-dot modules are tried only where the plain fit gives fewer and the bars alone still fit
	// the space.
	if (columns < 1 || lead < 0 || trail < 0 || bars < kDots
		|| fitted.width() >= kDots * columns
		|| bars > space.width()) {
		return fitted;
	}
	// The bars must stay inside the space, while the lead and trail columns may reach into the
	// room beside it. For space 200, 113 columns, lead 11, trail 7 and room 20 on both sides, the
	// 190 dots of bars may start from 2 to 10; centred they start at 5, and the result runs from
	// -17 for 226 dots.
	const auto earliest = std::max(0, lead * kDots - room.before);
	const auto latest = std::min(
		space.width(),
		space.width() + room.after - trail * kDots) - bars;
	if (earliest > latest) {
		return fitted;
	}
	const auto start = std::clamp(
		AlignedStart(space.width(), bars, align),
		earliest,
		latest);
	return QRect(
		start - lead * kDots,
		0,
		columns * kDots,
		space.height());
}

QRectF DotsInBox(
		const QRectF &box,
		const QTransform &toDots,
		const std::function<QRect(QSize space)> &place) {
	const auto frame = DotFrame::Of(toDots, box);
	if (!frame) {
		return box;
	}
	const auto placed = place(frame->size());
	// The far corner is built from the size because QRect::bottomRight() lies one pixel short of
	// the edge.
	return QRectF(
		frame->cornerToItem(placed.topLeft()),
		frame->cornerToItem(placed.topLeft()
			+ QPoint(placed.width(), placed.height()))).normalized();
}

QRectF CodeInBox(
		const QRectF &box,
		const QTransform &toDots,
		int columns,
		int rows,
		DotAlign horizontal,
		DotAlign vertical) {
	// Returned before any snapping, so the box stays exactly as given.
	if (columns < 1) {
		return box;
	}
	return DotsInBox(box, toDots, [&](QSize space) {
		return CodeInDots(space, columns, rows, horizontal, vertical);
	});
}

QImage StretchedRows(
		const QImage &picture,
		int from,
		int count,
		int rows) {
	from = std::clamp(from, 0, picture.height());
	count = std::clamp(count, 0, picture.height() - from);
	if (picture.isNull() || count < 1 || rows < 1) {
		return QImage();
	}
	auto result = QImage(picture.width(), rows, picture.format());
	if (result.isNull()) {
		return result;
	}
	const auto bytes = std::min(
		result.bytesPerLine(),
		picture.bytesPerLine());
	for (auto row = 0; row != rows; ++row) {
		// Samples at the middle of each target row and copies whole rows, so no colours are
		// blended: 2 rows stretched to 5 give 0, 0, 1, 1, 1.
		const auto source = from + std::min(
			count - 1,
			int((row + 0.5) * count / rows));
		std::memcpy(result.scanLine(row), picture.constScanLine(source), bytes);
	}
	return result;
}

} // namespace Graphics::Item
