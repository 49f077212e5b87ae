#include "mask_renderer.h"

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

namespace codegen::style {
namespace {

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
	image.save(&buffer, "PNG", 100);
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
	return true;
}

} // namespace

QByteArray MaskRenderer::IconSprite(const QString &svgPath, QString *error) {
	auto renderer = QSvgRenderer();
	if (!Load(renderer, svgPath, error)) {
		return QByteArray();
	}
	const auto size = renderer.defaultSize();
	const auto w = size.width();
	const auto h = size.height();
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
		QString *error) {
	auto renderer = QSvgRenderer();
	if (!Load(renderer, svgPath, error)) {
		return {};
	}
	const auto size = renderer.defaultSize();
	auto result = std::array<QByteArray, 3>();
	for (auto factor = 1; factor <= 3; ++factor) {
		result[factor - 1] = Png(Render(renderer, size, factor).convertToFormat(
			QImage::Format_ARGB32));
	}
	return result;
}

QByteArray MaskRenderer::GeneratedRect(int width, int height) {
	auto result = QByteArray("GENERATE:SIZE:");
	auto stream = QDataStream(&result, QIODevice::Append);
	stream.setVersion(QDataStream::Qt_5_1);
	stream << qint32(width) << qint32(height);
	return result;
}

} // namespace codegen::style
