/*
 * Checks the commands that edit table cells: text, font properties, alignment and spacing, for
 * chosen cells or for the whole table. Each command takes a list of cell states with an old and a
 * new value, applies the new ones on push and the old ones on undo. The flag after the list widens
 * an edit to the table's default, which cells created later start from. The receiver is either
 * record(), which logs calls, the table's own callback, which fires its changes stream, or null.
 * The fixture builds one table of 2 rows and 3 columns for each test.
 */
#include "command_fixture.h"

#include "Graphics/items/commands/table.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_widget.h"
#include "graphics_items/table_fixture.h"

#include <QtWidgets/QTableWidgetItem>

namespace {

using namespace Graphics::Item;
namespace TableCommand = Graphics::Item::Command::Table;

class TableCellCommandTest : public Tests::CommandTest {
protected:
	TableCellCommandTest() {
		auto made = Table::fromJson(Tests::TableObject(
			2,
			3,
			Tests::Cells(2, 3)), 1.);
		// The pointer is released because the scene takes ownership of the table on the next line;
		// keeping both owners would delete it twice.
		table = made.release();
		scene.addItem(table);
		widget = table->tableWidget();
	}

	// The old value is read from each cell, so a list may mix bold and normal cells. A weight
	// counts as bold above 57: 75 does, 50 does not.
	[[nodiscard]] QList<TableCommand::CellState<bool>> bold(
			const QList<QTableWidgetItem*> &cells) const {
		auto result = QList<TableCommand::CellState<bool>>();
		for (const auto cell : cells) {
			result.push_back({ cell, cell->font().weight() > 57, true });
		}
		return result;
	}

	[[nodiscard]] QList<QTableWidgetItem*> selectedCells() const {
		auto result = widget->selectedItems();
		// The widget promises no order for its selected items, so both sides of a comparison are
		// sorted by pointer.
		std::sort(result.begin(), result.end());
		return result;
	}

	Table *table = nullptr;
	TableWidget *widget = nullptr;
};

TEST_F(TableCellCommandTest, BoldOverSelectedCells) {
	const auto cells = QList<QTableWidgetItem*>{
		widget->item(0, 0),
		widget->item(0, 1),
		widget->item(1, 2),
	};
	auto font = cells[1]->font();
	font.setWeight(75);
	// One cell is bold beforehand, so undo has to return 50, 75, 50 and cannot give all cells the
	// same weight.
	cells[1]->setFont(font);
	// (0, 0) and (1, 2) paint their read lines; (0, 1) no longer does.
	cells[1]->setData(CellInitDrawRole, false);
	// A second selected item shows that the command replaces the scene's selection with the table
	// alone.
	const auto other = Tests::CommandTest::element(QPointF(300, 200));
	other->setSelected(true);

	stack.push(new TableCommand::FontBold(
		table,
		bold(cells),
		false,
		&scene,
		table->impl()._undoCallback));
	// A copy is sorted, since the weights and flags below are matched to the cells by their
	// original index.
	auto sorted = cells;
	std::sort(sorted.begin(), sorted.end());
	const auto check = [&](std::vector<int> weights, std::vector<bool> flags) {
		for (auto i = 0; i != cells.size(); ++i) {
			EXPECT_EQ(cells[i]->font().weight(), weights[i]) << i;
			EXPECT_EQ(cells[i]->data(CellInitDrawRole).toBool(), flags[i]) << i;
		}
		EXPECT_EQ(selectedCells(), sorted);
		EXPECT_EQ(scene.selectedItems(), QList<QGraphicsItem*>{ table });
	};
	// The edit clears the flag on all three cells. Undo sets it only where it was set before, so
	// (0, 1) stays false.
	check({ 75, 75, 75 }, { false, false, false });
	stack.undo();
	check({ 50, 75, 50 }, { true, false, true });
	stack.redo();
	check({ 75, 75, 75 }, { false, false, false });
	stack.undo();
	check({ 50, 75, 50 }, { true, false, true });
	// A cell outside the list keeps its weight through all the steps.
	EXPECT_EQ(widget->item(1, 1)->font().weight(), 50);
}

TEST_F(TableCellCommandTest, WholeTableChangesTheDefault) {
	auto all = QList<QTableWidgetItem*>();
	for (auto row = 0; row != 2; ++row) {
		for (auto column = 0; column != 3; ++column) {
			all.push_back(widget->item(row, column));
		}
	}
	// A cell is selected first to show that a whole-table edit clears the cell selection, where an
	// edit of single cells selects its cells.
	widget->item(0, 0)->setSelected(true);
	stack.push(new TableCommand::FontBold(
		table,
		bold(all),
		true,
		&scene,
		table->impl()._undoCallback));
	for (const auto cell : all) {
		EXPECT_EQ(cell->font().weight(), 75);
	}
	EXPECT_TRUE(widget->selectedItems().isEmpty());
	// The new cell is never put into the widget, so the test has to own it. Its weight shows that
	// the default font changed, not just the existing cells.
	const auto later = std::unique_ptr<QTableWidgetItem>(table->createItem("new"));
	EXPECT_EQ(later->font().weight(), 75);

	stack.undo();
	EXPECT_EQ(table->impl()._defaultFont.weight(), 50);
	for (const auto cell : all) {
		EXPECT_EQ(cell->font().weight(), 50);
	}
	EXPECT_TRUE(widget->selectedItems().isEmpty());
}

// A whole-table edit records the default font as its member reads it,
// and its undo puts back what was read.
TEST_F(TableCellCommandTest, WholeTableUndoPutsBackTheDefaultAsRead) {
	// This is a reference to the live default font, so each set call below prepares the table
	// itself for the next command.
	auto &defaults = table->impl()._defaultFont;
	const auto cell = widget->item(0, 0);
	// The lambda returns a copy of the font as it stands after the undo. Every push drops the
	// command undone before it, so the cases do not pile up on the stack.
	const auto undone = [&](QUndoCommand *command) {
		stack.push(command);
		stack.undo();
		return defaults;
	};
	defaults.setFamily("DejaVu Serif");
	EXPECT_EQ(undone(new TableCommand::FontFamily(table, { { cell, "DejaVu Serif", "DejaVu Sans" } }, true, &scene, nullptr)).family(), "DejaVu Serif");
	defaults.setPixelSize(17);
	EXPECT_EQ(undone(new TableCommand::FontSize(table, { { cell, 17, 30 } }, true, &scene, nullptr)).pixelSize(), 17);
	// Any style but the normal one reads as italic.
	defaults.setStyle(QFont::StyleOblique);
	EXPECT_EQ(undone(new TableCommand::FontItalic(table, { { cell, true, false } }, true, &scene, nullptr)).style(), QFont::StyleItalic);
	// Bold is a weight above 57.
	defaults.setWeight(QFont::DemiBold);
	EXPECT_EQ(undone(new TableCommand::FontBold(table, { { cell, true, false } }, true, &scene, nullptr)).weight(), QFont::Bold);
	// The limit itself is not bold: 57 is not above 57, so it reads as normal and undo writes the
	// normal weight.
	defaults.setWeight(57);
	EXPECT_EQ(undone(new TableCommand::FontBold(table, { { cell, false, true } }, true, &scene, nullptr)).weight(), QFont::Normal);
	defaults.setUnderline(true);
	EXPECT_TRUE(undone(new TableCommand::FontUnderline(table, { { cell, true, false } }, true, &scene, nullptr)).underline());
	// The spacing reads truncated to whole pixels.
	defaults.setLetterSpacing(QFont::AbsoluteSpacing, 2.7);
	// The 2.7 reads as 2, so undo gives a spacing of 2 and the fraction is lost.
	const auto spaced = undone(new TableCommand::LetterSpacing(table, { { cell, 2, 4 } }, true, &scene, nullptr));
	EXPECT_EQ(spaced.letterSpacing(), 2.);
	EXPECT_EQ(spaced.letterSpacingType(), QFont::AbsoluteSpacing);
}

TEST_F(TableCellCommandTest, ContentAndTheOtherMembers) {
	auto changes = Tests::Recorder<rpl::empty_value>(table->changes());
	const auto cell = widget->item(1, 0);
	stack.push(new TableCommand::Content(
		table,
		{ { cell, cell->text(), QString() } },
		&scene,
		record()));
	EXPECT_EQ(cell->text(), "");
	EXPECT_EQ(stack.undoText(), "Table content");
	stack.undo();
	EXPECT_EQ(cell->text(), "1,0");
	EXPECT_EQ(selectedCells(), QList<QTableWidgetItem*>{ cell });
	// The size is checked first because the two entries are then read by index.
	ASSERT_EQ(calls.size(), 2u);
	EXPECT_EQ(calls[0], Call(56, Action::Redo));
	EXPECT_EQ(calls[1], Call(56, Action::Undo));

	// Through the table's receiver the cell commands only fire changes.
	const auto before = changes.values.size();
	stack.push(new TableCommand::RowSpacing(
		table,
		{ { cell, 1., 1.5 } },
		false,
		&scene,
		table->impl()._undoCallback));
	EXPECT_EQ(Table::itemLineSpacing(cell), 1.5);
	// One push gives exactly one notification, and nothing reaches the fixture's own list of
	// callbacks.
	EXPECT_EQ(changes.values.size(), before + 1);
	EXPECT_TRUE(state().undoCallbacks.empty());

	const auto push = [&](QUndoCommand *command, const char *text) {
		stack.push(command);
		EXPECT_EQ(stack.undoText(), text);
	};
	push(new TableCommand::FontFamily(table, { { cell, "DejaVu Sans", "DejaVu Serif" } }, false, &scene, nullptr), "Table font family");
	EXPECT_EQ(cell->font().family(), "DejaVu Serif");
	push(new TableCommand::FontSize(table, { { cell, 22, 30 } }, false, &scene, nullptr), "Table font size");
	EXPECT_EQ(cell->font().pixelSize(), 30);
	push(new TableCommand::FontItalic(table, { { cell, false, true } }, false, &scene, nullptr), "Table font italic");
	EXPECT_EQ(cell->font().style(), QFont::StyleItalic);
	push(new TableCommand::FontUnderline(table, { { cell, false, true } }, false, &scene, nullptr), "Table font underline");
	EXPECT_TRUE(cell->font().underline());
	// The flag is set here, so the default alignment changes along with the cell, and the undo
	// loop below has to restore both.
	push(new TableCommand::FontAlign(table, { { cell, 0x84, 0x1 } }, true, &scene, nullptr), "Table font align");
	EXPECT_EQ(cell->data(Qt::TextAlignmentRole).toInt(), 1);
	EXPECT_EQ(table->impl()._defaultAlignment, 1);
	push(new TableCommand::LetterSpacing(table, { { cell, 0, 4 } }, false, &scene, nullptr), "Table letter spacing");
	EXPECT_EQ(cell->font().letterSpacing(), 4.);
	EXPECT_EQ(cell->font().letterSpacingType(), QFont::AbsoluteSpacing);

	// The content command is no longer on the stack: it had been undone, and the next push dropped
	// it. The loop takes back the row spacing and the later edits, newest first.
	while (stack.canUndo()) {
		stack.undo();
	}
	EXPECT_EQ(cell->text(), "1,0");
	EXPECT_EQ(cell->font().family(), "DejaVu Sans");
	EXPECT_EQ(cell->font().pixelSize(), 22);
	EXPECT_EQ(cell->font().style(), QFont::StyleNormal);
	EXPECT_FALSE(cell->font().underline());
	EXPECT_EQ(cell->data(Qt::TextAlignmentRole).toInt(), 0x84);
	EXPECT_EQ(table->impl()._defaultAlignment, 0x84);
	EXPECT_EQ(Table::itemLineSpacing(cell), 1.);
}

TEST_F(TableCellCommandTest, BadStates) {
	// A cell without a font starts from a default one.
	auto bare = new QTableWidgetItem("bare");
	// The widget takes ownership of the new cell and deletes the one that was at this place.
	widget->setItem(0, 2, bare);
	bare->setData(Qt::FontRole, QVariant());
	stack.push(new TableCommand::FontBold(
		table,
		{ { bare, false, true } },
		false,
		&scene,
		nullptr));
	EXPECT_EQ(bare->font().weight(), 75);
	stack.undo();
	EXPECT_EQ(bare->font().weight(), 50);

	// A whole-table command without cells keeps the default.
	stack.push(new TableCommand::FontSize(table, {}, true, &scene, nullptr));
	EXPECT_EQ(table->impl()._defaultFont.pixelSize(), 22);
	stack.undo();
	EXPECT_EQ(table->impl()._defaultFont.pixelSize(), 22);
	EXPECT_EQ(TableCommand::CellKey(nullptr), -1);
	// A cell that belongs to no table has no row or column, so it gets the same key as null.
	auto loose = QTableWidgetItem();
	EXPECT_EQ(TableCommand::CellKey(&loose), -1);
	// The column sits in the upper 32 bits and the row in the lower ones, so (1, 2) gives 2 *
	// 4294967296 + 1 = 8589934593. The cast comes before the shift because a 32-bit int cannot be
	// shifted by 32.
	EXPECT_EQ(TableCommand::CellKey(widget->item(1, 2)), (qint64(2) << 32) | 1);
}

} // namespace
