/*
 * Feeds picture masks to MonoImage and checks which resolution is chosen, how it is scaled, what
 * is shared in the cache and how tinting changes the colours. Unlike an icon's single sprite, an
 * image takes three separate masks, for 1x, 2x and 3x. Each stored picture has one flat colour, so
 * a single pixel tells which one was used. Broken input is loaded in child processes, since it
 * ends the process.
 */
#include "ui/style/style_core_image.h"

#include "style_test_support.h"

#include <QtCore/QDataStream>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <array>
#include <csignal>

namespace {

using style::internal::ImageMask;
using style::internal::MonoImage;
using style::internal::ColorData;
using style::internal::Color;

// A picture at 1x, 2x and 3x, each in its own colour.
struct Pictures {
	// Picture i measures 10 x 6 times i + 1: red 10 x 6, green 20 x 12, blue 30 x 18.
	Pictures() {
		const QColor colors[] = { Qt::red, Qt::green, Qt::blue };
		for (auto i = 0; i != 3; ++i) {
			auto image = QImage(10 * (i + 1), 6 * (i + 1), QImage::Format_ARGB32);
			image.fill(colors[i]);
			bytes[i] = Tests::Png(image);
			// Pictures are cached by mask address for the whole process:
			// each gets an address of its own, never reused.
			const auto kept = new QByteArray(bytes[i]);
			masks[i] = new ImageMask{
				reinterpret_cast<const uchar*>(kept->constData()),
				int32(kept->size()) };
		}
	}

	std::array<QByteArray, 3> bytes;
	// Index i is the picture for i + 1 times. The masks and the bytes they point to stay allocated
	// after the struct is gone, so a later one cannot take over a cached address.
	std::array<const ImageMask*, 3> masks;
};

} // namespace

// The choice follows scale times ratio: 150 at ratio 1 needs 1.5x and shrinks the 2x picture,
// while 125 at ratio 2 needs 2.5x and shrinks the 3x one.
TEST(StyleImage, PicksTheStoredResolutionOrScalesTheNextOne) {
	struct Case {
		int scale = 0;
		int ratio = 0;
		QSize pixels;
		QSize logical;
		QRgb color = 0;
	};
	// In the last row the logical size is rounded first, 12.5 to 12 and 7.5 to 7, and then
	// multiplied by the ratio. That is why the picture has 24 x 14 pixels and not 25 x 15.
	const Case cases[] = {
		{ 100, 1, QSize(10, 6), QSize(10, 6), qRgb(255, 0, 0) },
		{ 100, 2, QSize(20, 12), QSize(10, 6), qRgb(0, 255, 0) },
		{ 200, 1, QSize(20, 12), QSize(20, 12), qRgb(0, 255, 0) },
		{ 100, 3, QSize(30, 18), QSize(10, 6), qRgb(0, 0, 255) },
		{ 150, 1, QSize(15, 9), QSize(15, 9), qRgb(0, 255, 0) },
		{ 125, 2, QSize(24, 14), QSize(12, 7), qRgb(0, 0, 255) },
	};
	auto transparent = ColorData(QColor(255, 255, 255, 0));
	for (const auto &test : cases) {
		const auto guard = Tests::ScaleGuard(test.scale, test.ratio);
		// New masks for each row keep a picture cached at an earlier scale out of this one.
		const auto pictures = Pictures();
		const auto image = style::image{ MonoImage(
			pictures.masks[0],
			pictures.masks[1],
			pictures.masks[2],
			Color(&transparent),
			QPoint()) };
		EXPECT_EQ(image.size(), test.logical) << test.scale << "/" << test.ratio;
		const auto &part = image.data()->parts().front();
		EXPECT_EQ(part.pixmap().size(), test.pixels);
		EXPECT_EQ(part.pixmap().toImage().pixel(1, 1), test.color);

		// The returned image keeps its full device pixels and carries the ratio, so it draws at
		// the logical size.
		const auto instance = image.ensureImage();
		EXPECT_EQ(instance.size(), test.pixels);
		EXPECT_EQ(instance.devicePixelRatio(), double(test.ratio));
	}
}

// An image without parts answers with a null picture and a zero size instead of failing.
TEST(StyleImage, EmptyImagesHaveNoPicture) {
	EXPECT_TRUE(style::image().ensureImage().isNull());
	EXPECT_EQ(style::image().size(), QSize(0, 0));
	const auto empty = style::image{};
	EXPECT_TRUE(empty.ensureImage().isNull());
	EXPECT_TRUE(empty.empty());
}

TEST(StyleImage, PixmapsAreSharedPerPictureAndGeneratedSizesFill) {
	const auto guard = Tests::ScaleGuard(100, 1);
	const auto pictures = Pictures();
	auto transparent = ColorData(QColor(255, 255, 255, 0));
	const auto before = style::internal::GetImageCacheSizes();
	const auto a = MonoImage(
		pictures.masks[0],
		pictures.masks[1],
		pictures.masks[2],
		Color(&transparent),
		QPoint());
	const auto b = MonoImage(
		pictures.masks[0],
		pictures.masks[1],
		pictures.masks[2],
		Color(&transparent),
		QPoint(2, 2));
	EXPECT_EQ(a.pixmap().cacheKey(), b.pixmap().cacheKey());
	const auto after = style::internal::GetImageCacheSizes();
	// One mask entry is added although three masks were passed, and the different offset of the
	// second part adds nothing.
	EXPECT_EQ(after.masks, before.masks + 1);
	EXPECT_EQ(after.pixmaps, before.pixmaps + 1);

	auto generated = QByteArray("GENERATE:SIZE:");
	{
		auto stream = QDataStream(&generated, QIODevice::Append);
		stream.setVersion(QDataStream::Qt_5_1);
		stream << qint32(4) << qint32(3);
	}
	// This mask points into the local array, so the array has to stay unchanged until the part has
	// loaded its size.
	const auto sizeMask = new ImageMask{
		reinterpret_cast<const uchar*>(generated.constData()),
		int32(generated.size()) };
	auto green = ColorData(Qt::green);
	const auto rect = style::image{
		MonoImage(sizeMask, sizeMask, sizeMask, Color(&green), QPoint(1, 0)),
	};
	// The offset counts towards the size: 1 + 4 across, 0 + 3 down.
	EXPECT_EQ(rect.size(), QSize(5, 3));
	auto canvas = QImage(6, 4, QImage::Format_ARGB32_Premultiplied);
	canvas.fill(Qt::transparent);
	{
		auto p = QPainter(&canvas);
		rect.paint(p, 0, 0, canvas.width());
	}
	// The first two pixels are opposite corners of the filled area, x from 1 to 4 and y from 0 to
	// 2. The last two lie just outside it.
	EXPECT_EQ(canvas.pixel(1, 0), qRgb(0, 255, 0));
	EXPECT_EQ(canvas.pixel(4, 2), qRgb(0, 255, 0));
	EXPECT_EQ(canvas.pixel(0, 0), 0U);
	EXPECT_EQ(canvas.pixel(5, 3), 0U);
}

TEST(StyleImageDeathTest, BrokenPicturesFail) {
	const auto load = [](const QByteArray &bytes) {
		// The same mask stands in for all three resolutions, so the broken bytes are reached
		// whichever one is picked. The array passed in lives until the call ends, which covers the
		// load.
		const auto mask = new ImageMask{
			reinterpret_cast<const uchar*>(bytes.constData()),
			int32(bytes.size()) };
		auto white = ColorData(Qt::white);
		const auto part = MonoImage(mask, mask, mask, Color(&white), QPoint());
		static_cast<void>(part.size());
	};
	EXPECT_EXIT(
		load("GENERATE:oops"),
		::testing::KilledBySignal(SIGSEGV),
		"Unexpected: Bad data in generated image!");
	EXPECT_EXIT(
		load("no picture here"),
		::testing::KilledBySignal(SIGSEGV),
		"\"!maskImage.isNull\\(\\)\"");
}

// One drawing serves several colours: a tinted part paints the drawing's
// alpha in the part's colour, while an untinted part of the same drawing
// keeps its own colours.
TEST(StyleImage, TintedPartsPaintTheDrawingsAlphaInTheirColour) {
	const auto guard = Tests::ScaleGuard(100, 1);
	// Two opaque pixels of different colours, with the rest transparent, separate the drawing's
	// alpha from its colours.
	auto drawing = QImage(4, 2, QImage::Format_ARGB32);
	drawing.fill(Qt::transparent);
	drawing.setPixel(0, 0, qRgba(255, 0, 0, 255));
	drawing.setPixel(1, 0, qRgba(0, 0, 255, 255));
	const auto kept = new QByteArray(Tests::Png(drawing));
	const auto mask = new ImageMask{
		reinterpret_cast<const uchar*>(kept->constData()),
		int32(kept->size()) };
	auto teal = ColorData(QColor(0x1f, 0xab, 0xa5));
	auto grey = ColorData(QColor(0x99, 0x99, 0x99));
	auto transparent = ColorData(QColor(255, 255, 255, 0));
	const auto paint = [&](const style::image &image) {
		auto canvas = QImage(4, 2, QImage::Format_ARGB32_Premultiplied);
		canvas.fill(Qt::transparent);
		auto p = QPainter(&canvas);
		image.paint(p, 0, 0, canvas.width());
		// Painting has to finish before the canvas is handed back, because the painter would
		// otherwise still be active on it during the return.
		p.end();
		return canvas;
	};
	// All three images use one mask address, so the cache has to tell apart both the two tints and
	// the untinted part.
	const auto tealImage = style::image{ MonoImage(
		mask, mask, mask, Color(&teal), QPoint(), MonoImage::Tint()) };
	const auto greyImage = style::image{ MonoImage(
		mask, mask, mask, Color(&grey), QPoint(), MonoImage::Tint()) };
	const auto plainImage = style::image{ MonoImage(
		mask, mask, mask, Color(&transparent), QPoint()) };
	const auto tealShot = paint(tealImage);
	const auto greyShot = paint(greyImage);
	const auto plainShot = paint(plainImage);
	EXPECT_EQ(tealShot.pixel(0, 0), qRgb(0x1f, 0xab, 0xa5));
	// This pixel is blue in the drawing. It comes out teal like its red neighbour because only the
	// alpha is taken from the drawing.
	EXPECT_EQ(tealShot.pixel(1, 0), qRgb(0x1f, 0xab, 0xa5));
	EXPECT_EQ(qAlpha(tealShot.pixel(2, 1)), 0);
	EXPECT_EQ(greyShot.pixel(1, 0), qRgb(0x99, 0x99, 0x99));
	EXPECT_EQ(plainShot.pixel(0, 0), qRgb(255, 0, 0));
	EXPECT_EQ(plainShot.pixel(1, 0), qRgb(0, 0, 255));
	EXPECT_EQ(tealImage.size(), QSize(4, 2));
}
