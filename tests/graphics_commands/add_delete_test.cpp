// Our assertion first, so that GSL's contract checks report through it.
#include "base/assertion.h"

#include "command_fixture.h"

#include "Data/data_excel_selected.h"
#include "Graphics/items/commands/add.h"
#include "Graphics/items/commands/delete.h"
#include "support/test_integration.h"

#include <QtCore/QPointer>
#include <QtCore/QTemporaryFile>

#include <set>

namespace {

using namespace Graphics::Item::Command;
using Tests::TestItem;

using AddDeleteTest = Tests::CommandTest;

// Wraps plain scene items in the entry type that Add and Paste take. The cast is unchecked, so
// each pointer must really be a Graphics::Item::Base, and the flag is false for every entry.
[[nodiscard]] QList<Add::Item> Entries(const QList<QGraphicsItem*> &items) {
	auto result = QList<Add::Item>();
	for (const auto item : items) {
		result.push_back({ static_cast<Graphics::Item::Base*>(item), false });
	}
	return result;
}

// Items are compared as sets because selected() lists them in stacking order, which these tests do
// not care about. Duplicates collapse as well.
[[nodiscard]] std::set<QGraphicsItem*> AsSet(const QList<QGraphicsItem*> &l) {
	return std::set<QGraphicsItem*>(l.begin(), l.end());
}

// The ids are fixed numbers: an entry may not take 21 to 24 or 54, nor go past 77. An id of 25
// passes, while 22 fails and prints the name of its entry.
TEST(CommandIdentityTest, TableKeepsItsLiteralsAndGaps) {
	for (const auto &identity : Identities()) {
		const auto id = int(identity.id);
		EXPECT_FALSE((id >= 21 && id <= 24) || id == 54) << identity.name;
		EXPECT_TRUE(id >= 0 && id <= 77) << identity.name;
	}
	EXPECT_EQ(UndoText("RowSpacing"), "Row spacing");
	EXPECT_EQ(UndoText("LetterSpacing"), "Letter spacing");
	EXPECT_EQ(UndoText("ChangeType"), "Eidt item type");
	EXPECT_EQ(UndoText("DragLineScale"), "Drag Line Scale");
	// An unknown name gives an empty text instead of an assertion.
	EXPECT_TRUE(UndoText("NoSuchCommand").isEmpty());
}

// None of these commands is pushed, so id and text have to be right from construction on, before
// any redo.
TEST_F(AddDeleteTest, CommandsCarryTheirIdentifierAndText) {
	const auto item = element();
	const auto items = QList<QGraphicsItem*>{ item };
	const auto add = Add(&scene, Entries(items), QString(), nullptr, {});
	const auto paste = Paste(&scene, {}, QString(), nullptr, -1, {});
	// Delete takes its undo text from the caller, unlike the other three. UndoText("Delete") has
	// to give the "Delete item" expected below.
	const auto remove = Delete(
		&scene,
		{},
		UndoText("Delete"),
		QString(),
		nullptr,
		-1,
		{});
	const auto cut = Cut(&scene, {}, QString(), nullptr, -1, {});
	const auto cases = std::vector<std::tuple<const Base*, int, QString>>{
		{ &add, 0, "Add item" },
		{ &paste, 2, "Paste item" },
		{ &remove, 3, "Delete item" },
		{ &cut, 1, "Cut item" },
	};
	for (const auto &[command, id, text] : cases) {
		EXPECT_EQ(command->id(), id);
		EXPECT_EQ(command->text(), text);
	}
}

TEST_F(AddDeleteTest, AddPushIsSilentThenUndoAndRedoNotify) {
	const auto a = element(QPointF(10, 10));
	const auto b = element(QPointF(60, 10));
	selectOnly({ a, b });
	stack.push(new Add(&scene, Entries({ a, b }), QString(), nullptr, record()));
	// QUndoStack runs redo() once inside push(). That first run must not reach the callback,
	// though later runs do.
	EXPECT_TRUE(calls.empty());
	EXPECT_EQ(AsSet(selected()), AsSet({ a, b }));
	EXPECT_EQ(a->scene(), &scene);

	stack.undo();
	EXPECT_EQ(calls, (std::vector<Call>{ { 0, Action::Undo } }));
	EXPECT_EQ(a->scene(), nullptr);
	EXPECT_EQ(b->scene(), nullptr);
	EXPECT_TRUE(selected().isEmpty());
	// The request is counted per undo, not per item: two items left the scene and the count is 1.
	EXPECT_EQ(state().deleteRequests, 1);

	stack.redo();
	EXPECT_EQ(calls.back(), Call(0, Action::Redo));
	EXPECT_EQ(a->scene(), &scene);
	EXPECT_EQ(AsSet(selected()), AsSet({ a, b }));
	// No bound item: the binding is left alone.
	EXPECT_EQ(state().bindingRestores, 0);
}

// Five elements stand 50 apart. The command holds the second, its twin and the fourth, so undo has
// to select three items out of six.
TEST_F(AddDeleteTest, UndoSelectsExactlyTheCommandsItemsAndTwins) {
	auto all = QList<QGraphicsItem*>();
	for (auto i = 0; i != 5; ++i) {
		all.push_back(element(QPointF(10 + 50 * i, 10)));
	}
	const auto twin = addTwin(static_cast<TestItem*>(all[1]));
	const auto removed = QList<QGraphicsItem*>{ all[1], twin, all[3] };
	// The items leave the scene before the command is built, so Delete receives items that are
	// already out of it.
	for (const auto item : removed) {
		scene.removeItem(item);
	}
	// Selecting the rest first makes the test strict: an undo that merely added to the selection
	// would leave these three selected too.
	selectOnly({ all[0], all[2], all[4] });
	stack.push(new Delete(
		&scene,
		removed,
		UndoText("Delete"),
		QString(),
		nullptr,
		-1,
		record()));
	stack.undo();
	EXPECT_EQ(AsSet(selected()), AsSet(removed));
	EXPECT_EQ(calls, (std::vector<Call>{ { 3, Action::Undo } }));

	// A command without items leaves nothing selected.
	stack.push(new Add(&scene, {}, QString(), nullptr, record()));
	// The three restored items were selected before this push, so an empty result shows that the
	// selection is cleared even when there is nothing to select.
	stack.undo();
	EXPECT_TRUE(selected().isEmpty());
}

// QPointer turns null when its object is destroyed, so the tests can see who freed an item without
// touching its memory.
TEST_F(AddDeleteTest, UndoneAddGoesWithItsItems) {
	const QPointer<TestItem> added = element();
	stack.push(new Add(&scene, Entries({ added }), QString(), nullptr, {}));
	stack.undo();
	ASSERT_TRUE(added);
	// Pushing after an undo makes QUndoStack delete the undone command, and an undone Add takes
	// its items with it.
	stack.push(new Add(&scene, {}, QString(), nullptr, {}));
	EXPECT_FALSE(added);

	// Done, the items are the scene's.
	const QPointer<TestItem> kept = element();
	stack.push(new Add(&scene, Entries({ kept }), QString(), nullptr, {}));
	stack.clear();
	EXPECT_TRUE(kept);
}

// Ownership runs opposite to Add: a done Delete holds the items and frees them, while an undone
// one has given them back to the scene.
TEST_F(AddDeleteTest, DoneDeleteFreesItsItemsUndoneKeepsThem) {
	const QPointer<TestItem> gone = element();
	const QPointer<TestItem> back = element();
	scene.removeItem(gone);
	stack.push(new Delete(
		&scene,
		{ gone },
		UndoText("Delete"),
		QString(),
		nullptr,
		-1,
		{}));
	stack.clear();
	EXPECT_FALSE(gone);

	scene.removeItem(back);
	// Cut follows the same rule. After the undo, clear() destroys the command but must leave the
	// item in the scene.
	stack.push(new Cut(&scene, { back }, QString(), nullptr, -1, {}));
	stack.undo();
	stack.clear();
	ASSERT_TRUE(back);
	EXPECT_EQ(back->scene(), &scene);
}

TEST_F(AddDeleteTest, AnItemOwnedTwiceOverIsFreedOnce) {
	// Added, deleted, both undone: the Add owns the item, the Delete does
	// not, and dropping both frees it once (ASan).
	const QPointer<TestItem> item = element();
	stack.push(new Add(&scene, Entries({ item }), QString(), nullptr, {}));
	scene.removeItem(item);
	// The item is listed twice on purpose, so the command must also cope with a duplicate in its
	// own list.
	stack.push(new Delete(
		&scene,
		{ item, item },
		UndoText("Delete"),
		QString(),
		nullptr,
		-1,
		{}));
	// Undo runs backwards: the Delete first puts the item back into the scene, then the Add takes
	// it out again and is left as its owner.
	stack.undo();
	stack.undo();
	EXPECT_EQ(item->scene(), nullptr);
	// This push drops both undone commands at once, and that is when the item must go.
	stack.push(new Add(&scene, {}, QString(), nullptr, {}));
	EXPECT_FALSE(item);
}

TEST_F(AddDeleteTest, UndoOfCutBringsBackTheBindingOfABoundItem) {
	auto workbook = QTemporaryFile();
	// The file has a name on disk only once it is open. The object has to outlive the loop, since
	// it removes the file when destroyed.
	ASSERT_TRUE(workbook.open());
	const auto existing = workbook.fileName();
	const auto missing = existing + ".gone";

	struct Case {
		const char *name;
		// One flag per item, in the order the items are handed to Cut.
		std::vector<bool> bound;
		QString path;
		// Restoring the binding and reopening the workbook are separate outcomes: with the file
		// gone the first still happens, the second does not.
		bool restores = false;
		bool reopens = false;
	};
	// One bound item is enough wherever it stands in the list, hence the two mixed cases. With
	// none bound, even an existing file is left alone.
	const auto cases = std::vector<Case>{
		{ "bound", { true }, existing, true, true },
		{ "file gone", { true }, missing, true, false },
		{ "bound second", { false, true }, existing, true, true },
		{ "bound first", { true, false }, existing, true, true },
		{ "unbound", { false, false }, existing, false, false },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		// The seam is shared by all cases, so each one starts by wiping what the case before it
		// left there.
		auto &seam = state();
		seam.bindingRestores = 0;
		seam.reopenedWorkbooks.clear();
		seam.excelSelected = nullptr;
		seam.currentDataRow = 7;
		seam.previousRow = -1;

		auto items = QList<QGraphicsItem*>();
		for (const auto bound : test.bound) {
			items.push_back(text(QPointF(10, 10), bound));
		}
		for (const auto item : items) {
			scene.removeItem(item);
		}
		auto selection = std::make_shared<Data::DataExcelSelected>();
		selection->firstRowAsHeader = false;
		selection->selectedSheet = 2;
		// The command is given row 3 while the current row is 7. Undo must make 3 current and keep
		// 7 as the previous row.
		stack.push(new Cut(&scene, items, test.path, selection, 3, {}));
		stack.undo();

		for (const auto item : items) {
			EXPECT_EQ(item->scene(), &scene);
		}
		EXPECT_EQ(seam.bindingRestores, test.restores ? 1 : 0);
		EXPECT_EQ(
			seam.reopenedWorkbooks,
			test.reopens ? QStringList{ existing } : QStringList());
		if (test.restores) {
			ASSERT_NE(seam.excelSelected, nullptr);
			// The pointers differ while the sheet is still 2, so undo hands over a copy and not
			// the object given to Cut.
			EXPECT_NE(seam.excelSelected, selection);
			EXPECT_EQ(seam.excelSelected->selectedSheet, 2);
			EXPECT_EQ(seam.currentDataRow, 3);
			EXPECT_EQ(seam.previousRow, 7);
		} else {
			EXPECT_EQ(seam.excelSelected, nullptr);
			EXPECT_EQ(seam.currentDataRow, 7);
		}
		// Items of earlier cases are still in the scene, so this also shows that they lost their
		// selection.
		EXPECT_EQ(AsSet(selected()), AsSet(items));
	}
}

// The twin is listed ahead of its main item, so the result must not depend on the main one coming
// first.
TEST_F(AddDeleteTest, PasteOfAnItemWithATwinAddsAndRemovesBoth) {
	const auto main = element(QPointF(20, 20));
	const auto twin = addTwin(main);
	stack.push(new Paste(
		&scene,
		Entries({ twin, main }),
		QString(),
		nullptr,
		-1,
		record()));
	stack.undo();
	EXPECT_EQ(main->scene(), nullptr);
	EXPECT_EQ(twin->scene(), nullptr);
	EXPECT_EQ(calls, (std::vector<Call>{ { 2, Action::Undo } }));
	stack.redo();
	EXPECT_EQ(main->scene(), &scene);
	EXPECT_EQ(twin->scene(), &scene);
	// The partner link has to survive leaving the scene and coming back.
	EXPECT_EQ(main->mirrorPartner(), twin);
	EXPECT_EQ(AsSet(selected()), AsSet({ main, twin }));
}

// The null in the middle must keep its place, since the replacement happens by position in the
// list.
TEST_F(AddDeleteTest, MirrorMapRepointsOnlyTheKeysItHolds) {
	const auto a = element();
	const auto b = element();
	const auto other = element();
	const auto replacement = element();
	auto command = Delete(
		&scene,
		{ a, nullptr, b },
		UndoText("Delete"),
		QString(),
		nullptr,
		-1,
		{});
	// The key belongs to an item the command does not hold, so the list stays as it was.
	command.updateMirrorItem({ { MirrorKey(other), replacement } });
	EXPECT_EQ(command.getItems(), (QList<QGraphicsItem*>{ a, nullptr, b }));
	command.updateMirrorItem({ { MirrorKey(b), replacement } });
	EXPECT_EQ(
		command.getItems(),
		(QList<QGraphicsItem*>{ a, nullptr, replacement }));
}

// Twins are told apart by their whole address: one far away in the
// address space that shares the low 32 bits of another is another twin.
TEST_F(AddDeleteTest, MirrorMapTellsApartAddressesSharingTheirLow32Bits) {
	static_assert(sizeof(quintptr) == 8);
	const auto a = element();
	const auto replacement = element();
	// Only a key: this address is never followed.
	const auto far = reinterpret_cast<const QGraphicsItem*>(
		reinterpret_cast<quintptr>(a) ^ (quintptr(1) << 40));
	// Flipping bit 40 leaves bits 0 to 31 untouched. A key cut to 32 bits would be equal for both,
	// and the update below would replace the wrong item.
	EXPECT_NE(MirrorKey(far), MirrorKey(a));
	auto command = Delete(
		&scene,
		{ a },
		UndoText("Delete"),
		QString(),
		nullptr,
		-1,
		{});
	command.updateMirrorItem({ { MirrorKey(far), replacement } });
	EXPECT_EQ(command.getItems(), (QList<QGraphicsItem*>{ a }));
}

// EXPECT_EXIT runs the lambda in a child process, so the crash does not end the test run. Both the
// signal and the text on stderr have to match.
TEST(CommandDeathTest, ANullSceneEndsTheProcess) {
	const auto run = [] {
		QGraphicsScene *none = nullptr;
		const auto command = Add(none, {}, QString(), nullptr, {});
		(void)command;
	};
	EXPECT_EXIT(
		run(),
		::testing::KilledBySignal(SIGSEGV),
		"Assertion Failed! \"ptr_ != nullptr\"");
}

} // namespace
