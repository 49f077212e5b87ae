#pragma once

#include <QtCore/QSize>
#include <QtGui/QImage>

#include <memory>
#include <optional>

namespace Graphics {

class LabelDocument;
class LabelPictures;

// Draws a label document: the elements' records for one data row, at a
// resolution given here, with no scene, no database, no server and no
// application state, so that pages may be drawn on any thread. Each
// element is drawn by its kind's own paint, the one that draws it on the
// canvas, so the canvas, the preview and the printed page cannot differ.
class LabelRenderer final {
public:
	struct PageOptions {
		// The printer's resolution in dots per inch.
		int dpi = 203;
		// The page in pixels; empty for the label's whole size at `dpi`.
		QSize size;
		// The scale the records' lengths are written at: 1 for a stored
		// label, the page's own for the records of a print scene.
		double recordScale = 1.;
		// What a clock element shows, in milliseconds since 1970-01-01
		// UTC; unset for the clock's time when the page is drawn.
		std::optional<qint64> now;
		// The pictures of the document's picture and sticker elements,
		// read on the main thread; without them those are left off.
		std::shared_ptr<const LabelPictures> pictures;
	};

	// The printer page of `row` (from 1; 0 for the document's own texts
	// and counters): white, the elements' area fitted into the page from
	// its top left, the codes in whole dots, without the RFID element. A
	// bound element shows the row's cell, a serial number the row's count
	// (its start on row 1). A document drawn on a worker thread is looked
	// up first (`LabelDocument::resolveForDrawing`) on the main thread.
	// Null for a page too large to allocate.
	[[nodiscard]] static QImage page(
		const LabelDocument &document,
		int row,
		const PageOptions &options);

	// The picture of the whole label with its margins, as large as fits
	// in `size`, on white.
	[[nodiscard]] static QImage preview(
		const LabelDocument &document,
		int row,
		QSize size,
		std::shared_ptr<const LabelPictures> pictures = nullptr);

	// Whether every element of the document is of a kind drawn here; the
	// others are left off the pictures with a log line. The RFID element
	// counts as drawn: a page leaves it off, as a printed label shows
	// nothing of it, and a preview shows it as the canvas does.
	[[nodiscard]] static bool drawsAll(const LabelDocument &document);

};

} // namespace Graphics
