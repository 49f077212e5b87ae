/*
 * Draws text items into images and judges them by their pixels: dark extents, grey levels and
 * colours. An item is built from JSON, added to the scene and unselected; the scene is then
 * rendered, mostly at scale 1, where a scene unit is a pixel and the item's paint rect can be used
 * directly as an image area. The worker tests need no scene: they call the debounce and frame
 * steps by hand, in that order after a request, and read the formats from a text document.
 */
#include "Graphics/items/item_text.h"

#include "Graphics/items/item_emoji_worker.h"
#include "ui/text/text_util.h"
#include "support/editor_context_for_tests.h"
#include "support/test_artifacts.h"

#include <QtGui/QImage>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>

#include <gtest/gtest.h>

namespace {

using namespace Graphics::Item;

// The two override maps go to different levels: { "fontSize", 1000 } belongs in attribution and
// lands in the nested object, { "width", 1000000 } belongs in extra and lands beside it. Extra is
// applied last.
[[nodiscard]] json11::Json::object Element(
		const std::string &data,
		json11::Json::object attribution,
		json11::Json::object extra = {}) {
	auto textAttribution = json11::Json::object{
		{ "alignment", 0 },
		{ "fontName", "DejaVu Sans" },
		{ "fontSize", 30 },
		{ "lineSpacing", 1 },
	};
	for (auto &[key, value] : attribution) {
		textAttribution[key] = value;
	}
	auto result = json11::Json::object{
		{ "type", 4 },
		{ "x", 20 },
		{ "y", 20 },
		{ "width", 300 },
		{ "height", 40 },
		{ "rotationAngle", 0 },
		{ "locked", false },
		{ "zIndex", 2002 },
		{ "data", data },
		{ "isFixedWidth", true },
		{ "textAttribution", textAttribution },
	};
	for (auto &[key, value] : extra) {
		result[key] = value;
	}
	return result;
}

// Splits the grey range in half, so the lighter part of a smoothed edge does not count as ink.
[[nodiscard]] bool IsInk(QRgb pixel) {
	return qGray(pixel) < 128;
}

// The columns and rows of an area that hold dark pixels.
struct Ink {
	// The limits start inside out so that the first dark pixel sets all four. With no ink they
	// keep these values, so check the pixel count before trusting them.
	int left = INT_MAX;
	int right = -1;
	int top = INT_MAX;
	int bottom = -1;
	int pixels = 0;
};

[[nodiscard]] Ink FindInk(const QImage &image, QRect area) {
	auto result = Ink();
	// Reading a pixel outside the image is invalid, so the area is clipped; one that lies wholly
	// outside becomes empty and the loops do not run.
	area = area.intersected(image.rect());
	for (auto y = area.top(); y <= area.bottom(); ++y) {
		for (auto x = area.left(); x <= area.right(); ++x) {
			if (IsInk(image.pixel(x, y))) {
				result.left = std::min(result.left, x);
				result.right = std::max(result.right, x);
				result.top = std::min(result.top, y);
				result.bottom = std::max(result.bottom, y);
				++result.pixels;
			}
		}
	}
	return result;
}

// The bound-slot frame, blended with white where it falls between pixels.
[[nodiscard]] bool HasTeal(const QImage &image) {
	for (auto y = 0; y != image.height(); ++y) {
		for (auto x = 0; x != image.width(); ++x) {
			const auto pixel = QColor(image.pixel(x, y));
			// Blending half with white halves the gap between the channels: a gap of 100 becomes
			// 50 and still passes. Greys have equal channels and never match.
			if (pixel.green() > pixel.red() + 40
				&& pixel.blue() > pixel.red() + 40) {
				return true;
			}
		}
	}
	return false;
}

// The tolerance holds per channel and includes its ends: with 2, a red of 232 accepts 230 to 234.
[[nodiscard]] bool HasColor(const QImage &image, QColor color, int tolerance = 8) {
	for (auto y = 0; y != image.height(); ++y) {
		for (auto x = 0; x != image.width(); ++x) {
			const auto pixel = QColor(image.pixel(x, y));
			if (std::abs(pixel.red() - color.red()) <= tolerance
				&& std::abs(pixel.green() - color.green()) <= tolerance
				&& std::abs(pixel.blue() - color.blue()) <= tolerance) {
				return true;
			}
		}
	}
	return false;
}

class TextPaintTest : public ::testing::Test {
protected:
	TextPaintTest() {
		context.setCurrentScene(&scene);
	}

	Text *read(
			const json11::Json::object &object,
			bool preview = false,
			bool print = false) {
		const auto result = Text::fromJson(
			object,
			1.,
			false,
			false,
			false,
			preview,
			print).release();
		scene.addItem(result);
		// Selection can change what is painted, so items start without it and a test that wants it
		// sets it.
		result->setSelected(false);
		return result;
	}

	// The paint rect of the item in the picture's pixels.
	[[nodiscard]] QRect paintArea(const Text *item) const {
		// Rounds outwards to whole pixels, so partly covered edge pixels are included. Valid as
		// image coordinates because the scene starts at 0, 0 and render() uses scale 1.
		return item->mapRectToScene(item->paintRect()).toAlignedRect();
	}

	QImage render(const QString &name) {
		auto result = Tests::RenderScene(scene, scene.sceneRect(), 1.);
		Tests::SaveArtifact(result, name);
		return result;
	}

	Tests::EditorContextForTests context;
	QGraphicsScene scene{ 0., 0., 400., 240. };

};

TEST_F(TextPaintTest, HighlightOfAHugeElementPaintsWhatShows) {
	// A million units wide at the largest font: its whole block would take
	// gigabytes; the part in the picture is drawn.
	const auto item = read(Element(
		"Hi",
		{ { "isHighlight", true }, { "fontSize", 1000 } },
		{ { "width", 1000000 } }));
	// Makes sure the item really is huge; had its size been limited on reading, the pixel checks
	// below would prove nothing.
	ASSERT_GT(item->paintRect().width(), 900000.);
	ASSERT_GT(item->paintRect().height(), 900.);
	const auto image = render("text_highlight_huge");
	// Two points at the right edge of the 400 by 240 picture, both of which have to be the solid
	// black of the block.
	EXPECT_EQ(qGray(image.pixel(399, 239)), 0);
	EXPECT_EQ(qGray(image.pixel(399, 30)), 0);
}

TEST_F(TextPaintTest, HighlightCutsTheTextOutOfABlackBlock) {
	const auto item = read(Element("Hi", { { "isHighlight", true } }));
	ASSERT_TRUE(item->isEdited());
	const auto image = render("text_highlight");
	const auto area = paintArea(item);
	const auto ink = FindInk(image, area);
	// The whole block is black but for the letters.
	EXPECT_EQ(ink.left, area.left());
	EXPECT_EQ(ink.top, area.top());
	// The letters take something out of the block, but less than a quarter of it.
	EXPECT_GT(ink.pixels, area.width() * area.height() * 3 / 4);
	EXPECT_LT(ink.pixels, area.width() * area.height());

	// A placeholder is never highlighted and paints grey.
	scene.removeItem(item);
	// The placeholder comes to the same point, so the first item has to go before the next
	// picture.
	delete item;
	const auto placeholder = read(Element(
		"Double click to Edit",
		{ { "isHighlight", true } },
		{ { "isEdited", false } }));
	const auto grey = render("text_placeholder");
	const auto greyArea = paintArea(placeholder);
	EXPECT_FALSE(placeholder->isEdited());
	// The corner of a highlighted block would be black, so a corner without ink shows that there
	// is no block.
	EXPECT_EQ(FindInk(grey, QRect(greyArea.topLeft(), QSize(4, 4))).pixels, 0);
	auto darkest = 255;
	for (auto y = greyArea.top(); y <= greyArea.bottom(); ++y) {
		for (auto x = greyArea.left(); x <= greyArea.right(); ++x) {
			darkest = std::min(darkest, qGray(grey.pixel(x, y)));
		}
	}
	// The darkest pixel has to be a middle grey: above 100 rules out black text, below 200 rules
	// out an empty picture.
	EXPECT_GT(darkest, 100);
	EXPECT_LT(darkest, 200);
}

TEST_F(TextPaintTest, AlignmentPlacesLinesInThePaintRect) {
	const auto left = read(Element("HHHH", { { "alignment", 0 } }));
	const auto right = read(Element(
		"HHHH",
		{ { "alignment", 2 }, { "letterSpaces", 4 } },
		{ { "y", 80 } }));
	const auto justified = read(Element(
		"HH HH",
		{ { "alignment", 3 } },
		{ { "y", 140 } }));
	const auto single = read(Element("H", { { "alignment", 3 } }, { { "y", 190 } }));
	const auto image = render("text_alignment");

	const auto leftArea = paintArea(left);
	EXPECT_NEAR(FindInk(image, leftArea).left, leftArea.left(), 4);

	auto model = Font(right->fontModel());
	// Measured with the item's own font model, so the letter spacing is part of the width.
	const auto lw = Util::TextUtil::paintMeasureTextSize("HHHH", model, false).width();
	const auto rightArea = paintArea(right);
	const auto rightInk = FindInk(image, rightArea);
	// The line should start its own width before the right edge, plus 4, which equals the
	// letterSpaces set above. With an area from 20, 300 wide, and a line of 100, that is 20 + 300
	// - 100 + 4 = 224.
	EXPECT_NEAR(
		rightInk.left,
		rightArea.left() + rightArea.width() - lw + 4.,
		4);

	const auto justifiedArea = paintArea(justified);
	const auto justifiedInk = FindInk(image, justifiedArea);
	EXPECT_NEAR(justifiedInk.left, justifiedArea.left(), 4);
	// The gap between the two words is stretched until the line reaches the right edge as well.
	EXPECT_NEAR(justifiedInk.right, justifiedArea.right(), 5);

	const auto singleArea = paintArea(single);
	const auto singleInk = FindInk(image, singleArea);
	EXPECT_NEAR(singleInk.left, singleArea.left(), 4);
	// A lone letter has no gap to stretch, so it stays at the left even when justified.
	EXPECT_LT(singleInk.right, singleArea.left() + 40);
}

TEST_F(TextPaintTest, UnderlineAndVerticalColumns) {
	const auto underlined = read(Element("HHHH", { { "isUnderLine", true } }));
	const auto image = render("text_underline");
	const auto area = paintArea(underlined);
	auto model = Font(underlined->fontModel());
	const auto lw = Util::TextUtil::paintMeasureTextSize("HHHH", model, false).width();
	auto longest = 0;
	for (auto y = area.top(); y <= area.bottom(); ++y) {
		// Counts the marked pixels of a row, not an unbroken stretch. Letters leave gaps between
		// them, so it takes the underline to fill nine tenths of the measured width.
		auto run = 0;
		for (auto x = area.left(); x <= area.right(); ++x) {
			// A one-pixel line may fall between two pixel rows.
			run += (qGray(image.pixel(x, y)) < 200) ? 1 : 0;
		}
		longest = std::max(longest, run);
	}
	EXPECT_GE(longest, int(lw * 0.9));

	scene.removeItem(underlined);
	delete underlined;
	const auto vertical = read(Element(
		"AB\nCD",
		{ { "direction", 1 } },
		{ { "height", 160 } }));
	const auto columns = render("text_vertical");
	const auto columnsArea = paintArea(vertical);
	const auto ink = FindInk(columns, columnsArea);
	// Without ink the limits below would be meaningless, so the test stops here.
	ASSERT_GT(ink.pixels, 0);
	EXPECT_NEAR(ink.top, columnsArea.top(), 8);
	// The second line lies below the first one.
	EXPECT_GT(ink.bottom - ink.top, 25);
}

TEST_F(TextPaintTest, PrintModeDrawsWithoutAntialiasing) {
	// The counterpart on screen shows that the count does find smoothed edges; otherwise a zero
	// for print would say little.
	const auto screen = read(Element("Soft", {}));
	const auto print = read(Element("Hard", {}, { { "y", 120 } }), false, true);
	const auto image = render("text_print_mode");
	const auto greys = [&](QRect area) {
		auto result = 0;
		for (auto y = area.top(); y <= area.bottom(); ++y) {
			for (auto x = area.left(); x <= area.right(); ++x) {
				const auto g = qGray(image.pixel(x, y));
				// Pure black and pure white are left out; what remains comes from smoothing.
				result += (g > 0 && g < 255) ? 1 : 0;
			}
		}
		return result;
	};
	EXPECT_GT(greys(paintArea(screen)), 0);
	EXPECT_EQ(greys(paintArea(print)), 0);
	// An empty area has no greys either, so the print text must also be there.
	EXPECT_GT(FindInk(image, paintArea(print)).pixels, 0);
}

// Glyphs beyond the glyph cache's size are filled as outlines: on a print
// page they are hard-edged too, the same on every render, and where the
// screen draws them.
TEST_F(TextPaintTest, PrintModeLargeGlyphsAreHardAndRepeatable) {
	// Fields left out of a case keep their defaults: { 72, 1 } is size 72 in direction 1 without
	// an underline.
	struct Case {
		int size = 0;
		int direction = 0;
		bool underline = false;
	};
	const Case cases[] = {
		{ 30 },
		{ 72 },
		{ 160 },
		{ 72, 1 },
		{ 72, 0, true },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.size);
		SCOPED_TRACE(c.direction);
		SCOPED_TRACE(c.underline);
		const auto element = Element(
			"Wg8",
			{
				{ "fontSize", c.size },
				{ "direction", c.direction },
				{ "isUnderLine", c.underline },
			},
			{ { "height", 400 }, { "width", 400 } });
		// The second scale is about 1.48, so glyph edges fall between pixels, where smoothing
		// would show most.
		for (const auto scale : { 1., 300. / 203. }) {
			SCOPED_TRACE(scale);
			scene.clear();
			// The area is taken from the screen item and kept for the print one, so both pictures
			// share a frame and their ink limits can be compared directly.
			const auto area = paintArea(read(element));
			const auto screen = Tests::RenderScene(scene, area, scale);
			scene.clear();
			read(element, false, true);
			const auto first = Tests::RenderScene(scene, area, scale);
			// The same item is drawn again with nothing changed, and the two pictures have to
			// match pixel for pixel.
			const auto second = Tests::RenderScene(scene, area, scale);
			auto greys = 0;
			for (auto y = 0; y != first.height(); ++y) {
				for (auto x = 0; x != first.width(); ++x) {
					const auto g = qGray(first.pixel(x, y));
					greys += (g > 0 && g < 255) ? 1 : 0;
				}
			}
			EXPECT_EQ(greys, 0);
			EXPECT_EQ(first, second);
			const auto ink = FindInk(first, first.rect());
			const auto shown = FindInk(screen, screen.rect());
			ASSERT_GT(ink.pixels, 0);
			// A hard edge may settle on a neighbouring pixel of the smoothed one, hence the slack
			// of 2.
			EXPECT_NEAR(ink.left, shown.left, 2);
			EXPECT_NEAR(ink.right, shown.right, 2);
			EXPECT_NEAR(ink.top, shown.top, 2);
			EXPECT_NEAR(ink.bottom, shown.bottom, 2);
		}
	}
}

TEST_F(TextPaintTest, BoundSlotFrameAndFill) {
	const auto bound = json11::Json::object{
		{ "boundLayout", true },
		{ "boundSlot", 1 },
	};
	const auto slot = read(Element("Slot", {}, bound));
	// Green and blue exceed red by just 14 here, below the 40 that HasTeal asks for, so the fill
	// is not mistaken for the frame.
	const auto fill = QColor(0xE8, 0xF6, 0xF6);
	auto image = render("text_bound_slot");
	EXPECT_TRUE(HasTeal(image));
	EXPECT_FALSE(HasColor(image, fill, 2));
	slot->setSelected(true);
	image = render("text_bound_slot_selected");
	EXPECT_TRUE(HasColor(image, fill, 2));

	scene.removeItem(slot);
	delete slot;
	// In preview the slot shows no frame, and selecting it adds no fill.
	const auto preview = read(Element("Slot", {}, bound), true);
	image = render("text_bound_slot_preview");
	EXPECT_FALSE(HasTeal(image));
	preview->setSelected(true);
	image = render("text_bound_slot_preview_selected");
	EXPECT_FALSE(HasColor(image, fill, 2));
}

TEST(EmojiDetectWorkerTest, CutsTextIntoRuns) {
	const auto emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two units
	// Positions count UTF-16 units, not characters: the emoji takes 3 and 4, so "d" starts at 5.
	EXPECT_EQ(
		EmojiDetectWorker::Compute("abc" + emoji + "d"),
		(QList<TextSegment>{
			{ 0, 3, false },
			{ 3, 2, true },
			{ 5, 1, false },
		}));
	EXPECT_EQ(
		EmojiDetectWorker::Compute("plain"),
		(QList<TextSegment>{ { 0, 5, false } }));
}

TEST(EmojiDetectWorkerTest, AppliesTenRunsPerTurnOutsideTheHistory) {
	const auto emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
	auto text = QString();
	for (auto i = 0; i != 12; ++i) {
		text += "a" + emoji;
	}
	// Twelve pairs of a letter and an emoji make 24 runs, and this last letter makes 25.
	text += "a";
	auto document = QTextDocument();
	auto cursor = QTextCursor(&document);
	cursor.insertText(text);
	// Counting starts after the text is inserted, so what it sees can come only from the
	// formatting.
	auto contents = 0;
	QObject::connect(&document, &QTextDocument::contentsChanged, [&] {
		++contents;
	});

	auto font = QFont("DejaVu Sans");
	font.setPixelSize(20);
	auto worker = EmojiDetectWorker(nullptr);
	worker.request(&document, font, text);
	// Called directly instead of waiting for the timer. It cuts the text into runs but formats
	// nothing yet, so progress is still 0.
	worker.onDebounceTimeout();
	ASSERT_EQ(worker.segments().size(), 25);
	EXPECT_EQ(worker.progress(), 0);
	// Ten runs a turn give 10 and 20, the last five give 25, and a turn with nothing left changes
	// nothing.
	for (const auto expected : { 10, 20, 25, 25 }) {
		worker.onFrameSetFormat();
		EXPECT_EQ(worker.progress(), expected);
	}
	auto probe = QTextCursor(&document);
	// The format read is that of the character before the cursor: position 2 reads the first half
	// of the emoji, position 1 the letter "a".
	probe.setPosition(2);
	EXPECT_EQ(probe.charFormat().fontFamily(), "Noto Emoji");
	probe.setPosition(1);
	EXPECT_EQ(probe.charFormat().fontFamily(), "DejaVu Sans");
	// The formats must not look like an edit to those who listen for changed contents.
	EXPECT_EQ(contents, 0);
	// Switching undo off for the formats leaves no entry to take back.
	EXPECT_FALSE(document.isUndoAvailable());
	EXPECT_TRUE(document.isUndoRedoEnabled());
}

TEST(EmojiDetectWorkerTest, ComputesOnlyTheLastRequestOfABurst) {
	auto document = QTextDocument("second");
	auto worker = EmojiDetectWorker(nullptr);
	worker.request(&document, QFont(), "first text");
	worker.request(&document, QFont(), "second");
	// Here the worker's own timing runs, inside the wait's event loop.
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return worker.segments().size() == 1;
	}, 5000));
	// Both texts form a single run, so the length tells them apart: 6 for "second", 10 for "first
	// text".
	EXPECT_EQ(worker.segments().front().length, 6);
}

TEST(EmojiDetectWorkerTest, GoneOrChangedDocumentIsLeftAlone) {
	const auto emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
	auto worker = EmojiDetectWorker(nullptr);
	{
		auto document = QTextDocument("x" + emoji);
		// The request describes four runs over 6 units, but the document holds 3. The runs
		// starting at 3 and 4 lie past its end, yet they count as done, which gives a progress of
		// 4.
		worker.request(&document, QFont(), "x" + emoji + "y" + emoji);
		worker.onDebounceTimeout();
		// The text shrank meanwhile: the runs past its end are skipped.
		worker.onFrameSetFormat();
		EXPECT_EQ(worker.progress(), 4);
		auto probe = QTextCursor(&document);
		probe.setPosition(2);
		EXPECT_EQ(probe.charFormat().fontFamily(), "Noto Emoji");
		// Leaves fresh work pending when the document is destroyed at the end of this block; the
		// turn after it must find no document and apply nothing.
		worker.request(&document, QFont(), "x" + emoji);
		worker.onDebounceTimeout();
	}
	worker.onFrameSetFormat();
	EXPECT_EQ(worker.progress(), 0);
}

} // namespace
