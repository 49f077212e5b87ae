#include "Util/image_util.h"

#include <QtCore/QFile>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

#include <algorithm>

namespace Util {
namespace {

constexpr auto kDefaultSide = 500;
constexpr auto kMinimalNativeSide = 512;
constexpr auto kSupersampling = 3;

// A drawing may announce any size; larger targets are not allocated.
constexpr auto kMaxTargetSide = 4096;

[[nodiscard]] QSize NativeSize(const QSvgRenderer &renderer) {
	const auto size = renderer.defaultSize();
	if (size.width() > 0 && size.height() > 0) {
		return size;
	}
	return renderer.viewBoxF().size().toSize();
}

[[nodiscard]] QSize TargetSize(QSize requested, QSize native) {
	const auto nativeValid = (native.width() >= 1 && native.height() >= 1);
	if (requested.width() < 1 || requested.height() < 1) {
		if (!nativeValid) {
			return QSize(kDefaultSide, kDefaultSide);
		}
		const auto ratio = double(native.width()) / native.height();
		if (ratio > 1.) {
			const auto side = std::max(native.width(), kMinimalNativeSide);
			return QSize(side, int(side / ratio));
		}
		const auto side = std::max(native.height(), kMinimalNativeSide);
		return QSize(
			int(side / (double(native.height()) / native.width())),
			side);
	}
	return nativeValid
		? native.scaled(requested, Qt::KeepAspectRatio)
		: requested;
}

} // namespace

QImage ImageUtil::svgToQImage(
		const QString &source,
		const QSize &size,
		bool fromFile,
		bool fill,
		int strokeWidth,
		bool keepOriginal) {
	Q_UNUSED(fill);
	Q_UNUSED(strokeWidth);
	Q_UNUSED(keepOriginal);

	auto bytes = QByteArray();
	if (fromFile) {
		auto file = QFile(source);
		if (file.open(QIODevice::ReadOnly)) {
			bytes = file.readAll();
		}
	} else {
		bytes = source.toUtf8();
	}
	if (bytes.isEmpty()) {
		return QImage();
	}
	auto renderer = QSvgRenderer(bytes);
	if (!renderer.isValid()) {
		return QImage();
	}
	auto target = TargetSize(size, NativeSize(renderer));
	if (target.width() > kMaxTargetSide || target.height() > kMaxTargetSide) {
		target = target.scaled(
			QSize(kMaxTargetSide, kMaxTargetSide),
			Qt::KeepAspectRatio);
	}
	if (target.width() < 1 || target.height() < 1) {
		return QImage();
	}
	auto image = QImage(
		target * kSupersampling,
		QImage::Format_ARGB32_Premultiplied);
	if (image.isNull()) {
		return QImage();
	}
	image.fill(Qt::transparent);
	{
		auto painter = QPainter(&image);
		painter.setRenderHints(QPainter::Antialiasing
			| QPainter::TextAntialiasing
			| QPainter::SmoothPixmapTransform);
		renderer.render(&painter);
	}
	return image.scaled(
		target,
		Qt::IgnoreAspectRatio,
		Qt::SmoothTransformation);
}

} // namespace Util
