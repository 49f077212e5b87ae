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

// The rightmost column where `widget`'s own painting, drawn on white, is
// darker than the grey `lightest`: the end of a light text's ink; -1 for
// none.
[[nodiscard]] inline int InkRightEdge(QWidget *widget, int lightest = 230) {
	auto image = QImage(widget->size(), QImage::Format_ARGB32_Premultiplied);
	image.fill(Qt::white);
	widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
	for (auto x = image.width() - 1; x >= 0; --x) {
		for (auto y = 0; y != image.height(); ++y) {
			if (qGray(image.pixel(x, y)) < lightest) {
				return x;
			}
		}
	}
	return -1;
}

} // namespace Tests
