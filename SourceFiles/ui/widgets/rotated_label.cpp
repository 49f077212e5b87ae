#include "ui/widgets/rotated_label.h"

#include <QtGui/QPainter>

namespace Ui {

RotatedLabel::~RotatedLabel() = default;

void RotatedLabel::paintEvent(QPaintEvent */*e*/) {
	// QLabel's own painting (frame, pixmap, alignment) is not used.
	QPainter p(this);
	p.setFont(font());
	p.setPen(palette().color(foregroundRole()));
	p.setRenderHint(QPainter::Antialiasing);
	p.translate(width() / 2, height() / 2);
	p.rotate(-90);
	p.drawText(
		QRect(-(height() / 2), -(width() / 2), height(), width()),
		Qt::AlignCenter,
		text());
}

} // namespace Ui
