/*
 * Paints a ruler whose tick spacing adapts to the scale. The setters only store values and ask for
 * a repaint; the arithmetic is done in paintEvent(), which turns the range into pixels per unit,
 * picks the smallest step of the metric table that leaves room for labels, and draws up to five
 * tick levels from the finest to the labelled one. The range is in ruler units, while the
 * selection band is already in widget pixels. The table and the label format both follow the unit
 * setting, read anew at each paint.
 */
#include "Graphics/widgets/ruler_bar.h"

#include "Database/global.h"
#include "core/units_of_length.h"
#include "core/core_settings.h"
#include "styles/style_Graphics.h"
#include "styles/style_widgets.h"

#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QStyleOption>

#include <cmath>
#include <cstdio>

namespace Graphics {
namespace {

constexpr auto kLabelPixelSize = 10;
constexpr auto kMinimalBand = 0.001;
constexpr auto kZero = 1e-9;

[[nodiscard]] QPen LinePen(QColor color) {
	return QPen(color, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

const RulerMetric ruler_metric_general = {
	{ 1, 2, 5, 10, 25, 50, 100, 250, 500, 1000, 2500, 5000, 10000, 25000,
		50000, 100000 },
	{ 1, 5, 10, 50, 100 },
};

const RulerMetric ruler_metric_inches = {
	{ 0.25, 0.5, 1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096,
		8192 },
	{ 1, 2, 4, 8, 16 },
};

bool RulerUnitsMM() {
	return Global::hasApplication()
		? Core::IsUnitsOfLengthMM(Global::applicationSettings())
		: true;
}

QString RulerLabelText(double v, bool millimetres) {
	const auto n = static_cast<long long>(v);
	// Thousands are shortened in millimetres only, and from 2000 up: 3000 becomes "3k" and -3000
	// "-3k", while 1000 and 2500 are written out.
	if (millimetres && std::llabs(n) >= 2000 && n % 1000 == 0) {
		return QString::asprintf("%lldk", n / 1000);
	}
	const auto c = (std::abs(v) < kZero) ? 0. : v;
	const auto r = std::round(c);
	if (std::abs(c - r) < kZero) {
		return QString::number(static_cast<long long>(r));
	}
	// The C library's rounding of "%.1f", which Qt's formatting differs from.
	char buffer[64] = { 0 };
	std::snprintf(buffer, sizeof(buffer), "%.1f", c);
	return QString::fromLatin1(buffer);
}

RulerBar::RulerBar(Qt::Orientation orientation, QGraphicsView *view)
: RpWidget(view)
, _orientation(orientation) {
	setFont(st::normalFont->font);
	setStyleSheet("QWidget{background-color: #efefef;}");
}

void RulerBar::setRange(double lower, double upper, double maxSize) {
	_lower = lower;
	_upper = upper;
	_maxSize = maxSize;
	update();
}

void RulerBar::setProjection(double start, double end) {
	_projectionStart = start;
	_projectionEnd = end;
	update();
}

void RulerBar::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	const auto horizontal = (_orientation == Qt::Horizontal);
	const auto w = width();
	const auto h = height();
	const auto thickness = horizontal ? h : w;
	const auto length = horizontal ? w : h;

	auto labelFont = p.font();
	labelFont.setPixelSize(kLabelPixelSize);
	const auto metrics = QFontMetrics(font());
	const auto digit = metrics.height();

	p.fillRect(rect(), _baseColor);
	auto option = QStyleOption();
	option.initFrom(this);
	style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);

	if (std::abs(_projectionStart - _projectionEnd) >= kMinimalBand) {
		const auto start = int(_projectionStart);
		const auto size = int(_projectionEnd - _projectionStart);
		p.setPen(Qt::NoPen);
		p.setBrush(QColor(10, 151, 115, 41));
		if (horizontal) {
			p.drawRect(QRect(start, 0, size, thickness));
		} else {
			p.drawRect(QRect(0, start, thickness, size));
		}
	}

	p.setPen(LinePen(QColor(0xdb, 0xdb, 0xdb)));
	if (horizontal) {
		p.drawLine(0, h - 1, w - 1, h - 1);
	} else {
		p.drawLine(w - 1, 0, w - 1, h - 1);
	}
	// Both ends are 0 until setRange() is called, and an empty range has no scale to divide by.
	// The background, the band and the edge line are drawn by then.
	if (_upper - _lower == 0.) {
		return;
	}
	const auto increment = length / (_upper - _lower);
	const auto characters = QString::asprintf(
		"%d",
		int(std::ceil(_maxSize))).size();
	// The font height stands in for a character's width, doubled for room. A largest size of 100
	// and a height of 16 give 2 * 3 * 16 + 2 = 98 pixels, so at 8 pixels per unit step 10 (80
	// pixels) is too tight and step 25 (200 pixels) is taken.
	const auto textSize = 2. * characters * digit + 2.;
	const auto millimetres = RulerUnitsMM();
	const auto &metric = millimetres
		? ruler_metric_general
		: ruler_metric_inches;
	auto index = -1;
	for (auto i = 0; i != 16; ++i) {
		if (metric.steps[i] * std::abs(increment) > textSize) {
			index = i;
			break;
		}
	}
	if (index < 0) {
		return;
	}
	const auto step = metric.steps[index];
	const auto minimal = st::rulerBar.minTickSpacing;
	const auto labelBox = st::rulerBar.labelHeight;
	const auto major = std::abs(step * increment);
	// A range may run backwards, which makes the increment negative; the tick loop needs its ends
	// in ascending order.
	const auto low = std::min(_lower, _upper);
	const auto high = std::max(_lower, _upper);
	auto tick = 0;
	for (auto j = 4; j >= 0; --j) {
		// Two-unit steps are split into single units, not fifths.
		const auto spacing = (index == 1 && j == 1)
			? 1.
			: (step / metric.subdivisions[j]);
		if (minimal >= std::abs(increment) * spacing) {
			continue;
		}
		// Coarser levels get longer ticks: a ruler 20 pixels thick gives 3, 4, 5, 9 and 19 when no
		// level is skipped. On a thin ruler, tick + 1 keeps the levels distinct.
		tick = std::max(thickness / (j + 1) - 1, tick + 1);
		// The ends are widened to whole multiples of the spacing, so 3 to 47 at a spacing of 10
		// runs from 0 to 50.
		const auto a = std::floor(low / spacing) * spacing;
		const auto b = std::ceil(high / spacing) * spacing;
		if (b < a) {
			continue;
		}
		// Counted, not summed: a running sum drifts off the ticks.
		for (auto count = 0; a + count * spacing <= b + spacing * 1e-9; ++count) {
			const auto v = a + count * spacing;
			const auto position = int(std::floor(
				(v - _lower) * increment + 1e-12 + 0.5));
			p.setPen(LinePen(QColor(0xdb, 0xdb, 0xdb)));
			if (horizontal) {
				p.drawLine(
					position,
					thickness - tick,
					position,
					thickness - 1);
			} else {
				p.drawLine(
					thickness - tick,
					position,
					thickness - 1,
					position);
			}
			if (j != 0) {
				continue;
			}
			// Tight major ticks are labelled only every second or fourth time, counted from the
			// first tick drawn. Once the largest size has three characters, the chosen step is
			// already wider than 6 font heights and each major tick gets its label.
			const auto zero = (std::abs(v) < kZero);
			const auto labelled = zero
				|| (major > 6 * digit)
				|| ((major > 3 * digit)
					? (count % 2 == 0)
					: (count % 4 == 0));
			if (!labelled) {
				continue;
			}
			const auto text = RulerLabelText(v, millimetres);
			const auto textWidth = metrics.horizontalAdvance(text);
			p.setPen(LinePen(QColor(0x7a, 0x7a, 0x7a)));
			p.setFont(labelFont);
			if (horizontal) {
				p.drawText(
					QRect(position + 2, 0, textWidth, labelBox),
					Qt::AlignLeft | Qt::AlignTop,
					text);
			} else {
				// The label is turned to read downwards, starting just below its tick. Without the
				// restore, the shift and turn would carry over to the next ticks.
				p.save();
				p.translate(4.0, position + textWidth / 2 + 2);
				p.rotate(90);
				p.drawText(
					QRect(
						-textWidth / 2,
						-3 - labelBox / 2,
						textWidth,
						labelBox),
					Qt::AlignRight,
					text);
				p.restore();
			}
		}
	}
}

} // namespace Graphics
