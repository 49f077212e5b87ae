/*
 * Drives the scene's mouse handling with presses, moves and releases and checks the resulting
 * geometry, selection, undo steps, notices and menus. Most tests go through SceneFixture, whose
 * press, move and release act on the view; where an exact scene point matters or no view exists,
 * the event is sent straight to the scene. A gesture lives from press to release: the press picks
 * its kind, moves update it, and the release records the step and clears the state that SceneInner
 * lets the tests read. Tests therefore keep this order and look at that state both during and
 * after a gesture.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Graphics/items/item_base.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_line.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_overlay.h"
#include "Graphics/items/item_table_proxy.h"
#include "Graphics/items/item_table_widget.h"
#include "Graphics/items/item_text.h"
#include "Graphics/items/item_multi_select_border.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "rpl/rpl.h"
#include "support/label_stock.h"
#include "support/scene_fixture.h"
#include "support/test_artifacts.h"
#include "support/scene_inner.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtGui/QClipboard>
#include <QtGui/QImage>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QUndoStack>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using Tests::SceneFixture;
using Graphics::Item::Base;

const auto kMenuTexts = QStringList{ "Delete", "Cut", "Copy", "Paste" };
const auto kLockedMulti = QString("Locked items cannot be multi-selected");
// The text holds U+2011, a hyphen that does not break lines, so a comparison with an ordinary
// hyphen would fail.
const auto kRfidMulti = QString::fromUtf8("Multi\u2011select not supported for RFID");

// Pixels of a red that the view's antialiasing may have lightened.
[[nodiscard]] int CountReddish(const QImage &image) {
	auto result = 0;
	// One fixed format first, so that pixel gives plain colours whatever the grab's own format is.
	const auto converted = image.convertToFormat(QImage::Format_RGB32);
	for (auto y = 0; y != converted.height(); ++y) {
		for (auto x = 0; x != converted.width(); ++x) {
			const auto c = QColor(converted.pixel(x, y));
			// Red must lead both other channels by more than 40. A lightened (255, 128, 128)
			// counts, while white and grey, with equal channels, do not. The condition adds 1 or
			// 0.
			result += (c.red() > c.green() + 40) && (c.red() > c.blue() + 40);
		}
	}
	return result;
}

// A mirror twin counts as an entry of its own: an element selected with its twin gives two.
[[nodiscard]] QList<QGraphicsItem*> Selected(SceneFixture &f) {
	return f.scene().selectedItemList(false);
}

// Lists the steps from the oldest on. QUndoStack counts undone steps too, so they stay in the list
// until a new push drops them.
[[nodiscard]] QStringList UndoTexts(QUndoStack *stack) {
	auto result = QStringList();
	for (auto i = 0; i != stack->count(); ++i) {
		result.push_back(stack->command(i)->text());
	}
	return result;
}

// Maps the painted area through the element's transform. The bounding rectangle of the mapped
// polygon gives plain scene coordinates, which the tests compare with the rectangle given to
// addShape.
[[nodiscard]] QRectF PaintedOnScene(Base *item) {
	return item->mapToScene(item->paintRect()).boundingRect();
}

// A rectangle's stroke is opaque and its inside transparent: presses land
// on its left stroke, away from the handles.
[[nodiscard]] QPointF OnStroke(Base *item) {
	// For a shape at (40, 40) of 80 by 60 this gives (40.5, 55). The point follows the element, so
	// a test that needs a fixed path keeps the first result in a variable instead of asking again
	// after a move.
	const auto rect = PaintedOnScene(item);
	return QPointF(rect.left() + 0.5, rect.top() + rect.height() / 4.);
}

// The RFID element spreads over the whole label, below everything.
[[nodiscard]] Base *AddRfid(SceneFixture &f) {
	const auto result = f.scene().addRfid();
	// The element is deselected so that a test starts from a selection of its own choosing. Null
	// means that the label took no RFID element, and callers check for it.
	if (result) {
		result->setSelected(false);
	}
	return result;
}

TEST(SceneMouseFixture, RealInputCarriesButtonsAndModifiers) {
	auto f = SceneFixture();
	const auto shape = f.addShape(QRectF(40., 40., 80., 60.));
	EXPECT_EQ(PaintedOnScene(shape), QRectF(40., 40., 80., 60.));

	auto seen = Qt::KeyboardModifiers();
	// The modifiers are read inside the notification, while the move is being handled, as they may
	// be gone once the call returns.
	f.scene().selectionMoved() | rpl::with_next([&] {
		seen = QGuiApplication::keyboardModifiers();
	}, f.scene().lifetime());
	f.press(OnStroke(shape), Qt::LeftButton, Qt::ShiftModifier);
	f.move(OnStroke(shape) + QPointF(20., 0.), Qt::ShiftModifier);
	EXPECT_TRUE(seen & Qt::ShiftModifier);
	EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::LeftButton);
	// The shape has moved by now, so this point lies further right than the one of the move
	// before.
	f.release(OnStroke(shape) + QPointF(20., 0.), Qt::LeftButton);
	EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
}

TEST(SceneMouseDrag, MovingOneElementPushesOneMoveThatUndoes) {
	auto f = SceneFixture();
	const auto shape = f.addShape(QRectF(40., 40., 80., 60.));
	auto released = 0;
	f.scene().mouseReleased() | rpl::with_next([&] {
		++released;
	}, f.scene().lifetime());

	// The step ends clear of the label's lines, which would pull it.
	const auto from = OnStroke(shape);
	f.drag(from, from + QPointF(30., 0.));
	// The edge highlight outlines the label until 300 ms after the release.
	const auto shown = f.grab();
	Tests::SaveArtifact(shown, "scene_mouse_edge_highlight");
	EXPECT_GT(CountReddish(shown), 100);
	const auto stack = f.view().undoStack();
	// The whole drag makes one step, however many moves it took.
	ASSERT_EQ(stack->count(), 1);
	EXPECT_EQ(stack->command(0)->text(), "Move item");
	EXPECT_EQ(stack->command(0)->id(), 7);
	EXPECT_EQ(PaintedOnScene(shape), QRectF(70., 40., 80., 60.));
	EXPECT_EQ(released, 1);
	EXPECT_TRUE(Tests::SceneInner(f.scene()).beyondEdgeShown());

	stack->undo();
	EXPECT_EQ(PaintedOnScene(shape), QRectF(40., 40., 80., 60.));
	stack->redo();
	EXPECT_EQ(PaintedOnScene(shape), QRectF(70., 40., 80., 60.));

	// Waits for the state instead of sleeping a fixed time. The limit of 1000 ms leaves ample room
	// over the 300 ms of the highlight, and the picture must then hold no red at all.
	EXPECT_TRUE(QTest::qWaitFor([&] { return !Tests::SceneInner(f.scene()).beyondEdgeShown(); }, 1000));
	EXPECT_EQ(CountReddish(f.grab()), 0);
}

TEST(SceneMouseDrag, ClickOrReturnWithinOneUnitRecordsNothing) {
	auto f = SceneFixture();
	const auto shape = f.addShape(QRectF(40., 40., 80., 60.));
	auto released = 0;
	f.scene().mouseReleased() | rpl::with_next([&] {
		++released;
	}, f.scene().lifetime());
	const auto from = OnStroke(shape);
	f.press(from);
	// The pointer goes well away and comes back to one unit from the press. What counts is the
	// distance at the release, not the way travelled, so no step is recorded.
	f.move(from + QPointF(30., 20.));
	f.move(from + QPointF(1., 0.));
	f.release(from + QPointF(1., 0.));
	EXPECT_EQ(f.view().undoStack()->count(), 0);
	// Listeners still hear of the release, and the drag's state is reset as after a real move.
	EXPECT_EQ(released, 1);
	EXPECT_FALSE(Tests::SceneInner(f.scene()).movingItems());
	EXPECT_TRUE(Tests::SceneInner(f.scene()).pressScenePos().isNull());
	EXPECT_TRUE(f.scene().getDragItemMovingList().isEmpty());
}

// Three selected shapes in a row, at x 20, 120 and 220, whose union runs from (20, 20) to (280,
// 60). The fourth lies below it at y 160 and is not selected.
class SceneMouseGroup : public ::testing::Test {
protected:
	void SetUp() override {
		a = f.addShape(QRectF(20., 20., 60., 40.));
		b = f.addShape(QRectF(120., 20., 60., 40.));
		c = f.addShape(QRectF(220., 20., 60., 40.));
		other = f.addShape(QRectF(120., 160., 60., 40.));
		for (const auto item : { a, b, c }) {
			item->setSelected(true);
		}
		ASSERT_EQ(Selected(f).size(), 3);
	}

	SceneFixture f;
	Base *a = nullptr;
	Base *b = nullptr;
	Base *c = nullptr;
	Base *other = nullptr;
};

TEST_F(SceneMouseGroup, PressOnOneMovesAllThree) {
	const auto from = OnStroke(b);
	f.press(from);
	// The press alone collects the whole selection for the move, turns off the view's band
	// dragging and shows the closed hand, before the pointer has moved.
	EXPECT_TRUE(Tests::SceneInner(f.scene()).movingItems());
	EXPECT_EQ(f.scene().getDragItemMovingList().size(), 3);
	EXPECT_EQ(f.view().dragMode(), QGraphicsView::NoDrag);
	ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
	EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ClosedHandCursor);
	// Four moves, each measured from the press point, end 40 lower: the tops go from 20 to 60.
	// Adding up the offsets instead would give 10 + 20 + 30 + 40 = 100.
	for (auto i = 1; i <= 4; ++i) {
		f.move(from + QPointF(0., 10. * i));
	}
	f.release(from + QPointF(0., 40.));
	// The override cursor belongs to the whole application, so one left behind would outlast the
	// gesture.
	EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
	EXPECT_EQ(PaintedOnScene(a).topLeft(), QPointF(20., 60.));
	EXPECT_EQ(PaintedOnScene(b).topLeft(), QPointF(120., 60.));
	EXPECT_EQ(PaintedOnScene(c).topLeft(), QPointF(220., 60.));
	EXPECT_EQ(Selected(f).size(), 3);

	const auto stack = f.view().undoStack();
	// One step covers the three shapes, so a single undo brings the group back.
	ASSERT_EQ(UndoTexts(stack), QStringList{ "Move item" });
	stack->undo();
	EXPECT_EQ(PaintedOnScene(a).topLeft(), QPointF(20., 20.));
	EXPECT_EQ(PaintedOnScene(c).topLeft(), QPointF(220., 20.));
}

TEST_F(SceneMouseGroup, EmptyCanvasInsideTheUnionStartsNoMove) {
	// The point (100, 40) falls in the gap between the first shape, which ends at 80, and the
	// second, which starts at 120, yet inside the union. The press counts as handled, but no shape
	// is under it to drag.
	f.press(QPointF(100., 40.));
	EXPECT_FALSE(Tests::SceneInner(f.scene()).movingItems());
	EXPECT_TRUE(Tests::SceneInner(f.scene()).pressHandledByItem());
	f.move(QPointF(100., 80.));
	f.release(QPointF(100., 80.));
	EXPECT_EQ(PaintedOnScene(a).topLeft(), QPointF(20., 20.));
	EXPECT_EQ(f.view().undoStack()->count(), 0);
}

TEST_F(SceneMouseGroup, UnselectedElementOutsideTheUnionIsSelectedAlone) {
	// The click falls outside the union, so the group's selection gives way to the one element.
	f.click(OnStroke(other));
	EXPECT_EQ(Selected(f), QList<QGraphicsItem*>{ other });
	// The border is brought up to date by this call, so the tests make it before they look. For a
	// single element it is hidden.
	f.scene().updateSelectionBound();
	EXPECT_FALSE(f.scene().selectionBorder()->isVisible());
}

TEST_F(SceneMouseGroup, BorderShowsTheUnionOfPaintRects) {
	f.scene().updateSelectionBound();
	ASSERT_TRUE(f.scene().selectionBorder()->isVisible());
	// An empty QRectF leaves a union unchanged, so the loop can start from it. The three shapes
	// add up to (20, 20) with a size of 260 by 40.
	auto expected = QRectF();
	for (const auto item : { a, b, c }) {
		expected |= item->mapToScene(item->paintRect()).boundingRect();
	}
	EXPECT_EQ(f.scene().selectedItemsBoundRect(true), expected);
}

TEST(SceneMouseSelect, BorderIsHiddenForAnElementWithItsTwin) {
	auto f = SceneFixture();
	const auto shape = f.addShape(QRectF(40., 40., 80., 60.));
	shape->setSelected(true);
	// Adding a twin to a selected element leaves both selected. The border stays hidden even so,
	// since the two entries are one element and its mirror image.
	const auto twin = f.scene().addMirrorItem(shape);
	ASSERT_NE(twin, nullptr);
	EXPECT_EQ(Selected(f).size(), 2);
	f.scene().updateSelectionBound();
	EXPECT_FALSE(f.scene().selectionBorder()->isVisible());
}

TEST(SceneMouseSelect, ControlClickTogglesAnElementWithItsTwin) {
	auto f = SceneFixture();
	const auto first = f.addShape(QRectF(20., 20., 60., 40.));
	const auto second = f.addShape(QRectF(120., 20., 60., 40.));
	const auto twin = f.scene().addMirrorItem(second);
	ASSERT_NE(twin, nullptr);
	// Starts from a known selection, as adding elements and twins may change it.
	f.scene().clearSelection();
	first->setSelected(true);

	// The click hits the source alone, and its twin must follow in both directions: selected by
	// the first click, deselected by the second. The other element keeps its selection throughout.
	f.click(OnStroke(second), Qt::ControlModifier);
	EXPECT_TRUE(first->isSelected());
	EXPECT_TRUE(second->isSelected());
	EXPECT_TRUE(twin->isSelected());

	f.click(OnStroke(second), Qt::ControlModifier);
	EXPECT_TRUE(first->isSelected());
	EXPECT_FALSE(second->isSelected());
	EXPECT_FALSE(twin->isSelected());
}

TEST(SceneMouseSelect, ControlClickRefusesMixedLockAndRfid) {
	auto f = SceneFixture();
	const auto free = f.addShape(QRectF(20., 20., 60., 40.));
	const auto locked = f.addShape(QRectF(120., 20., 60., 40.), true);
	free->setSelected(true);

	// A locked element may not join a free one: the click brings the notice and leaves the
	// selection as it was.
	f.click(OnStroke(locked), Qt::ControlModifier);
	EXPECT_EQ(f.toastText(), kLockedMulti);
	EXPECT_EQ(Selected(f), QList<QGraphicsItem*>{ free });

	f.clearToast();
	const auto rfid = AddRfid(f);
	ASSERT_NE(rfid, nullptr);
	// Selects the free shape again in case adding the RFID element changed the selection.
	free->setSelected(true);
	// This point lies off both shapes, so the RFID element, which covers the label, is what the
	// click meets.
	f.click(QPointF(300., 200.), Qt::ControlModifier);
	EXPECT_EQ(f.toastText(), kRfidMulti);
	EXPECT_FALSE(rfid->isSelected());
	EXPECT_TRUE(free->isSelected());
}

TEST(SceneMouseSelect, TransparentPressRaisesTheOpaqueElementInItsBand) {
	// The first round keeps the stacking values the shapes were given, the second sets them far
	// apart, 900 below 1500, so that the two are in different bands.
	for (const auto upperZ : { 0., 1500. }) {
		auto f = SceneFixture();
		const auto lower = f.addShape(QRectF(100., 60., 60., 40.));
		const auto upper = f.addShape(QRectF(60., 30., 160., 120.));
		if (upperZ > 0.) {
			upper->setZValue(upperZ);
			lower->setZValue(900.);
		}
		const auto before = lower->zValue();
		ASSERT_LT(before, upper->zValue());
		// The lower one's left stroke, inside the upper one's hollow.
		f.click(QPointF(100.5, 80.));
		if (upperZ > 0.) {
			// Across bands the lower element keeps its place in the stack, although it is the one
			// with paint under the press.
			EXPECT_EQ(lower->zValue(), before);
		} else {
			EXPECT_GT(lower->zValue(), upper->zValue());
			EXPECT_TRUE(lower->isSelected());
		}
	}
}

TEST(SceneMouseResize, HandleDragPushesDragScaleThatUndoes) {
	auto f = SceneFixture();
	const auto shape = f.addShape(QRectF(40., 40., 80., 60.));
	shape->setSelected(true);
	const auto before = shape->sceneBoundingRect();
	// Two units inside the corner, so the press lands within the handle and not on its outer edge.
	const auto handle = before.bottomRight() - QPointF(2., 2.);

	// The edges end clear of the label's lines, which would pull them.
	f.drag(handle, handle + QPointF(30., 30.));
	const auto stack = f.view().undoStack();
	ASSERT_EQ(UndoTexts(stack), QStringList{ "Drag scale" });
	EXPECT_EQ(stack->command(0)->id(), 26);
	const auto after = shape->sceneBoundingRect();
	// The corner follows the pointer exactly: a drag of 30 by 30 adds 30 to the width and to the
	// height.
	EXPECT_EQ(after.size(), before.size() + QSizeF(30., 30.));

	auto image = QImage(f.grab());
	Tests::SaveArtifact(image, "scene_mouse_resize");

	stack->undo();
	EXPECT_EQ(shape->sceneBoundingRect(), before);
	stack->redo();
	EXPECT_EQ(shape->sceneBoundingRect(), after);

	// A click on a handle still records one step, with equal geometry.
	const auto corner = after.bottomRight() - QPointF(2., 2.);
	f.click(corner);
	// The second step has the same geometry before and after, so undoing it leaves the size
	// reached by the drag.
	ASSERT_EQ(stack->count(), 2);
	EXPECT_EQ(shape->sceneBoundingRect(), after);
	stack->undo();
	EXPECT_EQ(shape->sceneBoundingRect(), after);
}

TEST(SceneMouseResize, LineEndDragPushesDragLineScale) {
	auto f = SceneFixture();
	auto doc = Graphics::Item::LineDoc();
	doc.frame.rect = QRectF(40., 60., 120., 8.);
	const auto line = dynamic_cast<Graphics::Item::Line*>(f.add(doc.toJson()));
	ASSERT_NE(line, nullptr);
	line->setSelected(true);
	const auto before = line->line();
	// A line is resized by its end points, so the press aims at p2, mapped from the line's own
	// coordinates to the scene.
	const auto end = line->mapToScene(before.p2());
	f.drag(end, end + QPointF(0., 40.));
	const auto stack = f.view().undoStack();
	ASSERT_EQ(UndoTexts(stack), QStringList{ "Drag Line Scale" });
	// The whole line is compared, so a change of either end would show. The undo must bring back
	// both ends exactly.
	EXPECT_NE(line->line(), before);
	stack->undo();
	EXPECT_EQ(line->line(), before);
}

// A table's handle press takes its cells' marks and clears them; the one
// "Drag scale" step gives them back on undo.
TEST(SceneMouseResize, TableHandleDragKeepsTheCellMarksForUndo) {
	using Graphics::Item::CellInitDrawRole;
	auto f = SceneFixture();
	const auto table = f.scene().addTable(QPointF(40., 40.));
	ASSERT_NE(table, nullptr);
	const auto stack = f.view().undoStack();
	// Drops whatever creating the table recorded, so that the resize is the step at index 0.
	stack->clear();
	f.scene().clearSelection();
	table->setSelected(true);
	const auto grid = table->tableWidget();
	const auto mark = [&](int row, int column) {
		return grid->item(row, column)->data(CellInitDrawRole).toBool();
	};
	// One mark set and one cleared: an undo that simply set or cleared the whole grid would fail
	// on one of them.
	grid->item(0, 1)->setData(CellInitDrawRole, true);
	grid->item(1, 0)->setData(CellInitDrawRole, false);

	const auto before = table->sceneBoundingRect();
	const auto handle = table->mapToScene(table->paintRect().bottomRight());
	// The press by itself already starts the scaling and clears the marks, before any move. The
	// step therefore has to know the marks from before the press.
	f.press(handle);
	EXPECT_TRUE(Tests::SceneInner(f.scene()).scalingItem());
	EXPECT_FALSE(mark(0, 1));
	f.move(handle + QPointF(15., 10.));
	f.move(handle + QPointF(30., 20.));
	f.release(handle + QPointF(30., 20.));
	ASSERT_EQ(UndoTexts(stack), QStringList{ "Drag scale" });
	EXPECT_EQ(stack->command(0)->id(), 26);
	const auto after = table->sceneBoundingRect();
	EXPECT_NE(after.size(), before.size());

	stack->undo();
	EXPECT_EQ(table->sceneBoundingRect(), before);
	EXPECT_TRUE(mark(0, 1));
	EXPECT_FALSE(mark(1, 0));
	// Redo brings back the new size and clears the marks again, so the table ends as the drag left
	// it.
	stack->redo();
	EXPECT_EQ(table->sceneBoundingRect(), after);
	EXPECT_FALSE(mark(0, 1));
}

// Only the topmost element under the press is asked for a handle, and a
// twin's handle with no source selected has nothing to record.
TEST(SceneMouseResize, NoScalingWithoutASelectedTopmostHandle) {
	{
		auto f = SceneFixture();
		const auto lower = f.addShape(QRectF(40., 40., 80., 60.));
		lower->setSelected(true);
		const auto size = lower->sceneBoundingRect().size();
		const auto handle = lower->sceneBoundingRect().bottomRight()
			- QPointF(2., 2.);
		// Its stroke lies over the selected element's handle.
		f.addShape(QRectF(handle.x(), handle.y() - 30., 60., 60.));
		f.drag(handle, handle + QPointF(30., 30.));
		EXPECT_EQ(Tests::SceneInner(f.scene()).pressedPart(), 0);
		EXPECT_EQ(lower->sceneBoundingRect().size(), size);
		// Other steps may be recorded here, as the drag can move the covering shape. The test
		// rules out a resize and nothing more.
		EXPECT_FALSE(UndoTexts(f.view().undoStack()).contains("Drag scale"));
	}
	{
		auto f = SceneFixture();
		const auto shape = f.addShape(QRectF(40., 40., 80., 60.));
		const auto twin = f.scene().addMirrorItem(shape);
		ASSERT_NE(twin, nullptr);
		// Leaves the twin as the single selected element, without its source.
		f.scene().clearSelection();
		twin->setSelected(true);
		// Exact scene events: the view would select the source a turn
		// later.
		const auto handle = twin->sceneBoundingRect().bottomRight()
			- QPointF(2., 2.);
		auto event = SceneFixture::SceneEvent();
		event.scenePos = event.lastScenePos = handle;
		event.buttonDownScenePos = handle;
		f.sendScene(QEvent::GraphicsSceneMousePress, event);
		// The twin's handle is recognised, but no scaling starts, so the move and the release that
		// follow must find nothing to finish.
		EXPECT_NE(Tests::SceneInner(f.scene()).pressedPart(), 0);
		EXPECT_FALSE(Tests::SceneInner(f.scene()).scalingItem());
		event.scenePos = handle + QPointF(20., 20.);
		f.sendScene(QEvent::GraphicsSceneMouseMove, event);
		// The release happens where the move ended, so the last position catches up and no further
		// movement is seen.
		event.lastScenePos = event.scenePos;
		event.buttons = Qt::NoButton;
		f.sendScene(QEvent::GraphicsSceneMouseRelease, event);
		EXPECT_EQ(f.view().undoStack()->count(), 0);
	}
}

// Resizing a text while it is edited in place is the text control's
// business: no step and no release notice.
TEST(SceneMouseResize, TextEditedInPlaceRecordsNoResize) {
	auto f = SceneFixture();
	const auto text = f.scene().addText("abc", QPointF(60., 60.));
	ASSERT_NE(text, nullptr);
	const auto stack = f.view().undoStack();
	// Clears the step of the insert, so that the count below speaks of the drag alone.
	stack->clear();
	f.doubleClick(text->mapToScene(text->paintRect().center()));
	ASSERT_TRUE(static_cast<Base*>(text)->isEditingText());
	ASSERT_TRUE(f.scene().isTextEditing());
	auto released = 0;
	// Counting starts after the double click, so the releases that belong to it are left out.
	f.scene().mouseReleased() | rpl::with_next([&] {
		++released;
	}, f.scene().lifetime());

	const auto before = text->sceneBoundingRect();
	// The middle of the right edge, two units inside, is where a text takes a change of width.
	const auto handle = QPointF(before.right() - 2., before.center().y());
	f.drag(handle, handle + QPointF(40., 0.));
	// The width does grow, which shows that the drag reached the handle and that the missing step
	// is not due to a missed press.
	EXPECT_GT(text->sceneBoundingRect().width(), before.width());
	EXPECT_EQ(stack->count(), 0);
	EXPECT_EQ(released, 0);
	EXPECT_FALSE(Tests::SceneInner(f.scene()).scalingItem());
}

// The centre lines and the label lines go with the release; the edge
// highlight stays for its 300 ms.
TEST(SceneMouseDrag, ReleaseClearsTheCentreAndLabelLines) {
	auto f = SceneFixture();
	const auto centre = f.scene().sceneRect().center();
	// The shape's middle starts 30 left of the label's: its left edge is at centre - 70 and half
	// its width is 40. The drag of 30 therefore ends exactly on the centre line, and starting 20
	// below the middle keeps the heights apart.
	const auto shape = f.addShape(
		QRectF(centre.x() - 70., centre.y() + 20., 80., 30.));
	const auto from = OnStroke(shape);
	f.press(from);
	f.move(from + QPointF(15., 0.));
	f.move(from + QPointF(30., 0.));
	EXPECT_DOUBLE_EQ(PaintedOnScene(shape).center().x(), centre.x());
	// The guides have to be there before the release, or their absence afterwards would prove
	// nothing.
	EXPECT_TRUE(Tests::SceneInner(f.scene()).verticalCentreGuide());
	EXPECT_FALSE(Tests::SceneInner(f.scene()).backgroundLines().isEmpty());
	f.release(from + QPointF(30., 0.));
	EXPECT_FALSE(Tests::SceneInner(f.scene()).verticalCentreGuide());
	EXPECT_TRUE(Tests::SceneInner(f.scene()).backgroundLines().isEmpty());
	EXPECT_TRUE(Tests::SceneInner(f.scene()).foregroundLines().isEmpty());
	EXPECT_TRUE(Tests::SceneInner(f.scene()).beyondEdgeShown());
}

TEST(SceneMouseDrag, DragOfATwinMovesTheSourceBackOnUndo) {
	auto f = SceneFixture();
	const auto shape = f.addShape(QRectF(40., 40., 80., 60.));
	const auto twin = f.scene().addMirrorItem(shape);
	ASSERT_NE(twin, nullptr);
	shape->setSelected(true);
	twin->setSelected(true);
	const auto source = PaintedOnScene(shape);
	const auto mirrored = PaintedOnScene(twin);
	// If the twin lay on its source, the opposite movements below could not be told apart.
	ASSERT_NE(source, mirrored);

	const auto from = OnStroke(twin);
	f.drag(from, from + QPointF(30., 0.));
	// The pair moves as in a mirror: the twin goes 30 to the right, so the source goes 30 to the
	// left. A single step holds both, and undo returns both.
	EXPECT_EQ(PaintedOnScene(twin), mirrored.translated(30., 0.));
	EXPECT_EQ(PaintedOnScene(shape), source.translated(-30., 0.));
	const auto stack = f.view().undoStack();
	ASSERT_EQ(UndoTexts(stack), QStringList{ "Move item" });
	stack->undo();
	EXPECT_EQ(PaintedOnScene(shape), source);
	EXPECT_EQ(PaintedOnScene(twin), mirrored);
}

TEST(SceneMouseSelect, ClickOnTheRfidSelectsItAtTheRelease) {
	auto f = SceneFixture();
	const auto shape = f.addShape(QRectF(40., 40., 80., 60.));
	const auto rfid = AddRfid(f);
	ASSERT_NE(rfid, nullptr);
	shape->setSelected(true);
	const auto empty = QPointF(250., 180.);
	f.press(empty);
	// The press does not select the RFID element yet, since a press on this background may also be
	// the start of a band. The release without a move settles it as a click.
	EXPECT_FALSE(rfid->isSelected());
	f.release(empty);
	EXPECT_EQ(Selected(f), QList<QGraphicsItem*>{ rfid });
}

TEST(SceneMouseBand, BandSelectsWhatItTouches) {
	auto f = SceneFixture();
	const auto a = f.addShape(QRectF(20., 20., 60., 40.));
	const auto b = f.addShape(QRectF(120., 20., 60., 40.));
	const auto c = f.addShape(QRectF(120., 160., 60., 40.));
	f.press(QPointF(10., 10.));
	// Five steps of (26, 12) take the band from (10, 10) to (140, 70). That covers the first shape
	// and touches the second from x 120 on, while the third starts at y 160, far below.
	for (auto i = 1; i <= 5; ++i) {
		f.move(QPointF(10., 10.) + QPointF(26., 12.) * i);
	}
	// The view selects before the scene takes the move: each step is
	// judged by the band up to the step before.
	f.move(QPointF(141., 71.));
	EXPECT_TRUE(f.scene().isDragAreaSelecting());
	Tests::SaveArtifact(f.grab(), "scene_mouse_band");
	f.release(QPointF(141., 71.));
	EXPECT_TRUE(a->isSelected());
	EXPECT_TRUE(b->isSelected());
	EXPECT_FALSE(c->isSelected());
	// The release ends the band in the scene as well as in the view; a view left in band mode
	// would start another one with the next press.
	EXPECT_FALSE(f.scene().isDragAreaSelecting());
	EXPECT_EQ(f.view().dragMode(), QGraphicsView::NoDrag);
	EXPECT_TRUE(f.view().rubberBandRect().isNull());
}

TEST(SceneMouseBand, ControlBandMixingLockedShowsTheNoticeAtOnce) {
	auto f = SceneFixture();
	const auto free = f.addShape(QRectF(20., 20., 60., 40.));
	const auto locked = f.addShape(QRectF(120., 20., 60., 40.), true);
	// The band runs over both shapes in six moves, with Control held all along.
	f.drag(QPointF(10., 10.), QPointF(200., 80.), 6, Qt::ControlModifier);
	EXPECT_EQ(f.toastText(), kLockedMulti);
	// Rules out the forbidden mixture and leaves open which of the two stays selected.
	EXPECT_FALSE(locked->isSelected() && free->isSelected());
}

// The same band over the RFID element as well, which makes the RFID
// notice due: with Control it follows the locked notice a second later,
// without Control it never comes.
TEST(SceneMouseBand, RfidNoticeComesASecondLaterOnlyWithControl) {
	for (const auto control : { true, false }) {
		SCOPED_TRACE(control ? "Control" : "no Control");
		auto f = SceneFixture();
		f.addShape(QRectF(20., 20., 60., 40.));
		f.addShape(QRectF(120., 20., 60., 40.), true);
		ASSERT_NE(AddRfid(f), nullptr);
		// The two rounds differ in this modifier alone.
		const auto modifiers = control ? Qt::ControlModifier : Qt::NoModifier;
		f.drag(QPointF(10., 10.), QPointF(200., 80.), 6, modifiers);
		// The clock starts once the drag has returned, slightly after the real release, so the
		// time measured may fall a little short of a full second. The limit of 900 below allows
		// for that.
		auto sinceRelease = QElapsedTimer();
		sinceRelease.start();
		EXPECT_EQ(f.toastText(), kLockedMulti);
		// Half a second is well before the RFID notice is due, so it must not be shown yet in
		// either round.
		QTest::qWait(500);
		EXPECT_NE(f.toastText(), kRfidMulti);
		const auto shown = QTest::qWaitFor([&] {
			return f.toastText() == kRfidMulti;
		}, 2000);
		// Without Control the wait has to run out its 2000 ms, which proves the absence of the
		// notice as far as a test can.
		EXPECT_EQ(shown, control);
		if (control) {
			EXPECT_GE(sinceRelease.elapsed(), 900);
		}
	}
}

TEST(SceneMouseBand, BandToTheOriginIsJudgedByThePressPoint) {
	auto f = SceneFixture();
	f.addShape(QRectF(20., 20., 60., 40.));
	f.addShape(QRectF(120., 20., 60., 40.), true);
	// Both bands cross the free and the locked element; the one that ends
	// at (0, 0) counts only what lies under the empty press point.
	for (const auto end : { QPointF(0., 0.), QPointF(0.5, 0.5) }) {
		f.clearToast();
		const auto press = QPointF(200., 100.);
		// Events made by hand reach the scene with exactly these coordinates, whereas a view would
		// first round them to its pixels.
		auto event = SceneFixture::SceneEvent();
		event.scenePos = event.lastScenePos = press;
		event.buttonDownScenePos = press;
		f.sendScene(QEvent::GraphicsSceneMousePress, event);
		event.scenePos = end;
		f.sendScene(QEvent::GraphicsSceneMouseMove, event);
		EXPECT_TRUE(f.scene().isDragAreaSelecting());
		event.lastScenePos = end;
		event.buttons = Qt::NoButton;
		f.sendScene(QEvent::GraphicsSceneMouseRelease, event);
		// QPointF::isNull holds for (0, 0) and not for (0.5, 0.5). The first band finds nothing
		// under (200, 100) and shows no notice; the second is judged by its area and reports the
		// locked element.
		EXPECT_EQ(f.toastText(), end.isNull() ? QString() : kLockedMulti);
	}
}

TEST(SceneMousePan, MiddleButtonScrollsByTheLastMovement) {
	auto options = SceneFixture::Options();
	// At this zoom the label outgrows the view, which gives the scroll bar a range to move in.
	options.zoom = 400;
	auto f = SceneFixture(options);
	auto &h = *f.view().horizontalScrollBar();
	ASSERT_GT(h.maximum(), 100);
	// Starting halfway leaves room on both sides, so the scrolling is not cut off at an end.
	h.setValue(h.maximum() / 2);
	const auto start = h.value();
	auto reports = std::vector<QPoint>();
	f.scene().scrollRequests() | rpl::with_next([&](QPoint offset) {
		reports.push_back(offset);
	}, f.scene().lifetime());

	const auto at = f.view().mapToScene(QPoint(400, 300));
	f.press(at, Qt::MiddleButton);
	EXPECT_EQ(f.view().viewport()->cursor().shape(), Qt::PointingHandCursor);
	// Reports come no closer together than a short pause. The wait of 60 ms lets it pass, and the
	// move right after the first report falls inside it.
	QTest::qWait(60);
	f.move(f.view().mapToScene(QPoint(380, 300)));
	// Too soon after the report: nothing.
	f.move(f.view().mapToScene(QPoint(370, 300)));
	QTest::qWait(60);
	f.move(f.view().mapToScene(QPoint(365, 300)));
	f.release(f.view().mapToScene(QPoint(365, 300)), Qt::MiddleButton);
	ASSERT_EQ(reports.size(), 2u);
	EXPECT_EQ(reports[0], QPoint(-20, 0));
	// Only the movement since the event before, not the skipped one.
	EXPECT_EQ(reports[1], QPoint(-5, 0));
	// Dragging to the left raises the scroll value: 20 from the first report and 5 from the
	// second. The 10 units from 380 to 370 are lost, not made up for later.
	EXPECT_EQ(h.value(), start + 25);
	EXPECT_EQ(f.view().viewport()->cursor().shape(), Qt::ArrowCursor);
	EXPECT_FALSE(Tests::SceneInner(f.scene()).panning());
}

TEST(SceneMouseLocked, PressOnLockedMovesNothingAndReportsEachMove) {
	auto f = SceneFixture();
	const auto locked = f.addShape(QRectF(40., 40., 80., 60.), true);
	const auto before = locked->sceneBoundingRect();
	f.press(OnStroke(locked));
	EXPECT_TRUE(Tests::SceneInner(f.scene()).pressedLocked());
	// The notice is cleared before each move, so that every one of them has to raise it anew.
	f.clearToast();
	f.move(OnStroke(locked) + QPointF(30., 0.));
	EXPECT_EQ(f.toastText(), "Elements locked");
	f.clearToast();
	f.move(OnStroke(locked) + QPointF(40., 0.));
	EXPECT_EQ(f.toastText(), "Elements locked");
	// The shape has not moved, so OnStroke still gives the point of the press and the offset of 40
	// ends where the last move did.
	f.release(OnStroke(locked) + QPointF(40., 0.));
	EXPECT_EQ(locked->sceneBoundingRect(), before);
	EXPECT_EQ(f.view().undoStack()->count(), 0);
}

TEST(SceneMouseMenu, EmptyCanvasMenuEnablesPasteByTheClipboard) {
	for (const auto withData : { false, true }) {
		auto f = SceneFixture();
		auto data = new QMimeData();
		if (withData) {
			// The menu decides by the format on the clipboard. The four bytes only make the entry
			// present, as nothing is pasted here.
			data->setData("application/x-tavrio-qgraphicsite", QByteArray(4, '\0'));
		} else {
			data->setText("plain");
		}
		// The clipboard takes ownership of the data, so the test does not delete it.
		QGuiApplication::clipboard()->setMimeData(data);
		auto states = std::vector<std::pair<bool, bool>>();
		// Set up before the right press, since the menu opens during that gesture and its entries
		// are read at that time.
		f.onNextMenu([&](QMenu &menu) {
			for (const auto action : menu.actions()) {
				states.emplace_back(action->isVisible(), action->isEnabled());
			}
		});
		// The left click on empty canvas makes sure that nothing is selected, which is what
		// disables the first three entries.
		f.click(QPointF(300., 200.));
		f.press(QPointF(300., 200.), Qt::RightButton);
		f.release(QPointF(300., 200.), Qt::RightButton);
		const auto expected = std::vector<std::pair<bool, bool>>{
			{ true, false },
			{ true, false },
			{ true, false },
			{ true, withData },
		};
		EXPECT_EQ(states, expected);
	}
}

TEST(SceneMouseMenu, RfidSelectedShowsOnlyDeleteAndSelectionStays) {
	auto f = SceneFixture();
	const auto shape = f.addShape(QRectF(40., 40., 80., 60.));
	const auto rfid = AddRfid(f);
	rfid->setSelected(true);
	auto states = std::vector<std::pair<bool, bool>>();
	f.onNextMenu([&](QMenu &menu) {
		for (const auto action : menu.actions()) {
			states.emplace_back(action->isVisible(), action->isEnabled());
		}
	});
	// The right press lands on another element's stroke. It neither selects that element nor drops
	// the RFID element's selection.
	f.press(OnStroke(shape), Qt::RightButton);
	f.release(OnStroke(shape), Qt::RightButton);
	const auto expected = std::vector<std::pair<bool, bool>>{
		{ true, true },
		{ false, false },
		{ false, false },
		{ false, false },
	};
	ASSERT_EQ(states.size(), 4u);
	EXPECT_EQ(states[0], expected[0]);
	// For the three hidden entries just the visibility counts; whether they are enabled makes no
	// difference to the user.
	for (auto i = 1; i != 4; ++i) {
		EXPECT_FALSE(states[i].first);
	}
	EXPECT_EQ(Selected(f), QList<QGraphicsItem*>{ rfid });
	EXPECT_FALSE(shape->isSelected());
}

TEST(SceneMouseMenu, LockedSelectionRefusesEveryAction) {
	for (const auto index : { 0, 3 }) {
		auto f = SceneFixture();
		const auto locked = f.addShape(QRectF(40., 40., 80., 60.), true);
		locked->setSelected(true);
		ASSERT_TRUE(locked->isSelected());
		// QAction::trigger does nothing on a disabled action, so each one is enabled first. This
		// way the refusal comes from the handler itself and not from a greyed entry.
		f.scene().contextActions()[index]->setEnabled(true);
		f.scene().contextActions()[index]->trigger();
		EXPECT_EQ(f.toastText(), "Elements locked");
		// The locked element is still in the scene and the stack is empty, so the action stopped
		// before it changed anything.
		EXPECT_EQ(locked->scene(), &f.scene());
		EXPECT_EQ(f.view().undoStack()->count(), 0);
	}
}

TEST(SceneMouseMenu, CableEditorHasNoMenu) {
	auto options = SceneFixture::Options();
	// Kind 2 is the cable editor, the same number the view takes as its second argument.
	options.editorKind = 2;
	auto f = SceneFixture(options);
	f.press(QPointF(300., 200.), Qt::RightButton);
	f.release(QPointF(300., 200.), Qt::RightButton);
	EXPECT_EQ(f.view().findChild<QMenu*>(), nullptr);
	// The context menu event is sent by itself as well. An accepted event stops at the view, where
	// an ignored one would travel on to the parent widget.
	auto event = QContextMenuEvent(
		QContextMenuEvent::Mouse,
		f.toView(QPointF(300., 200.)));
	QApplication::sendEvent(f.view().viewport(), &event);
	EXPECT_TRUE(event.isAccepted());
}

TEST(SceneMouseBadInput, StrayReleasesAndOtherButtonsChangeNothing) {
	auto f = SceneFixture();
	const auto shape = f.addShape(QRectF(40., 40., 80., 60.));
	auto released = 0;
	f.scene().mouseReleased() | rpl::with_next([&] {
		++released;
	}, f.scene().lifetime());
	// Releases that no press came before, first with the event's own button and then with the
	// right one, although the pointer is over an element.
	auto event = SceneFixture::SceneEvent();
	event.scenePos = event.lastScenePos = OnStroke(shape);
	event.buttons = Qt::NoButton;
	f.sendScene(QEvent::GraphicsSceneMouseRelease, event);
	event.button = Qt::RightButton;
	f.sendScene(QEvent::GraphicsSceneMouseRelease, event);
	// A full press and release of a button the scene has no use for must not start a move or count
	// as a release.
	f.press(OnStroke(shape), Qt::BackButton);
	f.release(OnStroke(shape), Qt::BackButton);
	EXPECT_EQ(released, 0);
	EXPECT_EQ(f.view().undoStack()->count(), 0);
	EXPECT_EQ(PaintedOnScene(shape), QRectF(40., 40., 80., 60.));
}

TEST(SceneMouseBadInput, PressWithoutAViewIsHandled) {
	auto f = SceneFixture();
	auto label = Core::Label();
	label.width = 40.f;
	label.height = 30.f;
	// Built without the fixture, since the fixture comes with a view. Everything the scene would
	// do through its view, such as recording a step, has nothing to work on here.
	auto scene = Graphics::Scene(
		std::make_shared<Graphics::Template>(
			"t",
			label,
			Graphics::Direction::Normal),
		nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto doc = Graphics::Item::ShapeDoc();
	doc.frame.rect = QRectF(40., 40., 80., 60.);
	const auto shape = scene.newItem(doc.toJson(), 1.f, 0, false, false, false);
	scene.addItem(shape);
	shape->setSelected(true);
	auto other = Graphics::Item::ShapeDoc();
	other.frame.rect = QRectF(140., 40., 80., 60.);
	const auto second = scene.newItem(other.toJson(), 1.f, 0, false, false, false);
	scene.addItem(second);
	// With both shapes selected the press on the first one drags the pair.
	second->setSelected(true);

	for (const auto button : { Qt::RightButton, Qt::MiddleButton, Qt::LeftButton }) {
		// No view is there to translate real input, so positions and buttons are filled in by hand
		// for the whole gesture.
		auto press = QGraphicsSceneMouseEvent(QEvent::GraphicsSceneMousePress);
		press.setScenePos(QPointF(48., 70.));
		press.setButton(button);
		press.setButtons(button);
		QApplication::sendEvent(&scene, &press);
		auto move = QGraphicsSceneMouseEvent(QEvent::GraphicsSceneMouseMove);
		move.setScenePos(QPointF(88., 70.));
		move.setLastScenePos(QPointF(48., 70.));
		move.setButtons(button);
		QApplication::sendEvent(&scene, &move);
		auto release = QGraphicsSceneMouseEvent(QEvent::GraphicsSceneMouseRelease);
		release.setScenePos(QPointF(88., 70.));
		release.setButton(button);
		QApplication::sendEvent(&scene, &release);
	}
	// The group moved, with nowhere to record it.
	EXPECT_EQ(PaintedOnScene(shape).topLeft(), QPointF(80., 40.));
	// The frames began 100 apart, at x 40 and 140, and still are after the move. The round of the
	// left button is the one that moves them by 40; the right and middle buttons must add nothing.
	EXPECT_EQ(PaintedOnScene(second).topLeft(), QPointF(180., 40.));
}

TEST(SceneMouseBadInput, UndoOfThePressedElementMidDrag) {
	auto f = SceneFixture();
	const auto shape = f.addShape(QRectF(40., 40., 80., 60.));
	shape->setSelected(true);
	// Removing the shape and undoing that leaves a step which can be redone. Redoing it in the
	// middle of the drag takes the pressed element away.
	f.scene().removeElem(false);
	ASSERT_EQ(shape->scene(), nullptr);
	const auto stack = f.view().undoStack();
	ASSERT_EQ(stack->count(), 1);
	stack->undo();
	ASSERT_EQ(shape->scene(), &f.scene());

	const auto from = OnStroke(shape);
	f.press(from);
	f.move(from + QPointF(20., 0.));
	stack->redo();
	EXPECT_EQ(shape->scene(), nullptr);
	// The drag goes on with its only element gone. The move and the release must get by with an
	// empty list, and neither may bring the element back into the selection.
	f.move(from + QPointF(40., 0.));
	f.release(from + QPointF(40., 0.));
	EXPECT_TRUE(f.scene().getDragItemMovingList().isEmpty());
	EXPECT_TRUE(f.scene().selectedItemList(false).isEmpty());
}

// A group move's element that an undo takes out and a new step then
// frees: the drag goes on with the other one, and nothing moves the one
// taken out.
TEST(SceneMouseBadInput, ElementFreedMidDragIsLeftOut) {
	auto f = SceneFixture();
	const auto kept = f.addShape(QRectF(20., 20., 60., 40.));
	// The element made by addByType is found by comparing the list from before with the one from
	// after.
	const auto before = f.scene().itemList(false);
	f.scene().addByType(Core::GraphicsType::Shape, QPointF(150., 30.));
	// The QPointer shows the moment the element is freed; a plain pointer would keep its old
	// address.
	auto added = QPointer<Base>();
	for (const auto item : f.scene().itemList(false)) {
		if (!before.contains(item)) {
			added = static_cast<Base*>(item);
		}
	}
	ASSERT_NE(added, nullptr);
	const auto stack = f.view().undoStack();
	// The count of 1 is the insert by addByType alone, as addShape of the fixture records no step.
	ASSERT_EQ(stack->count(), 1);
	kept->setSelected(true);
	added->setSelected(true);

	const auto from = OnStroke(kept);
	f.press(from);
	ASSERT_EQ(f.scene().getDragItemMovingList().size(), 2);
	f.move(from + QPointF(10., 0.));
	// Takes the element out of the scene while the drag still lists it. It exists on, held for a
	// redo, so its position can be compared after the next move.
	stack->undo();
	ASSERT_EQ(added->scene(), nullptr);
	const auto takenOut = PaintedOnScene(added);
	f.move(from + QPointF(20., 0.));
	EXPECT_EQ(PaintedOnScene(added), takenOut);
	// A push onto a QUndoStack deletes the steps that were undone. The insert goes, and with it
	// the element it held.
	stack->push(new QUndoCommand("Other"));
	ASSERT_EQ(added, nullptr);
	f.move(from + QPointF(30., 0.));
	f.release(from + QPointF(30., 0.));
	// The remaining shape follows the pointer to the end: 20 + 30 = 50. The insert's text is
	// missing from the list below, since the push dropped it.
	EXPECT_EQ(PaintedOnScene(kept).topLeft(), QPointF(50., 20.));
	EXPECT_EQ(UndoTexts(stack), (QStringList{ "Other", "Move item" }));
}

} // namespace

namespace {

// A table's overlay takes the scene's press on its insert button and gets
// its release: one click inserts one row, as one undo step.
TEST(SceneMouseTable, OverlayButtonTakesThePressAndItsRelease) {
	auto f = SceneFixture();
	const auto table = f.scene().addTable(QPointF(20., 20.));
	ASSERT_NE(table, nullptr);
	f.scene().clearSelection();
	table->setSelected(true);
	const auto grid = table->tableWidget();
	const auto overlay = table->overlayItem();
	ASSERT_NE(overlay, nullptr);
	// Both counts are taken after the table exists, so that just the click's effect is measured.
	const auto rows = grid->rowCount();
	const auto steps = f.view().undoStack()->count();

	// Hovering is simulated by a direct call, which makes the overlay show its button. The
	// button's place is read only afterwards, because without a hover its rectangle is null.
	overlay->checkHover(overlay->verIconRects()[1].center());
	ASSERT_FALSE(overlay->hoverButtonRect().isNull());
	const auto at = overlay->mapToScene(overlay->hoverButtonRect().center());
	f.press(at);
	// From press to release the scene remembers the table that took the press, so that the release
	// goes to the same overlay.
	EXPECT_EQ(Tests::SceneInner(f.scene()).pressedTable(), table);
	f.release(at);
	EXPECT_EQ(Tests::SceneInner(f.scene()).pressedTable(), nullptr);
	EXPECT_EQ(grid->rowCount(), rows + 1);
	EXPECT_EQ(f.view().undoStack()->count(), steps + 1);
	// The click must not fall through to the canvas, which would have dropped the selection.
	EXPECT_TRUE(table->isSelected());
}

} // namespace
