/*
 * Checks the Rfid item, which spreads over a whole label and adds a button below it and a delete
 * button above. The tests change its content, selection, hover state or label and then look at
 * three things: geometry, the signals it sends and the pixels it paints. The fixture gives the
 * scene the margins and background that the item's layout depends on, and an item has to be in a
 * prepared scene before its rects mean anything. Text layout is compared with a reference that
 * splits the whole content anew.
 */
#include "Graphics/items/item_rfid.h"

#include "Graphics/items/item_font.h"
#include "Graphics/items/item_top_button.h"
#include "ui/text/text_util.h"
#include "element_fixture.h"
#include "rpl/with_next.h"
#include "support/editor_context_for_tests.h"
#include "support/scene_pointer.h"
#include "support/test_artifacts.h"
#include "styles/style_Graphics.h"
#include "test_item.h"
#include "ui/widgets/tooltip.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QStyleOptionGraphicsItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace Graphics::Item;
using Tests::Recorder;

// The label of the fixture scenes: 400 x 240 dots with margins of 2 mm
// left, 1 mm top, 3 mm right and 1.5 mm bottom around it.
constexpr auto kLeft = 2.;
// In millimetres like kLeft; prepare() turns them into dots at 8 per millimetre.
constexpr auto kTop = 1.;
constexpr auto kRight = 3.;
constexpr auto kBottom = 1.5;
// Where the "RFID" button lands for that label: its right edge on the
// background's, 12 dots of margin and 8 of gap below the label.
const auto kButton = QRectF(351, 260, 73, 34);
// What a view shows: the label, the button below and the delete button
// above.
const auto kShown = QRectF(-30, -60, 470, 380);

// Painted colours are sorted into coarse classes, so the checks survive antialiasing and different
// opacities of the same colour.
enum class Hue {
	None,
	Grey,
	Teal,
	Red,
};

// Transparency is asked first, since a clear pixel has no meaningful colour. Then the gap between
// red and green decides: (200, 60, 60) is 140 apart and Red, while black, white and any pixel
// within 30 count as Grey. Blue plays no part.
[[nodiscard]] Hue HueOf(QColor color) {
	if (color.alpha() == 0) {
		return Hue::None;
	} else if (color.red() - color.green() > 30) {
		return Hue::Red;
	} else if (color.green() - color.red() > 30) {
		return Hue::Teal;
	}
	return Hue::Grey;
}

[[nodiscard]] const char *HueName(Hue hue) {
	switch (hue) {
	case Hue::None: return "none";
	case Hue::Grey: return "grey";
	case Hue::Teal: return "teal";
	case Hue::Red: return "red";
	}
	return "";
}

// The pixel of `area` that differs most from white: ink on the button's
// white fill.
[[nodiscard]] QColor Darkest(const QImage &image, QRect area) {
	auto result = QColor(Qt::white);
	// The sum of a white pixel. The strict comparison below keeps the first of several equally
	// dark pixels, and an area of plain white returns white.
	auto best = 3 * 255;
	for (auto y = area.top(); y <= area.bottom(); ++y) {
		for (auto x = area.left(); x <= area.right(); ++x) {
			const auto color = image.pixelColor(x, y);
			const auto sum = color.red() + color.green() + color.blue();
			// Partly clear pixels are skipped: their colour is that of the ink alone and would win
			// although they look faint.
			if (color.alpha() == 255 && sum < best) {
				best = sum;
				result = color;
			}
		}
	}
	return result;
}

// The most opaque pixel of `area`: the content over a clear background.
[[nodiscard]] QColor MostOpaque(const QImage &image, QRect area) {
	// Alpha 0 to begin with, so an area without paint returns a transparent colour, which HueOf()
	// reports as None.
	auto result = QColor(Qt::transparent);
	for (auto y = area.top(); y <= area.bottom(); ++y) {
		for (auto x = area.left(); x <= area.right(); ++x) {
			const auto color = image.pixelColor(x, y);
			if (color.alpha() > result.alpha()) {
				result = color;
			}
		}
	}
	return result;
}

// The tests measure with this font to predict what the item paints, so the predictions hold as
// long as it agrees with the font the item paints with.
[[nodiscard]] QFont ContentFont() {
	auto result = st::defaultRfidItem.titleFont->font;
	result.setStyleStrategy(QFont::PreferQuality);
	result.setFamily("PingFang SC");
	return result;
}

// The stored element with some values replaced or added. Values not named keep what the fixture
// has: text "A1B2", storage area 2, hex data, and a box of 120 x 40 at (8, 16).
[[nodiscard]] json11::Json::object Element(json11::Json::object values) {
	auto result = Tests::ElementFixture("rfid.json");
	for (auto &[key, value] : values) {
		result[key] = value;
	}
	return result;
}

// The context is declared before the scene and so outlives it, which lets items be destroyed while
// the state of their scene still exists.
class RfidTest : public ::testing::Test {
protected:
	RfidTest() {
		context.setCurrentScene(&scene);
		// The button is placed against the background rect, so this has to be in place before an
		// item is added.
		prepare(scene);
	}

	// A label with margins and its background, as the editing scene has.
	void prepare(QGraphicsScene &target) {
		auto &state = context.state(&target);
		state.stock.editLeft = kLeft;
		state.stock.editTop = kTop;
		state.stock.editRight = kRight;
		state.stock.editBottom = kBottom;
		const auto label = target.sceneRect();
		// At 8 dots per millimetre the label of 400 x 240 grows by 16, 8, 24 and 12 dots into a
		// background from (-16, -8) to (424, 252).
		state.backgroundRect = label.adjusted(
			-kLeft * 8,
			-kTop * 8,
			kRight * 8,
			kBottom * 8);
	}

	// Returns null while the scene already has such an item, so a test deletes the first before it
	// asks for a second. The new item comes back selected; tests of the plain look clear the
	// selection first.
	Rfid *add() {
		return context.state(&scene).addRfid();
	}

	// The item alone, painted over a clear background.
	[[nodiscard]] static QImage paintAlone(Rfid *item) {
		const auto rect = item->boundingRect().toAlignedRect();
		auto result = QImage(
			rect.size(),
			QImage::Format_ARGB32_Premultiplied);
		result.fill(Qt::transparent);
		auto p = QPainter(&result);
		// Moves the corner of the outline to pixel (0, 0). The outline of the fixture's item
		// starts at (0, 0) itself, so the tests can use item coordinates as pixel positions.
		p.translate(-rect.topLeft());
		auto option = QStyleOptionGraphicsItem();
		item->paint(&p, &option, nullptr);
		// The painter has to be finished with the image before it is converted and returned. The
		// converted format stores colours without the alpha multiplied in.
		p.end();
		return result.convertToFormat(QImage::Format_ARGB32);
	}

	[[nodiscard]] Tests::EditorContextForTests::Scene &state() {
		return context.state(&scene);
	}

	Tests::EditorContextForTests context;
	QGraphicsScene scene{ 0., 0., 400., 240. };

};

TEST_F(RfidTest, ContentRulesPerDataType) {
	// An item without a scene is enough here: the content rules depend on the text and the data
	// type alone.
	const auto fresh = Rfid();
	EXPECT_EQ(fresh.text(), "123456");
	EXPECT_EQ(fresh.storageArea(), RfidEpc);
	EXPECT_EQ(fresh.codeFormat(), RfidAscii);
	EXPECT_EQ(fresh.ID(), 14);
	EXPECT_TRUE(fresh.isRfidItem());
	EXPECT_FALSE(fresh.isErrorRfidContent());

	struct Case {
		int type;
		QString text;
		bool invalid;
	};
	// Hex takes digits and letters up to F in either case and no space. ASCII takes the printable
	// range, so the tab and 0x7F are refused. Empty text is invalid in both, while the unknown
	// type 2 objects to nothing, not even to that.
	const Case cases[] = {
		{ RfidHex, "0123456789abcdefABCDEF", false },
		{ RfidHex, "12g4", true },
		{ RfidHex, "12 4", true },
		{ RfidHex, "", true },
		{ RfidAscii, "0123456789abcdefABCDEF", false },
		{ RfidAscii, "12g4", false },
		{ RfidAscii, " ~!{}", false },
		{ RfidAscii, QString::fromUtf8("caf\xC3\xA9"), true },
		{ RfidAscii, "tab\there", true },
		{ RfidAscii, QString(QChar(0x7F)), true },
		{ RfidAscii, "", true },
		{ 2, "", false },
		{ 2, QString::fromUtf8("\xC3\xA9"), false },
	};
	for (const auto &test : cases) {
		auto item = Rfid();
		item.setCodeFormat(test.type);
		item.setText(test.text);
		EXPECT_EQ(item.isErrorRfidContent(), test.invalid)
			<< test.type << ' ' << test.text.toStdString();
	}
}

TEST_F(RfidTest, HexIsPaintedInUpperCaseAndStoredAsTyped) {
	const auto item = add();
	item->setCodeFormat(RfidHex);
	item->setText("abcdef12");
	EXPECT_FALSE(item->isErrorRfidContent());
	// A new item is selected and would be painted differently; all three pictures of this test are
	// taken unselected.
	scene.clearSelection();
	const auto lower = paintAlone(item);
	EXPECT_EQ(item->text(), "abcdef12");
	EXPECT_EQ(item->serialization().at("rfidString").string_value(), "abcdef12");

	item->setText("ABCDEF12");
	// Equal pixels show that the upper case happens on the way to the screen; the stored text was
	// checked above and is still as typed.
	EXPECT_EQ(paintAlone(item), lower);

	item->setText("abcdef12");
	item->setCodeFormat(RfidAscii);
	// The same text under the other type must look different, which proves that the equality above
	// is due to the hex rule and not to a picture without text.
	EXPECT_NE(paintAlone(item), lower);
}

TEST_F(RfidTest, SettersFireTheChangeStreamThenTheirOwn) {
	auto item = Rfid();
	// One list for all four streams, so it records the order across them and not just what each
	// one sent. The lifetime is declared after it and ends first, so no handler outlives the list.
	auto events = std::vector<std::string>();
	auto lifetime = rpl::lifetime();
	item.changes() | rpl::with_next([&] {
		events.push_back("change");
	}, lifetime);
	item.dataTypeChanges() | rpl::with_next([&](int value) {
		events.push_back("type " + std::to_string(value));
	}, lifetime);
	item.storageAreaChanges() | rpl::with_next([&](int value) {
		events.push_back("area " + std::to_string(value));
	}, lifetime);
	item.textChanges() | rpl::with_next([&](QString value) {
		events.push_back("text " + value.toStdString());
	}, lifetime);

	// These are the values a new item has. Setting them again must stay silent, otherwise the list
	// would not be empty.
	item.setCodeFormat(RfidAscii);
	item.setStorageArea(RfidEpc);
	item.setText("123456");
	EXPECT_TRUE(events.empty());

	item.setCodeFormat(RfidHex);
	item.setStorageArea(RfidUser);
	item.setLocked(true);
	// Locking does not stop the content.
	item.setText("ab");
	// Each setter first sends the general change and then its own value. The call to setLocked()
	// in between left no entry, and the text after it still went through.
	EXPECT_EQ(events, (std::vector<std::string>{
		"change", "type 1",
		"change", "area 3",
		"change", "text ab" }));
}

TEST_F(RfidTest, SpreadsOverTheLabelAndItsButton) {
	// Without a scene there is no label to measure, so both rects are null, the extra width is 0
	// and the extra height is the gap of 8 alone. An empty reset must then leave the rect as it
	// was.
	auto alone = Rfid();
	EXPECT_TRUE(alone.paintRect().isNull());
	EXPECT_TRUE(alone.rfidButtonRect().isNull());
	EXPECT_EQ(alone.noPaintWidth(), 0);
	EXPECT_EQ(alone.noPaintHeight(), 8);
	const auto before = alone.rect();
	alone.resetRect(QRectF());
	EXPECT_EQ(alone.rect(), before);

	const auto item = add();
	ASSERT_NE(item, nullptr);
	EXPECT_EQ(state().getRfidItem(), item);
	EXPECT_EQ(state().addRfid(), nullptr);
	EXPECT_EQ(item->paintRect(), QRectF(0, 0, 400, 240));
	// The background ends at 424 and 252. Right edges meet, so the button of 73 starts at 351; the
	// gap of 8 puts its top at 260.
	EXPECT_EQ(item->rfidButtonRect(), kButton);
	// The label united with the button: 424 is the button's right edge and 294 = 260 + 34 its
	// bottom.
	EXPECT_EQ(item->rect(), QRectF(0, 0, 424, 294));
	EXPECT_EQ(item->shape().boundingRect(), item->rect());
	EXPECT_EQ(item->noPaintWidth(), 24);
	// What the item adds below the label: gap, button height and bottom margin are 54, which is
	// 294 - 240.
	EXPECT_EQ(item->noPaintHeight(), 8 + 34 + 12);
	EXPECT_EQ(item->zValue(), 0.);

	// The label changes: the scene lays the item out again.
	auto rects = Recorder<QRectF>(item->rectChanges());
	scene.setSceneRect(0, 0, 320, 200);
	// The new background ends at 344 and 212, so the button moves to 344 - 73 = 271 and 212 + 8 =
	// 220. Label and background have to be changed before the refresh, which reads both.
	state().backgroundRect = QRectF(-16, -8, 360, 220);
	state().refreshRfidItemSize(QRectF());
	EXPECT_EQ(item->rfidButtonRect(), QRectF(271, 220, 73, 34));
	EXPECT_EQ(item->rect(), QRectF(0, 0, 344, 254));
	EXPECT_EQ(rects.values.size(), 1u);

	// A given rect is taken as it is, united with the button, silently.
	state().refreshRfidItemSize(QRectF(10, 10, 100, 50));
	// The given rect starts at (10, 10) and the button ends at (344, 254), so the union is 334 x
	// 244. The recorder still holds one value, as this kind of refresh sends no signal.
	EXPECT_EQ(item->rect(), QRectF(10, 10, 334, 244));
	EXPECT_EQ(rects.values.size(), 1u);
	EXPECT_EQ(state().rfidSizeRefreshes.size(), 2u);
}

TEST_F(RfidTest, FrameAndButtonColoursPerState) {
	struct Case {
		bool selected;
		bool invalid;
		Hue frame;
		int alphas[3];
		Hue border;
		// Button icon and text.
		Hue button;
	};
	// Alphas run from the outer frame to the inner one: 102 is 40 % of 255, 51 is 20 % and 20
	// about 8 %. Invalid content turns the frames red at once, but the button follows only when
	// the item is also selected.
	const Case cases[] = {
		{ false, false, Hue::Grey, { 20, 20, 20 }, Hue::Grey, Hue::Grey },
		{ true, false, Hue::Teal, { 102, 51, 51 }, Hue::Teal, Hue::Teal },
		{ false, true, Hue::Red, { 102, 51, 51 }, Hue::Grey, Hue::Grey },
		{ true, true, Hue::Red, { 102, 102, 102 }, Hue::Red, Hue::Red },
	};
	const auto item = add();
	// Frame k's left edge runs along x = 15 + trunc(4k + 11(k - 1)).
	const int edges[] = { 19, 34, 49 };
	// Both areas lie inside the button, clear of its border, so the darkest pixel found there
	// belongs to the icon or to the text.
	const auto iconArea = QRect(359, 265, 24, 24);
	const auto textArea = QRect(385, 262, 36, 30);
	for (const auto &test : cases) {
		const auto name = std::string("selected ")
			+ (test.selected ? "1" : "0")
			+ " invalid " + (test.invalid ? "1" : "0");
		// "G" is not a hex digit, so one letter makes the difference and both texts are about
		// equally long.
		item->setText(test.invalid ? "12G4" : "12A4");
		item->setCodeFormat(RfidHex);
		item->setSelected(test.selected);
		ASSERT_EQ(item->isSelected(), test.selected) << name;
		const auto image = paintAlone(item);
		for (auto k = 0; k != 3; ++k) {
			// Row 120 is the middle of the label, where the left edge of a frame is a straight
			// line without corners.
			const auto pixel = image.pixelColor(edges[k], 120);
			EXPECT_NEAR(pixel.alpha(), test.alphas[k], 1) << name << k;
			EXPECT_EQ(HueOf(pixel), test.frame)
				<< name << k << ' ' << HueName(HueOf(pixel));
			if (test.frame == Hue::Grey) {
				// Grey is a wide class, so a plain frame is also required to be nearly black: its
				// three channels add up to 30 at most.
				EXPECT_LE(pixel.red() + pixel.green() + pixel.blue(), 30)
					<< name;
			}
		}
		const auto top = image.pixelColor(kButton.center().x(), kButton.top());
		EXPECT_EQ(HueOf(top), test.border)
			<< name << ' ' << HueName(HueOf(top));
		EXPECT_EQ(HueOf(Darkest(image, iconArea)), test.button) << name;
		EXPECT_EQ(HueOf(Darkest(image, textArea)), test.button) << name;

		// An area in the middle of the label, well inside the third frame at 49, so what is found
		// belongs to the content.
		const auto content = MostOpaque(image, QRect(100, 90, 200, 60));
		if (test.invalid) {
			// The error mark before the content is opaque red.
			EXPECT_EQ(content.alpha(), 255) << name;
			EXPECT_EQ(HueOf(content), Hue::Red) << name;
		} else {
			EXPECT_NEAR(content.alpha(), test.selected ? 51 : 20, 1) << name;
			EXPECT_EQ(HueOf(content), test.frame) << name;
		}
	}
}

TEST_F(RfidTest, HoveringTheButtonChangesOnlyItsIconAndText) {
	const auto item = add();
	scene.clearSelection();
	// The button lies below the scene rect, which ends at 240, so the view has to show a larger
	// area for the pointer to reach it.
	auto pointer = Tests::ScenePointer(scene, kShown);
	const auto iconArea = QRect(359, 265, 24, 24);
	const auto textArea = QRect(385, 262, 36, 30);
	const auto frames = QRect(0, 0, 400, 240);
	struct Case {
		QString text;
		Hue hovered;
	};
	// Empty text is invalid in ASCII, the type of a new item, so it stands for the error state:
	// the hovered button turns red for it and teal otherwise.
	for (const auto &test : { Case{ "12A4", Hue::Teal }, Case{ "", Hue::Red } }) {
		item->setText(test.text);
		// Starts from a known place on the label, so the picture without hover does not depend on
		// where the previous round left the pointer.
		pointer.hover(QPointF(200, 120));
		const auto away = paintAlone(item);
		pointer.hover(kButton.center());
		const auto over = paintAlone(item);
		// The frames and the content must stay the same to the pixel; hovering is a matter of the
		// button.
		EXPECT_EQ(over.copy(frames), away.copy(frames));
		EXPECT_EQ(HueOf(Darkest(away, iconArea)), Hue::Grey);
		EXPECT_EQ(HueOf(Darkest(over, iconArea)), test.hovered);
		EXPECT_EQ(HueOf(Darkest(over, textArea)), test.hovered);
		EXPECT_EQ(
			HueOf(over.pixelColor(kButton.center().x(), kButton.top())),
			Hue::Grey);
		EXPECT_EQ(item->cursor().shape(), Qt::PointingHandCursor);
		// Between the label, which ends at 240, and the button, which starts at 260. The cursor
		// and the whole picture must return to what they were.
		pointer.hover(QPointF(200, 250));
		EXPECT_EQ(item->cursor().shape(), Qt::ArrowCursor);
		EXPECT_EQ(paintAlone(item), away);
	}
}

TEST_F(RfidTest, FramesShrinkOnASmallLabel) {
	const auto metrics = QFontMetricsF(ContentFont());
	// 6 pens, 2 insets and 4 gaps at 100 %.
	constexpr auto kNeed = 98.;
	struct Case {
		QSizeF label;
		bool shrunk;
	};
	// The cases lie one dot beyond the rounded limit on either side, so rounding of font metrics
	// cannot tip them over.
	const auto fitting = kNeed + metrics.lineSpacing();
	const auto dots = kNeed + metrics.horizontalAdvance("...");
	const Case cases[] = {
		{ QSizeF(400, std::ceil(fitting) + 1), false },
		{ QSizeF(400, std::floor(fitting) - 1), true },
		{ QSizeF(std::ceil(dots) + 1, 240), false },
		{ QSizeF(std::floor(dots) - 1, 240), true },
	};
	for (const auto &test : cases) {
		// Each case has its own scene, because the layout follows the label. The scene owns the
		// item and deletes it at the end of the round.
		auto label = QGraphicsScene(QRectF(QPointF(), test.label));
		prepare(label);
		const auto item = new Rfid();
		label.addItem(item);
		label.clearSelection();
		const auto image = paintAlone(item);
		const auto middle = int(test.label.height() / 2);
		// Full size: frame 1 covers x 17 to 21. Shrunk: pen 1.6 at 6 + 1.
		EXPECT_EQ(image.pixelColor(7, middle).alpha() > 0, test.shrunk)
			<< test.label.width() << 'x' << test.label.height();
		// Reduced frames have a pen of 1.6 and an inset of 6, both 0.4 of the full 4 and 15. So
		// column 17, covered at full size, is clear once they shrink, and column 7 is the other
		// way round.
		EXPECT_EQ(image.pixelColor(17, middle).alpha() > 0, !test.shrunk)
			<< test.label.width() << 'x' << test.label.height();
	}
}

TEST_F(RfidTest, ContentThatDoesNotFitEndsWithDots) {
	const auto item = add();
	const auto font = ContentFont();
	const auto metrics = QFontMetricsF(font);
	const auto line = metrics.lineSpacing();
	// The room inside the frames of the fixture's label: 98 less than 400 and than 240.
	const auto inner = QSizeF(302, 142);

	EXPECT_EQ(item->paintLines(font, inner), QStringList{ "123456" });

	// Two words on two lines that would both fit: only the first stays.
	item->setText("ABCDEFGH IJKLMNOP");
	// Wide enough for the first word and a few more letters, and high enough for three lines, so
	// height gives no reason to drop the second line. The content as one line is too wide, and
	// that is enough to end it with dots.
	const auto narrow = QSizeF(
		metrics.horizontalAdvance("ABCDEFGH IJK"),
		line * 3);
	auto lines = item->paintLines(font, narrow);
	ASSERT_EQ(lines.size(), 1);
	EXPECT_TRUE(lines[0].endsWith("...")) << lines[0].toStdString();
	// Without its three dots the line must be a true beginning of the text: letters are cut off
	// the end and none are changed.
	EXPECT_TRUE(item->text().startsWith(lines[0].chopped(3)))
		<< lines[0].toStdString();
	EXPECT_LE(metrics.horizontalAdvance(lines[0]), narrow.width());

	// Very long content: as many lines as the height holds, cut with dots.
	item->setText(QString("0123456789").repeated(100));
	lines = item->paintLines(font, inner);
	ASSERT_FALSE(lines.isEmpty());
	// The number of rows follows from the height that TextUtil measures, not from
	// QFontMetricsF::lineSpacing(), so the expectation is computed from the same measurement.
	auto model = Font(font);
	const auto measured = Util::TextUtil::paintMeasureTextSize(
		item->text(),
		model,
		false);
	EXPECT_EQ(lines.size(), int(inner.height() / measured.height()));
	EXPECT_TRUE(lines.back().endsWith("..."));
	for (const auto &shown : lines) {
		EXPECT_LE(metrics.horizontalAdvance(shown), inner.width());
	}

	// Invalid content shares its first row with the error mark.
	item->setCodeFormat(RfidHex);
	// Three letters outside the hex range, long enough for several rows. The mark is a line height
	// less 4 on a side, and the first row gives up that much, so the second one has to be longer.
	item->setText(QString("xyz").repeated(60));
	lines = item->paintLines(font, inner);
	ASSERT_GE(lines.size(), 2);
	EXPECT_TRUE(lines.back().endsWith("..."));
	const auto side = line - 4;
	EXPECT_LE(metrics.horizontalAdvance(lines.front()), inner.width() - side);
	EXPECT_GT(
		metrics.horizontalAdvance(lines[1]),
		metrics.horizontalAdvance(lines.front()));
	// Invalid hex content is painted in upper case as well.
	EXPECT_TRUE(lines.front().startsWith("XYZ"));
}

// The rule the painted rows follow, applied to the whole content at once.
[[nodiscard]] QStringList WholeContentLines(
		const QString &text,
		bool invalid,
		const QFont &font,
		QSizeF inner) {
	using Util::TextUtil;
	const auto metrics = QFontMetricsF(font);
	auto model = Font(font);
	// The side of the error mark, kept at 1 or more for very small fonts. `lead` adds the gap
	// after it and is 0 for valid content, so one formula serves both.
	const auto side = std::max(metrics.lineSpacing() - 4., 1.);
	const auto lead = invalid
		? (side + st::defaultRfidItem.errorBadgeGap)
		: 0.;
	// The whole text is split for the width that is left beside the mark, though just the first
	// row has it there.
	auto lines = TextUtil::autoSplitText(
		text,
		invalid ? (inner.width() - side) : inner.width(),
		model);
	if (invalid && lines.size() >= 2) {
		// Keeps the narrow first row and splits what follows its characters again at the full
		// width.
		const auto first = lines.front();
		lines = QStringList{ first } + TextUtil::autoSplitText(
			text.mid(first.size()),
			inner.width(),
			model);
	}
	// Measures the content as a single line: its height is the height of a row and its width tells
	// whether everything fits in one.
	const auto measured = TextUtil::paintMeasureTextSize(text, model, false);
	const auto tooHigh = [&] {
		return lines.size() * measured.height() > inner.height();
	};
	// Either reason to shorten costs a row, even when height is no problem: two rows that would
	// both fit become one. Further rows go until the rest fits, but one remains even in a frame
	// lower than a line.
	if (tooHigh() || measured.width() + lead > inner.width()) {
		if (lines.size() >= 2) {
			lines.pop_back();
			while (lines.size() >= 2 && tooHigh()) {
				lines.pop_back();
			}
		}
		// Dots appear when the whole content is wider than one row. The last row loses letters
		// until it fits together with them, and in a very narrow frame nothing but the dots may be
		// left. Room for the mark is set aside on whichever row is last.
		if (metrics.horizontalAdvance(text) + lead > inner.width()) {
			auto last = lines.back();
			while (!last.isEmpty()
				&& (metrics.horizontalAdvance(last + "...") + lead
					> inner.width())) {
				last.chop(1);
			}
			lines.back() = last + "...";
		}
	}
	return lines;
}

TEST_F(RfidTest, KeptRowsMatchAFreshLayoutAfterEdits) {
	// One item goes through all the edits and so carries rows kept from earlier texts, fonts and
	// frames. Whatever it kept must not show in a result.
	const auto item = add();
	auto bigger = ContentFont();
	bigger.setPixelSize(bigger.pixelSize() * 2);
	const QFont fonts[] = { ContentFont(), bigger };
	// The usual room, a narrow and high one that needs many rows, and one of 6, lower than a line,
	// where a single row stays.
	const QSizeF frames[] = { { 302, 142 }, { 120, 400 }, { 302, 6 } };
	const auto spaced = QString("0123456789 ").repeated(2000);
	struct Edit {
		int type;
		QString text;
	};
	// Neighbours often differ in one character or share a long beginning, so rows kept for the
	// previous text would look almost right. Wide gaps, line breaks, characters of two UTF-16
	// units and an empty text follow.
	const Edit edits[] = {
		{ RfidAscii, QString(100000, QChar('a')) },
		{ RfidAscii, QString(99999, QChar('a')) + 'b' },
		{ RfidAscii, spaced },
		{ RfidAscii, spaced.left(5000) + '~' + spaced.mid(5000) },
		{ RfidHex, QString("xyz").repeated(8000) },
		{ RfidHex, QString("0af9").repeated(8000) },
		{ RfidAscii, QString(9000, QChar('7')) + 'z' },
		{
			RfidAscii,
			QString(5000, QChar('a')) + "|gjy([" + QString(5000, QChar('a')),
		},
		{ RfidAscii, QString("row\r\n   \n").repeated(600) },
		{ RfidAscii, QString(3000, QChar('m')) + QString::fromUtf8(
			"\xF0\x9F\x98\x80") },
		{ RfidAscii, "ABC" },
		{ RfidAscii, "" },
	};
	for (const auto &edit : edits) {
		item->setCodeFormat(edit.type);
		item->setText(edit.text);
		// The reference knows nothing of data types, so it gets the text as the item paints it.
		const auto painted = (edit.type == RfidHex)
			? edit.text.toUpper()
			: edit.text;
		// Made anew for each edit, so it tells a wrong layout from a wrongly kept one: if this one
		// agrees with the reference and the long-lived item does not, the kept rows are at fault.
		auto fresh = Rfid();
		fresh.setCodeFormat(edit.type);
		fresh.setText(edit.text);
		for (const auto &font : fonts) {
			for (const auto &frame : frames) {
				const auto where = ::testing::Message()
					<< edit.text.left(12).toStdString() << " ("
					<< edit.text.size() << ") at " << frame.width() << 'x'
					<< frame.height() << ", " << font.pixelSize() << "px";
				const auto whole = WholeContentLines(
					painted,
					item->isErrorRfidContent(),
					font,
					frame);
				EXPECT_EQ(item->paintLines(font, frame), whole) << where;
				// Asked twice on purpose: the second answer may come from kept rows and must equal
				// the first.
				EXPECT_EQ(item->paintLines(font, frame), whole) << where;
				EXPECT_EQ(fresh.paintLines(font, frame), whole) << where;
				EXPECT_EQ(
					item->paintTop(font, frame),
					QFontMetricsF(font).boundingRect(painted).top()) << where;
			}
		}
	}

	// The painting follows the kept layout as one made from scratch.
	item->setText(spaced);
	const auto before = paintAlone(item);
	// One character more and back again. The picture has to return to the pixel, although the
	// layout in between was a different one.
	item->setText(spaced + '!');
	item->setText(spaced);
	EXPECT_EQ(paintAlone(item), before);
	// The scene takes one such item at a time, so the old one must go before add() can give
	// another.
	delete item;
	const auto again = add();
	ASSERT_NE(again, nullptr);
	again->setText(spaced);
	EXPECT_EQ(paintAlone(again), before);
}

TEST_F(RfidTest, PressesOutsideTheLabelAndButtonPassBelow) {
	// Selecting keeps the stacking.
	state().bringForwardZ = [](QGraphicsItem *item) {
		return item->zValue();
	};
	const auto below = new Tests::TestItem();
	// Covers everything from (-20, -20) to (440, 310) and so lies under each tested point; a press
	// that the Rfid item lets through must land here.
	below->setRect(QRectF(-20, -20, 460, 330), false);
	below->setZValue(-1.);
	scene.addItem(below);
	const auto item = add();
	auto pointer = Tests::ScenePointer(scene, kShown);

	struct Case {
		QPointF at;
		bool taken;
	};
	const Case cases[] = {
		{ QPointF(200, 120), true },
		{ QPointF(2, 2), true },
		{ kButton.center(), true },
		// The band between the label and its button.
		{ QPointF(200, 250), false },
		{ QPointF(410, 100), false },
	};
	for (const auto &test : cases) {
		pointer.press(test.at);
		// Asked between press and release, because the release gives the mouse back and the scene
		// would then have no grabber.
		EXPECT_EQ(scene.mouseGrabberItem() == item, test.taken)
			<< test.at.x() << ',' << test.at.y();
		EXPECT_EQ(scene.mouseGrabberItem() == below, !test.taken)
			<< test.at.x() << ',' << test.at.y();
		pointer.release(test.at);
	}

	scene.clearSelection();
	// A drag across the label selects the item, but it stays at its place: it belongs to the whole
	// label and cannot be moved.
	pointer.drag(QPointF(200, 120), QPointF(260, 170));
	EXPECT_TRUE(item->isSelected());
	EXPECT_EQ(item->pos(), QPointF());
	EXPECT_EQ(item->rect(), QRectF(0, 0, 424, 294));

	// The move area: the label, the button and, while it shows, the
	// delete button, taken as one box with the button.
	EXPECT_TRUE(item->hitMoveAreaTest(kButton.center()));
	// Not on the label or a button, yet inside the box that joins the delete button above with the
	// button below. The same point is outside once the selection goes and the delete button hides.
	EXPECT_TRUE(item->hitMoveAreaTest(QPointF(200, 250)));
	EXPECT_TRUE(item->hitMoveAreaTest(QPointF(199, -29)));
	scene.clearSelection();
	EXPECT_FALSE(item->hitMoveAreaTest(QPointF(200, 250)));
	EXPECT_FALSE(item->hitMoveAreaTest(QPointF(199, -29)));
	EXPECT_TRUE(item->hitMoveAreaTest(QPointF(200, 120)));
}

TEST_F(RfidTest, DeleteButtonShowsWhenSelectedAloneAndDeletesInOneStep) {
	const auto item = add();
	const auto button = item->deleteButton();
	ASSERT_NE(button, nullptr);
	EXPECT_EQ(button->scene(), &scene);
	EXPECT_TRUE(item->isSelected());
	EXPECT_TRUE(button->isVisible());
	// Centred above the label.
	EXPECT_EQ(button->pos(), QPointF(177, -48));

	item->setLocked(true);
	EXPECT_FALSE(button->isVisible());
	item->setLocked(false);
	EXPECT_TRUE(button->isVisible());
	item->setSelected(false);
	EXPECT_FALSE(button->isVisible());
	// Set while the item is unselected, so the selection that follows already happens as one of
	// several and must leave the button hidden.
	item->setMultiSelection(true);
	item->setSelected(true);
	EXPECT_FALSE(button->isVisible());
	item->setMultiSelection(false);
	// Selecting again is what brings the button back in this sequence, so the item is first
	// deselected.
	item->setSelected(false);
	item->setSelected(true);
	ASSERT_TRUE(button->isVisible());

	auto pointer = Tests::ScenePointer(scene, kShown);
	const auto at = button->sceneBoundingRect().center().toPoint();
	pointer.press(at);
	pointer.release(at);
	// One request to the scene and one step on the undo stack for a full click, with the item and
	// its button leaving together.
	EXPECT_EQ(state().rfidRemovals, 1);
	EXPECT_EQ(state().rfidStack.count(), 1);
	EXPECT_EQ(item->scene(), nullptr);
	EXPECT_EQ(button->scene(), nullptr);
	EXPECT_EQ(state().getRfidItem(), nullptr);

	state().rfidStack.undo();
	// Undo puts the same objects back instead of making new ones, so the pointers from the start
	// of the test still serve, and the button shows again without another click.
	EXPECT_EQ(item->scene(), &scene);
	EXPECT_EQ(button->scene(), &scene);
	EXPECT_EQ(item->deleteButton(), button);
	EXPECT_TRUE(button->isVisible());
	state().rfidStack.redo();
	EXPECT_EQ(item->scene(), nullptr);
}

TEST_F(RfidTest, ReadsItsElementAndIgnoresLockDepthAndTurn) {
	auto item = Rfid(
		Element({
			{ "locked", true },
			{ "zIndex", 500 },
			{ "rotationAngle", 90 },
		}),
		2.f,
		false,
		false);
	EXPECT_FALSE(item.isLocked());
	EXPECT_EQ(item.zValue(), 0.);
	EXPECT_EQ(item.rotation(), 0.);
	EXPECT_EQ(item.text(), "A1B2");
	EXPECT_EQ(item.storageArea(), 2);
	EXPECT_EQ(item.codeFormat(), RfidHex);
	// The stored box of 120 x 40 at (8, 16), times the scale of 2.
	EXPECT_EQ(item.rect(), QRectF(16, 32, 240, 80));

	// Written back from the scene: the label's size, at scale 1.
	scene.addItem(&item);
	const auto written = item.serialization();
	EXPECT_EQ(written.at("type").int_value(), 14);
	// Neither the 120 that was read nor the 240 it was scaled to is written: the item takes the
	// size of the label it is on.
	EXPECT_EQ(written.at("width").number_value(), 400.);
	EXPECT_EQ(written.at("height").number_value(), 240.);
	EXPECT_EQ(written.at("rfidString").string_value(), "A1B2");
	EXPECT_EQ(written.at("rfidStorageArea").int_value(), 2);
	EXPECT_EQ(written.at("rfidDataType").int_value(), 1);
	EXPECT_EQ(written.at("scale").int_value(), 1);
	EXPECT_FALSE(written.count("serialNoType"));
	// A scene owns what it is given, and this item lives on the stack, so it is taken out before
	// it goes.
	scene.removeItem(&item);
}

// A reader that shows a row or a count writes it into "data", as for the
// other bound kinds: a bound element takes it, a free one keeps its own.
TEST_F(RfidTest, ABoundElementShowsTheRowWrittenIntoItsData) {
	struct Case {
		const char *name = "";
		bool bound = false;
		bool serial = false;
		json11::Json data;
		const char *text = "";
	};
	const Case cases[] = {
		{ "bound, the row's cell", true, false, "ROW-2", "ROW-2" },
		{ "counting, the page's count", false, true, "S002", "S002" },
		{ "bound, no row shown", true, false, json11::Json(), "A1B2" },
		{ "free, a stray data", false, false, "ROW-2", "A1B2" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		auto object = Element({});
		// A null stands for a reader that shows no row: the key is left out of the object, and the
		// element keeps its stored text although it is bound.
		if (!c.data.is_null()) {
			object["data"] = c.data;
		}
		const auto item = Rfid(object, 1.f, c.bound, c.serial);
		EXPECT_EQ(item.text(), c.text);
	}
}

TEST_F(RfidTest, SerialBindingRoundTripsButItsIndex) {
	const auto item = add();
	item->setMatchSerialNumber(true);
	item->setSerialStart(5);
	item->setSerialIncrement(2);
	item->setSerialLength(4);
	item->setSerialPrefix("P-");
	item->setSerialSuffix("-S");
	// In keeping with the other values: start 5 and three steps of 2 make 11.
	item->setSerialCurrent(11);
	item->setSerialIndex(3);
	const auto written = item->serialization();
	EXPECT_EQ(written.at("serialNoType").string_value(), "14");
	EXPECT_EQ(written.at("serialNoIndex").int_value(), 3);

	const auto read = Rfid(written, 1.f, false, true);
	EXPECT_TRUE(read.isMatchSerialNumber());
	EXPECT_EQ(read.serialStart(), 5);
	EXPECT_EQ(read.serialIncrement(), 2);
	EXPECT_EQ(read.serialLength(), 4);
	EXPECT_EQ(read.serialPrefix(), "P-");
	EXPECT_EQ(read.serialSuffix(), "-S");
	EXPECT_EQ(read.serialCurrent(), 11);
	// The index 3 is written but starts from 0 when read; the current count is what carries the
	// state across.
	EXPECT_EQ(read.serialIndex(), 0);

	auto current = written;
	// A null and an absent key are treated alike: the count begins at the start value of 5.
	current["serialNoCurrent"] = json11::Json();
	EXPECT_EQ(Rfid(current, 1.f, false, true).serialCurrent(), 5);
	current.erase("serialNoCurrent");
	EXPECT_EQ(Rfid(current, 1.f, false, true).serialCurrent(), 5);
}

TEST_F(RfidTest, MissingOrBrokenKeysTakeTheValuesOfANewItem) {
	const auto fresh = Rfid();
	for (const auto key : {
			"rfidString",
			"rfidStorageArea",
			"rfidDataType",
			"x",
			"y",
			"width",
			"height",
			"type" }) {
		auto object = Element({});
		object.erase(key);
		const auto item = Rfid(object, 1.f, false, false);
		// Compares as strings. `key` is a plain pointer, and comparing two of those would compare
		// addresses.
		const auto is = [&](const char *name) {
			return std::string(key) == name;
		};
		EXPECT_EQ(item.text(), is("rfidString") ? "123456" : "A1B2") << key;
		EXPECT_EQ(item.storageArea(), is("rfidStorageArea") ? 1 : 2) << key;
		EXPECT_EQ(item.codeFormat(), is("rfidDataType") ? 0 : 1) << key;
		// The box needs both sides: without one of them the whole rect is that of a new item. An
		// absent x or y just becomes 0 and leaves the size alone. Erasing "type" changes none of
		// the values.
		const auto sized = !is("width") && !is("height");
		EXPECT_EQ(item.rect(), sized
			? QRectF(is("x") ? 0 : 8, is("y") ? 0 : 16, 120, 40)
			: fresh.rect()) << key;
	}

	// An empty or negative box leaves the rect as a new item has it.
	for (const auto width : { 0., -40. }) {
		// Zero and -40 are present and numeric, yet give no usable box, so they count like an
		// absent width.
		const auto item = Rfid(Element({ { "width", width } }), 1.f, false, false);
		EXPECT_EQ(item.rect(), fresh.rect()) << width;
	}

	// A serial binding without its counter reads as a new element.
	auto serial = Element({ { "serialNoType", "14" } });
	const auto item = Rfid(serial, 1.f, false, true);
	// The text falls back as well: "A1B2" stands in the object, but the whole element is given up
	// and not just its binding.
	EXPECT_EQ(item.text(), "123456");
	EXPECT_EQ(item.serialStart(), 1);

	// Values of the wrong kind.
	const auto odd = Rfid(
		Element({
			{ "rfidString", 12 },
			{ "rfidDataType", "1" },
			{ "x", "left" },
		}),
		1.f,
		false,
		false);
	// A key of the wrong kind differs from an absent one: json11 answers with an empty string or
	// 0, so the text is empty and not "123456", and the type is ASCII and not hex.
	EXPECT_EQ(odd.text(), "");
	EXPECT_EQ(odd.codeFormat(), 0);
	EXPECT_TRUE(odd.isErrorRfidContent());
}

TEST_F(RfidTest, ButtonPlacingLaterIsDroppedWithTheItem) {
	const auto item = add();
	const auto button = item->deleteButton();
	const auto placed = button->pos();
	// Moved away by hand before the delayed placing has run. Waiting lets the event loop run it,
	// and the button must come back to its place.
	button->setPos(0, 0);
	QTest::qWait(40);
	EXPECT_EQ(button->pos(), placed);

	// Deleted before the 10 ms are over.
	scene.removeItem(item);
	delete item;
	const auto other = add();
	delete other;
	// Gives a placing that was still due the time to run. The item and its button are gone by
	// then, so the test passes if it was dropped with them.
	QTest::qWait(40);

	// A scene that goes deletes the button with its items, in its order.
	{
		auto label = QGraphicsScene(0., 0., 200., 100.);
		prepare(label);
		label.addItem(new Rfid());
		// Long enough for the placing, so the scene is destroyed at the end of the block with the
		// button already in position.
		QTest::qWait(20);
	}
	const auto last = add();
	delete last->deleteButton();
	// The item notices that its button was deleted by someone else, so its own destructor does not
	// delete it a second time.
	EXPECT_EQ(last->deleteButton(), nullptr);
	delete last;
	SUCCEED();
}

TEST_F(RfidTest, PrintedImageLeavesItOutAndStatesLookRight) {
	const auto item = add();
	const auto white = [](const QImage &image) {
		for (auto y = 0; y != image.height(); ++y) {
			for (auto x = 0; x != image.width(); ++x) {
				if (image.pixel(x, y) != qRgb(255, 255, 255)) {
					return false;
				}
			}
		}
		return true;
	};
	scene.clearSelection();
	// The argument decides whether this item is part of the picture. Afterwards it must still be
	// visible, as leaving it out for one image may not hide it in the editor.
	EXPECT_TRUE(white(state().toImage(false)));
	EXPECT_FALSE(white(state().toImage(true)));
	EXPECT_TRUE(item->isVisible());

	// The states side by side: plain, selected, invalid, invalid and
	// selected, hovered, long content.
	auto sheet = QImage(
		QSizeF(kShown.width() * 3, kShown.height() * 2).toSize(),
		QImage::Format_ARGB32_Premultiplied);
	sheet.fill(Qt::white);
	auto p = QPainter(&sheet);
	auto pointer = Tests::ScenePointer(scene, kShown);
	// Puts picture `index` into a sheet of three columns and two rows: 4 goes to column 1 of row
	// 1.
	const auto shoot = [&](int index) {
		const auto image = Tests::RenderScene(scene, kShown, 1.);
		p.drawImage(
			QPointF(
				(index % 3) * kShown.width(),
				(index / 3) * kShown.height()),
			image);
	};
	item->setText("E2801160");
	item->setCodeFormat(RfidHex);
	shoot(0);
	item->setSelected(true);
	shoot(1);
	item->setSelected(false);
	item->setText("E28011G0");
	shoot(2);
	item->setSelected(true);
	shoot(3);
	item->setSelected(false);
	item->setText("E2801160");
	pointer.hover(kButton.center());
	shoot(4);
	// Leaves the button before the last picture, which would otherwise show the hovered state too.
	pointer.hover(QPointF(200, 120));
	item->setCodeFormat(RfidAscii);
	item->setText("Warehouse shelf 12, aisle B, bin 0042 - fragile goods");
	shoot(5);
	// The painter has to let go of the sheet before it is saved.
	p.end();
	Tests::SaveArtifact(sheet, "graphics_items_rfid_states");
}

} // namespace
