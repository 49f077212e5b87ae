/*
 * Checks recolouring of single colours, of byte channels guarded by a contrast pair, and of grey
 * masks painted into images. The colour tests share Colorizer, which moves hue 100 to 150 and
 * value 100 to 50, so expected results can be worked out by hand. The image tests compare raw
 * premultiplied pixels. The last test runs bad calls in child processes and matches the assertion
 * text they print.
 */
#include "ui/style/style_core_color.h"

#include "style_test_support.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

[[nodiscard]] style::colorizer Colorizer(int threshold, int nowSaturation) {
	auto result = style::colorizer();
	result.hueThreshold = threshold;
	result.was = { 100, 100, 100 };
	result.now = { 150, nowSaturation, 50 };
	return result;
}

} // namespace

TEST(StyleColorize, HuesOutsideTheThresholdAreLeftAlone) {
	const auto with = Colorizer(30, 200);
	// The distance is measured from the old hue 100: hue 0 is 100 away, and 130 is exactly 30
	// away, which already counts as outside. Hue 129 is 29 away and changes. With a threshold of 0
	// even the old hue itself is left alone.
	EXPECT_FALSE(style::colorize(QColor::fromHsv(0, 150, 200), with));
	EXPECT_FALSE(style::colorize(QColor::fromHsv(130, 150, 200), with));
	EXPECT_TRUE(style::colorize(QColor::fromHsv(129, 150, 200), with));
	EXPECT_FALSE(style::colorize(
		QColor::fromHsv(100, 150, 200),
		Colorizer(0, 200)));
}

TEST(StyleColorize, SaturationAndValueBranches) {
	struct Case {
		int nowSaturation = 0;
		int saturation = 0;
		int value = 0;
		int expectedSaturation = 0;
		int expectedValue = 0;
	};
	// First row, saturation: 200 + (150 - 100) * (255 - 200) / (255 - 100) = 217. Its value is
	// stretched in the same way: 50 + 100 * 205 / 155 = 182. Second row: 50 * 200 / 100 = 100 and
	// 40 * 50 / 100 = 20. Fractions are dropped.
	const Case cases[] = {
		// Above the old saturation while the new one is higher: stretched.
		{ 200, 150, 200, 217, 182 },
		// Different from the old one: scaled in proportion.
		{ 200, 50, 40, 100, 20 },
		{ 80, 150, 100, 120, 50 },
		// Equal to the old one: the new one.
		{ 200, 100, 100, 200, 50 },
	};
	for (const auto &test : cases) {
		const auto result = style::colorize(
			QColor::fromHsv(110, test.saturation, test.value, 77),
			Colorizer(30, test.nowSaturation));
		ASSERT_TRUE(result);
		auto hue = 0, saturation = 0, value = 0, alpha = 0;
		result->getHsv(&hue, &saturation, &value, &alpha);
		// The hue is shifted by the difference between new and old: 110 + 50 = 160.
		EXPECT_EQ(hue, 160);
		EXPECT_EQ(saturation, test.expectedSaturation) << test.saturation;
		EXPECT_EQ(value, test.expectedValue) << test.value;
		EXPECT_EQ(alpha, 77);
	}
}

TEST(StyleColorize, ContrastPairReplacesColoursThatComeTooClose) {
	const auto with = Colorizer(30, 200);
	const auto rgb = [](const QColor &color) {
		const auto value = color.toRgb();
		return std::array<uchar, 3>{
			uchar(value.red()),
			uchar(value.green()),
			uchar(value.blue()) };
	};
	// Going through 8-bit channels first gives both forms of colorize the same starting colour;
	// otherwise HSV rounding could make them differ.
	const auto exact = rgb(QColor::fromHsv(110, 150, 200));
	const auto source = QColor(exact[0], exact[1], exact[2]);
	const auto recoloured = rgb(*style::colorize(source, with));
	auto hue = 0, saturation = 0, value = 0;
	QColor(recoloured[0], recoloured[1], recoloured[2]).getHsv(
		&hue,
		&saturation,
		&value);
	// Full saturation roughly halves the value: 255 - 255 * 255 / 511 = 128. Without saturation
	// the lightness is the value itself.
	const auto lightness = value - (saturation * value) / 511;

	// Far from the pair's first colour: the recoloured value.
	auto far = rgb(source);
	// The recoloured lightness is about 105 and that of the pair's first colour is 255, so they
	// are about 150 apart.
	style::colorize(
		{ { 0, 0, 255 }, { 0, 0, 0 } },
		far[0], far[1], far[2],
		with);
	EXPECT_EQ(far, recoloured);

	// Within 63 of the first colour's lightness: the second colour.
	auto close = rgb(source);
	// Saturation 0 makes this colour's lightness exactly 60 above the recoloured one, inside the
	// limit.
	style::colorize(
		{ { 300, 0, lightness + 60 }, { 0, 0, 10 } },
		close[0], close[1], close[2],
		with);
	EXPECT_EQ(close, (std::array<uchar, 3>{ 10, 10, 10 }));

	// Outside the hue threshold and far from the pair: untouched.
	auto untouched = std::array<uchar, 3>{ 200, 10, 10 };
	// This red has hue 0, which is 100 away from the old hue.
	style::colorize(
		{ { 0, 0, 255 }, { 0, 0, 0 } },
		untouched[0], untouched[1], untouched[2],
		with);
	EXPECT_EQ(untouched, (std::array<uchar, 3>{ 200, 10, 10 }));
}

TEST(StyleColorizeImage, CoverageBecomesPremultipliedColour) {
	auto mask = QImage(3, 1, QImage::Format_Grayscale8);
	mask.scanLine(0)[0] = 255;
	mask.scanLine(0)[1] = 0;
	mask.scanLine(0)[2] = 128;
	mask.setDevicePixelRatio(2);

	auto black = QImage(3, 1, QImage::Format_ARGB32_Premultiplied);
	style::colorizeImage(mask, QColor(0, 0, 0), &black);
	const auto pixels = reinterpret_cast<const uint32*>(black.constBits());
	EXPECT_EQ(pixels[0], 0xFF000000U);
	EXPECT_EQ(pixels[1], 0x00000000U);
	EXPECT_EQ(pixels[2], 0x80000000U);
	EXPECT_EQ(black.devicePixelRatio(), 2.);

	auto red = QImage(3, 1, QImage::Format_ARGB32_Premultiplied);
	style::colorizeImage(mask, QColor(255, 0, 0), &red);
	const auto reds = reinterpret_cast<const uint32*>(red.constBits());
	EXPECT_EQ(reds[0], 0xFFFF0000U);
	// Coverage 128 gives alpha 0x80, and red is multiplied down to 0x80 as well.
	EXPECT_EQ(reds[2], 0x80800000U);

	// Half-transparent colours scale the coverage once more.
	auto faint = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
	// The one-pixel rectangle is needed because the mask is 3 pixels wide and the result only 1.
	style::colorizeImage(mask, QColor(0, 0, 255, 127), &faint, QRect(0, 0, 1, 1));
	EXPECT_EQ(*reinterpret_cast<const uint32*>(faint.constBits()), 0x7F00007FU);
}

TEST(StyleColorizeImage, WritesTheSourceRectangleAtTheDestination) {
	auto mask = QImage(4, 4, QImage::Format_Grayscale8);
	mask.fill(0);
	mask.scanLine(2)[3] = 255;
	auto result = QImage(5, 5, QImage::Format_ARGB32_Premultiplied);
	result.fill(0x11223344U);
	style::colorizeImage(
		mask,
		QColor(255, 255, 255),
		&result,
		QRect(2, 1, 2, 2),
		QPoint(3, 3));
	const auto at = [&](int x, int y) {
		return reinterpret_cast<const uint32*>(result.constScanLine(y))[x];
	};
	// Mask point (3, 2) is (1, 1) inside the source rectangle, so from (3, 3) it lands on (4, 4).
	EXPECT_EQ(at(4, 4), 0xFFFFFFFFU);
	// Zero coverage overwrites the old pixel instead of blending with it; pixels outside the
	// target keep the fill.
	EXPECT_EQ(at(3, 3), 0x00000000U);
	EXPECT_EQ(at(0, 0), 0x11223344U);
	EXPECT_EQ(at(2, 4), 0x11223344U);
}

TEST(StyleColorizeImageDeathTest, BrokenPreconditionsFail) {
	const auto mask = [] {
		auto result = QImage(4, 4, QImage::Format_Grayscale8);
		result.fill(0);
		return result;
	};
	EXPECT_EXIT({
		auto result = QImage(8, 8, QImage::Format_ARGB32_Premultiplied);
		style::colorizeImage(mask(), Qt::black, &result, QRect(2, 2, 4, 4));
	}, ::testing::KilledBySignal(SIGSEGV),
		"\"src.rect\\(\\).contains\\(srcRect\\)\"");
	// An empty rectangle stands for the whole mask, so 4 columns starting at x = 1 no longer fit
	// in 4.
	EXPECT_EXIT({
		auto result = QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
		style::colorizeImage(mask(), Qt::black, &result, QRect(), QPoint(1, 0));
	}, ::testing::KilledBySignal(SIGSEGV),
		"\"outResult->rect\\(\\).contains\\(QRect\\(dstPoint, srcRect.size\\(\\)\\)\\)\"");
	EXPECT_EXIT({
		auto result = QImage(16, 4, QImage::Format_RGB16);
		style::colorizeImage(mask(), Qt::black, &result);
	}, ::testing::KilledBySignal(SIGSEGV),
		"\"outResult->depth\\(\\) == static_cast<int>");
	EXPECT_EXIT({
		auto result = QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
		style::colorizeImage(
			QImage(4, 4, QImage::Format_Mono),
			Qt::black,
			&result);
	}, ::testing::KilledBySignal(SIGSEGV),
		"\"src.depth\\(\\) == \\(maskBytesPerPixel << 3\\)\"");
}
