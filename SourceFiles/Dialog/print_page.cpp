/*
 * Turns one page of a label document into a printer raster in a chain of steps. LabelOfPage
 * settles the page's length, CanvasSize the dots to draw, Draw renders them, Compose adds margins,
 * turn and offsets on a white canvas, and Fit packs the result for the print head. Render runs the
 * whole chain from its arguments, and page() calls it with the object's own document. show()
 * followed by canvas() stops before the packing; the page number passes between them in
 * _shownPage, which page() sets too.
 */
#include "Dialog/print_page.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Graphics/document/label_document.h"
#include "Graphics/items/item_document.h"
#include "Printer/printer_raster.h"
#include "Printer/printer_records.h"
#include "core/dots_per_millimetre.h"
#include "ui/image/image_prepare.h"

#include <QtGui/QPainter>
#include <QtGui/QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Dialog {
namespace {

// The 288-dot models and where they place labels named with an "L".
constexpr auto kFixedWidthDots = 288;
// Height and shifts are in millimetres, a negative shift going left. A label of exactly 12 mm
// takes the wide shift.
constexpr auto kNarrowLabelMm = 12.;
constexpr auto kNarrowShift = -3.0;
constexpr auto kWideShift = -2.5;
constexpr auto kContinuousStock = 1;

[[nodiscard]] int Round(double value) {
	return int(std::lround(value));
}

// Lays the part `from` of a grey page on the canvas with its corner at
// `at`, as the painter would: every pixel of a grey page is opaque black
// or white, so its rows are copied instead of blended.
void Place(QImage &canvas, const QImage &grey, QPoint at, QRect from) {
	// Both images are clipped against first, since memcpy checks nothing and would run past the
	// rows.
	from = from.intersected(grey.rect());
	const auto target = QRect(at, from.size()).intersected(canvas.rect());
	if (target.isEmpty()) {
		return;
	}
	// Offset from canvas to page: with `at` at x = -5 and `from` at 0, dx is 5, so canvas column 0
	// reads page column 5. Rows are addressed as QRgb, so both images must have 32 bits per pixel.
	const auto dx = from.x() - at.x();
	const auto dy = from.y() - at.y();
	const auto bytes = size_t(target.width()) * sizeof(QRgb);
	for (auto y = target.top(); y <= target.bottom(); ++y) {
		const auto source = reinterpret_cast<const QRgb*>(
			grey.constScanLine(y + dy)) + (target.x() + dx);
		const auto row = reinterpret_cast<QRgb*>(canvas.scanLine(y))
			+ target.x();
		std::memcpy(row, source, bytes);
	}
}

} // namespace

int ResolutionDpi(int code) {
	return Ui::Platform::HeadVariantDpi(code);
}

// Degrees to turn the render. A turned page is drawn with its sides swapped already, so directions
// 1 and 3 leave it as it is, while 0 and 2 need a quarter turn. Either way 0 and 2 end with the
// label's width across, which Compose counts on when it sizes the canvas.
int PageTurn(int labelDirection, bool templateTurned) {
	static constexpr int kNormal[] = { 0, 90, 180, -90 };
	static constexpr int kTurned[] = { -90, 0, 90, 0 };
	if (labelDirection < 0 || labelDirection > 3) {
		return 0;
	}
	return templateTurned
		? kTurned[labelDirection]
		: kNormal[labelDirection];
}

PrintPage::PrintPage(
	std::shared_ptr<const Graphics::LabelDocument> document,
	bool turned,
	std::shared_ptr<const Graphics::LabelPictures> pictures)
: _document(std::move(document))
, _turned(turned)
, _pictures(std::move(pictures)) {
	Expects(_document != nullptr);
}

std::shared_ptr<const Graphics::LabelDocument> PrintPage::Prepared(
		Graphics::LabelDocument document) {
	// The document gets its own copy of the selection, so later changes to the caller's one do not
	// alter which rows are drawn.
	if (document.selected) {
		document.selected = std::make_shared<Data::DataExcelSelected>(
			*document.selected);
	}
	// The fonts and settings the elements read, looked up here.
	document.resolveForDrawing();
	const auto &workbook = document.workbook;
	if (workbook && document.selected) {
		const auto sheet = document.selected->selectedSheet;
		if (sheet >= 0 && sheet < workbook->sheetCount) {
			// Called for its effect alone, as the result is dropped. The range check keeps out a
			// sheet index the workbook does not have.
			[[maybe_unused]] const auto &read = workbook->sheetData(sheet);
		}
	}
	return std::make_shared<const Graphics::LabelDocument>(
		std::move(document));
}

bool PrintPage::Turned(const Graphics::LabelDocument &document) {
	return TurnedBy(document.pageDirect);
}

bool PrintPage::TurnedBy(int pageDirect) {
	return (pageDirect != 0);
}

bool PrintPage::DrawsAlone(const Graphics::LabelDocument &document) {
	return Graphics::LabelRenderer::drawsAll(document);
}

// Only stock of the continuous type with adaptive length gets a width of its own, measured for the
// row and serial index of this page. Otherwise the document's label comes back unchanged.
Core::Label PrintPage::LabelOfPage(
		const Graphics::LabelDocument &document,
		int page,
		int dpi,
		bool down) {
	auto result = document.label;
	if (document.adaptiveLength
		&& (document.label.labelType == kContinuousStock)) {
		result.width = float(Graphics::LabelRenderer::adaptiveLength(
			document,
			RowOfPage(document, page),
			dpi,
			std::max(page - 1, 0),
			down));
	}
	return result;
}

bool PrintPage::hasSerialNumbers() const {
	return std::any_of(
		_document->layers.begin(),
		_document->layers.end(),
		[](const json11::Json &entry) {
			return entry.is_object()
				&& !Graphics::Item::ElementValue(
					entry.object_items(),
					"serialNoType").string_value().empty();
		});
}

// Selected rows count from 1, and 0 means there is no row to read. With 3 rows, page 0 gives row 1
// and page 5 gives row 3, so pages past the end repeat the last row.
int PrintPage::RowOfPage(
		const Graphics::LabelDocument &document,
		int page) {
	if (!document.workbook || !document.selected) {
		return 0;
	}
	const auto rows = int(document.selected->selectedRows.size());
	return (rows > 0) ? std::clamp(page, 1, rows) : 0;
}

// Call this or page() before canvas(), which draws the page number stored here.
Core::Label PrintPage::show(int page, int dpi) {
	_shownPage = page;
	return LabelOfPage(*_document, page, dpi);
}

// Size in dots of the area inside the edit margins. A 50 x 30 mm label with 1 mm margins at 8 dots
// per mm gives 384 x 224, or 224 x 384 when turned. Margins that leave nothing give an empty size,
// which callers test before drawing.
QSize PrintPage::CanvasSize(
		const Core::Label &label,
		bool turned,
		int dpi) {
	const auto k = Core::DotsPerMillimetre(dpi);
	auto size = QSize(
		Round((label.width - label.editLeft - label.editRight) * k),
		Round((label.height - label.editTop - label.editBottom) * k));
	if (turned) {
		size.transpose();
	}
	return (size.width() > 0 && size.height() > 0) ? size : QSize();
}

QImage PrintPage::Draw(
		const Graphics::LabelDocument &document,
		const Core::Label &label,
		int page,
		int dpi,
		QSize size,
		std::vector<Graphics::LabelRenderer::InvalidCode> *invalid,
		std::optional<Graphics::LabelRenderer::RfidContent> *rfid,
		std::shared_ptr<const Graphics::LabelPictures> pictures) {
	auto options = Graphics::LabelRenderer::PageOptions();
	options.pictures = std::move(pictures);
	options.dpi = dpi;
	options.size = size;
	options.serialIndex = std::max(page - 1, 0);
	options.invalid = invalid;
	options.rfid = rfid;
	const auto row = RowOfPage(document, page);
	// The document is copied only when the page's label differs in size, because the renderer
	// takes the label from the document it is given.
	if (label.width == document.label.width
		&& label.height == document.label.height) {
		return Graphics::LabelRenderer::page(document, row, options);
	}
	// The page's own length: its elements' area is the label's.
	auto fitted = document;
	fitted.label = label;
	return Graphics::LabelRenderer::page(fitted, row, options);
}

// Reuses _grey and _canvas from call to call, so despite being const it writes to the object and
// must not run on two threads at once for the same page.
QImage PrintPage::canvas(
		const Core::Label &label,
		const PageOptions &options) const {
	const auto size = CanvasSize(label, _turned, options.dpi);
	if (size.isEmpty()) {
		return QImage();
	}
	auto rendered = Draw(
		*_document,
		label,
		_shownPage,
		options.dpi,
		size,
		nullptr,
		nullptr,
		_pictures);
	if (rendered.isNull()) {
		return QImage();
	}
	return Compose(
		label,
		_turned,
		options,
		std::move(rendered),
		_grey,
		_canvas);
}

QImage PrintPage::Compose(
		const Core::Label &label,
		bool turned,
		const PageOptions &options,
		QImage rendered,
		QImage &grey,
		QImage &canvas) {
	const auto k = Core::DotsPerMillimetre(options.dpi);
	auto image = std::move(rendered);
	if (label.editTop != 0. || label.editLeft != 0.) {
		auto fieldSize = QSize(
			Round(label.width * k),
			Round(label.height * k));
		if (turned) {
			fieldSize.transpose();
		}
		auto field = QImage(fieldSize, QImage::Format_ARGB32);
		if (field.isNull()) {
			return QImage();
		}
		// New QImage pixels are uninitialised, so the margins the render does not cover need the
		// white fill.
		field.fill(Qt::white);
		auto p = QPainter(&field);
		p.setRenderHint(QPainter::SmoothPixmapTransform);
		p.drawImage(
			QRect(
				QPoint(Round(label.editLeft * k), Round(label.editTop * k)),
				image.size()),
			image);
		p.end();
		image = std::move(field);
	}

	// Turns are multiples of 90 degrees, so the fast mode moves whole pixels and blends no new
	// shades into the edges.
	if (const auto angle = PageTurn(label.direction, turned)) {
		image = image.transformed(
			QTransform().rotate(angle),
			Qt::FastTransformation);
	}
	Images::ConvertToGrayscale(image, grey);
	// The render is not read again: the next page may reuse it.
	image = QImage();

	const auto across = (label.direction == 1 || label.direction == 3);
	const auto a = across ? label.width : label.height;
	const auto b = across ? label.height : label.width;
	// Millimetres are floored before scaling: 40.7 mm at 8 dots per mm gives 320 lines, not 325.
	// The page may therefore be slightly larger than the canvas, and Place cuts the excess.
	const auto lines = int(std::floor(a) * k);
	const auto dots = options.fixedWidth
		? kFixedWidthDots
		: int(std::floor(b) * k);
	if (grey.isNull() || lines <= 0 || dots <= 0) {
		return QImage();
	}
	// The image returned last time shares these pixels while its holder keeps it. Filling it then
	// would first copy pixels about to be overwritten, so a new canvas is made instead.
	if (canvas.size() != QSize(dots, lines)
		|| canvas.format() != QImage::Format_ARGB32
		|| !canvas.isDetached()) {
		canvas = QImage(dots, lines, QImage::Format_ARGB32);
		if (canvas.isNull()) {
			return QImage();
		}
	}
	auto &result = canvas;
	result.fill(Qt::white);
	// The render and so its grey page have one device pixel per pixel.
	if (turned) {
		Place(result, grey, QPoint(), result.rect().intersected(grey.rect()));
	} else if (options.fixedWidth
		&& label.labelName.toUpper().startsWith(QLatin1Char('L'))) {
		const auto shift = (label.height < kNarrowLabelMm)
			? kNarrowShift
			: kWideShift;
		// Centres the label's height on the fixed width, then shifts it. At 8 dots per mm a 10 mm
		// label gives -24 + (288 - 80) / 2 = 80, and a 12 mm one gives -20 + 96 = 76.
		const auto x = Round(
			k * shift + (kFixedWidthDots - label.height * k) * 0.5);
		Place(result, grey, QPoint(x, 0), grey.rect());
	} else {
		Place(result, grey, QPoint(), grey.rect());
	}

	// Truncated toward zero, so an offset under one dot moves nothing. Content pushed past an edge
	// is lost, as the canvas keeps its size.
	const auto dx = int(options.horizontalOffset * k);
	const auto dy = int(options.verticalOffset * k);
	if (!dx && !dy) {
		return result;
	}
	auto shifted = QImage(result.size(), result.format());
	shifted.fill(Qt::white);
	auto q = QPainter(&shifted);
	q.drawImage(QPoint(dx, dy), result);
	q.end();
	return shifted;
}

// Where the canvas lies on the head, following the alignment Fit hands to PackToHead. A 288-dot
// canvas on a 384-dot head starts at 48 for alignment 1, at 96 for 2 and at 0 otherwise.
QRect PrintPage::CanvasRect(QSize size, const PageOptions &options) {
	const auto head = options.headDots;
	if (head <= 0) {
		return QRect(QPoint(), size);
	} else if (size.width() >= head) {
		// A wider canvas was cut to the head: all of the page is label.
		return QRect(0, 0, head, size.height());
	}
	const auto left = (options.alignment == 1)
		? (head - size.width()) / 2
		: (options.alignment == 2)
		? (head - size.width())
		: 0;
	return QRect(QPoint(left, 0), size);
}

QImage PrintPage::Fit(const QImage &canvas, const PageOptions &options) {
	// Without a printer the page keeps its own width, one bit per pixel
	// all the same.
	auto result = QImage();
	const auto packed = (options.headDots > 0)
		? Ui::Platform::PackToHead(
			canvas,
			options.headDots,
			options.alignment,
			result)
		: Ui::Platform::PackToHead(canvas, canvas.width(), 0, result);
	return packed ? result : QImage();
}

// Composes into buffers of its own, so no call shares pixels with another. On failure the image
// and rectangle are empty but the label is still returned.
PrintedPage PrintPage::Laid(
		QImage rendered,
		const Core::Label &label,
		bool turned,
		const PageOptions &options) {
	auto made = QImage();
	if (!rendered.isNull()) {
		auto grey = QImage();
		auto canvas = QImage();
		made = Compose(
			label,
			turned,
			options,
			std::move(rendered),
			grey,
			canvas);
	}
	auto image = Fit(made, options);
	if (image.isNull()) {
		return { QImage(), QRect(), label, {}, {} };
	}
	// Measured from the composed canvas, since the packed image may already have the width of the
	// head.
	const auto canvas = CanvasRect(made.size(), options);
	return { std::move(image), canvas, label, {}, {} };
}

PrintedPage PrintPage::Render(
		const Graphics::LabelDocument &document,
		bool turned,
		int page,
		const PageOptions &options,
		std::shared_ptr<const Graphics::LabelPictures> pictures) {
	// A turned area runs the label's length down it, as the preview
	// measures it.
	const auto label = LabelOfPage(document, page, options.dpi, turned);
	auto invalid = std::vector<Graphics::LabelRenderer::InvalidCode>();
	auto rfid = std::optional<Graphics::LabelRenderer::RfidContent>();
	auto rendered = QImage();
	const auto size = CanvasSize(label, turned, options.dpi);
	if (!size.isEmpty()) {
		rendered = Draw(
			document,
			label,
			page,
			options.dpi,
			size,
			&invalid,
			&rfid,
			std::move(pictures));
	}
	auto result = Laid(std::move(rendered), label, turned, options);
	// Set after Laid, so invalid codes and RFID content found while drawing reach the caller even
	// when the image came out null.
	result.invalid = std::move(invalid);
	result.rfid = std::move(rfid);
	return result;
}

PrintedPage PrintPage::page(int page, const PageOptions &options) {
	_shownPage = page;
	return Render(*_document, _turned, page, options, _pictures);
}

} // namespace Dialog
