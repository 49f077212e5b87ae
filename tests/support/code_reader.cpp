#include "support/code_reader.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <algorithm>

namespace Tests {
namespace {

[[nodiscard]] CodeRead Found(const ZXing::Result &read) {
	auto result = CodeRead();
	result.found = true;
	result.text = QString::fromStdString(read.text());
	result.format = QString::fromStdString(ZXing::ToString(read.format()));
	result.ecLevel = QString::fromStdString(read.ecLevel());
	return result;
}

} // namespace

QImage FlatForReading(const QImage &image) {
	// Wider than the ten modules a 1-D quiet zone needs at any size the
	// tests render.
	const auto margin = std::max(
		16,
		std::max(image.width(), image.height()) / 8);
	auto result = QImage(
		image.width() + 2 * margin,
		image.height() + 2 * margin,
		QImage::Format_Grayscale8);
	result.fill(Qt::white);
	auto p = QPainter(&result);
	p.drawImage(margin, margin, image);
	return result;
}

CodeRead ReadCode(const QImage &image) {
	if (image.isNull()) {
		return CodeRead();
	}
	const auto flat = FlatForReading(image);
	const auto view = ZXing::ImageView(
		flat.constBits(),
		flat.width(),
		flat.height(),
		ZXing::ImageFormat::Lum,
		flat.bytesPerLine());
	auto hints = ZXing::DecodeHints();
	hints.setTryHarder(true);
	hints.setReturnCodabarStartEnd(true);
	// One symbol a call: asked for more, the reader can meet one symbol
	// twice in a call, which ends the process.
	const auto read = ZXing::ReadBarcode(view, hints);
	return read.isValid() ? Found(read) : CodeRead();
}

} // namespace Tests
