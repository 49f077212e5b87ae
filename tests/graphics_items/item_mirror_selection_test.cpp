/*
 * Checks how a main item and its mirrored twin follow each other, and which items may be selected
 * together. The tests act through ordinary setters such as setPos() and setSelected(), and the
 * item itself is expected to adjust or refuse the change. Results are read back from the item,
 * from Recorder objects listening to its streams, and from state(), which also supplies the
 * selection rules with their input. Expected twin positions come from a 400 by 240 area reflected
 * through its centre (200, 120).
 */
#include "test_item.h"

#include "support/scene_pointer.h"

namespace {

using namespace Graphics::Item;
using Tests::Recorder;
using Tests::TestItem;

// Type values for the third argument of add(); text and RFID items follow extra rules in the tests
// below.
constexpr auto kImage = 0;
constexpr auto kText = 4;
constexpr auto kLine = 10;
constexpr auto kRfid = 14;

using MirrorTest = Tests::ItemSceneTest;

// Compares items by where they appear, since a twin is turned by 180 degrees and its pos() is not
// its visible top-left corner.
[[nodiscard]] QRectF Visual(QGraphicsItem *item) {
	return item->sceneBoundingRect();
}

TEST_F(MirrorTest, TwinOfATopLeftItemSitsBottomRightTurned) {
	const auto main = add(QRectF(0, 0, 40, 20));
	const auto twin = addTwin(main);
	EXPECT_EQ(twin->rotation(), 180.);
	EXPECT_EQ(Visual(main), QRectF(0, 0, 40, 20));
	// Reflection puts the far corner first: 400 - 40 = 360 and 240 - 20 = 220.
	EXPECT_EQ(Visual(twin), QRectF(360, 220, 40, 20));
	EXPECT_TRUE(main->isMirrorLinked());
	EXPECT_TRUE(twin->getIsMirrorSelected());
}

TEST_F(MirrorTest, MainMovesItsTwinTheOtherWay) {
	const auto main = add(QRectF(0, 0, 40, 20), QPointF(30, 30));
	const auto twin = addTwin(main);
	const auto before = Visual(twin);
	main->setPos(main->pos() + QPointF(10, 5));
	EXPECT_EQ(Visual(twin), before.translated(-10, -5));
}

TEST_F(MirrorTest, DraggingTheTwinMovesTheMainWithoutBounce) {
	const auto main = add(QRectF(0, 0, 40, 20), QPointF(30, 30));
	const auto twin = addTwin(main);
	const auto mainBefore = Visual(main);
	const auto twinBefore = Visual(twin);
	auto pointer = Tests::ScenePointer(scene);
	const auto from = twinBefore.center();
	// The twin must land exactly 12, 8 away. If the main's answering move were mirrored back onto
	// the twin, this offset would be wrong.
	pointer.drag(from, from + QPointF(12, 8));
	EXPECT_EQ(Visual(twin), twinBefore.translated(12, 8));
	EXPECT_EQ(Visual(main), mainBefore.translated(-12, -8));
}

TEST_F(MirrorTest, GeometryTravelsOnlyFromMainToTwin) {
	const auto main = add(QRectF(0, 0, 40, 20), QPointF(30, 30));
	const auto twin = addTwin(main);
	main->setRect(QRectF(0, 0, 60, 30));
	EXPECT_EQ(twin->rect(), QRectF(0, 0, 60, 30));
	// The main now ends at (30 + 60, 30 + 30) = (90, 60), so the twin has to move as well as grow
	// to stay its reflection.
	EXPECT_EQ(Visual(twin), QRectF(400 - 90, 240 - 60, 60, 30));

	// Size and fixed width flow one way, unlike position, which a dragged twin does pass back to
	// its main.
	twin->setRect(QRectF(0, 0, 10, 10));
	EXPECT_EQ(main->rect(), QRectF(0, 0, 60, 30));

	main->setIsFixedWidth(true);
	EXPECT_TRUE(twin->isFixedWidth());
	twin->setIsFixedWidth(false);
	EXPECT_TRUE(main->isFixedWidth());
}

TEST_F(MirrorTest, TwinLineEndsAreReflectedAndTurnedAboutTheMiddle) {
	const auto line = add(QRectF(0, 0, 40, 20), QPointF(30, 30), kLine);
	const auto mirrored = [&](QLineF value) {
		return line->mirroredLine(value);
	};
	// Ends (30, 30) and (70, 30) reflected through (200, 120) give
	// (370, 210) and (330, 210), turned by 180 degrees about (50, 30).
	auto result = mirrored(QLineF(0, 0, 40, 0));
	// A half turn about (50, 30) maps x to 100 - x and y to 60 - y, so 370 becomes -270 and 210
	// becomes -150.
	EXPECT_NEAR(result.p1().x(), -270, 1e-9);
	EXPECT_NEAR(result.p1().y(), -150, 1e-9);
	EXPECT_NEAR(result.p2().x(), -230, 1e-9);
	EXPECT_NEAR(result.p2().y(), -150, 1e-9);

	// A quarter-turned line is turned back by 270 degrees instead.
	line->setRotation(90);
	// Taken from the item after the rotation, so the expected values hold wherever its transform
	// origin lies.
	const auto e1 = line->mapToScene(QPointF(0, 0));
	const auto middle = line->mapToScene(QPointF(20, 0));
	result = mirrored(QLineF(0, 0, 40, 0));
	const auto a = QPointF(400, 240) - e1;
	// Maps an offset (dx, dy) from the middle to (-dy, dx). With y pointing down that is a turn by
	// +90 degrees, the same as -270.
	const auto turned = QPointF(
		middle.x() - (a.y() - middle.y()),
		middle.y() + (a.x() - middle.x()));
	EXPECT_NEAR(result.p1().x(), turned.x(), 1e-9);
	EXPECT_NEAR(result.p1().y(), turned.y(), 1e-9);
}

TEST_F(MirrorTest, LockedItemsKeepTheirPlaceSilently) {
	const auto item = add(QRectF(0, 0, 40, 20), QPointF(30, 30));
	item->setLocked(true);
	// Subscribed after the setup, so that only the refused move could be recorded.
	const auto positions = Recorder<QRectF>(item->positionChanges());
	const auto changes = Recorder<rpl::empty_value>(item->changes());
	item->setPos(80, 80);
	EXPECT_EQ(item->pos(), QPointF(30, 30));
	EXPECT_TRUE(positions.values.empty());
	EXPECT_TRUE(changes.values.empty());

	const auto text = add(QRectF(0, 0, 40, 20), QPointF(30, 30), kText);
	const auto textPositions = Recorder<QRectF>(text->positionChanges());
	// An open text editor pins the item just as a lock does, and closing it lets the same setPos()
	// through.
	text->editing = true;
	text->setPos(80, 80);
	EXPECT_EQ(text->pos(), QPointF(30, 30));
	EXPECT_TRUE(textPositions.values.empty());
	text->editing = false;
	text->setPos(80, 80);
	EXPECT_EQ(text->pos(), QPointF(80, 80));
	EXPECT_EQ(textPositions.values.size(), 1U);
}

TEST_F(MirrorTest, MovingAMultiSelectedItemRedrawsTheBorder) {
	const auto item = add(QRectF(0, 0, 40, 20));
	const auto changes = Recorder<rpl::empty_value>(item->changes());
	item->setPos(5, 5);
	EXPECT_EQ(state().selectionBoundUpdates, 0);
	item->setMultiSelection(true);
	item->setPos(10, 10);
	EXPECT_EQ(state().selectionBoundUpdates, 1);
	// Both moves are reported as changes, while only the second one, made under multi-selection,
	// touched the border.
	EXPECT_EQ(changes.values.size(), 2U);
}

// Starts each test with two unlocked, deselected items. Items come out of add() selected, so
// without clearSelection() the first setSelected(true) would change nothing and skip the rules.
class SelectionTest : public Tests::ItemSceneTest {
protected:
	SelectionTest() {
		first = add(QRectF(0, 0, 40, 20), QPointF(10, 10));
		second = add(QRectF(0, 0, 40, 20), QPointF(100, 10));
		scene.clearSelection();
	}

	TestItem *first = nullptr;
	TestItem *second = nullptr;

};

TEST_F(SelectionTest, LockedAndUnlockedDoNotMix) {
	first->setLocked(true);
	first->setSelected(true);
	second->setSelected(true);
	EXPECT_FALSE(second->isSelected());
	EXPECT_TRUE(first->isSelected());

	const auto locked = add(QRectF(0, 0, 10, 10));
	// Deselected first so that the later setSelected(true) is a real change; a locked item may
	// then join another locked one.
	locked->setSelected(false);
	locked->setLocked(true);
	locked->setSelected(true);
	EXPECT_TRUE(locked->isSelected());
}

TEST_F(SelectionTest, RfidStaysAlone) {
	const auto rfid = add(QRectF(0, 0, 40, 20), QPointF(200, 10), kRfid);
	const auto image = add(QRectF(0, 0, 40, 20), QPointF(300, 10), kImage);
	scene.clearSelection();

	rfid->setSelected(true);
	// The rule is not symmetric: an ordinary item pushes a selected RFID out, but an RFID cannot
	// push out an ordinary item.
	image->setSelected(true);
	EXPECT_FALSE(rfid->isSelected());
	EXPECT_TRUE(image->isSelected());

	rfid->setSelected(true);
	EXPECT_FALSE(rfid->isSelected());
	EXPECT_TRUE(image->isSelected());
}

TEST_F(SelectionTest, ControlListDecides) {
	context.setModifiers(Qt::ControlModifier);
	// With Ctrl held, a listed item resists deselection, while an unlisted one such as first can
	// be switched both ways.
	state().ctrlList = { second };
	second->setSelected(true);
	EXPECT_TRUE(second->isSelected());
	second->setSelected(false);
	EXPECT_TRUE(second->isSelected());
	first->setSelected(true);
	EXPECT_TRUE(first->isSelected());
	first->setSelected(false);
	EXPECT_FALSE(first->isSelected());

	const auto rfid = add(QRectF(0, 0, 10, 10), QPointF(), kRfid);
	rfid->setSelected(false);
	rfid->setSelected(true);
	EXPECT_FALSE(rfid->isSelected());

	// With an empty list, deselection goes through, an RFID joins no one.
	state().ctrlList.clear();
	second->setSelected(false);
	EXPECT_FALSE(second->isSelected());
	first->setSelected(true);
	rfid->setSelected(true);
	EXPECT_FALSE(rfid->isSelected());
}

TEST_F(SelectionTest, RubberBandKeepsTwinLinkedItems) {
	const auto twin = addTwin(first);
	first->setSelected(true);
	second->setSelected(true);
	// Hides the fixture's scene member: in the rest of this test the name means the state object.
	auto &scene = state();
	scene.dragAreaSelecting = true;
	scene.dragAreaItems = { twin };

	// Outside the band nothing becomes selected.
	const auto outside = add(QRectF(0, 0, 10, 10));
	outside->setSelected(false);
	outside->setSelected(true);
	EXPECT_FALSE(outside->isSelected());

	// A linked item stays while it or its twin is in the band.
	first->setSelected(false);
	EXPECT_TRUE(first->isSelected());
	twin->setSelected(false);
	EXPECT_TRUE(twin->isSelected());
	second->setSelected(false);
	EXPECT_FALSE(second->isSelected());
}

TEST_F(SelectionTest, DraggedItemsStaySelected) {
	first->setSelected(true);
	second->setSelected(true);
	state().dragMovingList = { first };
	first->setSelected(false);
	second->setSelected(false);
	EXPECT_TRUE(first->isSelected());
	EXPECT_FALSE(second->isSelected());
}

TEST_F(SelectionTest, PressedRfidStaysSelected) {
	const auto rfid = add(QRectF(0, 0, 10, 10), QPointF(), kRfid);
	state().pressed = rfid;
	rfid->setSelected(false);
	EXPECT_TRUE(rfid->isSelected());
	state().pressed = nullptr;
	rfid->setSelected(false);
	EXPECT_FALSE(rfid->isSelected());
}

TEST_F(SelectionTest, SelectionRaisesUnlockedItemsAndTheirTwins) {
	const auto twin = addTwin(first);
	scene.clearSelection();
	first->setZValue(0);
	twin->setZValue(0);
	second->setZValue(5);
	const auto selections = Recorder<bool>(first->selectionChanges());

	first->setSelected(true);
	// One above the highest other item: second is at 5, so both halves of the pair go to 6.
	EXPECT_EQ(first->zValue(), 6.);
	EXPECT_EQ(twin->zValue(), 6.);
	EXPECT_EQ(selections.values, std::vector<bool>{ true });

	scene.clearSelection();
	second->setLocked(true);
	second->setZValue(1);
	second->setSelected(true);
	EXPECT_EQ(second->zValue(), 1.);

	scene.clearSelection();
	second->setLocked(false);
	// With referenceZ equal to its own z of 1, second is not raised, even though first was brought
	// to 6 earlier.
	state().referenceZ = 1.;
	second->setSelected(true);
	EXPECT_EQ(second->zValue(), 1.);
}

TEST(SelectionOutsideSceneTest, ReportsSelectionWithoutRules) {
	auto context = Tests::EditorContextForTests();
	auto item = TestItem();
	const auto selections = Recorder<bool>(item.selectionChanges());
	// A new item starts out selected, which is why this call counts as a change and records false.
	item.setSelected(false);
	item.setSelected(true);
	EXPECT_EQ(selections.values, (std::vector<bool>{ false, true }));
	item.setPos(10, 10);
	EXPECT_EQ(item.pos(), QPointF(10, 10));
}

} // namespace
