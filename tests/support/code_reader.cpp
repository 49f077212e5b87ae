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

// Runs `read` over the picture flattened on white with a white margin.
template <typename Read>
auto Decode(const QImage &image, Read &&read) {
	// Wider than the ten modules a 1-D quiet zone needs at any size the
	// tests render.
	const auto margin = std::max(
		16,
		std::max(image.width(), image.height()) / 8);
	auto flat = QImage(
		image.width() + 2 * margin,
		image.height() + 2 * margin,
		QImage::Format_Grayscale8);
	flat.fill(Qt::white);
	{
		auto p = QPainter(&flat);
		p.drawImage(margin, margin, image);
	}
	const auto view = ZXing::ImageView(
		flat.constBits(),
		flat.width(),
		flat.height(),
		ZXing::ImageFormat::Lum,
		flat.bytesPerLine());
	auto hints = ZXing::DecodeHints();
	hints.setTryHarder(true);
	hints.setReturnCodabarStartEnd(true);
	return read(view, hints);
}

} // namespace

CodeRead ReadCode(const QImage &image) {
	if (image.isNull()) {
		return CodeRead();
	}
	return Decode(image, [](const auto &view, const auto &hints) {
		const auto read = ZXing::ReadBarcode(view, hints);
		return read.isValid() ? Found(read) : CodeRead();
	});
}

std::vector<CodeRead> ReadCodes(const QImage &image) {
	if (image.isNull()) {
		return {};
	}
	return Decode(image, [](const auto &view, const auto &hints) {
		auto result = std::vector<CodeRead>();
		for (const auto &read : ZXing::ReadBarcodes(view, hints)) {
			if (read.isValid()) {
				result.push_back(Found(read));
			}
		}
		return result;
	});
}

} // namespace Tests
