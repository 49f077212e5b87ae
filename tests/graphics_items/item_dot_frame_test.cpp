#include "Graphics/items/item_dot_frame.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using Graphics::Item::DotFrame;

// A code's kind of picture: runs of opaque dots in two colours between
// clear ones, rows repeated a few at a time, and one row of its own.
[[nodiscard]] QImage Modules(QImage::Format format) {
	auto result = QImage(23, 17, format);
	result.fill(Qt::transparent);
	for (auto y = 0; y != result.height(); ++y) {
		for (auto x = 0; x != result.width(); ++x) {
			const auto module = (x / 3 + y / 4 + ((y == 9) ? x : 0)) % 3;
			if (module) {
				result.setPixel(x, y, (module == 1)
					? qRgba(0, 0, 0, 255)
					: qRgba(200, 30, 60, 255));
			}
		}
	}
	return result;
}

// A page whose every dot differs, so that a dot left or laid shows.
[[nodiscard]] QImage Page(QImage::Format format) {
	auto result = QImage(64, 48, format);
	for (auto y = 0; y != result.height(); ++y) {
		for (auto x = 0; x != result.width(); ++x) {
			result.setPixel(x, y, qRgb(x * 4, y * 5, 128));
		}
	}
	return result;
}

// An upright frame draws the picture's dots as the painter draws the
// picture, whatever the page, the picture and the painter's state.
TEST(DotFrameTest, AnUprightFrameLaysThePictureAsThePainterDrawsIt) {
	struct Case {
		const char *name;
		QImage::Format page = QImage::Format_ARGB32;
		QImage picture;
		std::function<void(QPainter&)> state;
	};
	auto translucent = Modules(QImage::Format_ARGB32_Premultiplied);
	translucent.setPixel(4, 2, qRgba(0, 0, 60, 120));
	const auto clip = [](QPainter &p) { p.setClipRect(QRect(9, 8, 14, 11)); };
	const Case cases[] = {
		{ "plain", QImage::Format_ARGB32, Modules(QImage::Format_ARGB32_Premultiplied), nullptr },
		{ "premultiplied page", QImage::Format_ARGB32_Premultiplied, Modules(QImage::Format_ARGB32_Premultiplied), nullptr },
		{ "picture not premultiplied", QImage::Format_ARGB32, Modules(QImage::Format_ARGB32), nullptr },
		{ "clipped", QImage::Format_ARGB32, Modules(QImage::Format_ARGB32_Premultiplied), clip },
		{ "translucent dot", QImage::Format_ARGB32, translucent, nullptr },
		{ "half opacity", QImage::Format_ARGB32, Modules(QImage::Format_ARGB32_Premultiplied), [](QPainter &p) { p.setOpacity(0.5); } },
		{ "other composition", QImage::Format_ARGB32_Premultiplied, Modules(QImage::Format_ARGB32_Premultiplied), [](QPainter &p) {
			p.setCompositionMode(QPainter::CompositionMode_Xor);
		} },
		{ "one-bit picture", QImage::Format_ARGB32, Modules(QImage::Format_ARGB32).convertToFormat(QImage::Format_Mono), nullptr },
	};
	const auto frame = DotFrame::Of(
		QTransform::fromTranslate(5., 7.),
		QRectF(0., 0., 40., 30.));
	ASSERT_TRUE(frame.has_value());
	const auto at = QPoint(2, 1);
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		auto expected = Page(c.page);
		{
			auto p = QPainter(&expected);
			if (c.state) {
				c.state(p);
			}
			p.drawImage(QPoint(5, 7) + at, c.picture);
		}
		auto drawn = Page(c.page);
		{
			auto p = QPainter(&drawn);
			if (c.state) {
				c.state(p);
			}
			// The painter's transform is the frame's, as an item paints.
			p.setWorldTransform(QTransform::fromTranslate(5., 7.));
			frame->draw(p, at, c.picture);
		}
		EXPECT_EQ(drawn, expected);
	}
}

// A turned frame lays each opaque dot of the picture on the page dot
// under its place along the item's axes, and leaves the rest.
TEST(DotFrameTest, ATurnedFrameLaysEachDotWhereTheItemPutsIt) {
	const auto picture = Modules(QImage::Format_ARGB32_Premultiplied);
	const auto rect = QRectF(0., 0., 30., 26.);
	const auto at = QPoint(3, 2);
	const QTransform turns[] = {
		QTransform().translate(40., 3.).rotate(90.),
		QTransform().translate(50., 40.).rotate(180.),
		QTransform().translate(4., 42.).rotate(270.),
		QTransform(-1., 0., 0., 1., 45., 6.),
	};
	for (const auto &world : turns) {
		SCOPED_TRACE(testing::Message() << world.m11() << " " << world.m12()
			<< " " << world.m21() << " " << world.m22());
		const auto frame = DotFrame::Of(world, rect);
		ASSERT_TRUE(frame.has_value());
		auto expected = Page(QImage::Format_ARGB32);
		for (auto y = 0; y != picture.height(); ++y) {
			for (auto x = 0; x != picture.width(); ++x) {
				const auto pixel = picture.pixel(x, y);
				if (!qAlpha(pixel)) {
					continue;
				}
				const auto centre = world.map(frame->toItem(
					QPointF(at.x() + x + 0.5, at.y() + y + 0.5)));
				expected.setPixel(
					int(std::floor(centre.x())),
					int(std::floor(centre.y())),
					pixel);
			}
		}
		auto drawn = Page(QImage::Format_ARGB32);
		{
			auto p = QPainter(&drawn);
			p.setWorldTransform(world);
			frame->draw(p, at, picture);
		}
		EXPECT_EQ(drawn, expected);
	}
}


// An EAN-13 of 113 modules, 95 of them bars between quiet zones of 11
// and 7: at two dots a module where its bars fit the box and each quiet
// zone fits the box and the label's room beside it; else as many whole
// dots a module as the whole code fits, one at least.
TEST(DotFrameTest, EanUpcTakesTwoDotsAModuleWhereItsBarsFit) {
	using Graphics::Item::DotAlign;
	using Graphics::Item::DotRoom;
	using Graphics::Item::EanUpcInDots;
	const struct {
		const char *name;
		int space;
		DotRoom room;
		DotAlign align;
		int left;
		int width;
	} cases[] = {
		{ "centred, room both sides", 200, { 100, 100 }, DotAlign::Centre,
			5 - 22, 226 },
		{ "no room before: one dot", 200, { 0, 100 }, DotAlign::Centre,
			43, 113 },
		{ "room before as short as the slack allows", 200, { 12, 100 },
			DotAlign::Centre, 10 - 22, 226 },
		{ "room before a dot too short", 200, { 11, 100 }, DotAlign::Centre,
			43, 113 },
		{ "moved back for the room after", 200, { 100, 8 },
			DotAlign::Centre, 4 - 22, 226 },
		{ "start", 200, { 30, 30 }, DotAlign::Start, -22, 226 },
		{ "end", 200, { 30, 30 }, DotAlign::End, 10 - 22, 226 },
		{ "the whole code fits at two", 240, {}, DotAlign::Centre, 7, 226 },
		{ "bars wider than the box", 189, { 100, 100 }, DotAlign::Centre,
			38, 113 },
	};
	for (const auto &[name, space, room, align, left, width] : cases) {
		const auto placed = EanUpcInDots(
			QSize(space, 40),
			113,
			11,
			7,
			align,
			room);
		EXPECT_EQ(placed, QRect(left, 0, width, 40)) << name;
	}
}

} // namespace
