/*
 * Draws an image followed by one line of text, elided to fit, on a filled background. The sizes of
 * the two parts come from the style or the content; imageRect and textRect turn them into
 * positions for the current widget size, and paintEvent draws there. In these sizes -1 by -1
 * stands for a part that is absent or not set. The style is held by reference, so it must outlive
 * the label.
 */
#include "ui/widgets/icon_label.h"

#include "ui/widgets/widget_paint.h"

#include <QtGui/QPainter>

namespace Ui {

IconLabel::IconLabel(
	QWidget *parent,
	const QString &text,
	const QImage &image,
	const style::IconLabel &st)
: RpWidget(parent)
, _text(text)
, _image(image)
, _st(st)
, _font(HouseFont(st.font)) {
	if (_st.size.width() >= 0 && _st.size.height() >= 0) {
		resize(_st.size);
		setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
	}
	// A style icon replaces the image passed in, so image() then returns the icon's picture.
	if (!_st.icon.empty()) {
		_image = IconPixmap(_st.icon, _st.icon.size()).toImage();
	}
}

QSize IconLabel::imageSize() const {
	if (_st.iconSize.width() >= 0 && _st.iconSize.height() >= 0) {
		return _st.iconSize;
	}
	return _image.isNull() ? QSize(-1, -1) : _image.size();
}

QSize IconLabel::textSize() const {
	if (_text.isEmpty()) {
		return QSize(-1, -1);
	}
	const auto metrics = QFontMetrics(_font);
	return QSize(metrics.horizontalAdvance(_text), metrics.height());
}

QSize IconLabel::sizeHint() const {
	if (_st.size.width() >= 0 && _st.size.height() >= 0) {
		return _st.size;
	}
	// Starts from 0 by 0, not the -1 by -1 of imageSize, so a missing image adds nothing to the
	// sum.
	auto image = QSize(0, 0);
	if (_st.iconSize.width() >= 0 && _st.iconSize.height() >= 0) {
		image = _st.iconSize;
	} else if (!_image.isNull()) {
		image = _image.size();
	}
	if (_text.isEmpty()) {
		return image;
	}
	const auto metrics = QFontMetrics(_font);
	return QSize(
		image.width() + _st.spacing + metrics.horizontalAdvance(_text),
		std::max(image.height(), metrics.height()));
}

QRect IconLabel::imageRect() const {
	const auto image = imageSize();
	const auto text = textSize();
	const auto align = Qt::Alignment(_st.align);
	auto x = 0;
	if (align & Qt::AlignRight) {
		x = width() - text.width() - _st.spacing - image.width();
	} else if (align & (Qt::AlignHCenter | Qt::AlignVCenter)) {
		// Centres image, gap and text as one block: width 100, image 20, gap 4 and text 40 give x
		// = 18, and textRect then puts the text at 42.
		x = (width() - text.width() - image.width() - _st.spacing) / 2;
	}
	return QRect(
		QPoint(x, (height() - image.height()) / 2),
		image);
}

QRect IconLabel::textRect() const {
	const auto image = imageSize();
	const auto text = textSize();
	const auto align = Qt::Alignment(_st.align);
	auto x = _st.spacing + image.width();
	if (align & Qt::AlignRight) {
		x = width() - text.width();
	} else if (align & (Qt::AlignHCenter | Qt::AlignVCenter)) {
		x = imageRect().x() + image.width() + _st.spacing;
	}
	return QRect(QPoint(x, (height() - text.height()) / 2), text);
}

void IconLabel::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	PainterHighQualityEnabler hq(p);
	p.setPen(Qt::NoPen);
	p.setFont(_font);
	p.setBrush(ColorOf(_st.bg));
	if (_st.radius != 0) {
		p.drawRoundedRect(rect(), _st.radius, _st.radius);
	} else {
		p.drawRect(rect());
	}
	if (!_image.isNull()) {
		p.drawImage(imageRect(), _image);
	}
	if (!_text.isEmpty()) {
		const auto area = textRect();
		p.setPen(ColorOf(_st.textFg, Qt::black));
		p.drawText(
			area,
			QFontMetrics(_font).elidedText(_text, Qt::ElideRight, area.width()));
	}
}

} // namespace Ui
