#pragma once

#include "base/basic_types.h"

#include <QtGui/QImage>

#include <cstdint>
#include <memory>

// The page on its way from the rendered label to the band frames: fitted
// to the print head, one bit per pixel, then copied into head-wide rows.
namespace Ui::Platform {

// A page `headDots` wide: an image as wide is copied, a wider one cut
// and a narrower one placed on white by `alignment` (0 left, 1 centre,
// 2 right). With `toMono` the result has one bit per pixel, dithered by
// error diffusion (DitherToHead).
[[nodiscard]] QImage FitToHead(
	const QImage &image,
	int headDots,
	int alignment,
	bool toMono);

// The one-bit page of FitToHead, dithered row by row straight from the
// image into `page`: no page-sized temporaries. Qt's own diffusion, bit
// for bit, with index 1 black; a translucent pixel counts as laid over
// white paper. `page` is reused when it has the size and no other holder
// (a job still queued keeps its own). False when no page could be had.
bool DitherToHead(
	const QImage &image,
	int headDots,
	int alignment,
	QImage &page);

// A page whose every pixel is already black or white (one dithered as
// the label was drawn) made one bit per pixel on the head as FitToHead
// places it, without a second dither: a pixel darker than mid-grey over
// white paper is black. False when no page could be had.
bool PackToHead(
	const QImage &image,
	int headDots,
	int alignment,
	QImage &page);

// The printer's raster of one page: `lines` rows of `headBytes` each.
struct Raster {
	std::unique_ptr<uchar[]> data;
	int lines = 0;
	int headBytes = 0;

	[[nodiscard]] explicit operator bool() const {
		return data != nullptr;
	}
	[[nodiscard]] qint64 size() const {
		return qint64(lines) * headBytes;
	}
};

// Copies the rows of a one-bit page into the raster, placed by
// `alignment` when they are narrower than the head, and swaps the bytes
// of its 16-bit words for the models that read them so. Null when the
// memory cannot be had.
[[nodiscard]] Raster PrepareRaster(
	const QImage &page,
	int headBytes,
	int alignment,
	int model);

// Swaps the two bytes of every 16-bit word; a last odd byte stays.
void SwapRasterWords(uchar *data, qint64 size);

} // namespace Ui::Platform
