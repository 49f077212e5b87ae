#include "ui/widgets/combo_box.h"

#include "crl/crl_time.h"
#include "support/popup_host_for_tests.h"
#include "support/send_mouse.h"
#include "support/show_window.h"
#include "support/style_guard.h"
#include "support/test_clock.h"
#include "support/test_artifacts.h"

#include <QtGui/QCursor>
#include <QtGui/QStandardItemModel>
#include <QtGui/QValidator>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Box = Ui::CustomComboBox;

// All texts in row order, so that a test can compare the whole list at once.
[[nodiscard]] QStringList Items(const Box &box) {
	auto result = QStringList();
	for (auto i = 0; i != box.count(); ++i) {
		result.push_back(box.itemText(i));
	}
	return result;
}

// The first item added to an empty box becomes current, so after this a fresh box stands at row 0.
void Fill(Box &box, const QStringList &items) {
	for (const auto &item : items) {
		box.addItem(item);
	}
}

// A panel that notes the key presses reaching it, as the property panel
// and the window above a box would see them.
class KeyWitness final : public QWidget {
public:
	using QWidget::QWidget;

	std::vector<int> keys;

protected:
	// Ignoring the event lets it travel on to the window. A key delivered twice would be listed
	// twice.
	void keyPressEvent(QKeyEvent *e) override {
		keys.push_back(e->key());
		e->ignore();
	}

};

class CustomComboBoxTest : public ::testing::Test {
protected:
	void SetUp() override {
		// The window must be active, not just visible, or the focus tests below can't give focus
		// to a line edit.
		ASSERT_TRUE(Tests::ShowActive(_window, QRect(0, 0, 400, 600)));
	}

	// The box has a parent and an owner: the test's pointer deletes it first, and Qt then takes it
	// off the window's child list, so it isn't deleted again.
	std::unique_ptr<Box> makeBox(int y = 10) {
		auto result = std::make_unique<Box>(&_window);
		result->move(10, y);
		result->show();
		return result;
	}

	// A press where nothing of the box or its popup is.
	void pressOutside() {
		// The window is 400 x 600, so this is its bottom right corner.
		QTest::mouseClick(&_window, Qt::LeftButton, Qt::NoModifier, QPoint(390, 590));
	}

	// The style and the host are built before the window and destroyed after it, so they're there
	// for as long as any child widget is.
	Tests::StyleGuard _style;
	Tests::PopupHostForTests _host;
	QWidget _window;

};

TEST_F(CustomComboBoxTest, FirstItemBecomesCurrent) {
	auto box = makeBox();
	// The spies start before the first item, to catch the change from no current row to row 0. The
	// second addItem must add nothing to them.
	auto indexes = QSignalSpy(box.get(), &Box::currentIndexChanged);
	auto texts = QSignalSpy(box.get(), &Box::currentTextChanged);
	box->addItem("Arial", 7);
	box->addItem("Courier");
	EXPECT_EQ(box->currentIndex(), 0);
	EXPECT_EQ(box->currentText(), "Arial");
	EXPECT_EQ(box->currentData(), QVariant(7));
	ASSERT_EQ(indexes.count(), 1);
	EXPECT_EQ(indexes[0][0], 0);
	ASSERT_EQ(texts.count(), 1);
	EXPECT_EQ(texts[0][0], "Arial");
	// Rows past either end read as an empty text.
	EXPECT_EQ(box->itemText(5), QString());
	EXPECT_EQ(box->itemText(-1), QString());
}

TEST_F(CustomComboBoxTest, RemovingItemsRepicksTheCurrent) {
	struct Case {
		const char *name;
		QStringList items;
		int current = 0;
		int remove = 0;
		int expectedCurrent = 0;
		QString expectedText;
		bool indexSignal = false;
		bool textSignal = false;
	};
	// The two signals are separate. Removing current row 0 of a, b, c keeps the index at 0 while
	// the text turns from "a" to "b", so only the text signal fires. Removing row 0 while "c" is
	// current moves the index from 2 to 1 under the same text, so only the index signal does.
	const Case cases[] = {
		{ "current first: the next", { "a", "b", "c" }, 0, 0, 0, "b", false, true },
		{ "only row: none", { "a" }, 0, 0, -1, "", true, true },
		{ "earlier row: moves up", { "a", "b", "c" }, 2, 0, 1, "c", true, false },
		{ "later row: stays", { "a", "b", "c" }, 0, 2, 0, "a", false, false },
		{ "current last: new last", { "a", "b", "c" }, 2, 2, 1, "b", true, true },
		{ "bad index: nothing", { "a", "b" }, 1, 5, 1, "b", false, false },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		auto box = makeBox();
		Fill(*box, test.items);
		box->setCurrentIndex(test.current);
		// Created after the current row is set, so they count the removal alone.
		auto indexes = QSignalSpy(box.get(), &Box::currentIndexChanged);
		auto texts = QSignalSpy(box.get(), &Box::currentTextChanged);
		box->removeItem(test.remove);
		EXPECT_EQ(box->currentIndex(), test.expectedCurrent);
		EXPECT_EQ(box->currentText(), test.expectedText);
		EXPECT_EQ(indexes.count(), test.indexSignal ? 1 : 0);
		EXPECT_EQ(texts.count(), test.textSignal ? 1 : 0);
	}

	// An empty list: nothing happens.
	auto box = makeBox();
	// The popup must not open either when there is no row to show.
	auto indexes = QSignalSpy(box.get(), &Box::currentIndexChanged);
	box->removeItem(0);
	box->setCurrentIndex(0);
	box->showPopup();
	QTest::keyClick(box.get(), Qt::Key_Down);
	QTest::keyClicks(box.get(), "a");
	EXPECT_EQ(indexes.count(), 0);
	EXPECT_FALSE(box->isPopupShown());
	EXPECT_FALSE(box->popup()->isVisible());
}

TEST_F(CustomComboBoxTest, CurrentIndexAndTextChecks) {
	auto box = makeBox();
	Fill(*box, { "Left", "Right", "left" });
	auto indexes = QSignalSpy(box.get(), &Box::currentIndexChanged);
	// Indexes out of range change nothing and report nothing. Only -1 has a meaning, no current
	// item, and is used below.
	box->setCurrentIndex(3);
	box->setCurrentIndex(-2);
	EXPECT_EQ(box->currentIndex(), 0);
	EXPECT_EQ(indexes.count(), 0);

	// The search respects case: "left" passes over "Left" at row 0 and finds row 2, while "RIGHT"
	// matches no row and leaves the current one.
	box->setCurrentText("left");
	EXPECT_EQ(box->currentIndex(), 2);
	box->setCurrentText("RIGHT");
	EXPECT_EQ(box->currentIndex(), 2);

	box->setCurrentIndex(-1);
	EXPECT_EQ(box->currentIndex(), -1);
	EXPECT_EQ(box->currentText(), QString());
	// One signal for the step from 0 to 2 and one for the step to -1; the calls without effect
	// sent none.
	ASSERT_EQ(indexes.count(), 2);
	EXPECT_EQ(indexes[1][0], -1);

	// An editable box keeps its text when nothing is current.
	box->setCurrentIndex(1);
	box->setEditable(true);
	box->setCurrentIndex(-1);
	EXPECT_EQ(box->currentText(), "Right");
	// A text that no row has goes into the line edit without becoming an item.
	box->setCurrentText("free text");
	EXPECT_EQ(box->currentIndex(), -1);
	EXPECT_EQ(box->currentText(), "free text");
}

TEST_F(CustomComboBoxTest, InsertPolicyDecidesWhereTypedTextGoes) {
	struct Case {
		int policy = 0;
		QStringList expected;
		int current = 0;
	};
	// In each case "e" is typed over current row 1 of b, d, f. By the results, 0 stores nothing, 1
	// puts it first, 2 replaces the current item, 3 puts it last, 4 and 5 put it after and before
	// the current one, and 6 sorts it in. 4 and 6 agree here because the place after "d" is also
	// the sorted one.
	const Case cases[] = {
		{ 0, { "b", "d", "f" }, -1 },
		{ 1, { "e", "b", "d", "f" }, 0 },
		{ 2, { "b", "e", "f" }, 1 },
		{ 3, { "b", "d", "f", "e" }, 3 },
		{ 4, { "b", "d", "e", "f" }, 2 },
		{ 5, { "b", "e", "d", "f" }, 1 },
		{ 6, { "b", "d", "e", "f" }, 2 },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(test.policy);
		auto box = makeBox();
		Fill(*box, { "b", "d", "f" });
		box->setEditable(true);
		box->setInsertPolicy(test.policy);
		box->setCurrentIndex(1);
		auto activated = QSignalSpy(box.get(), &Box::activated);
		box->lineEdit()->setFocus();
		// With the text selected, the typed "e" replaces "d" instead of joining it.
		box->lineEdit()->selectAll();
		QTest::keyClicks(box->lineEdit(), "e");
		QTest::keyClick(box->lineEdit(), Qt::Key_Return);
		EXPECT_EQ(Items(*box), test.expected);
		EXPECT_EQ(box->currentIndex(), test.current);
		EXPECT_EQ(box->currentText(), "e");
		// With nothing stored there is no row to activate, though the typed text stays in the
		// field.
		EXPECT_EQ(activated.count(), (test.current >= 0) ? 1 : 0);
	}
}

TEST_F(CustomComboBoxTest, ReturnAgainOnlyActivates) {
	auto box = makeBox();
	Fill(*box, { "10", "20" });
	box->setEditable(true);
	auto activated = QSignalSpy(box.get(), &Box::activated);
	auto edits = QSignalSpy(box.get(), &Box::editTextChanged);
	box->lineEdit()->setFocus();
	box->lineEdit()->selectAll();
	QTest::keyClicks(box->lineEdit(), "30");
	// Typing itself reports edits. This count is the mark to show that committing with Return
	// reports no further one.
	const auto typedEdits = edits.count();
	QTest::keyClick(box->lineEdit(), Qt::Key_Return);
	EXPECT_EQ(Items(*box), (QStringList{ "10", "20", "30" }));
	EXPECT_EQ(box->currentIndex(), 2);
	ASSERT_EQ(activated.count(), 1);
	EXPECT_EQ(activated[0][0], 2);
	EXPECT_EQ(edits.count(), typedEdits);

	// The text is row 2 by now, so Return activates that row again and adds no second "30".
	QTest::keyClick(box->lineEdit(), Qt::Key_Return);
	EXPECT_EQ(activated.count(), 2);
	EXPECT_EQ(box->count(), 3);
	EXPECT_EQ(edits.count(), typedEdits);
}

TEST_F(CustomComboBoxTest, ValidatorBringsBackTheLastText) {
	auto box = makeBox();
	Fill(*box, { "12" });
	box->setEditable(true);
	// The box is the validator's parent and deletes it.
	const auto validator = new QIntValidator(1, 99, box.get());
	box->lineEdit()->setValidator(validator);
	box->lineEdit()->setFocus();

	// setText goes past the validator, so text that couldn't be typed can be tried. Blank text is
	// given up and the last valid text returns.
	box->lineEdit()->setText("   ");
	QTest::keyClick(box->lineEdit(), Qt::Key_Return);
	EXPECT_EQ(box->currentText(), "12");
	EXPECT_EQ(box->count(), 1);

	// A number, but below the validator's range of 1 to 99.
	box->lineEdit()->setText("0");
	QTest::keyClick(box->lineEdit(), Qt::Key_Return);
	EXPECT_EQ(box->currentText(), "12");
	EXPECT_EQ(box->count(), 1);

	// The spaces are dropped before the text is checked and stored, so the new item is "42".
	box->lineEdit()->setText(" 42 ");
	QTest::keyClick(box->lineEdit(), Qt::Key_Return);
	EXPECT_EQ(box->currentText(), "42");
	EXPECT_EQ(Items(*box), (QStringList{ "12", "42" }));
}

TEST_F(CustomComboBoxTest, FocusLossCommitsOnlyWhenDirtyAndNotWhileQuitting) {
	auto box = makeBox();
	Fill(*box, { "a" });
	box->setEditable(true);
	auto other = QLineEdit(&_window);
	other.move(10, 300);
	other.show();
	auto activated = QSignalSpy(box.get(), &Box::activated);

	// Not dirty: focus leaves without a commit.
	box->lineEdit()->setFocus();
	other.setFocus();
	EXPECT_TRUE(QTest::qWaitFor([&] { return other.hasFocus(); }));
	EXPECT_EQ(activated.count(), 0);

	box->lineEdit()->setFocus();
	// Typing is what makes the field dirty; now leaving it stores "b" as Return would.
	box->lineEdit()->selectAll();
	QTest::keyClicks(box->lineEdit(), "b");
	other.setFocus();
	EXPECT_TRUE(QTest::qWaitFor([&] { return other.hasFocus(); }));
	EXPECT_EQ(Items(*box), (QStringList{ "a", "b" }));
	EXPECT_EQ(activated.count(), 1);

	// Focus leaving while the pointer is on the arrow commits nothing:
	// the arrow's own click follows.
	box->lineEdit()->setFocus();
	box->lineEdit()->selectAll();
	QTest::keyClicks(box->lineEdit(), "q");
	// Four pixels into the arrow. The assert makes sure the pointer really got there, since
	// otherwise the commit would be the right outcome and the check below would mislead.
	QCursor::setPos(box->arrowButton()->mapToGlobal(QPoint(4, 4)));
	ASSERT_TRUE(Ui::widgetContainsGlobalPos(box->arrowButton(), QCursor::pos()));
	other.setFocus();
	EXPECT_TRUE(QTest::qWaitFor([&] { return other.hasFocus(); }));
	EXPECT_EQ(Items(*box), (QStringList{ "a", "b" }));
	// Moves the pointer off the arrow, so that it can't be what prevents the commit in the last
	// part.
	QCursor::setPos(790, 590);
	box->setCurrentIndex(1);

	// While quitting nothing is committed.
	_host.quittingApp = true;
	box->lineEdit()->setFocus();
	box->lineEdit()->selectAll();
	QTest::keyClicks(box->lineEdit(), "c");
	other.setFocus();
	EXPECT_TRUE(QTest::qWaitFor([&] { return other.hasFocus(); }));
	// A direct call must be refused as well, not just the one that focus loss leads to. The one
	// activation counted is still that of "b".
	box->commitEditableText(true);
	EXPECT_EQ(Items(*box), (QStringList{ "a", "b" }));
	EXPECT_EQ(activated.count(), 1);
}

// Every key typed into an editable box is the line edit's or, left by
// it, goes on once to the panel; the window's shortcuts still work. A
// combination is pressed as on a keyboard, its modifier first.
TEST_F(CustomComboBoxTest, KeysTheLineEditLeavesGoOnToTheParentOnce) {
	struct Key {
		int code = 0;
		Qt::KeyboardModifiers modifiers = Qt::NoModifier;
	};
	struct Case {
		const char *name;
		std::vector<Key> keys;
		QString text;
		// The keys the panel should see, in order. Control is among them for a combination,
		// because its own press comes first and the line edit has no use for it.
		std::vector<int> passed;
		int saves = 0;
	};
	const auto ctrl = Qt::ControlModifier;
	const auto control = int(Qt::Key_Control);
	// In "undo", 5 makes "125" and Ctrl+Z takes it back to "12", so the panel sees Control alone.
	// In "copy and paste" the copied "12" is pasted at the end, giving "1212" and three Controls.
	// "return" stands last because the checks after the loop rely on the state it leaves.
	const auto cases = std::vector<Case>{
		{ "control alone", { { Qt::Key_Control } }, "12", { Qt::Key_Control } },
		{ "shift alone", { { Qt::Key_Shift } }, "12", { Qt::Key_Shift } },
		{ "a key nobody takes", { { Qt::Key_F5 } }, "12", { Qt::Key_F5 } },
		{ "close key", { { Qt::Key_W, ctrl } }, "12", { control, Qt::Key_W } },
		{ "save shortcut", { { Qt::Key_S, ctrl } }, "12", { control }, 1 },
		{ "digits", { { Qt::Key_3 }, { Qt::Key_4 } }, "1234", {} },
		{ "select all", { { Qt::Key_A, ctrl }, { Qt::Key_7 } }, "7", { control } },
		{ "delete", { { Qt::Key_Home }, { Qt::Key_Delete } }, "2", {} },
		{ "backspace", { { Qt::Key_Backspace } }, "1", {} },
		{ "copy and paste", {
			{ Qt::Key_A, ctrl },
			{ Qt::Key_C, ctrl },
			{ Qt::Key_End },
			{ Qt::Key_V, ctrl },
		}, "1212", { control, control, control } },
		{ "undo", { { Qt::Key_5 }, { Qt::Key_Z, ctrl } }, "12", { control } },
		{ "escape", { { Qt::Key_Escape } }, "12", {} },
		{ "return", {
			{ Qt::Key_A, ctrl },
			{ Qt::Key_2 },
			{ Qt::Key_0 },
			{ Qt::Key_Return },
		}, "20", { control } },
	};
	auto saves = 0;
	auto save = QAction(&_window);
	// The window owns the shortcut. It takes the S before the panel could, which is why that case
	// passes on Control and counts one save.
	save.setShortcut(QKeySequence("Ctrl+S"));
	QObject::connect(&save, &QAction::triggered, [&] { ++saves; });
	_window.addAction(&save);
	// Declared before the box, its child, so the box is destroyed first and the panel doesn't try
	// to delete a local.
	auto panel = KeyWitness(&_window);
	panel.setGeometry(0, 0, 300, 100);
	panel.show();
	auto box = Box(&panel);
	box.move(10, 10);
	box.show();
	Fill(box, { "12", "20" });
	box.setEditable(true);
	const auto edit = box.lineEdit();
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		// Going through row 1 makes the step to row 0 a real change even if row 0 was current.
		// That way text left by the last case, such as "1234", is back to "12".
		box.setCurrentIndex(1);
		box.setCurrentIndex(0);
		edit->setFocus();
		ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }));
		// The caret goes to the end with nothing selected, so typed digits are added after "12".
		edit->deselect();
		edit->end(false);
		// Cleared after the setup, so that just the case's own keys are counted.
		panel.keys.clear();
		saves = 0;
		for (const auto &key : test.keys) {
			QTest::keyClick(edit, Qt::Key(key.code), key.modifiers);
		}
		EXPECT_EQ(edit->text(), test.text);
		EXPECT_EQ(panel.keys, test.passed);
		EXPECT_EQ(saves, test.saves);
	}
	// The typed "20" is an item already, so Return made its row current.
	EXPECT_EQ(box.currentText(), "20");
	EXPECT_EQ(box.currentIndex(), 1);

	// Keys sent to the box itself reach its line edit; what the line edit
	// leaves goes on once as well.
	box.setCurrentIndex(0);
	box.setFocus();
	panel.keys.clear();
	QTest::keyClick(&box, Qt::Key_9);
	QTest::keyClick(&box, Qt::Key_Control);
	QTest::keyClick(&box, Qt::Key_F5);
	EXPECT_EQ(edit->text(), "129");
	// The 9 went into the text and so never reached the panel.
	EXPECT_EQ(panel.keys, (std::vector<int>{ Qt::Key_Control, Qt::Key_F5 }));
}

TEST_F(CustomComboBoxTest, TypeAheadSearchesPrefixesAndStartsAfresh) {
	auto clock = Tests::TestClock();
	auto box = makeBox();
	Fill(*box, { "apple", "banana", "blueberry", "cherry", "Blackberry" });
	box->setFocus();
	// Moves the clock first, then types, so `after` is the pause before the key.
	const auto type = [&](const char *text, crl::time after) {
		clock.advance(after);
		QTest::keyClicks(box.get(), text);
		return box->currentText();
	};
	// The keys add up while they follow closely: "b" finds banana, "bl" blueberry and "bla"
	// Blackberry, whatever the case. A pause of 999 still continues the search and 1001 ends it,
	// so the limit lies between them.
	EXPECT_EQ(type("b", 0), "banana");
	EXPECT_EQ(type("l", 500), "blueberry");
	EXPECT_EQ(type("a", 999), "Blackberry");
	// After a pause the search starts afresh, wrapping to the top.
	EXPECT_EQ(type("a", 1001), "apple");
	EXPECT_EQ(type("C", 1001), "cherry");
	// No item starts with "x", and the current one stays.
	EXPECT_EQ(type("x", 1001), "cherry");
}

TEST_F(CustomComboBoxTest, KeysOpenCloseAndMove) {
	auto box = makeBox();
	Fill(*box, { "a", "b", "c", "d" });
	box->setFocus();
	auto activated = QSignalSpy(box.get(), &Box::activated);

	QTest::keyClick(box.get(), Qt::Key_F4);
	EXPECT_TRUE(box->isPopupShown());
	// Opening the popup may take the focus, so it's given back to the box before the next keys,
	// here and below.
	box->setFocus();
	QTest::keyClick(box.get(), Qt::Key_Down);
	QTest::keyClick(box.get(), Qt::Key_Down);
	// While the popup is open the arrows move just the list's row, from 0 to 2. The box's own
	// current item waits for a choice, and Escape drops the move without activating.
	EXPECT_EQ(box->listView()->currentIndex().row(), 2);
	EXPECT_EQ(box->currentIndex(), 0);
	QTest::keyClick(box.get(), Qt::Key_Escape);
	EXPECT_FALSE(box->isPopupShown());
	EXPECT_EQ(activated.count(), 0);

	box->setFocus();
	QTest::keyClick(box.get(), Qt::Key_Down, Qt::AltModifier);
	EXPECT_TRUE(box->isPopupShown());
	box->setFocus();
	// End marks the last row, 3, and Return makes it current, closes the popup and activates once.
	QTest::keyClick(box.get(), Qt::Key_End);
	QTest::keyClick(box.get(), Qt::Key_Return);
	EXPECT_FALSE(box->isPopupShown());
	EXPECT_EQ(box->currentIndex(), 3);
	ASSERT_EQ(activated.count(), 1);

	// Closed: the keys move the current item and activate it.
	box->setFocus();
	QTest::keyClick(box.get(), Qt::Key_Home);
	EXPECT_EQ(box->currentIndex(), 0);
	// Four items fit into one page, so this goes from the first to the last.
	QTest::keyClick(box.get(), Qt::Key_PageDown);
	EXPECT_EQ(box->currentIndex(), 3);
	QTest::keyClick(box.get(), Qt::Key_Up);
	EXPECT_EQ(box->currentIndex(), 2);
	// One from Return in the popup and one each from Home, PageDown and Up.
	EXPECT_EQ(activated.count(), 4);
	QTest::keyClick(box.get(), Qt::Key_F4);
	EXPECT_TRUE(box->isPopupShown());
	box->setFocus();
	QTest::keyClick(box.get(), Qt::Key_F4);
	EXPECT_FALSE(box->isPopupShown());
}

TEST_F(CustomComboBoxTest, ArrowResetsToTheFirstItemUnlessDisabled) {
	for (const auto disabled : { false, true }) {
		SCOPED_TRACE(disabled);
		auto box = makeBox();
		Fill(*box, { "none", "one", "two", "three" });
		box->setResetDisabled(disabled);
		box->setCurrentIndex(3);
		// A point near the left, on the box itself and not on its arrow.
		QTest::mouseClick(box.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
		ASSERT_TRUE(box->isPopupShown());
		// The data pointers are compared: the same address means the very same icon of the style.
		// The clearing icon shows only where a click on the arrow would reset the box.
		EXPECT_EQ(
			box->arrowImage()->data(),
			(disabled
				? st::defaultComboBox.arrowActive
				: st::defaultComboBox.arrowClear).data());
		QTest::mouseClick(box->arrowButton(), Qt::LeftButton);
		// Waits, as the popup needn't be closed by the time the click returns.
		EXPECT_TRUE(QTest::qWaitFor([&] { return !box->isPopupShown(); }));
		EXPECT_EQ(box->currentIndex(), disabled ? 3 : 0);
	}
}

TEST_F(CustomComboBoxTest, ClicksInTheListChooseAndOutsidePressesClose) {
	auto box = makeBox();
	Fill(*box, { "a", "b", "c" });
	auto activated = QSignalSpy(box.get(), &Box::textActivated);
	QTest::mouseClick(box.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
	ASSERT_TRUE(box->isPopupShown());
	const auto list = box->listView();
	// One turn of the event loop lets the list lay out its rows, so that visualRect gives their
	// real places.
	QTest::qWait(0);
	const auto rect = list->visualRect(box->model()->index(1, 0));
	QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
	EXPECT_FALSE(box->isPopupShown());
	EXPECT_EQ(box->currentText(), "b");
	ASSERT_EQ(activated.count(), 1);
	EXPECT_EQ(activated[0][0], "b");

	// A press on the box while open closes it; one elsewhere too.
	QTest::mouseClick(box.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
	ASSERT_TRUE(box->isPopupShown());
	// The same click that opens a closed box must close an open one, and not open it again at
	// once.
	QTest::mouseClick(box.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
	EXPECT_FALSE(box->isPopupShown());
	QTest::mouseClick(box.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
	ASSERT_TRUE(box->isPopupShown());
	pressOutside();
	EXPECT_FALSE(box->isPopupShown());
	EXPECT_FALSE(box->popup()->isVisible());
}

TEST_F(CustomComboBoxTest, HoverMovesTheListRowAndShowsTheBar) {
	auto box = makeBox();
	// More rows than the popup shows at a time, so there is something to scroll.
	for (auto i = 0; i != 25; ++i) {
		box->addItem(QString("Font %1").arg(i));
	}
	box->showPopup();
	ASSERT_TRUE(box->isPopupShown());
	const auto list = box->listView();
	EXPECT_FALSE(list->verticalScrollBar()->isVisible());
	// Hover events are built and sent by hand, so the result doesn't depend on where the real
	// pointer is.
	auto enter = QHoverEvent(QEvent::HoverEnter, QPointF(5, 5), QPointF(-1, -1));
	QApplication::sendEvent(list, &enter);
	EXPECT_TRUE(list->verticalScrollBar()->isVisible());
	const auto target = list->visualRect(box->model()->index(4, 0)).center();
	auto move = QMouseEvent(QEvent::MouseMove, target, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
	QApplication::sendEvent(list->viewport(), &move);
	// Hovering marks a row in the list without choosing it, so the box stays at row 0.
	EXPECT_EQ(list->currentIndex().row(), 4);
	EXPECT_EQ(box->currentIndex(), 0);
	auto leave = QHoverEvent(QEvent::HoverLeave, QPointF(-1, -1), QPointF(5, 5));
	QApplication::sendEvent(list, &leave);
	EXPECT_FALSE(list->verticalScrollBar()->isVisible());
}

TEST_F(CustomComboBoxTest, PopupFindsItsRoomBelowOrAbove) {
	const auto &st = st::defaultComboBox;
	// The popup stands half a notch away from the box, and both the room counted and the positions
	// expected below include that.
	const auto half = st.notchHeight / 2;
	// What the popup's height holds besides rows: border and padding at top and bottom, and the
	// notch once.
	const auto margins = 2 * (st.popupBorderWidth + st.popupPadding)
		+ st.notchHeight;
	// A throwaway box gives the real row height, which depends on the font.
	auto probe = makeBox();
	probe->addItem("x");
	const auto row = probe->listView()->sizeHintForRow(0);
	ASSERT_GT(row, 0);
	probe = nullptr;

	// Space is counted from the box's edges to the window's, less half
	// a pointer.
	struct Case {
		const char *name;
		int items = 0;
		int below = 0; // pixels of space below the box
		int direction = 1;
		int height = 0;
	};
	const auto boxHeight = st.height;
	// Popup height for `n` rows. With margins of 20 and rows of 30, 5.5 rows make 185 pixels,
	// where the popup should take just the 170 of five whole rows.
	const auto rows = [&](double n) { return int(margins + n * row); };
	// Direction 1 is below the box and 0 above. The popup shows at most 10 rows, fewer if there
	// are fewer items, and leaves out a row that would be cut. It goes above when 12 items find
	// room for 2 rows below and more over the box. In the last case neither side is roomy, and it
	// takes all the room of the larger one.
	const Case cases[] = {
		{ "25 items: 10 rows", 25, 500, 1, rows(10) },
		{ "2 items: 2 rows", 2, 500, 1, rows(2) },
		{ "room for 5.5 below", 12, rows(5.5), 1, rows(5) },
		{ "2 below, 12 above", 12, rows(2), 0, rows(10) },
		{ "2 on both: the larger above", 12, rows(2) + 3, 0, rows(2) + 10 },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		// The last case, known by its height, needs a window of exact size. From the top: rows(2)
		// + 10 pixels, half a notch, the box, half a notch, then rows(2) + 3. The room above is
		// larger by 7 pixels, and that decides.
		const auto windowHeight = (test.height == rows(2) + 10)
			? (rows(2) + 10 + half + boxHeight + half + rows(2) + 3)
			: 600;
		_window.setGeometry(0, 0, 400, windowHeight);
		QApplication::processEvents();
		// The box goes where its global bottom leaves `below` pixels to
		// the window's bottom edge, whatever the window's own offset.
		auto box = makeBox(0);
		// How far global coordinates are from the window's own, which move() takes.
		const auto offset = box->mapToGlobal(QPoint()).y() - box->y();
		const auto bottom = _window.geometry().bottom() + 1;
		// With the window ending at 600, `below` 200, half a notch 4, a box of 30 and no offset, y
		// is 366. The box then ends at 396, and the gap up to 400 leaves exactly 200.
		box->move(10, bottom - test.below - half - boxHeight - offset);
		for (auto i = 0; i != test.items; ++i) {
			box->addItem(QString("Item %1").arg(i));
		}
		box->showPopup();
		ASSERT_TRUE(box->isPopupShown());
		const auto popup = box->popup();
		EXPECT_EQ(popup->direction(), test.direction);
		EXPECT_EQ(popup->height(), test.height);
		EXPECT_EQ(popup->width(), box->width());
		const auto boxTop = box->mapToGlobal(QPoint()).y();
		if (test.direction) {
			// Either way half a notch lies between the box and the popup. The +1 in the other
			// branch turns QRect's last inner row into an edge.
			EXPECT_EQ(popup->geometry().top(), boxTop + boxHeight + half);
		} else {
			EXPECT_EQ(popup->geometry().bottom() + 1, boxTop - half);
		}
		box->hidePopup();
	}
	_window.setGeometry(0, 0, 400, 600);
}

TEST_F(CustomComboBoxTest, MainWindowMoveClosesThePopup) {
	auto main = QWidget();
	main.setGeometry(420, 0, 100, 100);
	main.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
	// Tells the box, through the host, which window's moves it should watch.
	_host.window = &main;
	auto box = makeBox();
	Fill(*box, { "a", "b" });
	box->showPopup();
	ASSERT_TRUE(box->isPopupShown());
	// Another window's move leaves it open.
	auto other = QWidget();
	other.setGeometry(420, 200, 100, 100);
	other.show();
	other.move(430, 210);
	QApplication::processEvents();
	EXPECT_TRUE(box->isPopupShown());
	// The move may be reported later by the window system, so the result is waited for.
	main.move(440, 20);
	EXPECT_TRUE(QTest::qWaitFor([&] { return !box->isPopupShown(); }));
}

TEST_F(CustomComboBoxTest, SurvivesItsPopupGoingFirst) {
	auto box = makeBox();
	Fill(*box, { "a", "b", "c" });
	box->showPopup();
	// Deleted from outside, as could happen if the popup's parent went first. The box has to
	// notice and report null for both the popup and its list.
	delete box->popup();
	EXPECT_EQ(box->popup(), nullptr);
	EXPECT_EQ(box->listView(), nullptr);
	EXPECT_FALSE(box->isPopupShown());
	EXPECT_EQ(box->arrowImage()->data(), st::defaultComboBox.arrow.data());
	// From here on the box works without popup and list. The calls must get through, and the
	// checks at the end show that it still keeps its items.
	box->showPopup();
	box->addItem("d");
	box->setCurrentIndex(2);
	box->removeItem(2);
	box->setCurrentText("a");
	box->setFocus();
	QTest::keyClick(box.get(), Qt::Key_Down);
	QTest::keyClick(box.get(), Qt::Key_PageDown);
	QTest::mouseClick(box.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
	box->clear();
	EXPECT_EQ(box->count(), 0);
	EXPECT_EQ(box->currentIndex(), -1);
}

TEST_F(CustomComboBoxTest, ComboBoxIgnoresWheelAndKeepsItsList) {
	auto area = QScrollArea(&_window);
	area.setGeometry(0, 0, 300, 200);
	auto content = new QWidget();
	// Far taller than the area, so a wheel event that reached it could scroll. The area owns this
	// widget once it is set.
	content->resize(280, 1000);
	area.setWidget(content);
	area.show();
	auto combo = Ui::ComboBox(content);
	// It has no width of its own until a geometry is set, but the style's height from the start.
	EXPECT_EQ(combo.width(), 0);
	EXPECT_EQ(combo.height(), st::defaultComboBox.height);
	combo.setGeometry(10, 10, 200, st::defaultComboBox.height);
	combo.show();
	Fill(combo, { "a", "b", "c" });
	combo.setCurrentIndex(1);
	QApplication::processEvents();

	// One wheel step down, which would lead to row 2 if the box followed it. The scroll bar
	// staying at 0 shows that the area doesn't get the event either.
	auto wheel = Tests::WheelAt(&combo, QPoint(20, 10), -120);
	QApplication::sendEvent(&combo, &wheel);
	EXPECT_EQ(combo.currentIndex(), 1);
	EXPECT_EQ(area.verticalScrollBar()->value(), 0);

	combo.setEditable(true);
	combo.lineEdit()->setFocus();
	combo.lineEdit()->selectAll();
	QTest::keyClicks(combo.lineEdit(), "zz");
	QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
	// Unlike the base box, this one doesn't store typed text: Return leaves the list alone and no
	// row current.
	EXPECT_EQ(Items(combo), (QStringList{ "a", "b", "c" }));
	EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_F(CustomComboBoxTest, ShowsClosedAndOpenBelowAndAbove) {
	const auto &st = st::defaultComboBox;
	// Near the top of the 600 pixel window, so there is room below for three rows.
	auto box = makeBox(40);
	Fill(*box, { "Arial", "Courier", "Helvetica" });
	QApplication::processEvents();
	Tests::CheckWidgetShot(*box, "combo_box_closed", QSize(st.width, st.height), {
		{ box->currentText(), "Arial", st.textFg->color, QRect(0, 0, 100, st.height) } });

	box->showPopup();
	QApplication::processEvents();
	ASSERT_EQ(box->popup()->direction(), 1);
	Tests::CheckWidgetShot(*box->popup(), "combo_box_popup_below", box->popup()->size(), {
		{ box->itemText(1), "Courier", st.itemFg->color, QRect() } });
	box->hidePopup();

	// With its top at 560 the box has under 40 pixels of window beneath it, so the popup must open
	// above.
	auto low = makeBox(560);
	Fill(*low, { "Left", "Center", "Right" });
	low->showPopup();
	QApplication::processEvents();
	ASSERT_EQ(low->popup()->direction(), 0);
	Tests::CheckWidgetShot(*low->popup(), "combo_box_popup_above", low->popup()->size(), {
		{ low->itemText(2), "Right", st.itemFg->color, QRect() } });
}

TEST_F(CustomComboBoxTest, ItemsWithIconsShowThem) {
	const auto &st = st::defaultComboBox;
	// A plain 16 x 16 square, whose colour can be found again pixel by pixel.
	const auto square = [](QColor color) {
		auto pixmap = QPixmap(16, 16);
		pixmap.fill(color);
		return QIcon(pixmap);
	};
	const auto red = QColor(220, 30, 30);
	const auto blue = QColor(30, 30, 220);
	for (const auto placement : { 0, 1, 2, 3 }) {
		SCOPED_TRACE(placement);
		auto box = makeBox(40);
		box->setIconPlacement(placement);
		box->addItem(square(red), "Solid");
		box->addItem(square(blue), "Dashed");
		box->showPopup();
		QApplication::processEvents();
		const auto popup = box->popup();
		const auto shot = Tests::CheckWidgetShot(
			*popup,
			QString("combo_box_icons_%1").arg(placement),
			popup->size(),
			{ { box->itemText(1), "Dashed", st.itemFg->color, QRect() } });
		const auto list = box->listView();
		// visualRect counts from the list's viewport and the shot from the popup's corner, so the
		// row is moved over before its pixels are read.
		const auto row = list->visualRect(box->model()->index(1, 0))
			.translated(list->viewport()->mapTo(popup, QPoint()));
		// Finds the leftmost pixel of the exact blue in the row, the icon's left edge; -1 means
		// there is none.
		auto first = -1;
		for (auto y = row.top(); y <= row.bottom(); ++y) {
			for (auto x = row.left(); x <= row.right(); ++x) {
				if (QColor(shot.pixel(x, y)) == blue
					&& (first < 0 || x < first)) {
					first = x;
				}
			}
		}
		ASSERT_GE(first, 0);
		const auto at = first - row.left();
		switch (placement) {
		case 0: // icon at the left edge
		case 3: // icon, then text, as a group at the left
			// Both begin with the icon, so its edge is near the row's start.
			EXPECT_LT(at, 8);
			break;
		case 1: // icon at the right end
			// The icon is 16 wide, so a left edge within 24 pixels of the end leaves a margin
			// under 8. In a row of 200 it has to start past 176.
			EXPECT_GT(at, row.width() - 24);
			break;
		case 2: // text, then icon, as a group at the left
			// Past the word "Dashed" but still in the left half, which tells it from an icon set
			// at the right end.
			EXPECT_GT(at, 30);
			EXPECT_LT(at, row.width() / 2);
			break;
		}
		box->hidePopup();
	}

	// The field shows the current item's icon after its text.
	auto box = makeBox(40);
	box->addItem(square(red), "Solid");
	QApplication::processEvents();
	const auto field = box->grab().toImage();
	auto reds = 0;
	for (auto y = 0; y != field.height(); ++y) {
		for (auto x = 0; x != field.width(); ++x) {
			reds += (QColor(field.pixel(x, y)) == red) ? 1 : 0;
		}
	}
	// The full square has 256 pixels. A fifth of them is proof enough that it's drawn, even if
	// it's scaled or its edges are blended.
	EXPECT_GT(reds, 50);
}

} // namespace
