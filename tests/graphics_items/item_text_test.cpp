/*
 * Exercises text items read from JSON objects or built directly: how they are sized, restyled
 * through setters, laid out and written back. Most tests take a small valid object, change a key
 * or two through helpers that pass objects by value, and hand it to the fixture's read, which
 * gives an item or null. The fixture makes its scene the context's current one before a test body
 * creates an item. Many checks compare two items, one that went through a series of changes and
 * one brought straight to the same state, so that expected sizes need not depend on the metrics of
 * a particular font.
 */
#include "Graphics/items/item_text.h"

#include "Data/data_font.h"
#include "Graphics/items/item_text_control.h"
#include "element_fixture.h"
#include "support/editor_context_for_tests.h"
#include "support/test_integration.h"
#include "ui/text/text_util.h"
#include "rpl/with_next.h"

#include <QtCore/QFile>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QGraphicsScene>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <cmath>
#include <limits>
#include <memory>

namespace {

using namespace Graphics::Item;

// The smallest object a text item is read from.
[[nodiscard]] json11::Json::object Minimal(const std::string &data = "Hi") {
	// These nine keys are the ones that MissingRequiredKeyMakesNoItemAndIsLogged takes away one at
	// a time, each absence giving null. A zIndex of 2002 is read back unchanged, so tests about
	// other things see no shift in it.
	return json11::Json::object{
		{ "type", 4 },
		{ "x", 100 },
		{ "y", 50 },
		{ "width", 30 },
		{ "height", 34 },
		{ "rotationAngle", 0 },
		{ "locked", false },
		{ "zIndex", 2002 },
		{ "data", data },
	};
}

// The object comes in by value, so the caller's copy is untouched and calls can be nested:
// With(With(Minimal(), "width", 300), "height", 200) changes two keys. An existing key is
// overwritten and a new one is added.
[[nodiscard]] json11::Json::object With(
		json11::Json::object object,
		const std::string &key,
		json11::Json value) {
	object[key] = std::move(value);
	return object;
}

// Erasing a key that is not there does nothing, so a misspelled key would leave the object whole
// and show up as a test that gets an item where it expects null.
[[nodiscard]] json11::Json::object Without(
		json11::Json::object object,
		const std::string &key) {
	object.erase(key);
	return object;
}

// Lays the given values over a set of defaults, so a test names only what it is about.
// Attribution({ { "fontSize", 12 } }) still carries alignment 1 and line spacing 1, while the size
// of 34 is replaced by 12.
[[nodiscard]] json11::Json::object Attribution(json11::Json::object values) {
	auto result = json11::Json::object{
		{ "alignment", 1 },
		{ "fontName", "Alibaba PuHuiTi 2.0" },
		{ "fontSize", 34 },
		{ "lineSpacing", 1 },
	};
	for (auto &[key, value] : values) {
		result[key] = value;
	}
	return result;
}

using Tests::Dump;

// Members are destroyed in reverse order: first the items in owned, then the scene with the items
// still in it, and last the context under which they were all created. Keep that order when adding
// members.
class TextTest : public ::testing::Test {
protected:
	TextTest() {
		context.setCurrentScene(&scene);
	}

	// Read as the scene reads: bound kinds by their stored flags.
	Text *read(
			const json11::Json::object &object,
			double scale = 1.,
			bool addToScene = true) {
		// Both flags come from the object itself. With json11 a value of the wrong type reads as
		// false or as an empty string, so a serialNoType stored as a number counts as no serial
		// kind.
		const auto excel = ElementValue(object, "isMatchExcel").bool_value();
		const auto serial = !ElementValue(object, "serialNoType")
			.string_value().empty();
		auto item = Text::fromJson(object, scale, excel, serial);
		if (!item) {
			return nullptr;
		}
		const auto result = item.release();
		// From here on exactly one side owns the item: the scene once it is added, or the owned
		// list. The returned pointer is only borrowed in both cases.
		if (addToScene) {
			scene.addItem(result);
		} else {
			owned.emplace_back(result);
		}
		return result;
	}

	// Builds an item without any stored object, so no saved box or lines take part in its size.
	// The scene owns the result.
	Text *make(const QString &text, QPointF position = QPointF(20, 20)) {
		const auto result = new Text(position, text, false, false, false, false);
		scene.addItem(result);
		return result;
	}

	Tests::EditorContextForTests context;
	QGraphicsScene scene{ 0., 0., 400., 240. };
	// Holds the items that read was told to keep out of the scene. A test that adds one of them to
	// the scene later has to release it here, so that the scene is its only owner.
	std::vector<std::unique_ptr<Text>> owned;

};

// A text value above 2001 is kept and any other has 2001 added: 2002 stays 2002, 2001 becomes 4002
// and 5 becomes 2006. The int limits show that the same rule holds at both ends of the range.
TEST_F(TextTest, StoredZValuesStayInTheirBands) {
	struct Case {
		int stored = 0;
		double expected = 0.;
	};
	const Case cases[] = {
		{ 5, 2006. },
		{ 2002, 2002. },
		{ 3000, 3000. },
		{ 2001, 4002. },
		{ 0, 2001. },
		{ INT_MAX, double(INT_MAX) },
		{ INT_MIN, double(INT_MIN) + 2001. },
	};
	for (const auto &[stored, expected] : cases) {
		const auto item = read(With(Minimal(), "zIndex", stored));
		ASSERT_NE(item, nullptr);
		EXPECT_EQ(item->zValue(), expected) << stored;
	}
	// Other kinds have bands of their own. A picture's 5 is raised by 1001 to 1006, a shape's 0 is
	// raised to 1 while its 5 stays, and the Rfid kind gives 0 for a stored 5.
	EXPECT_EQ(ReadElementZValue(Core::GraphicsType::Picture, 5), 1006.);
	EXPECT_EQ(ReadElementZValue(Core::GraphicsType::Shape, 0), 1.);
	EXPECT_EQ(ReadElementZValue(Core::GraphicsType::Shape, 5), 5.);
	EXPECT_EQ(ReadElementZValue(Core::GraphicsType::Rfid, 5), 0.);
	// A fraction is dropped before the band applies.
	EXPECT_EQ(ReadElementZValue(Core::GraphicsType::Text, 2002.7), 2002.);
}

TEST_F(TextTest, FontValuesAreScaledAndRoundedAwayFromZero) {
	// Reads an item with the given stored size at the given scale and returns the pixel size that
	// its model ends up with. The check inside compares the model's number with the font it hands
	// out for drawing.
	const auto sized = [&](int fontSize, double scale) {
		const auto item = read(With(
			Minimal(),
			"textAttribution",
			Attribution({ { "fontSize", fontSize } })), scale);
		// What is drawn carries the size that is written.
		EXPECT_EQ(
			item->fontModel().font().pixelSize(),
			item->fontModel().pixelSize()) << fontSize << " at " << scale;
		return item->fontModel().pixelSize();
	};
	// The size a new model starts from.
	EXPECT_EQ(sized(12, 1.), 12);
	// 12 * 0.4 is 4.8 and rounds to 5. Below, 12 * 0.01 is 0.12 and would round to 0, so the lower
	// bound of 1 applies, and INT_MAX is cut to the upper bound of 1000.
	EXPECT_EQ(sized(12, 0.4), 5);
	EXPECT_EQ(sized(12, 0.01), 1);
	EXPECT_EQ(sized(12, 2.), 24);
	EXPECT_EQ(sized(INT_MAX, 1.), 1000);

	// Letter spacing is rounded but not scaled: 1.5 at scale 2 gives 2, where scaling first would
	// have given 3.
	const auto spaced = read(With(
		Minimal(),
		"textAttribution",
		Attribution({ { "letterSpaces", 1.5 } })), 2.);
	EXPECT_EQ(spaced->fontModel().letterSpacing(), 2.);

	// Two keys can hold the direction. When both are present "direction" wins, so direct 0 with
	// direction 1 is vertical; "direct" counts when it stands alone, as in the next object.
	const auto both = read(With(
		Minimal(),
		"textAttribution",
		Attribution({ { "direct", 0 }, { "direction", 1 } })));
	EXPECT_EQ(both->fontModel().direction(), TextVertical);
	const auto old = read(With(
		Minimal(),
		"textAttribution",
		Attribution({ { "direct", 1 } })));
	EXPECT_EQ(old->fontModel().direction(), TextVertical);

	// An unknown code such as 9 falls back to centred, the same result as for code 1.
	const auto alignments = std::vector<std::pair<int, Qt::Alignment>>{
		{ 0, Qt::AlignLeft },
		{ 1, Qt::AlignHCenter | Qt::AlignVCenter },
		{ 2, Qt::AlignRight },
		{ 3, Qt::AlignJustify },
		{ 9, Qt::AlignHCenter | Qt::AlignVCenter },
	};
	for (const auto &[stored, expected] : alignments) {
		const auto item = read(With(
			Minimal(),
			"textAttribution",
			Attribution({ { "alignment", stored } })));
		EXPECT_EQ(item->fontModel().alignment(), expected) << stored;
	}
}

TEST_F(TextTest, PlaceholderStateFollowsTheStoredText) {
	const auto real = read(Minimal("Hi"));
	EXPECT_TRUE(real->isEdited());
	EXPECT_EQ(real->defaultTextColor(), QColor(Qt::black));

	// The text outranks the stored flag: an empty text is not edited even though the object says
	// that it is.
	const auto empty = read(With(Minimal(""), "isEdited", true));
	EXPECT_FALSE(empty->isEdited());
	EXPECT_EQ(empty->defaultTextColor(), QColor(Qt::gray));

	const auto placeholder = read(With(
		Minimal("Double click to Edit"),
		"isEdited",
		false));
	EXPECT_FALSE(placeholder->isEdited());
	EXPECT_EQ(placeholder->defaultTextColor(), QColor(Qt::gray));
	// A font applied without an edit step is drawn, and the placeholder
	// stays one.
	const auto doc = placeholder->textControl()->document();
	// A copy of the model's font with another family, used below to change the font through
	// setFont.
	auto font = placeholder->fontModel().font();
	font.setFamily("Monospace");
	// The cases run in order on the same placeholder, so the second starts with the letter spacing
	// set by the first. Each returns whether the change reached the document, which keeps a setter
	// that does nothing from passing.
	const auto cases = std::vector<std::pair<const char*, std::function<bool()>>>{
		{ "letter spacing", [&] {
			placeholder->setLetterSpacing(3.);
			return doc->defaultFont().letterSpacing() == 3.;
		} },
		{ "document font", [&] {
			placeholder->setFont(font);
			return doc->defaultFont().family() == "Monospace";
		} },
	};
	for (const auto &[name, change] : cases) {
		EXPECT_TRUE(change()) << name;
		EXPECT_FALSE(placeholder->isEdited()) << name;
		EXPECT_EQ(placeholder->defaultTextColor(), QColor(Qt::gray)) << name;
		EXPECT_FALSE(placeholder->serialization().at("isEdited").bool_value())
			<< name;
	}
	// Unlike the two changes above, setBold counts as an edit: the placeholder becomes real text,
	// turns black and is written with isEdited true.
	placeholder->setBold(true);
	EXPECT_TRUE(placeholder->isEdited());
	EXPECT_EQ(placeholder->defaultTextColor(), QColor(Qt::black));
	EXPECT_TRUE(placeholder->serialization().at("isEdited").bool_value());
}

TEST_F(TextTest, StoredLinesSizeTheItemUntilTheFontChanges) {
	// The text has no line break and fits on one line at width 500, so the two lines can come only
	// from the stored list.
	auto object = Minimal("alpha beta");
	object["stringList"] = json11::Json::array{ "alpha", "beta" };
	object["width"] = 500;
	const auto item = read(object);
	EXPECT_EQ(item->textList(), QStringList({ "alpha", "beta" }));
	const auto twoLines = item->rect().height();

	// Changing the size drops the stored lines and breaks the text anew. It is one line again, and
	// so the item gets lower than it was with two.
	item->setPixelSize(16);
	EXPECT_EQ(item->textList(), QStringList({ "alpha beta" }));
	EXPECT_LT(item->rect().height(), twoLines);
}

// A new size leaves the text laid out at its width: its document measures
// what a fresh layout of it measures, and no size in between shows.
TEST_F(TextTest, ANewSizeLeavesTheTextLaidOutAtItsWidth) {
	struct Case {
		const char *text;
		int width;
	};
	// The three texts cover the ways lines come about: one short line, wrapping at a narrow width,
	// and hard breaks in the text itself.
	for (const auto &one : std::initializer_list<Case>{
			{ "alpha", 500 },
			{ "alpha beta gamma delta epsilon", 60 },
			{ "one\ntwo\nthree", 300 } }) {
		const auto changed = read(With(
			With(Minimal(one.text), "width", one.width),
			"textAttribution",
			Attribution({ { "fontSize", 12 } })));
		const auto doc = changed->textControl()->document();
		// Copied before the change, as the height to beat once the size goes from 12 to 30.
		const auto twelve = doc->size();
		changed->setPixelSize(30);
		EXPECT_NE(doc->pageSize(), QSizeF(0., 0.)) << one.text;
		// The clone has a layout of its own, computed from scratch for the same page size. Equal
		// sizes therefore mean that nothing measured at the old font size is left in the changed
		// document.
		const auto fresh = std::unique_ptr<QTextDocument>(doc->clone());
		fresh->setPageSize(doc->pageSize());
		EXPECT_EQ(doc->size(), fresh->size()) << one.text;
		EXPECT_GT(doc->size().height(), twelve.height()) << one.text;
	}
}

// A text whose layout is held through a run of sizes draws, measures and
// ends as one given each size directly, its document included.
TEST_F(TextTest, AHeldLayoutDrawsAndEndsAsTheSizeSetDirectly) {
	for (const auto &[content, width] : std::vector<std::pair<std::string, int>>{
			{ "alpha", 500 },
			{ "alpha beta gamma delta epsilon", 60 },
			{ "one\ntwo\nthree", 300 } }) {
		const auto object = With(
			With(Minimal(content), "width", width),
			"textAttribution",
			Attribution({ { "fontSize", 12 } }));
		const auto held = read(object);
		const auto direct = read(object);
		// The two items share one scene, so they are set 120 apart to keep one from being drawn
		// into the other's picture.
		held->setPos(0, 0);
		direct->setPos(0, 120);
		const auto shot = [&](Text *item) {
			return Tests::RenderScene(scene, item->sceneBoundingRect(), 1.);
		};
		// While the hold lasts only the item's rectangle, lines and picture are compared. The
		// documents are compared after the release, when the held one has to have caught up.
		held->setDocumentLayoutHeld(true);
		// The sizes go up and then below the starting 12, so the state at the end is neither the
		// first size nor the largest one passed on the way.
		for (const auto size : { 14, 22, 9 }) {
			held->setPixelSize(size);
			direct->setPixelSize(size);
			EXPECT_EQ(held->boundingRect(), direct->boundingRect()) << content;
			EXPECT_EQ(held->textList(), direct->textList()) << content;
			EXPECT_EQ(shot(held), shot(direct)) << content << " " << size;
		}
		held->setDocumentLayoutHeld(false);
		const auto heldDoc = held->textControl()->document();
		const auto directDoc = direct->textControl()->document();
		EXPECT_EQ(heldDoc->defaultFont(), directDoc->defaultFont()) << content;
		EXPECT_EQ(heldDoc->size(), directDoc->size()) << content;
		// The default font is only part of the state: the characters carry a format with a font
		// too, and both have to end at the last size.
		EXPECT_EQ(
			QTextCursor(heldDoc).charFormat().font(),
			QTextCursor(directDoc).charFormat().font()) << content;
		EXPECT_EQ(held->boundingRect(), direct->boundingRect()) << content;
		// The two were placed at different heights on purpose, so "y" is left out. All other
		// written keys must match.
		auto a = held->serialization();
		auto b = direct->serialization();
		a.erase("y");
		b.erase("y");
		EXPECT_EQ(json11::Json(a).dump(), json11::Json(b).dump()) << content;
		// removeItem hands ownership back to the caller, hence the deletes. Leaving the pair in
		// the scene would put it under the next pair, which is placed at the same two positions.
		scene.removeItem(held);
		scene.removeItem(direct);
		delete held;
		delete direct;
	}
}

// A merge sets a text of many lines at once: every line takes the row
// spacing, as in the same text read from its document.
TEST_F(TextTest, ManyLinesSetAtOnceAreSpacedAsRead) {
	auto lines = QStringList();
	for (auto i = 0; i != 12; ++i) {
		lines.push_back(QString("Line %1").arg(i));
	}
	const auto joined = lines.join('\n');
	const auto object = [&](const QString &data, double spacing) {
		return With(
			With(Minimal(data.toStdString()), "width", 300),
			"textAttribution",
			Attribution({ { "lineSpacing", spacing } }));
	};
	const auto stored = read(object(joined, 1.5));
	// Starts from a single line with the same spacing and width, so the other eleven lines arrive
	// through setText and not through reading.
	const auto set = read(object("one", 1.5));
	set->setText(joined);
	set->refreshSize();
	// The read item is refreshed as well, so that both sizes come from the same measuring and not
	// from the stored box.
	stored->refreshSize();
	EXPECT_EQ(set->text(), joined);
	EXPECT_EQ(set->rect().size(), stored->rect().size());

	// Guards the comparison above, which would also pass if both items ignored the spacing. Going
	// from 1 to 1.5 should add nearly half the height; the factor 1.3 leaves room for what does
	// not grow with the spacing.
	const auto single = read(object(joined, 1.));
	single->refreshSize();
	EXPECT_GT(stored->rect().height(), single->rect().height() * 1.3);
}

TEST_F(TextTest, StoredBoxIsKeptWhenAtLeastOneLineTaller) {
	// A stored height of 1 is too small to be kept, so the item measures itself. That gives the
	// height of one line without naming a font metric.
	const auto line = read(With(Minimal("Hi"), "height", 1))->rect().height();
	const auto keptObject = With(
		With(Minimal("Hi"), "height", 200),
		"width",
		150);
	const auto kept = read(keptObject);
	EXPECT_EQ(kept->rect().height(), 200.);
	EXPECT_EQ(kept->rect().width(), 150. + ElementContentMargin());

	// Five more than a line is less than one extra line, so the stored height is dropped and the
	// item closes up to its text.
	const auto shrunk = read(With(Minimal("Hi"), "height", line + 5));
	EXPECT_EQ(shrunk->rect().height(), line);
}

TEST_F(TextTest, ExcelBoundPositionLeavesOutMarginAndTab) {
	auto object = Minimal("Hi");
	object["isMatchExcel"] = true;
	object["excelTextColumn"] = 3;
	const auto item = read(object);
	ASSERT_NE(item, nullptr);
	// Reading takes 4 off x and 9 off y: 100 becomes 96 and 50 becomes 41. Writing has to add the
	// same amounts, or a bound item would drift with every save.
	EXPECT_EQ(item->pos(), QPointF(96., 41.));
	EXPECT_EQ(item->excelColumn(), 3);

	// The way back: position 100, 50 is written as 104, 59 and read again as 100, 50.
	item->setPos(100, 50);
	const auto written = item->serialization();
	EXPECT_EQ(written.at("x").number_value(), 104.);
	EXPECT_EQ(written.at("y").number_value(), 59.);
	const auto back = read(written);
	EXPECT_EQ(back->pos(), QPointF(100., 50.));
}

TEST_F(TextTest, MainItemForgetsARemovedTwin) {
	const auto main = read(Minimal("Hi"));
	// The twin is kept out of the scene at first, which stands for a twin that has been removed
	// while the main item still points to it.
	const auto twin = read(With(Minimal("Hi"), "isMirrorSelected", true), 1., false);
	twin->setIsMirrorSelected(true);
	main->setMirrorId("{pair}");
	twin->setMirrorId("{pair}");
	main->setMirrorPartner(twin);
	twin->setMirrorPartner(main);
	// The main item writes the pair's id only while its partner is in a scene. The twin writes its
	// own id in either case.
	EXPECT_EQ(main->serialization().at("mirrorId").string_value(), "");
	EXPECT_EQ(twin->serialization().at("mirrorId").string_value(), "{pair}");

	scene.addItem(twin);
	// The scene owns the twin now, so the list gives up its pointer. This relies on the twin being
	// the last item that was read outside the scene.
	owned.back().release();
	EXPECT_EQ(main->serialization().at("mirrorId").string_value(), "{pair}");

	// A stored null reads as not being a twin.
	const auto nulled = read(With(Minimal(), "isMirrorSelected", nullptr));
	EXPECT_FALSE(nulled->getIsMirrorSelected());
}

TEST_F(TextTest, MissingRequiredKeyMakesNoItemAndIsLogged) {
	for (const auto key : {
			"zIndex",
			"data",
			"width",
			"height",
			"x",
			"y",
			"locked",
			"rotationAngle",
			"type" }) {
		// Cleared on each pass, so that a message logged for an earlier key cannot satisfy the
		// check for this one.
		Tests::Log().clear();
		EXPECT_EQ(Text::fromJson(Without(Minimal(), key), 1.), nullptr) << key;
		EXPECT_TRUE(Tests::Log().mainContains(
			QString("Element Error: missing key ") + key)) << key;
	}
	// A serial item needs more keys than a plain one. With the type, start and length present the
	// missing increment alone makes reading fail, and adding it below is enough to get an item.
	auto serial = Minimal();
	serial["serialNoType"] = "4";
	serial["serialNoStart"] = 1;
	serial["serialNoLength"] = 3;
	EXPECT_EQ(Text::fromJson(serial, 1., false, true), nullptr);
	EXPECT_TRUE(Tests::Log().mainContains(
		"Element Error: missing key serialNoIncrement"));
	serial["serialNoIncrement"] = 1;
	EXPECT_NE(Text::fromJson(serial, 1., false, true), nullptr);
}

// A text read with its lines lays its document out only when asked or
// changed, and then as one laid out all along: its size, where a point
// falls in it, and its size at a new width, asked first or changed first.
TEST_F(TextTest, ADocumentReadWithItsLinesIsLaidOutWhenAskedAsALiveOne) {
	for (const auto name : {
			"text_free.json",
			"text_excel_fixed.json",
			"text_serial.json" }) {
		// Once a size is asked for, the layout exists. The second pass skips the questions, so
		// that the new width is the first thing to reach a document that has not been laid out
		// yet.
		for (const auto askFirst : { true, false }) {
			const auto item = read(Tests::ElementFixture(name));
			ASSERT_NE(item, nullptr) << name;
			const auto doc = item->textControl()->document();
			const auto live = std::unique_ptr<QTextDocument>(doc->clone());
			live->setPageSize(doc->pageSize());
			// Half the present width forces a different layout, and the lower bound of 1 keeps the
			// width positive even for an empty document.
			const auto narrower = std::max(live->size().width() / 2., 1.);
			if (askFirst) {
				EXPECT_EQ(doc->size(), live->size()) << name;
				// Three quarters across and half way down lies inside the document, so the answer
				// depends on where lines and characters really fall.
				const auto point = QPointF(
					live->size().width() * 0.75,
					live->size().height() / 2.);
				EXPECT_EQ(
					doc->documentLayout()->hitTest(point, Qt::FuzzyHit),
					live->documentLayout()->hitTest(point, Qt::FuzzyHit))
					<< name;
			}
			doc->setTextWidth(narrower);
			live->setTextWidth(narrower);
			EXPECT_EQ(doc->size(), live->size()) << name << " " << askFirst;
		}
	}
}

// Two separate promises: what is written matches the stored fixture, and an item read from the
// written form is in the same state as the first one.
TEST_F(TextTest, FixturesWriteBackByteForByte) {
	for (const auto name : {
			"text_free.json",
			"text_excel_fixed.json",
			"text_serial.json" }) {
		const auto fixture = Tests::ElementFixture(name);
		const auto first = read(fixture);
		ASSERT_NE(first, nullptr) << name;
		const auto written = first->serialization();
		const auto second = read(written);
		ASSERT_NE(second, nullptr) << name;
		EXPECT_EQ(Dump(*first), Dump(*second)) << name;
		Tests::ExpectWrittenAsStored(fixture, written, name);
	}
}

TEST_F(TextTest, ShortFreeTextIsOneLineAndLongTextWrapsAtTheLabel) {
	const auto item = make("Short");
	// A copy of the item's own font model, so the expected size is measured with the same font
	// without touching the item.
	auto model = Font(item->fontModel());
	// The natural width, as a document's text is measured when read, so
	// that an edit and its undo give the width back unchanged.
	const auto width = Util::TextUtil::paintMeasureTextSize(
		QStringList("Short"),
		model).width();
	EXPECT_EQ(item->rect().width(), width + ElementContentMargin());
	EXPECT_EQ(item->textList(), QStringList("Short"));
	const auto doc = item->textControl()->document();
	EXPECT_EQ(doc->defaultTextOption().wrapMode(), QTextOption::NoWrap);
	EXPECT_EQ(item->rect().height(), Util::TextUtil::paintMeasureTextSize(
		QStringList("Short"),
		model).height());

	// Forty words make 199 characters, far more than fit into the scene's width of 400 at the size
	// of a new item. The trailing underscore is there because long is a keyword.
	const auto long_ = make(QString("word ").repeated(40).trimmed());
	EXPECT_GT(long_->textList().size(), 1);
	EXPECT_LE(long_->rect().width(), scene.sceneRect().width()
		+ ElementContentMargin() + 1.);
	// The wrap mode belongs to each document: the short item still does not wrap after a wrapping
	// one was made beside it.
	EXPECT_EQ(doc->defaultTextOption().wrapMode(), QTextOption::NoWrap);
	EXPECT_EQ(
		long_->textControl()->document()->defaultTextOption().wrapMode(),
		QTextOption::WrapAnywhere);
}

// A size refresh measures again only what changed: after each change an
// item sizes itself, its document and its smallest size as one made in
// that state does, and a second refresh changes nothing.
TEST_F(TextTest, RefreshedSizeFollowsEveryChangeAsAFreshItem) {
	// Long enough to pass the scene's width, so the case using it switches the item from one line
	// to wrapped text.
	const auto wide = QString("word ").repeated(40).trimmed();
	struct Case {
		const char *name = "";
		std::function<void(Text*)> change;
	};
	const auto cases = std::vector<Case>{
		{ "narrow text", [](Text *t) { t->setText("il"); } },
		{ "wide text", [](Text *t) { t->setText("WWWW"); } },
		{ "wrapping text", [=](Text *t) { t->setText(wide); } },
		{ "empty text", [](Text *t) { t->setText(QString()); } },
		{ "larger font", [](Text *t) { t->setPixelSize(40); } },
		{ "italic", [](Text *t) { t->setItalic(true); } },
		{ "letter spacing", [](Text *t) { t->setLetterSpacing(6.); } },
		{ "vertical", [](Text *t) { t->setDirection(TextVertical); } },
	};
	for (const auto &c : cases) {
		// Each case gets a new item, refreshed and asked for its smallest size before the change.
		// Any measurement the item keeps is then filled in, and one that wrongly survives the
		// change shows up below.
		const auto item = make("Mm");
		item->refreshSize();
		(void)item->minimumSize();
		c.change(item);
		item->refreshSize();
		// Read back from what the item writes: measured only in this state.
		const auto fresh = read(item->serialization());
		ASSERT_NE(fresh, nullptr) << c.name;
		fresh->refreshSize();
		const auto document = [](Text *t) {
			return t->textControl()->document();
		};
		EXPECT_EQ(item->minimumSize(), fresh->minimumSize()) << c.name;
		EXPECT_EQ(item->rect().size(), fresh->rect().size()) << c.name;
		EXPECT_EQ(document(item)->textWidth(), document(fresh)->textWidth())
			<< c.name;
		EXPECT_EQ(
			document(item)->defaultTextOption().wrapMode(),
			document(fresh)->defaultTextOption().wrapMode()) << c.name;

		// Taken after the first refresh: with nothing changed in between, a second one must not
		// move either value.
		const auto size = item->rect().size();
		const auto width = document(item)->textWidth();
		item->refreshSize();
		EXPECT_EQ(item->rect().size(), size) << c.name;
		EXPECT_EQ(document(item)->textWidth(), width) << c.name;
	}
}

TEST_F(TextTest, NewItemIsCentredLargeAndEdited) {
	const auto item = make("Hello", QPointF(30, 40));
	// The position is taken as given. The centring of a new item is that of the text in its box,
	// not of the item in the scene.
	EXPECT_EQ(item->pos(), QPointF(30, 40));
	EXPECT_EQ(item->fontModel().pixelSize(), 34);
	EXPECT_EQ(item->fontModel().alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
	EXPECT_TRUE(item->isEdited());
	EXPECT_EQ(item->defaultTextColor(), QColor(Qt::black));
	EXPECT_EQ(item->part(), DirectLeft | DirectRight);
	EXPECT_EQ(item->text(), "Hello");
}

TEST_F(TextTest, SettersAreRefusedWhileLocked) {
	const auto item = make("Hello");
	// From here the setters are refused without an error, so the values expected below are simply
	// those a new item starts with: size 34, horizontal, centred, not bold.
	item->setLocked(true);
	item->setBold(true);
	item->setPixelSize(50);
	item->setDirection(TextVertical);
	item->setAlignment(Qt::AlignRight);
	EXPECT_FALSE(item->fontModel().isBold());
	EXPECT_EQ(item->fontModel().pixelSize(), 34);
	EXPECT_EQ(item->fontModel().direction(), TextHorizontal);
	EXPECT_EQ(item->fontModel().alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
}

TEST_F(TextTest, AlignmentAlreadySetChangesNothing) {
	const auto item = make("Hello");
	const auto doc = item->textControl()->document();
	// Counts the document's change signals. Setting the present alignment must send none, and a
	// real change exactly one, since every signal makes listeners work.
	auto contents = 0;
	QObject::connect(doc, &QTextDocument::contentsChanged, [&] { ++contents; });
	item->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
	EXPECT_EQ(contents, 0);
	item->setAlignment(Qt::AlignRight);
	EXPECT_EQ(contents, 1);
	EXPECT_EQ(item->fontModel().alignment(), Qt::AlignRight);

	auto changes = 0;
	item->changes() | rpl::with_next([&] { ++changes; }, item->lifetime());
	// With true as its second argument setFamily reports a change even though the family stays the
	// same. With false the same call is silent, so the count remains at 1.
	item->setFamily(item->fontModel().family(), true);
	EXPECT_EQ(changes, 1);
	item->setFamily(item->fontModel().family(), false);
	EXPECT_EQ(changes, 1);
}

TEST_F(TextTest, BadValuesAreClampedToNeutralOnes) {
	const auto infinity = std::numeric_limits<double>::infinity();
	auto object = Minimal("Hi");
	// Infinities, a NaN, huge numbers and wrong types are put in together. The scale of 1e300
	// given to read adds overflow: 1e308 times 1e300 does not fit a double, so finite input can
	// become infinite on the way.
	object["x"] = infinity;
	object["y"] = 1e308;
	object["width"] = -infinity;
	object["height"] = std::numeric_limits<double>::quiet_NaN();
	object["rotationAngle"] = "ninety";
	object["zIndex"] = "high";
	object["locked"] = 1;
	object["stringList"] = "not a list";
	object["textAttribution"] = Attribution({
		{ "fontSize", 1e308 },
		{ "letterSpaces", -1e308 },
		{ "lineSpacing", infinity },
		{ "direction", 7 },
	});
	const auto item = read(object, 1e300);
	ASSERT_NE(item, nullptr);
	EXPECT_TRUE(std::isfinite(item->pos().x()));
	EXPECT_TRUE(std::isfinite(item->pos().y()));
	EXPECT_TRUE(std::isfinite(item->rect().width()));
	EXPECT_TRUE(std::isfinite(item->rect().height()));
	// "high" is not a number and reads as 0, which the text band raises to 2001. In the same way a
	// "locked" of 1 is not a bool and reads as false.
	EXPECT_EQ(item->zValue(), 2001.);
	EXPECT_FALSE(item->isLocked());
	EXPECT_EQ(item->rotation(), 0.);
	EXPECT_LE(item->fontModel().pixelSize(), 1000);
	EXPECT_GE(item->fontModel().pixelSize(), 1);
	EXPECT_LE(item->fontModel().rowSpacing(), 100.);
	EXPECT_EQ(item->fontModel().direction(), TextHorizontal);

	// Data of the wrong type still makes an item, unlike a missing key: its text is empty and it
	// is treated as a placeholder.
	const auto wrongData = read(With(Minimal(), "data", 5));
	ASSERT_NE(wrongData, nullptr);
	EXPECT_EQ(wrongData->text(), "");
	EXPECT_FALSE(wrongData->isEdited());
}

TEST_F(TextTest, MissingFamilyFallsBackToTheDownloadedFontOfItsId) {
	// The catalogue name and the database name differ on purpose. The item has to take the second,
	// the one under which the font can be found for drawing.
	auto font = Data::Font::FontData();
	font.fontID = 7001;
	font.fontName = "Catalogue Serif";
	font.fontDatabaseName = "DejaVu Serif";
	Data::Font::addRemoteFontToDatabase(font);

	struct Case {
		const char *name = nullptr;
		int fontId = 0;
		QString family;
	};
	// The stored family wins if it exists, even when an id comes with it. Otherwise the id leads
	// to the registered font, and an unknown id or an empty name ends at the default family.
	for (const auto &test : {
			Case{ "DejaVu Sans", 7001, "DejaVu Sans" },
			Case{ "No Such Family", 7001, "DejaVu Serif" },
			Case{ "No Such Family", 7002, "Alibaba PuHuiTi 2.0" },
			Case{ "", 0, "Alibaba PuHuiTi 2.0" } }) {
		const auto item = read(With(Minimal(), "textAttribution", Attribution({
			{ "fontName", test.name },
			{ "fontId", test.fontId },
		})));
		ASSERT_NE(item, nullptr);
		EXPECT_EQ(item->fontModel().family(), test.family) << test.name;
	}
}

} // namespace
