/*
 * Measures and paints a text and its suffix, either as one line that may be elided or as several
 * split lines. resizeWidget picks the label's size from the text and the style's limits, and
 * stores the line height that paintEvent later steps by. A new text, a new suffix, a show and a
 * resize run resizeWidget first and updateElidedToolTip after it, since the tip depends on the
 * final width. Painting decides anew from the current size whether to split, with the same
 * autoSplitText as the measuring.
 */
#include "ui/widgets/label.h"

#include "ui/text/text_font.h"
#include "ui/text/text_util.h"
#include "ui/widgets/painter.h"
#include "styles/style_widgets.h"

#include <QtGui/QFontMetrics>

#include <cmath>

namespace Ui {
namespace {

constexpr auto kMediumWeight = 57;

} // namespace

Label::Label(QWidget *parent, const QString &text, const style::Label &st)
: RpWidget(parent)
, textColor(st.textFg ? st.textFg->color : QColor(Qt::black))
, suffixColor(st.suffixFg ? st.suffixFg->color : QColor(Qt::black))
, _text(text)
, _st(st)
, _font(st.font ? st.font->font : QFont()) {
	_font.setWeight(kMediumWeight);
	_font.setFamily("PingFang SC");
	setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
	// The minimum must be set before resizeWidget, which reads it back as the floor for the
	// content.
	setMinimumSize(_st.minSize);
	resizeWidget();
}

void Label::setText(const QString &text) {
	if (_text == text) {
		return;
	}
	_text = text;
	resizeWidget();
	updateElidedToolTip();
	update();
}

void Label::setSuffix(const QString &suffix) {
	if (_suffix == suffix) {
		return;
	}
	_suffix = suffix;
	resizeWidget();
	updateElidedToolTip();
	update();
}

void Label::resizeWidget() {
	const auto position = _st.textPosition;
	const auto minW = minimumWidth() - position.x();
	const auto minH = minimumHeight() - position.y();
	// 0 stands for no limit given by the style. The limits leave out the text offset, which is
	// added back to the final size.
	const auto maxW = (_st.maxSize.width() > 0)
		? (_st.maxSize.width() - position.x())
		: 0;
	const auto maxH = (_st.maxSize.height() > 0)
		? (_st.maxSize.height() - position.y())
		: 0;
	const auto string = _text + _suffix;
	const auto metrics = QFontMetrics(_font);
	_lineHeight = string.isEmpty()
		? metrics.height()
		: metrics.boundingRect(string).height();
	auto multiline = false;
	auto content = QSize();
	if (!string.isEmpty()) {
		// Several lines need a text wider than the maximum and room for two whole lines: with a
		// line height of 20, a maximum of 50 gives 50 / 20 = 2 and wraps, while 39 gives 1 and
		// does not.
		multiline = (metrics.horizontalAdvance(string) > maxW)
			&& (_lineHeight > 0)
			&& (maxH / _lineHeight >= 2);
		content = metrics.boundingRect(
			QRect(0, 0, maxW, minH),
			multiline ? wrapFlags : Qt::TextSingleLine,
			string).size();
		if (multiline) {
			// As many lines as the painting splits the text into, each
			// of the height it paints them at.
			auto font = Graphics::Item::Font(_font);
			font.setWordWrap(wrapFlags == Qt::TextWordWrap);
			const auto lines = Util::TextUtil::autoSplitText(
				_text,
				maxW,
				font).size();
			content.setHeight(std::max(int(lines), 1) * _lineHeight);
		}
	} else {
		content = size();
	}
	if (minW > 0 && minH > 0) {
		content = content.expandedTo(QSize(minW, minH));
	}
	if (maxW > 0 && maxH > 0) {
		content = content.boundedTo(QSize(maxW, maxH));
	}
	if (content == size()) {
		return;
	}
	const auto full = content + QSize(position.x(), position.y());
	if (multiline) {
		setMinimumSize(minW, minH);
		setMaximumSize(maxW, maxH);
		resize(full);
	} else {
		setFixedSize(full);
	}
	updateGeometry();
}

QSize Label::sizeHint() const {
	return QSize(minimumWidth(), height());
}

void Label::updateElidedToolTip() {
	const auto string = _text + _suffix;
	const auto area = QRect(
		_st.textPosition,
		QPoint(width() - 1, height() - 1));
	const auto metrics = QFontMetricsF(_font);
	const auto advance = metrics.horizontalAdvance(string);
	// Rounded up, so a line that fits only in part counts: height 30 at 20 a line gives 2. Only
	// ElideNone wraps, and wrapped text gets no tip.
	const auto lines = std::ceil(area.height() / metrics.height());
	const auto wraps = (lines > 1) && (_st.elideMode == Qt::ElideNone);
	const auto elided = !string.isEmpty()
		&& !wraps
		&& (_st.elideMode != Qt::ElideNone)
		&& (area.width() < advance);
	// A tip that this method did not set belongs to the caller and is left alone; _elidedToolTip
	// tells the two apart.
	const auto own = toolTip() && !_elidedToolTip;
	if (own) {
		return;
	} else if (elided) {
		_elidedToolTip = true;
		setToolTip(string, true);
	} else if (_elidedToolTip) {
		_elidedToolTip = false;
		setToolTip(QString(), false);
	}
}

void Label::showEvent(QShowEvent *e) {
	resizeWidget();
	updateElidedToolTip();
	RpWidget::showEvent(e);
}

void Label::resizeEvent(QResizeEvent *e) {
	resizeWidget();
	updateElidedToolTip();
	RpWidget::resizeEvent(e);
}

void Label::paintEvent(QPaintEvent */*e*/) {
	auto p = Painter(this);
	p.setRenderHints(QPainter::Antialiasing
		| QPainter::TextAntialiasing
		| QPainter::SmoothPixmapTransform);

	auto inset = 0.;
	if (_st.borderWidth > 0) {
		const auto border = _st.borderFg
			? _st.borderFg->color
			: QColor(Qt::transparent);
		p.setPen(QPen(border, 1));
		inset = (border == QColor(Qt::transparent))
			? 0.
			: (_st.borderWidth / 2.);
	} else {
		p.setPen(Qt::NoPen);
	}
	p.setBrush(_st.bg ? _st.bg->brush : QBrush(Qt::NoBrush));
	// Truncated to whole pixels: a border width of 3 gives 1.5, so the background is drawn in by 1
	// on each side.
	const auto t = int(inset);
	const auto background = QRect(t, t, width() - 2 * t, height() - 2 * t);
	if (_st.radius > 0) {
		p.drawRoundedRect(background, _st.radius, _st.radius);
	} else {
		p.drawRect(background);
	}

	const auto area = QRect(
		_st.textPosition,
		QPoint(width() - 1, height() - 1));
	p.setPen(textColor);
	p.setBrush(Qt::NoBrush);
	p.setFont(_font);
	const auto metrics = QFontMetricsF(_font);
	const auto L = metrics.height();
	const auto A = metrics.horizontalAdvance(_text + _suffix);
	const auto multiline = (std::ceil(area.height() / L) > 1)
		&& (area.width() < A);
	const auto align = Qt::Alignment(_st.align);
	if (multiline && _st.elideMode == Qt::ElideNone) {
		auto font = Graphics::Item::Font(_font);
		font.setWordWrap(wrapFlags == Qt::TextWordWrap);
		const auto lines = Util::TextUtil::autoSplitText(
			_text,
			area.width(),
			font);
		auto y = 0;
		for (const auto &line : lines) {
			p.drawText(QRect(0, y, area.width(), _lineHeight), align, line);
			y += _lineHeight;
		}
		if (!_suffix.isEmpty()) {
			// y has passed the last text line, so the suffix steps back one: three lines of 20
			// leave y at 60 and lastY at 40. Its first part follows the text on that line, and
			// later parts start from x = 0.
			const auto lastY = lines.isEmpty() ? 0 : (y - _lineHeight);
			const auto W = lines.isEmpty()
				? 0
				: int(metrics.horizontalAdvance(lines.back()));
			const auto parts = Util::TextUtil::autoSplitText(
				_suffix,
				area.width() - W,
				font);
			p.setPen(suffixColor);
			auto suffixY = lastY;
			for (auto i = 0; i != parts.size(); ++i) {
				const auto x = (i == 0) ? W : 0;
				p.drawText(
					QRect(x, suffixY, area.width(), _lineHeight),
					align,
					parts[i]);
				suffixY += _lineHeight;
			}
		}
		return;
	}
	const auto lineAlign = align | Qt::AlignVCenter;
	const auto mode = Qt::TextElideMode(_st.elideMode);
	if (!_suffix.isEmpty()) {
		const auto w = int(metrics.boundingRect(
			QRectF(area),
			Qt::TextSingleLine,
			_text).width());
		// The suffix is drawn only when the text leaves room: in an area of 100, a text of 70
		// leaves it 30 to be elided in, while a text of 100 takes the whole area alone.
		if (area.width() > w) {
			p.drawText(
				QRect(area.left(), area.top(), w, area.height()),
				int(lineAlign | Qt::TextSingleLine),
				_text);
			p.setPen(suffixColor);
			p.drawElideText(
				QRect(
					area.left() + w,
					area.top(),
					area.width() - w,
					area.height()),
				_suffix,
				lineAlign,
				mode);
			return;
		}
	}
	p.drawElideText(area, _text, lineAlign, mode);
}

} // namespace Ui
