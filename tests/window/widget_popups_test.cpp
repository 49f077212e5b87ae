// The widget library's popups in the real main window, driven only by
// mouse and key events.
#include "MainWindow/main_widget.h"
#include "MainWindow/main_window.h"
#include "application/application.h"
#include "rpl/rpl.h"
#include "ui/widgets/combination_button.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/date_picker.h"
#include "window/window_controller.h"
#include "support/editor_window.h"
#include "support/test_artifacts.h"

#include <QtGui/QCursor>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QTableView>

#include <gtest/gtest.h>

namespace {

// Shows the real main window before each test and lays an empty page over the left of the main
// widget, where the tests put the widgets they drive.
class WidgetPopupsTest : public Tests::EditorWindowSuite {
protected:
	void SetUp() override {
		EditorWindowSuite::SetUp();
		// A fatal check in the base SetUp only returns from that function, so without this test
		// the code below would go on with a half-prepared suite.
		if (HasFatalFailure()) {
			return;
		}
		_window = _application.app().windowController()->widget();
		_window->setGeometry(0, 0, 780, 580);
		_window->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(_window));
		_window->activateWindow();
		ASSERT_TRUE(QTest::qWaitForWindowActive(_window));
		// Parks the pointer far from the page, so that it doesn't rest on a widget or list that is
		// about to be pictured.
		QCursor::setPos(799, 599);
		// A child created later lies above its older siblings, so the page covers what the main
		// widget shows there and receives the clicks.
		_page = new QWidget(_main);
		_page->setGeometry(0, 0, 360, _main->height());
		_page->show();
	}

	void TearDown() override {
		// Takes the widgets still parented to the page with it. If SetUp stopped early the pointer
		// is null and delete does nothing.
		delete _page;
	}

	// Clicks in the middle of a row of an open combo box's list.
	void clickRow(Ui::CustomComboBox &box, int row) {
		// visualRect is in the coordinates of the viewport, so the click has to go to the viewport
		// and not to the list. The row must be scrolled into view, or its centre lies outside.
		const auto list = box.listView();
		const auto rect = list->visualRect(box.model()->index(row, 0));
		QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
	}

	MainWindow *_window = nullptr;
	QWidget *_page = nullptr;

};

TEST_F(WidgetPopupsTest, PicksReachTheOwnersAndAMoveCloses) {
	// A combo box high in the page opens below.
	auto high = new Ui::ComboBox(_page);
	high->setGeometry(20, 20, 200, st::defaultComboBox.height);
	high->show();
	for (const auto text : { "Arial", "Courier", "Helvetica", "Times" }) {
		high->addItem(text);
	}
	auto picked = QSignalSpy(high, &Ui::CustomComboBox::textActivated);
	QTest::mouseClick(high, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
	ASSERT_TRUE(high->isPopupShown());
	// Direction 1 means the popup opens below the box; 0, checked further down, means above.
	EXPECT_EQ(high->popup()->direction(), 1);
	// Lets pending layout and paint events run before the popup is pictured.
	QApplication::processEvents();
	Tests::CheckWidgetShot(*high->popup(), "window_combo_below", high->popup()->size(), {
		{ high->itemText(2), "Helvetica", st::defaultComboBox.itemFg->color, QRect() } });
	clickRow(*high, 2);
	EXPECT_FALSE(high->isPopupShown());
	ASSERT_EQ(picked.count(), 1);
	EXPECT_EQ(picked[0][0], "Helvetica");

	// Keys alone: open, move down, choose.
	high->setFocus();
	QTest::keyClick(high, Qt::Key_Down, Qt::AltModifier);
	ASSERT_TRUE(high->isPopupShown());
	// The box gets the focus back after its popup has opened, since the next keys are sent to the
	// box and not to the list.
	high->setFocus();
	QTest::keyClick(high, Qt::Key_Down);
	QTest::keyClick(high, Qt::Key_Return);
	// The mouse pick left row 2, Helvetica, current, so one step down is row 3, Times. The count
	// of 2 covers both picks, which means that moving through the list reported nothing by itself.
	EXPECT_EQ(high->currentText(), "Times");
	EXPECT_EQ(picked.count(), 2);

	// One low in the page opens above; the main window's move closes it.
	auto low = new Ui::ComboBox(_page);
	// The box starts 60 pixels above the end of the page, which leaves too little room for the
	// list under it.
	low->setGeometry(20, _page->height() - 60, 200, st::defaultComboBox.height);
	low->show();
	for (const auto text : { "Left", "Center", "Right", "Justify" }) {
		low->addItem(text);
	}
	QTest::mouseClick(low, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
	ASSERT_TRUE(low->isPopupShown());
	EXPECT_EQ(low->popup()->direction(), 0);
	QApplication::processEvents();
	Tests::CheckWidgetShot(*low->popup(), "window_combo_above", low->popup()->size(), {
		{ low->itemText(1), "Center", st::defaultComboBox.itemFg->color, QRect() } });
	_window->move(_window->x() + 10, _window->y() + 10);
	// The popup may close only after the move event has been delivered, so this runs the event
	// loop until then instead of checking at once.
	EXPECT_TRUE(QTest::qWaitFor([&] { return !low->isPopupShown(); }));
	EXPECT_FALSE(low->popup()->isVisible());
}

TEST_F(WidgetPopupsTest, DatePickerAndSplitButtonReportTheirChoice) {
	auto field = new Ui::DropDownController(_page, true, false);
	field->setGeometry(40, 80, 220, st::defaultDropDownController.height);
	field->show();
	const auto picker = new Ui::DatePicker(field);
	field->setDropDownWidget(picker);
	auto confirmed = QSignalSpy(picker, &Ui::DatePicker::dateConfirmed);
	auto texts = QSignalSpy(field, &Ui::DropDownController::currentTextChanged);

	QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
	ASSERT_TRUE(picker->isVisible());
	// A panel of the main widget, right-aligned under the field.
	EXPECT_EQ(picker->parentWidget(), _main);
	// The field's lower edge is mapped to the main widget first, because the picker's position is
	// relative to that parent.
	EXPECT_GT(picker->y(), field->mapTo(_main, QPoint(0, field->height())).y());
	QApplication::processEvents();
	Tests::CheckWidgetShot(*picker, "window_date_picker", picker->size());

	// A day of the grid's fourth row, then a format, then OK.
	const auto calendar = picker->calendarWidget()->calendar();
	const auto table = calendar->tableView();
	ASSERT_NE(table, nullptr);
	// The calendar is split into 7 columns and 7 rows, the first row being the weekday names. So 4
	// * rh starts the fourth row of days, clear of the outer rows where days of other months can
	// stand, and the halves aim at the middle of the cell.
	const auto cw = calendar->width() / 7;
	const auto rh = calendar->height() / 7;
	const auto cell = table->viewport()->mapFrom(
		calendar,
		QPoint(3 * cw + cw / 2, 4 * rh + rh / 2));
	QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
	// Read back from the calendar, not written as a fixed date, because the test doesn't set the
	// month that is shown.
	const auto chosen = calendar->selectedDate();
	const auto list = picker->formatList();
	const auto row = list->visualItemRect(list->item(4));
	QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
	QTest::mouseClick(picker->okButton(), Qt::LeftButton);
	ASSERT_EQ(confirmed.count(), 1);
	EXPECT_EQ(confirmed[0][0].toDate(), chosen);
	EXPECT_EQ(confirmed[0][1], 4);
	// Column 3, counted from 0, is a Wednesday, day 3 in Qt's numbering, so the grid's weeks start
	// on Sunday.
	EXPECT_EQ(chosen.dayOfWeek(), 3);
	// One change over all three clicks: choosing the day and the format must not write to the
	// field on their own in addition to OK.
	ASSERT_EQ(texts.count(), 1);
	EXPECT_EQ(texts[0][0], chosen.toString("MM/dd/yyyy"));
	EXPECT_FALSE(picker->isVisible());

	// The split button: its popup's option reaches the stream.
	auto split = new Ui::CombinationButton("Switch to USB", _page);
	split->move(20, 200);
	split->show();
	auto actions = std::vector<int>();
	// Declared after actions, so the subscription ends before the vector it fills is destroyed.
	auto lifetime = rpl::lifetime();
	split->actions() | rpl::with_next([&](int action) {
		actions.push_back(action);
	}, lifetime);
	QTest::mouseClick(split->toggleButton(), Qt::LeftButton);
	ASSERT_TRUE(split->popup()->isVisible());
	QApplication::processEvents();
	Tests::CheckWidgetShot(*split->popup(), "window_split_popup", split->popup()->size());
	QTest::mouseClick(split->popup()->optionButton(), Qt::LeftButton);
	// A vector with the single value 2, so a second report of the same click would fail as well.
	EXPECT_EQ(actions, std::vector<int>{ 2 });
	EXPECT_TRUE(split->mainButton()->isDisabled());

	// A moving main window closes the open picker too.
	QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
	ASSERT_TRUE(picker->isVisible());
	_window->move(_window->x() + 10, _window->y());
	EXPECT_TRUE(QTest::qWaitFor([&] { return !picker->isVisible(); }));
	Tests::CheckWidgetShot(*_window, "window_after_picks", _window->size());
}

} // namespace
