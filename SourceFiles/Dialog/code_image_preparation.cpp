/*
 * Turns a picture into two 8-bit grey versions for a code reader, one plain and one smoothed.
 * PrepareForReading() runs the steps in order: shrink, bring to 32-bit pixels, stretch a weak
 * contrast, then smooth a copy. The 32-bit step has to come before the other two, which read each
 * scan line as QRgb values.
 */
#include "Dialog/code_image_preparation.h"

#include <algorithm>

namespace Dialog::CodeImage {
namespace {

[[nodiscard]] QRgb OpaqueGrey(int value) {
	return qRgb(value, value, value);
}

} // namespace

QImage FitForReading(const QImage &image) {
	if (image.width() <= kMaxSide && image.height() <= kMaxSide) {
		return image;
	}
	// A 4000 x 1000 picture becomes 2000 x 500.
	return image.scaled(
		kMaxSide,
		kMaxSide,
		Qt::KeepAspectRatio,
		Qt::SmoothTransformation);
}

int Grey(QRgb pixel) {
	// The weights add up to 32, so white stays 255; pure red gives 255 * 11 / 32 = 87.
	return (qRed(pixel) * 11 + qGreen(pixel) * 16 + qBlue(pixel) * 5) / 32;
}

bool StretchContrast(QImage &image) {
	const auto w = image.width();
	const auto h = image.height();
	if (w <= 0 || h <= 0) {
		return false;
	}
	auto smallest = 255;
	auto largest = 0;
	for (auto y = 0; y != h; ++y) {
		const auto line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
		for (auto x = 0; x != w; ++x) {
			const auto grey = Grey(line[x]);
			smallest = std::min(smallest, grey);
			largest = std::max(largest, grey);
		}
	}
	if (largest - smallest >= kMinContrast) {
		return false;
	}
	// Keeping the ends within 20 and 235 leaves room for the margin of 20 on each side, and
	// `range` never falls below 20, so a picture of one colour causes no division by zero. For
	// greys 100 to 130, `low` is 80 and `range` 70: 100 becomes 72 and 130 becomes 182.
	smallest = std::max(smallest, 20);
	largest = std::min(largest, 235);
	const auto low = smallest - 20;
	const auto range = largest - smallest + 40;
	for (auto y = 0; y != h; ++y) {
		const auto line = reinterpret_cast<QRgb*>(image.scanLine(y));
		for (auto x = 0; x != w; ++x) {
			const auto value = (Grey(line[x]) - low) * 255 / range;
			line[x] = OpaqueGrey(std::clamp(value, 0, 255));
		}
	}
	return true;
}

QImage Smooth(const QImage &image) {
	const auto w = image.width();
	const auto h = image.height();
	if (w < 3 || h < 3) {
		return image;
	}
	// Sums are read from `image` and written to the copy, so a pixel already smoothed does not
	// feed into its neighbours.
	auto result = image.copy();
	for (auto y = 1; y != h - 1; ++y) {
		const auto above = reinterpret_cast<const QRgb*>(
			image.constScanLine(y - 1));
		const auto line = reinterpret_cast<const QRgb*>(
			image.constScanLine(y));
		const auto below = reinterpret_cast<const QRgb*>(
			image.constScanLine(y + 1));
		const auto out = reinterpret_cast<QRgb*>(result.scanLine(y));
		for (auto x = 1; x != w - 1; ++x) {
			auto sum = 0;
			for (auto dx = -1; dx <= 1; ++dx) {
				sum += Grey(above[x + dx])
					+ Grey(line[x + dx])
					+ Grey(below[x + dx]);
			}
			out[x] = OpaqueGrey(sum / 9);
		}
	}
	return result;
}

ReadingPictures PrepareForReading(const QImage &image) {
	if (image.isNull()) {
		return {};
	}
	auto prepared = FitForReading(image);
	if (prepared.format() != QImage::Format_RGB32
		&& prepared.format() != QImage::Format_ARGB32) {
		prepared = prepared.convertToFormat(QImage::Format_RGB32);
	} else {
		// The pixels may still be shared with the caller's image, and the stretch below writes in
		// place.
		prepared.detach();
	}
	// Scaling or converting gives a null image when memory runs out.
	if (prepared.isNull()) {
		return {};
	}
	StretchContrast(prepared);
	return {
		prepared.convertToFormat(QImage::Format_Grayscale8),
		Smooth(prepared).convertToFormat(QImage::Format_Grayscale8),
	};
}

} // namespace Dialog::CodeImage
