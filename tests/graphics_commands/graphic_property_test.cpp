/*
 * Runs the commands for pen style, pen width and shape type on real line and shape items. Each
 * entry names an item with its old and new value, and a push applies the new one at once, so a
 * test can compare pens and geometry after the push, the undo and the redo. Mixed lists show that
 * a command touches its own kind of item and passes over the rest.
 */
#include "command_fixture.h"

#include "Graphics/items/commands/line_style.h"
#include "Graphics/items/commands/line_width.h"
#include "Graphics/items/commands/shape.h"
#include "Graphics/items/item_line.h"
#include "Graphics/items/item_shape.h"

namespace {

using namespace Graphics::Item::Command;

class GraphicCommandTest : public Tests::CommandTest {
protected:
	// Works for item types that can be built from a position alone. The scene takes ownership, so
	// callers must not delete the result.
	template <typename T>
	T *add(QPointF position) {
		const auto result = new T(position);
		scene.addItem(result);
		return result;
	}

};

TEST_F(GraphicCommandTest, StyleIndexesMapToPenStyles) {
	const auto line = add<Graphics::Item::Line>(QPointF(10, 10));
	const auto shape = add<Graphics::Item::Shape>(QPointF(100, 100));
	const struct {
		int index;
		Qt::PenStyle style;
	} cases[] = {
		{ 0, Qt::SolidLine },
		{ 1, Qt::DashLine },
		{ 2, Qt::DotLine },
		{ 3, Qt::DashDotLine },
		{ 4, Qt::DashDotDotLine },
		{ 5, Qt::SolidLine },
		{ -1, Qt::SolidLine },
	};
	// The old index is recorded as 1 whatever the pen had before, so each round must end on a
	// dashed pen. Indexes 5 and -1 lie outside the known styles and fall back to a solid line.
	for (const auto &[index, style] : cases) {
		stack.push(new LineLineStyle({ { line, 1, index } }, &scene, record()));
		stack.push(new ShapeLineStyle({ { shape, 1, index } }, &scene, record()));
		EXPECT_EQ(line->pen().style(), style) << index;
		EXPECT_EQ(shape->pen().style(), style) << index;
		stack.undo();
		stack.undo();
		EXPECT_EQ(line->pen().style(), Qt::DashLine) << index;
		EXPECT_EQ(shape->pen().style(), Qt::DashLine) << index;
	}
	// One notification per push, undo or redo.
	EXPECT_EQ(calls.size(), std::size(cases) * 4);
	// Seven cases with two pushes and two undos each make 28 calls, and the first comes from
	// pushing the line command.
	EXPECT_EQ(calls.front(), Call(LineStyleId, Action::Redo));
}

TEST_F(GraphicCommandTest, LineWidthSetsThePenTwoWiderPerKind) {
	const auto line = add<Graphics::Item::Line>(QPointF(10, 10));
	const auto shape = add<Graphics::Item::Shape>(QPointF(100, 100));
	const auto other = add<Graphics::Item::Shape>(QPointF(200, 100));
	const auto oldLine = line->lineWidth();
	const auto oldShape = shape->lineWidth();
	other->setLocked(true);
	const auto locked = other->pen().widthF();
	// The shape in this list belongs to the other command. If both commands handled it, the check
	// after the two undos could no longer tell them apart.
	stack.push(new LineLineWidth(
		{ { line, oldLine, 1.5 }, { shape, oldShape, 1.5 } },
		&scene,
		record()));
	// The foreign line, the locked shape and the null entry must all be skipped, leaving one shape
	// to change.
	stack.push(new ShapeLineWidth(
		{
			{ shape, oldShape, 1.5 },
			{ line, oldLine, 1.5 },
			{ other, 1., 1.5 },
			{ nullptr, 1., 1.5 },
		},
		&scene,
		record()));
	// A width of 1.5 gives the shape a pen of 1.5 + 2 = 3.5, while the line's pen reads 3 in whole
	// numbers.
	EXPECT_EQ(line->pen().width(), 3);
	EXPECT_EQ(shape->pen().widthF(), 3.5);
	EXPECT_EQ(other->pen().widthF(), locked);
	stack.undo();
	stack.undo();
	EXPECT_EQ(line->lineWidth(), oldLine);
	EXPECT_EQ(shape->lineWidth(), oldShape);
}

TEST_F(GraphicCommandTest, ShapeUndoKeepsPositionAndRedoRestoresRecordedOnes) {
	const auto a = add<Graphics::Item::Shape>(QPointF(10, 10));
	const auto b = add<Graphics::Item::Shape>(QPointF(100, 20));
	const auto c = add<Graphics::Item::Shape>(QPointF(200, 30));
	const auto shapes = QList<Graphics::Item::Shape*>{ a, b, c };
	const auto oldType = a->shapeType();
	const auto oldRect = a->rect();
	stack.push(new Shape(
		Records<ShapeValue>(shapes, [&](int i) {
			return ShapeValue{ int(shapes[i]->shapeType()), shapes[i]->rect() };
		}, ShapeValue{ Core::Triangle, QRectF() }),
		&scene,
		record()));
	for (const auto item : { a, b, c }) {
		EXPECT_EQ(item->shapeType(), Core::Triangle);
	}
	// Read after the push, because these are the positions that a later redo has to bring back.
	const auto positions = QList<QPointF>{ a->pos(), b->pos(), c->pos() };

	// Moving the item between push and undo separates the two directions: undo restores type and
	// rectangle but leaves the item at (300, 200), while redo overwrites the move with the
	// recorded position.
	a->setPos(QPointF(300, 200));
	stack.undo();
	EXPECT_EQ(a->shapeType(), oldType);
	EXPECT_EQ(a->rect(), oldRect);
	EXPECT_EQ(a->pos(), QPointF(300, 200));

	b->setPos(QPointF(0, 0));
	stack.redo();
	EXPECT_EQ(a->pos(), positions[0]);
	EXPECT_EQ(b->pos(), positions[1]);
	EXPECT_EQ(c->pos(), positions[2]);
	EXPECT_EQ(calls, (std::vector<Call>{
		{ ShapeId, Action::Redo },
		{ ShapeId, Action::Undo },
		{ ShapeId, Action::Redo },
	}));
	EXPECT_EQ(selected().size(), 3);
}

} // namespace
