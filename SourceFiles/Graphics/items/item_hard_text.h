#pragma once

#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QString>

class QPainter;

namespace Graphics::Item {

// Text on a one-bit page, drawn as QPainter::drawText would draw it with
// the painter's font and pen, but hard-edged at every size and turn.
// Glyphs too large for the glyph cache under a scale or a turn are filled
// as outlines, and the raster engine smooths those whatever the hints and
// the font's style strategy say: here they are filled without smoothing,
// the same to the dot on every render. Any other text is left to the
// painter as it is.
void DrawHardText(QPainter *p, QPointF baseline, const QString &text);
// Within `rect` by `flags`, for a single line: no alignment, or the
// vertical and horizontal centre, top, bottom, left and right.
void DrawHardText(
	QPainter *p,
	const QRectF &rect,
	int flags,
	const QString &text);

} // namespace Graphics::Item
