#pragma once

#include <QtGui/QImage>

namespace Dialog::CodeImage {

// The longest side the reader is given; larger pictures are scaled down.
inline constexpr auto kMaxSide = 2000;
// A grey range narrower than this is stretched before reading.
inline constexpr auto kMinContrast = 50;

// Scaled to fit kMaxSide x kMaxSide (aspect kept, smooth) when a side is
// larger; unchanged otherwise.
[[nodiscard]] QImage FitForReading(const QImage &image);

// (11 R + 16 G + 5 B) / 32, rounded down.
[[nodiscard]] int Grey(QRgb pixel);

// A grey range below kMinContrast spread out to about 0 ... 255, as opaque
// grey pixels; the image must be RGB32 or ARGB32. Returns whether it
// changed anything.
bool StretchContrast(QImage &image);

// Every inner pixel replaced by the mean grey of its 3 x 3 neighbourhood
// in `image`; the border and images under 3 x 3 are kept. RGB32 or
// ARGB32 in, the same format out.
[[nodiscard]] QImage Smooth(const QImage &image);

// The pictures the reader is given, 8-bit grey: fitted, in 32-bit pixels
// and stretched, as they are and smoothed. Both null for a null image.
struct ReadingPictures {
	QImage given;
	QImage smoothed;
};
[[nodiscard]] ReadingPictures PrepareForReading(const QImage &image);

} // namespace Dialog::CodeImage
