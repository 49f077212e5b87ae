/*
 * Reads label documents into scenes and checks what comes out: which entries become elements, what
 * is logged about the others, how bound texts and font names are resolved, and how much memory
 * reading takes. The documents are JSON built from fixture files with small edits, and the results
 * are compared by the elements' kind numbers, among them 0 for a picture, 4 for a text and 11 for
 * a shape. The row passed to parseLayers matters: 0 gives an editing scene with undo and unsaved
 * marks, 1 a scene for one data row without them. The memory tests take the peak before and after
 * parsing, so their documents must be complete before the first reading.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_document.h"
#include "Graphics/items/item_base.h"
#include "Graphics/widgets/Template/template.h"
#include "graphics_items/element_fixture.h"
#include "support/label_stock.h"
#include "support/peak_memory.h"
#include "support/scene_fixture.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Data/data_font.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_image.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/view.h"
#include "rpl/rpl.h"
#include "support/scene_pointer.h"
#include "support/test_integration.h"
#include "support/working_folder.h"
#include "ui/widgets/tooltip.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QUndoStack>

namespace {

using Graphics::Scene;
using Json = json11::Json;
using Object = Json::object;
using Tests::ElementFixture;

// Takes the object by value, so one fixture can be the base of several cases without a change in
// one reaching the others. An existing key is overwritten.
[[nodiscard]] Object With(Object object, const std::string &key, Json value) {
	object[key] = std::move(value);
	return object;
}

[[nodiscard]] Object Without(Object object, const std::string &key) {
	object.erase(key);
	return object;
}

// The rotation is set to 0, so that the tests on geometry and clicks work with an upright shape.
[[nodiscard]] Object Shape() {
	return With(ElementFixture("shape.json"), "rotationAngle", 0);
}

// Without the stringList the element's content is what data says, and edited tells a typed text
// from a placeholder.
[[nodiscard]] Object Text(const std::string &data, bool edited = true) {
	auto result = Without(ElementFixture("text_free.json"), "stringList");
	result["data"] = data;
	result["isEdited"] = edited;
	return result;
}

[[nodiscard]] int Count(const Scene &scene, int kind) {
	const auto kinds = Tests::Kinds(scene);
	return int(std::count(kinds.begin(), kinds.end(), kind));
}

// Gives the first match in the order of itemList, or null when the scene has none of that kind.
// The scene keeps ownership.
[[nodiscard]] Graphics::Item::Base *First(const Scene &scene, int kind) {
	for (const auto item : scene.itemList(false)) {
		const auto base = static_cast<Graphics::Item::Base*>(item);
		if (base->ID() == kind) {
			return base;
		}
	}
	return nullptr;
}

// Each file is of a different kind, so together they cover the twelve kinds the reader test
// expects.
const char *const kFixtures[] = {
	"address.json",
	"barcode.json",
	"line.json",
	"picture_embedded.json",
	"qrcode_excel.json",
	"rfid.json",
	"serial_number.json",
	"shape.json",
	"sticker.json",
	"text_free.json",
	"time.json",
	"table_merged.json",
};

class SceneReaderTest : public Tests::SceneSuite {
};

TEST_F(SceneReaderTest, EveryKindIsReadAndOtherEntriesAreSkipped) {
	auto entries = Json::array();
	for (const auto name : kFixtures) {
		entries.push_back(ElementFixture(name));
	}
	// Each bad entry is followed by a valid shape, so a reader that stopped at the first bad one
	// would come out short. An unknown number, a missing or textual type, and values that are no
	// object are all covered.
	for (const auto &skipped : std::vector<Json>{
			Object{ { "type", 7 } },
			Object{ { "type", 16 } },
			Object{ { "type", -1 } },
			Object{},
			Object{ { "type", "4" } },
			Json(5),
			Json("text"),
			Json(),
			Json::array{ Shape() } }) {
		entries.push_back(skipped);
		entries.push_back(Shape());
	}
	// One element for each of the twelve fixtures, then nine shapes, one after each of the nine
	// bad entries; with the fixture's own shape, kind 11 occurs ten times.
	const auto expected = std::vector<int>{
		0, 2, 3, 4, 5, 9, 10, 11, 12, 13, 14, 15,
		11, 11, 11, 11, 11, 11, 11, 11, 11 };
	auto sorted = expected;
	std::sort(sorted.begin(), sorted.end());

	auto layers = Scene(Tests::Stock(), nullptr);
	layers.parseLayers(Tests::Layers(entries), 1.f, 0, false, false);
	EXPECT_EQ(Tests::Kinds(layers), sorted);
	EXPECT_EQ(layers.excelItems().size(), 1);
	EXPECT_TRUE(layers.selectedItems().isEmpty());

	// The bare array, without an object with layers around it, must be read the same way.
	auto bare = Scene(Tests::Stock(), nullptr);
	bare.parseLayers(Json(entries), 1.f, 0, false, false);
	EXPECT_EQ(Tests::Kinds(bare), sorted);
}

TEST_F(SceneReaderTest, EverySkippedEntryIsLoggedWithItsIndexAndWhy) {
	const auto entries = Json::array{
		Shape(),
		Object{ { "type", 7 } },
		Json("text"),
		Json(5),
		Json::array{ Shape() },
		Object{},
		Object{ { "type", "4" } },
		Object{ { "type", 1e300 } },
		With(Shape(), "isMirrorSelected", true),
		Shape(),
	};
	// The numbers are positions in the document counted from 0, so the first line is about the
	// second entry. Entry 8, marked as a stored twin, is left out of the scene without a line.
	const auto expected = QStringList{
		"layer entry 1 skipped, element kind 7 is unknown.",
		"layer entry 2 skipped, it is no object.",
		"layer entry 3 skipped, it is no object.",
		"layer entry 4 skipped, it is no object.",
		"layer entry 5 skipped, it has no element kind.",
		"layer entry 6 skipped, it has no element kind.",
		"layer entry 7 skipped, element kind 1e+300 is unknown.",
	};
	const auto skipped = [] {
		return Tests::Log().mainLines().filter("layer entr");
	};
	// The log is shared by the whole process, so it is emptied first and holds nothing but the
	// lines of this parse.
	Tests::Log().clear();
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.parseLayers(Tests::Layers(entries), 1.f, 0, false, false);
	// Entries 0 and 9. The stored twin at 8 has no source element here, so nothing takes its
	// place.
	EXPECT_EQ(Count(scene, 11), 2);
	// A stored twin is no loss: it is made anew from its element.
	const auto lines = skipped();
	ASSERT_EQ(lines.size(), expected.size()) << lines.join('\n').toStdString();
	for (auto i = 0; i != expected.size(); ++i) {
		// Comparing the ends leaves room for whatever the log writes before the message.
		EXPECT_TRUE(lines[i].endsWith(expected[i])) << lines[i].toStdString();
	}

	// Pages and previews read the document again: nothing more is told.
	Tests::Log().clear();
	auto print = Scene(Tests::Stock(), nullptr);
	print.parseLayers(Tests::Layers(entries), 1.f, 1, false, true);
	EXPECT_TRUE(skipped().isEmpty());

	// Countless bad entries: a hundred lines and the rest counted.
	Tests::Log().clear();
	auto flood = Json::array(250, Json(5));
	auto many = Scene(Tests::Stock(), nullptr);
	many.parseLayers(Tests::Layers(flood), 1.f, 0, false, false);
	const auto flooded = skipped();
	ASSERT_EQ(flooded.size(), 101);
	// Of 250 bad entries the first 100 get a line each, and the last line sums up the remaining
	// 150, which makes 101.
	EXPECT_TRUE(flooded.back().endsWith("150 more layer entries skipped."));
}

// A few bytes of document ask for sides of 2^41: every kind is limited
// before it makes an image or a layout for them.
TEST_F(SceneReaderTest, HugeSizesAreLimitedBeforeAnythingIsMade) {
	auto entries = Json::array();
	for (const auto name : kFixtures) {
		auto object = ElementFixture(name);
		object["width"] = 2147483648180.5;
		object["height"] = 2147483648180.5;
		entries.push_back(object);
	}
	// Taken once the entries exist, so that the memory of the document itself is in the starting
	// figure and not in the growth.
	const auto before = Tests::PeakResidentKb(true);
	ASSERT_GT(before, 0);
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.parseLayers(Tests::Layers(entries), 1.f, 0, false, false);
	EXPECT_FALSE(scene.itemList(false).isEmpty());
	const auto grown = Tests::PeakResidentKb(false) - before;
	// The limit is in kB: 512 * 1024 is 512 MB for the whole set of elements.
	EXPECT_LT(grown, 512 * 1024) << grown << " kB";
}

// A label of many lines, well inside the file limit: the scene's index
// and the lines' buttons stay small however many there are, and the
// label is drawn and hit from them.
TEST_F(SceneReaderTest, ManyLinesOpenWithinBoundedMemory) {
	constexpr auto kLines = 20'000;
	auto entries = Json::array();
	entries.reserve(kLines);
	for (auto i = 0; i != kLines; ++i) {
		auto line = ElementFixture("line.json");
		line["locked"] = false;
		line["rotationAngle"] = (i * 7) % 360;
		line["width"] = 40 + i % 150;
		line["x"] = 5 + (i * 37) % 300;
		line["y"] = 5 + (i * 23) % 180;
		entries.push_back(std::move(line));
	}
	const auto window = Graphics::Item::EditorContext::Current().mainWindow();
	// Counts tooltips under the main window as well as top-level widgets, since a tooltip could be
	// made as either.
	const auto tips = [&] {
		return window->findChildren<Ui::ToolTipWidget*>().size()
			+ QApplication::topLevelWidgets().size();
	};
	const auto before = Tests::PeakResidentKb(true);
	ASSERT_GT(before, 0);
	auto scene = Scene(Tests::Stock(), nullptr);
	// Counted after the scene is made, so a difference at the end comes from reading, drawing or
	// hit-testing the lines.
	const auto tipsBefore = tips();
	scene.parseLayers(Tests::Layers(entries), 1.f, 0, false, false);
	EXPECT_EQ(scene.itemList(false).size(), kLines);
	// Drawing and hit-testing come before the second memory reading, so an index built lazily by
	// either is part of the measured growth.
	const auto image = Tests::RenderScene(scene, scene.sceneRect(), 1.);
	EXPECT_FALSE(image.isNull());
	const auto hit = scene.items(QPointF(160., 100.));
	EXPECT_FALSE(hit.isEmpty());
	const auto grown = Tests::PeakResidentKb(false) - before;
	// A line with its button and its record takes about 10 kB; the tree
	// index grown with the count took 1.4 GB for these.
	const auto used = 12LL * kLines;
	// The allowance is 12 kB a line, 240,000 kB for the 20,000 lines, plus the slack for the
	// allocator.
	EXPECT_LT(grown, used + Tests::AllocatorSlackKb(used)) << grown << " kB";
	// No tooltip is made for a button never hovered.
	EXPECT_EQ(tips(), tipsBefore);
}

// Embedded drawings of a few bytes that claim a huge size, and an honest
// large one: each is drawn within the largest side, its own smoothing
// included, and the pictures keep their sizes.
TEST_F(SceneReaderTest, DrawingsClaimingHugeSizesAreDrawnWithinTheBound) {
	const auto drawing = [](const QString &size, const QString &colour) {
		return (R"(<svg xmlns="http://www.w3.org/2000/svg" )" + size
			+ R"( viewBox="0 0 10 10"><rect x="2" y="2" width="6" )"
			+ R"(height="6" fill=")" + colour + R"("/></svg>)").toUtf8();
	};
	const auto picture = [](const QByteArray &svg) {
		return With(
			ElementFixture("picture_embedded.json"),
			"base64Data",
			svg.toBase64().toStdString());
	};
	const auto huge = QString(R"(width="100000" height="100000")");
	// Three colours make three different files, so a cache keyed by content could not serve them
	// from one picture and hide the cost.
	const auto colours = { "#ff0000", "#00ff00", "#0000ff" };
	auto entries = Json::array();
	for (const auto colour : colours) {
		entries.push_back(picture(drawing(huge, colour)));
	}
	entries.push_back(picture(drawing(R"(width="1000" height="2000")", "#000")));

	const auto working = Tests::WorkingFolder();
	ASSERT_TRUE(working.valid());
	const auto before = Tests::PeakResidentKb(true);
	ASSERT_GT(before, 0);
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.parseLayers(Tests::Layers(entries), 1.f, 0, false, false);
	auto sizes = std::vector<QSize>();
	for (const auto item : scene.itemList(false)) {
		const auto base = static_cast<Graphics::Item::Base*>(item);
		// The kind is checked before the cast, because static_cast does not test the type itself.
		if (base->ID() == 0) {
			sizes.push_back(
				static_cast<Graphics::Item::Image*>(base)->picture().size());
		}
	}
	// Ordering by width is enough: the picture 1000 wide comes first and the other three are
	// equal, so the order of the scene's items does not matter.
	std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) {
		return a.width() < b.width();
	});
	// The claimed side of 100000 is cut to 4096, while 1000 x 2000 lies within the bound and is
	// kept.
	EXPECT_EQ(sizes, (std::vector<QSize>{
		{ 1000, 2000 },
		{ 4096, 4096 },
		{ 4096, 4096 },
		{ 4096, 4096 },
	}));
	// An item keeps its picture, the copy of its source and its contrast
	// picture, 64 MB each for the huge ones, and one drawing is made at a
	// time; at three times their side a drawing would take 576 MB.
	const auto used = qint64(3 * 3 * 4096 * 4096 * 4 + 3 * 1000 * 2000 * 4
		+ 4096 * 4096 * 4) / 1024;
	const auto grown = Tests::PeakResidentKb(false) - before;
	// The allowance before slack is 678,797 kB: nine pictures of 4096 x 4096 and three of 1000 x
	// 2000 at four bytes a pixel, plus one large drawing in the making. The sum of 695,088,640
	// bytes is worked out in int and still fits; a fourth huge drawing with its copies would too,
	// but much larger figures need a wider type from the first factor on.
	EXPECT_LT(grown, used + Tests::AllocatorSlackKb(used))
		<< grown << " kB";
}

// Damaged and hostile documents: never a crash, and the valid shapes
// around a bad entry are still read.
TEST_F(SceneReaderTest, HostileDocumentsKeepTheValidNeighbours) {
	// By default two shapes are expected, the valid ones that stand on both sides of the bad
	// entry.
	struct Case {
		std::string name;
		Json document;
		int shapes = 2;
	};
	const auto around = [](Json entry) {
		return Tests::Layers({ Shape(), std::move(entry), Shape() });
	};
	// The loop wraps the object in 300 arrays, so the entry itself is an array and no element,
	// however deep a reader looks.
	auto deep = Json(Object{ { "type", 4 } });
	for (auto i = 0; i != 300; ++i) {
		deep = Json(Json::array{ deep });
	}
	// Here each level is a text whose data is the next object. The innermost one has the kind of a
	// shape, but it is a value inside an element and no layer entry.
	auto deepObject = Json(Object{ { "type", 11 } });
	for (auto i = 0; i != 300; ++i) {
		deepObject = Json(Object{ { "type", 4 }, { "data", deepObject } });
	}
	// A long run of entries without a kind, with the one valid shape at the very end, so the
	// reader has to get through them all.
	auto empties = Json::array(10'000, Json(Object{}));
	empties.push_back(Shape());

	auto cases = std::vector<Case>();
	for (const auto name : kFixtures) {
		cases.push_back({
			std::string("missing zIndex: ") + name,
			around(Without(ElementFixture(name), "zIndex")) });
	}
	const auto text = Text("abc");
	const auto bound = ElementFixture("text_excel_fixed.json");
	cases.insert(cases.end(), {
		{ "text x as text", around(With(text, "x", "a")) },
		{ "text data as number", around(With(text, "data", 5)) },
		{ "attribution as array", around(With(text, "textAttribution", Json::array{})) },
		{ "font id as huge number", around(With(text, "textAttribution",
			Object{ { "fontId", 1e300 }, { "fontName", "A" } })) },
		{ "font id as text", around(With(text, "textAttribution",
			Object{ { "fontId", "7x" }, { "fontName", "A" } })) },
		{ "type huge", around(With(text, "type", 1e300)) },
		{ "type fraction", around(With(Shape(), "type", 11.5)) },
		{ "type negative huge", around(With(text, "type", -1e300)) },
		{ "bound column as text", around(With(bound, "excelTextColumn", "2")) },
		{ "bound column huge", around(With(bound, "excelTextColumn", 1e300)) },
		{ "binding flag as text", around(With(text, "isMatchExcel", "yes")) },
		{ "serial type as object", around(With(text, "serialNoType", Object{})) },
		{ "twin flag as number", around(With(Shape(), "isMirrorSelected", 1)) },
		{ "mirror id as array", around(With(Shape(), "mirrorId", Json::array{ 1 })) },
		{ "nested 300 deep", around(deep) },
		{ "data nested 300 deep", around(deepObject) },
		{ "10,000 empty objects", Tests::Layers(empties), 1 },
		{ "layers an object", Object{ { "layers", Object{ { "0", Shape() } } } }, 0 },
		{ "layers a text", Object{ { "layers", "[]" } }, 0 },
		{ "layers missing", Object{ { "items", Json::array{ Shape() } } }, 0 },
		{ "document a number", Json(3), 0 },
		{ "document null", Json(), 0 },
	});
	for (const auto &c : cases) {
		// Each document is read twice, as an editing scene at row 0 and as a print scene at row 1
		// with another scale, because the two take different paths.
		for (const auto print : { false, true }) {
			auto scene = print
				? std::make_unique<Scene>(
					Tests::Stock(), Json(), 300.f / 203.f, 1, nullptr,
					false, true, nullptr, true, false)
				: std::make_unique<Scene>(Tests::Stock(), nullptr);
			// The print scene was made with a null document, so its elements come from this call
			// alone, at the scale it was given.
			scene->parseLayers(c.document, scene->scale(), print ? 1 : 0, false, print);
			EXPECT_GE(Count(*scene, 11), c.shapes) << c.name;
			// One shape more is allowed because the entry in the middle may itself be read as one:
			// the shape fixture without its zIndex, for example, gives three.
			EXPECT_LE(Count(*scene, 11), c.shapes + 1) << c.name;
		}
	}
}

// Three entries give three elements, but not the same three: the stored twin is dropped, and a new
// one is made from the locked source that shares its mirror id. The free shape has no twin.
TEST_F(SceneReaderTest, StoredTwinsAreMadeAnewAndLockedSourcesStayLocked) {
	auto source = With(Shape(), "mirrorId", "{stored}");
	source["locked"] = true;
	auto stored = With(Shape(), "mirrorId", "{stored}");
	stored["isMirrorSelected"] = true;
	auto free = With(Shape(), "x", 200);

	auto scene = Scene(Tests::Stock(), nullptr);
	scene.parseLayers(Tests::Layers({ source, stored, free }), 1.f, 0, false, false);
	ASSERT_EQ(scene.itemList(false).size(), 3);
	// With true the list leaves twins out, so the source and the free shape remain.
	ASSERT_EQ(scene.itemList(true).size(), 2);
	auto twins = 0;
	for (const auto item : scene.itemList(false)) {
		const auto base = static_cast<Graphics::Item::Base*>(item);
		if (!base->getIsMirrorSelected()) {
			continue;
		}
		++twins;
		const auto partner = base->mirrorPartner();
		ASSERT_NE(partner, nullptr);
		// The link must lead both ways, and just one of the two may carry the twin flag.
		EXPECT_EQ(partner->mirrorPartner(), base);
		EXPECT_FALSE(partner->getIsMirrorSelected());
		EXPECT_TRUE(partner->isLocked());
		EXPECT_FALSE(base->mirrorId().isEmpty());
		// The pair gets a fresh id in place of the stored one, and both sides must agree on it.
		EXPECT_NE(base->mirrorId(), "{stored}");
		EXPECT_EQ(base->mirrorId(), partner->mirrorId());
	}
	EXPECT_EQ(twins, 1);
	EXPECT_TRUE(scene.selectedItems().isEmpty());
}

// The document has a placeholder and a typed text. A count of 1 means the placeholder was dropped,
// which happens for print and preview alike unless keep is set; 2 means both were read.
TEST_F(SceneReaderTest, RenderingScenesDropUneditedTexts) {
	const auto document = Tests::Layers({
		Text("Double click to Edit", false),
		Text("typed"),
	});
	struct Case {
		const char *name;
		bool preview;
		bool print;
		bool keep;
		int texts;
	};
	for (const auto &c : {
			Case{ "print", false, true, false, 1 },
			Case{ "print preview", true, false, false, 1 },
			Case{ "data-selection preview", true, false, true, 2 },
			Case{ "print keeping", false, true, true, 1 } }) {
		auto scene = Scene(
			Tests::Stock(), document, 1.f, 1, nullptr,
			c.preview, c.print, nullptr, c.print, c.keep);
		EXPECT_EQ(Count(scene, 4), c.texts) << c.name;
	}
	// An editing scene keeps the placeholder, since the user still has to be able to click it.
	auto editing = Scene(Tests::Stock(), nullptr);
	editing.init(document, 1.f, 0);
	EXPECT_EQ(Count(editing, 4), 2);
}

TEST_F(SceneReaderTest, BoundTextShowsTheCellOfItsRowWhileTheFileExists) {
	auto dir = QTemporaryDir();
	ASSERT_TRUE(dir.isValid());
	const auto path = dir.filePath("cities.xlsx");
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.setExcelDocument(Tests::Workbook(path, {
		{ "Name", "Code", "City" },
		{ "Anna", "A1", "Paris" },
		{ "Ben", "B2", "Lyon" },
	}));
	scene.setExcelSelected(std::make_shared<Data::DataExcelSelected>());
	scene.excelSelected()->sheetColTypes = { {}, {}, {} };
	for (const auto column : { 0, 1, 2 }) {
		scene.excelSelected()->setColSelected(column);
	}
	// Sheet row 0 holds the titles, so the data rows are 1 and 2. The current index counts within
	// this selection from 0, so 1 stands for the row of Ben.
	scene.excelSelected()->selectedRows = { 1, 2 };
	scene.setExcelRowIndex(1);

	const auto object = ElementFixture("text_excel_fixed.json");
	const auto stored = QString("Column text that wraps over lines");
	// Makes the element for one row and returns its text. The element is not handed to the scene,
	// so the unique_ptr must delete it. The -2 stands in for a missing element, which then fails
	// the check instead of being dereferenced.
	const auto shown = [&](int row) {
		const auto item = std::unique_ptr<Graphics::Item::Excel>(
			scene.newExcelItemByJson(object, 1.f, row, true, false, false));
		EXPECT_NE(item, nullptr);
		EXPECT_EQ(item ? item->excelColumn() : -2, 2);
		return item ? item->text() : QString();
	};
	// Rows passed here count from 1 within the selection: 1 is Paris and 2 is Lyon. 0 means the
	// scene's current index, set to 1 above, which is Lyon again. Row 3 is past the two selected
	// ones and falls back to the text stored in the element.
	EXPECT_EQ(shown(1), "City:Paris");
	EXPECT_EQ(shown(0), "City:Lyon");
	EXPECT_EQ(shown(2), "City:Lyon");
	EXPECT_EQ(shown(3), stored);
	// The sheet has three columns, so column 7 has no cell and the stored text stays.
	EXPECT_EQ(scene.reloadText(With(object, "excelTextColumn", 7), 1)
		.at("data").string_value(), stored.toStdString());
	// With neither a row 9 nor a stored text there is nothing to fall back to, and data comes out
	// empty.
	EXPECT_EQ(scene.reloadText(Without(object, "data"), 9).at("data"), "");

	// Read from a document: a twin is never listed among the bound ones.
	scene.parseLayers(Tests::Layers({ object }), 1.f, 0, false, false);
	ASSERT_EQ(scene.excelItems().size(), 1);
	// Parsed at row 0, the element shows the current row, Lyon.
	const auto read = static_cast<Graphics::Item::Excel*>(scene.excelItems()[0]);
	EXPECT_EQ(read->text(), "City:Lyon");
	EXPECT_TRUE(read->isMatchExcel());

	// The scene still holds the opened workbook, yet once the file is gone the stored text is
	// shown.
	ASSERT_TRUE(QFile::remove(path));
	EXPECT_EQ(shown(1), stored);
	// Other kinds are not bound through this.
	EXPECT_EQ(scene.newExcelItemByJson(Shape(), 1.f, 1, true, false, false), nullptr);
	EXPECT_EQ(scene.newExcelItemByJson(Object(), 1.f, 1, true, false, false), nullptr);
}

TEST_F(SceneReaderTest, DownloadedFontNamesChangeOnlyWhereTheyNameTheFont) {
	// The font has two names: documents may carry fontName, while fontDatabaseName is the one that
	// has to be written in its place.
	auto font = Data::Font::FontData();
	font.fontID = 7101;
	font.fontName = "DejaVu Sans";
	font.fontDatabaseName = "DejaVu Serif";
	Data::Font::addRemoteFontToDatabase(font);

	const auto attribution = [](Json id, std::string name) {
		// The map is copied while the temporary fixture is still alive; a reference to it would
		// dangle after this statement.
		auto result = ElementFixture("text_free.json").at("textAttribution")
			.object_items();
		result["fontId"] = std::move(id);
		result["fontName"] = std::move(name);
		return result;
	};
	// The cell's text is the same as the font's name, so a replacement by plain search over the
	// document would show up as a changed text.
	const auto cell = [](std::string name, Json::array merged) {
		return Json(Object{
			{ "fontName", std::move(name) },
			{ "text", "DejaVu Sans" },
			{ "formItemMerge", std::move(merged) } });
	};
	struct Case {
		const char *name;
		Object before;
		Object after;
	};
	const auto text = Text("DejaVu Sans");
	// The id may be a number or a numeric text, but it has to be known, and an empty name stays
	// empty. Cells have no id of their own: they change when their name equals the one in the
	// table's attributes, merged cells included. DejaVu Sans Mono merely begins with that name and
	// is kept, as are the stray 3 and "x".
	const auto cases = std::vector<Case>{
		{ "text attributes",
			With(text, "textAttribution", attribution(7101, "DejaVu Sans")),
			With(text, "textAttribution", attribution(7101, "DejaVu Serif")) },
		{ "numeric text id",
			With(text, "textAttribution", attribution("7101", "DejaVu Sans")),
			With(text, "textAttribution", attribution("7101", "DejaVu Serif")) },
		{ "empty name",
			With(text, "textAttribution", attribution(7101, "")),
			With(text, "textAttribution", attribution(7101, "")) },
		{ "unknown id",
			With(text, "textAttribution", attribution(7199, "DejaVu Sans")),
			With(text, "textAttribution", attribution(7199, "DejaVu Sans")) },
		{ "table cells",
			Object{
				{ "textAttribution", attribution(7101, "DejaVu Sans") },
				{ "formAttribution", Json::array{
					cell("DejaVu Sans", { cell("DejaVu Sans", {}), 3 }),
					cell("DejaVu Sans Mono", {}),
					"x" } } },
			Object{
				{ "textAttribution", attribution(7101, "DejaVu Serif") },
				{ "formAttribution", Json::array{
					cell("DejaVu Serif", { cell("DejaVu Serif", {}), 3 }),
					cell("DejaVu Sans Mono", {}),
					"x" } } } },
	};
	for (const auto &c : cases) {
		auto object = c.before;
		Graphics::RenameDownloadedFont(object);
		// The objects are sorted maps, so equal content gives equal dumps, and a failure prints
		// both documents.
		EXPECT_EQ(Json(object).dump(), Json(c.after).dump()) << c.name;
	}

	// A name that JSON must escape is kept whole, and the element read.
	font.fontID = 7102;
	font.fontDatabaseName = "DejaVu Serif";
	// Font 7102 keeps the first font's fontName, so the text below is stored under a name that
	// does not match the registered one. It is still written back as DejaVu Serif, so the id
	// decides here.
	Data::Font::addRemoteFontToDatabase(font);
	auto scene = Scene(Tests::Stock(), nullptr);
	scene.parseLayers(Tests::Layers({
		With(text, "textAttribution", attribution(7101, "DejaVu Sans")),
		With(Text("Bad\"Name\\"), "textAttribution",
			attribution(7102, "Bad\"Name\\")),
	}), 1.f, 0, false, false);
	ASSERT_EQ(Count(scene, 4), 2);
	auto texts = std::vector<std::pair<std::string, std::string>>();
	for (const auto item : scene.itemList(false)) {
		// Writing the elements out again shows the font name that reached them through the whole
		// read, next to a text that must be unchanged.
		const auto written = static_cast<Graphics::Item::Base*>(item)
			->serialization();
		texts.emplace_back(
			written.at("data").string_value(),
			written.at("textAttribution")["fontName"].string_value());
	}
	std::sort(texts.begin(), texts.end());
	EXPECT_EQ(texts, (std::vector<std::pair<std::string, std::string>>{
		{ "Bad\"Name\\", "DejaVu Serif" },
		{ "DejaVu Sans", "DejaVu Serif" } }));
}

// Row 0 is the editing case and row 1 the other. Each expectation with row != 0 therefore reads:
// the saved mark and the lock change at row 0 and stay at row 1.
TEST_F(SceneReaderTest, OnlyAnEditingRowGetsSavingAndReactions) {
	for (const auto row : { 0, 1 }) {
		auto scene = Scene(Tests::Stock(), nullptr);
		auto view = Graphics::View(&scene, 0);
		scene.parseLayers(
			Tests::Layers({ With(Shape(), "locked", true) }),
			1.f,
			row,
			false,
			false);
		const auto shape = First(scene, 11);
		ASSERT_NE(shape, nullptr);
		// Reading the document may have touched the mark, so it is set right before the change
		// whose effect is checked.
		view.setSaved(true);
		shape->setRect(QRectF(0, 0, 60, 40));
		EXPECT_EQ(view.isSaved(), row != 0) << row;

		// The new rect has cleared the mark at row 0, so it is set again; otherwise the last check
		// could not tell what the click did.
		view.setSaved(true);
		auto pointer = Tests::ScenePointer(scene);
		// The badge's place is worked out after setRect, from the shape's present size, since the
		// click has to hit the badge to unlock it.
		const auto icon = shape->mapToScene(
			shape->lockIconRect().center()).toPoint();
		pointer.press(icon);
		pointer.release(icon);
		EXPECT_EQ(shape->isLocked(), row != 0) << row;
		EXPECT_EQ(view.undoStack()->count(), row ? 0 : 1) << row;
		EXPECT_EQ(view.isSaved(), row != 0) << row;
		// The unlock made one step at row 0, and undoing it must bring the lock back. At row 1 the
		// stack is empty and there is nothing to undo.
		if (!row) {
			view.undoStack()->undo();
			EXPECT_TRUE(shape->isLocked());
		}
	}
}

} // namespace
