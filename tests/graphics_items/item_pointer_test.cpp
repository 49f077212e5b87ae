/*
 * Checks how items answer the mouse: which resize handle lies under a point, which cursor is
 * shown, and what a press, drag or release does. The HandlesTest cases call the lookups directly
 * with points in item coordinates. The PointerTest cases send events through ScenePointer in scene
 * coordinates, so an item at (100, 100) has its handles shifted by that much. Both rely on the
 * same geometry: handles are 8 by 8 squares centred on the edges of a content rect that lies 4
 * units inside the item rect. Items come out of add() selected, which handles require.
 */
#include "test_item.h"

#include "rpl/with_next.h"
#include "support/scene_pointer.h"

#include <QtWidgets/QGraphicsView>

namespace {

using namespace Graphics::Item;
using Tests::Recorder;
using Tests::TestItem;

using HandlesTest = Tests::ItemSceneTest;

TEST_F(HandlesTest, HitTestFindsOfferedHandlesInItsOrder) {
	// Content rect (4, 4, 92, 42): handles centred on its edges.
	const auto item = add(QRectF(0, 0, 100, 50));
	struct Case {
		QPointF point;
		// With nullopt the item offers its edge handles but no corners; 255 brings in the corners
		// as well.
		std::optional<int> mask;
		int expected;
	};
	const Case cases[] = {
		{ { 50, 4 }, std::nullopt, DirectTop },
		{ { 4, 25 }, std::nullopt, DirectLeft },
		{ { 96, 25 }, std::nullopt, DirectRight },
		{ { 50, 46 }, std::nullopt, DirectBottom },
		{ { 4, 4 }, std::nullopt, DirectNone }, // No corners in the mask.
		{ { 4, 4 }, 255, DirectTopLeft },
		{ { 96, 46 }, 255, DirectBottomRight },
		{ { 50, 25 }, 255, DirectNone },
		{ { 50, -0.1 }, std::nullopt, DirectNone },
	};
	// The last case sits just outside: the top handle is centred at y = 4 and spans 0 to 8, so
	// -0.1 misses it.
	for (const auto &test : cases) {
		item->mask = test.mask;
		EXPECT_EQ(item->hitNodeTest(test.point), test.expected)
			<< test.point.x() << "," << test.point.y();
	}
}

TEST_F(HandlesTest, OverlappingHandlesResolveDifferently) {
	// Top (1, 0, 8, 8) and left (0, 1, 8, 8) both hold (3, 3).
	const auto item = add(QRectF(0, 0, 10, 10));
	// The two lookups settle a tie differently, so where handles overlap on a small item one
	// cannot stand in for the other.
	EXPECT_EQ(item->hitNodeTest(QPointF(3, 3)), DirectTop);
	EXPECT_EQ(item->updateCursor(QPointF(3, 3)), DirectLeft);
}

TEST_F(HandlesTest, NoHandlesWhenMultiSelectedLockedOrUnselected) {
	const auto item = add(QRectF(0, 0, 100, 50));
	const auto top = QPointF(50, 4);
	// Each condition is set and undone in turn, so every DirectNone has a single cause, and the
	// last check shows the handles come back.
	item->setMultiSelection(true);
	EXPECT_EQ(item->hitNodeTest(top), DirectNone);
	item->setMultiSelection(false);
	item->setLocked(true);
	EXPECT_EQ(item->hitNodeTest(top), DirectNone);
	item->setLocked(false);
	item->setSelected(false);
	EXPECT_EQ(item->hitNodeTest(top), DirectNone);
	item->setSelected(true);
	EXPECT_EQ(item->hitNodeTest(top), DirectTop);
}

TEST_F(HandlesTest, ZoomingOutGrowsOnlyTheCursorHits) {
	const auto item = add(QRectF(0, 0, 100, 50));
	// Seven units above the top handle's centre.
	const auto above = QPointF(50, -3);
	EXPECT_EQ(item->updateCursor(above), DirectNone);
	// At half zoom the cursor area fits a handle doubled to 16 units: it starts at 4 - 8 = -4, so
	// -3 hits and -4.5 misses. hitNodeTest() keeps the 8-unit handle.
	context.setZoom(50);
	EXPECT_EQ(item->updateCursor(above), DirectTop);
	EXPECT_EQ(item->cursor().shape(), Qt::SizeVerCursor);
	EXPECT_EQ(item->hitNodeTest(above), DirectNone);
	EXPECT_EQ(item->updateCursor(QPointF(50, -4.5)), DirectNone);
}

TEST_F(HandlesTest, CursorFollowsPartDirectionAndState) {
	const auto item = add(QRectF(0, 0, 100, 50));
	item->mask = 255;
	struct Case {
		QPointF point;
		int part;
		Qt::CursorShape shape;
	};
	// The middle of the item gives DirectMoveArea here, whereas hitNodeTest() reports DirectNone
	// there because it looks for handles only.
	const Case cases[] = {
		{ { 4, 4 }, DirectTopLeft, Qt::SizeFDiagCursor },
		{ { 96, 4 }, DirectTopRight, Qt::SizeBDiagCursor },
		{ { 50, 46 }, DirectBottom, Qt::SizeVerCursor },
		{ { 96, 25 }, DirectRight, Qt::SizeHorCursor },
		{ { 50, 25 }, DirectMoveArea, Qt::SizeAllCursor },
		{ { 200, 200 }, DirectNone, Qt::ArrowCursor },
	};
	for (const auto &test : cases) {
		EXPECT_EQ(item->updateCursor(test.point), test.part);
		EXPECT_EQ(item->cursor().shape(), test.shape) << test.part;
	}

	// Turned a quarter on an upright label the sides swap.
	item->rotate(true);
	EXPECT_FALSE(item->isNormalDirect());
	// Points stay in item coordinates, so this is still the top handle. On screen it now faces
	// sideways and needs the horizontal cursor.
	item->updateCursor(QPointF(50, 4));
	EXPECT_EQ(item->cursor().shape(), Qt::SizeHorCursor);
	item->updateCursor(QPointF(4, 4));
	EXPECT_EQ(item->cursor().shape(), Qt::SizeBDiagCursor);

	// On a label turned by 90 degrees, a quarter-turned item is upright.
	scene.setProperty("direct", 1);
	EXPECT_TRUE(item->isNormalDirect());
	item->updateCursor(QPointF(50, 4));
	EXPECT_EQ(item->cursor().shape(), Qt::SizeVerCursor);
}

TEST_F(HandlesTest, LockedTwinAndRfidCursors) {
	const auto item = add(QRectF(0, 0, 100, 50));
	item->setLocked(true);
	// The lock icon is centred on the content's bottom-right, raised 3.
	EXPECT_EQ(item->lockIconRect(), QRectF(86, 33, 20, 20));
	EXPECT_EQ(item->updateCursor(QPointF(95, 42)), DirectNone);
	EXPECT_EQ(item->cursor().shape(), Qt::PointingHandCursor);
	EXPECT_EQ(item->updateCursor(QPointF(20, 20)), DirectNone);
	EXPECT_EQ(item->cursor().shape(), Qt::ForbiddenCursor);

	const auto rfid = add(QRectF(0, 0, 100, 50));
	rfid->rfid = true;
	// A distinctive cursor set beforehand shows that updateCursor() leaves an RFID item's cursor
	// alone, even over a handle position.
	rfid->setCursor(Qt::IBeamCursor);
	EXPECT_EQ(rfid->updateCursor(QPointF(50, 4)), DirectNone);
	EXPECT_EQ(rfid->cursor().shape(), Qt::IBeamCursor);

	const auto main = add(QRectF(0, 0, 40, 20));
	const auto twin = addTwin(main);
	// (20, 4) would be the top handle on an ordinary item of this size. A twin offers no handles
	// and answers DirectMoveArea even for a point far outside it.
	EXPECT_EQ(twin->updateCursor(QPointF(20, 4)), DirectMoveArea);
	EXPECT_EQ(twin->updateCursor(QPointF(-100, -100)), DirectMoveArea);
	EXPECT_EQ(twin->cursor().shape(), Qt::SizeAllCursor);
}

TEST_F(HandlesTest, LogicalHandlesOfATurnedItem) {
	const auto item = add(QRectF(0, 0, 100, 50));
	const DirectPart parts[] = {
		DirectTopLeft, DirectTop, DirectTopRight, DirectLeft,
		DirectRight, DirectBottomLeft, DirectBottom, DirectBottomRight,
	};
	struct Case {
		double rotation;
		// In the same order as parts above. Each entry is the side where that handle appears once
		// the item is turned: at 90 degrees clockwise the top handle faces right.
		DirectPart expected[8];
	};
	const Case cases[] = {
		{ 0, { DirectTopLeft, DirectTop, DirectTopRight, DirectLeft,
			DirectRight, DirectBottomLeft, DirectBottom, DirectBottomRight } },
		{ 90, { DirectTopRight, DirectRight, DirectBottomRight, DirectTop,
			DirectBottom, DirectTopLeft, DirectLeft, DirectBottomLeft } },
		{ 180, { DirectBottomRight, DirectBottom, DirectBottomLeft,
			DirectRight, DirectLeft, DirectTopRight, DirectTop,
			DirectTopLeft } },
		{ 270, { DirectBottomLeft, DirectLeft, DirectTopLeft, DirectBottom,
			DirectTop, DirectBottomRight, DirectRight, DirectTopRight } },
		{ -90, { DirectBottomLeft, DirectLeft, DirectTopLeft, DirectBottom,
			DirectTop, DirectBottomRight, DirectRight, DirectTopRight } },
		{ 450, { DirectTopRight, DirectRight, DirectBottomRight, DirectTop,
			DirectBottom, DirectTopLeft, DirectLeft, DirectBottomLeft } },
	};
	// Angles count modulo a full turn, so -90 must match 270 and 450 must match 90.
	for (const auto &test : cases) {
		item->setRotation(test.rotation);
		for (auto i = 0; i != 8; ++i) {
			EXPECT_EQ(item->toLogicDirectPart(parts[i]), test.expected[i])
				<< test.rotation << " " << parts[i];
		}
		EXPECT_EQ(item->toLogicDirectPart(DirectNone), DirectNone);
	}
	item->setRotation(90);
	// The move area has no turned counterpart and becomes DirectNone, but without rotation the
	// part is passed through unchanged.
	EXPECT_EQ(item->toLogicDirectPart(DirectMoveArea), DirectNone);
	item->setRotation(0);
	EXPECT_EQ(item->toLogicDirectPart(DirectMoveArea), DirectMoveArea);
}

TEST_F(HandlesTest, NormalDirectionByQuarterTurnsAndLabel) {
	const auto item = add(QRectF(0, 0, 100, 50));
	struct Case {
		QVariant direct;
		double rotation;
		bool normal;
	};
	// The direct property counts the label's quarter turns. An item is upright when its own
	// quarter turns differ from that by an even number: 270 degrees on direct 1 gives 3 - 1 = 2. A
	// missing or non-numeric property acts as 0.
	const Case cases[] = {
		{ QVariant(), 0, true },
		{ QVariant(), 90, false },
		{ QVariant(0), 180, true },
		{ QVariant(1), 0, false },
		{ QVariant(1), 90, true },
		{ QVariant(1), -90, true },
		{ QVariant(1), 270, true },
		{ QVariant("x"), 90, false },
	};
	for (const auto &test : cases) {
		scene.setProperty("direct", test.direct);
		item->setRotation(test.rotation);
		EXPECT_EQ(item->isNormalDirect(), test.normal)
			<< test.direct.toString().toStdString() << " " << test.rotation;
	}
}

class PointerTest : public Tests::ItemSceneTest {
protected:
	// The base fixture is constructed first, so its scene already exists when the pointer is bound
	// to it.
	PointerTest() : pointer(scene) {
	}

	Tests::ScenePointer pointer;

};

TEST_F(PointerTest, HandleDragsResizeAndSetFixedWidthForHorizontalHandles) {
	struct Case {
		QPointF from;
		QPointF to;
		QRectF expected;
		bool fixedWidth;
	};
	// Item rect (0, 0, 100, 50) at (100, 100): handles on its content rect.
	const Case cases[] = {
		{ { 196, 125 }, { 216, 140 }, { 0, 0, 120, 50 }, true },
		{ { 104, 125 }, { 94, 125 }, { -10, 0, 110, 50 }, true },
		{ { 150, 146 }, { 170, 166 }, { 0, 0, 100, 70 }, false },
		{ { 150, 104 }, { 150, 94 }, { 0, -10, 100, 60 }, false },
	};
	for (const auto &test : cases) {
		const auto item = add(QRectF(0, 0, 100, 50), QPointF(100, 100));
		item->setZValue(10);
		pointer.drag(test.from, test.to);
		EXPECT_EQ(item->rect(), test.expected) << test.from.x();
		// Dragging the left or top handle moves the rect's origin to -10 instead of the item's
		// position.
		EXPECT_EQ(item->pos(), QPointF(100, 100));
		EXPECT_EQ(item->isFixedWidth(), test.fixedWidth) << test.from.x();
		// Takes the item off the scene, so the next case's press cannot land on it.
		delete item;
	}
}

TEST_F(PointerTest, MoveAreaDragMovesAndFinishesOnce) {
	const auto item = add(QRectF(0, 0, 100, 50), QPointF(100, 100));
	const auto finished = Recorder<QRectF>(item->moveFinished());
	const auto positions = Recorder<QRectF>(item->positionChanges());
	pointer.drag(QPointF(150, 125), QPointF(170, 135));
	EXPECT_EQ(item->pos(), QPointF(120, 110));
	EXPECT_FALSE(positions.values.empty());
	ASSERT_EQ(finished.values.size(), 1U);
	// The value sent is the rect in item coordinates, which a move leaves unchanged, not the new
	// place on the scene.
	EXPECT_EQ(finished.values.front(), item->rect());
	EXPECT_FALSE(item->isMoved());
	EXPECT_FALSE(item->isPressed());
}

TEST_F(PointerTest, LockedSelectionBlocksEveryDrag) {
	const auto locked = add(QRectF(0, 0, 50, 50), QPointF(300, 100));
	const auto free = add(QRectF(0, 0, 100, 50), QPointF(100, 100));
	locked->setLocked(true);
	ASSERT_TRUE(locked->isSelected());
	ASSERT_TRUE(free->isSelected());

	// The press lands on the right handle of the unlocked item, but a locked item in the same
	// selection is enough to block both resizing and moving.
	pointer.drag(QPointF(196, 125), QPointF(230, 140));
	EXPECT_EQ(free->rect(), QRectF(0, 0, 100, 50));
	EXPECT_EQ(free->pos(), QPointF(100, 100));
	EXPECT_GT(state().lockedMoveNotifications, 0);

	// Once nothing locked is selected, the same drag resizes.
	locked->setSelected(false);
	pointer.drag(QPointF(196, 125), QPointF(230, 125));
	// The handle travels 230 - 196 = 34 units, so the width becomes 134.
	EXPECT_EQ(free->rect(), QRectF(0, 0, 134, 50));
}

TEST_F(PointerTest, LockIconReleaseAsksToUnlock) {
	const auto item = add(QRectF(0, 0, 100, 50), QPointF(100, 100));
	item->setLocked(true);
	const auto requests = Recorder<rpl::empty_value>(item->unlockRequests());
	// The icon covers (186, 133, 20, 20) on the scene, being (86, 33) in the item shifted by (100,
	// 100), so this point is inside it.
	pointer.press(QPointF(195, 142));
	pointer.release(QPointF(195, 142));
	EXPECT_EQ(requests.values.size(), 1U);
	EXPECT_EQ(item->pos(), QPointF(100, 100));

	// On the item but off the icon, so the count stays at 1; under multi-selection even the icon
	// itself stays silent.
	pointer.press(QPointF(130, 120));
	pointer.release(QPointF(130, 120));
	EXPECT_EQ(requests.values.size(), 1U);

	item->setMultiSelection(true);
	pointer.press(QPointF(195, 142));
	pointer.release(QPointF(195, 142));
	EXPECT_EQ(requests.values.size(), 1U);
}

TEST_F(PointerTest, LockIconHoverFollowsThePointer) {
	const auto item = add(QRectF(0, 0, 100, 50), QPointF(100, 100));
	item->setLocked(true);
	pointer.hover(QPointF(130, 120));
	EXPECT_FALSE(item->isLockIconHovered());
	pointer.hover(QPointF(195, 142));
	EXPECT_TRUE(item->isLockIconHovered());
	EXPECT_EQ(item->cursor().shape(), Qt::PointingHandCursor);
	// Off the item entirely: leaving must clear both the icon highlight and the remembered part.
	pointer.hover(QPointF(390, 230));
	EXPECT_FALSE(item->isLockIconHovered());
	EXPECT_EQ(item->hoverPart(), DirectNone);
}

TEST_F(PointerTest, TwinPressMovesOnlyThePressedOneOfThePair) {
	const auto main = add(QRectF(0, 0, 40, 20), QPointF(20, 20));
	const auto twin = addTwin(main);
	const auto movable = [](QGraphicsItem *item) {
		return bool(item->flags() & QGraphicsItem::ItemIsMovable);
	};
	ASSERT_TRUE(movable(main));
	ASSERT_FALSE(movable(twin));

	const auto inTwin = twin->sceneBoundingRect().center();
	// The movable flag passes to the pressed half and returns on release. Qt drags every selected
	// movable item by the same offset, so a flag left on both could pull the partner along instead
	// of mirroring it.
	pointer.press(inTwin);
	EXPECT_TRUE(movable(twin));
	EXPECT_FALSE(movable(main));
	pointer.release(inTwin);
	EXPECT_TRUE(movable(main));
	EXPECT_FALSE(movable(twin));
}

TEST_F(PointerTest, MoveFinishedFiresOnThePartnerFirst) {
	const auto main = add(QRectF(0, 0, 40, 20), QPointF(20, 20));
	const auto twin = addTwin(main);
	auto order = std::vector<QGraphicsItem*>();
	// Declared after order, so it is destroyed first and the handlers are gone before the vector
	// they write to.
	auto lifetime = rpl::lifetime();
	main->moveFinished() | rpl::with_next([&] {
		order.push_back(main);
	}, lifetime);
	twin->moveFinished() | rpl::with_next([&] {
		order.push_back(twin);
	}, lifetime);
	// (40, 30) is the centre of the main, between its top handle, which ends at y = 28, and its
	// bottom one, which starts at 32, so this is a move and not a resize.
	pointer.drag(QPointF(40, 30), QPointF(60, 40));
	EXPECT_EQ(order, (std::vector<QGraphicsItem*>{ twin, main }));
	EXPECT_FALSE(main->isMoved());
	EXPECT_FALSE(twin->isMoved());
}

TEST_F(PointerTest, OtherButtonsChangeNothing) {
	const auto item = add(QRectF(0, 0, 100, 50), QPointF(100, 100));
	// This is the right handle, where a left press would begin a resize; the move that follows
	// must therefore leave both the rect and the fixed width flag as they were.
	pointer.press(QPointF(196, 125), Qt::RightButton);
	EXPECT_FALSE(item->isPressed());
	pointer.move(QPointF(230, 125));
	pointer.release(QPointF(230, 125));
	EXPECT_EQ(item->rect(), QRectF(0, 0, 100, 50));
	EXPECT_FALSE(item->isFixedWidth());
}

} // namespace
