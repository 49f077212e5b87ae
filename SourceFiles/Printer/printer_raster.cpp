#include "Printer/printer_raster.h"

#include "Printer/printer_protocol.h"
#include "Printer/printer_records.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cstring>
#include <new>

namespace Ui::Platform {
namespace {

// Rasters beyond this are refused rather than allocated: a page of a
// metre at 300 dpi on the widest head takes about 2 MB.
constexpr auto kMaxRasterBytes = qint64(256) * 1024 * 1024;

// Where a narrower row of `width` dots and `lineBytes` bytes starts in a
// head row of `headBytes`; -1 leaves the row blank.
[[nodiscard]] int RowOffset(
		int alignment,
		int width,
		int lineBytes,
		int headBytes) {
	switch (alignment) {
	case AlignLeft: return 0;
	case AlignCentre: return (headBytes - width / 8 + 1) / 2;
	case AlignRight: return headBytes - lineBytes;
	}
	return -1;
}

} // namespace

QImage FitToHead(
		const QImage &image,
		int headDots,
		int alignment,
		bool toMono) {
	if (image.isNull() || headDots <= 0) {
		return QImage();
	}
	auto canvas = QImage();
	if (image.width() == headDots) {
		// The conversion makes its own copy.
		canvas = toMono ? image : image.copy();
	} else {
		canvas = QImage(headDots, image.height(), image.format());
		if (canvas.isNull()) {
			return QImage();
		}
		canvas.fill(Qt::white);
		auto p = QPainter(&canvas);
		p.setRenderHint(QPainter::Antialiasing, false);
		p.setRenderHint(QPainter::TextAntialiasing, false);
		if (image.width() > headDots) {
			const auto left = (alignment == AlignCentre)
				? (image.width() - headDots) / 2
				: (alignment == AlignRight)
				? (image.width() - headDots)
				: 0;
			p.drawImage(
				QPoint(0, 0),
				image,
				QRect(left, 0, headDots, image.height()));
		} else {
			const auto left = (alignment == AlignCentre)
				? (headDots - image.width()) / 2
				: (alignment == AlignRight)
				? (headDots - image.width())
				: 0;
			p.drawImage(QPoint(left, 0), image);
		}
	}
	return toMono ? canvas.convertToFormat(QImage::Format_Mono) : canvas;
}

Raster PrepareRaster(
		const QImage &page,
		int headBytes,
		int alignment,
		int model) {
	auto result = Raster();
	if (page.isNull() || headBytes <= 0) {
		return result;
	}
	const auto lines = page.height();
	const auto size = qint64(lines) * headBytes;
	if (size > kMaxRasterBytes) {
		return result;
	}
	result.data.reset(new (std::nothrow) uchar[std::max(size, qint64(1))]);
	if (!result.data) {
		return result;
	}
	result.lines = lines;
	result.headBytes = headBytes;

	const auto lineBytes = int(page.bytesPerLine());
	const auto data = result.data.get();
	if (lineBytes >= headBytes) {
		for (auto y = 0; y != lines; ++y) {
			std::memcpy(data + qint64(y) * headBytes, page.constScanLine(y), headBytes);
		}
	} else {
		std::memset(data, 0, size);
		const auto width = page.width();
		const auto offset = RowOffset(alignment, width, lineBytes, headBytes);
		if (offset >= 0) {
			// A row never runs past the head, whatever the image's width.
			const auto count = std::min((width + 7) / 8, headBytes - offset);
			for (auto y = 0; y != lines; ++y) {
				std::memcpy(
					data + qint64(y) * headBytes + offset,
					page.constScanLine(y),
					count);
			}
		}
	}
	if (SwapsRasterWords(model)) {
		SwapRasterWords(data, size);
	}
	return result;
}

void SwapRasterWords(uchar *data, qint64 size) {
	for (auto i = qint64(0); i + 1 < size; i += 2) {
		std::swap(data[i], data[i + 1]);
	}
}

} // namespace Ui::Platform
