#pragma once

#include "Graphics/document/label_renderer.h"
#include "core/core_label.h"

#include <QtCore/QRect>
#include <QtGui/QImage>

#include <memory>
#include <optional>
#include <vector>

namespace Graphics {
class LabelDocument;
class LabelPictures;
} // namespace Graphics

namespace Dialog {

// Dots per inch of a printer resolution code (its low three bits).
[[nodiscard]] int ResolutionDpi(int code);

// The turn of a page for the printer's feed, in degrees, by the stock's
// direction and whether the template is turned; 0 for a direction
// outside 0 to 3.
[[nodiscard]] int PageTurn(int labelDirection, bool templateTurned);

// How a page goes to the printer: its resolution, the offsets in whole
// millimetres, the 288-dot models, and the print head it is fitted to
// (no fit while `headDots` is 0).
struct PageOptions {
	int dpi = 203;
	int horizontalOffset = 0;
	int verticalOffset = 0;
	bool fixedWidth = false;
	int headDots = 0;
	int alignment = 0;

	friend inline bool operator==(
			const PageOptions &a,
			const PageOptions &b) {
		return (a.dpi == b.dpi)
			&& (a.horizontalOffset == b.horizontalOffset)
			&& (a.verticalOffset == b.verticalOffset)
			&& (a.fixedWidth == b.fixedWidth)
			&& (a.headDots == b.headDots)
			&& (a.alignment == b.alignment);
	}
};

// One page as the printer gets it: one bit per pixel, on the print head
// when one is known, where the label's canvas lies in it, and the stock
// it was rendered on.
struct PrintedPage {
	QImage image;
	QRect canvas;
	Core::Label label;
	// The page's barcodes that cannot be encoded.
	std::vector<Graphics::LabelRenderer::InvalidCode> invalid;
	// What the page's RFID element has the printer write into the tag.
	std::optional<Graphics::LabelRenderer::RfidContent> rfid;
};

// The pages of a label as the printer gets them. The preview and the print
// run share it, so the page the preview shows is the page that prints, bit
// for bit. Each page is drawn from the label's document, the data row
// and serial step given for it.
class PrintPage final {
public:
	// `turned`: the pages are turned (Turned() of the document).
	// `pictures`: those of the document's picture and sticker elements,
	// read on the main thread.
	PrintPage(
		std::shared_ptr<const Graphics::LabelDocument> document,
		bool turned,
		std::shared_ptr<const Graphics::LabelPictures> pictures = nullptr);

	// `document` made fit to be drawn on several threads while the main
	// thread goes on: a selection of its own, its fonts and settings
	// looked up, and the selected sheet read now, on this thread, as its
	// first read writes it.
	[[nodiscard]] static std::shared_ptr<const Graphics::LabelDocument> Prepared(
		Graphics::LabelDocument document);

	// Whether the pages of `document` are turned: its elements' area is
	// the stock's with width and height swapped.
	[[nodiscard]] static bool Turned(const Graphics::LabelDocument &document);
	// Whether the renderer draws each element of `document`; the entries
	// it does not know are left off its pages, as a scene leaves them.
	[[nodiscard]] static bool DrawsAlone(
		const Graphics::LabelDocument &document);
	// The stock `page` of `document` is drawn on at `dpi`: a continuous
	// label of adaptive length takes the length of that page's content,
	// measured across the elements' area, or with `down` down it.
	[[nodiscard]] static Core::Label LabelOfPage(
		const Graphics::LabelDocument &document,
		int page,
		int dpi,
		bool down = false);

	[[nodiscard]] const std::shared_ptr<const Graphics::LabelDocument> &document() const {
		return _document;
	}
	[[nodiscard]] bool hasSerialNumbers() const;
	// Whether the pages are turned.
	[[nodiscard]] bool turned() const {
		return _turned;
	}
	[[nodiscard]] const std::shared_ptr<const Graphics::LabelPictures> &pictures() const {
		return _pictures;
	}

	// The page drawn from `document` with fresh buffers, touching nothing
	// shared: what the print run's workers call.
	[[nodiscard]] static PrintedPage Render(
		const Graphics::LabelDocument &document,
		bool turned,
		int page,
		const PageOptions &options,
		std::shared_ptr<const Graphics::LabelPictures> pictures = nullptr);
	// The data row (from 1; 0 for none) of `page` of `document`: the
	// page's own while the selection has it, else the last selected.
	[[nodiscard]] static int RowOfPage(
		const Graphics::LabelDocument &document,
		int page);

	// Makes `page` (1-based) the page shown: the data row of the page
	// while the selection has it, else the last row, and the serial
	// numbers stepped to the page. Returns the stock the page renders on,
	// an adaptive label's fitted to the page's content.
	Core::Label show(int page, int dpi);

	// The page shown, rendered at the resolution, put on its margins,
	// turned for the feed, made grey and laid on the printer's canvas
	// with the offsets, into the buffers kept from page to page. Null for
	// a stock without area.
	[[nodiscard]] QImage canvas(
		const Core::Label &label,
		const PageOptions &options) const;

	// The page as Render() draws it. The render is the same for the same
	// page at every call, so what the preview showed is what prints, but
	// for a clock element: it shows the time the page is made.
	[[nodiscard]] PrintedPage page(int page, const PageOptions &options);

	// The size in pixels of the canvas of `label` at `dpi`, its area
	// swapped on turned pages; empty for a stock without area.
	[[nodiscard]] static QSize CanvasSize(
		const Core::Label &label,
		bool turned,
		int dpi);
	// A drawing of the label's area at the page's resolution (of
	// CanvasSize()) made the page as the printer gets it, as Render()
	// makes its own drawing.
	[[nodiscard]] static PrintedPage Laid(
		QImage rendered,
		const Core::Label &label,
		bool turned,
		const PageOptions &options);

	// Where a canvas of `size` lies in the page Fit() makes of it.
	[[nodiscard]] static QRect CanvasRect(
		QSize size,
		const PageOptions &options);

	// The canvas, black and white already, one bit per pixel on the head
	// when one is known: no second dither.
	[[nodiscard]] static QImage Fit(
		const QImage &canvas,
		const PageOptions &options);

private:
	// The page direction turns a page, not the direction of the text.
	[[nodiscard]] static bool TurnedBy(int pageDirect);
	// The page drawn, made grey and laid on the printer's canvas, into
	// the given buffers.
	[[nodiscard]] static QImage Compose(
		const Core::Label &label,
		bool turned,
		const PageOptions &options,
		QImage rendered,
		QImage &grey,
		QImage &canvas);
	// `document` drawn on `label` (its own or its page's length).
	[[nodiscard]] static QImage Draw(
		const Graphics::LabelDocument &document,
		const Core::Label &label,
		int page,
		int dpi,
		QSize size,
		std::vector<Graphics::LabelRenderer::InvalidCode> *invalid,
		std::optional<Graphics::LabelRenderer::RfidContent> *rfid,
		std::shared_ptr<const Graphics::LabelPictures> pictures);

	const std::shared_ptr<const Graphics::LabelDocument> _document;
	const bool _turned = false;
	const std::shared_ptr<const Graphics::LabelPictures> _pictures;
	int _shownPage = 1;

	// The page's grey and canvas, kept from page to page: a fresh buffer
	// of a long label costs more in its first touch than in what is drawn
	// on it. One still held by a caller is not reused.
	mutable QImage _grey;
	mutable QImage _canvas;

};

} // namespace Dialog
