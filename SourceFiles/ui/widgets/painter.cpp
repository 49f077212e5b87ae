#include "ui/widgets/painter.h"

#include <QtGui/QFontMetrics>

void Painter::drawElideText(
		const QRect &rect,
		const QString &text,
		Qt::Alignment align,
		Qt::TextElideMode mode) {
	const auto elided = fontMetrics().elidedText(text, mode, rect.width());
	drawText(rect, int(align | Qt::TextSingleLine), elided);
}
