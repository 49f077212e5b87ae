#pragma once

#include <QtGui/QPainter>

// The application's painter: QPainter with the text helpers its widgets
// share.
class Painter : public QPainter {
public:
	using QPainter::QPainter;

	// One line of text in the painter's font, elided to the rectangle's
	// width and drawn with the given alignment.
	void drawElideText(
		const QRect &rect,
		const QString &text,
		Qt::Alignment align,
		Qt::TextElideMode mode = Qt::ElideRight);

};
