/*
 * Finds the bar codes in an image with zbar and returns the text and symbology name of each. The
 * image is drawn onto a larger white grey-scale canvas, copied into a tightly packed buffer and
 * scanned from there. A null image, a failed setup and a scan without finds all give an empty
 * list.
 */
#include "support/zbar_scanner.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <zbar.h>

#include <algorithm>
#include <memory>

namespace Tests {
namespace {

struct ScannerDeleter {
	void operator()(zbar::zbar_image_scanner_t *scanner) const {
		zbar::zbar_image_scanner_destroy(scanner);
	}
};

struct ImageDeleter {
	void operator()(zbar::zbar_image_t *image) const {
		zbar::zbar_image_destroy(image);
	}
};

} // namespace

std::vector<CodeRead> ScanWithZbar(const QImage &image) {
	if (image.isNull()) {
		return {};
	}
	// The code reader's margin: 1-D symbols carry no quiet zones here.
	const auto margin = std::max(
		16,
		std::max(image.width(), image.height()) / 8);
	// zbar takes the grey pixels packed, one byte each, no row padding.
	auto flat = QImage(
		image.width() + 2 * margin,
		image.height() + 2 * margin,
		QImage::Format_Grayscale8);
	// The white border stands in for the quiet zone: a 400 by 80 image gets a margin of 50, making
	// the canvas 500 by 180.
	flat.fill(Qt::white);
	{
		auto p = QPainter(&flat);
		p.drawImage(margin, margin, image);
	}
	auto packed = QByteArray(flat.width() * flat.height(), Qt::Uninitialized);
	// QImage pads its rows to four bytes, so a 501-pixel row takes 504; copying row by row drops
	// the padding.
	for (auto y = 0; y != flat.height(); ++y) {
		std::copy_n(
			flat.constScanLine(y),
			flat.width(),
			packed.data() + qsizetype(y) * flat.width());
	}

	const auto scanner = std::unique_ptr<
		zbar::zbar_image_scanner_t,
		ScannerDeleter>(zbar::zbar_image_scanner_create());
	const auto picture = std::unique_ptr<zbar::zbar_image_t, ImageDeleter>(
		zbar::zbar_image_create());
	if (!scanner || !picture) {
		return {};
	}
	// Every symbology on, as reported: UPC-A stays UPC-A and an EAN-13
	// is not turned into an ISBN.
	zbar::zbar_image_scanner_set_config(
		scanner.get(),
		zbar::ZBAR_NONE,
		zbar::ZBAR_CFG_ENABLE,
		1);
	// These follow the enable-all call, which would otherwise turn them back on.
	zbar::zbar_image_scanner_set_config(
		scanner.get(),
		zbar::ZBAR_ISBN10,
		zbar::ZBAR_CFG_ENABLE,
		0);
	zbar::zbar_image_scanner_set_config(
		scanner.get(),
		zbar::ZBAR_ISBN13,
		zbar::ZBAR_CFG_ENABLE,
		0);
	zbar::zbar_image_set_format(
		picture.get(),
		zbar_fourcc('Y', '8', '0', '0'));
	zbar::zbar_image_set_size(
		picture.get(),
		unsigned(flat.width()),
		unsigned(flat.height()));
	// No cleanup handler is passed, so zbar doesn't free the buffer; `packed` must outlive the
	// scan.
	zbar::zbar_image_set_data(
		picture.get(),
		packed.constData(),
		unsigned(packed.size()),
		nullptr);
	auto result = std::vector<CodeRead>();
	if (zbar::zbar_scan_image(scanner.get(), picture.get()) <= 0) {
		return result;
	}
	for (auto symbol = zbar::zbar_image_first_symbol(picture.get());
		symbol;
		symbol = zbar::zbar_symbol_next(symbol)) {
		auto read = CodeRead();
		read.found = true;
		// The explicit length keeps data that holds zero bytes whole.
		read.text = QString::fromUtf8(
			zbar::zbar_symbol_get_data(symbol),
			int(zbar::zbar_symbol_get_data_length(symbol)));
		read.format = QString::fromLatin1(zbar::zbar_get_symbol_name(
			zbar::zbar_symbol_get_type(symbol)));
		result.push_back(read);
	}
	return result;
}

} // namespace Tests
