#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QRectF>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>

namespace Util {

// Pictures for the interface and the items: rescaling to device pixels,
// SVG rendering (optionally as a black silhouette or outline) and the
// orientation of a label-size text to a preview picture.
class ImageUtil final {
public:
	// Fits the picture into `size` interface units times the device pixel
	// ratio, and gives it that ratio.
	[[nodiscard]] static QImage rescaleImage(QImage image, QSize size);

	// The largest picture file read, drawing or image.
	static constexpr auto kMaxPictureFileSize = 32 * 1024 * 1024;

	// The SVG at a path (fromFile) or in the text itself, rendered at three
	// times the target size and scaled down; null when it can't be read or
	// rendered. Unless keepOriginal, its own colours are replaced by black
	// fill (fill) or a black outline of strokeWidth target pixels.
	[[nodiscard]] static QImage svgToQImage(
		const QString &source,
		const QSize &size,
		bool fromFile,
		bool fill,
		int strokeWidth,
		bool keepOriginal);

	[[nodiscard]] static QByteArray applySvgFillStyle(
		QByteArray document,
		bool fill,
		const QSize &targetSize,
		const QRectF &viewBox,
		int strokeWidth);

	// A size text such as 40*30mm, 50mm*8m or 2*1in with its sides in the
	// picture's orientation; the picture is read from `imagePath` when
	// `width` is 0.
	[[nodiscard]] static QString getLabelSizeFromImage(
		QString name,
		QString imagePath,
		int width,
		int height);

};

} // namespace Util
