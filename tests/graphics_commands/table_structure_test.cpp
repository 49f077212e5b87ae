/*
 * Runs the commands that insert, delete, merge, split and resize table lines, then checks the
 * widget after push, undo and redo. make() must come first in a test, since it fills the table and
 * widget pointers the rest works with. Pushing on the stack runs the command's redo at once, so a
 * test looks at the changed table right after push() and at the old one after undo(). Later tests
 * reach the same commands through the table's own methods, its context menu and the delete key,
 * where the current selection decides what is changed.
 */
#include "command_fixture.h"

#include "Graphics/items/commands/table.h"
#include "Graphics/items/commands/table_size.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_header.h"
#include "Graphics/items/item_table_widget.h"
#include "graphics_items/table_fixture.h"

#include "ui/widgets/toast.h"

#include <QtCore/QTimer>
#include <QtWidgets/private/qtableview_p.h>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QGraphicsSceneContextMenuEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTableWidgetItem>

namespace {

using namespace Graphics::Item;
namespace TableCommand = Graphics::Item::Command::Table;

// Keeps plain pointers to the table made last. The scene owns the table after addItem(), so a test
// that makes several has to delete the earlier ones itself.
class TableStructureTest : public Tests::CommandTest {
protected:
	// Cell texts are "row,column" of the place where a cell was made, so after a structural change
	// a text tells which old cell now stands there.
	void make(int rows, int columns) {
		auto made = Table::fromJson(Tests::TableObject(
			rows,
			columns,
			Tests::Cells(rows, columns)), 1.);
		table = made.release();
		scene.addItem(table);
		widget = table->tableWidget();
	}

	// Returns the item pointers and not their texts, so comparing two results checks that the very
	// same cell objects are back. An entry is null where the widget has no item.
	[[nodiscard]] std::vector<QTableWidgetItem*> cellsOf(int row) const {
		auto result = std::vector<QTableWidgetItem*>();
		for (auto column = 0; column != widget->columnCount(); ++column) {
			result.push_back(widget->item(row, column));
		}
		return result;
	}

	Table *table = nullptr;
	TableWidget *widget = nullptr;
};

TEST_F(TableStructureTest, DeleteRowsWithABlockAndUndo) {
	make(4, 3);
	// The block covers rows 1 and 2, exactly the rows deleted below, so it has to vanish with them
	// and return whole on undo.
	widget->setSpan(1, 0, 2, 2);
	widget->setRowHeight(1, 50);
	widget->setRowHeight(2, 60);
	// Taken before the deletion: undo passes only if the command kept these objects alive and put
	// them back, rather than making new cells with equal texts.
	const auto second = cellsOf(1);
	const auto third = cellsOf(2);
	auto rows = Tests::Recorder<int>(widget->rowCountChanges());
	auto calls = std::vector<Call>();
	// The table's own handler is kept aside so that the lambda below can record a call and still
	// pass it on.
	const auto receiver = table->impl()._undoCallback;

	stack.push(new TableCommand::DeleteRow(
		table,
		{ 1, 2 },
		&scene,
		[&](int id, Action action) {
			calls.emplace_back(id, action);
			receiver(id, action);
		}));
	EXPECT_EQ(widget->rowCount(), 2);
	EXPECT_TRUE(widget->spans().empty());
	// Rows 1 and 2 are gone, so the former row 3 has moved up to row 1.
	EXPECT_EQ(widget->item(1, 0)->text(), "3,0");

	stack.undo();
	EXPECT_EQ(widget->rowCount(), 4);
	EXPECT_EQ(cellsOf(1), second);
	EXPECT_EQ(cellsOf(2), third);
	EXPECT_EQ(widget->rowHeight(1), 50);
	EXPECT_EQ(widget->rowHeight(2), 60);
	EXPECT_EQ(widget->rowSpan(1, 0), 2);
	EXPECT_EQ(widget->columnSpan(1, 0), 2);
	// Undo leaves the restored lines selected: 2 rows of 3 columns are 6 indexes.
	EXPECT_EQ(widget->selectionModel()->selectedIndexes().size(), 6);
	// One call comes from the redo that push() runs and one from undo(), so index 1 is the undo.
	ASSERT_EQ(calls.size(), 2u);
	EXPECT_EQ(calls[1], Call(67, Action::Undo));
	EXPECT_EQ(rows.values.back(), 4);
	EXPECT_FALSE(widget->toolView()->isHidden());
	EXPECT_EQ(scene.selectedItems(), QList<QGraphicsItem*>{ table });

	// Redo replays the same cells; the written table agrees.
	stack.redo();
	EXPECT_EQ(widget->rowCount(), 2);
	stack.undo();
	EXPECT_EQ(cellsOf(2), third);
	const auto written = table->serialization();
	EXPECT_EQ(written.at("rowNumbers").int_value(), 4);
	// Index 3 is the last of the four restored rows, and its merge list has one entry for each of
	// the 3 columns.
	EXPECT_EQ(
		written.at("formAttribution").array_items()[3]["formItemMerge"]
			.array_items().size(),
		3u);
}

// The blocks as the view keeps them, overlaps included.
[[nodiscard]] std::vector<QRect> ViewSpans(TableWidget *widget) {
	// Goes to Qt's private span list because rowSpan() and columnSpan() answer for one cell and
	// could not show two blocks lying over each other. This ties the helper to the layout of Qt's
	// private header.
	const auto d = static_cast<QTableViewPrivate*>(
		QObjectPrivate::get(widget));
	auto result = std::vector<QRect>();
	// Columns become x and rows become y. The right and bottom of both a span and a QRect are
	// inclusive, so a 2 by 2 block at row 2, column 0 comes out as QRect(0, 2, 2, 2).
	for (const auto span : d->spans.spans) {
		result.push_back(QRect(
			QPoint(span->left(), span->top()),
			QPoint(span->right(), span->bottom())));
	}
	return result;
}

// Undo puts back a block that crossed a deleted row, whether the block
// began above that row or in it.
TEST_F(TableStructureTest, UndoRestoresBlocksCrossingTheDeletedRow) {
	// In the first case the block covers rows 0 and 1 and loses its second row; in the second it
	// covers rows 2 and 3 and loses its first.
	for (const auto &[top, deleted] : std::vector<std::pair<int, int>>{
			{ 0, 1 },
			{ 2, 2 } }) {
		make(4, 3);
		widget->setSpan(top, 0, 2, 2);
		const auto block = std::vector<QRect>{ QRect(0, top, 2, 2) };
		stack.push(new TableCommand::DeleteRow(
			table,
			{ deleted, 1 },
			&scene,
			nullptr));
		EXPECT_EQ(widget->rowCount(), 3);
		stack.undo();
		// Comparing the whole list also fails when a shortened leftover of the block stays beside
		// the restored one.
		EXPECT_EQ(ViewSpans(widget), block) << top;
		stack.redo();
		stack.undo();
		EXPECT_EQ(ViewSpans(widget), block) << top;
		// The command was given this table, so it is destroyed while the table still exists.
		// Deleting the table then takes it out of the scene before the next round makes another.
		stack.clear();
		delete table;
	}
}

TEST_F(TableStructureTest, InsertColumnKeepsItsCells) {
	make(2, 2);
	// The command is run by hand and not pushed, so that the test decides when it is destroyed and
	// in which state, done or undone.
	auto command = std::make_unique<TableCommand::InsertColumn>(
		table,
		TableCommand::InsertLines::State{ 1, 1, 70 },
		&scene,
		nullptr);
	command->redo();
	ASSERT_EQ(widget->columnCount(), 3);
	EXPECT_EQ(widget->columnWidth(1), 70);
	// Remembered to check that a second redo puts back the cells made by the first one instead of
	// creating others.
	const auto made = std::vector<QTableWidgetItem*>{
		widget->item(0, 1),
		widget->item(1, 1) };
	ASSERT_NE(made[0], nullptr);
	EXPECT_EQ(made[0]->text(), "");
	EXPECT_EQ(made[0]->font().pixelSize(), 22);
	// The new column took index 1, so the cell made as "0,1" now stands in column 2.
	EXPECT_EQ(widget->item(0, 2)->text(), "0,1");

	command->undo();
	EXPECT_EQ(widget->columnCount(), 2);
	command->redo();
	EXPECT_EQ(widget->item(0, 1), made[0]);
	EXPECT_EQ(widget->item(1, 1), made[1]);
	// Done: the widget owns the cells; the command frees nothing.
	command = nullptr;
	// The command is gone here; had it freed the cells on its way out, this would read a deleted
	// item.
	EXPECT_EQ(widget->item(0, 1)->text(), "");

	// Undone: the command frees the cells it holds (checked under ASan).
	auto undone = std::make_unique<TableCommand::InsertColumn>(
		table,
		TableCommand::InsertLines::State{ 0, 2, 40 },
		&scene,
		nullptr);
	// Two columns go in before column 0, which takes the count from 3 to 5.
	undone->redo();
	EXPECT_EQ(widget->columnCount(), 5);
	undone->undo();
	EXPECT_EQ(widget->columnCount(), 3);
	undone = nullptr;

	// Counts of 0 or less change nothing but still call back.
	auto calls = 0;
	stack.push(new TableCommand::InsertRow(
		table,
		{ 0, 0, 40 },
		&scene,
		[&](int, Action) { ++calls; }));
	stack.push(new TableCommand::DeleteColumn(
		table,
		{ 0, -2 },
		&scene,
		[&](int, Action) { ++calls; }));
	EXPECT_EQ(widget->rowCount(), 2);
	EXPECT_EQ(widget->columnCount(), 3);
	// Each push runs redo once, so the two commands with nothing to do still give one call apiece.
	EXPECT_EQ(calls, 2);
}

TEST_F(TableStructureTest, MergeOverAnOlderBlockAndSplit) {
	make(3, 3);
	widget->setSpan(0, 0, 1, 2);
	// The area has to be recorded before the merge, because undo restores what is in this state.
	// It spans 2 rows and 3 columns and takes in the older 1 by 2 block.
	auto state = TableCommand::RecordArea(table, 0, 0, 2, 3);
	stack.push(new TableCommand::MergeCell(table, state, &scene, nullptr));
	EXPECT_EQ(widget->rowSpan(0, 0), 2);
	EXPECT_EQ(widget->columnSpan(0, 0), 3);
	EXPECT_EQ(widget->currentRow(), 0);
	EXPECT_EQ(widget->currentColumn(), 0);
	// Alters a covered cell after the merge, so undo must bring back the recorded "1,1" and cannot
	// pass by leaving the cell alone.
	widget->item(1, 1)->setText("changed under the block");

	stack.undo();
	EXPECT_EQ(widget->rowSpan(0, 0), 1);
	EXPECT_EQ(widget->columnSpan(0, 0), 2);
	EXPECT_EQ(widget->spans().size(), 1u);
	EXPECT_EQ(widget->item(1, 1)->text(), "1,1");
	// The second half sets spans directly on the widget, after which the merge command's recorded
	// state would no longer match the table.
	stack.clear();

	// A span of 1 by 1 is how Qt removes a block, so the older block is gone before the next one
	// is set.
	widget->setSpan(0, 0, 1, 1);
	widget->setSpan(1, 1, 2, 2);
	// The flag is set before the area is recorded, so the state carries it: the split clears it
	// and undo has to set it again.
	widget->item(1, 1)->setData(CellInitDrawRole, true);
	const auto split = TableCommand::RecordArea(table, 1, 1, 2, 2);
	stack.push(new TableCommand::SplitCell(table, split, &scene, nullptr));
	EXPECT_TRUE(widget->spans().empty());
	EXPECT_EQ(widget->item(1, 1)->text(), "1,1");
	// Only the top left cell keeps its text in a split. The other three are emptied, and their old
	// texts come back with undo.
	EXPECT_EQ(widget->item(1, 2)->text(), "");
	EXPECT_EQ(widget->item(2, 1)->text(), "");
	EXPECT_EQ(widget->item(2, 2)->text(), "");
	EXPECT_FALSE(widget->item(1, 1)->data(CellInitDrawRole).toBool());
	stack.undo();
	EXPECT_EQ(widget->rowSpan(1, 1), 2);
	EXPECT_EQ(widget->item(1, 2)->text(), "1,2");
	EXPECT_EQ(widget->item(2, 1)->text(), "2,1");
	EXPECT_EQ(widget->item(2, 2)->text(), "2,2");
	EXPECT_TRUE(widget->item(1, 1)->data(CellInitDrawRole).toBool());
}

TEST_F(TableStructureTest, LineSizesAfterADrag) {
	make(2, 3);
	const auto receiver = table->impl()._undoCallback;
	// The widths are changed first, as a drag would leave them, so the redo run by push() finds
	// the new sizes already in place.
	widget->setColumnWidth(0, 110);
	widget->setColumnWidth(1, 50);
	// The drag itself reported its sizes; the paired undo reports none.
	auto sizes = Tests::Recorder<QSize>(widget->cellsSizeChanges());
	// Column 0 goes from 80 to 110 and its neighbour, column 1, from 80 to 50, so the pair stays
	// 160 wide. The map at the end names the cells whose draw flag undo sets again.
	stack.push(new TableCommand::SetColumnWidth(
		table,
		{ 0, 80, 110, 1, 80, 50, { { TableCommand::CellKey(widget->item(0, 0)), true } } },
		&scene,
		receiver));
	EXPECT_TRUE(state().undoCallbacks.empty());
	EXPECT_EQ(widget->columnWidth(0), 110);

	stack.undo();
	EXPECT_EQ(widget->columnWidth(0), 80);
	EXPECT_EQ(widget->columnWidth(1), 80);
	EXPECT_TRUE(widget->item(0, 0)->data(CellInitDrawRole).toBool());
	// This cell is not in the recorded map, so undo must leave its flag alone.
	EXPECT_FALSE(widget->item(1, 0)->data(CellInitDrawRole).toBool());
	EXPECT_TRUE(sizes.values.empty());
	ASSERT_EQ(state().undoCallbacks.size(), 1u);
	EXPECT_EQ(state().undoCallbacks[0], std::make_pair(72, 0));
	stack.redo();
	EXPECT_EQ(widget->columnWidth(0), 110);
	EXPECT_EQ(widget->columnWidth(1), 50);
	EXPECT_FALSE(widget->item(0, 0)->data(CellInitDrawRole).toBool());

	// With -1 in the neighbour's place only row 1 is involved, and its old and new heights are
	// both 40.
	stack.push(new TableCommand::SetRowHeight(
		table,
		{ 1, 40, 40, -1, 0, 0, {} },
		&scene,
		receiver));
	widget->setRowHeight(1, 40);
	stack.undo();
	stack.redo();
	// The height is moved to 70 behind the command's back, so the next undo has a real change to
	// make, back to 40. Unlike the paired columns, a single line does report the new size.
	widget->setRowHeight(1, 70);
	stack.undo();
	EXPECT_EQ(widget->rowHeight(1), 40);
	ASSERT_FALSE(sizes.values.empty());
	EXPECT_EQ(sizes.values.back(), widget->calcCellsRect().size());
}

TEST_F(TableStructureTest, TableSizeCommandsRestoreTheDrawFlags) {
	make(2, 2);
	const auto flagged = widget->item(0, 1);
	// One cell is flagged and another is explicitly not, so undo must restore them separately and
	// cannot pass by flagging everything.
	flagged->setData(CellInitDrawRole, true);
	widget->item(1, 1)->setData(CellInitDrawRole, false);
	const auto content = table->contentRect();
	const auto oldRect = table->rect();

	stack.push(new Graphics::Item::Command::ChangeTableSize(
		{ table, content.size(), content.size() + QSizeF(40, 20) },
		&scene,
		nullptr));
	EXPECT_FALSE(flagged->data(CellInitDrawRole).toBool());
	// The command is given content sizes, yet the whole rect grows by the same 40 by 20, as the
	// margins around the cells do not change.
	EXPECT_EQ(table->rect().size(), oldRect.size() + QSizeF(40, 20));
	EXPECT_EQ(stack.undoText(), "Change size");
	stack.undo();
	EXPECT_TRUE(flagged->data(CellInitDrawRole).toBool());
	EXPECT_FALSE(widget->item(1, 1)->data(CellInitDrawRole).toBool());
	EXPECT_EQ(table->rect(), oldRect);

	const auto grown = oldRect.adjusted(0, 0, 30, 10);
	auto calls = std::vector<Call>();
	// This command takes the rects before and after plus the flags as they stood before the drag.
	stack.push(new Graphics::Item::Command::DragTableScale(
		table,
		oldRect,
		grown,
		{ { TableCommand::CellKey(flagged), true } },
		&scene,
		[&](int id, Action action) { calls.emplace_back(id, action); }));
	EXPECT_EQ(table->rect(), grown);
	EXPECT_FALSE(flagged->data(CellInitDrawRole).toBool());
	stack.undo();
	EXPECT_EQ(table->rect(), oldRect);
	EXPECT_TRUE(flagged->data(CellInitDrawRole).toBool());
	// The redo inside push() and the undo make two calls, the redo first.
	ASSERT_EQ(calls.size(), 2u);
	EXPECT_EQ(calls[0], Call(26, Action::Redo));

	// Not a table: nothing happens.
	const auto other = element();
	stack.push(new Graphics::Item::Command::ChangeTableSize(
		{ other, QSizeF(40, 20), QSizeF(80, 20) },
		&scene,
		nullptr));
	EXPECT_EQ(other->rect().size(), QSizeF(40, 20));
}

} // namespace

namespace {

// The menu is a static member, so this lists what the last prepareMenu() left visible, whichever
// table called it.
[[nodiscard]] std::vector<QString> VisibleEntries() {
	auto result = std::vector<QString>();
	for (const auto action : Table::Impl::_menu->actions()) {
		if (action->isVisible() && !action->isSeparator()) {
			result.push_back(action->text());
		}
	}
	return result;
}

TEST_F(TableStructureTest, MenuFollowsTheSelection) {
	make(3, 3);
	widget->setSpan(1, 1, 2, 2);
	// Clears the old selection first, since ranges add up, and prepares the menu last, since its
	// entries depend on the selection.
	const auto select = [&](int top, int left, int bottom, int right) {
		widget->clearSelection();
		widget->setRangeSelected(
			QTableWidgetSelectionRange(top, left, bottom, right),
			true);
		table->impl().prepareMenu();
		return VisibleEntries();
	};
	const auto plain = select(0, 0, 0, 0);
	EXPECT_EQ(plain.size(), 6u);
	EXPECT_EQ(plain.front(), "Insert 1 row above");
	// A selection that is exactly the block offers to split it. The next two offer a merge: one
	// only touches the block at cell (1, 1), the other holds it whole together with cells of row
	// 0.
	EXPECT_EQ(select(1, 1, 2, 2).back(), "Split cells");
	EXPECT_EQ(select(0, 0, 1, 1).back(), "Merge cells");
	EXPECT_EQ(select(0, 1, 2, 2).back(), "Merge cells");
	EXPECT_EQ(kTableMenuAction.size(), 11u);

	// The chosen entry acts on the table that showed the menu.
	select(0, 0, 0, 0);
	// Queued before showMenu() so that it fires in the event loop the open menu runs; the call
	// comes back only once the menu has closed.
	QTimer::singleShot(0, [] {
		Table::Impl::_menuActions.at(TableMenuAction::InsertRowUp)->trigger();
	});
	table->impl().showMenu();
	EXPECT_EQ(widget->rowCount(), 4);
	EXPECT_FALSE(Table::Impl::_menu->isVisible());
	EXPECT_EQ(stack.undoText(), "Table insert row");
}

// A right click opens the menu only over the cells of a selected table
// with a cell selection, and is taken either way.
TEST_F(TableStructureTest, RightClickOutsideTheCellsOpensNoMenu) {
	make(2, 2);
	table->setSelected(true);
	const auto rightClick = [&](QPointF at) {
		auto shown = false;
		// Closes a menu that opened, which would otherwise hold up the test. It captures `shown`
		// by reference, so it has to fire before this lambda returns.
		QTimer::singleShot(0, [&] {
			const auto menu = Table::Impl::_menu;
			if (menu && menu->isVisible()) {
				shown = true;
				menu->close();
			}
		});
		auto e = QGraphicsSceneContextMenuEvent(
			QEvent::GraphicsSceneContextMenu);
		e.setPos(at);
		e.setScenePos(table->mapToScene(at));
		// Starts the event as ignored, so that finding it accepted afterwards proves the table
		// took it.
		e.ignore();
		scene.sendEvent(table, &e);
		// Runs the timer when no menu ran it.
		QCoreApplication::processEvents();
		EXPECT_TRUE(e.isAccepted());
		return shown;
	};
	const auto cells = table->contentRect();
	widget->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 0), true);
	EXPECT_FALSE(rightClick(cells.bottomRight() + QPointF(6, 6)));
	EXPECT_TRUE(rightClick(cells.center()));
	widget->clearSelection();
	EXPECT_FALSE(rightClick(cells.center()));
	EXPECT_EQ(stack.count(), 0);
}

TEST_F(TableStructureTest, InsertsTakeTheReferenceSize) {
	make(3, 2);
	// Three different heights make it visible which row an inserted one took its height from.
	widget->setRowHeight(0, 50);
	widget->setRowHeight(1, 60);
	widget->setRowHeight(2, 70);
	widget->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 1), true);
	table->insertOneRowDown();
	EXPECT_EQ(widget->rowCount(), 4);
	// With rows 1 and 2 selected the new row goes below them, at index 3, and takes 60 from row 1,
	// not 70 from row 2.
	EXPECT_EQ(widget->rowHeight(3), 60);
	stack.undo();
	widget->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 1), true);
	table->insertOneRowUp();
	// Inserted above the selection, the new row 1 takes 50 from row 0, and the old row 1 moves to
	// index 2.
	EXPECT_EQ(widget->rowHeight(1), 50);
	EXPECT_EQ(widget->item(2, 0)->text(), "1,0");
	stack.undo();

	widget->clearSelection();
	widget->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 0), true);
	table->insertOneColRight();
	EXPECT_EQ(widget->columnCount(), 3);
	EXPECT_EQ(widget->columnWidth(1), widget->columnWidth(0));

	// No selection, or ten lines already: nothing.
	widget->clearSelection();
	table->insertOneRowUp();
	EXPECT_EQ(widget->rowCount(), 3);
	widget->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 0), true);
	// Three rows and seven more make ten, the most a table accepts.
	table->insertRow(0, 7, 40);
	ASSERT_EQ(widget->rowCount(), 10);
	// Counted after the seven rows went in, so an equal count later means the refused insert
	// pushed no command.
	const auto before = stack.count();
	widget->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 0), true);
	table->insertOneRowUp();
	EXPECT_EQ(widget->rowCount(), 10);
	EXPECT_EQ(stack.count(), before);
	ASSERT_NE(Ui::Toast::Current(), nullptr);
	EXPECT_EQ(Ui::Toast::Current()->iconType(), Ui::Toast::Warning);
	EXPECT_EQ(Ui::Toast::Current()->text(), "Maximum 10 rows");
}

TEST_F(TableStructureTest, DeletesMergesAndSplitsFromTheSelection) {
	make(3, 3);
	auto tableDeletes = 0;
	// Counts the requests instead of removing the table, which is still needed below.
	table->impl()._deleteTableCallback = [&] { ++tableDeletes; };
	// A whole column selected: deleting its rows removes the table.
	widget->setRangeSelected(QTableWidgetSelectionRange(0, 1, 2, 1), true);
	table->deleteSelectedRow();
	EXPECT_EQ(tableDeletes, 1);
	EXPECT_EQ(widget->rowCount(), 3);
	EXPECT_EQ(stack.count(), 0);
	// The same selection covers one column of three, so here a plain column deletion is left and
	// the table keeps two.
	table->deleteSelectedCol();
	EXPECT_EQ(widget->columnCount(), 2);

	widget->clearSelection();
	widget->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 1), true);
	table->mergeCell();
	EXPECT_EQ(widget->rowSpan(0, 0), 2);
	EXPECT_EQ(widget->columnSpan(0, 0), 2);
	EXPECT_TRUE(widget->isSelectedMergedCell());
	// Merging a selection that is already one block must push nothing.
	const auto merges = stack.count();
	table->mergeCell();
	EXPECT_EQ(stack.count(), merges);
	table->splitCell();
	EXPECT_TRUE(widget->spans().empty());
	EXPECT_EQ(widget->item(1, 1)->text(), "");
	stack.undo();
	// Column 1 was deleted above, so the cell now at (1, 1) is the one made as "1,2".
	EXPECT_EQ(widget->item(1, 1)->text(), "1,2");

	// Outside a scene with an undo stack nothing is pushed.
	state().stack = nullptr;
	widget->setRangeSelected(QTableWidgetSelectionRange(2, 0, 2, 0), true);
	table->insertOneRowUp();
	table->deleteSelectedRow();
	EXPECT_EQ(widget->rowCount(), 3);
}

} // namespace

namespace {

TEST_F(TableStructureTest, DeleteKeyClearsTheFilledCells) {
	make(2, 2);
	widget->item(0, 1)->setText(QString());
	table->setSelected(true);
	// The two ranges add up to the filled cells (0, 0) and (1, 0) and the emptied cell (0, 1).
	widget->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 0), true);
	widget->setRangeSelected(QTableWidgetSelectionRange(0, 1, 0, 1), true);
	EXPECT_TRUE(table->isSelectedRange());
	auto press = QKeyEvent(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
	// The scene hands keys to a table with a cell selection.
	scene.sendEvent(table, &press);
	// Clearing several cells is a single step on the stack, so one undo brings them all back.
	ASSERT_EQ(stack.count(), 1);
	EXPECT_EQ(stack.undoText(), "Table content");
	EXPECT_EQ(widget->item(0, 0)->text(), "");
	EXPECT_EQ(widget->item(1, 0)->text(), "");
	stack.undo();
	EXPECT_EQ(widget->item(1, 0)->text(), "1,0");

	// Only empty cells: no command.
	widget->clearSelection();
	widget->setRangeSelected(QTableWidgetSelectionRange(0, 1, 0, 1), true);
	scene.sendEvent(table, &press);
	EXPECT_EQ(stack.count(), 1);

	// The content rect's edges are rounded.
	table->setContentRect(QRectF(QPointF(10.5, 10.5), QPointF(20.4, 20.4)));
	// The edges 10.5 and 20.4 round to 11 and 20, giving a side of 9. Rounding the length 9.9
	// would give 10, and the margins found here would then differ from those of the whole-number
	// rect below.
	const auto margins = table->rect().size() - QSizeF(9., 9.);
	table->setContentRect(QRectF(QPointF(0, 0), QPointF(10, 10)));
	EXPECT_EQ(table->rect().size() - QSizeF(10., 10.), margins);
}

} // namespace
