/*
 * Exercises the font model through its setters, getters, change streams and stored JSON form.
 * Several tests attach a Counts to a Font and then compare its counters after runs of setter
 * calls, so the order of calls inside a test matters: each expected number is a running total. The
 * others read back the attribution object, map alignments to their stored numbers and back, copy a
 * model that has consumers, and destroy one to see its streams complete.
 */
#include "Graphics/items/item_font.h"

#include "rpl/with_next.h"

#include <gtest/gtest.h>

namespace {

using namespace Graphics::Item;

// Counts the events of every stream of a model.
struct Counts {
	// The handlers reach the counters through the captured this, so a Counts must stay where it
	// was built. Writing auto counts = Counts(font) is fine, because the object is constructed in
	// place; a copied or moved one would leave the handlers counting into the old object.
	explicit Counts(const Font &font) {
		font.fontChanges() | rpl::with_next([=] {
			++fonts;
		}, lifetime);
		font.alignmentChanges() | rpl::with_next([=] {
			++alignments;
		}, lifetime);
		font.rowSpacingChanges() | rpl::with_next([=] {
			++rowSpacings;
		}, lifetime);
		font.directionChanges() | rpl::with_next([=] {
			++directions;
		}, lifetime);
	}

	int fonts = 0;
	int alignments = 0;
	int rowSpacings = 0;
	int directions = 0;
	// Declared last, so it is destroyed first and the handlers are gone before the counters they
	// write to.
	rpl::lifetime lifetime;
};

TEST(FontModelTest, Defaults) {
	const auto font = Font();
	EXPECT_EQ(font.family(), "Alibaba PuHuiTi 2.0");
	EXPECT_EQ(font.pixelSize(), 12);
	// The font draws at the size the field writes, not at a point size.
	EXPECT_EQ(font.font().pixelSize(), 12);
	// 132 is Qt::AlignHCenter (4) combined with Qt::AlignVCenter (128).
	EXPECT_EQ(int(font.alignment()), 132);
	EXPECT_EQ(font.direction(), TextHorizontal);
	EXPECT_EQ(font.rowSpacing(), 1.);
	EXPECT_EQ(font.spacingFactor(), 0.25);
	EXPECT_EQ(font.wordWrap(), 0);
	EXPECT_FALSE(font.isBold());
	EXPECT_FALSE(font.isHighlight());
}

TEST(FontModelTest, ModelOfAQFontKeepsItsOwnPixelSizeField) {
	auto qfont = QFont("Noto Sans CJK SC");
	qfont.setPixelSize(20);
	auto font = Font(qfont);
	EXPECT_EQ(font.font().pixelSize(), 20);
	EXPECT_EQ(font.textAttribution().at("fontSize").int_value(), 12);
	// The field already says 12, the font does not: the size is applied.
	auto changes = Counts(font);
	// A guard that compared only the stored field would skip this call, since 12 equals 12, and
	// the font would go on drawing at 20.
	font.setPixelSize(12);
	EXPECT_EQ(font.font().pixelSize(), 12);
	EXPECT_EQ(changes.fonts, 1);
	font.setPixelSize(30);
	EXPECT_EQ(font.textAttribution().at("fontSize").int_value(), 30);
	EXPECT_EQ(font.font().pixelSize(), 30);
}

TEST(FontModelTest, SettersFireOnlyOnChange) {
	auto font = Font();
	auto counts = Counts(font);

	// The repeated name is no change, so two calls give one event.
	font.setFamily("Open Sans");
	font.setFamily("Open Sans");
	EXPECT_EQ(counts.fonts, 1);

	// Weight 63 already counts as bold, so setBold(true) must leave it alone instead of raising it
	// to 75. Only going through setBold(false), which stores 50, makes the next setBold(true)
	// store 75; those two changes take the count from 2 to 4.
	font.setWeight(63);
	EXPECT_EQ(counts.fonts, 2);
	EXPECT_TRUE(font.isBold());
	font.setBold(true);
	EXPECT_EQ(font.weight(), 63);
	EXPECT_EQ(counts.fonts, 2);
	font.setBold(false);
	EXPECT_EQ(font.weight(), 50);
	font.setBold(true);
	EXPECT_EQ(font.weight(), 75);
	EXPECT_EQ(counts.fonts, 4);

	// Each of these values is the current one, so the count stays at 4.
	font.setItalic(false);
	font.setUnderline(false);
	font.setLetterSpacing(0.);
	font.setPixelSize(12);
	font.setWordWrap(0);
	EXPECT_EQ(counts.fonts, 4);
	// Four real changes, one event each: 4 + 4 = 8.
	font.setItalic(true);
	font.setUnderline(true);
	font.setLetterSpacing(1.5);
	font.setWordWrap(1);
	EXPECT_EQ(counts.fonts, 8);

	// This pair is the default alignment, so only the switch to the left is counted.
	font.setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
	font.setAlignment(Qt::AlignLeft);
	EXPECT_EQ(counts.alignments, 1);
	// The first call repeats the default. 1.5 is one change, and NaN differs from everything,
	// itself included, so both NaN calls fire: three in all.
	font.setRowSpacing(1.);
	font.setRowSpacing(1.5);
	font.setRowSpacing(std::nan(""));
	font.setRowSpacing(std::nan(""));
	EXPECT_EQ(counts.rowSpacings, 3);
	font.setDirection(TextHorizontal);
	font.setDirection(TextVertical);
	EXPECT_EQ(counts.directions, 1);

	// These three fields are not part of the drawn font, so the font stream stays at 8.
	font.setHighlight(true);
	font.setFontId(7);
	font.setFontUrl("https://fonts.example/7.ttf");
	EXPECT_EQ(counts.fonts, 8);
}

TEST(FontModelTest, AttributionHasExactlyTheTwelveKeys) {
	auto font = Font();
	font.setFamily("Open Sans");
	font.setBold(true);
	font.setItalic(true);
	font.setUnderline(true);
	font.setLetterSpacing(2.5);
	font.setRowSpacing(1.25);
	font.setPixelSize(18);
	font.setDirection(TextVertical);
	font.setFontId(3);
	font.setFontUrl(QString::fromUtf8("https://fonts.example/字体.ttf"));
	font.setHighlight(true);
	const auto object = font.textAttribution();
	EXPECT_EQ(object.size(), 12U);
	// json11 keeps object keys sorted, which makes the dumped text stable enough to compare whole.
	// The alignment was never set here, so its default 132 appears as the stored 1.
	EXPECT_EQ(
		json11::Json(object).dump(),
		R"({"alignment": 1, "direct": 1, "fontId": 3, "fontName": "Open Sans", )"
		R"("fontSize": 18, "fontUrl": "https://fonts.example/字体.ttf", )"
		R"("isBold": true, "isHighlight": true, "isItalic": true, )"
		R"("isUnderLine": true, "letterSpaces": 2.5, "lineSpacing": 1.25})");
}

TEST(FontModelTest, AlignmentNumbers) {
	struct Case {
		int alignment;
		int stored;
	};
	// Only the plain values 1, 2 and 8 have numbers of their own. 129 is left (1) plus vertical
	// centre (128); it is not the plain 1, so it is stored as the centred 1, as is 4 alone.
	const Case cases[] = {
		{ 1, 0 },
		{ 2, 2 },
		{ 8, 3 },
		{ 132, 1 },
		{ 129, 1 },
		{ 4, 1 },
	};
	for (const auto &test : cases) {
		auto font = Font();
		font.setAlignment(Qt::Alignment(test.alignment));
		EXPECT_EQ(
			font.textAttribution().at("alignment").int_value(),
			test.stored) << test.alignment;
	}
	// The way back: 0, 1, 2 and 3 give the alignments that were stored as those numbers, and an
	// unknown number such as 9 reads as centred.
	EXPECT_EQ(int(Font::AlignmentFromJson(0)), 1);
	EXPECT_EQ(int(Font::AlignmentFromJson(1)), 132);
	EXPECT_EQ(int(Font::AlignmentFromJson(2)), 2);
	EXPECT_EQ(int(Font::AlignmentFromJson(3)), 8);
	EXPECT_EQ(int(Font::AlignmentFromJson(9)), 132);
}

TEST(FontModelTest, CopyTakesValuesButNoConsumers) {
	auto source = Font();
	auto sourceCounts = Counts(source);
	source.setFamily("Open Sans");
	source.setWeight(63);
	source.setItalic(true);
	source.setAlignment(Qt::AlignRight);
	source.setRowSpacing(2.);
	source.setDirection(TextVertical);
	source.setPixelSize(24);
	source.setHighlight(true);
	source.setFontId(5);
	source.setFontUrl("u");
	source.setWordWrap(1);
	// Taken after the last setter, so that a later difference could only come from the copy.
	const auto before = sourceCounts.fonts;

	auto copy = Font(source);
	EXPECT_EQ(copy.family(), "Open Sans");
	EXPECT_EQ(copy.weight(), 63);
	EXPECT_TRUE(copy.isItalic());
	EXPECT_EQ(int(copy.alignment()), int(Qt::AlignRight));
	EXPECT_EQ(copy.rowSpacing(), 2.);
	EXPECT_EQ(copy.direction(), TextVertical);
	EXPECT_EQ(copy.pixelSize(), 24);
	EXPECT_TRUE(copy.isHighlight());
	EXPECT_EQ(copy.fontId(), 5);
	EXPECT_EQ(copy.fontUrl(), "u");
	// The one value set above that the copy does not take: the source has 1, the copy starts again
	// at 0.
	EXPECT_EQ(copy.wordWrap(), 0);
	EXPECT_EQ(copy.spacingFactor(), 0.25);

	// Both calls change the copy. The source's consumers must not hear of it, so its alignment
	// count stays at the one event from AlignRight.
	copy.setBold(false);
	copy.setAlignment(Qt::AlignLeft);
	EXPECT_EQ(sourceCounts.fonts, before);
	EXPECT_EQ(sourceCounts.alignments, 1);
}

TEST(FontModelTest, DestructionEndsTheStreams) {
	auto done = 0;
	// Lives outside the block, so the subscriptions are still active when the font dies and the
	// done handlers run because of the font, not because the lifetime ended.
	auto lifetime = rpl::lifetime();
	{
		auto font = Font();
		font.fontChanges().start(
			[] {},
			[](auto &&) {},
			[&] { ++done; },
			lifetime);
		font.alignmentChanges().start(
			[](auto &&) {},
			[](auto &&) {},
			[&] { ++done; },
			lifetime);
	}
	EXPECT_EQ(done, 2);
}

} // namespace
