#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <memory>

class QFile;
class QImageReader;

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

// A reader of the picture file at `path`, kept open while it lives; none
// when the path names no regular file that can be read (a pipe would
// hold the reader for good). Its suffix hints the format, as for a
// reader given the name. Safe to use on any one thread.
class FileReader final {
public:
	explicit FileReader(const QString &path);
	FileReader(const FileReader &) = delete;
	FileReader &operator=(const FileReader &) = delete;
	~FileReader();

	// Null when the file could not be opened.
	[[nodiscard]] QImageReader *get() const;

private:
	std::unique_ptr<QFile> _file;
	std::unique_ptr<QImageReader> _reader;

};

} // namespace Images
