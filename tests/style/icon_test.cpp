/*
 * Turns hand-made masks into coloured icon parts and checks the sizes, pixels and cache entries
 * that result. A mask is either a PNG sprite holding three resolutions or a text prefix followed
 * by a width and a height; one helper builds each kind. The tests whose results depend on the
 * scale or pixel ratio hold a guard while they use the parts. Cache counts are compared with a
 * reading taken earlier in the same test, because other tests in the process add entries too.
 */
#include "ui/style/style_core_icon.h"
#include "ui/style/style_core_scale.h"

#include "style_test_support.h"

#include <QtCore/QDataStream>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using style::internal::IconMask;
using style::internal::MonoIcon;
using style::internal::ColorData;
using style::internal::Color;

// A 72 x 120 sprite whose 1x, 2x and 3x pictures carry different greys.
[[nodiscard]] QByteArray Sprite(int one = 40, int two = 120, int three = 200) {
	// The layout is the one the loader cuts up: 1x at the top left, 2x to its right, 3x below
	// both. That gives 24 + 48 = 72 across and 48 + 72 = 120 down.
	auto image = QImage(72, 120, QImage::Format_Grayscale8);
	image.fill(0);
	auto p = QPainter(&image);
	p.fillRect(QRect(0, 0, 24, 24), QColor(one, one, one));
	p.fillRect(QRect(24, 0, 48, 48), QColor(two, two, two));
	p.fillRect(QRect(0, 48, 72, 72), QColor(three, three, three));
	p.end();
	return Tests::Png(image);
}

// Appending keeps the 14 byte prefix, and QDataStream writes each number as four big-endian bytes,
// so the result has 14 + 4 + 4 = 22 bytes.
[[nodiscard]] QByteArray Generated(qint32 width, qint32 height) {
	auto result = QByteArray("GENERATE:SIZE:");
	auto stream = QDataStream(&result, QIODevice::Append);
	stream.setVersion(QDataStream::Qt_5_1);
	stream << width << height;
	return result;
}

// The engine caches pictures by mask address for the whole process, so
// every mask of the tests gets an address of its own, never reused.
[[nodiscard]] const IconMask *Mask(const QByteArray &bytes) {
	// The mask stores a bare pointer, so the heap copy keeps the bytes alive after the caller's
	// array is gone. Neither object is ever deleted.
	const auto kept = new QByteArray(bytes);
	return new IconMask{
		reinterpret_cast<const uchar*>(kept->constData()),
		int32(kept->size()) };
}

// Alpha of a coloured mask pixel: the grey it was drawn with.
[[nodiscard]] int CoverageAt(const QPixmap &pixmap, int x, int y) {
	// Coordinates are device pixels, so at ratio 2 a 24 x 24 part can be read up to 47.
	return qAlpha(pixmap.toImage().pixel(x, y));
}

} // namespace

TEST(StyleIcon, SpriteGivesTheOneTimesPicture) {
	const auto guard = Tests::ScaleGuard(100, 1);
	const auto bytes = Sprite();
	const auto mask = Mask(bytes);
	auto white = ColorData(Qt::white);
	const auto part = MonoIcon(mask, Color(&white), QPoint(3, 4));
	EXPECT_EQ(part.size(), QSize(24, 24));
	EXPECT_EQ(part.pixmap().size(), QSize(24, 24));
	EXPECT_EQ(CoverageAt(part.pixmap(), 12, 12), 40);

	// The icon's size includes the part's offset, 24 + 3 by 24 + 4, while the part's own size
	// leaves it out.
	const auto icon = style::icon{ part };
	EXPECT_EQ(icon.size(), QSize(27, 28));
}

TEST(StyleIcon, RatioTwoUsesTheTwoTimesRectangle) {
	const auto guard = Tests::ScaleGuard(100, 2);
	const auto bytes = Sprite();
	const auto mask = Mask(bytes);
	auto white = ColorData(Qt::white);
	const auto part = MonoIcon(mask, Color(&white), QPoint());
	EXPECT_EQ(part.size(), QSize(24, 24));
	EXPECT_EQ(part.pixmap().size(), QSize(48, 48));
	EXPECT_EQ(part.pixmap().devicePixelRatio(), 2.);
	EXPECT_EQ(CoverageAt(part.pixmap(), 0, 0), 120);
	EXPECT_EQ(CoverageAt(part.pixmap(), 47, 47), 120);
}

TEST(StyleIcon, OtherScalesShrinkTheNextLargerPicture) {
	const auto bytes = Sprite();
	const auto mask = Mask(bytes);
	auto white = ColorData(Qt::white);
	{
		const auto guard = Tests::ScaleGuard(125, 1);
		const auto part = MonoIcon(mask, Color(&white), QPoint());
		// 24 * 1.25 = 30. Grey 120 shows that the 48 pixel picture was shrunk, not the 24 pixel
		// one enlarged.
		EXPECT_EQ(part.size(), QSize(30, 30));
		EXPECT_EQ(CoverageAt(part.pixmap(), 15, 15), 120);
	}
	// A second mask has an address the cache has not met, so the picture made at 125 cannot turn
	// up in the next case.
	const auto other = Sprite();
	const auto otherMask = Mask(other);
	{
		const auto guard = Tests::ScaleGuard(150, 2);
		const auto part = MonoIcon(otherMask, Color(&white), QPoint());
		// 24 * 1.5 * 2 = 72 device pixels, exactly the 3x picture, shown at a logical 36.
		EXPECT_EQ(part.pixmap().size(), QSize(72, 72));
		EXPECT_EQ(part.size(), QSize(36, 36));
		EXPECT_EQ(CoverageAt(part.pixmap(), 36, 36), 200);
	}
}

TEST(StyleIcon, GeneratedSizePaintsAFilledRectangle) {
	const auto guard = Tests::ScaleGuard(150, 1);
	const auto bytes = Generated(10, 4);
	ASSERT_EQ(bytes.size(), 22);
	const auto mask = Mask(bytes);
	auto red = ColorData(QColor(0xd4, 0x30, 0x30));
	const auto icon = style::icon{
		MonoIcon(mask, Color(&red), QPoint(1, 2)),
	};
	// The rectangle scales to 15 x 6 but the offset is added as given: 15 + 1 and 6 + 2. A scaled
	// offset would make the height 9.
	EXPECT_EQ(icon.size(), QSize(16, 8));

	auto canvas = QImage(20, 10, QImage::Format_ARGB32_Premultiplied);
	canvas.fill(Qt::transparent);
	{
		// The block ends the painter before the canvas is read.
		auto p = QPainter(&canvas);
		icon.paint(p, QPoint(0, 0), canvas.width());
	}
	auto filled = 0;
	for (auto y = 0; y != canvas.height(); ++y) {
		for (auto x = 0; x != canvas.width(); ++x) {
			const auto inside = QRect(1, 2, 15, 6).contains(x, y);
			const auto pixel = canvas.pixel(x, y);
			EXPECT_EQ(pixel, inside ? 0xFFD43030U : 0U) << x << "," << y;
			filled += inside ? 1 : 0;
		}
	}
	// 15 * 6 pixels were expected to be red, so the whole rectangle lies on the canvas and none of
	// it escaped the loop.
	EXPECT_EQ(filled, 90);
}

TEST(StyleIcon, PixmapsAreSharedPerMaskAndColour) {
	const auto guard = Tests::ScaleGuard(100, 1);
	const auto bytes = Sprite();
	const auto mask = Mask(bytes);
	auto first = ColorData(QColor(10, 20, 30));
	// A separate object with an equal colour: sharing has to follow the colour's value, not the
	// address of its ColorData. The differing offsets below must not split the entry either.
	auto same = ColorData(QColor(10, 20, 30));
	auto other = ColorData(QColor(200, 20, 30));

	const auto before = style::internal::GetIconCacheSizes();
	const auto a = MonoIcon(mask, Color(&first), QPoint());
	const auto b = MonoIcon(mask, Color(&same), QPoint(5, 5));
	EXPECT_EQ(a.pixmap().cacheKey(), b.pixmap().cacheKey());
	const auto shared = style::internal::GetIconCacheSizes();
	EXPECT_EQ(shared.masks, before.masks + 1);
	EXPECT_EQ(shared.pixmaps, before.pixmaps + 1);

	const auto c = MonoIcon(mask, Color(&other), QPoint());
	EXPECT_NE(c.pixmap().cacheKey(), a.pixmap().cacheKey());
	const auto after = style::internal::GetIconCacheSizes();
	// A new colour reuses the loaded mask and adds just a second pixmap.
	EXPECT_EQ(after.masks, before.masks + 1);
	EXPECT_EQ(after.pixmaps, before.pixmaps + 2);
	EXPECT_EQ(CoverageAt(c.pixmap(), 1, 1), 40);
}

TEST(StyleIcon, RecordsEnterTheRegistryAndOwnersFreeThem) {
	const auto bytes = Generated(2, 2);
	const auto mask = Mask(bytes);
	auto white = ColorData(Qt::white);
	const auto before = style::internal::GetIconCacheSizes().data;
	{
		auto owner = style::icon{ MonoIcon(mask, Color(&white), QPoint()) };
		const auto copy = owner;
		EXPECT_EQ(copy.data(), owner.data());
		EXPECT_EQ(style::internal::GetIconCacheSizes().data, before + 1);
		auto moved = style::icon();
		// Moving into an icon that owns nothing hands the record over without registering another.
		// The copy points at the same record but does not keep it alive.
		moved = std::move(owner);
		EXPECT_EQ(moved.data(), copy.data());
		EXPECT_EQ(style::internal::GetIconCacheSizes().data, before + 1);
	}
	EXPECT_EQ(style::internal::GetIconCacheSizes().data, before);
	EXPECT_TRUE(style::icon().empty());
	EXPECT_EQ(style::icon().size(), QSize(0, 0));
}

TEST(StyleIconDeathTest, BrokenMasksFail) {
	const auto expectDeath = [](const QByteArray &bytes, const char *pattern) {
		// The statement runs in a child process, so the crash it expects leaves this one running.
		// The pattern is a regular expression matched against the child's error output, hence the
		// escaped parentheses.
		EXPECT_EXIT({
			const auto mask = Mask(bytes);
			auto white = ColorData(Qt::white);
			static_cast<void>(MonoIcon(mask, Color(&white), QPoint()).size());
		}, ::testing::KilledBySignal(SIGSEGV), pattern);
	};
	expectDeath("not a picture", "\"!maskImage.isNull\\(\\)\"");
	expectDeath("GENERATE:SIZ", "Unexpected: Bad data in generated icon!");
	// This has the right length, 14 + 8 bytes, and differs from a good header only in its last
	// prefix character.
	expectDeath(
		"GENERATE:SIZE?\x01\x02\x03\x04\x05\x06\x07\x08",
		"Unexpected: Bad data in generated icon!");
	// The length is passed explicitly because the literal contains zero bytes. Its 18 bytes hold a
	// width of 5 and no height, so reading the height runs off the end.
	expectDeath(
		QByteArray("GENERATE:SIZE:\0\0\0\x05", 18),
		"\"stream.status\\(\\) == QDataStream::Ok\"");
	// A side of zero or less reads correctly from the stream but yields a null image.
	expectDeath(Generated(0, 4), "\"!maskImage.isNull\\(\\)\"");
	expectDeath(Generated(5, -4), "\"!maskImage.isNull\\(\\)\"");
}

// An icon built from a part owns its record, and assigning over it is refused instead of dropping
// a record that copies may still point to.
TEST(StyleIconDeathTest, MovingIntoAnOwnerFails) {
	EXPECT_EXIT({
		const auto bytes = Generated(2, 2);
		const auto mask = Mask(bytes);
		auto white = ColorData(Qt::white);
		auto owner = style::icon{ MonoIcon(mask, Color(&white), QPoint()) };
		owner = style::icon{ MonoIcon(mask, Color(&white), QPoint()) };
	}, ::testing::KilledBySignal(SIGSEGV), "\"!_owner\" style_core_icon.cpp");
}
