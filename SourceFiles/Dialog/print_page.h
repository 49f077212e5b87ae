#pragma once

#include "core/core_label.h"

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtGui/QImage>

#include <memory>

namespace Graphics {
class Scene;
namespace Item {
class Excel;
class Time;
} // namespace Item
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
};

// The pages of a print scene as the printer gets them. The preview and
// the print run share it, so the page the preview shows is the page that
// prints, bit for bit.
class PrintPage final {
public:
	explicit PrintPage(std::shared_ptr<Graphics::Scene> scene);

	[[nodiscard]] const std::shared_ptr<Graphics::Scene> &scene() const {
		return _scene;
	}
	[[nodiscard]] bool hasSerialNumbers() const {
		return !_serialItems.isEmpty();
	}

	// Shows the data row of `page` (1-based) while the selection has it,
	// else keeps the last row shown, steps the serial numbers to the page
	// and sets the clocks to now; fits an adaptive label to its content. Returns the stock the
	// page renders on.
	Core::Label show(int page, int dpi);

	// The page as shown, rendered at the resolution, put on its margins,
	// turned for the feed, made grey and laid on the printer's canvas
	// with the offsets. Null for a stock without area.
	[[nodiscard]] QImage canvas(
		const Core::Label &label,
		const PageOptions &options) const;

	// show(), canvas() and the fit to the print head, one bit per pixel.
	// The render is the same for the same page at every call, so what the
	// preview showed is what prints, but for a clock element: it shows
	// the time the page is made.
	[[nodiscard]] PrintedPage page(int page, const PageOptions &options);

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
	const std::shared_ptr<Graphics::Scene> _scene;
	QList<Graphics::Item::Excel*> _serialItems;
	QList<Graphics::Item::Time*> _clockItems;

	// The page's render, grey and canvas, kept from page to page of a run:
	// a fresh buffer of a long label costs more in its first touch than in
	// what is drawn on it. One still held by a caller is not reused.
	mutable QImage _rendered;
	mutable QImage _grey;
	mutable QImage _canvas;

};

} // namespace Dialog
