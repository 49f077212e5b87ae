/*
 * Covers commands that lock items, add or remove mirror twins, and swap items for others on a type
 * change or an Excel import. The main concern is ownership: an item taken off the scene belongs to
 * a command until it returns or the command dies, and the `QPointer` variables turn null at the
 * moment it is freed. The tests also use the state from `state()` to see which workbook, selection
 * and data row a step restores.
 */
#include "command_fixture.h"

#include "Data/data_excel_selected.h"
#include "Graphics/items/commands/change_type.h"
#include "Graphics/items/commands/import_excel.h"
#include "Graphics/items/commands/lock_item.h"
#include "Graphics/items/commands/mirror.h"
#include "Graphics/items/commands/move.h"

#include <QtCore/QPointer>
#include <QtCore/QTemporaryFile>

namespace {

using namespace Graphics::Item::Command;
using Tests::TestItem;

using LockMirrorTypeTest = Tests::CommandTest;

// Sets just the two fields that these tests compare, leaving the others at their defaults.
[[nodiscard]] std::shared_ptr<Data::DataExcelSelected> Selection(
		int sheet,
		bool header) {
	auto result = std::make_shared<Data::DataExcelSelected>();
	result->selectedSheet = sheet;
	result->firstRowAsHeader = header;
	return result;
}

TEST_F(LockMirrorTypeTest, LockPushIsSilentAndUndoUnlocksExactlyItsItems) {
	const auto a = element();
	const auto b = element();
	const auto other = element();
	// The items are locked by hand because the push assumes that the edit has been made. `other`
	// is locked too but not listed, so it must stay locked after the undo.
	for (const auto item : { a, b, other }) {
		item->setLocked(true);
	}
	stack.push(new LockItem({ a, b }, &scene, record()));
	EXPECT_TRUE(calls.empty());
	stack.undo();
	EXPECT_FALSE(a->isLocked());
	EXPECT_FALSE(b->isLocked());
	EXPECT_TRUE(other->isLocked());
	EXPECT_EQ(calls, (std::vector<Call>{ { 4, Action::Undo } }));
	stack.redo();
	EXPECT_TRUE(a->isLocked());

	other->setLocked(false);
	stack.push(new UnlockItem({ other }, &scene, record()));
	stack.undo();
	EXPECT_TRUE(other->isLocked());
	stack.redo();
	EXPECT_FALSE(other->isLocked());
	EXPECT_EQ(calls.back(), Call(5, Action::Redo));
}

TEST_F(LockMirrorTypeTest, RemovedTwinsStayAliveUntilTheirSuccessorsExist) {
	const auto main = element(QPointF(30, 30));
	// A plain pointer could not show whether the twin was freed, while this one becomes null on
	// destruction.
	const QPointer<TestItem> twin = addTwin(main);
	stack.push(new Mirror(&scene, { main }, true, record()));
	// Off the scene and unlinked from its partner, the twin is still alive, held by the command.
	ASSERT_TRUE(twin);
	EXPECT_EQ(twin->scene(), nullptr);
	EXPECT_EQ(main->mirrorPartner(), nullptr);
	EXPECT_TRUE(main->mirrorId().isEmpty());

	stack.undo();
	// Undo makes a new twin instead of returning the removed one. The old one is freed once its
	// successor exists, so pointers to it must not be kept past this step.
	const auto successor = main->mirrorPartner();
	ASSERT_NE(successor, nullptr);
	EXPECT_FALSE(twin);
	EXPECT_EQ(successor->scene(), &scene);
	EXPECT_TRUE(successor->getIsMirrorSelected());
	EXPECT_EQ(calls.back(), Call(52, Action::Undo));

	// Removed again and dropped with the command: freed with it (LSan).
	stack.redo();
	// The successor was taken off the scene by the redo, so clearing the stack destroys its last
	// owner.
	const QPointer<Graphics::Item::Base> held = successor;
	stack.clear();
	EXPECT_FALSE(held);
}

TEST_F(LockMirrorTypeTest, AMoveOfATwinFollowsItsSuccessor) {
	const auto main = element(QPointF(30, 30));
	stack.push(new Mirror(&scene, { main }, false, {}));
	const QPointer<Graphics::Item::Base> first = main->mirrorPartner();
	ASSERT_TRUE(first);

	first->moveBy(10, 0);
	auto state = MoveState();
	state.items = { first.data() };
	state.offsets = { QVector2D(10, 0) };
	const auto drag = new DragMove(state, &scene, {});
	// The twin has already been moved by hand. Without skipping the first redo, the push would add
	// the offset of 10 again.
	drag->setSkipRedo(true);
	stack.push(drag);
	// Other commands that hold the twin follow it as well.
	stack.push(new LockItem({ first.data() }, &scene, {}));

	// The steps unwind in reverse order: lock, move, then the mirror command, which takes the twin
	// off the scene but keeps it alive.
	stack.undo();
	stack.undo();
	stack.undo();
	EXPECT_EQ(main->mirrorPartner(), nullptr);
	ASSERT_TRUE(first);

	stack.redo();
	// Redoing the mirror command creates another twin and frees the first. The move and lock
	// commands still on the stack were built with the first one, so they have to switch to the new
	// twin before their own redo runs.
	const auto second = main->mirrorPartner();
	ASSERT_NE(second, nullptr);
	EXPECT_FALSE(first);
	// This is where the new twin stands before the move is repeated, so the next redo must add
	// exactly the offset of (10, 0).
	const auto fresh = second->pos();
	stack.redo();
	EXPECT_EQ(second->pos(), fresh + QPointF(10, 0));
	EXPECT_EQ(stack.command(1)->text(), "Move item");
	EXPECT_EQ(
		static_cast<const Base*>(stack.command(1))->getItems(),
		(QList<QGraphicsItem*>{ second }));
	stack.redo();
	EXPECT_TRUE(second->isLocked());
}

TEST_F(LockMirrorTypeTest, ChangeTypeUndoBringsBackTheBoundItemsAndBinding) {
	auto workbook = QTemporaryFile();
	// A temporary file has a name only after it is opened, and the command needs that path below.
	ASSERT_TRUE(workbook.open());
	auto &seam = state();
	// Row 9 differs from the row 4 given to the command, so the undo shows both that 4 is restored
	// and that 9 is kept as the previous row.
	seam.currentDataRow = 9;

	const QPointer<Graphics::Item::Text> old = text(QPointF(20, 20), true);
	const QPointer<TestItem> made = element(QPointF(20, 20));
	// Taking the item off the scene hands ownership to the caller, and the push then passes it to
	// the command.
	scene.removeItem(old);
	const auto oldSelection = Selection(1, true);
	stack.push(new ChangeType(
		&scene,
		{ { old, false } },
		{ { made, false } },
		workbook.fileName(),
		oldSelection,
		Selection(2, true),
		4,
		record()));
	EXPECT_TRUE(calls.empty());

	stack.undo();
	EXPECT_EQ(old->scene(), &scene);
	EXPECT_EQ(made->scene(), nullptr);
	EXPECT_EQ(seam.reopenedWorkbooks, QStringList{ workbook.fileName() });
	ASSERT_NE(seam.excelSelected, nullptr);
	EXPECT_EQ(seam.excelSelected->selectedSheet, 1);
	EXPECT_EQ(seam.currentDataRow, 4);
	EXPECT_EQ(seam.previousRow, 9);
	EXPECT_EQ(selected(), (QList<QGraphicsItem*>{ old }));
	EXPECT_EQ(calls, (std::vector<Call>{ { 27, Action::Undo } }));

	// The new item is not bound: the binding stays as the undo left it.
	stack.redo();
	EXPECT_EQ(made->scene(), &scene);
	EXPECT_EQ(old->scene(), nullptr);
	EXPECT_EQ(seam.bindingRestores, 1);
	EXPECT_EQ(selected(), (QList<QGraphicsItem*>{ made }));

	// Done, the old item is the command's alone.
	stack.clear();
	EXPECT_FALSE(old);
	// The new item is on the scene when the command dies, so it is not the command's to free.
	EXPECT_TRUE(made);
}

TEST_F(LockMirrorTypeTest, UndoneChangeTypeFreesTheNewItems) {
	const QPointer<TestItem> old = element();
	const QPointer<TestItem> made = element();
	scene.removeItem(old);
	stack.push(new ChangeType(
		&scene,
		{ { old, true } },
		{ { made, false } },
		QString(),
		nullptr,
		nullptr,
		-1,
		{}));
	stack.undo();
	// A push after an undo discards the undone commands. The empty lock command serves just to
	// trigger that: the new item, held by the dropped command, is freed, while the old one is back
	// on the scene.
	stack.push(new LockItem({}, &scene, {}));
	EXPECT_TRUE(old);
	EXPECT_FALSE(made);
}

TEST_F(LockMirrorTypeTest, ImportExcelRestoresABindingThatDiffersOnlyInItsHeader) {
	auto &seam = state();
	const auto before = element();
	const QPointer<TestItem> old = element();
	const QPointer<TestItem> made = element();
	scene.removeItem(old);
	// Both selections use sheet 0 and both paths are empty, so the header flag alone must cause
	// the restore.
	stack.push(new ImportExcel(
		&scene,
		{ { old, false } },
		{ { made, false } },
		QString(),
		Selection(0, true),
		2,
		QString(),
		Selection(0, false),
		{ before },
		record()));
	EXPECT_EQ(static_cast<const Base*>(stack.command(0))->getItems(),
		(QList<QGraphicsItem*>{ made }));

	stack.undo();
	EXPECT_EQ(seam.bindingRestores, 1);
	ASSERT_NE(seam.excelSelected, nullptr);
	EXPECT_TRUE(seam.excelSelected->firstRowAsHeader);
	EXPECT_EQ(seam.currentDataRow, 2);
	// Undo selects the items passed as the earlier selection, not the old items that it puts back.
	EXPECT_EQ(selected(), (QList<QGraphicsItem*>{ before }));
	EXPECT_EQ(calls, (std::vector<Call>{ { 55, Action::Undo } }));

	stack.redo();
	// Redo restores a binding as well, this time the new one without a header row.
	EXPECT_EQ(seam.bindingRestores, 2);
	EXPECT_FALSE(seam.excelSelected->firstRowAsHeader);
	EXPECT_EQ(selected(), (QList<QGraphicsItem*>{ made }));

	// Equal flags and no bound item leave the binding alone.
	const auto same = new ImportExcel(
		&scene,
		{},
		{},
		QString(),
		Selection(0, true),
		2,
		QString(),
		Selection(3, true),
		{},
		{});
	// The sheets differ, 0 against 3, but that alone does not count as a changed binding, so the
	// counter stays at 2.
	stack.push(same);
	stack.undo();
	EXPECT_EQ(seam.bindingRestores, 2);
}

} // namespace
