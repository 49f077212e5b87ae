#pragma once

#include "Graphics/document/column_layout.h"
#include "base/json.h"

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Graphics {

class LabelDocument;
class LabelPictures;

namespace Item {
class Base;
} // namespace Item

// Draws a label document: the elements' records for one data row, at a
// resolution given here, with no scene, no database, no server and no
// application state, so that pages may be drawn on any thread. Each
// element is drawn by its kind's own paint, the one that draws it on the
// canvas, so the canvas, the preview and the printed page cannot differ.
class LabelRenderer final {
public:
	// A barcode that its text cannot encode: the page shows its
	// placeholder, and a print run must not send it.
	struct InvalidCode {
		bool bound = false;
		// The bound column (from 0), -1 unbound.
		int column = -1;
		QString text;
	};

	// What the RFID element of a page has the printer write into the
	// label's tag: its content for the page's row, its data type and the
	// memory bank it goes to.
	struct RfidContent {
		QString text;
		int dataType = 0;
		int storageArea = 1;
	};

	struct PageOptions {
		// The printer's resolution in dots per inch.
		int dpi = 203;
		// The page in pixels; empty for the label's whole size at `dpi`.
		QSize size;
		// The scale the records' lengths are written at: 1 for a stored
		// label, the page's own for the records of a print scene.
		double recordScale = 1.;
		// The serial counters' step (from 0, the first page's), when it
		// is not the row's.
		std::optional<int> serialIndex;
		// Where the page's barcodes that cannot be encoded are told, when
		// given: one list to each page, as each is drawn on its thread.
		std::vector<InvalidCode> *invalid = nullptr;
		// What a clock element shows, in milliseconds since 1970-01-01
		// UTC; unset for the clock's time when the page is drawn.
		std::optional<qint64> now;
		// The pictures of the document's picture and sticker elements,
		// read on the main thread; without them those are left off.
		std::shared_ptr<const LabelPictures> pictures;
		// Where the page's RFID element is told, when given; left empty
		// for a page without one.
		std::optional<RfidContent> *rfid = nullptr;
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
	// in `size`, on white, the serial counters at `serialIndex` when given.
	[[nodiscard]] static QImage preview(
		const LabelDocument &document,
		int row,
		QSize size,
		std::optional<int> serialIndex = std::nullopt,
		std::shared_ptr<const LabelPictures> pictures = nullptr);

	// The length in millimetres a continuous label of adaptive length
	// takes for `row` at `dpi`: up to the right edge of the elements that
	// cross the elements' area from top to bottom, or with `down` the
	// bottom edge of those that cross it from left to right, with its
	// margins, in whole millimetres, at least 20 (40 without elements).
	[[nodiscard]] static double adaptiveLength(
		const LabelDocument &document,
		int row,
		int dpi,
		std::optional<int> serialIndex = std::nullopt,
		bool down = false);

	// Where the element of `record` stands on the canvas of `document`,
	// read as the pages read it at the canvas' own scale: its position,
	// the rectangle it covers and its size before any turn. None for a
	// record that makes no element here (an RFID tag, a picture not in
	// `pictures`, a broken record).
	[[nodiscard]] static std::optional<ColumnElement> measure(
		const LabelDocument &document,
		const json11::Json &record,
		const LabelPictures *pictures = nullptr);

	// The record of the element of `record` read as `measure` reads it and
	// changed by `change`, written as the canvas writes it; none for a
	// record that makes no element here (a table among them). `editing`
	// reads a text as the editing canvas does, whose box follows its
	// content, instead of as a picture draws it.
	[[nodiscard]] static std::optional<json11::Json::object> edited(
		const LabelDocument &document,
		const json11::Json &record,
		const std::function<void(Item::Base&)> &change,
		bool editing = false);

	// Whether every element of the document is of a kind drawn here; the
	// others are left off the pictures with a log line. The RFID element
	// counts as drawn: a page leaves it off, as a printed label shows
	// nothing of it, and a preview shows it as the canvas does.
	[[nodiscard]] static bool drawsAll(const LabelDocument &document);

	// A picture of black ink on white laid over the stock's own picture,
	// stretched to it: the white shows the stock, the ink stays.
	[[nodiscard]] static QImage OverStock(
		const QImage &picture,
		const QImage &stock);

};

} // namespace Graphics
