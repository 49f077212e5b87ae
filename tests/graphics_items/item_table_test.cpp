/*
 * Checks a table scene item end to end: reading it from JSON, editing it through its inner grid
 * widget, painting it and writing it back. The fixture's add() turns a JSON object into a table
 * owned by the scene, and reread() sends a table through its own serialization, so many tests
 * compare stored numbers with the values that come back. Input tests send synthetic mouse and key
 * events to the viewports and watch the widget's rpl streams. Painting tests grab the viewport or
 * header and compare single pixels. The context menu is shared by the whole process, so the test
 * that looks at its creation resets it first.
 */
#include "test_item.h"

#include "Data/data_font.h"
#include "Graphics/items/commands/base.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_delegate.h"
#include "Graphics/items/item_table_header.h"
#include "Graphics/items/item_table_overlay.h"
#include "Graphics/items/item_table_proxy.h"
#include "Graphics/items/item_table_widget.h"
#include "element_fixture.h"
#include "rpl/with_next.h"
#include "support/scene_pointer.h"
#include "table_fixture.h"
#include "support/test_artifacts.h"
#include "styles/palette.h"
#include "styles/style_Graphics.h"

#include <QtGui/QClipboard>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTableWidgetItem>

namespace {

using namespace Graphics::Item;
using Tests::Recorder;
using Json = json11::Json;
using Tests::Cell;
using Tests::Cells;
using Tests::TableObject;

// Returns a reference into the object passed in, so that object has to outlive the result. Callers
// either keep the serialization in a local or copy the array within the same statement. A missing
// key throws from at(), while json11 gives an empty array for a value of another type.
[[nodiscard]] const Json::array &Written(const Json::object &object) {
	return object.at("formAttribution").array_items();
}

// Drops the process-wide table menu, so the next use makes it again.
void ForgetSharedMenu() {
	// The three go together: DefaultCellFormat expects no actions and a null menu before the first
	// use, then exact counts after it, and leftovers in one of them would upset those numbers.
	Table::Impl::_menuActions.clear();
	Table::Impl::_menu = nullptr;
	kTableMenuAction.clear();
}

// Supplies the scene that the tables live in and the two ways of making one, from JSON or from
// another table.
class TableTest : public Tests::ItemSceneTest {
protected:
	// Ownership passes from the smart pointer to the scene, so tests use the raw pointer without
	// deleting it. A refused document records a failure and gives null; tests that expect a
	// refusal call Table::fromJson directly.
	Table *add(const Json::object &object, double scale = 1.) {
		auto table = Table::fromJson(object, scale);
		EXPECT_NE(table, nullptr);
		if (!table) {
			return nullptr;
		}
		const auto result = table.release();
		scene.addItem(result);
		return result;
	}
	// Writes the table and reads what it wrote into a new one.
	Table *reread(Table *table) {
		// The source table stays in the scene beside the new one, and the copy is read at scale 1.
		return add(table->serialization());
	}
};

TEST_F(TableTest, ZValueBands) {
	// Stored zIndex against the z value after reading: 0 becomes 1, 1 becomes 2, while 2 and 7
	// stay as they are.
	for (const auto &[stored, z] : std::vector<std::pair<double, double>>{
			{ 0., 1. },
			{ 1., 2. },
			{ 2., 2. },
			{ 7., 7. } }) {
		const auto table = add(TableObject(1, 1, Cells(1, 1), {
			{ "zIndex", stored } }));
		EXPECT_EQ(table->zValue(), z) << stored;
	}
	const auto table = add(TableObject(1, 1, Cells(1, 1)));
	// The adjustment belongs to the read, not the write: 1.5 set on the item is written as 1.5 and
	// becomes 2 when read again.
	table->setZValue(1.5);
	EXPECT_EQ(table->serialization().at("zIndex").number_value(), 1.5);
	EXPECT_EQ(reread(table)->zValue(), 2.);
}

TEST_F(TableTest, AlignmentAndWeightCodes) {
	const auto table = add(TableObject(1, 4, Cells(1, 4)));
	const auto widget = table->tableWidget();
	// Covers both horizontal codes: the centred cell is written as 1, the left one as 0.
	widget->item(0, 0)->setData(
		Qt::TextAlignmentRole,
		int(Qt::AlignHCenter | Qt::AlignVCenter));
	widget->item(0, 1)->setData(
		Qt::TextAlignmentRole,
		int(Qt::AlignLeft | Qt::AlignVCenter));
	// Works on a copy of the item's font and sets it back, so family and size stay while the
	// weight changes.
	const auto weigh = [&](int column, int weight) {
		auto font = widget->item(0, column)->font();
		font.setWeight(weight);
		widget->item(0, column)->setFont(font);
	};
	// 57 and 63 are Qt's Medium and DemiBold, the neighbours on either side of the bold threshold:
	// the first is written as not bold, the second as bold.
	weigh(2, 57);
	weigh(3, 63);

	const auto written = table->serialization();
	const auto &cells = Written(written);
	ASSERT_EQ(cells.size(), 4u);
	EXPECT_EQ(cells[0]["horizontalAlign"].int_value(), 1);
	EXPECT_EQ(cells[1]["horizontalAlign"].int_value(), 0);
	EXPECT_FALSE(cells[2]["isBold"].bool_value());
	EXPECT_TRUE(cells[3]["isBold"].bool_value());

	const auto back = add(written)->tableWidget();
	// AlignCenter is AlignHCenter together with AlignVCenter, so code 1 restores both flags.
	EXPECT_EQ(
		back->item(0, 0)->data(Qt::TextAlignmentRole).toInt(),
		int(Qt::AlignCenter));
	// Code 0 comes back as AlignLeft alone; the vertical flag set above is not part of what is
	// stored.
	EXPECT_EQ(
		back->item(0, 1)->data(Qt::TextAlignmentRole).toInt(),
		int(Qt::AlignLeft));
	// One boolean holds the weight, so the exact value is lost in the round trip: 57 returns as 50
	// and 63 as 75.
	EXPECT_EQ(back->item(0, 2)->font().weight(), 50);
	EXPECT_EQ(back->item(0, 3)->font().weight(), 75);
}

TEST_F(TableTest, MergedBlockRoundTrip) {
	const auto table = add(TableObject(2, 2, Cells(2, 2)));
	// One row by two columns: (0,1) becomes covered by (0,0).
	table->tableWidget()->setSpan(0, 0, 1, 2);

	const auto written = table->serialization();
	const auto &cells = Written(written);
	// Four cells give three entries, because the covered (0,1) moves into the formItemMerge list
	// of its top-left cell. The others follow in row order.
	ASSERT_EQ(cells.size(), 3u);
	EXPECT_EQ(cells[0]["text"].string_value(), "0,0");
	const auto &merged = cells[0]["formItemMerge"].array_items();
	ASSERT_EQ(merged.size(), 1u);
	EXPECT_EQ(merged[0]["rowNum"].int_value(), 0);
	EXPECT_EQ(merged[0]["colNum"].int_value(), 1);
	EXPECT_EQ(cells[1]["text"].string_value(), "1,0");
	EXPECT_EQ(cells[2]["text"].string_value(), "1,1");

	// The span is rebuilt from the merged list: an entry at row 0, column 1 under (0,0) gives a
	// block of one row and two columns.
	const auto back = add(written)->tableWidget();
	EXPECT_EQ(back->rowSpan(0, 0), 1);
	EXPECT_EQ(back->columnSpan(0, 0), 2);
	// A covered cell keeps its item and text beneath the span, so splitting the block later can
	// bring "0,1" back.
	ASSERT_NE(back->item(0, 1), nullptr);
	EXPECT_EQ(back->item(0, 1)->text(), "0,1");
	// The block's lines are laid out over both columns.
	EXPECT_EQ(
		Written(add(written)->serialization())[0]["stringList"].dump(),
		R"(["0,0"])");
}

// Rows lower than the editing minimum keep their heights: the table reads,
// draws and writes back as it was stored.
TEST_F(TableTest, MergedFixtureReadsAndWritesBackUnchanged) {
	const auto fixture = Tests::ElementFixture("table_merged.json");
	const auto table = add(fixture);
	ASSERT_NE(table, nullptr);
	const auto widget = table->tableWidget();
	EXPECT_EQ(widget->rowHeight(0), 30);
	EXPECT_EQ(widget->rowHeight(1), 30);
	EXPECT_EQ(widget->rowHeight(2), 40);
	// The content rect is the sum of the rows, 30 + 30 + 40, which fails if a single low row is
	// raised on reading.
	EXPECT_EQ(table->contentRect().height(), 100.);
	EXPECT_EQ(table->contentRect().width(), 200.);
	// The item writes an empty cell's one empty line; the document keeps
	// what it read for an unchanged table.
	auto expected = Json(fixture).dump();
	// The text matches because json11 keeps object keys sorted and writes them with fixed spacing,
	// which puts stringList right before text.
	const auto empty = std::string(R"("stringList": [], "text": "")");
	// The search goes on one character past the last match. The replacement holds [""] where the
	// needle has [], so a replaced place is not found again and the loop ends.
	for (auto at = expected.find(empty); at != std::string::npos;
			at = expected.find(empty, at + 1)) {
		expected.replace(at, empty.size(), R"("stringList": [""], "text": "")");
	}
	// Comparing whole dumps catches a changed, added or dropped key anywhere, and the second
	// comparison shows that another round trip changes nothing more.
	EXPECT_EQ(Tests::Dump(*table), expected);
	EXPECT_EQ(Tests::Dump(*reread(table)), expected);
}

TEST_F(TableTest, LengthsAndScale) {
	auto cells = Cells(2, 2);
	const auto sized = [&](int index, int width) {
		// A Json value can't be changed in place, so the cell's object is copied out, edited and
		// put back.
		auto cell = cells[index].object_items();
		cell["width"] = width;
		cells[index] = cell;
	};
	// Indexes run row by row, so 0 and 2 are column 0, and 1 and 3 are column 1. Column 0 holds
	// widths 0 and 60 and gets 60: a zero doesn't count. Column 1 holds 50 and 60 and gets 50, the
	// upper cell's width.
	sized(0, 0);
	sized(2, 60);
	sized(1, 50);
	sized(3, 60);
	const auto table = add(TableObject(2, 2, cells));
	EXPECT_EQ(table->tableWidget()->columnWidth(0), 60);
	EXPECT_EQ(table->tableWidget()->columnWidth(1), 50);

	// Read at scale 2, so the stored width of 40 becomes an 80 pixel column.
	const auto scaled = add(TableObject(1, 1, Json::array{
		Cell(0, 0, "a", { { "width", 40 } }) }), 2.);
	const auto widget = scaled->tableWidget();
	EXPECT_EQ(widget->item(0, 0)->font().pixelSize(), 44);
	EXPECT_EQ(widget->columnWidth(0), 80);
	EXPECT_EQ(widget->rowHeight(0), 80);
	const auto grid = scaled->mapToScene(scaled->contentRect()).boundingRect();
	EXPECT_DOUBLE_EQ(grid.left(), 20.);
	EXPECT_DOUBLE_EQ(grid.top(), 40.);
	// Written back as it stands: the grid where it is, its lengths.
	const auto written = scaled->serialization();
	EXPECT_DOUBLE_EQ(written.at("x").number_value(), 20.);
	EXPECT_EQ(Written(written)[0]["width"].int_value(), 80);
	EXPECT_EQ(Written(written)[0]["fontSize"].int_value(), 44);

	// No rows is a valid table, unlike a negative count: the item exists, its content rect is null
	// and both counts are written back.
	const auto empty = add(TableObject(0, 3, Json::array()));
	EXPECT_TRUE(empty->contentRect().isNull());
	const auto object = empty->serialization();
	EXPECT_EQ(object.at("rowNumbers").int_value(), 0);
	EXPECT_EQ(object.at("columnNumbers").int_value(), 3);
	EXPECT_TRUE(Written(object).empty());
	const auto viewport = empty->tableWidget()->viewportMargins();
	EXPECT_EQ(
		empty->minimumSize().height(),
		viewport.top() + viewport.bottom() + 20.);
	// Without rows the cells take no room; the grid asks for its margins.
	auto cellSizes = Recorder<QSize>(empty->tableWidget()->cellsSizeChanges());
	auto requests = Recorder<QSize>(empty->tableWidget()->sizeRequests());
	// This change makes both streams fire after the recorders are listening. The checks look at
	// the last value, so the number of notifications on the way doesn't matter.
	empty->tableWidget()->setColumnCount(4);
	ASSERT_FALSE(cellSizes.values.empty());
	EXPECT_EQ(cellSizes.values.back(), QSize(0, 0));
	ASSERT_FALSE(requests.values.empty());
	EXPECT_EQ(requests.values.back(), QSize(
		viewport.left() + viewport.right() + 2,
		viewport.top() + viewport.bottom() + 2));
}

// Covers the two sources of a cell's lines: wrapping the text at the column width when writing,
// and a stored list when reading.
TEST_F(TableTest, StoredLinesFollowTheLayout) {
	// Returns the line list by value, as the serialization it comes from is a temporary.
	const auto lines = [&](const std::string &text, int width) {
		const auto table = add(TableObject(1, 1, Json::array{
			Cell(0, 0, text, { { "width", width } }) }));
		return Written(table->serialization())[0]["stringList"];
	};
	EXPECT_EQ(lines("one\ntwo", 400).dump(), R"(["one", "two"])");
	EXPECT_EQ(lines("", 400).dump(), R"([""])");
	const auto word = std::string("abcdefghijklmnopqrstuvwxyz");
	// A single word has no place to break at a space, so a 60 pixel column has to split it between
	// letters. The pieces must be non-empty and join to the same 26 letters.
	const auto broken = lines(word, 60).array_items();
	ASSERT_GT(broken.size(), 1u);
	auto joined = std::string();
	for (const auto &line : broken) {
		EXPECT_FALSE(line.string_value().empty());
		joined += line.string_value();
	}
	EXPECT_EQ(joined, word);

	// Read lines are kept for painting until an edit clears them.
	const auto table = add(TableObject(1, 1, Json::array{
		Cell(0, 0, "x", { { "stringList", Json::array{ "a", "b" } } }) }));
	// The stored lines "a" and "b" differ from the text "x", which proves that the role holds what
	// was read and not a fresh wrap.
	const auto item = table->tableWidget()->item(0, 0);
	EXPECT_TRUE(item->data(CellInitDrawRole).toBool());
	EXPECT_EQ(
		item->data(CellLinesRole).toStringList(),
		QStringList({ "a", "b" }));
	// Clears both the flag and the lines, and accepts null, so callers may pass a cell that has no
	// item.
	clearJsonInitDrawState(item);
	clearJsonInitDrawState(nullptr);
	EXPECT_FALSE(item->data(CellInitDrawRole).toBool());
	EXPECT_FALSE(item->data(CellLinesRole).isValid());
	// A stringList that is not an array counts as no prepared lines, and the cell is left to be
	// wrapped.
	const auto noList = add(TableObject(1, 1, Json::array{
		Cell(0, 0, "x", { { "stringList", "a" } }) }));
	EXPECT_FALSE(
		noList->tableWidget()->item(0, 0)->data(CellInitDrawRole).toBool());
}

TEST_F(TableTest, CellFamilies) {
	// The font is registered before the table is read, so its id can already be resolved when the
	// cells get their fonts.
	auto font = Data::Font::FontData();
	font.fontID = 9171;
	font.fontName = "Table Remote Sans";
	font.fontDatabaseName = "Table Remote Family";
	font.fontResourceUrl = "https://fonts.example/remote.ttf";
	Data::Font::addRemoteFontToDatabase(font);

	// Two cells share an unknown family name and differ in the id: 9171 is registered and gives
	// the database family, 9172 is not and falls back to the default family. The third keeps the
	// family Cell() gives it.
	const auto table = add(TableObject(1, 3, Json::array{
		Cell(0, 0, "a", { { "fontName", "No Such Family" }, { "fontId", 9171 } }),
		Cell(0, 1, "b", { { "fontName", "No Such Family" }, { "fontId", 9172 } }),
		Cell(0, 2, "c") }));
	const auto widget = table->tableWidget();
	EXPECT_EQ(widget->item(0, 0)->font().family(), "Table Remote Family");
	EXPECT_EQ(widget->item(0, 1)->font().family(), "Alibaba PuHuiTi 2.0");
	EXPECT_EQ(widget->item(0, 2)->font().family(), "DejaVu Sans");

	// Plain auto copies the array out of the temporary serialization; a reference here would
	// dangle after this statement.
	const auto cells = Written(table->serialization());
	// The id and address of a registered font are written again, so a later read can resolve the
	// same font. A cell without one writes id 0.
	EXPECT_EQ(cells[0]["fontId"].int_value(), 9171);
	EXPECT_EQ(
		cells[0]["fontUrl"].string_value(),
		"https://fonts.example/remote.ttf");
	EXPECT_EQ(cells[2]["fontId"].int_value(), 0);
	EXPECT_EQ(cells[2]["fontUrl"].string_value(), "");
}

// A page drawn from what a table read writes, before the event loop
// turns, draws it as it was stored: locked, without its frame.
TEST_F(TableTest, TheLockComesWithTheRead) {
	for (const auto locked : { true, false }) {
		// Names the loop value in a failure message, since both passes share the same checks.
		SCOPED_TRACE(locked);
		const auto stored = TableObject(
			1,
			1,
			Cells(1, 1),
			{ { "locked", locked } });
		const auto table = add(stored);
		ASSERT_NE(table, nullptr);
		EXPECT_EQ(table->isLocked(), locked);
		EXPECT_EQ(table->serialization().at("locked").bool_value(), locked);
		// Checked on both sides of the event loop: the lock must hold right after the read, and
		// nothing queued may change it afterwards.
		QCoreApplication::processEvents();
		EXPECT_EQ(table->isLocked(), locked);
	}
}

// Calls the table's undo callback directly, without running a command, to see which notifications
// follow from each command id.
TEST_F(TableTest, UndoNotifications) {
	const auto table = add(TableObject(3, 2, Cells(3, 2)));
	const auto widget = table->tableWidget();
	const auto toolView = widget->toolView();
	// Two cells: a selection the tool view has buttons for.
	widget->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 1), true);
	auto rows = Recorder<int>(widget->rowCountChanges());
	auto columns = Recorder<int>(widget->columnCountChanges());
	auto changes = Recorder<rpl::empty_value>(table->changes());
	// The reference points into the table's own data and is valid while the table lives.
	const auto &callback = table->impl()._undoCallback;

	// A content undo reports a change but sends no row or column count, keeps the tool view hidden
	// and leaves the scene state's list empty.
	callback(Command::TableContentId, Command::Action::Undo);
	EXPECT_EQ(changes.values.size(), 1u);
	EXPECT_TRUE(toolView->isHidden());
	EXPECT_TRUE(state().undoCallbacks.empty());

	// The grid still has its 3 rows, and the callback publishes that current count. The column
	// stream stays silent, as only rows are concerned.
	callback(Command::TableInsertRowId, Command::Action::Undo);
	EXPECT_EQ(rows.values, std::vector<int>{ 3 });
	EXPECT_TRUE(columns.values.empty());
	EXPECT_FALSE(toolView->isHidden());
	EXPECT_EQ(changes.values.size(), 2u);

	// Hidden again first, so that the check below shows the callback itself bringing the tool view
	// back.
	widget->showToolView(false);
	callback(Command::TableSetRowHeightId, Command::Action::Undo);
	ASSERT_EQ(state().undoCallbacks.size(), 1u);
	EXPECT_EQ(state().undoCallbacks[0], std::make_pair(71, 0));
	EXPECT_FALSE(toolView->isHidden());

	// Redo notifies like undo: the current column count of 2 goes out, and the scene state gets no
	// second entry.
	callback(Command::TableDeleteColumnId, Command::Action::Redo);
	EXPECT_EQ(columns.values, std::vector<int>{ 2 });
	EXPECT_EQ(state().undoCallbacks.size(), 1u);
}

TEST_F(TableTest, DefaultCellFormat) {
	EXPECT_EQ(kDefaultCellProperty.fontFamily, "Alibaba PuHuiTi 2.0");
	EXPECT_EQ(kDefaultCellProperty.pixelSize, 22);
	// 0x84 is Qt's AlignHCenter (0x04) combined with AlignVCenter (0x80).
	EXPECT_EQ(kDefaultCellProperty.alignment, 0x84);
	EXPECT_TRUE(kTableStyleSheets.startsWith("\nQTableWidget {\n"));
	EXPECT_TRUE(kHeaderViewStyleSheets.endsWith("border: none;\n}"));

	// The shared menu outlives the tables: an earlier test in this process
	// may have made it already.
	ForgetSharedMenu();
	const auto table = add(TableObject(1, 1, Cells(1, 1)));
	// Made on first use, not with a table.
	EXPECT_TRUE(kTableMenuAction.empty());
	EXPECT_EQ(Table::Impl::_menu, nullptr);
	// The new item isn't placed in a grid, so nobody else owns it and the pointer here has to
	// delete it.
	const auto item = std::unique_ptr<QTableWidgetItem>(
		table->createItem("new"));
	EXPECT_EQ(item->type(), 0);
	EXPECT_EQ(item->text(), "new");
	EXPECT_EQ(item->font().family(), "Alibaba PuHuiTi 2.0");
	EXPECT_EQ(item->font().pixelSize(), 22);
	EXPECT_EQ(item->font().weight(), 50);
	EXPECT_EQ(item->data(Qt::TextAlignmentRole).toInt(), 0x84);
	// Spacing is 1 when the item carries no value for the role, as the bare item below shows too;
	// a stored 1.5 is returned as it is.
	EXPECT_EQ(Table::itemLineSpacing(item.get()), 1.);
	EXPECT_FALSE(item->data(CellLinesRole).isValid());
	auto bare = QTableWidgetItem();
	EXPECT_EQ(Table::itemLineSpacing(&bare), 1.);
	bare.setData(CellLineSpacingRole, 1.5);
	EXPECT_EQ(Table::itemLineSpacing(&bare), 1.5);

	// One menu for every table.
	table->impl().prepareMenu();
	const auto menu = Table::Impl::_menu;
	ASSERT_NE(menu, nullptr);
	EXPECT_EQ(kTableMenuAction.size(), 11u);
	EXPECT_EQ(Table::Impl::_menuActions.size(), 8u);
	// A second table preparing the menu gets the same pointer, and the map still has 11 entries
	// and not 22, so the shared entries are not added again.
	add(TableObject(1, 1, Cells(1, 1)))->impl().prepareMenu();
	EXPECT_EQ(Table::Impl::_menu, menu);
	EXPECT_EQ(kTableMenuAction.size(), 11u);
}

TEST_F(TableTest, BadDocuments) {
	// Sizes that must be refused: negative counts and counts above 10 on either side. 11 fails
	// here while the 10 x 10 table further down is read, which fixes the limit at 10. The largest
	// int makes sure the size is rejected before it is used.
	for (const auto &[rows, columns] : std::vector<std::pair<int, int>>{
			{ -1, 2 },
			{ 2, -3 },
			{ 11, 2 },
			{ 2, 11 },
			{ 2147483647, 2 } }) {
		// Goes round add(), which would record a failure for the null expected here.
		EXPECT_EQ(
			Table::fromJson(TableObject(rows, columns, Cells(2, 2)), 1.),
			nullptr) << rows << " x " << columns;
	}
	auto missing = TableObject(2, 2, Cells(2, 2));
	// A missing row count refuses the document, where a stored 0 is accepted in LengthsAndScale.
	missing.erase("rowNumbers");
	EXPECT_EQ(Table::fromJson(missing, 1.), nullptr);
	EXPECT_NE(add(TableObject(10, 10, Cells(10, 10))), nullptr);

	// Cells outside the grid are skipped; places left without a cell and
	// a non-array list are written as default cells.
	auto cells = Cells(2, 2);
	// Index 3 of a 2 x 2 grid is (1,1), which is left without a cell.
	cells.erase(cells.begin() + 3);
	cells.push_back(Cell(5, 0, "outside"));
	cells.push_back(Cell(0, -1, "outside"));
	auto overflowing = Cell(0, 1, "block");
	// The merge names column 7 of a two-column grid. It is ignored, so the block keeps a column
	// span of 1 and doesn't reach outside the grid.
	overflowing["formItemMerge"] = Json::array{ Cell(0, 7, "far") };
	cells[1] = overflowing;
	const auto table = add(TableObject(2, 2, cells));
	const auto widget = table->tableWidget();
	EXPECT_EQ(widget->columnSpan(0, 1), 1);
	// A place missing from the document has no item at all, so code walking the grid has to expect
	// null from item().
	EXPECT_EQ(widget->item(1, 1), nullptr);
	const auto written = Written(table->serialization());
	// The four places are written even though (1,1) has no item; the missing one comes last in row
	// order, with the default font and size.
	ASSERT_EQ(written.size(), 4u);
	EXPECT_EQ(written[3]["rowNum"].int_value(), 1);
	EXPECT_EQ(written[3]["colNum"].int_value(), 1);
	EXPECT_EQ(written[3]["text"].string_value(), "");
	EXPECT_EQ(written[3]["fontName"].string_value(), "Alibaba PuHuiTi 2.0");
	EXPECT_EQ(written[3]["fontSize"].int_value(), 22);
	EXPECT_EQ(written[3].object_items().size(), 20u);

	// A string in place of the cell list reads as a table without cells, and writing fills in four
	// default ones.
	const auto notArray = add(TableObject(2, 2, Json("cells")));
	EXPECT_EQ(Written(notArray->serialization()).size(), 4u);
	// The width is the largest int and the font size is beyond int range. The column has to stay
	// within a million pixels, which keeps sums of lengths from overflowing.
	const auto huge = add(TableObject(1, 1, Json::array{
		Cell(0, 0, "a", { { "width", 2147483647 }, { "fontSize", 1e12 } }) }));
	EXPECT_LE(huge->tableWidget()->columnWidth(0), 1000000);
}

TEST_F(TableTest, GridPicture) {
	auto cells = Cells(3, 3);
	auto anchor = cells[0].object_items();
	anchor["text"] = "merged";
	// Cells 1, 3 and 4 of a 3 x 3 grid are (0,1), (1,0) and (1,1), so (0,0) becomes a 2 x 2 block.
	anchor["formItemMerge"] = Json::array{ cells[1], cells[3], cells[4] };
	// The covered cells leave the top level, which keeps six entries. The new array is complete
	// before it is assigned, so reading the old elements here is fine.
	cells = Json::array{ anchor, cells[2], cells[5], cells[6], cells[7], cells[8] };
	const auto table = add(TableObject(3, 3, cells));
	table->setSelected(true);
	table->tableWidget()->setActive(true);
	table->tableWidget()->setRangeSelected(
		QTableWidgetSelectionRange(2, 1, 2, 2),
		true);
	// The extra 40 pixels match the 20 added on each side of the source rect below, so the scene
	// is drawn at its own size with a margin for the frame and handles.
	auto image = QImage(
		table->sceneBoundingRect().size().toSize() + QSize(40, 40),
		QImage::Format_ARGB32_Premultiplied);
	image.fill(Qt::white);
	{
		// The scope ends the painter before the image is saved, since QImage shouldn't be used
		// elsewhere while a painter is active on it.
		auto painter = QPainter(&image);
		scene.render(
			&painter,
			QRectF(QPointF(), image.size()),
			table->sceneBoundingRect().adjusted(-20, -20, 20, 20));
	}
	// The picture is for looking at; the checks cover just the spans.
	Tests::SaveArtifact(image, "table_grid");
	EXPECT_EQ(table->tableWidget()->rowSpan(0, 0), 2);
	EXPECT_EQ(table->tableWidget()->columnSpan(0, 0), 2);
}

// Header bars: inset by one pixel except at the header's far end, the
// picked colour only for wholly selected sections, red while deleting.
TEST_F(TableTest, HeaderBars) {
	const auto table = add(TableObject(2, 3, Cells(2, 3)));
	const auto widget = table->tableWidget();
	const auto header = widget->columnHeader();
	const auto &st = st::defaultTableItem;
	const auto middle = header->height() / 2;
	// Grabs the header anew on each call, so a colour reflects the selection and highlight at that
	// moment.
	const auto colourAt = [&](int x) {
		return header->grab().toImage().pixelColor(x, middle);
	};
	const auto centre = [&](int section) {
		return header->sectionViewportPosition(section)
			+ header->sectionSize(section) / 2;
	};
	// The last pixel that belongs to a section, where the one-pixel inset shows.
	const auto end = [&](int section) {
		return header->sectionViewportPosition(section)
			+ header->sectionSize(section) - 1;
	};
	// The section colours are translucent: the grab keeps them up to the
	// rounding of premultiplied pixels.
	const auto near = [](QColor a, QColor b) {
		// Alpha may differ by 1 and a colour channel by 3: dividing a premultiplied channel by a
		// small alpha enlarges its rounding error.
		return std::abs(a.alpha() - b.alpha()) <= 1
			&& std::abs(a.red() - b.red()) <= 3
			&& std::abs(a.green() - b.green()) <= 3
			&& std::abs(a.blue() - b.blue()) <= 3;
	};
	// A partly covered column keeps the section colour.
	widget->setRangeSelected(QTableWidgetSelectionRange(0, 1, 0, 1), true);
	EXPECT_TRUE(near(colourAt(centre(1)), st.headerBg->color));
	widget->clearSelection();
	// Now the column is selected over its full height, and its bar changes while column 0 keeps
	// the normal colour.
	widget->selectColumn(1);
	EXPECT_TRUE(near(colourAt(centre(0)), st.headerBg->color));
	EXPECT_TRUE(near(colourAt(centre(1)), st.headerBgSelected->color));
	// Guards the checks above: if the two style colours were within the tolerance, they would pass
	// whichever one was painted.
	EXPECT_FALSE(near(st.headerBg->color, st.headerBgSelected->color));
	// Column 0 ends with a transparent pixel, its inset, while column 2 is the last and is filled
	// to its end.
	EXPECT_EQ(colourAt(end(0)).alpha(), 0);
	EXPECT_TRUE(near(colourAt(end(2)), st.headerBg->color));
	header->headerStyle()->setDeleteHighlight(true);
	const auto red = colourAt(centre(1));
	// Tests the tint by its channels and not by an exact value, and that it is still translucent.
	EXPECT_GT(red.red(), red.green());
	EXPECT_GT(red.alpha(), 0);
	EXPECT_LT(red.alpha(), 255);
	Tests::SaveArtifact(header->grab().toImage(), "table_header");
}

TEST_F(TableTest, HeaderFiresOnlyForTheLeftButton) {
	const auto table = add(TableObject(2, 2, Cells(2, 2)));
	const auto header = table->tableWidget()->rowHeader();
	// Holds the two subscriptions, whose callbacks write to locals; they end with this scope.
	auto lifetime = rpl::lifetime();
	auto pressed = 0;
	auto released = 0;
	header->leftPressed() | rpl::with_next([&] {
		++pressed;
	}, lifetime);
	header->leftReleased() | rpl::with_next([&] {
		++released;
	}, lifetime);
	// Five pixels into row 1, clear of the border where a press could mean a resize.
	const auto point = QPoint(
		header->width() / 2,
		header->sectionViewportPosition(1) + 5);
	// Events go to the viewport, which is the child that receives the mouse in a Qt scroll area.
	QTest::mouseClick(header->viewport(), Qt::RightButton, {}, point);
	EXPECT_EQ(pressed, 0);
	EXPECT_EQ(released, 0);
	// One click gives exactly one press and one release, and also selects row 1.
	QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, point);
	EXPECT_EQ(pressed, 1);
	EXPECT_EQ(released, 1);
	EXPECT_TRUE(table->tableWidget()->selectionModel()->isRowSelected(
		1,
		QModelIndex()));
}

// The outer frame is in the line colour while active, else black; the
// left stroke covers the cell area's first three pixel columns.
TEST_F(TableTest, FrameAndSelectionBorder) {
	const auto table = add(TableObject(2, 2, Cells(2, 2)));
	const auto widget = table->tableWidget();
	const auto line = st::themeColor->color;
	const auto cells = widget->calcCellsRect();
	// A fresh grab per call, so the pixel shows the state set just before.
	const auto at = [&](QPoint point) {
		return widget->viewport()->grab().toImage().pixelColor(point);
	};
	// A quarter of the way down lies within the first of the two rows, away from the line between
	// them.
	const auto midY = cells.top() + cells.height() / 4;
	widget->setActive(false);
	// The stroke covers offsets 0, 1 and 2 from the left, so +2 is its innermost pixel and +4 is
	// already past it.
	EXPECT_EQ(at(QPoint(cells.left() + 2, midY)), QColor(Qt::black));
	widget->setActive(true);
	widget->viewport()->update();
	EXPECT_EQ(at(QPoint(cells.left() + 2, midY)), line);
	EXPECT_NE(at(QPoint(cells.left() + 4, midY)), line);

	// A selected inner cell is outlined on its shared border.
	const auto first = widget->visualRect(widget->model()->index(0, 0));
	// QRect::right() is the last pixel inside, so this is one past the left cell, on the border it
	// shares with (0,1).
	const auto border = QPoint(first.right() + 1, first.center().y());
	// Taken before selecting, to prove that the colour found next comes from the selection.
	EXPECT_NE(at(border), line);
	widget->setRangeSelected(QTableWidgetSelectionRange(0, 1, 0, 1), true);
	EXPECT_EQ(at(border), line);
	widget->clearSelection();

	// A locked table paints its cells only.
	widget->setRangeSelected(QTableWidgetSelectionRange(0, 1, 0, 1), true);
	// The grid is still active and the cell selected, so the frame and outline vanish because of
	// the lock alone.
	table->setLocked(true);
	EXPECT_NE(at(QPoint(cells.left() + 2, midY)), line);
	EXPECT_NE(at(border), line);
}

TEST_F(TableTest, CellEdgeFlags) {
	auto cells = Cells(3, 3);
	auto anchor = cells[0].object_items();
	anchor["formItemMerge"] = Json::array{ cells[1], cells[3], cells[4] };
	cells = Json::array{ anchor, cells[2], cells[5], cells[6], cells[7], cells[8] };
	const auto table = add(TableObject(3, 3, cells));
	const auto widget = table->tableWidget();
	// Returns the outer edges of the grid that a cell touches, counting a merged block as a whole.
	const auto flags = [&](int row, int column) {
		return TableHelper::position(
			widget,
			widget->model()->index(row, column));
	};
	using H = TableHelper;
	// The block covers rows and columns 0 and 1 of three, so it touches the first edges and not
	// the last.
	EXPECT_EQ(flags(0, 0), H::FirstColumn | H::FirstRow);
	EXPECT_EQ(flags(1, 1), 0); // covered: taken alone
	EXPECT_EQ(flags(0, 2), H::FirstRow | H::LastColumn);
	EXPECT_EQ(flags(2, 2), H::LastColumn | H::LastRow);
	EXPECT_EQ(flags(2, 0), H::FirstColumn | H::LastRow);
	// The old block is removed first, because the new one starts at (1,1) and would overlap it.
	widget->setSpan(0, 0, 1, 1);
	widget->setSpan(1, 1, 2, 2);
	// The flags use the far side of the span: starting at 1 with 2 lines, the block ends at index
	// 2, the last one, although its top-left cell is in the middle.
	EXPECT_EQ(flags(1, 1), H::LastColumn | H::LastRow);
	// Without rows the model returns an invalid index, for which there are no flags.
	widget->setRowCount(0);
	EXPECT_EQ(flags(0, 0), 0);
}

// A grid that is not active leaves a press to the proxy and the scene.
TEST_F(TableTest, InactiveGridPassesThePressOn) {
	const auto table = add(TableObject(2, 2, Cells(2, 2)));
	const auto widget = table->tableWidget();
	widget->setActive(false);
	const auto at = widget->visualRect(widget->model()->index(1, 1)).center();
	for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
		// Sent by hand so the event can be inspected afterwards. A QEvent starts out accepted, so
		// finding it not accepted means that it was explicitly ignored on the way.
		auto e = QMouseEvent(type, at, Qt::LeftButton, Qt::LeftButton, {});
		QApplication::sendEvent(widget->viewport(), &e);
		EXPECT_FALSE(e.isAccepted()) << type;
	}
	EXPECT_TRUE(widget->selectedItems().isEmpty());

	// The same point on the same widget selects the cell once the grid is active, so the position
	// was not the reason above.
	widget->setActive(true);
	QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, at);
	EXPECT_TRUE(widget->item(1, 1)->isSelected());
}

// Prepared lines are drawn as they stand until the first edit; a merged
// top-left cell always wraps anew.
TEST_F(TableTest, CellLinesPreparedOrWrapped) {
	const auto table = add(TableObject(2, 2, Cells(2, 2)));
	const auto widget = table->tableWidget();
	const auto delegate = widget->delegate();
	const auto item = widget->item(0, 0);
	item->setText("one two");
	// Split at a place that wrapping wouldn't choose, so the result tells whether the prepared
	// lines or the text were used.
	item->setData(CellLinesRole, QStringList{ "o", "ne two" });
	item->setData(CellInitDrawRole, true);
	auto option = QStyleOptionViewItem();
	option.font = item->font();
	// 400 pixels is wide enough for "one two" on one line, which makes the wrapped result differ
	// from the prepared one.
	option.rect = QRect(0, 0, 400, 40);
	const auto index = widget->model()->index(0, 0);
	EXPECT_EQ(
		delegate->cellLines(option, index),
		(QStringList{ "o", "ne two" }));
	// With the span set, the prepared lines are passed over even though the flag is still true.
	widget->setSpan(0, 0, 1, 2);
	EXPECT_EQ(delegate->cellLines(option, index), QStringList{ "one two" });
	widget->setSpan(0, 0, 1, 1);
	// Turning the flag off is enough to have the text wrapped; the prepared lines are still in the
	// item at this point.
	item->setData(CellInitDrawRole, false);
	item->setText("one\ntwo");
	const auto lines = delegate->cellLines(option, index);
	ASSERT_EQ(lines.size(), 2);
	EXPECT_TRUE(lines[0].startsWith("one"));
	EXPECT_EQ(lines[1], "two");
	// The rect's width drives the wrapping: room for "on" can't hold "onetwo", which has to break
	// inside the word.
	option.rect.setWidth(QFontMetrics(option.font).horizontalAdvance("on"));
	item->setText("onetwo");
	EXPECT_GT(delegate->cellLines(option, index).size(), 1);
}

// Selected cells are tinted green, red while the delete button is hovered.
TEST_F(TableTest, SelectionTint) {
	const auto table = add(TableObject(2, 2, Cells(2, 2)));
	const auto widget = table->tableWidget();
	// The cell is emptied so that the sampled pixel shows the tint and not part of a letter.
	widget->item(1, 1)->setText(QString());
	widget->item(1, 1)->setData(CellLinesRole, QStringList());
	widget->setRangeSelected(QTableWidgetSelectionRange(1, 1, 1, 1), true);
	const auto rect = widget->visualRect(widget->model()->index(1, 1));
	// Eight pixels in from the corner keeps clear of the selection outline.
	const auto inside = rect.topLeft() + QPoint(8, 8);
	const auto at = [&] {
		return widget->viewport()->grab().toImage().pixelColor(inside);
	};
	const auto green = at();
	EXPECT_GT(green.green(), green.red());
	widget->delegate()->setDeleteHighlight(true);
	const auto red = at();
	EXPECT_GT(red.red(), red.green());
}

TEST(TableSizes, Distribute) {
	struct Case {
		std::vector<int> bases;
		int total = 0;
		int minimum = 0;
		int maximum = 0;
		std::vector<int> expected;
	};
	// Sizes follow the bases in proportion: 10, 20, 30 in 600 gives 100, 200, 300, and zero bases
	// share equally. A left-over pixel goes to the first, 301 giving 101, 100, 100. With 50 and
	// 150 in 100, the shares are 25 and 75; the first is raised to 40 and the second gets the
	// other 60. Limits win over the total: three at a minimum of 80 take 240 of 200, and two at a
	// maximum of 800 fill just 1600 of 5000.
	for (const auto &c : std::vector<Case>{
			{ { 100, 100, 100 }, 301, 40, 800, { 101, 100, 100 } },
			{ { 100, 100, 100 }, 200, 80, 800, { 80, 80, 80 } },
			{ { 50, 150 }, 100, 40, 800, { 40, 60 } },
			{ { 100, 100 }, 5000, 40, 800, { 800, 800 } },
			{ { 0, 0 }, 100, 40, 800, { 50, 50 } },
			{ {}, 100, 40, 800, {} },
			{ { 10, 20, 30 }, 600, 40, 800, { 100, 200, 300 } } }) {
		EXPECT_EQ(
			DistributeSizes(c.bases, c.total, c.minimum, c.maximum),
			c.expected) << c.total;
	}
}

// A border drag between two columns keeps the table's width within the
// limits; the last column's right border grows the table.
TEST_F(TableTest, BorderDrag) {
	const auto table = add(TableObject(1, 3, Cells(1, 3)));
	const auto widget = table->tableWidget();
	widget->setColumnWidth(0, 100);
	widget->setColumnWidth(1, 60);
	widget->setColumnWidth(2, 80);
	auto lifetime = rpl::lifetime();
	auto sizes = std::vector<QSize>();
	auto ends = std::vector<int>();
	widget->cellsSizeChanges() | rpl::with_next([&](QSize size) {
		sizes.push_back(size);
	}, lifetime);
	widget->columnResizeEnds() | rpl::with_next([&](int column) {
		ends.push_back(column);
	}, lifetime);
	// Presses on the column's right border, moves by dx and releases there. The move is built by
	// hand because it has to carry the left button as held.
	const auto drag = [&](int column, int dx) {
		const auto rect = widget->visualRect(
			widget->model()->index(0, column));
		const auto from = QPoint(rect.right(), rect.center().y());
		const auto viewport = widget->viewport();
		QTest::mousePress(viewport, Qt::LeftButton, {}, from);
		auto move = QMouseEvent(
			QEvent::MouseMove,
			from + QPoint(dx, 0),
			Qt::NoButton,
			Qt::LeftButton,
			{});
		QApplication::sendEvent(viewport, &move);
		QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(dx, 0));
	};
	// Column 1 can give 20 of its 60 before reaching the minimum of 40, so a drag of 30 moves the
	// border by 20: 100 and 60 become 120 and 40. The sum is unchanged, hence no size
	// notification, but the end of the drag is still reported.
	drag(0, 30);
	EXPECT_EQ(widget->columnWidth(0), 120);
	EXPECT_EQ(widget->columnWidth(1), 40);
	EXPECT_TRUE(sizes.empty());
	EXPECT_EQ(ends, std::vector<int>{ 0 });

	// The last column has no neighbour to take from, so it grows by the full 30 and the new total
	// width is published.
	drag(2, 30);
	EXPECT_EQ(widget->columnWidth(2), 110);
	ASSERT_FALSE(sizes.empty());
	EXPECT_EQ(sizes.back().width(), 120 + 40 + 110);

	// 4 px from a border starts no drag: the press selects the cell.
	const auto rect = widget->visualRect(widget->model()->index(0, 1));
	QTest::mouseClick(
		widget->viewport(),
		Qt::LeftButton,
		{},
		QPoint(rect.right() - 4, rect.center().y()));
	EXPECT_EQ(widget->columnWidth(1), 40);
	EXPECT_TRUE(widget->item(0, 1)->isSelected());

	// Resizing the widget during a handle drag scales from the captured
	// sizes.
	widget->captureBaseSizes();
	const auto old = widget->size();
	widget->resize(old + QSize(60, 0));
	// The event is delivered explicitly so the columns are scaled before they are read. They are
	// computed from the captured 120, 40 and 110, not from their current widths.
	auto resize = QResizeEvent(widget->size(), old);
	QApplication::sendEvent(widget, &resize);
	// The cells get the viewport's width less 2 pixels.
	const auto target = widget->viewport()->width() - 2;
	const auto expected = DistributeSizes({ 120, 40, 110 }, target, 40, 800);
	// 270 is the present sum of the columns, so this confirms that the resize really asks for
	// wider ones.
	EXPECT_GT(target, 270);
	EXPECT_EQ(
		(std::vector<int>{
			widget->columnWidth(0),
			widget->columnWidth(1),
			widget->columnWidth(2) }),
		expected);
	// Drops the captured sizes, ending what captureBaseSizes() began.
	widget->clearCellSize();
}

// The border lies where the pointer is, counted from the press: a step
// past the neighbour's minimum is not owed to the steps after it.
TEST_F(TableTest, BorderDragFollowsThePointerPastALimit) {
	const auto table = add(TableObject(1, 3, Cells(1, 3)));
	const auto widget = table->tableWidget();
	widget->setColumnWidth(0, 100);
	widget->setColumnWidth(1, 60);
	widget->setColumnWidth(2, 80);
	const auto minimum = widget->horizontalHeader()->minimumSectionSize();
	// The expected widths below are worked out with 40 as the minimum, so a different value stops
	// the test here.
	ASSERT_EQ(minimum, 40);
	const auto rect = widget->visualRect(widget->model()->index(0, 0));
	const auto from = QPoint(rect.right(), rect.center().y());
	const auto viewport = widget->viewport();
	// dx is counted from the press point, not from the last move. Returns the widths on both sides
	// of the border.
	const auto moveTo = [&](int dx) {
		auto move = QMouseEvent(
			QEvent::MouseMove,
			from + QPoint(dx, 0),
			Qt::NoButton,
			Qt::LeftButton,
			{});
		QApplication::sendEvent(viewport, &move);
		return std::pair{ widget->columnWidth(0), widget->columnWidth(1) };
	};
	QTest::mousePress(viewport, Qt::LeftButton, {}, from);
	// The pair sums to 160 throughout. +45 is held at 120 by the right column's minimum; +10 then
	// gives 110, where adding the step of -35 to the held 120 would give 85. -70 is held at 40 by
	// the left column's minimum, and -5 gives 95.
	EXPECT_EQ(moveTo(45), (std::pair{ 120, 40 }));
	EXPECT_EQ(moveTo(10), (std::pair{ 110, 50 }));
	EXPECT_EQ(moveTo(-70), (std::pair{ 40, 120 }));
	EXPECT_EQ(moveTo(-5), (std::pair{ 95, 65 }));
	QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(-5, 0));
	EXPECT_EQ(widget->columnWidth(0), 95);
	EXPECT_EQ(widget->columnWidth(2), 80);

	// The last column's border grows the table from its width at the press.
	const auto last = widget->visualRect(widget->model()->index(0, 2));
	const auto edge = QPoint(last.right(), last.center().y());
	// Here too the width counts from the press, where it is 80: -60 would leave 20 and is held at
	// 40, then +15 gives 95 and not the 115 that the 75 pixel step from 40 would make.
	QTest::mousePress(viewport, Qt::LeftButton, {}, edge);
	auto shrink = QMouseEvent(
		QEvent::MouseMove,
		edge + QPoint(-60, 0),
		Qt::NoButton,
		Qt::LeftButton,
		{});
	QApplication::sendEvent(viewport, &shrink);
	EXPECT_EQ(widget->columnWidth(2), minimum);
	auto grow = QMouseEvent(
		QEvent::MouseMove,
		edge + QPoint(15, 0),
		Qt::NoButton,
		Qt::LeftButton,
		{});
	QApplication::sendEvent(viewport, &grow);
	EXPECT_EQ(widget->columnWidth(2), 95);
	QTest::mouseRelease(viewport, Qt::LeftButton, {}, edge + QPoint(15, 0));
}

// Paste fills cells from the current one by tabs and line feeds,
// dropping empty lines and what overflows; copy joins the selection in
// grid order; cut records only non-empty editable cells.
TEST_F(TableTest, ClipboardKeys) {
	const auto table = add(TableObject(2, 2, Cells(2, 2)));
	const auto widget = table->tableWidget();
	auto lifetime = rpl::lifetime();
	auto edits = std::vector<TableWidget::TextEdits>();
	widget->textsEdited() | rpl::with_next([&](TableWidget::TextEdits map) {
		edits.push_back(std::move(map));
	}, lifetime);
	const auto text = [&](const TableWidget::TextEdits &map, int r, int c) {
		const auto i = map.find(widget->item(r, c));
		return (i == map.end()) ? QString("<none>") : i->second;
	};
	// In a 2 x 2 grid "z" falls outside the columns, the empty line is dropped and doesn't use up
	// a row, " c " is trimmed and lands in row 1, and "y" and "x" fall below the last row. Three
	// edits remain.
	QGuiApplication::clipboard()->setText("a\tb\tz\n\n c \ny\nx");
	widget->setCurrentCell(0, 0);
	QTest::keySequence(widget, QKeySequence::Paste);
	ASSERT_EQ(edits.size(), 1);
	EXPECT_EQ(edits[0].size(), 3);
	EXPECT_EQ(text(edits[0], 0, 0), "a");
	EXPECT_EQ(text(edits[0], 0, 1), "b");
	EXPECT_EQ(text(edits[0], 1, 0), "c");
	EXPECT_EQ(text(edits[0], 1, 1), "<none>");
	// The paste leaves the cells it filled selected.
	EXPECT_EQ(widget->selectedItems().size(), 3);

	// The copy part sets its own texts, so it doesn't depend on what the paste left in the cells.
	widget->item(0, 0)->setText("a");
	widget->item(0, 1)->setText("b");
	widget->item(1, 0)->setText("c");
	widget->item(1, 1)->setText(QString());
	widget->clearSelection();
	for (const auto &[r, c] : std::vector<std::pair<int, int>>{
			{ 1, 0 }, { 0, 1 }, { 0, 0 } }) {
		// Selected in reverse, so the copied "a\tb\nc" has to come from the grid order and not
		// from the order of selecting.
		widget->item(r, c)->setSelected(true);
	}
	QTest::keySequence(widget, QKeySequence::Copy);
	EXPECT_EQ(QGuiApplication::clipboard()->text(), "a\tb\nc");
	// Copying publishes no edits.
	EXPECT_EQ(edits.size(), 1);

	widget->item(1, 1)->setSelected(true);
	// These flags lack ItemIsEditable. With the four cells selected, the cut skips this one and
	// the empty (1,1), and the other two are recorded with an empty new text.
	widget->item(0, 1)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
	QTest::keySequence(widget, QKeySequence::Cut);
	ASSERT_EQ(edits.size(), 2);
	EXPECT_EQ(edits[1].size(), 2);
	EXPECT_EQ(text(edits[1], 0, 0), "");
	EXPECT_EQ(text(edits[1], 1, 0), "");
}

TEST_F(TableTest, KeyNavigation) {
	auto cells = Cells(3, 3);
	auto anchor = cells[0].object_items();
	anchor["formItemMerge"] = Json::array{ cells[1], cells[3], cells[4] };
	cells = Json::array{ anchor, cells[2], cells[5], cells[6], cells[7], cells[8] };
	const auto table = add(TableObject(3, 3, cells));
	const auto widget = table->tableWidget();
	// Starts each case from one selected cell that is also the current one, as key moves begin at
	// the current cell.
	const auto select = [&](int row, int column) {
		widget->clearSelection();
		widget->setCurrentCell(row, column);
		widget->item(row, column)->setSelected(true);
	};
	// Gives the first selected range as a rect of cells, x being the column and y the row. QRect
	// takes its second corner as inclusive, so columns 0 to 1 make a width of 2; no selection
	// gives a null rect.
	const auto selection = [&] {
		const auto ranges = widget->selectedRanges();
		return ranges.isEmpty()
			? QRect()
			: QRect(
				QPoint(ranges[0].leftColumn(), ranges[0].topRow()),
				QPoint(ranges[0].rightColumn(), ranges[0].bottomRow()));
	};
	// Entering a merged block selects it with its top-left current.
	select(0, 2);
	// Left of (0,2) is (0,1), which is covered, so the move lands on the whole 2 x 2 block.
	QTest::keyClick(widget, Qt::Key_Left);
	EXPECT_EQ(selection(), QRect(0, 0, 2, 2));
	EXPECT_EQ(widget->currentRow(), 0);
	EXPECT_EQ(widget->currentColumn(), 0);

	// Through the block and on, the column where the run began is kept.
	select(2, 1);
	QTest::keyClick(widget, Qt::Key_Up);
	EXPECT_EQ(selection(), QRect(0, 0, 2, 2));
	// The block's current cell is in column 0, yet Down goes to (2,1): the run started in column
	// 1.
	QTest::keyClick(widget, Qt::Key_Down);
	EXPECT_EQ(selection(), QRect(1, 2, 1, 1));

	// Down in the last row, Tab in the last column: nothing changes.
	QTest::keyClick(widget, Qt::Key_Down);
	EXPECT_EQ(selection(), QRect(1, 2, 1, 1));
	select(1, 2);
	// Tab stays at (1,2) and doesn't wrap to the next row.
	QTest::keyClick(widget, Qt::Key_Tab);
	EXPECT_EQ(selection(), QRect(2, 1, 1, 1));
	// Shift+arrow moves like the arrow.
	QTest::keyClick(widget, Qt::Key_Down, Qt::ShiftModifier);
	EXPECT_EQ(selection(), QRect(2, 2, 1, 1));
}

// A drag off the borders selects the cells its band crosses.
TEST_F(TableTest, RubberBand) {
	const auto table = add(TableObject(3, 3, Cells(3, 3)));
	const auto widget = table->tableWidget();
	const auto viewport = widget->viewport();
	const auto centre = [&](int row, int column) {
		return widget->visualRect(
			widget->model()->index(row, column)).center();
	};
	QTest::mousePress(viewport, Qt::LeftButton, {}, centre(0, 0));
	auto move = QMouseEvent(
		QEvent::MouseMove,
		centre(1, 1),
		Qt::NoButton,
		Qt::LeftButton,
		{});
	QApplication::sendEvent(viewport, &move);
	// Grabbed while the button is still down, so the picture shows the band.
	auto image = viewport->grab().toImage();
	Tests::SaveArtifact(image, "table_rubber_band");
	QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre(1, 1));
	const auto ranges = widget->selectedRanges();
	// From the centre of (0,0) to that of (1,1) the band touches four cells, which must form one 2
	// x 2 range.
	ASSERT_EQ(ranges.size(), 1);
	EXPECT_EQ(ranges[0].topRow(), 0);
	EXPECT_EQ(ranges[0].leftColumn(), 0);
	EXPECT_EQ(ranges[0].bottomRow(), 1);
	EXPECT_EQ(ranges[0].rightColumn(), 1);
	EXPECT_EQ(widget->selectedItems().size(), 4);
}

// A header press picks its whole row or column and publishes the picked
// cells; dragging over further sections extends the pick from the
// pressed section, either way. The item view's own header selection
// takes no part: the current cell stays where it was.
TEST_F(TableTest, HeaderPicksWholeLines) {
	const auto table = add(TableObject(4, 3, Cells(4, 3)));
	const auto widget = table->tableWidget();
	auto picked = Recorder<QList<QTableWidgetItem*>>(
		widget->selectedItemsChanges());
	const auto rows = widget->rowHeader();
	const auto columns = widget->columnHeader();
	const auto rowAt = [&](int row) {
		return QPoint(
			rows->width() / 2,
			rows->sectionViewportPosition(row) + rows->sectionSize(row) / 2);
	};
	const auto columnAt = [&](int column) {
		return QPoint(
			columns->sectionViewportPosition(column)
				+ columns->sectionSize(column) / 2,
			columns->height() / 2);
	};
	// A move with the left button held, sent to the header's viewport; the press and release are
	// made separately, so one drag can have several steps.
	const auto dragTo = [&](HeaderView *header, QPoint point) {
		auto move = QMouseEvent(
			QEvent::MouseMove,
			point,
			Qt::NoButton,
			Qt::LeftButton,
			{});
		QApplication::sendEvent(header->viewport(), &move);
	};
	const auto selection = widget->selectionModel();
	// Counts a row if the selection covers it completely, so a column pick doesn't show up here.
	const auto wholeRows = [&] {
		auto result = std::vector<int>();
		for (auto row = 0; row != widget->rowCount(); ++row) {
			if (selection->isRowSelected(row, QModelIndex())) {
				result.push_back(row);
			}
		}
		return result;
	};
	const auto wholeColumns = [&] {
		auto result = std::vector<int>();
		for (auto column = 0; column != widget->columnCount(); ++column) {
			if (selection->isColumnSelected(column, QModelIndex())) {
				result.push_back(column);
			}
		}
		return result;
	};
	// NoUpdate sets the current cell without selecting it, which gives the later checks a fixed
	// place to compare with.
	widget->setCurrentCell(0, 0, QItemSelectionModel::NoUpdate);

	// The pick is made on the press, before a release: row 2 with its three cells.
	QTest::mousePress(rows->viewport(), Qt::LeftButton, {}, rowAt(2));
	EXPECT_EQ(wholeRows(), std::vector<int>{ 2 });
	ASSERT_FALSE(picked.values.empty());
	EXPECT_EQ(picked.values.back().size(), 3);
	dragTo(rows, rowAt(3));
	EXPECT_EQ(wholeRows(), (std::vector<int>{ 2, 3 }));
	// The pick runs from the pressed row 2 to the pointer, so going from 3 up to 0 drops row 3 and
	// gives 0 to 2, nine cells.
	dragTo(rows, rowAt(0));
	EXPECT_EQ(wholeRows(), (std::vector<int>{ 0, 1, 2 }));
	QTest::mouseRelease(rows->viewport(), Qt::LeftButton, {}, rowAt(0));
	EXPECT_EQ(picked.values.back().size(), 9);
	EXPECT_TRUE(wholeColumns().empty());
	EXPECT_EQ(widget->currentRow(), 0);
	EXPECT_EQ(widget->currentColumn(), 0);

	// A new press replaces the earlier pick: columns 1 and 2 over four rows make eight cells, and
	// no row is whole any more.
	QTest::mousePress(columns->viewport(), Qt::LeftButton, {}, columnAt(2));
	dragTo(columns, columnAt(1));
	QTest::mouseRelease(columns->viewport(), Qt::LeftButton, {}, columnAt(1));
	EXPECT_EQ(wholeColumns(), (std::vector<int>{ 1, 2 }));
	EXPECT_TRUE(wholeRows().empty());
	EXPECT_EQ(picked.values.back().size(), 8);
	EXPECT_EQ(widget->currentColumn(), 0);

	// Sections outside the grid pick nothing and keep the pick.
	const auto fired = picked.values.size();
	// Row 4 and column 3 are one past the last index, and -1 is before the first. They are refused
	// with either value of the flag and publish nothing.
	widget->_selectRow(4, true);
	widget->_selectRow(-1, false);
	widget->_selectColumn(3, true);
	EXPECT_EQ(picked.values.size(), fired);
	EXPECT_EQ(wholeColumns(), (std::vector<int>{ 1, 2 }));

	// The stream ends with the grid.
	EXPECT_FALSE(picked.done);
	// Deleting a graphics item takes it out of its scene, so the scene won't delete it a second
	// time.
	delete table;
	EXPECT_TRUE(picked.done);
}

// The overlay's insertion marks are drawn as lines at their boundary,
// after the last line on its last pixel, above the frame, and not on a
// locked table.
TEST_F(TableTest, InsertMarksArePainted) {
	const auto table = add(TableObject(2, 3, Cells(2, 3)));
	const auto widget = table->tableWidget();
	// Inactive, the frame is black, which lets a mark in the line colour be told from it.
	widget->setActive(false);
	const auto line = st::themeColor->color;
	const auto cells = widget->calcCellsRect();
	const auto at = [&](QPoint point) {
		return widget->viewport()->grab().toImage().pixelColor(point);
	};
	// Ten pixels into the first row and column, clear of their borders.
	const auto midY = widget->rowViewportPosition(0) + 10;
	const auto midX = widget->columnViewportPosition(0) + 10;
	const auto column1 = widget->columnViewportPosition(1);
	const auto row1 = widget->rowViewportPosition(1);
	// Neither boundary has the line colour yet, so finding it below is due to the marks.
	EXPECT_NE(at(QPoint(column1, midY)), line);
	EXPECT_NE(at(QPoint(midX, row1)), line);

	// The index names a boundary, not a column: 1 lies between columns 0 and 1, and 3 comes after
	// the last of three.
	widget->setInsertMarkColumn(1);
	EXPECT_EQ(at(QPoint(column1, midY)), line);
	// Near the bottom of the cells as well, since the mark runs through the full height and not
	// just the first row.
	EXPECT_EQ(at(QPoint(column1, cells.bottom() - 20)), line);
	widget->setInsertMarkRow(1);
	EXPECT_EQ(at(QPoint(midX, row1)), line);
	Tests::SaveArtifact(widget->viewport()->grab().toImage(), "table_insert_marks");

	// After the last column and row: over the black frame.
	widget->setInsertMarkColumn(3);
	widget->setInsertMarkRow(2);
	// Setting a new boundary moves the mark; the old place is cleared.
	EXPECT_NE(at(QPoint(column1, midY)), line);
	EXPECT_EQ(at(QPoint(cells.right() - 1, midY)), line);
	EXPECT_EQ(at(QPoint(midX, cells.bottom() - 1)), line);
	// -1 takes a mark away, and the black frame shows again where it was.
	widget->setInsertMarkColumn(-1);
	widget->setInsertMarkRow(-1);
	EXPECT_EQ(at(QPoint(cells.right() - 1, midY)), QColor(Qt::black));

	// Beyond the count: nothing. Locked: nothing.
	widget->setInsertMarkColumn(4);
	EXPECT_EQ(at(QPoint(cells.right() - 1, midY)), QColor(Qt::black));
	// A valid boundary is set again first, so the lock is the reason that nothing is drawn.
	widget->setInsertMarkColumn(1);
	table->setLocked(true);
	EXPECT_NE(at(QPoint(column1, midY)), line);
}

// While the tool view's delete button is hovered, the selected cells are
// outlined in red instead of the line colour.
TEST_F(TableTest, DeletePreviewOutlinesInRed) {
	const auto table = add(TableObject(2, 2, Cells(2, 2)));
	const auto widget = table->tableWidget();
	const auto line = st::themeColor->color;
	const auto first = widget->visualRect(widget->model()->index(0, 0));
	// The border between the two cells of the first row; the selected one is on its right.
	const auto border = QPoint(first.right() + 1, first.center().y());
	const auto at = [&](QPoint point) {
		return widget->viewport()->grab().toImage().pixelColor(point);
	};
	widget->setRangeSelected(QTableWidgetSelectionRange(0, 1, 0, 1), true);
	EXPECT_EQ(at(border), line);
	widget->delegate()->setDeleteHighlight(true);
	EXPECT_EQ(at(border), QColor(212, 48, 48));
	// Turning the highlight off restores the line colour with the same cell still selected, so the
	// preview leaves the selection alone.
	widget->delegate()->setDeleteHighlight(false);
	EXPECT_EQ(at(border), line);
}

} // namespace

