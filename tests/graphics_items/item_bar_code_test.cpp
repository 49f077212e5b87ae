/*
 * Tests the barcode element from its stored object to its pixels. Items are read or made into the
 * fixture's scene and then changed through their setters; the tests follow the change streams, the
 * encode counter, the sizes and the written object. The drawing tests render the scene and either
 * look at single pixels or hand the picture to a code reader. Much of the geometry rests on one
 * relation: the bounding rect is the paint rect plus an allowance for handles and, on items bound
 * to a data column, for a marker.
 */
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_document_kinds.h"

#include "Graphics/items/item_font.h"
#include "Util/code_symbol.h"
#include "element_fixture.h"
#include "styles/style_Graphics.h"
#include "support/code_reader.h"
#include "support/editor_context_for_tests.h"
#include "support/test_artifacts.h"
#include "support/test_integration.h"

#include <QtCore/QLineF>
#include <QtCore/QResource>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>
#include <QtWidgets/QGraphicsScene>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace Graphics::Item;
using Json = json11::Json;

// The context outlives the scene, as members are destroyed in reverse order, and the scene is made
// current before a test creates its first item.
class BarCodeTest : public ::testing::Test {
protected:
	BarCodeTest() {
		context.setCurrentScene(&scene);
	}

	// Passes null through, so a failed read reaches the test as null; otherwise the scene becomes
	// the owner.
	BarCode *add(std::unique_ptr<BarCode> item) {
		if (!item) {
			return nullptr;
		}
		scene.addItem(item.get());
		return item.release();
	}

	BarCode *read(
			const Json::object &object,
			double scale = 1.,
			bool matchExcel = false,
			bool matchSerialNumber = false) {
		return add(BarCode::fromJson(
			object,
			scale,
			matchExcel,
			matchSerialNumber));
	}

	BarCode *make(QPointF at = QPointF(20, 20)) {
		return add(std::make_unique<BarCode>(at));
	}

	// Counts the item's change stream.
	[[nodiscard]] std::shared_ptr<int> countChanges(BarCode *item) {
		// The counter is shared between the caller and the subscription, so neither depends on how
		// long the other lives. The subscription ends with the item's lifetime.
		auto result = std::make_shared<int>(0);
		item->changes() | rpl::with_next([=] {
			++*result;
		}, item->lifetime());
		return result;
	}

	// The part of an unbound item's bounding rect that lies outside its paint rect, in width as in
	// height. The expected sizes below add or subtract it.
	[[nodiscard]] static double b() {
		return st::itemBorder.handleSize;
	}
	// The marker height, which enters the vertical allowance of bound items.
	[[nodiscard]] static double E() {
		return st::defaultExcelTextItem.markerSize.height();
	}
	// The text band of a display text in an item's font.
	[[nodiscard]] static int band(const BarCode *item, const QString &text) {
		// The tight height of the glyphs plus 5, cut to a whole number, so it depends on the
		// characters as well as on the font.
		return int(QFontMetricsF(item->fontModel().font())
			.tightBoundingRect(text).height() + 5.);
	}

	Tests::EditorContextForTests context;
	QGraphicsScene scene{ 0., 0., 800., 480. };

};

// Takes the object by value, so the caller's fixture stays unchanged and can serve the next case.
Json::object With(Json::object object, const std::string &key, Json value) {
	object[key] = std::move(value);
	return object;
}

// The scene drawn at 1:1 on white, without selection frames.
[[nodiscard]] QImage Render(QGraphicsScene &scene) {
	// The selection stays cleared afterwards; a test that needs it has to select again.
	scene.clearSelection();
	return Tests::RenderScene(scene, scene.sceneRect(), 1.);
}

// The item alone, drawn at 1:1 on white with a margin.
[[nodiscard]] QImage Render(QGraphicsScene &scene, const BarCode *item) {
	scene.clearSelection();
	// The 20 units around the item act as the light margin a code reader needs, since the symbol
	// itself may start with a bar. Aligning to whole numbers keeps one unit on one pixel.
	const auto area = item->sceneBoundingRect().adjusted(-20, -20, 20, 20);
	return Tests::RenderScene(scene, area.toAlignedRect(), 1.);
}

[[nodiscard]] bool IsDark(QRgb pixel) {
	// The limit is well below middle grey, so pale antialiased edges count as light.
	return qGray(pixel) < 96;
}

// The runs of opaque pixels in a row of a rendered symbol.
[[nodiscard]] int OpaqueRuns(const QImage &image, int y) {
	// Counts changes from not opaque to opaque: opaque, opaque, clear, opaque gives 2. Partly
	// transparent pixels end a run.
	auto result = 0;
	auto inside = false;
	for (auto x = 0; x != image.width(); ++x) {
		const auto opaque = qAlpha(image.pixel(x, y)) == 255;
		result += (opaque && !inside) ? 1 : 0;
		inside = opaque;
	}
	return result;
}

TEST_F(BarCodeTest, SymbologyNamesAndCodeFormats) {
	EXPECT_EQ(barCodeTypeFromStr("ean13"), Ean13);
	EXPECT_EQ(barCodeTypeFromStr("itf25"), Itf25);
	// Names are matched by case, so the upper-case name is unknown and falls back to Code128, as
	// the empty one does.
	EXPECT_EQ(barCodeTypeFromStr("CODE39"), Code128);
	EXPECT_EQ(barCodeTypeFromStr(""), Code128);

	const auto fixture = Tests::ElementFixture("barcode.json");
	struct Case {
		Json codes;
		BarCodeType type;
		int format;
	};
	// "codes" may be a name or a number. An unknown name and the number 99 both end at Code128,
	// and codeFormat() then gives 0, not the stored value.
	const Case cases[] = {
		{ "ean13", Ean13, 4 },
		{ 4, Ean13, 4 },
		{ "CODE39", Code128, 0 },
		{ "code39", Code39, 1 },
		{ 0, Code128, 0 },
		{ 1, Code39, 1 },
		{ 2, Code93, 2 },
		{ 12, Itf14, 12 },
		{ 99, Code128, 0 },
	};
	for (const auto &test : cases) {
		const auto item = read(With(fixture, "codes", test.codes));
		ASSERT_NE(item, nullptr) << test.codes.dump();
		EXPECT_EQ(item->barCodeType(), test.type) << test.codes.dump();
		EXPECT_EQ(item->codeFormat(), test.format) << test.codes.dump();
	}

	const auto item = make();
	const auto changes = countChanges(item);
	item->setCodeFormat(1);
	EXPECT_EQ(item->barCodeType(), Code39);
	EXPECT_EQ(*changes, 1);
	// Setting the format it already has must not report a change.
	item->setCodeFormat(1);
	EXPECT_EQ(*changes, 1);
	for (const auto format : { 0, 14, -3 }) {
		// Moves to another symbology first, so that the fallback to Code128 is a real change in
		// each round and not a leftover of the previous one.
		item->setCodeFormat(3);
		item->setCodeFormat(format);
		EXPECT_EQ(item->barCodeType(), Code128) << format;
		EXPECT_EQ(item->codeFormat(), 0);
	}
}

TEST_F(BarCodeTest, RoundTripKeepsCodeAndTextButNotItalicUnderlineOrFamily) {
	const auto item = make();
	item->setBarCodeType(Ean13);
	item->setText("590123412345");
	// Position and alignment differ from what a new item has, so the values found after reading
	// must come from the written object.
	item->setTextPos(BarCodeTextAbove);
	item->setTextAlign(Qt::AlignRight);
	item->setBold(true);
	item->setItalic(true);
	item->setUnderline(true);
	item->fontModel().setPixelSize(30);
	item->fontModel().setFamily("DejaVu Sans");
	ASSERT_FALSE(item->isInvalid());

	const auto written = item->serialization();
	EXPECT_EQ(written.at("codes").string_value(), "ean13");
	EXPECT_EQ(written.at("layout").string_value(), "1");
	EXPECT_EQ(written.at("barCodeAlignType").int_value(), 3);
	EXPECT_EQ(written.at("type").int_value(), 9);
	EXPECT_EQ(written.at("scale").int_value(), 1);

	const auto back = read(written);
	ASSERT_NE(back, nullptr);
	EXPECT_EQ(back->barCodeType(), Ean13);
	EXPECT_EQ(back->text(), "590123412345");
	// The twelve digits carry a weighted sum of 83 (weights 1 and 3 in turn), and 7 brings it to
	// 90, so 7 is the check digit shown. The stored text stays without it.
	EXPECT_EQ(back->displayText(), "5901234123457");
	EXPECT_EQ(back->textPos(), BarCodeTextAbove);
	EXPECT_EQ(back->textAlign(), Qt::AlignRight);
	const auto &font = back->fontModel();
	EXPECT_TRUE(font.isBold());
	EXPECT_EQ(font.pixelSize(), 30);
	// These were set on the original but are lost on the way. The family, too, reads back as
	// another name than the one set above.
	EXPECT_FALSE(font.isItalic());
	EXPECT_FALSE(font.isUnderline());
	EXPECT_EQ(font.family(), "Alibaba PuHuiTi 2.0");
	EXPECT_EQ(back->boundingRect().size(), item->boundingRect().size());
	EXPECT_EQ(back->pos(), item->pos());
}

TEST_F(BarCodeTest, LayoutAndAlignmentKeys) {
	const auto fixture = Tests::ElementFixture("barcode.json");
	struct LayoutCase {
		Json stored;
		int expected;
	};
	// A string is read as far as it starts with a number, so " 1x" counts as 1. Null, a word and a
	// boolean all end at text below the bars.
	const LayoutCase layouts[] = {
		{ "1", BarCodeTextAbove },
		{ 2, BarCodeTextNone },
		{ " 1x", BarCodeTextAbove },
		{ nullptr, BarCodeTextBelow },
		{ "abc", BarCodeTextBelow },
		{ true, BarCodeTextBelow },
	};
	for (const auto &test : layouts) {
		const auto item = read(With(fixture, "layout", test.stored));
		ASSERT_NE(item, nullptr);
		EXPECT_EQ(item->textPos(), test.expected) << test.stored.dump();
	}

	struct AlignCase {
		Json stored;
		Qt::Alignment expected;
		int written;
	};
	const auto center = Qt::AlignHCenter | Qt::AlignVCenter;
	// The unknown value 7 reads as justified and is written back as 1, so a stored value outside 0
	// to 3 does not survive a save.
	const AlignCase aligns[] = {
		{ 0, center, 0 },
		{ 1, Qt::AlignJustify, 1 },
		{ 2, Qt::AlignLeft, 2 },
		{ 3, Qt::AlignRight, 3 },
		{ 7, Qt::AlignJustify, 1 },
		{ nullptr, center, 0 },
	};
	for (const auto &test : aligns) {
		const auto item = read(With(fixture, "barCodeAlignType", test.stored));
		ASSERT_NE(item, nullptr);
		EXPECT_EQ(item->textAlign(), test.expected) << test.stored.dump();
		EXPECT_EQ(
			item->serialization().at("barCodeAlignType").int_value(),
			test.written) << test.stored.dump();
	}
	// Qt's AlignHCenter is 4 and AlignVCenter is 128, together 132.
	EXPECT_EQ(int(center), 132);
}

TEST_F(BarCodeTest, GeometryFromTheDocumentObject) {
	const auto fixture = Tests::ElementFixture("barcode.json");
	// A scale that is not whole shows where a value is multiplied before or after the handle
	// allowance is added.
	const auto s = 1.5;
	struct Case {
		bool bound;
		double top; // what "y" stands above the item's top
		double allowance; // what the rect adds to "height"
	};
	// The integer divisions are part of the rule: int(b()) / 2 drops a half. A bound item uses the
	// larger of the two halves above its top and the halved sum of both whole sizes for its
	// height.
	const Case cases[] = {
		{ false, double(int(b()) / 2), b() },
		{ true, std::max(E() / 2., b() / 2.), double((int(b()) + int(E())) / 2) },
	};
	for (const auto &test : cases) {
		const auto item = read(fixture, s, test.bound);
		ASSERT_NE(item, nullptr);
		// The stored x of 40 becomes 60 at scale 1.5, and the item's corner stands half a handle
		// to the left of that.
		EXPECT_EQ(item->pos(), QPointF(40 * s - int(b()) / 2, 30 * s - test.top));
		EXPECT_EQ(item->boundingRect().width(), 220 * s + b());
		EXPECT_EQ(item->boundingRect().height(), 90 * s + test.allowance);
		// The allowance lies outside the painted area, so the code itself gets exactly 90 * 1.5 =
		// 135, bound or not.
		EXPECT_EQ(item->paintRect().height(), 90 * s);
		EXPECT_EQ(item->zValue(), 2005.);
		EXPECT_EQ(item->part(), 255);
		EXPECT_EQ(item->noPaintHeight(), int((E() - b()) / 2));

		// Written back at scale 1 as the stored geometry times the scale.
		const auto written = item->serialization();
		EXPECT_DOUBLE_EQ(written.at("x").number_value(), 40 * s);
		EXPECT_DOUBLE_EQ(written.at("y").number_value(), 30 * s);
		EXPECT_DOUBLE_EQ(written.at("width").number_value(), 220 * s);
		EXPECT_DOUBLE_EQ(written.at("height").number_value(), 90 * s);
		EXPECT_EQ(written.at("isMatchExcel").bool_value(), test.bound);
	}

	struct ZCase {
		int stored;
		double expected;
	};
	// Stored values up to 2001 are raised by 2001, so 5 becomes 2006 and 2001 becomes 4002; from
	// 2002 on they are kept.
	const ZCase zs[] = { { 5, 2006. }, { 2001, 4002. }, { 2002, 2002. }, { 3000, 3000. } };
	for (const auto &test : zs) {
		EXPECT_EQ(read(With(fixture, "zIndex", test.stored))->zValue(), test.expected);
	}
}

// A read sizes the code for the font it was stored with: a box that fits
// that font stays as stored, even where the new item's font would not fit
// in it; a box too small for its own font grows to its minimum.
TEST_F(BarCodeTest, AStoredBoxIsSizedForItsStoredFont) {
	auto object = Tests::ElementFixture("barcode.json");
	object["codes"] = "code39";
	object["data"] = "12345678";
	object["width"] = 80;
	object["height"] = 40;
	struct Case {
		int fontSize;
		bool kept;
	};
	// Sizes 1 and 8 fit the 80 by 40 box, and size 40 does not.
	const Case cases[] = { { 1, true }, { 8, true }, { 40, false } };
	for (const auto &test : cases) {
		// Works on a copy of the nested object, because the values inside a Json cannot be changed
		// in place.
		auto attribution = object["textAttribution"].object_items();
		attribution["fontSize"] = test.fontSize;
		const auto item = read(With(object, "textAttribution", attribution));
		ASSERT_NE(item, nullptr);
		const auto minimum = item->minimumSize();
		const auto written = item->serialization();
		const auto width = written.at("width").number_value();
		const auto height = written.at("height").number_value();
		if (test.kept) {
			EXPECT_EQ(width, 80.) << test.fontSize;
			EXPECT_EQ(height, 40.) << test.fontSize;
		} else {
			// A box that is too small becomes exactly the minimum, no larger.
			EXPECT_EQ(item->boundingRect().size(), minimum) << test.fontSize;
			EXPECT_GT(width, 80.) << test.fontSize;
		}
		// Opened and saved again, the label is what was saved.
		const auto again = read(written)->serialization();
		// Reading may enlarge a box once. A second pass must find it large enough and write the
		// same object again.
		EXPECT_EQ(Json(again).dump(), Json(written).dump()) << test.fontSize;
	}
}

TEST_F(BarCodeTest, SettingTheSameTextFiresNothing) {
	const auto item = make();
	const auto changes = countChanges(item);
	const auto rect = item->boundingRect();
	// The counter runs on across items and tests, so only the difference from a value taken
	// beforehand means anything.
	const auto encodes = Util::CodeSymbol::encodeCount();
	item->setText(item->text());
	EXPECT_EQ(*changes, 0);
	EXPECT_EQ(Util::CodeSymbol::encodeCount(), encodes);
	EXPECT_EQ(item->boundingRect(), rect);

	item->setText("A-1");
	EXPECT_EQ(*changes, 1);
	item->setText("");
	// Empty content is invalid, yet going to it is still a change and is reported once.
	EXPECT_TRUE(item->isInvalid());
	EXPECT_EQ(*changes, 2);
	item->setText("");
	EXPECT_EQ(*changes, 2);
}

TEST_F(BarCodeTest, ContentChangeWidthFollowsTheBinding) {
	const auto defaultWidth = double(st::defaultBarCodeItem.defaultSize.width());

	// Unbound: back to the default width on every content change.
	const auto free = make();
	free->setText("FREE-1");
	EXPECT_EQ(free->paintRect().width(), defaultWidth);
	auto wide = free->rect();
	wide.setWidth(320.);
	// A rect set by hand holds only until the next content change.
	free->setRect(wide);
	EXPECT_EQ(free->paintRect().width(), 320. - b());
	free->setText("FREE-2");
	EXPECT_EQ(free->paintRect().width(), defaultWidth);

	// A fixed width stays.
	free->setIsFixedWidth(true);
	// The fixed flag is set before the rect, so the 320 given here is the width that later texts
	// must keep.
	free->setRect(wide);
	free->setText("FREE-3");
	EXPECT_EQ(free->paintRect().width(), 320. - b());

	// Bound: the width at the first content change in a scene stays.
	const auto bound = add(BarCode::fromJson(
		Tests::ElementFixture("barcode.json"),
		1.,
		true));
	ASSERT_NE(bound, nullptr);
	EXPECT_EQ(bound->paintRect().width(), 220.);
	bound->setText("ROW-1");
	// The first change in the scene notes the width of 220.
	EXPECT_EQ(bound->paintRect().width(), 220.);
	auto wider = bound->rect();
	wider.setWidth(300.);
	bound->setRect(wider);
	bound->setText("ROW-2");
	// The later 300 is dropped in favour of the noted 220: for a bound item the rect set by hand
	// does not become the new reference.
	EXPECT_EQ(bound->paintRect().width(), 220.);
}

TEST_F(BarCodeTest, BindingStopsZeroPadding) {
	const auto item = make(QPointF(30, 40));
	item->setBarCodeType(Ean13);
	item->setText("123");
	EXPECT_FALSE(item->isInvalid());
	// An unbound item fills a short EAN-13 content up to 13 characters behind the given digits,
	// which makes it valid.
	EXPECT_EQ(item->displayText().size(), 13);
	EXPECT_TRUE(item->displayText().startsWith("123"));

	// A bound column gives whole numbers, so a short one is wrong.
	item->setMatchExcel(true);
	// Binding alone turns the same text from valid to invalid and shows it unpadded, so the flag
	// has to trigger a new check of the content.
	EXPECT_TRUE(item->isInvalid());
	EXPECT_EQ(item->displayText(), "123");
	EXPECT_EQ(
		item->boundingRect().height() - item->paintRect().height(),
		(int(b()) + int(E())) / 2);
	item->setSelected(true);
	const auto image = Tests::RenderScene(scene, QRectF(0, 0, 260, 160), 2.);
	Tests::SaveArtifact(image, "graphics_items_bar_code_bound");

	// With all 13 digits there is nothing to pad, so validity no longer depends on the binding.
	item->setText("5901234123457");
	EXPECT_FALSE(item->isInvalid());
	item->setMatchExcel(false);
	EXPECT_FALSE(item->isInvalid());
}

TEST_F(BarCodeTest, LockedTextAttributesAndTextPosition) {
	const auto item = make();
	const auto changes = countChanges(item);
	item->setLocked(true);
	item->setBold(true);
	item->setItalic(true);
	item->setUnderline(true);
	item->setTextAlign(Qt::AlignLeft);
	EXPECT_FALSE(item->fontModel().isBold());
	EXPECT_FALSE(item->fontModel().isItalic());
	EXPECT_FALSE(item->fontModel().isUnderline());
	// The alignment is still the centred default, 132, as a locked item ignored AlignLeft.
	EXPECT_EQ(int(item->textAlign()), 132);
	EXPECT_EQ(*changes, 0);

	// The text position is not a locked attribute and always reports.
	item->setTextPos(BarCodeTextNone);
	EXPECT_EQ(item->textPos(), BarCodeTextNone);
	EXPECT_EQ(*changes, 1);
	// Repeating the same position counts again, unlike the text attributes, which report only a
	// real change.
	item->setTextPos(BarCodeTextNone);
	EXPECT_EQ(*changes, 2);

	item->setLocked(false);
	item->setBold(true);
	EXPECT_TRUE(item->fontModel().isBold());
	// 75 is the weight of QFont::Bold in Qt 5.
	EXPECT_EQ(item->fontModel().weight(), 75);
	EXPECT_EQ(*changes, 3);
	item->setBold(true);
	EXPECT_EQ(*changes, 3);
}

TEST_F(BarCodeTest, MinimumSize) {
	const auto &style = st::defaultBarCodeItem;
	const auto item = make();

	// Invalid content measures the sample text; width is twice the height.
	item->setText("");
	ASSERT_TRUE(item->isInvalid());
	const auto t = band(item, "123456789");
	// The height is the least bar height plus the text band. The width is twice that, and the
	// handle allowance is added to both only afterwards.
	const auto h0 = style.minimumCodeHeight + t;
	EXPECT_EQ(item->minimumSize(), QSizeF(2 * h0 + b(), h0 + b()));

	// Without text the band is gone.
	item->setTextPos(BarCodeTextNone);
	EXPECT_EQ(
		item->minimumSize(),
		QSizeF(2 * style.minimumCodeHeight + b(), style.minimumCodeHeight + b()));

	// Valid content is at least as wide as its text.
	item->setTextPos(BarCodeTextBelow);
	item->setText("LONG-CONTENT-0123456789");
	// QFontMetrics gives the advance in whole pixels, where the floating-point metrics could
	// differ by a fraction.
	const auto advance = QFontMetrics(item->fontModel().font())
		.horizontalAdvance(item->displayText());
	EXPECT_EQ(
		item->minimumSize().width(),
		std::max(2 * (style.minimumCodeHeight + band(item, item->displayText())),
			advance + style.textExtraWidth) + b());

	// The same text in another font is measured anew.
	const auto smaller = item->minimumSize();
	// Changes the font through its model and not through the item, so a minimum remembered for the
	// text alone would now be out of date.
	item->fontModel().setPixelSize(item->fontModel().pixelSize() * 2);
	const auto larger = QFontMetrics(item->fontModel().font())
		.horizontalAdvance(item->displayText());
	// Makes sure the new font really is wider, or the check below would prove nothing.
	ASSERT_GT(larger, advance);
	EXPECT_EQ(
		item->minimumSize().width(),
		std::max(2 * (style.minimumCodeHeight + band(item, item->displayText())),
			larger + style.textExtraWidth) + b());
	EXPECT_GT(item->minimumSize().height(), smaller.height());

	// EAN-13 keeps its text whatever the text position.
	item->setBarCodeType(Ean13);
	item->setText("590123412345");
	item->setTextPos(BarCodeTextNone);
	// Measured with the check digit, as the band depends on the text displayed and not on the
	// twelve digits set.
	const auto eanBand = band(item, "5901234123457");
	EXPECT_EQ(
		item->minimumSize().height(),
		eanBand + style.minimumCodeHeight + b());
	EXPECT_EQ(
		item->minimumSize().height(),
		item->minimumSize().height());
	EXPECT_GE(item->minimumSize().width(), 2 * (style.minimumCodeHeight + eanBand) + b());

	// A bound item reserves its marker's share.
	const auto bound = read(Tests::ElementFixture("barcode.json"), 1., true);
	ASSERT_NE(bound, nullptr);
	const auto unbound = read(Tests::ElementFixture("barcode.json"));
	// Both items have the same code and text, so only the allowances differ: the bound one's
	// halved sum against the plain handle size.
	EXPECT_EQ(
		bound->minimumSize().height() - unbound->minimumSize().height(),
		(int(b()) + int(E())) / 2 - b());
}

TEST_F(BarCodeTest, SerialKeysOnlyWithTheSerialFlag) {
	auto object = Tests::ElementFixture("barcode_serial.json");
	object["codes"] = "code128";
	object["locked"] = false;

	// Without the flag the counter keys are neither read nor required.
	auto plain = object;
	// Taken out to show that a key required with the flag is not missed without it.
	plain.erase("serialNoStart");
	const auto free = read(plain);
	ASSERT_NE(free, nullptr);
	EXPECT_FALSE(free->isMatchSerialNumber());
	EXPECT_EQ(free->text(), "400638133393");
	// The start is the default 1 and not the stored 5, so the counter keys were not looked at.
	EXPECT_EQ(free->serialStart(), 1);
	EXPECT_EQ(free->serialization().count("serialNoStart"), 0);

	// With it: "serialNoIndex" recomputes the text from start + index *
	// increment.
	const auto serial = read(object, 1., false, true);
	ASSERT_NE(serial, nullptr);
	EXPECT_TRUE(serial->isMatchSerialNumber());
	EXPECT_EQ(serial->serialIndex(), 3);
	// Start 5 plus index 3 times increment 2 gives 11, shown as 0011 between the prefix and
	// suffix. The stored data is replaced by this text.
	EXPECT_EQ(serial->serialCurrent(), 5 + 3 * 2);
	EXPECT_EQ(serial->text(), QString::fromUtf8("No.0011号"));
	EXPECT_EQ(serial->serialization().at("serialNoIndex").int_value(), 3);

	// Without the index the stored content stays; a missing current is
	// the start.
	auto unindexed = object;
	unindexed.erase("serialNoIndex");
	unindexed.erase("serialNoCurrent");
	const auto kept = read(unindexed, 1., false, true);
	ASSERT_NE(kept, nullptr);
	EXPECT_EQ(kept->serialCurrent(), 5);
	EXPECT_EQ(kept->text(), "400638133393");

	// Removes one required key at a time from a complete object, so each message must name just
	// that key.
	for (const auto key : { "serialNoStart", "serialNoIncrement", "serialNoLength" }) {
		Tests::Log().clear();
		auto missing = object;
		missing.erase(key);
		EXPECT_EQ(read(missing, 1., false, true), nullptr) << key;
		EXPECT_TRUE(Tests::Log().mainContains(
			QString("Element Error: missing key ") + key)) << key;
	}
}

TEST_F(BarCodeTest, BadObjectsGiveNoItemOrDefaults) {
	const auto fixture = Tests::ElementFixture("barcode.json");
	// These keys must be present; leaving out a single one means no item at all.
	for (const auto key : { "zIndex", "data", "width", "height", "layout",
			"codes", "x", "y", "locked", "rotationAngle" }) {
		auto missing = fixture;
		missing.erase(key);
		EXPECT_EQ(read(missing), nullptr) << key;
	}

	const auto nan = std::numeric_limits<double>::quiet_NaN();
	const auto huge = 1e300;
	// Here the keys are present but hold values of the wrong type or out of range. That still
	// makes an item, with defaults or limits in their place.
	auto odd = fixture;
	odd["x"] = nan;
	odd["y"] = "12";
	odd["width"] = huge;
	odd["height"] = -50;
	odd["rotationAngle"] = "ninety";
	odd["locked"] = 1;
	odd["data"] = 42;
	odd["zIndex"] = nan;
	odd["textAttribution"] = Json::object{
		{ "fontSize", 1e9 },
		{ "isBold", "yes" },
	};
	const auto item = read(odd);
	ASSERT_NE(item, nullptr);
	EXPECT_TRUE(std::isfinite(item->pos().x()));
	// A number where a string is expected reads as an empty string, which in turn makes the code
	// invalid.
	EXPECT_EQ(item->text(), "");
	EXPECT_TRUE(item->isInvalid());
	// Only a real boolean locks the item; the number 1 does not.
	EXPECT_FALSE(item->isLocked());
	EXPECT_EQ(item->rotation(), 0.);
	// The size 1e9 is cut to the upper limit of 1000.
	EXPECT_EQ(item->fontModel().pixelSize(), 1000);
	EXPECT_FALSE(item->fontModel().isBold());
	// The content area is capped at the painter's largest side.
	EXPECT_LE(item->paintRect().width(), Util::CodeSymbol::kMaxSide);
	// The negative height ends at the minimum as well, so the item keeps a usable box.
	EXPECT_GE(item->boundingRect().size().width(), item->minimumSize().width());
	EXPECT_GE(item->boundingRect().size().height(), item->minimumSize().height());

	// A font size of 0 is the smallest one.
	const auto tiny = read(With(fixture, "textAttribution", Json::object{
		{ "fontSize", 0 },
	}));
	ASSERT_NE(tiny, nullptr);
	EXPECT_EQ(tiny->fontModel().pixelSize(), 1);
}

TEST_F(BarCodeTest, EanUpcTextPieces) {
	struct Piece {
		QString text;
		double start;
		double end;
		int align;
	};
	// Positions are in modules with the quiet zone included. For EAN-13, 11 quiet modules and 3 of
	// guard put the left half at 14; six digits of 7 modules end at 56, and the 5 of the middle
	// guard lead to 61. The alignments 1, 2 and 4 are Qt's left, right and horizontal centre. A
	// text without its check digit or a symbology outside the family gives no pieces.
	struct Case {
		BarCodeType type;
		QString text;
		std::vector<Piece> pieces;
	};
	const Case cases[] = {
		{ Ean13, "5901234123457", {
			{ "5", 0, 11, 2 },
			{ "901234", 14, 56, 4 },
			{ "123457", 61, 103, 4 },
		} },
		{ UpcA, "036000291452", {
			{ "0", 0, 9, 2 },
			{ "36000", 19, 54, 4 },
			{ "29145", 59, 94, 4 },
			{ "2", 104, 113, 1 },
		} },
		{ UpcE, "01234565", {
			{ "0", 0, 9, 2 },
			{ "123456", 12, 54, 4 },
			{ "5", 60, 67, 1 },
		} },
		{ Ean8, "96385074", {
			{ "9638", 10, 38, 4 },
			{ "5074", 43, 71, 4 },
		} },
		// An add-on is not placed.
		{ Ean13, "5901234123457 12", {
			{ "5", 0, 11, 2 },
			{ "901234", 14, 56, 4 },
			{ "123457", 61, 103, 4 },
		} },
		{ Ean8, "9638507", {} },
		{ Ean13, "590123412345", {} },
		{ Code128, "5901234123457", {} },
	};
	for (const auto &test : cases) {
		const auto chunks = eanUpcHriChunks(test.type, test.text);
		// Stops here on a wrong count, since the loop indexes the expected pieces by the same
		// number.
		ASSERT_EQ(chunks.size(), int(test.pieces.size())) << test.text.toStdString();
		for (auto i = 0; i != chunks.size(); ++i) {
			const auto &expected = test.pieces[i];
			EXPECT_EQ(chunks[i].text, expected.text);
			EXPECT_EQ(chunks[i].startModule, expected.start);
			EXPECT_EQ(chunks[i].endModule, expected.end);
			EXPECT_EQ(chunks[i].align, expected.align);
		}
	}
}

TEST_F(BarCodeTest, RenderedItemsDecode) {
	struct Case {
		BarCodeType type;
		QString content;
		QString decoded;
	};
	// Where a symbology has a check digit, the content leaves it out and the reader must find it:
	// 9638507 decodes as 96385074.
	const Case cases[] = {
		{ Code128, "TAV-2048", "TAV-2048" },
		{ Code39, "ABC-123", "ABC-123" },
		{ Ean13, "590123412345", "5901234123457" },
		{ Ean8, "9638507", "96385074" },
		{ UpcA, "03600029145", "036000291452" },
		{ Itf14, "1234567890123", "12345678901231" },
	};
	auto y = 10.;
	for (const auto &test : cases) {
		const auto item = make(QPointF(20, y));
		item->setBarCodeType(test.type);
		item->setText(test.content);
		ASSERT_FALSE(item->isInvalid()) << test.content.toStdString();
		// Wide enough for whole pixels per module at 1:1.
		auto wide = item->rect();
		wide.setWidth(480.);
		item->setRect(wide);
		ASSERT_FALSE(item->image().isNull()) << test.content.toStdString();
		const auto read = Tests::ReadCode(Render(scene, item));
		EXPECT_TRUE(read.found) << test.content.toStdString();
		EXPECT_EQ(read.text, test.decoded) << read.format.toStdString();
		// Moves on by the real height, which depends on the symbology and its text.
		y += item->boundingRect().height() + 10.;
	}
}

TEST_F(BarCodeTest, TextPositionPlacesTheBand) {
	const auto item = make(QPointF(20, 20));
	item->setText("TAV-2048");
	// Taken once for the whole test: changing the text position moves the band inside this box and
	// not the box itself.
	const auto paint = item->mapRectToScene(item->paintRect());
	const auto x0 = int(paint.x());
	const auto y0 = int(paint.y());
	const auto t = QFontMetricsF(item->fontModel().font())
		.tightBoundingRect(item->displayText()).height() + 5.;
	// Code 128 has no quiet zones: its first column is a bar, where the
	// bars as printed start in the box.
	item->setTextPos(BarCodeTextNone);
	// Looks for the first dark pixel at half height while no text is shown, so that only bars can
	// be met. Without one it gives the left edge, and the checks below then fail.
	const auto x = [&] {
		const auto image = Render(scene);
		const auto y = int(paint.center().y());
		for (auto x = x0; x != int(paint.right()); ++x) {
			if (IsDark(image.pixel(x, y))) {
				return x;
			}
		}
		return x0;
	}();
	// Sets the position, draws again and reads one pixel column from top to bottom, so an index in
	// the result counts rows from the top of the paint rect.
	const auto column = [&](int position) {
		item->setTextPos(position);
		const auto image = Render(scene);
		auto result = std::vector<bool>();
		for (auto y = y0; y != int(paint.bottom()); ++y) {
			result.push_back(IsDark(image.pixel(x, y)));
		}
		return result;
	};
	// Both helpers check rows from `from` up to but without `till`.
	const auto dark = [](const std::vector<bool> &rows, int from, int till) {
		for (auto i = from; i != till; ++i) {
			if (!rows[i]) {
				return false;
			}
		}
		return true;
	};
	const auto light = [](const std::vector<bool> &rows, int from, int till) {
		for (auto i = from; i != till; ++i) {
			if (rows[i]) {
				return false;
			}
		}
		return true;
	};
	const auto height = int(paint.height());
	// What is left for the bars once the text band is taken off.
	const auto h = int(paint.height() - t);

	const auto none = column(BarCodeTextNone);
	EXPECT_TRUE(dark(none, 0, height));

	const auto above = column(BarCodeTextAbove);
	// Stops one row short, because the edge between band and bars may fall inside a pixel.
	EXPECT_TRUE(light(above, 0, int(t) - 1));
	EXPECT_TRUE(dark(above, int(t), int(t) + h));

	const auto below = column(BarCodeTextBelow);
	EXPECT_TRUE(dark(below, 0, h));
	EXPECT_TRUE(light(below, h, height));
	// The item's image holds the bars alone, without the band.
	EXPECT_EQ(item->image().height(), h);
}

TEST_F(BarCodeTest, ShrunkItemGrowsToItsMinimum) {
	const auto item = make();
	const auto changes = std::make_shared<std::vector<QRectF>>();
	// Keeps the whole series, as growing back may report more than one rect; what matters is that
	// the last one is the final size.
	item->rectChanges() | rpl::with_next([=](QRectF rect) {
		changes->push_back(rect);
	}, item->lifetime());
	// 30 by 12 is below the minimum in both directions.
	item->setRect(QRectF(0, 0, 30, 12), false);
	const auto minimum = item->minimumSize();
	EXPECT_EQ(item->boundingRect().size(), minimum);
	ASSERT_FALSE(changes->empty());
	EXPECT_EQ(changes->back().size(), minimum);
	// The symbol gets the minimum width less the handle allowance and the padding on its two
	// sides, cut to whole pixels.
	EXPECT_EQ(
		item->image().width(),
		int(minimum.width() - b() - 2 * st::defaultBarCodeItem.contentPadding.x()));

	// A new barcode starts at its minimum size.
	const auto fresh = make(QPointF(300, 20));
	EXPECT_EQ(fresh->boundingRect().size(), fresh->minimumSize());
}

// A new barcode asks for the label's initial item height squared on a
// small label and for its default 160 x 80 otherwise; either way the rect
// is still empty, so the minimum-size step runs first and the item starts
// at its minimum size, above the small request and below the default one.
TEST_F(BarCodeTest, NewBarcodeEndsAtItsMinimumWhateverTheLabel) {
	const auto &style = st::defaultBarCodeItem;
	ASSERT_EQ(style.defaultSize, QSize(160, 80));
	struct Case {
		const char *name;
		QSizeF labelMm;
		int initial;
		bool belowRequest;
	};
	// Heights turn into dots at 203 per inch and are cut down: 30 mm is 239.76 dots, so 239. The
	// extra 0.02 in the first case keeps rounding errors from cutting 50 down to 49.
	const Case cases[] = {
		{ "initial height 50", QSizeF(40., 50.02 * 25.4 / 203.), 50, false },
		{ "large label", QSizeF(50., 30.), 239, true },
	};
	for (const auto &c : cases) {
		// Set before the item is made, because the initial size is worked out during construction.
		context.state(&scene).labelSizeMm = c.labelMm;
		ASSERT_EQ(Base::getInitHeight(), c.initial) << c.name;
		const auto item = make(QPointF(40, 30));
		const auto minimum = item->minimumSize();
		EXPECT_EQ(item->boundingRect().size(), minimum) << c.name;
		EXPECT_EQ(item->pos(), QPointF(40, 30)) << c.name;
		const auto request = c.belowRequest
			? QSizeF(style.defaultSize)
			: QSizeF(c.initial, c.initial);
		// The minimum lies between the two requests: not below the 50 of the small label, but
		// below the default height of 80.
		EXPECT_EQ(minimum.height() < request.height(), c.belowRequest)
			<< c.name;
		EXPECT_FALSE(item->image().isNull()) << c.name;
		delete item;
	}
}

TEST_F(BarCodeTest, InvalidContentPaintsThePlaceholderAndKeepsTheImage) {
	const auto item = make(QPointF(20, 20));
	item->setText("TAV-2048");
	// A QImage copy shares its pixels, so equal cache keys later mean that the item still holds
	// this very picture and did not draw a similar one.
	const auto last = item->image();
	ASSERT_FALSE(last.isNull());
	// EAN-13 takes digits only, so the letters in the text make the content invalid.
	item->setBarCodeType(Ean13);
	EXPECT_TRUE(item->isInvalid());
	EXPECT_EQ(item->image().cacheKey(), last.cacheKey());

	const auto image = Render(scene);
	const auto paint = item->mapRectToScene(item->paintRect()).toRect();
	// Inside the red disc of the icon, beside its white mark.
	const auto icon = barCodeErrorIconRect(paint, QSizeF(40, 40));
	// Three tenths of the width from the centre is still inside the disc, whose edge is at five
	// tenths, and clear of the mark in the middle.
	const auto disc = image.pixelColor(
		icon.center() + QPoint(icon.width() * 3 / 10, 0));
	EXPECT_GT(disc.red(), 180);
	EXPECT_LT(disc.green(), 90);
	const auto corner = image.pixelColor(paint.topLeft() + QPoint(2, 2));
	// Equal red and green below 255 mean the grey background, not the white page and not the red
	// icon.
	EXPECT_EQ(corner.red(), corner.green());
	EXPECT_LT(corner.red(), 255);
	// Three rows below the top there would be bars if the old symbol were still drawn.
	auto bars = 0;
	for (auto x = paint.left(); x <= paint.right(); ++x) {
		bars += IsDark(image.pixel(x, paint.top() + 3)) ? 1 : 0;
	}
	EXPECT_EQ(bars, 0);

	// The icon keeps its proportions and has no place without a size.
	EXPECT_EQ(
		barCodeErrorIconRect(QRectF(0, 0, 200, 50), QSizeF(40, 40)),
		QRect(90, 15, 20, 20));
	// In a box 50 wide the icon gets two fifths, 20, and its 40 to 20 shape makes it 10 high.
	// Centred, that is (50 - 20) / 2 = 15 and (200 - 10) / 2 = 95.
	EXPECT_EQ(
		barCodeErrorIconRect(QRectF(0, 0, 50, 200), QSizeF(40, 20)),
		QRect(15, 95, 20, 10));
	EXPECT_TRUE(barCodeErrorIconRect(QRectF(0, 0, 200, 50), QSizeF()).isEmpty());
	EXPECT_TRUE(barCodeErrorIconRect(QRectF(0, 0, 0, 50), QSizeF(4, 4)).isEmpty());

	item->setText("590123412345");
	EXPECT_FALSE(item->isInvalid());
	// Valid content again replaces the kept image.
	EXPECT_NE(item->image().cacheKey(), last.cacheKey());
}

// The placeholder of an invalid code as its drawings look at a box's size,
// drawn afresh: the background over the box, the icon at its place.
[[nodiscard]] QImage FreshPlaceholder(QRect paint) {
	auto result = QImage(paint.size(), QImage::Format_ARGB32_Premultiplied);
	result.fill(Qt::transparent);
	const auto draw = [&](const char *path, QRect rect) {
		// Each drawing is rendered at its final size in a picture of its own and then copied
		// without scaling, so its pixels can be compared one to one.
		auto image = QImage(rect.size(), QImage::Format_ARGB32_Premultiplied);
		image.fill(Qt::transparent);
		auto q = QPainter(&image);
		q.setRenderHint(QPainter::Antialiasing);
		auto renderer = QSvgRenderer(QString(path));
		renderer.render(&q);
		// Painting has to end before the picture is used as a source below.
		q.end();
		auto p = QPainter(&result);
		// The rects come in scene coordinates, while the result starts at the paint rect's corner.
		p.drawImage(rect.translated(-paint.topLeft()), image);
	};
	draw(":/Graphics/barcode_gray.svg", QRect(QPoint(), paint.size()).translated(paint.topLeft()));
	draw(
		":/Graphics/barcode_error_icon.svg",
		barCodeErrorIconRect(paint, QSvgRenderer(
			QString(":/Graphics/barcode_error_icon.svg")).defaultSize()));
	return result;
}

// Invalid codes of several boxes drawn in turn, twice: each shows the
// placeholder drawn for its own box, every time.
TEST_F(BarCodeTest, PlaceholdersOfDifferentBoxesEachFitTheirOwn) {
	// The first two boxes share their width and the last two their height, so a stored drawing
	// chosen by one side only would show up in the wrong box.
	const QRectF boxes[] = {
		{ 0., 0., 200., 60. },
		{ 0., 0., 200., 150. },
		{ 0., 0., 90., 150. },
	};
	auto items = std::vector<BarCode*>();
	auto y = 10.;
	for (const auto &box : boxes) {
		const auto item = make(QPointF(20, y));
		item->setText("TAV-2048");
		// Set after the text, so the item turns invalid while holding letters that EAN-13 cannot
		// take.
		item->setBarCodeType(Ean13);
		item->setRect(box);
		ASSERT_TRUE(item->isInvalid());
		items.push_back(item);
		y += item->boundingRect().height() + 10.;
	}
	// The second round shows whether a drawing kept from the first is used for the right box.
	for (auto round = 0; round != 2; ++round) {
		const auto image = Render(scene);
		for (const auto item : items) {
			// Asks the item for its box instead of using the one given, as setRect() may have
			// enlarged it to the minimum.
			const auto paint = item->mapRectToScene(
				item->paintRect()).toRect();
			const auto fresh = FreshPlaceholder(paint);
			auto opaque = 0;
			auto differ = 0;
			for (auto y = 0; y != fresh.height(); ++y) {
				for (auto x = 0; x != fresh.width(); ++x) {
					const auto expected = fresh.pixel(x, y);
					// Pixels that are not fully opaque mix with the white page and could not match
					// the transparent reference.
					if (qAlpha(expected) != 255) {
						continue;
					}
					++opaque;
					const auto shown = image.pixel(paint.topLeft() + QPoint(x, y));
					differ += (qRgb(qRed(shown), qGreen(shown), qBlue(shown))
						!= qRgb(qRed(expected), qGreen(expected), qBlue(expected)))
						? 1
						: 0;
				}
			}
			// At least a quarter of the box must have been compared, or a nearly empty reference
			// would pass.
			EXPECT_GT(opaque, paint.width() * paint.height() / 4)
				<< paint.width() << "x" << paint.height();
			EXPECT_EQ(differ, 0)
				<< paint.width() << "x" << paint.height() << " round " << round;
		}
	}
}

TEST_F(BarCodeTest, JustifiedTextSpansTheBand) {
	const auto item = make(QPointF(20, 20));
	item->setText("HH");
	item->setTextAlign(Qt::AlignJustify);
	auto rect = item->rect();
	// The allowance is added so that the painted width, and with it the band, is exactly 100.
	rect.setWidth(100. + b());
	item->setRect(rect);
	ASSERT_EQ(item->paintRect().width(), 100.);

	const auto image = Render(scene);
	const auto paint = item->mapRectToScene(item->paintRect());
	const auto t = QFontMetricsF(item->fontModel().font())
		.tightBoundingRect("HH").height() + 5.;
	// Starts just below the bars, so that only the glyphs are measured.
	const auto bandTop = int(paint.bottom() - t) + 1;
	// The limits start outside the picture on opposite sides, so the first dark pixel sets both.
	// With none found, the checks below fail.
	auto left = image.width();
	auto right = -1;
	for (auto y = bandTop; y < int(paint.bottom()); ++y) {
		for (auto x = 0; x != image.width(); ++x) {
			if (IsDark(image.pixel(x, y))) {
				left = std::min(left, x);
				right = std::max(right, x);
			}
		}
	}
	// The first character starts at b/2, the second ends at b/2 + 100:
	// only the glyphs' side bearings are left.
	const auto start = item->pos().x() + int(b()) / 2;
	EXPECT_GE(left, start);
	EXPECT_LE(left, start + 4);
	EXPECT_LT(right, start + 100);
	EXPECT_GE(right, start + 100 - 5);
}

TEST_F(BarCodeTest, EanGuardRowsReachIntoTheTextBand) {
	const auto item = make(QPointF(20, 20));
	item->setBarCodeType(Ean13);
	item->setText("590123412345");
	auto rect = item->rect();
	// An EAN-13 symbol with its quiet zones is 11 + 95 + 7 = 113 modules wide, so 339 gives 3
	// pixels to each.
	rect.setWidth(339. + b());
	rect.setHeight(160.);
	item->setRect(rect);
	const auto &bars = item->image();
	ASSERT_FALSE(bars.isNull());
	const auto h = bars.height();
	// The number of rows the guard bars reach below the others, in proportion to the height: 100
	// rows would give 6.7, rounded to 7.
	const auto k = int(std::lround(h * 5. / 74.24));
	// The split: the last k rows hold the guard bars alone.
	EXPECT_EQ(OpaqueRuns(bars, h - 1), 6);
	EXPECT_EQ(OpaqueRuns(bars, h - k + 1), 6);
	EXPECT_GT(OpaqueRuns(bars, h - k - 2), 6);

	const auto image = Render(scene, item);
	const auto read = Tests::ReadCode(image);
	EXPECT_EQ(read.text, "5901234123457");
	EXPECT_EQ(read.format, "EAN-13");

	// Below the bars' bottom only the guard bars go on.
	const auto paint = item->mapRectToScene(item->paintRect());
	// Repeats the area used by Render(), because its corner is needed to turn scene positions into
	// pixels of that picture.
	const auto area = item->sceneBoundingRect().adjusted(-20, -20, 20, 20)
		.toAlignedRect();
	const auto t0 = QFontMetricsF(item->fontModel().font())
		.tightBoundingRect(item->displayText()).height() + 5.;
	// The scene row where the text band begins, below the ordinary bars.
	const auto B = int(std::lround(paint.y() + paint.height() - t0));
	auto guards = 0;
	for (auto x = 0; x != bars.width(); ++x) {
		// The last row of the symbol holds guard bars only, so its opaque columns tell where the
		// picture must be dark inside the band.
		if (qAlpha(bars.pixel(x, h - 1)) == 255) {
			++guards;
			EXPECT_TRUE(IsDark(image.pixel(
				int(paint.x()) + x - area.x(),
				B + 1 - area.y())));
		}
	}
	// More than one column per guard bar, so the loop above really tested something.
	EXPECT_GT(guards, 6);
	Tests::SaveArtifact(image, "graphics_items_bar_code_ean13");
}

TEST_F(BarCodeTest, EncodesOncePerChangeAndNeverWhilePainting) {
	const auto item = make();
	const auto count = [] {
		return Util::CodeSymbol::encodeCount();
	};
	auto before = count();
	item->setText("ONE-CHANGE");
	EXPECT_EQ(count(), before + 1);

	// None of the steps up to the next check alters the content or the symbology, so drawing,
	// font, size and text position must all reuse the symbol.
	before = count();
	(void)Tests::RenderScene(scene, scene.sceneRect(), 1.);
	(void)Tests::RenderScene(scene, scene.sceneRect(), 2.);
	item->setBold(true);
	item->fontModel().setPixelSize(30);
	auto rect = item->rect();
	rect.setWidth(rect.width() + 40.);
	item->setRect(rect);
	item->setTextPos(BarCodeTextAbove);
	EXPECT_EQ(count(), before);
	EXPECT_FALSE(item->image().isNull());

	// Another symbology needs other bars for the same text.
	item->setBarCodeType(Code39);
	EXPECT_EQ(count(), before + 1);

	// A read sets text, size, layout, symbology and font in turn: the
	// symbol is made once, for what they end at.
	auto doc = BarCodeDoc();
	doc.frame.rect = QRectF(20, 240, 400, 80);
	doc.data = "ABC-123";
	doc.codes = Code39;
	doc.layout = BarCodeTextAbove;
	before = count();
	// The local variable hides the method of the same name, so the call has to go through `this`.
	const auto read = this->read(doc.toJson());
	ASSERT_NE(read, nullptr);
	EXPECT_EQ(count(), before + 1);
	ASSERT_FALSE(read->image().isNull());
	const auto decoded = Tests::ReadCode(Render(scene, read));
	EXPECT_TRUE(decoded.found);
	EXPECT_EQ(decoded.text, "ABC-123");
}

// The pixels along an item's x axis through the middle of `box` (item
// coordinates), from its left edge to its right one as the item reads
// them, in a picture drawn through `toDevice`.
[[nodiscard]] std::vector<bool> AlongItemX(
		const QImage &image,
		const QTransform &toDevice,
		const QRectF &box) {
	// Both ends are mapped to the picture, so with a turned item the line may run downwards or
	// from right to left and still starts at the item's own left edge.
	const auto start = toDevice.map(QPointF(box.left(), box.center().y()));
	const auto end = toDevice.map(QPointF(box.right(), box.center().y()));
	const auto length = QLineF(start, end).length();
	// One step is one device pixel long, whatever the scale and the turn.
	const auto step = (end - start) / length;
	auto result = std::vector<bool>();
	for (auto i = 0; i != int(std::lround(length)); ++i) {
		// The half step samples the middle of each pixel, away from the borders where rounding
		// could pick a neighbour.
		const auto at = start + step * (i + 0.5);
		result.push_back(IsDark(image.pixel(
			int(std::floor(at.x())),
			int(std::floor(at.y())))));
	}
	return result;
}

// On a printer page every module is a whole number of dots, the most
// that fit the box, placed by the text alignment, whatever the scale of
// the page and the turn of the item; the canvas at 1:1 shows the same
// bars.
TEST_F(BarCodeTest, PrintPageDrawsWholeDotModules) {
	// Encoded here directly to learn the module count, independent of the item under test.
	const auto symbol = Util::CodeSymbol::encodeBarcode(
		Code128,
		"ABCDEFGHIJKLM");
	const auto modules = symbol.moduleColumns();
	ASSERT_GT(modules, 0);
	// 1.75 units a module: bars of 1 and 2 pixels when stretched at 1:1.
	const auto width = std::round(1.75 * modules);
	// A page at 300 dots per inch against units of 203 per inch: 1.75 units become about 2.59 dots
	// a module, so 2 whole dots fit, while at scale 1 only one does.
	const auto dpi300 = 300. / 203.;
	struct Case {
		double rotation = 0.;
		double scale = 1.;
		Qt::Alignment align = Qt::AlignHCenter;
		bool print = true;
		int dots = 0;
	};
	const Case cases[] = {
		{ 0., 1., Qt::AlignHCenter, true, 1 },
		{ 0., dpi300, Qt::AlignLeft, true, 2 },
		{ 90., dpi300, Qt::AlignRight, true, 2 },
		{ 180., 1., Qt::AlignLeft, true, 1 },
		{ 270., dpi300, Qt::AlignHCenter, true, 2 },
		{ 0., 1., Qt::AlignHCenter, false, 1 },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(QString("%1 degrees, scale %2, align %3, print %4"
		).arg(test.rotation
		).arg(test.scale
		).arg(int(test.align)
		).arg(test.print).toStdString());
		// Deletes the item of the previous case, so that only one barcode is ever in the picture.
		scene.clear();
		// Tells the item whether it is drawn for a printer. It is set before the item is made, so
		// it applies from the start.
		context.state(&scene).printScene = test.print;
		const auto item = make(QPointF(200, 150));
		item->setText("ABCDEFGHIJKLM");
		// Without text the bars fill the whole height, and the line through the middle crosses
		// nothing else.
		item->setTextPos(BarCodeTextNone);
		item->setTextAlign(test.align);
		// Adding the allowance leaves a paint rect of just the planned width.
		item->setRect(QRectF(0, 0, width + b(), 60.));
		item->setRotationAboutCenter(test.rotation);
		ASSERT_EQ(int(item->paintRect().width()), int(width));

		scene.clearSelection();
		const auto image = Tests::RenderScene(
			scene,
			scene.sceneRect(),
			test.scale);
		const auto line = AlongItemX(
			image,
			item->sceneTransform() * QTransform::fromScale(
				test.scale,
				test.scale),
			item->paintRect());
		// `first` is the first dark pixel and `last` is one past the final dark one, so their
		// distance is the printed symbol, which begins and ends with a bar.
		const auto first = std::find(line.begin(), line.end(), true);
		const auto last = std::find(line.rbegin(), line.rend(), true).base();
		ASSERT_LT(first, last);
		const auto before = int(first - line.begin());
		const auto after = int(line.end() - last);
		const auto span = int(last - first);
		// Holds only if no module was widened or narrowed: the symbol is its module count times
		// the whole dots.
		EXPECT_EQ(span, modules * test.dots);
		// Confirms that no larger whole number of dots would have fitted in the box.
		EXPECT_EQ(int(line.size()) / modules, test.dots);
		// Walks from run to run, dark and light in turn; at 2 dots a module a run of odd length
		// would mean an uneven module.
		for (auto i = first; i < last;) {
			const auto next = std::find(i, last, !*i);
			EXPECT_EQ(int(next - i) % test.dots, 0);
			i = next;
		}
		// Left and right are meant along the item's own axis, so the space lies on the same side
		// of the line when the item is turned.
		if (test.align == Qt::AlignLeft) {
			EXPECT_EQ(before, 0);
		} else if (test.align == Qt::AlignRight) {
			EXPECT_EQ(after, 0);
		} else {
			// An odd number of spare dots cannot be halved, so the sides may differ by one.
			EXPECT_LE(std::abs(before - after), 1);
		}
	}
	context.state(&scene).printScene = false;
}

TEST_F(BarCodeTest, LabelWithEveryKindOfBarcode) {
	struct Case {
		BarCodeType type;
		QString content;
		int position;
		Qt::Alignment align;
	};
	const Case cases[] = {
		{ Code128, "TAV-2048", BarCodeTextBelow, Qt::AlignHCenter | Qt::AlignVCenter },
		{ Code128, "TAV-2048", BarCodeTextAbove, Qt::AlignLeft },
		{ Code128, "TAV-2048", BarCodeTextNone, Qt::AlignRight },
		{ Code39, "ABC-123", BarCodeTextBelow, Qt::AlignJustify },
		{ Ean13, "590123412345", BarCodeTextBelow, Qt::AlignHCenter },
		{ Ean8, "9638507", BarCodeTextBelow, Qt::AlignHCenter },
		{ UpcA, "03600029145", BarCodeTextBelow, Qt::AlignHCenter },
		{ UpcE, "0123456", BarCodeTextBelow, Qt::AlignHCenter },
		{ Gs1128, "(01)09501101530003", BarCodeTextBelow, Qt::AlignHCenter },
		{ Itf14, "1234567890123", BarCodeTextBelow, Qt::AlignHCenter },
		{ Ean13, "ABC", BarCodeTextBelow, Qt::AlignHCenter },
		{ Codabar, "A123A", BarCodeTextBelow, Qt::AlignHCenter },
	};
	// Lays the items out in rows of three, at x 10, 270 and 530; the next step reaches 790, beyond
	// 700, and starts a new row 110 lower.
	auto x = 10.;
	auto y = 10.;
	for (const auto &test : cases) {
		const auto item = make(QPointF(x, y));
		item->setBarCodeType(test.type);
		item->setText(test.content);
		item->setTextPos(test.position);
		item->setTextAlign(test.align);
		if (test.align == Qt::AlignJustify) {
			item->setUnderline(true);
		}
		// Only the letters under EAN-13 are invalid; the other contents suit their symbology.
		EXPECT_EQ(item->isInvalid(), test.content == "ABC");
		// An invalid item keeps the bars of its last valid content.
		EXPECT_FALSE(item->image().isNull()) << test.content.toStdString();
		x += 260.;
		if (x > 700.) {
			x = 10.;
			y += 110.;
		}
	}
	const auto image = Render(scene);
	Tests::SaveArtifact(image, "graphics_items_bar_code_label");
}

} // namespace
