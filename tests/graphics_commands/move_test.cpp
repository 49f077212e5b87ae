/*
 * Pushes movement commands onto an undo stack and checks the positions, alignment values and
 * reports that follow from push, undo and redo. The tests share the fixture's scene, stack and
 * list of calls: a command given record() as its receiver leaves an id and an action there.
 * Pushing runs a command's redo at once, so the expectations right after a push already describe
 * the moved items. A drag differs, because its items are in their final place before the push, and
 * setSkipRedo(true) has to come first or the offset would be applied twice.
 */
#include "command_fixture.h"

#include "Graphics/items/commands/move.h"

namespace {

using namespace Graphics::Item::Command;
using Graphics::Item::Text;

using MoveTest = Tests::CommandTest;

// The items and offsets lists run in parallel, one offset per item, so an empty item list gives an
// empty offset list. The alignment fields of the state keep their defaults.
[[nodiscard]] MoveState Offsets(
		const QList<QGraphicsItem*> &items,
		QVector2D offset) {
	auto result = MoveState();
	result.items = items;
	for (auto i = 0; i != items.size(); ++i) {
		result.offsets.push_back(offset);
	}
	return result;
}

// The painted area is taken in scene coordinates, so it can be compared directly with the edges
// and centre of the scene.
[[nodiscard]] QRectF Painted(const Text *item) {
	return item->mapToScene(item->paintRect()).boundingRect();
}

[[nodiscard]] std::pair<int, int> Alignment(const Text *item) {
	return { item->horizontalAlign(), item->verticalAlign() };
}

TEST_F(MoveTest, MoveShiftsAndUndoRedoToggle) {
	const auto a = element(QPointF(10, 10));
	const auto b = element(QPointF(100, 50));
	stack.push(new Move(
		Offsets({ a, b }, QVector2D(5, -2)),
		UndoText("Move"),
		&scene,
		record()));
	EXPECT_EQ(a->pos(), QPointF(15, 8));
	EXPECT_EQ(b->pos(), QPointF(105, 48));
	EXPECT_EQ(calls, (std::vector<Call>{ { 6, Action::Redo } }));
	stack.undo();
	EXPECT_EQ(a->pos(), QPointF(10, 10));
	EXPECT_EQ(b->pos(), QPointF(100, 50));
	stack.redo();
	EXPECT_EQ(a->pos(), QPointF(15, 8));
	EXPECT_EQ(calls.back(), Call(6, Action::Redo));
}

TEST_F(MoveTest, OnlySuccessiveMovesOfTheSameItemsMerge) {
	const auto a = element(QPointF(10, 10));
	const auto b = element(QPointF(20, 20));
	const auto move = [&](QList<QGraphicsItem*> items, float dx) {
		stack.push(new Move(
			Offsets(items, QVector2D(dx, 0)),
			UndoText("Move"),
			&scene,
			{}));
	};
	move({ a, b }, 5);
	move({ a, b }, 7);
	EXPECT_EQ(stack.count(), 1);
	// The merged offsets add up, 10 + 5 + 7 = 22, and the single undo below takes the whole 12
	// back.
	EXPECT_EQ(a->pos(), QPointF(22, 10));
	stack.undo();
	EXPECT_EQ(a->pos(), QPointF(10, 10));
	EXPECT_EQ(b->pos(), QPointF(20, 20));

	// Clearing deletes the commands without undoing them, so the items stay where they are. From
	// here on only the number of commands matters.
	stack.clear();
	move({ a, b }, 5);
	// The same two items in another order do not count as the same selection, so both commands
	// remain.
	move({ b, a }, 5);
	EXPECT_EQ(stack.count(), 2);

	stack.clear();
	move({ a, b }, 5);
	for (auto i = 0; i != 2; ++i) {
		const auto drag = new DragMove(
			Offsets({ a, b }, QVector2D(3, 0)),
			&scene,
			{});
		drag->setSkipRedo(true);
		stack.push(drag);
	}
	// One move and two drags stay apart: a drag merges neither with the move below it nor with an
	// equal drag.
	EXPECT_EQ(stack.count(), 3);

	// Two alignments of one kind merge; of two kinds they do not.
	stack.clear();
	stack.push(new LeftAlignItem(Offsets({ a }, { 1, 0 }), &scene, {}));
	stack.push(new LeftAlignItem(Offsets({ a }, { 1, 0 }), &scene, {}));
	stack.push(new TopAlignItem(Offsets({ a }, { 0, 1 }), &scene, {}));
	EXPECT_EQ(stack.count(), 2);
}

TEST_F(MoveTest, AlignmentCommandsCarryTheirIdentity) {
	const auto state = MoveState();
	auto commands = std::vector<std::pair<std::unique_ptr<Move>, const char*>>();
	const auto add = [&](Move *command, const char *name) {
		// The unique_ptr in the vector takes over the raw pointer. These commands must not go onto
		// the stack as well, since it would delete them a second time.
		commands.emplace_back(command, name);
	};
	add(new LeftAlignItem(state, &scene, nullptr), "LeftAlignItem");
	add(new TopAlignItem(state, &scene, nullptr), "TopAlignItem");
	add(new RightAlignItem(state, &scene, nullptr), "RightAlignItem");
	add(new BottomAlignItem(state, &scene, nullptr), "BottomAlignItem");
	add(new HCenterAlignItem(state, &scene, nullptr), "HCenterAlignItem");
	add(new VCenterAlignItem(state, &scene, nullptr), "VCenterAlignItem");
	add(new LeftAlignLabel(state, &scene, nullptr), "LeftAlignLabel");
	add(new TopAlignLabel(state, &scene, nullptr), "TopAlignLabel");
	add(new RightAlignLabel(state, &scene, nullptr), "RightAlignLabel");
	add(new BottomAlignLabel(state, &scene, nullptr), "BottomAlignLabel");
	add(new HCenterAlignLabel(state, &scene, nullptr), "HCenterAlignLabel");
	add(new VCenterAlignLabel(state, &scene, nullptr), "VCenterAlignLabel");
	add(new DragMove(state, &scene, nullptr), "DragMove");
	// The alignment ids are consecutive in the order of the calls above, from 9 for LeftAlignItem
	// to 20 for VCenterAlignLabel, so reordering those calls breaks the count. DragMove lies
	// outside the run and is compared with the identity table only.
	auto id = 9;
	for (const auto &[command, name] : commands) {
		SCOPED_TRACE(name);
		const auto identity = std::find_if(
			Identities().begin(),
			Identities().end(),
			[name = name](const Identity &i) { return !strcmp(i.name, name); });
		// A missing name ends the test here, before the end iterator would be dereferenced.
		ASSERT_NE(identity, Identities().end());
		EXPECT_EQ(command->id(), identity->id);
		EXPECT_EQ(command->text(), identity->text);
		if (std::string(name) != "DragMove") {
			EXPECT_EQ(command->id(), id++);
		}
	}
}

TEST_F(MoveTest, DragMoveKeepsItsFirstRedoAndAlignsOnlyLater) {
	const auto item = text(QPointF(40, 40), true);
	item->setHorizontalAlign(1);
	item->setVerticalAlign(3);
	// This is where the drag has left the item, so undo has to end 10 to the left of it and 4
	// above.
	const auto dragged = item->pos();
	const auto drag = new DragMove(
		Offsets({ item }, QVector2D(10, 4)),
		&scene,
		record());
	drag->setSkipRedo(true);
	stack.push(drag);
	EXPECT_TRUE(calls.empty());
	EXPECT_EQ(item->pos(), dragged);

	stack.undo();
	EXPECT_EQ(item->pos(), dragged - QPointF(10, 4));
	// No alignment was put into the state, and undo writes its 0, 0 over the 1 and 3 set earlier.
	EXPECT_EQ(Alignment(item), std::make_pair(0, 0));

	// The first real redo neither places nor stores an alignment.
	item->setHorizontalAlign(2);
	stack.redo();
	EXPECT_EQ(item->pos(), dragged);
	EXPECT_EQ(Alignment(item), std::make_pair(2, 0));

	stack.undo();
	item->setHorizontalAlign(2);
	stack.redo();
	// The 2 set by hand is overwritten this time, so the second real redo does store the alignment
	// of the state.
	EXPECT_EQ(Alignment(item), std::make_pair(0, 0));
	EXPECT_EQ(calls.back(), Call(7, Action::Redo));
}

TEST_F(MoveTest, UndoOfASingleLabelAlignmentRestoresPairAndLeftEdge) {
	const auto item = text(QPointF(120, 0), true, "Row text");
	const auto S = scene.sceneRect();
	// The painted centre is put on the scene's vertical centre, where undo is expected to bring it
	// back even after the text has grown.
	item->moveBy(0., S.center().y() - Painted(item).center().y());
	item->setHorizontalAlign(0);
	item->setVerticalAlign(2);
	const auto before = Painted(item);

	auto state = Offsets(
		{ item },
		QVector2D(float(S.left() - before.left()), 0.f));
	state.oldAlignH = 0;
	state.oldAlignV = 2;
	state.newAlignH = 1;
	state.newAlignV = 2;
	// The old left edge is kept as an absolute scene coordinate, next to the offset, and the undo
	// is measured against it.
	state.oldLeft = before.left();
	stack.push(new LeftAlignItem(state, &scene, record()));
	EXPECT_DOUBLE_EQ(Painted(item).left(), S.left());
	// With 1 on the item, the 0 expected after undo can only come from the command.
	item->setHorizontalAlign(1);

	// Another data row makes the text wider while it is aligned.
	item->setRect(item->rect().adjusted(0, 0, 60, 0));
	stack.undo();
	EXPECT_EQ(Alignment(item), std::make_pair(0, 2));
	EXPECT_NEAR(Painted(item).left(), before.left(), 1e-6);
	EXPECT_NEAR(Painted(item).center().y(), S.center().y(), 1e-6);
	EXPECT_EQ(calls.back(), Call(9, Action::Undo));
}

TEST_F(MoveTest, UndoOfAMultiItemAlignmentStoresNone) {
	const auto a = text(QPointF(10, 10), true);
	const auto b = text(QPointF(90, 60), true);
	for (const auto item : { a, b }) {
		// Starting from 3 and 1 shows that undo really writes 0, 0 for several items and does not
		// just leave the values alone.
		item->setHorizontalAlign(3);
		item->setVerticalAlign(1);
	}
	stack.push(new LeftAlignLabel(
		Offsets({ a, b }, QVector2D(-4, 0)),
		&scene,
		{}));
	stack.undo();
	EXPECT_EQ(Alignment(a), std::make_pair(0, 0));
	EXPECT_EQ(Alignment(b), std::make_pair(0, 0));
}

TEST_F(MoveTest, EquidistantMovesOnlyNonZeroOffsets) {
	const auto left = element(QPointF(0, 0));
	const auto middle = element(QPointF(50, 0));
	const auto right = element(QPointF(200, 0));
	const auto entries = QList<QPair<QGraphicsItem*, QPointF>>{
		{ left, QPointF() },
		{ middle, QPointF(50, 0) },
		{ right, QPointF() },
	};
	stack.push(new Equidistant(entries, &scene, record()));
	EXPECT_EQ(stack.command(0)->text(), "Horizontal equidistant");
	EXPECT_EQ(left->pos(), QPointF(0, 0));
	EXPECT_EQ(middle->pos(), QPointF(100, 0));
	EXPECT_EQ(right->pos(), QPointF(200, 0));
	stack.undo();
	EXPECT_EQ(middle->pos(), QPointF(50, 0));
	EXPECT_EQ(calls.back(), Call(77, Action::Undo));

	// The text follows the axis of the offsets: x gave the horizontal name above, y gives the
	// vertical one. It is set on construction, so this command needs no push.
	const auto vertical = Equidistant(
		{ { middle, QPointF(0, 8) } },
		&scene,
		{});
	EXPECT_EQ(vertical.text(), "Vertical equidistant");
}

} // namespace
