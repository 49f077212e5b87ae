#pragma once

#include <QtGui/QImage>
#include <QtGui/QRegion>
#include <QtWidgets/QWidget>

namespace Tests {

// The lowest row that `widget`'s own painting (its children left out)
// fills wholly at column `x`: the inside of its bottom edge; -1 for none.
[[nodiscard]] inline int PaintedBottomEdge(QWidget *widget, int x) {
	auto image = QImage(widget->size(), QImage::Format_ARGB32_Premultiplied);
	image.fill(Qt::transparent);
	widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
	for (auto y = image.height() - 1; y >= 0; --y) {
		if (qAlpha(image.pixel(x, y)) == 255) {
			return y;
		}
	}
	return -1;
}

} // namespace Tests
