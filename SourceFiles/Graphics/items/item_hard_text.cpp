#include "Graphics/items/item_hard_text.h"

#include <QtGui/QGlyphRun>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRawFont>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <cmath>

namespace Graphics::Item {
namespace {

// The raster engine caches glyphs up to this size in device pixels and
// fills larger ones as outlines.
constexpr auto kLargestCachedGlyph = 64.;

[[nodiscard]] double PixelSize(QPainter *p, const QFont &font) {
	if (font.pixelSize() > 0) {
		return font.pixelSize();
	}
	const auto device = p->device();
	const auto dpi = device ? device->logicalDpiY() : 96;
	return font.pointSizeF() * dpi / 72.;
}

// Whether the painter would smooth the glyphs of `font`.
[[nodiscard]] bool SmoothedOutlines(QPainter *p, const QFont &font) {
	const auto &m = p->combinedTransform();
	if (m.type() <= QTransform::TxTranslate) {
		return false;
	}
	const auto size = PixelSize(p, font);
	return size * size * std::abs(m.determinant())
		>= kLargestCachedGlyph * kLargestCachedGlyph;
}

// The single line of `text` laid out as the painter lays it out.
struct Laid {
	QPainterPath path;
	double ascent = 0.;
	double height = 0.;
	double width = 0.;
};

[[nodiscard]] Laid Lay(QPainter *p, const QString &text) {
	auto layout = QTextLayout(text, p->font(), p->device());
	auto option = QTextOption();
	option.setWrapMode(QTextOption::NoWrap);
	option.setTextDirection(p->layoutDirection());
	layout.setTextOption(option);
	layout.beginLayout();
	auto line = layout.createLine();
	if (line.isValid()) {
		line.setPosition(QPointF());
	}
	layout.endLayout();
	auto result = Laid();
	if (!line.isValid()) {
		return result;
	}
	result.ascent = line.ascent();
	result.height = line.ascent() + line.descent();
	result.width = line.horizontalAdvance();
	result.path.setFillRule(Qt::WindingFill);
	for (const auto &run : layout.glyphRuns()) {
		// The outlines at the size of the font's design units, scaled
		// down: at its own size an outline is snapped to 1/64 of a pixel
		// by a face that the font's engines share, and comes out a step
		// apart from one render to another.
		auto raw = run.rawFont();
		const auto size = raw.pixelSize();
		const auto units = raw.unitsPerEm();
		if (size <= 0. || units <= 0.) {
			continue;
		}
		raw.setPixelSize(units);
		const auto scale = QTransform::fromScale(size / units, size / units);
		const auto indexes = run.glyphIndexes();
		const auto positions = run.positions();
		const auto count = std::min(indexes.size(), positions.size());
		for (auto i = 0; i != count; ++i) {
			auto glyph = scale.map(raw.pathForGlyph(indexes[i]));
			glyph.translate(positions[i]);
			result.path.addPath(glyph);
		}
	}
	return result;
}

void Fill(QPainter *p, const QPainterPath &path, QPointF at) {
	p->save();
	p->setRenderHint(QPainter::Antialiasing, false);
	p->translate(at);
	p->fillPath(path, p->pen().brush());
	p->restore();
}

} // namespace

void DrawHardText(QPainter *p, QPointF baseline, const QString &text) {
	if (!SmoothedOutlines(p, p->font())) {
		p->drawText(baseline, text);
		return;
	}
	const auto laid = Lay(p, text);
	Fill(p, laid.path, baseline - QPointF(0., laid.ascent));
}

void DrawHardText(
		QPainter *p,
		const QRectF &rect,
		int flags,
		const QString &text) {
	if (!SmoothedOutlines(p, p->font())) {
		p->drawText(rect, flags, text);
		return;
	}
	const auto laid = Lay(p, text);
	auto x = 0.;
	auto y = 0.;
	if (flags & Qt::AlignBottom) {
		y = rect.height() - laid.height;
	} else if (flags & Qt::AlignVCenter) {
		y = (rect.height() - laid.height) / 2.;
	}
	if (flags & Qt::AlignRight) {
		x = rect.width() - laid.width;
	} else if (flags & Qt::AlignHCenter) {
		x = (rect.width() - laid.width) / 2.;
	}
	const auto outside = (laid.width > rect.width())
		|| (laid.height > rect.height());
	const auto clip = !(flags & Qt::TextDontClip) && outside;
	if (clip) {
		p->save();
		p->setClipRect(rect, Qt::IntersectClip);
	}
	Fill(p, laid.path, rect.topLeft() + QPointF(x, y));
	if (clip) {
		p->restore();
	}
}

} // namespace Graphics::Item
