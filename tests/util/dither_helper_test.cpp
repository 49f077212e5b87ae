#include "Util/dither_helper.h"

#include <gtest/gtest.h>

namespace {

using Util::DitherHelper;

[[nodiscard]] QImage Filled(QColor color, QSize size = QSize(4, 3)) {
	auto result = QImage(size, QImage::Format_ARGB32);
	result.fill(color);
	return result;
}

TEST(DitherHelperTest, ContrastOutsideTheRangeOrNullInputGivesNull) {
	const auto white = Filled(Qt::white);
	EXPECT_TRUE(DitherHelper::grayscaleWithContrast(white, 256).isNull());
	EXPECT_TRUE(DitherHelper::grayscaleWithContrast(white, -1).isNull());
	EXPECT_TRUE(DitherHelper::grayscaleWithContrast(QImage(), 128).isNull());
	EXPECT_FALSE(DitherHelper::grayscaleWithContrast(white, 0).isNull());
	EXPECT_FALSE(DitherHelper::grayscaleWithContrast(white, 255).isNull());
}

TEST(DitherHelperTest, GreyValuesOfPlainColours) {
	struct Case {
		QColor color;
		int contrast;
		int grey;
	};
	const Case cases[] = {
		{ Qt::white, 0, 128 },
		{ Qt::white, 128, 255 },
		{ Qt::black, 0, 0 },
		{ Qt::black, 255, 0 },
		{ Qt::transparent, 127, 255 },
		{ Qt::transparent, 128, 255 },
		{ QColor(255, 0, 0), 128, 76 },
		{ QColor(0, 255, 0), 128, 150 },
		{ QColor(0, 0, 255), 128, 29 },
		{ QColor(100, 100, 100), 128, 100 },
		{ QColor(100, 100, 100), 64, 114 },
		{ QColor(200, 200, 200), 255, 255 },
		{ QColor(60, 60, 60), 255, 0 },
	};
	for (const auto &test : cases) {
		const auto result = DitherHelper::grayscaleWithContrast(
			Filled(test.color),
			test.contrast);
		ASSERT_EQ(result.format(), QImage::Format_Grayscale8);
		ASSERT_EQ(result.size(), QSize(4, 3));
		for (auto y = 0; y != result.height(); ++y) {
			for (auto x = 0; x != result.width(); ++x) {
				ASSERT_EQ(result.constScanLine(y)[x], test.grey)
					<< test.color.name(QColor::HexArgb).toStdString()
					<< " at " << test.contrast;
			}
		}
	}
}

TEST(DitherHelperTest, ContrastScalesTheBrightestChannelAndKeepsTheHue) {
	const auto flat = DitherHelper::flattenOnWhite(Filled(QColor(200, 100, 0)));
	EXPECT_EQ(flat.format(), QImage::Format_RGB32);
	const auto buffer = DitherHelper::createGrayBuffer(flat, 64);
	ASSERT_EQ(buffer.size(), 12U);
	// At contrast 64 the table takes 200 to 164: (164, 82, 0).
	EXPECT_EQ(buffer[0], (299 * 164 + 587 * 82 + 500) / 1000);
	EXPECT_EQ(buffer[11], buffer[0]);
}

TEST(DitherHelperTest, TallPicturesMatchTheWholeImageBuffer) {
	// Taller than one band of flattened rows, with transparency.
	auto image = QImage(7, 600, QImage::Format_ARGB32);
	for (auto y = 0; y != image.height(); ++y) {
		for (auto x = 0; x != image.width(); ++x) {
			image.setPixelColor(x, y, QColor(
				(y * 3) % 256,
				(x * 40 + y) % 256,
				(255 - y) % 256,
				(y * 7 + x * 11) % 256));
		}
	}
	const auto result = DitherHelper::grayscaleWithContrast(image, 200);
	const auto buffer = DitherHelper::createGrayBuffer(
		DitherHelper::flattenOnWhite(image),
		200);
	ASSERT_EQ(buffer.size(), size_t(7 * 600));
	for (auto y = 0; y != image.height(); ++y) {
		for (auto x = 0; x != image.width(); ++x) {
			ASSERT_EQ(result.constScanLine(y)[x], buffer[y * 7 + x])
				<< x << "," << y;
		}
	}
}

TEST(DitherHelperTest, KeepsSizeAndDevicePixelRatio) {
	auto image = Filled(Qt::white, QSize(640, 10));
	image.setDevicePixelRatio(2.);
	const auto result = DitherHelper::grayscaleWithContrast(image, 128);
	EXPECT_EQ(result.size(), QSize(640, 10));
	EXPECT_EQ(result.devicePixelRatio(), 2.);
}

} // namespace
