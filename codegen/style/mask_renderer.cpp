/*
 * Turns SVG drawings into PNG bytes, and packs plain rectangles into a short binary record. Both
 * picture builders pass a drawing through Load, which refuses one that cannot be read, has no size
 * or shows nothing, and then through Render at the scale they need and through Png. Load reports
 * by returning false with the error text set, and the builders then return empty data. No state is
 * kept between calls.
 */
#include "mask_renderer.h"

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

#include <cstdlib>

namespace codegen::style {
namespace {

// 'size' is the 1x size. The vectors are drawn anew at 'factor' times that size, so the 3x picture
// is not an enlarged 1x bitmap.
[[nodiscard]] QImage Render(QSvgRenderer &renderer, QSize size, int factor) {
	auto result = QImage(size * factor, QImage::Format_ARGB32_Premultiplied);
	result.fill(Qt::transparent);
	auto p = QPainter(&result);
	p.setRenderHint(QPainter::Antialiasing);
	p.setRenderHint(QPainter::SmoothPixmapTransform);
	renderer.render(&p, QRectF(QPointF(), QSizeF(size * factor)));
	p.end();
	return result;
}

[[nodiscard]] QByteArray Png(const QImage &image) {
	auto result = QByteArray();
	auto buffer = QBuffer(&result);
	buffer.open(QIODevice::WriteOnly);
	// Compressed: the bytes are compiled into the program.
	image.save(&buffer, "PNG");
	return result;
}

[[nodiscard]] bool Load(QSvgRenderer &renderer, const QString &path, QString *error) {
	if (!QFileInfo::exists(path) || !renderer.load(path) || !renderer.isValid()) {
		*error = QString("%1: not a readable SVG drawing").arg(path);
		return false;
	}
	const auto size = renderer.defaultSize();
	if (size.width() <= 0 || size.height() <= 0) {
		*error = QString("%1: the drawing has no size").arg(path);
		return false;
	}
	// A drawing that covers nothing is a mistake (a wrong fill or a shape
	// outside the view box), never an intended empty picture.
	const auto probe = Render(renderer, size, 1);
	for (auto y = 0; y != probe.height(); ++y) {
		const auto line = reinterpret_cast<const QRgb*>(probe.constScanLine(y));
		for (auto x = 0; x != probe.width(); ++x) {
			if (qAlpha(line[x])) {
				return true;
			}
		}
	}
	*error = QString("%1: the drawing renders fully transparent").arg(path);
	return false;
}

} // namespace

QByteArray MaskRenderer::IconSprite(
		const QString &svgPath,
		QSize *size1x,
		QString *error) {
	auto renderer = QSvgRenderer();
	if (!Load(renderer, svgPath, error)) {
		return QByteArray();
	}
	const auto size = renderer.defaultSize();
	*size1x = size;
	const auto w = size.width();
	const auto h = size.height();
	// For a 24 x 24 drawing the sheet is 72 x 120: 2x takes 48 x 48 from (24, 0) and 3x takes 72 x
	// 72 from (0, 48). The square below 1x, from (0, 24), stays 0.
	auto sprite = QImage(w * 3, h * 5, QImage::Format_Grayscale8);
	sprite.fill(0);
	const auto place = [&](int factor, QPoint at) {
		const auto drawn = Render(renderer, size, factor);
		for (auto y = 0; y != drawn.height(); ++y) {
			const auto from = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
			auto to = sprite.scanLine(at.y() + y) + at.x();
			for (auto x = 0; x != drawn.width(); ++x) {
				to[x] = uchar(qAlpha(from[x]));
			}
		}
	};
	place(1, QPoint(0, 0));
	place(2, QPoint(w, 0));
	place(3, QPoint(0, h * 2));
	return Png(sprite);
}

std::array<QByteArray, 3> MaskRenderer::ImageSet(
		const QString &svgPath,
		const QString &svgPath2x,
		const QString &svgPath3x,
		QSize *size1x,
		QString *error) {
	auto renderer = QSvgRenderer();
	if (!Load(renderer, svgPath, error)) {
		return {};
	}
	const auto size = renderer.defaultSize();
	*size1x = size;
	auto result = std::array<QByteArray, 3>();
	// The empty first slot makes 1x come from the main drawing; an empty 2x or 3x path falls back
	// to it in the same way.
	const QString own[] = { QString(), svgPath2x, svgPath3x };
	for (auto factor = 1; factor <= 3; ++factor) {
		auto image = QImage();
		if (own[factor - 1].isEmpty()) {
			image = Render(renderer, size, factor);
		} else {
			auto separate = QSvgRenderer();
			if (!Load(separate, own[factor - 1], error)) {
				return {};
			}
			const auto drawn = separate.defaultSize();
			const auto wanted = size * factor;
			// With a 1x size of 33 x 20, a 2x drawing of 64 x 43 passes against 66 x 40, and one
			// 70 wide is refused. A drawing that passes is rendered at its own size, not stretched
			// to the wanted one.
			if (std::abs(drawn.width() - wanted.width()) > 3
				|| std::abs(drawn.height() - wanted.height()) > 3) {
				*error = QString("%1: %2x%3 is more than 3 px off %4x%5, "
					"%6 times the 1x size").arg(own[factor - 1]
					).arg(drawn.width()).arg(drawn.height()
					).arg(wanted.width()).arg(wanted.height()).arg(factor);
				return {};
			}
			image = Render(separate, drawn, 1);
		}
		result[factor - 1] = Png(image.convertToFormat(QImage::Format_ARGB32));
	}
	return result;
}

QSize MaskRenderer::DrawingSize(const QString &svgPath) {
	auto renderer = QSvgRenderer(svgPath);
	return renderer.isValid() ? renderer.defaultSize() : QSize();
}

QByteArray MaskRenderer::GeneratedRect(int width, int height) {
	auto result = QByteArray("GENERATE:SIZE:");
	// Append keeps the text in front; the two sides follow as big-endian 32-bit numbers, 22 bytes
	// in all. The fixed stream version keeps the format the same under a newer Qt.
	auto stream = QDataStream(&result, QIODevice::Append);
	stream.setVersion(QDataStream::Qt_5_1);
	stream << qint32(width) << qint32(height);
	return result;
}

} // namespace codegen::style
