/*
 * Drives one 3 x 3 table element through simulated mouse, hover and selection input, and checks
 * how its headers, tool view, size, stacking, cursor and undo history respond. The fixture puts
 * the table into a scene, runs its init and leaves it deselected, so a test that needs a selected
 * table selects it first. Pointer presses travel through the scene, while button clicks and hover
 * events go straight to the grid's own widgets. Structural edits are judged by row and column
 * counts together with the number of entries on the view's undo stack.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_document.h"
#include "Graphics/items/item_base.h"
#include "Graphics/widgets/Template/template.h"
#include "graphics_items/element_fixture.h"
#include "support/label_stock.h"
#include "support/scene_fixture.h"

#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_header.h"
#include "Graphics/items/item_table_overlay.h"
#include "Graphics/items/item_table_proxy.h"
#include "Graphics/items/item_table_widget.h"
#include "Graphics/widgets/view.h"
#include "graphics_items/table_fixture.h"
#include "support/scene_pointer.h"
#include "support/test_artifacts.h"
#include "ui/widgets/buttons.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QHoverEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QUndoStack>
#include <QtTest/QTest>

#include <utility>

namespace {

using Graphics::Item::Table;
using Graphics::Item::TableWidget;

// An editing scene with its view and one 3 x 3 table added as the scene
// will add it, set up by hand.
class TableReactionsTest : public Tests::SceneSuite {
protected:
	void SetUp() override {
		SceneSuite::SetUp();
		auto made = Table::fromJson(
			Tests::TableObject(3, 3, Tests::Cells(3, 3)),
			1.);
		ASSERT_NE(made, nullptr);
		// The scene takes ownership in addItem, so the fixture keeps only a plain pointer and must
		// not delete the table.
		table = made.release();
		scene.addItem(table);
		table->init();
		// A new element starts selected.
		table->setSelected(false);
		grid = table->tableWidget();
		pointer.view().show();
		QApplication::setActiveWindow(&pointer.view());
	}

	[[nodiscard]] QUndoStack &stack() {
		return *view.undoStack();
	}
	// Not the opposite of headersHidden: if just some of the three parts are showing, both return
	// false.
	[[nodiscard]] bool headersShown() const {
		return grid->horizontalHeader()->isVisible()
			&& grid->verticalHeader()->isVisible()
			&& grid->topLeftWidget()->isVisible();
	}
	[[nodiscard]] bool headersHidden() const {
		return grid->horizontalHeader()->isHidden()
			&& grid->verticalHeader()->isHidden()
			&& grid->topLeftWidget()->isHidden();
	}
	[[nodiscard]] bool toolsShown() const {
		return !grid->toolView()->isHidden();
	}
	// A point of cell (row, column) in scene coordinates.
	[[nodiscard]] QPointF cellPoint(int row, int column) const {
		// visualRect answers in viewport coordinates, which exclude the headers, so the point is
		// mapped to the whole grid before the proxy turns it into scene coordinates.
		const auto inViewport = grid->visualRect(
			grid->model()->index(row, column)).center();
		const auto inWidget = grid->viewport()->mapTo(grid, inViewport);
		return table->proxyWidget()->mapToScene(QPointF(inWidget));
	}
	void select(int top, int left, int bottom, int right) {
		// setRangeSelected adds to what is selected, so the old selection has to go first.
		grid->clearSelection();
		grid->setRangeSelected(
			QTableWidgetSelectionRange(top, left, bottom, right),
			true);
	}
	void clickDelete() {
		QTest::mouseClick(grid->toolView()->deleteButton(), Qt::LeftButton);
	}
	void hoverViewport(QPoint at) {
		// sendEvent delivers at once, so the cursor can be read right after this returns.
		auto e = QHoverEvent(QEvent::HoverMove, at, at);
		QCoreApplication::sendEvent(grid->viewport(), &e);
	}
	[[nodiscard]] Qt::CursorShape proxyCursor() const {
		return table->proxyWidget()->cursor().shape();
	}

	// Declared before the view and the pointer that refer to it, so it is destroyed after them.
	Graphics::Scene scene{ Tests::Stock(), nullptr };
	Graphics::View view{ &scene, 0 };
	Tests::ScenePointer pointer{ scene, QRectF(-50, -150, 500, 450) };
	Table *table = nullptr;
	TableWidget *grid = nullptr;

};

TEST_F(TableReactionsTest, ControlsFollowSelectionLockAndMultiSelection) {
	EXPECT_TRUE(headersHidden());
	EXPECT_FALSE(toolsShown());

	// A selecting press shows the headers only when it is released.
	const auto cell = cellPoint(1, 1).toPoint();
	pointer.press(cell);
	EXPECT_TRUE(table->isSelected());
	EXPECT_TRUE(headersHidden());
	pointer.release(cell);
	EXPECT_TRUE(headersShown());
	EXPECT_TRUE(grid->isActive());
	Tests::SaveArtifact(
		pointer.view().grab().toImage(),
		"table_reactions_selected");

	select(0, 0, 1, 1);
	grid->showToolView(true);
	ASSERT_TRUE(toolsShown());
	table->setLocked(true);
	EXPECT_TRUE(headersHidden());
	EXPECT_FALSE(toolsShown());
	EXPECT_TRUE(grid->selectedItems().isEmpty());
	Tests::SaveArtifact(
		pointer.view().grab().toImage(),
		"table_reactions_locked");

	table->setLocked(false);
	// The table stayed selected while locked, so the headers return by themselves; the tool view
	// does not.
	EXPECT_TRUE(headersShown());
	EXPECT_FALSE(toolsShown());

	select(0, 0, 0, 1);
	table->setMultiSelection(true);
	EXPECT_TRUE(headersHidden());
	EXPECT_TRUE(grid->selectedItems().isEmpty());
	table->setMultiSelection(false);
	EXPECT_TRUE(headersShown());

	select(0, 0, 0, 1);
	table->setMultiSelection(true);
	// Deselecting also ends multi-selection, so the headers stay hidden here, unlike after
	// setMultiSelection(false) above.
	table->setSelected(false);
	EXPECT_FALSE(table->isMultiSelection());
	EXPECT_TRUE(grid->selectedItems().isEmpty());
	EXPECT_TRUE(headersHidden());
	EXPECT_FALSE(grid->isActive());
}

TEST_F(TableReactionsTest, ChildrenFollowTheRectAndTheStacking) {
	const auto check = [&] {
		// The grid lies 10 units inside each edge. A 400.6 x 300.4 rect leaves 380.6 x 280.4 for
		// the proxy, and the widget, which has whole pixels only, gets 381 x 280.
		const auto inner = table->rect().adjusted(10, 10, -10, -10);
		const auto proxy = table->proxyWidget();
		EXPECT_EQ(proxy->pos(), inner.topLeft());
		EXPECT_EQ(proxy->size(), inner.size());
		EXPECT_EQ(
			grid->size(),
			QSize(qRound(inner.width()), qRound(inner.height())));
		EXPECT_EQ(table->overlayItem()->rect(), inner);
	};
	table->setRect(QRectF(-10, -10, 400.6, 300.4), true);
	check();
	table->setRect(QRectF(5, 7, 351.5, 250), true);
	check();

	table->setZValue(7);
	// The offsets keep the grid above the element's own level and the overlay above the grid.
	EXPECT_DOUBLE_EQ(table->proxyWidget()->zValue(), 7.1);
	EXPECT_DOUBLE_EQ(table->overlayItem()->zValue(), 7.2);
}

TEST_F(TableReactionsTest, InsertingARowGrowsTheElementByThatRow) {
	const auto before = table->rect();
	const auto scenePos = table->scenePos();
	table->insertRow(1, 1, 57);
	ASSERT_EQ(stack().count(), 1);
	ASSERT_EQ(grid->rowCount(), 4);
	EXPECT_EQ(table->rect().topLeft(), before.topLeft());
	EXPECT_DOUBLE_EQ(table->rect().height(), before.height() + 57);
	EXPECT_DOUBLE_EQ(table->rect().width(), before.width());
	EXPECT_EQ(table->scenePos(), scenePos);
	// The growth belongs to the same undo entry as the row, so one undo restores the exact rect.
	stack().undo();
	EXPECT_EQ(table->rect(), before);
}

TEST_F(TableReactionsTest, DeleteButtonActsOnWholeRowsColumnsOrTable) {
	table->setSelected(true);
	auto removals = 0;
	table->impl()._deleteTableCallback = [&] { ++removals; };

	// The whole table: only the scene's removal.
	select(0, 0, 2, 2);
	clickDelete();
	EXPECT_EQ(removals, 1);
	EXPECT_EQ(stack().count(), 0);
	EXPECT_EQ(grid->rowCount(), 3);

	// A partial block: nothing.
	select(0, 0, 1, 1);
	clickDelete();
	EXPECT_EQ(stack().count(), 0);

	select(1, 0, 1, 2);
	clickDelete();
	EXPECT_EQ(grid->rowCount(), 2);
	EXPECT_EQ(grid->columnCount(), 3);

	// Two rows are left, so rows 0 to 1 now make column 2 a whole column.
	select(0, 2, 1, 2);
	clickDelete();
	EXPECT_EQ(grid->rowCount(), 2);
	EXPECT_EQ(grid->columnCount(), 2);
	EXPECT_EQ(stack().count(), 2);
	EXPECT_EQ(removals, 1);

	// Without a callback the whole table stays.
	table->impl()._deleteTableCallback = nullptr;
	// The range that was a partial block of the 3 x 3 table covers all of the 2 x 2 one.
	select(0, 0, 1, 1);
	clickDelete();
	EXPECT_EQ(grid->rowCount(), 2);
	EXPECT_EQ(stack().count(), 2);
}

TEST_F(TableReactionsTest, ScaleGestureFixesTheSizeLimits) {
	table->setSelected(true);
	// Read before the press, as the values the gesture should store. Outside a gesture the stored
	// pair is (-1, -1), which the release puts back.
	const auto minimum = table->impl().minimumSize();
	const auto maximum = table->impl().maximumSize();
	const auto handle = table->mapToScene(
		table->bottomRightRect().center()).toPoint();
	pointer.press(handle);
	EXPECT_EQ(table->impl()._minimumSize, minimum);
	EXPECT_EQ(table->impl()._maximumSize, maximum);
	EXPECT_EQ(table->minimumSize(), minimum);
	EXPECT_FALSE(toolsShown());
	pointer.release(handle);
	EXPECT_EQ(table->impl()._minimumSize, QSizeF(-1., -1.));
	EXPECT_EQ(table->impl()._maximumSize, QSizeF(-1., -1.));
}

TEST_F(TableReactionsTest, BorderCursorBandIsThreePixelsEachSide) {
	table->setSelected(true);
	// QRect::right() is the last pixel inside the cell. If it is 99, x from 96 to 99 gives the
	// resize cursor, while 95 and 100 give the arrow.
	const auto cell = grid->visualRect(grid->model()->index(1, 0));
	const auto y = cell.center().y();
	struct Case {
		int x;
		Qt::CursorShape shape;
	};
	for (const auto &[x, shape] : {
			Case{ cell.right() - 4, Qt::ArrowCursor },
			Case{ cell.right() - 3, Qt::SizeHorCursor },
			Case{ cell.right(), Qt::SizeHorCursor },
			// Across the border the next cell is under the pointer.
			Case{ cell.right() + 1, Qt::ArrowCursor },
			Case{ cell.center().x(), Qt::ArrowCursor } }) {
		hoverViewport(QPoint(x, y));
		EXPECT_EQ(proxyCursor(), shape) << "x " << x;
	}
	hoverViewport(QPoint(cell.center().x(), cell.bottom() - 2));
	EXPECT_EQ(proxyCursor(), Qt::SizeVerCursor);

	// A locked table keeps its cursor.
	table->setLocked(true);
	// This spot would give SizeHorCursor on an unlocked table, so an unchanged SizeVerCursor shows
	// the hover was ignored.
	hoverViewport(QPoint(cell.right(), y));
	EXPECT_EQ(proxyCursor(), Qt::SizeVerCursor);
}

TEST_F(TableReactionsTest, ASecondInitDoesNothing) {
	// SetUp has already called init. Handlers connected twice would show below as two removals, or
	// as two undo entries for one click.
	table->init();
	table->setSelected(true);
	auto removals = 0;
	table->impl()._deleteTableCallback = [&] { ++removals; };
	select(0, 0, 2, 2);
	clickDelete();
	EXPECT_EQ(removals, 1);

	select(1, 0, 1, 2);
	clickDelete();
	EXPECT_EQ(grid->rowCount(), 2);
	EXPECT_EQ(stack().count(), 1);
}

// Removes the element from its scene when the routed press reaches it,
// and deletes it as the scene's removal does: later.
class DeleteOnPress final : public QObject {
public:
	explicit DeleteOnPress(Table *table) : _table(table) {
	}
	bool eventFilter(QObject */*watched*/, QEvent *e) override {
		if (e->type() == QEvent::GraphicsSceneMousePress && _table) {
			// Clearing the member first makes a later press a no-op, so the table is removed and
			// scheduled for deletion once.
			const auto table = std::exchange(_table, nullptr);
			// removeItem hands ownership back to the caller, which is why deleteLater has to
			// follow.
			table->scene()->removeItem(table);
			table->deleteLater();
		}
		// The press is not consumed, so it goes on to the element that has just left its scene.
		return false;
	}

private:
	Table *_table = nullptr;

};

TEST_F(TableReactionsTest, AnElementDeletedWhileItsFilterRunsIsSafe) {
	// An unselected table's move area is its whole grid.
	auto killer = DeleteOnPress(table);
	// Qt runs the filter installed last first, so this one acts ahead of those installed during
	// SetUp.
	table->installEventFilter(&killer);
	const auto watched = QPointer<Table>(table);
	const auto cell = cellPoint(1, 1).toPoint();
	pointer.press(cell);
	// deleteLater only posts an event, so the object must outlive the press.
	ASSERT_FALSE(watched.isNull());
	EXPECT_EQ(watched->scene(), nullptr);
	pointer.release(cell);
	// Deferred deletes are delivered explicitly, as no event loop runs here. Afterwards the
	// fixture's table pointer dangles; only the QPointer may be asked.
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	EXPECT_TRUE(watched.isNull());
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
