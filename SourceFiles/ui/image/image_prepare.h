#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>

namespace Images {

struct PrepareArgs {
	bool KeepAspectRatio = false;
};

// Fits a picture into a box given in logical pixels, at the screen's
// device-pixel ratio.
[[nodiscard]] QImage Prepare(
	QImage image,
	int width,
	int height,
	const PrepareArgs &args = {});

// The one-bit page the printer gets: every pixel opaque black or opaque
// white. Smooth areas are dithered, strong edges thresholded, and lone
// dots in light areas removed.
[[nodiscard]] QImage ConvertToGrayscale(const QImage &image);
// The same into `result`, whose buffer is reused when it has the image's
// size and no other holder: a print run's pages need no fresh buffer.
void ConvertToGrayscale(const QImage &image, QImage &result);

struct ReadArgs {
	QString filePath;
	QByteArray bytes;
	QSize boundingSize = QSize(-1, -1);
	bool gzippedSvg = false;
	bool opaqueOnWhite = false;
	bool keepBytes = false;
};

struct ReadResult {
	QImage image;
	QByteArray bytes;
	QByteArray format;
	bool animated = false;
};

// Pictures this large are refused before they are decoded.
constexpr auto kReadMaxPixels = qint64(108576769);

// Decodes `bytes`, or the file at `filePath` when no bytes are given. Any
// failure gives a null image. Safe to call from any thread.
[[nodiscard]] ReadResult Read(ReadArgs &&args);

} // namespace Images
