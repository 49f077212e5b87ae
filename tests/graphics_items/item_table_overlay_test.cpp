/*
 * Drives a table item in a scene and checks the parts laid over its grid: insertion dots and
 * buttons, the resize handle, the lock icon, the hosted cell editor and the tool view for merging,
 * splitting and deleting. Each test builds a table from JSON through the fixture below, then acts
 * through direct calls, through events sent to one chosen item, or through a scene pointer that
 * presses and releases at scene points. Results are read from geometry, recorded streams, the undo
 * stack and a few internal flags. Positions cross several coordinate systems (cell viewport, grid,
 * proxy, table, overlay, scene), so the tests map them explicitly before use.
 */
#include "test_item.h"

#include "Graphics/items/item_cell_text_editor.h"
#include "Graphics/items/item_table.h"
#include "base/event_filter.h"
#include "base/timer.h"
#include "Graphics/items/item_table_delegate.h"
#include "Graphics/items/item_table_header.h"
#include "Graphics/items/item_table_overlay.h"
#include "Graphics/items/item_table_proxy.h"
#include "Graphics/items/item_table_widget.h"
#include "rpl/with_next.h"
#include "styles/palette.h"
#include "styles/style_Graphics.h"
#include "support/scene_pointer.h"
#include "support/test_artifacts.h"
#include "table_fixture.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/toast.h"

#include <QtGui/QCursor>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsSceneContextMenuEvent>
#include <QtWidgets/QGraphicsSceneHoverEvent>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableWidgetItem>
#include <QtWidgets/QUndoStack>

namespace {

using namespace Graphics::Item;
using Tests::Cells;
using Tests::Recorder;
using Tests::TableObject;
using Json = json11::Json;

// Adds an undo stack to the scene fixture and lends it to the shared state, so a test can count
// the commands an edit pushed. Its helpers build tables, select cells, render the scene and send
// mouse events.
class TableOverlayTest : public Tests::ItemSceneTest {
protected:
	TableOverlayTest() {
		state().stack = &stack;
	}
	~TableOverlayTest() {
		// Items are destroyed here, while the stack member and the pointer to it are still valid.
		// Members die after this body, so clearing later would let items outlive the stack they
		// may refer to.
		scene.clear();
		state().stack = nullptr;
	}

	Table *add(const Json::object &object) {
		auto table = Table::fromJson(object, 1.);
		EXPECT_NE(table, nullptr);
		// EXPECT_NE records the failure but does not stop, and ASSERT macros cannot be used in a
		// function that returns a value, so the null case needs its own way out.
		if (!table) {
			return nullptr;
		}
		// Ownership passes from the smart pointer to the scene; callers get a plain pointer that
		// stays valid until the scene is cleared or the test deletes the item.
		const auto result = table.release();
		scene.addItem(result);
		return result;
	}
	// A selected, active table at (10, 20).
	Table *addSelected(int rows, int columns, Json cells = Json()) {
		// A null Json means the caller gave no cells, and a default set of rows by columns is
		// built for it.
		const auto result = add(TableObject(
			rows,
			columns,
			cells.is_null() ? Json(Cells(rows, columns)) : cells));
		result->setSelected(true);
		result->tableWidget()->setActive(true);
		return result;
	}
	// Bounds are inclusive and ordered top, left, bottom, right. The old selection is cleared
	// first because setRangeSelected adds to what is already selected.
	void select(Table *table, int top, int left, int bottom, int right) {
		const auto grid = table->tableWidget();
		grid->clearSelection();
		grid->setRangeSelected(
			QTableWidgetSelectionRange(top, left, bottom, right),
			true);
	}
	// Draws the scene at two image pixels per scene unit. With no area given, the table's scene
	// bounds plus a margin of 20 on each side are used, so a 200 x 100 table yields a 480 x 280
	// image.
	QImage render(Table *table, QRectF area = QRectF()) {
		const auto source = area.isNull()
			? table->sceneBoundingRect().adjusted(-20, -20, 20, 20)
			: area;
		auto image = QImage(
			source.size().toSize() * 2,
			QImage::Format_ARGB32_Premultiplied);
		image.fill(Qt::white);
		auto painter = QPainter(&image);
		scene.render(&painter, QRectF(QPointF(), image.size()), source);
		return image;
	}

	// Delivers a mouse event to the table as the scene does once a press
	// was routed to it.
	void send(
			Table *table,
			QEvent::Type type,
			QPointF at,
			QPointF down,
			Qt::MouseButtons buttons = Qt::LeftButton) {
		auto e = QGraphicsSceneMouseEvent(type);
		// A move has no button that caused it, while a press or release does. What is still held
		// goes separately into buttons, which is why a release passes an empty set.
		e.setButton((type == QEvent::GraphicsSceneMouseMove)
			? Qt::NoButton
			: Qt::LeftButton);
		e.setButtons(buttons);
		e.setScenePos(at);
		// The item position is mapped on each call, so it stays in step with the scene position
		// even after an earlier move has shifted the table. The button-down position keeps naming
		// the press point throughout a drag.
		e.setPos(table->mapFromScene(at));
		e.setButtonDownScenePos(Qt::LeftButton, down);
		e.setButtonDownPos(Qt::LeftButton, table->mapFromScene(down));
		e.setAccepted(true);
		// sendEvent delivers to the given item without hit testing, so a test picks the receiver
		// itself and does not depend on what lies on top.
		scene.sendEvent(table, &e);
	}
	// Sends one press, two moves and one release. From (0, 0) to (30, 20) the moves land on (15,
	// 10) and (30, 20), so code that applies offsets step by step and code that measures from the
	// press must end at the same place.
	void drag(Table *table, QPointF from, QPointF to) {
		send(table, QEvent::GraphicsSceneMousePress, from, from);
		send(table, QEvent::GraphicsSceneMouseMove, (from + to) / 2, from);
		send(table, QEvent::GraphicsSceneMouseMove, to, from);
		send(table, QEvent::GraphicsSceneMouseRelease, to, from, {});
	}

	QUndoStack stack;

};

// One row of the selection table. The merge, split and remove flags are compared only when shown
// is true, and tip only when it is not empty.
struct ToolViewCase {
	const char *name = nullptr;
	int rows = 3;
	int columns = 3;
	bool merge00 = false;
	QRect range; // x = column, y = row.
	bool shown = false;
	bool merge = false;
	bool split = false;
	bool remove = false;
	QString tip;
};

// What the tool view offers for each kind of selection.
TEST_F(TableOverlayTest, ToolViewButtonsFollowTheSelection) {
	// A plain cell offers nothing, so the view stays hidden, but in a 1 x 1 table the same cell is
	// also the whole table and deletion brings the view up. Split needs the selection to be
	// exactly one merged cell: a 3 x 2 selection over the 2 x 2 span offers merge instead.
	const auto cases = std::vector<ToolViewCase>{
		{ "one plain cell", 3, 3, false, QRect(1, 1, 1, 1), false, false, false, false, QString() },
		{ "two cells", 3, 3, false, QRect(0, 0, 2, 1), true, true, false, false, QString() },
		{ "one merged cell", 3, 3, true, QRect(0, 0, 2, 2), true, false, true, false, QString() },
		{ "more than a merged cell", 4, 4, true, QRect(0, 0, 3, 2), true, true, false, false, QString() },
		{ "whole row", 3, 3, false, QRect(0, 1, 3, 1), true, true, false, true, "Delete Row" },
		{ "whole column", 3, 3, false, QRect(2, 0, 1, 3), true, true, false, true, "Delete Column" },
		{ "everything", 3, 3, false, QRect(0, 0, 3, 3), true, true, false, true, "Delete Table" },
		{ "the cell of a 1 x 1 table", 1, 1, false, QRect(0, 0, 1, 1), true, false, false, true, "Delete Table" },
	};
	for (const auto &c : cases) {
		const auto table = addSelected(c.rows, c.columns);
		const auto grid = table->tableWidget();
		if (c.merge00) {
			grid->setSpan(0, 0, 2, 2);
		}
		// QRect's right and bottom are inclusive, which is what select expects: QRect(0, 1, 3, 1)
		// gives top 1, left 0, bottom 1, right 2, the whole of row 1 in a 3 x 3 table.
		select(table, c.range.top(), c.range.left(), c.range.bottom(), c.range.right());
		grid->showToolView(true);
		const auto tools = grid->toolView();
		// isHidden reads the widget's own state, whereas isVisible would also require its
		// ancestors to be shown.
		EXPECT_EQ(!tools->isHidden(), c.shown) << c.name;
		if (c.shown) {
			EXPECT_EQ(!tools->mergeButton()->isHidden(), c.merge) << c.name;
			EXPECT_EQ(!tools->splitButton()->isHidden(), c.split) << c.name;
			EXPECT_EQ(!tools->deleteButton()->isHidden(), c.remove) << c.name;
			if (!c.tip.isEmpty()) {
				// The qualified call reads the tooltip stored by QWidget, whatever the button
				// class declares under the same name.
				EXPECT_EQ(tools->deleteButton()->QWidget::toolTip(), c.tip) << c.name;
			}
			EXPECT_EQ(tools->y(), 0) << c.name;
			if (QString(c.name) == "whole row") {
				Tests::SaveArtifact(
					tools->grab().toImage(),
					"table_tool_view_row");
			}
		}
		grid->showToolView(false);
		EXPECT_TRUE(tools->isHidden()) << c.name;
		// Deleting the item also takes it out of the scene, so the next case starts with its own
		// table and no leftover selection or span.
		delete table;
	}
}

// The tool view is centred over the selection but clamped to the grid on both sides. Three columns
// of 40 keep the grid narrow enough for the clamping to matter.
TEST_F(TableOverlayTest, ToolViewStaysInsideTheGrid) {
	auto cells = Cells(2, 3);
	for (auto &cell : cells) {
		// json11 values cannot be changed in place, so the object is copied out, given its width
		// and stored back as a new value.
		auto object = cell.object_items();
		object["width"] = 40;
		cell = object;
	}
	const auto table = add(TableObject(2, 3, cells, { { "width", 120 } }));
	table->setSelected(true);
	const auto grid = table->tableWidget();
	const auto tools = grid->toolView();

	// Centred over a selection in the middle.
	select(table, 0, 1, 1, 1);
	grid->showToolView(true);
	// visualRect answers in viewport coordinates while the tool view is placed in the grid's, so
	// the corners are mapped before they are compared.
	const auto area = grid->visualRect(grid->model()->index(0, 1)).united(
		grid->visualRect(grid->model()->index(1, 1)));
	const auto xl = grid->viewport()->mapTo(grid, area.topLeft()).x();
	const auto xr = grid->viewport()->mapTo(grid, area.bottomRight()).x();
	// The middle is computed in integers. With edges at 50 and 89 it is 69: a view 60 wide starts
	// at 39, and one 150 wide would start at -6 and is held at 0.
	EXPECT_EQ(tools->x(), std::max((xl + xr) / 2 - tools->width() / 2, 0));

	// At the right edge of a grid narrower than its cells, its right side
	// touches the grid's.
	grid->resize(grid->width() - 30, grid->height());
	select(table, 0, 2, 1, 2);
	grid->showToolView(true);
	EXPECT_EQ(tools->x() + tools->width(), grid->width());
	// Guards the check above, which a tool view of zero width could meet without offering
	// anything.
	EXPECT_GT(tools->width(), 0);
}

// The tool view's buttons fire their streams; the delete button's hover
// paints the selection red until the grid drops it.
TEST_F(TableOverlayTest, ToolViewButtonsAndDeleteHover) {
	const auto table = addSelected(2, 2);
	const auto grid = table->tableWidget();
	const auto tools = grid->toolView();
	// The recorders are attached before any input. The exact lists expected below also show that
	// deleteHovered gives no initial value on subscription.
	auto merges = Recorder<rpl::empty_value>(tools->mergeClicked());
	auto splits = Recorder<rpl::empty_value>(tools->splitClicked());
	auto deletes = Recorder<rpl::empty_value>(tools->deleteClicked());
	auto hovers = Recorder<bool>(tools->deleteHovered());

	// QTest delivers a click straight to the given widget, so the tool view need not be shown
	// first. The right click on the delete button must leave its stream silent.
	QTest::mouseClick(tools->mergeButton(), Qt::LeftButton);
	QTest::mouseClick(tools->deleteButton(), Qt::RightButton);
	EXPECT_EQ(merges.values.size(), 1u);
	EXPECT_TRUE(splits.values.empty());
	EXPECT_TRUE(deletes.values.empty());
	QTest::mouseClick(tools->deleteButton(), Qt::LeftButton);
	EXPECT_EQ(deletes.values.size(), 1u);

	// The button reads where the pointer is when it is entered.
	QCursor::setPos(tools->deleteButton()->mapToGlobal(QPoint(2, 2)));
	// The enter event is sent by hand, after the cursor has been placed. The other order would let
	// the button read the old pointer position.
	auto enter = QEvent(QEvent::Enter);
	QCoreApplication::sendEvent(tools->deleteButton(), &enter);
	EXPECT_EQ(hovers.values, std::vector<bool>{ true });
	EXPECT_TRUE(tools->deleteButton()->isOver());
	// The highlight has to reach the cell delegate and both header styles, since each keeps its
	// own flag. The reset below must clear them again.
	EXPECT_TRUE(grid->delegate()->deleteHighlight());
	EXPECT_TRUE(grid->columnHeader()->headerStyle()->deleteHighlight());
	EXPECT_TRUE(grid->rowHeader()->headerStyle()->deleteHighlight());

	grid->resetDeleteBtnState();
	EXPECT_EQ(hovers.values, (std::vector<bool>{ true, false }));
	EXPECT_FALSE(tools->deleteButton()->isOver());
	EXPECT_FALSE(grid->delegate()->deleteHighlight());
	EXPECT_FALSE(grid->rowHeader()->headerStyle()->deleteHighlight());

	// A leave fires false even when the button was not hovered.
	grid->resetDeleteBtnState();
	EXPECT_EQ(hovers.values, (std::vector<bool>{ true, false, false }));
}

// A header press hides the tool view, its release shows it for the
// header's row; a press on a cell hides it, the release shows it again.
TEST_F(TableOverlayTest, GridShowsAndHidesTheToolView) {
	const auto table = addSelected(3, 3);
	const auto grid = table->tableWidget();
	const auto tools = grid->toolView();
	const auto header = grid->rowHeader();
	// Five pixels below the top of row 1 and halfway across the header, so the press lands within
	// the section and not on the boundary it shares with row 0.
	const auto point = QPoint(
		header->width() / 2,
		header->sectionViewportPosition(1) + 5);
	QTest::mousePress(header->viewport(), Qt::LeftButton, {}, point);
	EXPECT_TRUE(tools->isHidden());
	QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, point);
	EXPECT_FALSE(tools->isHidden());
	// The tooltip shows that the whole row was selected by the time the view appeared.
	EXPECT_EQ(tools->deleteButton()->QWidget::toolTip(), "Delete Row");

	const auto cell = grid->visualRect(grid->model()->index(2, 2)).center();
	QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell);
	EXPECT_TRUE(tools->isHidden());
	QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell);
	// One plain cell offers nothing.
	EXPECT_TRUE(tools->isHidden());
	// Confirms that the press replaced the row selection with this one cell. The view is hidden
	// because a plain cell offers nothing, not because nothing is selected.
	EXPECT_TRUE(grid->item(2, 2)->isSelected());
}

// Dots sit at every boundary: the first one pixel in, inner ones centred
// on the boundary, the last flush with the far edge.
TEST_F(TableOverlayTest, InsertionDots) {
	const auto table = addSelected(2, 1);
	const auto grid = table->tableWidget();
	const auto overlay = table->overlayItem();
	const auto columns = grid->columnHeader()->geometry();
	const auto rows = grid->rowHeader()->geometry();
	// A reference to the overlay's own list, as is ver below. The later checks read the updated
	// rectangles without fetching them again, which a copy would not show.
	const auto &hor = overlay->horIconRects();
	// There is one slot for each boundary of the largest table: ten lines have eleven boundaries.
	// Slots past the current last boundary hold null rectangles, so the size does not tell how
	// many dots are in use.
	ASSERT_EQ(hor.size(), 11u);
	EXPECT_EQ(hor[0].left(), columns.left() + 1);
	// With one column, boundary 1 is the last one, so its dot ends on the edge and is not centred.
	// For a header starting at 12 and a column 90 wide, the first dot starts at 13 and this one
	// ends at 102.
	EXPECT_EQ(hor[1].right(), columns.left() + grid->columnWidth(0));
	EXPECT_EQ(hor[0].center().y(), columns.top() + columns.height() / 2.);
	EXPECT_TRUE(hor[2].isNull());

	const auto &ver = overlay->verIconRects();
	EXPECT_EQ(ver[0].top(), rows.top() + 1);
	// With two rows, boundary 1 is an inner one and its dot is centred. For rows of 40 starting at
	// 12, the centre is at 52 and the last dot ends at 92.
	EXPECT_EQ(ver[1].center().y(), rows.top() + grid->rowHeight(0));
	EXPECT_EQ(ver[2].bottom(), rows.top() + grid->rowHeight(0) + grid->rowHeight(1));

	// A resized row moves the dots at once.
	grid->setRowHeight(0, 70);
	EXPECT_EQ(ver[1].center().y(), rows.top() + 70);
	// So does a new column.
	grid->insertColumn(1);
	// Boundary 2 was unused with a single column and becomes the far edge after the insertion, so
	// its rectangle is now filled.
	EXPECT_FALSE(hor[2].isNull());
	EXPECT_EQ(hor[2].right(), columns.left() + grid->columnWidth(0) + grid->columnWidth(1));
}

// The hovered boundary: its button, the streams in their order and the
// button keeping the hover beyond the dot.
TEST_F(TableOverlayTest, HoverOverBoundaries) {
	const auto table = addSelected(2, 2);
	const auto overlay = table->overlayItem();
	auto columns = Recorder<int>(overlay->hoveredColumn());
	auto rows = Recorder<int>(overlay->hoveredRow());
	const auto header = table->tableWidget()->columnHeader()->geometry();

	const auto dot = overlay->horIconRects()[1];
	overlay->checkHover(dot.center());
	EXPECT_EQ(overlay->hoverIndex(), 1);
	const auto button = overlay->hoverButtonRect();
	// A column button is 18 wide and 22 high; a row button has the two sizes swapped.
	EXPECT_EQ(button.size(), QSizeF(18, 22));
	EXPECT_EQ(button.center().x(), dot.center().x());
	EXPECT_EQ(button.bottom(), header.bottom() - 3.);
	EXPECT_EQ(columns.values, std::vector<int>{ 1 });
	// The scene uses the shape for hit testing, so the button has to be part of it to receive the
	// click.
	EXPECT_TRUE(overlay->shape().contains(button.center()));

	// On the button, away from the dot: still hovered.
	const auto far = QPointF(button.center().x(), button.top() + 1);
	// Makes sure the probe point is outside the dot even when the dot is grown by 4 on each side,
	// so only the button can be what keeps the hover.
	ASSERT_FALSE(dot.adjusted(-4, -4, 4, 4).contains(far));
	overlay->checkHover(far);
	EXPECT_EQ(overlay->hoverIndex(), 1);

	// Straight to a row dot: the column clears first.
	overlay->checkHover(overlay->verIconRects()[2].center());
	// One index covers both directions: column boundaries come first, row boundaries follow. Two
	// columns have boundaries 0 to 2, so row boundary 2 becomes 2 + 1 + 2 = 5.
	EXPECT_EQ(overlay->hoverIndex(), 2 + 1 + 2);
	EXPECT_EQ(columns.values, (std::vector<int>{ 1, -1 }));
	EXPECT_EQ(rows.values, std::vector<int>{ 2 });
	EXPECT_EQ(overlay->hoverButtonRect().size(), QSizeF(22, 18));

	// Leaving a row dot clears the row, then the column.
	overlay->checkHover(QPointF(150, 80));
	EXPECT_EQ(overlay->hoverIndex(), -1);
	EXPECT_EQ(rows.values, (std::vector<int>{ 2, -1 }));
	// The column stream repeats -1 although no column was hovered in between, so its subscribers
	// have to accept the same value twice in a row.
	EXPECT_EQ(columns.values, (std::vector<int>{ 1, -1, -1 }));
	EXPECT_TRUE(overlay->hoverButtonRect().isNull());
}

// A click on an insert button inserts at its boundary, with the size of
// the line before it (line 0 at the first boundary).
TEST_F(TableOverlayTest, InsertButtons) {
	const auto table = addSelected(2, 2);
	const auto grid = table->tableWidget();
	const auto overlay = table->overlayItem();
	// Sizes unlike those of the other lines reveal which line a new one was copied from.
	grid->setRowHeight(0, 60);
	grid->setColumnWidth(0, 90);
	auto pointer = Tests::ScenePointer(scene, QRectF(-50, -50, 600, 400));
	const auto click = [&](QPointF dot) {
		// The button exists only for the hovered boundary, so the hover has to come before its
		// rectangle is read. The pointer works in scene coordinates, hence the mapping.
		overlay->checkHover(dot);
		const auto at = overlay->mapToScene(
			overlay->hoverButtonRect().center()).toPoint();
		pointer.press(at);
		pointer.release(at);
	};
	click(overlay->verIconRects()[0].center());
	ASSERT_EQ(grid->rowCount(), 3);
	// Nothing precedes the first boundary, so the new row copies row 0. Both are 60 high
	// afterwards.
	EXPECT_EQ(grid->rowHeight(0), 60);
	EXPECT_EQ(stack.count(), 1);

	// The dot is read again here because the inserted row may have changed the layout. Boundary 1
	// follows column 0, so the new column gets index 1 and the width 90.
	click(overlay->horIconRects()[1].center());
	ASSERT_EQ(grid->columnCount(), 3);
	EXPECT_EQ(grid->columnWidth(1), 90);
	EXPECT_EQ(stack.count(), 2);

	// The hover is looked at again once the dots have moved: the button
	// stands at the same boundary, made anew.
	QTest::qWait(80);
	EXPECT_EQ(overlay->hoverIndex(), 1);
	EXPECT_TRUE(overlay->hasHoverButton());
}

// At the limit both insertions show a warning and change nothing: the line counts stay at 10 and
// no undo command is pushed. The second toast's text must differ from the first, which proves that
// a new one took its place.
TEST_F(TableOverlayTest, InsertStopsAtTenLines) {
	const auto table = addSelected(10, 10);
	const auto overlay = table->overlayItem();
	const auto grid = table->tableWidget();
	overlay->checkHover(overlay->verIconRects()[10].center());
	// Ten columns have boundaries 0 to 10, so row boundary 10 has the index 10 + 1 + 10 = 21.
	EXPECT_EQ(overlay->hoverIndex(), 10 + 1 + 10);
	overlay->insertOneRow();
	ASSERT_NE(Ui::Toast::Current(), nullptr);
	EXPECT_EQ(Ui::Toast::Current()->iconType(), Ui::Toast::Warning);
	EXPECT_EQ(Ui::Toast::Current()->text(), "Maximum 10 rows");
	EXPECT_EQ(grid->rowCount(), 10);
	overlay->checkHover(overlay->horIconRects()[10].center());
	overlay->insertOneColumn();
	ASSERT_NE(Ui::Toast::Current(), nullptr);
	EXPECT_EQ(Ui::Toast::Current()->text(), "Maximum 10 columns");
	EXPECT_EQ(grid->columnCount(), 10);
	EXPECT_EQ(stack.count(), 0);
}

// A locked table offers only its lock icon; a click on it that also ends
// there asks to unlock.
TEST_F(TableOverlayTest, LockedTableShowsTheLockOnly) {
	const auto table = addSelected(2, 2);
	table->setLocked(true);
	const auto overlay = table->overlayItem();
	const auto lock = table->lockIconRect();
	EXPECT_TRUE(overlay->shape().contains(lock.center()));
	EXPECT_FALSE(overlay->shape().contains(overlay->horIconRects()[1].center()));
	// The shape is exactly the icon. Anything larger would take presses meant for the table below.
	EXPECT_EQ(overlay->shape().boundingRect(), lock);
	overlay->checkHover(overlay->horIconRects()[1].center());
	EXPECT_EQ(overlay->cursor().shape(), Qt::ArrowCursor);
	overlay->checkHover(lock.center());
	EXPECT_EQ(overlay->cursor().shape(), Qt::PointingHandCursor);

	auto unlocks = Recorder<rpl::empty_value>(table->unlockRequests());
	auto pointer = Tests::ScenePointer(scene, QRectF(-50, -50, 600, 400));
	const auto on = overlay->mapToScene(lock.center()).toPoint();
	pointer.press(on);
	// Released 30 units away in both directions, outside the icon, which cancels the click even
	// though the press was on it.
	pointer.release(on + QPoint(30, 30));
	EXPECT_TRUE(unlocks.values.empty());
	pointer.press(on);
	pointer.release(on);
	EXPECT_EQ(unlocks.values.size(), 1u);

	const auto image = render(table);
	Tests::SaveArtifact(image, "table_overlay_locked");
}

// Several selected elements: the overlay takes nothing of its own.
TEST_F(TableOverlayTest, MultiSelectionLeavesNoHitArea) {
	const auto table = addSelected(2, 2);
	table->setMultiSelection(true);
	// An empty shape cannot be hit, so the scene passes presses on to the items beneath. Ending
	// the multi-selection brings the hit area back without selecting the table anew.
	EXPECT_TRUE(table->overlayItem()->shape().isEmpty());
	table->setMultiSelection(false);
	EXPECT_FALSE(table->overlayItem()->shape().isEmpty());
}

// The resize handle: its drag captures the grid's sizes and fixes the
// limits until it ends.
TEST_F(TableOverlayTest, ResizeHandleScalesFromTheStart) {
	const auto table = addSelected(2, 2);
	const auto overlay = table->overlayItem();
	auto started = Recorder<rpl::empty_value>(overlay->resizeStarted());
	auto finished = Recorder<rpl::empty_value>(overlay->resizeFinished());
	// Read before the press, because the drag stores this value in _minimumSize and uses it until
	// the release. The size (-1, -1) expected at the end means that no limit is held.
	const auto minimum = table->minimumSize();
	const auto start = table->rect().bottomRight();
	const auto handle = overlay->mapToScene(
		table->bottomRightRect().center()).toPoint();
	EXPECT_TRUE(table->shape().contains(table->bottomRightRect().center()));

	auto pointer = Tests::ScenePointer(scene, QRectF(-50, -50, 600, 400));
	pointer.press(handle);
	EXPECT_EQ(started.values.size(), 1u);
	EXPECT_TRUE(overlay->isResizing());
	EXPECT_EQ(table->impl()._minimumSize, minimum);
	pointer.move(handle + QPoint(40, 30));
	// The corner moves by the pointer's offset from the press rather than jumping to the pointer:
	// a corner at (200, 90) goes to (240, 120). Pressing the middle of the handle therefore causes
	// no jump.
	EXPECT_EQ(table->rect().bottomRight(), start + QPointF(40, 30));
	pointer.release(handle + QPoint(40, 30));
	EXPECT_EQ(finished.values.size(), 1u);
	EXPECT_FALSE(overlay->isResizing());
	EXPECT_EQ(table->impl()._minimumSize, QSizeF(-1., -1.));
}

// The cell editor shows over its cell only after its first geometry,
// and goes with the editor.
TEST_F(TableOverlayTest, EditorProxyFollowsTheEditor) {
	const auto table = addSelected(2, 2);
	const auto overlay = table->overlayItem();
	const auto grid = table->tableWidget();
	const auto editor = new QLineEdit();
	// QPointer turns null when its object is destroyed, so this and the proxy pointer below can
	// tell a real deletion from a mere reset of the overlay's own pointer.
	auto watch = QPointer<QLineEdit>(editor);
	overlay->createEditorProxy(editor);
	const auto proxy = QPointer<CellEditorProxy>(overlay->editorProxy());
	ASSERT_TRUE(proxy);
	EXPECT_EQ(proxy->editor(), editor);
	EXPECT_FALSE(proxy->isVisible());
	// Slightly above the overlay, so that the editor is drawn over it and is hit first.
	EXPECT_EQ(proxy->zValue(), overlay->zValue() + 0.1);

	const auto cell = grid->visualRect(grid->model()->index(1, 1));
	overlay->placeEditorProxy(cell);
	EXPECT_TRUE(proxy->isVisible());
	// The cell rectangle is relative to the viewport and the proxy maps from the grid, so the
	// viewport's position is added first. A cell at (80, 40) in a viewport at (12, 12) becomes
	// (92, 52), which is then mapped to the overlay.
	const auto expected = overlay->mapFromItem(
		table->proxyWidget(),
		QPointF(cell.topLeft() + grid->viewport()->pos()));
	EXPECT_EQ(proxy->pos(), expected);

	overlay->releaseEditorProxy();
	EXPECT_EQ(overlay->editorProxy(), nullptr);
	// The overlay forgets the proxy at once, but the objects are removed by deferred deletion. No
	// event loop returns during the test, so those events are flushed by hand.
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	EXPECT_FALSE(proxy);
	EXPECT_FALSE(watch);
	// A release with no editor does nothing.
	overlay->releaseEditorProxy();
}

// A cell editor opened in the grid shows on the canvas through the
// overlay, over its cell, and its proxy goes when it closes.
TEST_F(TableOverlayTest, OpenedCellEditorIsHostedByTheOverlay) {
	const auto table = addSelected(2, 2);
	const auto grid = table->tableWidget();
	const auto overlay = table->overlayItem();
	// Attached before typing, since the geometry is announced while the editor opens.
	auto geometries = Recorder<QRect>(grid->delegate()->editorGeometryChanged());
	grid->setCurrentCell(1, 1);
	QTest::keyClicks(grid, "Q");
	const auto editor = grid->openCellEditor();
	ASSERT_NE(editor, nullptr);
	const auto proxy = QPointer<CellEditorProxy>(overlay->editorProxy());
	ASSERT_TRUE(proxy);
	// The cast gives both sides the same pointer type for the comparison.
	EXPECT_EQ(proxy->editor(), static_cast<QWidget*>(editor));
	EXPECT_TRUE(proxy->isVisible());
	ASSERT_FALSE(geometries.values.empty());
	const auto cell = geometries.values.back();
	// Only an overlap is required, because the editor's rectangle need not equal the cell's. The
	// proxy position below is checked against the announced rectangle for the same reason.
	EXPECT_TRUE(cell.intersects(
		grid->visualRect(grid->model()->index(1, 1))));
	EXPECT_EQ(
		proxy->pos(),
		overlay->mapFromItem(
			table->proxyWidget(),
			QPointF(cell.topLeft() + grid->viewport()->pos())));
	auto image = render(table);
	Tests::SaveArtifact(image, "table_overlay_editor");

	QTest::keyClick(editor, Qt::Key_Escape);
	EXPECT_EQ(overlay->editorProxy(), nullptr);
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	EXPECT_FALSE(proxy);
}

// The overlay and tool view as drawn: dots, a hovered row button, the
// handle and the tool view over a merged selection.
TEST_F(TableOverlayTest, OverlayAndToolViewPicture) {
	const auto table = addSelected(3, 3);
	const auto grid = table->tableWidget();
	const auto overlay = table->overlayItem();
	select(table, 0, 0, 1, 1);
	grid->showToolView(true);
	overlay->checkHover(overlay->verIconRects()[1].center());
	const auto image = render(table);
	Tests::SaveArtifact(image, "table_overlay");
	Tests::SaveArtifact(grid->toolView()->grab().toImage(), "table_tool_view");

	// The button is drawn where it sits.
	const auto button = overlay->hoverButtonRect();
	// The probe is 4 units in from the left edge at half height, on the button's fill and away
	// from its centre.
	const auto inButton = overlay->mapToScene(
		button.topLeft() + QPointF(4, button.height() / 2));
	// Repeats the default area of render: the origin is the bounds' corner less the margin of 20,
	// and the scale is 2. With an origin of (-10, 0), the scene point (15, 60) is pixel (50, 120).
	// Changing either value in render breaks this lookup.
	const auto origin = table->sceneBoundingRect().topLeft() - QPointF(20, 20);
	const auto at = ((inButton - origin) * 2).toPoint();
	const auto pixel = image.pixelColor(at);
	const auto teal = st::themeColor->color;
	EXPECT_NEAR(pixel.red(), teal.red(), 16);
	EXPECT_NEAR(pixel.green(), teal.green(), 16);
	EXPECT_NEAR(pixel.blue(), teal.blue(), 16);
	EXPECT_FALSE(grid->toolView()->isHidden());
}

// Presses and drags that reach the table itself.
TEST_F(TableOverlayTest, MoveAreaAndCells) {
	const auto table = addSelected(2, 2);
	const auto grid = table->tableWidget();
	const auto cell = table->mapToScene(table->contentRect().center());
	const auto start = table->pos();

	// Inside a cell of a selected table: no move.
	EXPECT_FALSE(table->hitMoveAreaTest(cell));
	drag(table, cell, cell + QPointF(30, 20));
	EXPECT_EQ(table->pos(), start);

	// The corner grip moves it, hiding the overlay and headers meanwhile.
	const auto corner = grid->topLeftWidget();
	const auto grip = table->proxyWidget()->mapToScene(
		QPointF(corner->geometry().center()));
	EXPECT_TRUE(table->hitMoveAreaTest(grip));
	// The steps are sent one by one instead of through drag, because the hidden overlay, header
	// and tool view can be observed only between the press and the release.
	send(table, QEvent::GraphicsSceneMousePress, grip, grip);
	EXPECT_TRUE(table->impl()._moveAreaPressed);
	EXPECT_FALSE(table->overlayItem()->isVisible());
	EXPECT_TRUE(grid->columnHeader()->isHidden());
	EXPECT_TRUE(grid->toolView()->isHidden());
	send(table, QEvent::GraphicsSceneMouseMove, grip + QPointF(30, 20), grip);
	send(table, QEvent::GraphicsSceneMouseRelease, grip + QPointF(30, 20), grip, {});
	EXPECT_EQ(table->pos(), start + QPointF(30, 20));
	EXPECT_FALSE(table->impl()._moveAreaPressed);
	EXPECT_TRUE(table->overlayItem()->isVisible());
	EXPECT_FALSE(grid->columnHeader()->isHidden());
}

TEST_F(TableOverlayTest, MultiSelectedTableMovesFromItsCells) {
	const auto table = addSelected(2, 2);
	// With several elements selected the cells are not editable, so the whole grid serves as the
	// move area, unlike in the test above.
	table->setMultiSelection(true);
	const auto cell = table->mapToScene(table->contentRect().center());
	EXPECT_TRUE(table->hitMoveAreaTest(cell));
	const auto start = table->pos();
	drag(table, cell, cell + QPointF(20, 10));
	EXPECT_EQ(table->pos(), start + QPointF(20, 10));
	// Nothing was hidden for it.
	EXPECT_TRUE(table->overlayItem()->isVisible());
}

TEST_F(TableOverlayTest, LockedTableDragGivesTheNotice) {
	const auto table = addSelected(2, 2);
	table->setLocked(true);
	const auto cell = table->mapToScene(table->contentRect().center());
	const auto start = table->pos();
	drag(table, cell, cell + QPointF(20, 10));
	EXPECT_EQ(table->pos(), start);
	// The number is tied to the events drag sends, two of which are moves, so a change to that
	// helper can change this count.
	EXPECT_EQ(state().lockedMoveNotifications, 2);
	EXPECT_TRUE(table->overlayItem()->isVisible());
}

// The first click selects and keeps the overlay; its release says so.
TEST_F(TableOverlayTest, FirstClickSelects) {
	const auto table = add(TableObject(2, 2, Cells(2, 2)));
	table->setSelected(false);
	auto clicks = Recorder<rpl::empty_value>(table->clickSelected());
	const auto cell = table->mapToScene(table->contentRect().center());
	send(table, QEvent::GraphicsSceneMousePress, cell, cell);
	EXPECT_TRUE(table->isSelected());
	// One press sets three flags: it selects, it counts as a move press because an unselected
	// table's grid is its move area, and it opens the time window for a double click. Unlike a
	// move press on a selected table, it leaves the overlay visible.
	EXPECT_TRUE(table->impl()._selectingPress);
	EXPECT_TRUE(table->impl()._moveAreaPressed);
	EXPECT_TRUE(table->impl()._doubleClickPending);
	EXPECT_TRUE(table->overlayItem()->isVisible());
	// The headers wait for the release.
	EXPECT_TRUE(table->tableWidget()->columnHeader()->isHidden());
	send(table, QEvent::GraphicsSceneMouseRelease, cell, cell, {});
	EXPECT_EQ(clicks.values.size(), 1u);
	EXPECT_FALSE(table->tableWidget()->columnHeader()->isHidden());
	EXPECT_FALSE(table->impl()._selectingPress);
	// The pending state outlives the release and ends by timer, so the wait covers the system's
	// double click interval plus a margin.
	QTest::qWait(QApplication::doubleClickInterval() + 50);
	EXPECT_FALSE(table->impl()._doubleClickPending);
}

// A press on the grid of a selected table with other elements selected
// leaves the table alone selected, unless Control is held; an
// unselected table's grid is its move area, which the proxy passes on.
TEST_F(TableOverlayTest, ProxyPressSelectsTheTable) {
	const auto table = add(TableObject(2, 2, Cells(2, 2)));
	// The qualified name is needed because the fixture's own add, which takes JSON, hides the base
	// version.
	const auto other = ItemSceneTest::add(QRectF(0, 0, 20, 20), QPointF(350, 200));
	const auto proxy = table->proxyWidget();
	const auto at = table->mapToScene(table->contentRect().center());
	const auto press = [&](Qt::KeyboardModifiers modifiers) {
		auto e = QGraphicsSceneMouseEvent(QEvent::GraphicsSceneMousePress);
		e.setButton(Qt::LeftButton);
		e.setButtons(Qt::LeftButton);
		e.setModifiers(modifiers);
		e.setScenePos(at);
		e.setPos(proxy->mapFromScene(at));
		scene.sendEvent(proxy, &e);
		// A press left unaccepted is what lets the scene offer it to the item beneath, here the
		// table. The proxy must not select anything itself in that case.
		return e.isAccepted();
	};
	table->setSelected(false);
	other->setSelected(true);
	EXPECT_FALSE(press(Qt::NoModifier));
	EXPECT_FALSE(table->isSelected());
	table->setSelected(true);
	other->setSelected(true);
	press(Qt::NoModifier);
	EXPECT_TRUE(table->isSelected());
}

// A release soon after a press on the table reaches the grid as a double
// click; a context menu is left to the table.
TEST_F(TableOverlayTest, ProxyDoubleClickAndContextMenu) {
	const auto table = addSelected(2, 2);
	const auto grid = table->tableWidget();
	const auto proxy = table->proxyWidget();
	auto doubleClicks = 0;
	base::install_event_filter(grid->viewport(), [&](
			gsl::not_null<QEvent*> e) {
		if (e->type() == QEvent::MouseButtonDblClick) {
			++doubleClicks;
		}
		// Continue lets the event go on to the grid, so counting does not change how it is
		// handled.
		return base::EventFilterResult::Continue;
	});
	const auto at = table->mapToScene(table->contentRect().center());
	const auto release = [&] {
		auto e = QGraphicsSceneMouseEvent(QEvent::GraphicsSceneMouseRelease);
		e.setButton(Qt::LeftButton);
		e.setScenePos(at);
		e.setPos(proxy->mapFromScene(at));
		e.setButtonDownScenePos(Qt::LeftButton, at);
		e.setButtonDownPos(Qt::LeftButton, proxy->mapFromScene(at));
		scene.sendEvent(proxy, &e);
	};
	release();
	EXPECT_EQ(doubleClicks, 0);

	// The first click goes to the table and opens the double click window; the release after it
	// goes to the proxy, which turns it into a double click. The earlier release, with nothing
	// pending, must not count.
	send(table, QEvent::GraphicsSceneMousePress, at, at);
	send(table, QEvent::GraphicsSceneMouseRelease, at, at, {});
	EXPECT_TRUE(table->impl()._doubleClickPending);
	release();
	EXPECT_EQ(doubleClicks, 1);
	// The pending click is used up and its timer stopped, so a further release cannot count as
	// another double click.
	EXPECT_FALSE(table->impl()._doubleClickPending);
	EXPECT_FALSE(table->impl()._doubleClickTimer->isActive());

	auto menu = QGraphicsSceneContextMenuEvent(
		QEvent::GraphicsSceneContextMenu);
	menu.setScenePos(at);
	menu.setPos(proxy->mapFromScene(at));
	// Set to accepted beforehand, so that the false below can only come from the proxy ignoring
	// the event.
	menu.setAccepted(true);
	scene.sendEvent(proxy, &menu);
	EXPECT_FALSE(menu.isAccepted());
}

// Hover reaches the grid only while the table is selected and free.
TEST_F(TableOverlayTest, ProxyHoverReachesAnEditableGridOnly) {
	const auto table = addSelected(2, 2);
	const auto grid = table->tableWidget();
	const auto proxy = table->proxyWidget();
	auto hovers = 0;
	base::install_event_filter(grid->viewport(), [&](
			gsl::not_null<QEvent*> e) {
		// The proxy can turn one hover into an enter, a move or both, so both kinds are counted.
		// That is also why the last check asks for more than zero and not for an exact number.
		if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) {
			++hovers;
		}
		return base::EventFilterResult::Continue;
	});
	const auto hover = [&] {
		const auto at = table->mapToScene(table->contentRect().center());
		auto e = QGraphicsSceneHoverEvent(QEvent::GraphicsSceneHoverMove);
		e.setScenePos(at);
		e.setPos(proxy->mapFromScene(at));
		e.setLastScenePos(at);
		e.setLastPos(proxy->mapFromScene(at));
		scene.sendEvent(proxy, &e);
	};
	table->setLocked(true);
	hover();
	EXPECT_EQ(hovers, 0);
	table->setLocked(false);
	table->setMultiSelection(true);
	hover();
	EXPECT_EQ(hovers, 0);
	table->setMultiSelection(false);
	hover();
	EXPECT_GT(hovers, 0);
}

// The cursor tells what a press would do: move for an unselected table or the corner grip, arrow
// over the cells of a selected one. The lock is set last, while the table is still selected, to
// show that it overrides the arrow.
TEST_F(TableOverlayTest, CursorOverTheGrid) {
	const auto table = add(TableObject(2, 2, Cells(2, 2)));
	table->setSelected(false);
	const auto proxy = table->proxyWidget();
	const auto cell = proxy->mapFromItem(table, table->contentRect().center());
	// Unselected: the move cursor everywhere.
	proxy->updateCursor(cell);
	EXPECT_EQ(proxy->cursor().shape(), Qt::SizeAllCursor);
	table->setSelected(true);
	proxy->updateCursor(cell);
	EXPECT_EQ(proxy->cursor().shape(), Qt::ArrowCursor);
	const auto corner = table->tableWidget()->topLeftWidget();
	proxy->updateCursor(QPointF(corner->geometry().center()));
	EXPECT_EQ(proxy->cursor().shape(), Qt::SizeAllCursor);
	table->setLocked(true);
	proxy->updateCursor(cell);
	EXPECT_EQ(proxy->cursor().shape(), Qt::ForbiddenCursor);
}

// The tool view's area counts shown or not; delivery needs it shown.
TEST_F(TableOverlayTest, DispatchToTheToolViewAndOverlay) {
	const auto table = addSelected(2, 2);
	const auto grid = table->tableWidget();
	const auto tools = grid->toolView();
	const auto inTools = table->proxyWidget()->mapToScene(
		QPointF(tools->geometry().center()));
	auto e = QGraphicsSceneMouseEvent(QEvent::GraphicsSceneMousePress);
	e.setButton(Qt::LeftButton);
	e.setScenePos(inTools);

	// The area follows the geometry even while the view is hidden, but dispatch refuses to deliver
	// then. Null events are refused as well.
	EXPECT_TRUE(table->isInToolViewArea(inTools));
	EXPECT_FALSE(table->dispatchToolViewMouseEvent(&e, true));
	EXPECT_FALSE(table->dispatchToolViewMouseEvent(nullptr, false));
	EXPECT_FALSE(table->dispatchOverlayMouseEvent(nullptr, false));

	select(table, 0, 0, 0, 1);
	grid->showToolView(true);
	// Read again because showing the view moves it over the current selection.
	const auto shown = table->proxyWidget()->mapToScene(
		QPointF(tools->geometry().center()));
	e.setScenePos(shown);
	// An unlikely position serves as a marker. Delivery may need other coordinates for its
	// receiver, and the caller's event has to come back with its own position unchanged.
	e.setPos(QPointF(-7, -7));
	EXPECT_TRUE(table->dispatchToolViewMouseEvent(&e, true));
	EXPECT_EQ(e.pos(), QPointF(-7, -7));

	// A click on the merge button gets there.
	auto merges = Recorder<rpl::empty_value>(tools->mergeClicked());
	// The button's geometry is relative to the tool view, so it is mapped to the grid before the
	// proxy takes it to the scene.
	const auto merge = table->proxyWidget()->mapToScene(QPointF(
		tools->mapTo(grid, tools->mergeButton()->geometry().center())));
	e.setScenePos(merge);
	EXPECT_TRUE(table->dispatchToolViewMouseEvent(&e, true));
	auto up = QGraphicsSceneMouseEvent(QEvent::GraphicsSceneMouseRelease);
	up.setButton(Qt::LeftButton);
	up.setScenePos(merge);
	EXPECT_TRUE(table->dispatchToolViewMouseEvent(&up, false));
	EXPECT_EQ(merges.values.size(), 1u);
	// The table's shape has to include the shown tool view, otherwise the scene would not route
	// presses there to the table.
	EXPECT_TRUE(table->shape().contains(
		table->mapFromScene(shown)));

	// The overlay takes presses at its dots only.
	const auto overlay = table->overlayItem();
	e.setScenePos(overlay->mapToScene(overlay->horIconRects()[1].center()));
	EXPECT_TRUE(table->dispatchOverlayMouseEvent(&e, true));
	// The dispatched press updates the hover itself; no checkHover call came before it.
	EXPECT_EQ(overlay->hoverIndex(), 1);
	e.setScenePos(table->mapToScene(table->contentRect().center()));
	EXPECT_FALSE(table->dispatchOverlayMouseEvent(&e, true));
	// Without the area test the handle's press gets there too.
	e.setScenePos(table->mapToScene(table->bottomRightRect().center()));
	EXPECT_FALSE(table->dispatchOverlayMouseEvent(&e, true));
	EXPECT_TRUE(table->dispatchOverlayMouseEvent(&e, false));
	EXPECT_TRUE(overlay->isResizing());
	// Locking removes the dots from the overlay's area, so the same point is now refused. Passing
	// false skips that area test and the event is still delivered.
	table->setLocked(true);
	e.setScenePos(overlay->mapToScene(overlay->horIconRects()[1].center()));
	EXPECT_FALSE(table->dispatchOverlayMouseEvent(&e, true));
	EXPECT_TRUE(table->dispatchOverlayMouseEvent(&e, false));
}

TEST_F(TableOverlayTest, MenuInsertEntriesHaveIcons) {
	const auto table = addSelected(2, 2);
	// Prepared before the action lookups at the end, which read the finished menu.
	table->impl().prepareMenu();
	ASSERT_EQ(kTableMenuAction.size(), 11u);
	auto icons = 0;
	for (const auto &entry : kTableMenuAction) {
		const auto insert = entry.action == TableMenuAction::InsertRowUp
			|| entry.action == TableMenuAction::InsertRowDown
			|| entry.action == TableMenuAction::InsertColLeft
			|| entry.action == TableMenuAction::InsertColRight;
		// The check works both ways: the four insert entries must have an icon and the other seven
		// must have none.
		EXPECT_EQ(entry.icon.has_value(), insert);
		if (entry.icon) {
			EXPECT_FALSE(entry.icon->isNull());
			++icons;
		}
	}
	EXPECT_EQ(icons, 4);
	// One action of each kind is enough here: the icon has to be passed on from the entry to the
	// action itself, and an entry without one must leave its action bare.
	for (const auto action : { TableMenuAction::InsertRowUp, TableMenuAction::DeleteRow }) {
		EXPECT_EQ(
			!Table::Impl::_menuActions.at(action)->icon().isNull(),
			action == TableMenuAction::InsertRowUp);
	}
}

} // namespace
