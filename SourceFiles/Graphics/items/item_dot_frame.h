#pragma once

#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtCore/QSize>
#include <QtGui/QTransform>

#include <functional>
#include <optional>

class QImage;
class QPainter;

namespace Graphics::Item {

// A rect of an item as the whole device pixels a painter covers with it,
// counted along the item's own axes. A code drawn on a printer page goes
// into these pixels as they are, so each of its modules is a whole number
// of dots however the page scales or turns the label.
class DotFrame final {
public:
	// The frame of `rect`, in item coordinates, under `world`; none when
	// `world` turns the item by an angle that is not a multiple of 90
	// degrees, shears it or puts the rect on no whole pixel.
	[[nodiscard]] static std::optional<DotFrame> Of(
		const QTransform &world,
		const QRectF &rect);

	// Pixels along the item's x and y axes.
	[[nodiscard]] QSize size() const {
		return _size;
	}
	// The item point of a place in the frame, in pixels from its top left
	// along the item's axes.
	[[nodiscard]] QPointF toItem(QPointF pixels) const;
	// The item point of a pixel corner of the frame, `corner` pixels from
	// its top left along the item's axes, where the device has it: the
	// frame's edges on whole pixels included.
	[[nodiscard]] QPointF cornerToItem(QPoint corner) const;

	// Draws `picture`, upright along the item's axes, with its top left
	// `at` pixels into the frame: one picture pixel on one device pixel,
	// never resampled. Parts outside the frame are drawn too.
	void draw(QPainter &painter, QPoint at, const QImage &picture) const;

private:
	DotFrame() = default;

	// The device pixel, relative to the device rect's top left, of a frame
	// pixel.
	[[nodiscard]] QPoint toDevice(QPoint pixel) const;

	QTransform _world;
	QRectF _item;
	QRect _device;
	QSize _size;
	// The item's x axis runs along the device's y axis.
	bool _swapped = false;
	// The item's x or y axis runs against the device axis it lies on.
	bool _flipX = false;
	bool _flipY = false;

};

// Where a length of `used` pixels starts in `space` pixels for an
// alignment: its left (or top) edge, its centre or its right (or bottom)
// edge. A length larger than the space starts before it alike.
enum class DotAlign {
	Start,
	Centre,
	End,
};
[[nodiscard]] int AlignedStart(int space, int used, DotAlign align);

// Where a code of `columns` modules across and `rows` down goes in a box
// of `space` printer dots, in dots from the box's top left: every module
// the largest whole number of dots that fits, one at least, placed by the
// alignments. A bar code gives no rows and fills the box's height.
[[nodiscard]] QRect CodeInDots(
	QSize space,
	int columns,
	int rows,
	DotAlign horizontal,
	DotAlign vertical);

// The dots of the label beyond a box on each side along a code's rows,
// where its quiet zones may lie.
struct DotRoom {
	int before = 0;
	int after = 0;
};

// Where an EAN/UPC bar code of `columns` modules, the first `lead` and
// the last `trail` of them its quiet zones, goes in a box of `space`
// dots: as CodeInDots gives it, unless that gives a module one dot and
// the bars alone fit the box at two. Then at two dots a module, the bars
// in the box placed by `align`, moved within it as little as lets each
// quiet zone lie in the box and the `room` beyond it; as CodeInDots gives
// it where no place does. The rect holds the quiet zones, and may reach
// out of the box.
[[nodiscard]] QRect EanUpcInDots(
	QSize space,
	int columns,
	int lead,
	int trail,
	DotAlign align,
	DotRoom room);

// The part of `box` that `place` gives a code in the box's dots on the
// printed page, `toDots` taking item points to the page's dots: so a
// picture of the label at any scale shows the code as large and where it
// prints. The whole box when it holds no dot or `toDots` turns it
// aslant.
[[nodiscard]] QRectF DotsInBox(
	const QRectF &box,
	const QTransform &toDots,
	const std::function<QRect(QSize space)> &place);

// DotsInBox of the place that CodeInDots gives.
[[nodiscard]] QRectF CodeInBox(
	const QRectF &box,
	const QTransform &toDots,
	int columns,
	int rows,
	DotAlign horizontal,
	DotAlign vertical);

// `count` rows of `picture` from row `from`, stretched or squeezed to
// `rows` rows by the nearest row; the columns are kept as they are.
[[nodiscard]] QImage StretchedRows(
	const QImage &picture,
	int from,
	int count,
	int rows);

} // namespace Graphics::Item
