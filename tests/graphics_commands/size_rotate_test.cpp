/*
 * Checks that size, scale, pixel size and rotation commands put an item's geometry back on undo
 * and apply it again on redo. The drag commands describe a gesture that is already finished, so a
 * test first changes the item by hand and then pushes the command with the old and new values.
 * That first push neither moves the item nor reports a call; undo and later redos do both. The old
 * values therefore have to be read before the item is touched.
 */
#include "command_fixture.h"

#include "Graphics/items/commands/change_size.h"
#include "Graphics/items/commands/rotate.h"
#include "Graphics/items/item_font.h"
#include "Graphics/items/item_line.h"

namespace {

using namespace Graphics::Item::Command;
using Graphics::Item::Text;
using Tests::TestItem;

using SizeTest = Tests::CommandTest;

TEST_F(SizeTest, ChangeSizeKeepsTheCornerAndANullItemDoesNothing) {
	const auto item = element(QPointF(30, 30));
	// A corner away from the origin makes it visible if the command resets it: only the size may
	// change, from 40 x 20 to 70 x 35.
	item->setRect(QRectF(5, 6, 40, 20), false);
	auto state = ChangeSize::SizeState();
	state.item = item;
	state.oldSize = QSizeF(40, 20);
	state.newSize = QSizeF(70, 35);
	state.oldFixedWidth = false;
	state.newFixedWidth = true;
	stack.push(new ChangeSize(state, UndoText("ChangeSize"), &scene, record()));
	EXPECT_EQ(item->rect(), QRectF(5, 6, 70, 35));
	EXPECT_TRUE(item->isFixedWidth());
	stack.undo();
	EXPECT_EQ(item->rect(), QRectF(5, 6, 40, 20));
	EXPECT_FALSE(item->isFixedWidth());
	EXPECT_EQ(calls, (std::vector<Call>{
		{ 25, Action::Redo },
		{ 25, Action::Undo },
	}));

	// The list is emptied so that any entry left at the end must come from the command without an
	// item, which has to stay silent through push, undo and redo.
	calls.clear();
	stack.push(new ChangeSize({}, UndoText("ChangeSize"), &scene, record()));
	stack.undo();
	stack.redo();
	EXPECT_TRUE(calls.empty());
}

TEST_F(SizeTest, DragScaleRestoresGeometryAndForcesFixedWidthOnRedo) {
	const auto item = text(QPointF(20, 20), false, "Scaled");
	item->setIsFixedWidth(false);
	const auto oldRect = item->rect();
	const auto oldPos = item->pos();
	const auto oldWidth = item->textWidth();
	// The handles leave the item here.
	item->setPos(QPointF(10, 15));
	item->setRect(QRectF(oldRect.topLeft(), oldRect.size() + QSizeF(80, 0)));
	// The text keeps the height its lines need.
	const auto newRect = item->rect();
	// Without a real difference in rect and width the checks after undo would prove nothing, so
	// the test stops here in that case.
	ASSERT_NE(newRect, oldRect);
	const auto newWidth = item->textWidth();
	ASSERT_NE(newWidth, oldWidth);

	stack.push(new DragScale(
		item,
		oldRect,
		newRect,
		false,
		oldPos,
		QPointF(10, 15),
		oldWidth,
		newWidth,
		&scene,
		record()));
	// Nothing is reported on push because the item already has its new geometry.
	EXPECT_TRUE(calls.empty());
	EXPECT_EQ(item->rect(), newRect);

	stack.undo();
	EXPECT_EQ(item->pos(), oldPos);
	EXPECT_EQ(item->rect(), oldRect);
	EXPECT_FALSE(item->isFixedWidth());
	EXPECT_DOUBLE_EQ(item->textWidth(), oldWidth);
	stack.redo();
	EXPECT_EQ(item->pos(), QPointF(10, 15));
	EXPECT_EQ(item->rect(), newRect);
	// The command is only told that the width was not fixed before. Redo sets it to fixed by
	// itself, as a scaled text has a chosen width.
	EXPECT_TRUE(item->isFixedWidth());
	EXPECT_DOUBLE_EQ(item->textWidth(), newWidth);
	EXPECT_EQ(calls, (std::vector<Call>{
		{ 26, Action::Undo },
		{ 26, Action::Redo },
	}));
}

TEST_F(SizeTest, DragScaleTurnsAboutTheNewCentreAndKeepsTheTwinSymmetric) {
	const auto item = element(QPointF(60, 40));
	item->setTransformOriginPoint(item->boundingRect().center());
	item->setRotation(90.);
	const auto twin = addTwin(item);
	const auto oldRect = item->rect();
	// The centre moves to (45, 15) with this rect, and the item has to turn about that point, not
	// about the centre of the old one.
	const auto newRect = QRectF(0, 0, 90, 30);
	item->setRect(newRect, true);
	stack.push(new DragScale(
		item,
		oldRect,
		newRect,
		false,
		item->pos(),
		item->pos(),
		0.,
		0.,
		&scene,
		{}));
	// Undo runs first and redo second, so the same checks cover the old rect and the new one.
	for (const auto undo : { true, false }) {
		SCOPED_TRACE(undo ? "undo" : "redo");
		undo ? stack.undo() : stack.redo();
		EXPECT_EQ(item->transformOriginPoint(), item->rect().center());
		EXPECT_EQ(item->rotation(), 90.);
		// A point mirrored through the scene centre c lands on 2c minus itself. The twin's left
		// edge thus comes from the item's right edge, and its top from the item's bottom.
		const auto doubled = scene.sceneRect().center() * 2.;
		const auto mine = item->sceneBoundingRect();
		const auto its = twin->sceneBoundingRect();
		EXPECT_NEAR(its.left(), doubled.x() - mine.right(), 1e-6);
		EXPECT_NEAR(its.top(), doubled.y() - mine.bottom(), 1e-6);
		EXPECT_EQ(its.size(), mine.size());
	}
}

TEST_F(SizeTest, AutoPixelSizeUndoPutsThePixelSizeBack) {
	const auto item = text(QPointF(20, 20), false, "Auto");
	item->setPixelSize(40);
	ASSERT_FALSE(item->autoPixelSize());
	auto state = AutoPixelSize::AutoPixelSizeState();
	state.item = item;
	state.oldAuto = false;
	state.newAuto = true;
	// The size is stored next to the flag, since switching the automatic mode off would not by
	// itself bring back the 40.
	state.pixelSize = 40;
	stack.push(new AutoPixelSize({ state }, &scene, record()));
	EXPECT_TRUE(item->autoPixelSize());
	// Fitting to the rect changes the size while it is automatic.
	item->setPixelSize(64);
	// The flag is set again after the size, so undo starts from an automatic item with size 64 and
	// has both to correct.
	item->setAutoPixelSize(true);

	stack.undo();
	EXPECT_FALSE(item->autoPixelSize());
	EXPECT_EQ(item->fontModel().pixelSize(), 40);
	stack.redo();
	EXPECT_TRUE(item->autoPixelSize());
	EXPECT_EQ(calls.back(), Call(76, Action::Redo));
}

TEST_F(SizeTest, RotateUndoTurnsBack) {
	const auto a = element(QPointF(20, 20));
	const auto b = element(QPointF(120, 20));
	const auto before = a->sceneBoundingRect();
	// The null entry has to be skipped without affecting the two items beside it. The flag picks
	// the direction: true turns by 90, false turns back by 90, which reads as 270 from 0.
	stack.push(new Rotate({ { a, b, nullptr }, true }, &scene, record()));
	EXPECT_EQ(a->rotation(), 90.);
	EXPECT_EQ(b->rotation(), 90.);
	stack.undo();
	EXPECT_EQ(a->rotation(), 0.);
	EXPECT_EQ(a->sceneBoundingRect(), before);
	stack.push(new Rotate({ { a }, false }, &scene, record()));
	EXPECT_EQ(a->rotation(), 270.);
	stack.undo();
	EXPECT_EQ(a->rotation(), 0.);
	EXPECT_EQ(calls.back(), Call(8, Action::Undo));
}

TEST_F(SizeTest, DragLineScaleUndoPutsBothEndsBack) {
	const auto line = new Graphics::Item::Line(QPointF(60, 60));
	scene.addItem(line);
	// The ends are compared in scene coordinates, because the line's own coordinates say nothing
	// about its rotation or position.
	const auto ends = [&] {
		const auto l = line->line();
		return std::make_pair(line->mapToScene(l.p1()), line->mapToScene(l.p2()));
	};
	const auto oldLine = line->line();
	const auto oldRotation = line->rotation();
	const auto before = ends();

	// An end dragged down: the line snaps to a quarter turn.
	const auto newLine = QLineF(
		oldLine.p1(),
		oldLine.p1() + QPointF(oldLine.length() + 40, 0));
	line->setLine(newLine);
	line->resetRotation(90.);
	const auto after = ends();

	stack.push(new DragLineScale(
		line,
		oldLine,
		oldRotation,
		newLine,
		90.,
		&scene,
		record()));
	EXPECT_TRUE(calls.empty());
	stack.undo();
	EXPECT_EQ(line->line(), oldLine);
	EXPECT_EQ(line->rotation(), oldRotation);
	// The distance between the two points is compared with a tolerance, as mapping through a
	// rotation leaves small rounding errors.
	EXPECT_NEAR(QLineF(ends().first, before.first).length(), 0., 1e-6);
	EXPECT_NEAR(QLineF(ends().second, before.second).length(), 0., 1e-6);
	stack.redo();
	EXPECT_EQ(line->rotation(), 90.);
	EXPECT_NEAR(QLineF(ends().first, after.first).length(), 0., 1e-6);
	EXPECT_NEAR(QLineF(ends().second, after.second).length(), 0., 1e-6);
	EXPECT_EQ(calls, (std::vector<Call>{
		{ 26, Action::Undo },
		{ 26, Action::Redo },
	}));
}

} // namespace
