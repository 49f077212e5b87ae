/*
 * Checks the table property page against a table on the canvas: what the controls show for a
 * selection of cells, and which undo steps, document values and usage events an edit leaves
 * behind. The fixture builds the table from JSON, selects it and picks cells through the grid
 * widget, so the page learns of them through the selection. An edit goes from a control through a
 * command to the cells, and an undo goes from the stack to the cells and back to the control.
 * Previews of a font family reach the cells without a command. Stack sizes are mostly compared
 * with a count taken earlier in the same test, and events are cleared before they are counted.
 */
#include "RightBar/table.h"

#include "Data/data_font.h"
#include "Graphics/items/commands/base.h"
#include "Graphics/items/item_cell_text_editor.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_widget.h"
#include "RightBar/property_change.h"
#include "RightBar/text_property.h"
#include "ToolBar/tool_bar.h"
#include "ToolBar/tool_bar_button.h"
#include "Workspace/editor_chrome.h"
#include "graphics_items/table_fixture.h"
#include "rpl/rpl.h"
#include "styles/style_RightBar.h"
#include "support/test_artifacts.h"
#include "text_pages_window.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/double_spin_box.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/label.h"
#include "ui/widgets/text_edit.h"
#include "ui/widgets/widget_paint.h"

#include <QtCore/QLocale>
#include <QtGui/QFont>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableWidgetItem>
#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using Graphics::Item::Table;
using Tests::Events;
namespace Command = Graphics::Item::Command;

class TablePageTest : public Tests::TextPagesWindow {
protected:
	// Looked up anew on each call. The cast gives null when the panel holds another kind of page
	// there, and inner() and row() go through it without a check, so the first test asserts page()
	// before using them.
	[[nodiscard]] RightBar::Table *page() const {
		return dynamic_cast<RightBar::Table*>(
			panel()->getPage(RightBar::TablePage));
	}
	[[nodiscard]] RightBar::Table::Inner *inner() const {
		return page()->inner();
	}
	[[nodiscard]] RightBar::TextProperty *row() const {
		return inner()->textProperty();
	}
	// A 3 x 2 table whose cells differ in family, weight, alignment and
	// line spacing, selected with no cell selected.
	Table *openTable(int rows = 3, int columns = 2) {
		auto cells = json11::Json::array();
		for (auto r = 0; r != rows; ++r) {
			for (auto c = 0; c != columns; ++c) {
				// A checkerboard: (0,0), (1,1) and (2,0) are plain sans cells with spacing 1,
				// while (0,1), (1,0) and (2,1) are bold serif with spacing 1.5. Neighbours in a
				// row or column differ, so selecting two of them gives a mixed selection.
				const auto odd = ((r + c) % 2) != 0;
				cells.push_back(Tests::Cell(
					r,
					c,
					std::to_string(r) + ',' + std::to_string(c),
					{
						{ "fontName", odd ? "DejaVu Serif" : "DejaVu Sans" },
						{ "isBold", odd },
						{ "horizontalAlign", odd ? 0 : 1 },
						{ "lineSpacing", odd ? 1.5 : 1. },
					}));
			}
		}
		auto object = Tests::TableObject(rows, columns, cells);
		object["x"] = 1;
		object["y"] = 1;
		const auto tables = open<Table>({ object });
		// Null tells the test that the document did not open as exactly one table; each test
		// asserts the result before going on.
		if (tables.size() != 1) {
			return nullptr;
		}
		const auto table = tables.front();
		EXPECT_TRUE(select({ table }, RightBar::TablePage));
		return table;
	}
	[[nodiscard]] static Graphics::Item::TableWidget *grid(Table *table) {
		return table->tableWidget();
	}
	// Starts from an empty selection, so an empty list means that no cell is selected. The cells
	// must exist, as item() gives null outside the grid. Running the events lets queued work
	// finish before the caller looks at the page.
	void selectCells(Table *table, std::vector<std::pair<int, int>> cells) {
		const auto widget = grid(table);
		widget->clearSelection();
		for (const auto &[r, c] : cells) {
			widget->item(r, c)->setSelected(true);
		}
		QCoreApplication::processEvents();
	}
	void typeCount(RightBar::NumberWidget *stepper, const char *text) {
		focus(stepper->field());
		// Selecting the old text first makes the typed digits replace it; otherwise "5" could turn
		// 3 into 35. Return then commits the number.
		stepper->field()->selectAll();
		QTest::keyClicks(stepper->field(), text);
		QTest::keyClick(stepper->field(), Qt::Key_Return);
	}
	// Takes the last command on the stack and not the one at the current index, so after an undo
	// it still names the step that was undone.
	[[nodiscard]] QString topText() const {
		return stack()->count()
			? stack()->command(stack()->count() - 1)->text()
			: QString();
	}
	// -1 is also QUndoCommand's default id, so an empty stack never matches a command that has an
	// id of its own.
	[[nodiscard]] int topId() const {
		return stack()->count()
			? stack()->command(stack()->count() - 1)->id()
			: -1;
	}
	// Every occurrence the store counted: it keeps one row per event and
	// day with a count, in an order of its own.
	[[nodiscard]] static Events counted() {
		auto ids = std::vector<int32>();
		auto result = Events();
		for (const auto &event
				: Data::EventTracking::eventTrackingDatas(ids, 0, true)) {
			// Unfolds the count: a row with the number 2 becomes two equal entries, so an expected
			// list simply names a repeated event twice.
			for (auto i = 0; i < event.number; ++i) {
				result.emplace_back(
					event.eventType.toStdString(),
					event.value.toStdString(),
					event.element.toStdString(),
					event.type.toStdString());
			}
		}
		std::sort(result.begin(), result.end());
		return result;
	}
	// Puts an expected list into the order counted() uses. Duplicates stay, so the comparison
	// covers how often an event occurred as well.
	[[nodiscard]] static Events sorted(Events events) {
		std::sort(events.begin(), events.end());
		return events;
	}
	// Gives a copy: changes to it reach the cell only when setData() stores it back.
	[[nodiscard]] static QFont font(QTableWidgetItem *cell) {
		return cell->data(Qt::FontRole).value<QFont>();
	}
	// Reads the row count from the layers' JSON and not from the grid, which shows whether the
	// document data follows the canvas. -1 means that no layer matched.
	[[nodiscard]] int documentRows() const {
		for (const auto &layer : layers()) {
			if (layer["type"].int_value() == 15) {
				return layer["rowNumbers"].int_value();
			}
		}
		return -1;
	}

};

TEST_F(TablePageTest, BindShowsDefaultsOneCellOrTheFirstOfSeveral) {
	const auto table = openTable();
	ASSERT_TRUE(table);
	ASSERT_TRUE(page());
	EXPECT_EQ(inner()->rows()->field()->text(), "3");
	EXPECT_EQ(inner()->columns()->field()->text(), "2");
	EXPECT_TRUE(inner()->content()->isHidden());
	// With no cell selected the list has one entry per cell, repeats included: six for 3 x 2
	// cells, although they use only two families.
	EXPECT_EQ(inner()->fontFamilies().size(), 6);
	// Without a selection the row shows the table's default font, which is not bold even though
	// half of the cells are.
	EXPECT_FALSE(row()->_bold->isChecked());
	EXPECT_EQ(row()->_fontSize->currentText(),
		QString::number(table->impl()._defaultFont.pixelSize()));

	selectCells(table, { { 0, 1 } });
	EXPECT_FALSE(inner()->content()->isHidden());
	EXPECT_EQ(inner()->content()->toPlainText(), "0,1");
	EXPECT_TRUE(row()->_bold->isChecked());
	EXPECT_DOUBLE_EQ(row()->_rowSpacing->value(), 1.5);
	EXPECT_EQ(inner()->fontFamilies(), QList<QString>{ "DejaVu Serif" });

	// The content box serves exactly one cell, so a second one hides it. The family list now has
	// an entry for each of the two.
	selectCells(table, { { 0, 1 }, { 1, 1 } });
	EXPECT_TRUE(inner()->content()->isHidden());
	EXPECT_EQ(inner()->fontFamilies().size(), 2);

	grid(table)->clearSelection();
	QCoreApplication::processEvents();
	EXPECT_TRUE(inner()->content()->isHidden());
	EXPECT_EQ(inner()->fontFamilies().size(), 6);
	EXPECT_FALSE(row()->_bold->isChecked());

	// Rows added from the canvas with no cell selected: one family per
	// cell again.
	table->insertRow(3, 1, 40);
	// The row came from the table and not from the page, yet the stepper and the list follow
	// without a new selection: 4 x 2 cells give 8 entries.
	EXPECT_EQ(inner()->rows()->field()->text(), "4");
	EXPECT_EQ(inner()->fontFamilies().size(), 8);
}

TEST_F(TablePageTest, ControlsReadWeightsAlignmentsAndSpacings) {
	const auto table = openTable();
	ASSERT_TRUE(table);
	const auto cell = grid(table)->item(0, 0);
	struct Case {
		int weight;
		int alignment;
		bool bold;
		bool left;
		bool centre;
		bool right;
	};
	// On Qt 5's weight scale 57 is medium and stays unchecked, while 63 is demi-bold and counts as
	// bold. 0x81 is AlignLeft with AlignVCenter and checks both left and centre: it shares the bit
	// 0x80 with 0x84, the centred value.
	for (const auto &entry : std::vector<Case>{
			{ 57, 0x81, false, true, true, false },
			{ 63, 0x02, true, false, false, true },
			{ 50, 0x84, false, false, true, false } }) {
		SCOPED_TRACE(entry.weight);
		auto changed = font(cell);
		changed.setWeight(entry.weight);
		cell->setData(Qt::FontRole, changed);
		cell->setData(Qt::TextAlignmentRole, entry.alignment);
		// This role holds the line spacing. With no value in it the box has to show 1.0.
		cell->setData(Qt::UserRole + 1, QVariant());
		// Data set straight on a cell does not refresh the controls, so the cell is left and
		// selected again to make the page read it.
		selectCells(table, {});
		selectCells(table, { { 0, 0 } });
		EXPECT_EQ(row()->_bold->isChecked(), entry.bold);
		EXPECT_EQ(row()->_alignLeft->isChecked(), entry.left);
		EXPECT_EQ(row()->_alignCenter->isChecked(), entry.centre);
		EXPECT_EQ(row()->_alignRight->isChecked(), entry.right);
		EXPECT_DOUBLE_EQ(row()->_rowSpacing->value(), 1.0);
	}
}

TEST_F(TablePageTest, RowAndColumnCountsAreOneStepEachAndUndoShowsTheOldCount) {
	const auto table = openTable();
	ASSERT_TRUE(table);
	// Taken before the change, because new rows are expected to copy the height of the last old
	// one.
	const auto lastHeight = grid(table)->rowHeight(2);
	const auto steps = stack()->count();
	auto fired = std::vector<int>();
	auto lifetime = rpl::lifetime();
	inner()->rows()->numberChanges(
	) | rpl::with_next([&](int value) {
		fired.push_back(value);
	}, lifetime);

	typeCount(inner()->rows(), "5");
	ASSERT_EQ(grid(table)->rowCount(), 5);
	// Going from 3 to 5 inserts two rows, but as one command, so a single undo takes both away.
	EXPECT_EQ(stack()->count(), steps + 1);
	EXPECT_EQ(topText(), "Table insert row");
	EXPECT_EQ(grid(table)->rowHeight(3), lastHeight);
	EXPECT_EQ(grid(table)->rowHeight(4), lastHeight);
	EXPECT_EQ(documentRows(), 5);
	// One Undo of the tool bar.
	const auto bar = static_cast<ToolBar::ToolBar*>(
		_main->generalChrome()->panels().toolBar);
	const auto undo = bar->middleBar()->button(ToolBar::Revocation);
	// A click on a disabled button does nothing, so the test waits until the tool bar has taken
	// notice of the new step.
	ASSERT_TRUE(Tests::SpinUntil([&] { return !undo->isDisabled(); }, 2000));
	QTest::mouseClick(undo, Qt::LeftButton);
	EXPECT_EQ(grid(table)->rowCount(), 3);
	EXPECT_EQ(inner()->rows()->field()->text(), "3");
	EXPECT_EQ(documentRows(), 3);
	// Brings the five rows back, which the typing below starts from.
	stack()->redo();

	// Typing the same count (and the Return's second report) adds nothing.
	const auto afterInsert = stack()->count();
	typeCount(inner()->rows(), "5");
	EXPECT_EQ(stack()->count(), afterInsert);

	// Remembered because the next count removes this row, and the undo has to rebuild its cells
	// with text and font, not just add empty rows.
	const auto boldBefore = font(grid(table)->item(2, 1)).bold();
	typeCount(inner()->rows(), "2");
	ASSERT_EQ(grid(table)->rowCount(), 2);
	EXPECT_EQ(topText(), "Table delete row");
	EXPECT_EQ(topId(), Command::TableDeleteRowId);
	stack()->undo();
	ASSERT_EQ(grid(table)->rowCount(), 5);
	EXPECT_EQ(grid(table)->item(2, 1)->text(), "2,1");
	EXPECT_EQ(font(grid(table)->item(2, 1)).bold(), boldBefore);
	EXPECT_EQ(inner()->rows()->field()->text(), "5");

	// The stepper only fired what the user committed.
	EXPECT_EQ(fired.front(), 5);
	// The undo wrote 3 into the field. Had that been reported as a change as well, it would have
	// looked like an edit by the user.
	EXPECT_EQ(std::count(fired.begin(), fired.end(), 3), 0);

	typeCount(inner()->columns(), "4");
	ASSERT_EQ(grid(table)->columnCount(), 4);
	EXPECT_EQ(topText(), "Table insert column");
	// Column 1 was the last of the two old columns, so it gives its width to the new ones.
	EXPECT_EQ(grid(table)->columnWidth(3), grid(table)->columnWidth(1));
	typeCount(inner()->columns(), "1");
	ASSERT_EQ(grid(table)->columnCount(), 1);
	EXPECT_EQ(topText(), "Table delete column");
	// Steps back over the deletion only, from 1 column to 4; the insertion is still on the stack.
	stack()->undo();
	EXPECT_EQ(inner()->columns()->field()->text(), "4");

	// One tool-bar undo of the insertion brings the old count back.
	stack()->undo();
	EXPECT_EQ(grid(table)->columnCount(), 2);
	EXPECT_EQ(inner()->columns()->field()->text(), "2");
}

TEST_F(TablePageTest, StyleButtonsAndAlignmentPushCommandsAndEvents) {
	const auto table = openTable();
	ASSERT_TRUE(table);
	const auto widget = grid(table);
	clearEvents();
	const auto steps = stack()->count();

	// No cell: the whole table, default font included.
	row()->_bold->clicked({}, Qt::LeftButton);
	EXPECT_EQ(stack()->count(), steps + 1);
	EXPECT_EQ(topId(), Command::TableFontBoldId);
	for (const auto cell : RightBar::Table::Inner::getTableItems(table)) {
		EXPECT_TRUE(font(cell).bold());
	}
	EXPECT_TRUE(table->impl()._defaultFont.bold());
	EXPECT_TRUE(row()->_bold->isChecked());
	// Each cell gets its own earlier weight back: (0,0) is plain again and (0,1) still bold.
	// Clearing the flag on all of them would fail here.
	stack()->undo();
	EXPECT_FALSE(font(widget->item(0, 0)).bold());
	EXPECT_TRUE(font(widget->item(0, 1)).bold());
	EXPECT_FALSE(table->impl()._defaultFont.bold());

	// A mixed selection showing "not bold" becomes all bold.
	selectCells(table, { { 0, 0 }, { 0, 1 } });
	// The button shows the first selected cell, (0,0), which is plain. The click therefore means
	// "bold" for both cells, and the unselected (1,1) keeps its weight.
	EXPECT_FALSE(row()->_bold->isChecked());
	row()->_bold->clicked({}, Qt::LeftButton);
	EXPECT_TRUE(font(widget->item(0, 0)).bold());
	EXPECT_TRUE(font(widget->item(0, 1)).bold());
	EXPECT_FALSE(font(widget->item(1, 1)).bold());
	stack()->undo();
	EXPECT_FALSE(font(widget->item(0, 0)).bold());
	EXPECT_TRUE(font(widget->item(0, 1)).bold());

	row()->_italic->clicked({}, Qt::LeftButton);
	EXPECT_EQ(topId(), Command::TableFontItalicId);
	row()->_underline->clicked({}, Qt::LeftButton);
	EXPECT_EQ(topId(), Command::TableFontUnderlineId);

	// Alignment: each cell keeps its own previous value for the undo.
	const auto leftBefore = widget->item(0, 0)->data(Qt::TextAlignmentRole);
	const auto rightBefore = widget->item(0, 1)->data(Qt::TextAlignmentRole);
	ASSERT_NE(leftBefore, rightBefore);
	// The values are Qt alignment flags. Centre is 132, that is AlignHCenter (4) with AlignVCenter
	// (128), while the other three carry no vertical flag.
	for (const auto &[button, value] : std::vector<std::pair<Ui::IconButton*, int>>{
			{ row()->_alignLeft.data(), 1 },
			{ row()->_alignCenter.data(), 132 },
			{ row()->_alignRight.data(), 2 },
			{ row()->_alignJustify.data(), 8 } }) {
		button->clicked({}, Qt::LeftButton);
		EXPECT_EQ(widget->item(0, 0)->data(Qt::TextAlignmentRole).toInt(), value);
		EXPECT_EQ(widget->item(0, 1)->data(Qt::TextAlignmentRole).toInt(), value);
	}
	const auto pushed = stack()->count();
	// Both cells are justified already, so no command is pushed. The click is still counted as an
	// event, which is why the list at the end names justify twice.
	row()->_alignJustify->clicked({}, Qt::LeftButton);
	EXPECT_EQ(stack()->count(), pushed);
	// One undo for each of the four alignments that changed something; the repeated click left no
	// step to take back.
	for (auto i = 0; i != 4; ++i) {
		stack()->undo();
	}
	EXPECT_EQ(widget->item(0, 0)->data(Qt::TextAlignmentRole), leftBefore);
	EXPECT_EQ(widget->item(0, 1)->data(Qt::TextAlignmentRole), rightBefore);

	const auto table_ = std::string("表格");
	// Events count clicks and not lasting changes: bold appears twice although both steps were
	// undone, and the undos add nothing.
	EXPECT_EQ(counted(), sorted(Events{
		{ "text_set_fontstyle", "加粗", table_, "" },
		{ "text_set_fontstyle", "加粗", table_, "" },
		{ "text_set_fontstyle", "斜体", table_, "" },
		{ "text_set_fontstyle", "下划线", table_, "" },
		{ "text_set_fontAlign", "左对齐", table_, "" },
		{ "text_set_fontAlign", "居中对齐", table_, "" },
		{ "text_set_fontAlign", "右对齐", table_, "" },
		{ "text_set_fontAlign", "两端对齐", table_, "" },
		{ "text_set_fontAlign", "两端对齐", table_, "" },
	}));
}

TEST_F(TablePageTest, SpacingsAndSizesReadTheBoxesSafely) {
	const auto table = openTable();
	ASSERT_TRUE(table);
	const auto widget = grid(table);
	selectCells(table, { { 0, 0 }, { 0, 1 } });
	clearEvents();
	auto steps = stack()->count();

	row()->_rowSpacing->setValue(1.3);
	EXPECT_EQ(stack()->count(), steps + 1);
	EXPECT_EQ(topId(), Command::TableRowSpacingId);
	// The value passes through a float: the float nearest to 1.3 is 1.2999999523162842 as a
	// double, so comparing with 1.3 would fail. 2.5 has an exact binary form and is compared
	// directly below.
	EXPECT_EQ(widget->item(0, 0)->data(Qt::UserRole + 1).toDouble(),
		1.2999999523162842);
	row()->_rowSpacing->setValue(1.4);
	// A second change of the same box is a step of its own and does not merge with the first.
	EXPECT_EQ(stack()->count(), steps + 2);

	row()->_letterSpacing->setValue(3);
	EXPECT_EQ(topId(), Command::TableLetterSpacingId);
	EXPECT_EQ(font(widget->item(0, 1)).letterSpacing(), 3.);
	stack()->undo();
	// Undo has to bring the box back as well as the cells.
	EXPECT_EQ(row()->_letterSpacing->value(), 0.);

	// A decimal-comma language: the box's number, never 0.
	const auto locale = row()->_rowSpacing->locale();
	// With this locale the box shows "2,5". The cell must get the number 2.5, while the event
	// below keeps the text as shown.
	row()->_rowSpacing->setLocale(QLocale(QLocale::German));
	row()->_rowSpacing->setValue(2.5);
	EXPECT_EQ(widget->item(0, 0)->data(Qt::UserRole + 1).toDouble(), 2.5);
	row()->_rowSpacing->setLocale(locale);

	// Size: texts that are no size within 5..1000 do nothing.
	steps = stack()->count();
	// Empty, below 5, no number and above 1000. The "1" is also what a user types on the way to
	// "12", so it must not leave a step behind.
	for (const auto text : { "", "1", "abc", "1001" }) {
		row()->_fontSize->setCurrentText(text);
	}
	EXPECT_EQ(stack()->count(), steps);
	row()->_fontSize->setCurrentText("12");
	EXPECT_EQ(stack()->count(), steps + 1);
	EXPECT_EQ(topId(), Command::TableFontSizeId);
	EXPECT_EQ(topText(), "Table font size");
	EXPECT_EQ(font(widget->item(0, 0)).pixelSize(), 12);
	EXPECT_NE(font(widget->item(1, 0)).pixelSize(), 12);

	const auto table_ = std::string("表格");
	// The refused sizes leave no event, and neither does the undo that put the letter spacing back
	// to 0.
	EXPECT_EQ(counted(), sorted(Events{
		{ "text_set_spacing", "1.3", table_, "行间距" },
		{ "text_set_spacing", "1.4", table_, "行间距" },
		{ "text_set_spacing", "3", table_, "字间距" },
		{ "text_set_spacing", "2,5", table_, "行间距" },
		{ "text_set_fontSize", "12", table_, "" },
	}));
}

TEST_F(TablePageTest, ContentIsLiveAndOneStepAtFocusOutForItsOwnCell) {
	const auto table = openTable();
	ASSERT_TRUE(table);
	const auto widget = grid(table);
	selectCells(table, { { 1, 0 } });
	const auto box = inner()->content();
	const auto steps = stack()->count();

	focus(box);
	// Puts the cursor behind the existing text, so that the typed letters are appended: "1,0"
	// becomes "1,0xy".
	QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
	QTest::keyClicks(box, "xy");
	EXPECT_EQ(widget->item(1, 0)->text(), "1,0xy");
	// The cell follows each key, but the step waits until the box loses the focus; otherwise each
	// letter would need an undo of its own.
	EXPECT_EQ(stack()->count(), steps);
	focus(_view);
	EXPECT_EQ(stack()->count(), steps + 1);
	EXPECT_EQ(topId(), Command::TableContentId);
	EXPECT_EQ(topText(), "Table content");
	stack()->undo();
	// By now the cell already held the typed text, so the command needs the text from before the
	// first key to go back to.
	EXPECT_EQ(widget->item(1, 0)->text(), "1,0");

	// Typed back to the old text: nothing.
	selectCells(table, { { 1, 0 } });
	focus(box);
	QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
	QTest::keyClicks(box, "z");
	QTest::keyClick(box, Qt::Key_Backspace);
	focus(_view);
	// The undone step was dropped by nothing new: still one on the stack.
	EXPECT_EQ(stack()->count(), steps + 1);
	// The index tells what the count can't: a new push would have dropped the undone step and
	// taken its place, leaving the count at steps + 1 but moving the index there too.
	EXPECT_EQ(stack()->index(), steps);

	// A selection change while editing keeps the old text with its cell.
	selectCells(table, { { 1, 0 } });
	focus(box);
	QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
	QTest::keyClicks(box, "q");
	// The box still holds an uncommitted "q" for (1,0) when the selection moves on. The step must
	// go to that cell, and (2,1) must keep its own text.
	selectCells(table, { { 2, 1 } });
	focus(_view);
	EXPECT_EQ(widget->item(2, 1)->text(), "2,1");
	EXPECT_EQ(widget->item(1, 0)->text(), "1,0q");
	ASSERT_EQ(topId(), Command::TableContentId);
	stack()->undo();
	EXPECT_EQ(widget->item(2, 1)->text(), "2,1");
	EXPECT_EQ(widget->item(1, 0)->text(), "1,0");
}

TEST_F(TablePageTest, TypingInACellOnTheCanvasMirrorsIntoTheBoxOnly) {
	const auto table = openTable();
	ASSERT_TRUE(table);
	const auto widget = grid(table);
	selectCells(table, { { 0, 1 } });
	const auto steps = stack()->count();
	widget->setCurrentCell(0, 1);
	// Opens the grid's own editor inside the cell, the other way to change its text besides the
	// page's box.
	widget->editItem(widget->item(0, 1));
	const auto editor = widget->openCellEditor();
	ASSERT_NE(editor, nullptr);
	editor->setFocus();
	QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
	QTest::keyClicks(editor, "ab");
	// The box follows the editor key by key, ahead of the cell itself.
	EXPECT_EQ(inner()->content()->toPlainText(), "0,1ab");
	// The box's handlers did not run: no step, and the cell still holds
	// its text until the editor commits.
	EXPECT_EQ(stack()->count(), steps);
	EXPECT_EQ(widget->item(0, 1)->text(), "0,1");
}

TEST_F(TablePageTest, FamilyPreviewRevertAndChoiceAreOneStep) {
	const auto table = openTable();
	ASSERT_TRUE(table);
	const auto widget = grid(table);
	const auto field = row()->_fontFamily.data();
	const auto steps = stack()->count();
	clearEvents();

	// Hovering over three entries previews each in turn. Only the last one stays visible, and none
	// of them may reach the undo stack.
	for (const auto family : { "Liberation Sans", "Liberation Mono", "FreeSans" }) {
		Q_EMIT field->textHighlighted(family);
	}
	EXPECT_EQ(font(widget->item(0, 0)).family(), "FreeSans");
	EXPECT_EQ(font(widget->item(0, 1)).family(), "FreeSans");
	// The pointer leaves the list: the committed families are back.
	const auto list = field->dropDownWidget();
	ASSERT_NE(list, nullptr);
	QEvent leave(QEvent::Leave);
	// sendEvent() delivers the event before it returns, so the families can be checked right away
	// without moving a real pointer.
	QCoreApplication::sendEvent(list, &leave);
	EXPECT_EQ(font(widget->item(0, 0)).family(), "DejaVu Sans");
	EXPECT_EQ(font(widget->item(0, 1)).family(), "DejaVu Serif");
	EXPECT_EQ(stack()->count(), steps);

	// Hover, then choose: undo gives back the families from before.
	Q_EMIT field->textHighlighted("FreeSans");
	Q_EMIT field->currentTextChanged("Liberation Serif");
	EXPECT_EQ(stack()->count(), steps + 1);
	EXPECT_EQ(topId(), Command::TableFontFamilyId);
	EXPECT_EQ(font(widget->item(0, 1)).family(), "Liberation Serif");
	// The hover had already put FreeSans into the cells. Undo has to skip that preview and restore
	// what each cell had before it.
	stack()->undo();
	EXPECT_EQ(font(widget->item(0, 0)).family(), "DejaVu Sans");
	EXPECT_EQ(font(widget->item(0, 1)).family(), "DejaVu Serif");
	// Only the choice is counted; the hovered families leave no event.
	EXPECT_EQ(counted(), sorted(Events{
		{ "text_set_font", "Liberation Serif", "表格", "本地" } }));

	// A downloaded font: the event names it and says "云端"; the
	// command carries the chosen text.
	auto cloud = Data::Font::FontData();
	cloud.fontID = 78;
	cloud.fontName = QString::fromUtf8("云宋体");
	cloud.fontDatabaseName = "Cloud Song DB";
	cloud.fontResourceUrl = "https://fonts.example/song.ttf";
	cloud.savedName = "song.ttf";
	// The font has to be known as a downloaded one before it is chosen, since the event tells
	// local and cloud fonts apart.
	Data::Font::addRemoteFontToDatabase(cloud);
	clearEvents();
	Q_EMIT field->currentTextChanged(cloud.fontName);
	EXPECT_EQ(topId(), Command::TableFontFamilyId);
	// The cells take the name shown in the list, not fontDatabaseName.
	EXPECT_EQ(font(widget->item(0, 0)).family(), cloud.fontName);
	EXPECT_EQ(counted(), sorted(Events{
		{ "text_set_font", "云宋体", "表格", "云端" } }));
}

// A crash copy or save written while the picker previews a family holds
// the cells' own families, and the canvas keeps the preview.
TEST_F(TablePageTest, ADocumentWrittenDuringAFamilyPreviewHoldsTheCellsOwn) {
	const auto table = openTable();
	ASSERT_TRUE(table);
	const auto widget = grid(table);
	const auto field = row()->_fontFamily.data();
	// Collects the family of each cell from the document's JSON anew on each call, so two calls
	// can be compared before and during a preview.
	const auto stored = [&] {
		auto result = std::vector<std::string>();
		for (const auto &layer : layers()) {
			for (const auto &cell : layer["formAttribution"].array_items()) {
				result.push_back(cell["fontName"].string_value());
			}
		}
		return result;
	};
	const auto before = stored();
	// Makes sure that the comparisons below are about six cells and not about two empty lists.
	ASSERT_EQ(before.size(), 6U);

	Q_EMIT field->textHighlighted("FreeSans");
	// The preview is on the canvas only: the layers' JSON still names the earlier families, and
	// producing it must not end the preview.
	EXPECT_EQ(stored(), before);
	EXPECT_EQ(font(widget->item(0, 0)).family(), "FreeSans");
	EXPECT_EQ(font(widget->item(2, 1)).family(), "FreeSans");

	// Chosen after a preview, a family is the cells' own from then on.
	Q_EMIT field->currentTextChanged("Liberation Serif");
	Q_EMIT field->textHighlighted("FreeSans");
	// No cell is selected, so the choice went to the whole table and all six cells store it, while
	// the canvas already shows the next preview.
	EXPECT_EQ(stored(), std::vector<std::string>(6, "Liberation Serif"));
	EXPECT_EQ(font(widget->item(0, 1)).family(), "FreeSans");
	QEvent leave(QEvent::Leave);
	QCoreApplication::sendEvent(field->dropDownWidget(), &leave);
	// Leaving the list goes back to the family chosen last, not to the ones the table was opened
	// with.
	EXPECT_EQ(font(widget->item(0, 1)).family(), "Liberation Serif");
}

TEST_F(TablePageTest, UndoRefreshesOnlyItsControlAndFiresTheChangeOnce) {
	const auto table = openTable();
	ASSERT_TRUE(table);
	selectCells(table, { { 0, 0 } });
	auto changes = 0;
	auto lifetime = rpl::lifetime();
	table->changes(
	) | rpl::with_next([&] {
		++changes;
	}, lifetime);
	const auto cell = grid(table)->item(0, 0);
	auto changed = font(cell);
	changed.setPixelSize(33);
	changed.setBold(true);
	changed.setLetterSpacing(QFont::AbsoluteSpacing, 4.7);
	// Written past the page, so its controls are now out of date in size, weight and letter
	// spacing. Each call below may bring only its own control up to date, and the bold button
	// serves as the witness until its turn comes.
	cell->setData(Qt::FontRole, changed);

	page()->onUndoCommand(Command::TableFontSizeId, Command::Action::Undo);
	EXPECT_EQ(row()->_fontSize->currentText(), "33");
	EXPECT_FALSE(row()->_bold->isChecked());
	EXPECT_EQ(changes, 1);
	// A content step concerns none of the font controls, but it still reports one change of the
	// table.
	page()->onUndoCommand(Command::TableContentId, Command::Action::Undo);
	EXPECT_FALSE(row()->_bold->isChecked());
	EXPECT_EQ(changes, 2);
	page()->onUndoCommand(Command::TableLetterSpacingId, Command::Action::Redo);
	// The box shows whole numbers here, and 4.7 becomes 4: the fraction is cut off, not rounded.
	EXPECT_EQ(row()->_letterSpacing->value(), 4.);
	EXPECT_FALSE(row()->_bold->isChecked());
	EXPECT_EQ(changes, 3);
	page()->onUndoCommand(Command::TableFontBoldId, Command::Action::Redo);
	EXPECT_TRUE(row()->_bold->isChecked());
	EXPECT_EQ(changes, 4);
}

TEST_F(TablePageTest, RemovedCellsAndNoBridgeAreSafe) {
	const auto table = openTable();
	ASSERT_TRUE(table);
	const auto widget = grid(table);
	selectCells(table, { { 2, 0 } });
	// Going from 3 rows to 1 takes away row 2 and with it the selected cell.
	typeCount(inner()->rows(), "1");
	ASSERT_EQ(widget->rowCount(), 1);
	// The page still holds the removed cell until the next selection.
	page()->onUndoCommand(Command::TableFontBoldId, Command::Action::Undo);
	row()->_bold->clicked({}, Qt::LeftButton);
	// Destroys the commands, so nothing on the stack can keep the removed cell alive any longer.
	// The same kinds of calls follow again; they have no checks of their own, and getting through
	// them is the test.
	stack()->clear();
	page()->onUndoCommand(Command::TableFontBoldId, Command::Action::Undo);
	row()->_italic->clicked({}, Qt::LeftButton);
	Q_EMIT row()->_fontFamily->textHighlighted("FreeSans");

	// Takes the bridge away for the next steps and keeps it, so that it can be put back before the
	// page is used further.
	const auto bridge = std::exchange(page()->propertyChange, nullptr);
	selectCells(table, {});
	const auto steps = stack()->count();
	row()->_bold->clicked({}, Qt::LeftButton);
	row()->_fontSize->setCurrentText("14");
	Q_EMIT row()->_fontFamily->textHighlighted("FreeSans");
	// The preview works on the cells directly and needs no bridge, whereas the bold click and the
	// size push nothing without it.
	EXPECT_EQ(font(widget->item(0, 0)).family(), "FreeSans");
	EXPECT_EQ(stack()->count(), steps);
	page()->propertyChange = bridge;

	// Once the page is told that its table is no longer selected, it stops following it: the row
	// inserted below leaves the stepper at "1".
	page()->onSelectChanged(false);
	EXPECT_TRUE(inner()->fontFamilies().isEmpty());
	table->insertRow(1, 1, 40);
	EXPECT_EQ(inner()->rows()->field()->text(), "1");
}

TEST_F(TablePageTest, ShotsWithNoOneAndTwoCellsSelected) {
	const auto table = openTable();
	ASSERT_TRUE(table);
	QCoreApplication::processEvents();
	const auto form = inner();
	// Takes the label's text, colour and place at the moment of the call, so a label has to be
	// laid out before it is recorded.
	const auto text = [](Ui::Label *label, const char *expected) {
		return Tests::ShotText{
			label->text(),
			expected,
			label->textColor,
			label->geometry() };
	};
	// Recorded once, with no cell selected, and used for all three shots, so these two labels must
	// stay where they are when the content box appears.
	const auto labels = std::vector<Tests::ShotText>{
		text(form->rowsLabel(), "Rows"),
		text(form->columnsLabel(), "Columns"),
	};
	Tests::CheckWidgetShot(*page(), "table_page_no_cell", page()->size(), labels);
	EXPECT_TRUE(form->content()->isHidden());

	selectCells(table, { { 0, 1 } });
	QCoreApplication::processEvents();
	auto withContent = labels;
	// Added only now, when the selected cell has brought the content box and its label into view.
	withContent.push_back(text(form->contentLabel(), "Content"));
	Tests::CheckWidgetShot(
		*page(),
		"table_page_one_cell",
		page()->size(),
		withContent);
	EXPECT_FALSE(form->content()->isHidden());

	selectCells(table, { { 0, 1 }, { 1, 1 } });
	QCoreApplication::processEvents();
	Tests::CheckWidgetShot(*page(), "table_page_two_cells", page()->size(), labels);
	EXPECT_TRUE(form->content()->isHidden());

	// Layout: steppers and box span the form less both margins, labels
	// are 10 px high, the rows take the default stepper's height.
	const auto &st = st::tablePageStyle;
	const auto w = form->width() - 2 * st.padding;
	EXPECT_EQ(form->rows()->width(), w);
	EXPECT_EQ(form->columns()->width(), w);
	// Two cells are selected, so the box is hidden at this point, yet its width and position are
	// still expected to fit the form.
	EXPECT_EQ(form->content()->width(), w);
	EXPECT_EQ(form->rows()->height(), st::defaultNumberWidget.size.height());
	// The label's top plus its height plus the gap: with a label at 20, a height of 10 and a gap
	// of 6, the stepper would start at 36.
	EXPECT_EQ(
		form->rows()->y(),
		form->rowsLabel()->y() + Ui::pxAtLeastOne(10) + st.labelSpacing);
	EXPECT_EQ(
		form->content()->y(),
		form->contentLabel()->y() + Ui::pxAtLeastOne(10) + st.labelSpacing);
	Tests::SaveArtifact(_main->grab().toImage(), "window_table_page");
}

} // namespace
