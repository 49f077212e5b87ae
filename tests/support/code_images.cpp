/*
 * Makes barcode pictures for tests and degrades them in controlled ways. RenderZint() draws a
 * symbol, and the other functions take any picture by const reference and hand back a new one, so
 * they can be chained in any order. Only WithNoise() uses randomness, and its seed fixes the
 * result.
 */
#include "support/code_images.h"

#include <QtCore/QBuffer>
#include <QtGui/QPainter>
#include <QtGui/QTransform>

#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <memory>
#include <random>

namespace Tests {

QImage RenderZint(const ZintSymbol &symbol) {
	const auto deleter = [](zint_symbol *raw) { ZBarcode_Delete(raw); };
	const auto zint = std::unique_ptr<zint_symbol, decltype(deleter)>(
		ZBarcode_Create(),
		deleter);
	zint->symbology = symbol.symbology;
	// A negative mode or first option means "not set", because 0 is a real input mode.
	zint->input_mode = (symbol.inputMode >= 0)
		? symbol.inputMode
		: UNICODE_MODE;
	zint->output_options |= BARCODE_QUIET_ZONES;
	zint->show_hrt = 0;
	// Zint draws two pixels per module at scale 1, so 4 pixels per module need scale 2.
	zint->scale = std::max(symbol.modulePixels, 1) / 2.f;
	if (symbol.option1 >= 0) {
		zint->option_1 = symbol.option1;
	}
	zint->option_2 = symbol.option2;
	zint->eci = symbol.eci;
	const auto status = ZBarcode_Encode_and_Buffer(
		zint.get(),
		reinterpret_cast<const unsigned char*>(symbol.data.constData()),
		symbol.data.size(),
		0);
	// Warnings rank below ZINT_ERROR and still yield a usable raster.
	if (status >= ZINT_ERROR || !zint->bitmap) {
		ADD_FAILURE() << "zint: " << zint->errtxt;
		return QImage();
	}
	const auto width = zint->bitmap_width;
	const auto height = zint->bitmap_height;
	// The raster holds whole modules of the asked size.
	EXPECT_GE(width, zint->width * std::max(symbol.modulePixels, 1));
	// Zint packs its rows without padding, so the stride is given: 10 pixels take 30 bytes, where
	// QImage would assume 32.
	const auto image = QImage(
		zint->bitmap,
		width,
		height,
		3 * width,
		QImage::Format_RGB888);
	// `image` only wraps zint's buffer, which is freed on return; the deep copy outlives it.
	return image.copy();
}

QImage Turned(const QImage &image, double degrees) {
	const auto transform = QTransform().rotate(degrees);
	// The turned bounds are rounded outwards, so no edge is cut: 100 x 50 at 90 degrees needs 50 x
	// 100.
	const auto bounds = transform.mapRect(QRectF(image.rect())).toAlignedRect();
	auto result = QImage(bounds.size(), QImage::Format_RGB32);
	result.fill(Qt::white);
	auto p = QPainter(&result);
	p.setRenderHint(QPainter::SmoothPixmapTransform);
	// With the origin at the canvas centre, the rotation turns the picture about its own middle.
	p.translate(result.width() / 2., result.height() / 2.);
	p.rotate(degrees);
	p.drawImage(QPointF(-image.width() / 2., -image.height() / 2.), image);
	return result;
}

QByteArray Encoded(const QImage &image, const char *format) {
	auto bytes = QByteArray();
	auto buffer = QBuffer(&bytes);
	buffer.open(QIODevice::WriteOnly);
	image.save(&buffer, format);
	return bytes;
}

QImage AsJpeg(const QImage &image, int quality) {
	auto bytes = QByteArray();
	auto buffer = QBuffer(&bytes);
	buffer.open(QIODevice::WriteOnly);
	image.save(&buffer, "JPG", quality);
	return QImage::fromData(bytes, "JPG");
}

QImage WithNoise(const QImage &image, int amount, unsigned seed) {
	auto result = image.convertToFormat(QImage::Format_RGB32);
	auto generator = std::mt19937(seed);
	// Both ends are included, and `amount` must not be negative.
	auto distribution = std::uniform_int_distribution<int>(-amount, amount);
	for (auto y = 0; y != result.height(); ++y) {
		const auto line = reinterpret_cast<QRgb*>(result.scanLine(y));
		for (auto x = 0; x != result.width(); ++x) {
			const auto value = std::clamp(
				qGray(line[x]) + distribution(generator),
				0,
				255);
			line[x] = qRgb(value, value, value);
		}
	}
	return result;
}

QImage OnCanvas(const QImage &image, QSize size) {
	auto result = QImage(size, QImage::Format_RGB32);
	result.fill(Qt::white);
	auto p = QPainter(&result);
	// A picture larger than the canvas is cropped evenly: 140 wide on 100 starts at -20.
	p.drawImage(
		(size.width() - image.width()) / 2,
		(size.height() - image.height()) / 2,
		image);
	return result;
}

QImage WithGreys(const QImage &image, int dark, int light) {
	auto result = image.convertToFormat(QImage::Format_RGB32);
	for (auto y = 0; y != result.height(); ++y) {
		const auto line = reinterpret_cast<QRgb*>(result.scanLine(y));
		for (auto x = 0; x != result.width(); ++x) {
			// With 60 and 180, black becomes 60, white 180 and grey 128 becomes 60 + 120 * 128 /
			// 255 = 120.
			const auto value = dark + (light - dark) * qGray(line[x]) / 255;
			line[x] = qRgb(value, value, value);
		}
	}
	return result;
}

} // namespace Tests
