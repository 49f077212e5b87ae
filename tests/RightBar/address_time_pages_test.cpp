/*
 * Drives the address and time pages of the right bar and checks what reaches the items, the undo
 * stack, the stored layers and the page's own controls. A test opens elements, selects them so
 * that the page shows them, acts on a control and compares the stack's index with the one read
 * before. The command at that old index is the step just pushed. The time tests also lean on two
 * settings shared by the whole process, the language and the test clock, which their fixture puts
 * back afterwards.
 */
#include "RightBar/address.h"
#include "RightBar/time.h"

#include "Database/global.h"
#include "Graphics/items/item_address.h"
#include "Graphics/items/item_time.h"
#include "RightBar/time_real_time_tips.h"
#include "core/core_settings.h"
#include "crl/crl_time.h"
#include "support/test_artifacts.h"
#include "text_pages_window.h"
#include "text_style_table.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/date_picker.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/label.h"
#include "ui/widgets/time_picker.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>

namespace {

using Graphics::Item::Address;
using Graphics::Item::Time;

class AddressPageTest : public Tests::TextPagesWindow {
protected:
	[[nodiscard]] RightBar::Address *page() const {
		return dynamic_cast<RightBar::Address*>(
			panel()->getPage(RightBar::AddressPage));
	}
	// x and y are written after the caller's changes and so win over them. All addresses share y =
	// 2 and are told apart by x, as with 5 and 30 below.
	json11::Json::object address(double x, json11::Json::object changes = {}) {
		changes["x"] = x;
		changes["y"] = 2;
		return element("address.json", std::move(changes));
	}

};

// The second address gets its own text attribution, so the style row starts on a selection whose
// items may disagree, and the table can check both items after an edit.
TEST_F(AddressPageTest, StyleTableOverTwoAddresses) {
	const auto made = open<Address>({
		address(5),
		address(30, { { "textAttribution", Attribution(true, true, 1) } }),
	});
	ASSERT_EQ(made.size(), 2);
	ASSERT_TRUE(select({ made[0], made[1] }, RightBar::AddressPage));
	const auto row = page()->inner()->styleRow();
	Tests::RunStyleTable(stack(), { row, made[0], made[1], "地址", false });
	// The direction is no edit here: its undo refreshes nothing.
	EXPECT_FALSE(page()->inner()->styleBinding().committedFamilies().isEmpty());
}

TEST_F(AddressPageTest, OtherAlignmentsCheckNoButtonAndTheLockDisablesTheRow) {
	const auto made = open<Address>({ address(5) });
	ASSERT_EQ(made.size(), 1);
	// The vertical flag makes the value 0x82 instead of the plain 0x2 of AlignRight, and the row
	// then checks none of its four buttons. Set before the selection, it is what the page finds
	// when it binds.
	made[0]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
	ASSERT_TRUE(select({ made[0] }, RightBar::AddressPage));
	const auto row = page()->inner()->styleRow();
	for (const auto button : { row->_alignLeft.data(), row->_alignCenter.data(),
			row->_alignRight.data(), row->_alignJustify.data() }) {
		EXPECT_FALSE(button->isChecked());
	}
	EXPECT_TRUE(row->isEnabled());
	// No new selection follows the lock: the row has to follow the item's own change, both ways.
	made[0]->setLocked(true);
	EXPECT_FALSE(row->isEnabled());
	made[0]->setLocked(false);
	EXPECT_TRUE(row->isEnabled());
	QCoreApplication::processEvents();
	Tests::CheckWidgetShot(*page(), "right_bar_address_page", page()->size(), {
		{ row->_title->text(), "Text Settings", row->_title->textColor,
			row->_title->geometry() },
	});
}

class TimePageTest : public Tests::TextPagesWindow {
protected:
	void SetUp() override {
		TextPagesWindow::SetUp();
		// Read after the base SetUp and given back before the base TearDown, so the settings are
		// used only while the window's fixture is up.
		_language = Global::settings().language.current();
	}
	void TearDown() override {
		Global::settings().language = _language;
		// The clock is replaced for the whole process. Left in place, it would freeze the time for
		// tests that run later.
		crl::details::set_test_clock(nullptr);
		TextPagesWindow::TearDown();
	}
	Core::Settings::Language _language = Core::Settings::Language::English;
	[[nodiscard]] RightBar::Time *page() const {
		return dynamic_cast<RightBar::Time*>(
			panel()->getPage(RightBar::TimePage));
	}
	[[nodiscard]] RightBar::Time::Inner *inner() const {
		return page()->inner();
	}
	json11::Json::object time(double x, json11::Json::object changes = {}) {
		changes["x"] = x;
		changes["y"] = 2;
		return element("time.json", std::move(changes));
	}
	// The user's click on a control's check box.
	void clickCheck(Ui::DropDownController *control) {
		// Four pixels from the left and halfway down lands by the box itself. The middle of a wide
		// check box can lie past its label, where a click does not toggle it.
		QTest::mouseClick(control->checkBox(), Qt::LeftButton, {},
			QPoint(4, control->checkBox()->height() / 2));
	}

};

TEST_F(TimePageTest, StyleTableOverTwoTimes) {
	const auto made = open<Time>({
		time(5),
		time(30, { { "textAttribution", Attribution(true, true, 1) } }),
	});
	ASSERT_EQ(made.size(), 2);
	ASSERT_TRUE(select({ made[0], made[1] }, RightBar::TimePage));
	const auto row = inner()->styleRow();
	Tests::RunStyleTable(stack(), { row, made[0], made[1], "时间", true });
}

TEST_F(TimePageTest, DateCheckLockKeepsOnePartShown) {
	// The first shows date and time, the second the date only.
	const auto made = open<Time>({
		time(5),
		time(30, { { "formatterTime", 0 } }),
	});
	ASSERT_EQ(made.size(), 2);
	// With the date-only item alone, clearing the date would leave nothing to show, so the box
	// stays checked and no step is pushed.
	ASSERT_TRUE(select({ made[1] }, RightBar::TimePage));
	const auto index = stack()->index();
	clickCheck(inner()->dateControl());
	EXPECT_TRUE(inner()->dateControl()->checkBox()->isChecked());
	EXPECT_EQ(stack()->index(), index);

	// With both selected the click goes through as one step. The first still has its time and
	// loses the date; the second has nothing else and keeps cmdy.
	ASSERT_TRUE(select({ made[0], made[1] }, RightBar::TimePage));
	clickCheck(inner()->dateControl());
	ASSERT_EQ(stack()->index(), index + 1);
	EXPECT_EQ(stack()->command(index)->id(), 46);
	EXPECT_EQ(stack()->command(index)->text(), "Date format");
	EXPECT_EQ(made[0]->dateFormat(), Graphics::Item::DateFormat::Empty);
	EXPECT_EQ(made[1]->dateFormat(), Graphics::Item::DateFormat::cmdy);
}

TEST_F(TimePageTest, LiveClockSwitchPushesOneDateTimeAndUndoes) {
	// A fixed clock keeps the moment the same for the whole test, however long it runs. TearDown
	// removes it.
	crl::details::set_test_clock([]() -> crl::time { return 1700000000000; });
	// The date formats differ at the start, so the checks below show that both items end on one
	// common format.
	const auto made = open<Time>({
		time(5, { { "formatter", 0 } }),
		time(30),
	});
	ASSERT_EQ(made.size(), 2);
	ASSERT_TRUE(select({ made[0], made[1] }, RightBar::TimePage));
	const auto index = stack()->index();
	QTest::mouseClick(inner()->liveSwitch(), Qt::LeftButton);
	ASSERT_EQ(stack()->index(), index + 1);
	EXPECT_EQ(stack()->command(index)->id(), 48);
	for (const auto item : made) {
		EXPECT_TRUE(item->isRealTime());
		// The first item's time format, the picker's row as the date.
		EXPECT_EQ(item->timeFormat(), Graphics::Item::TimeFormat::hhmm);
		// Here the format's number equals the row. In the Chinese family it is 10000 plus the row,
		// as row 3 and 10003 show further down.
		EXPECT_EQ(int(item->dateFormat()), inner()->datePicker()->formatList()->currentRow());
	}
	EXPECT_TRUE(inner()->tips()->realTime());
	// Live: clearing the date checks it again and pushes nothing.
	clickCheck(inner()->dateControl());
	EXPECT_TRUE(inner()->dateControl()->checkBox()->isChecked());
	EXPECT_EQ(stack()->index(), index + 1);

	QTest::mouseClick(inner()->liveSwitch(), Qt::LeftButton);
	ASSERT_EQ(stack()->index(), index + 2);
	for (const auto item : made) {
		EXPECT_FALSE(item->isRealTime());
	}
	// Undoing the switch-off alone makes both items live again; the first step stays applied.
	stack()->undo();
	for (const auto item : made) {
		EXPECT_TRUE(item->isRealTime());
	}
}

TEST_F(TimePageTest, ChineseRowsWriteTheChineseFamily) {
	// Must precede open: the stored 4 becomes 10003 while the language is Chinese, which is row 3
	// in the picker.
	Global::settings().language = Core::Settings::Language::Chinese;
	const auto made = open<Time>({ time(5, { { "formatter", 4 } }) });
	ASSERT_EQ(made.size(), 1);
	ASSERT_TRUE(select({ made[0] }, RightBar::TimePage));
	EXPECT_EQ(inner()->datePicker()->formatList()->currentRow(), 3);
	// A confirmed date in row 2 writes 10002.
	Q_EMIT inner()->datePicker()->dateConfirmed(QDate(2024, 5, 6), 2);
	EXPECT_EQ(int(made[0]->dateFormat()), 10002);
	stack()->undo();
	EXPECT_EQ(int(made[0]->dateFormat()), 10003);
}

TEST_F(TimePageTest, ShotOfThePageWithItsClockTip) {
	const auto made = open<Time>({ time(5) });
	ASSERT_EQ(made.size(), 1);
	ASSERT_TRUE(select({ made[0] }, RightBar::TimePage));
	QCoreApplication::processEvents();
	const auto title = inner()->title();
	Tests::CheckWidgetShot(*page(), "right_bar_time_page", page()->size(), {
		{ title->text(), "Current Time", title->textColor, title->geometry() },
	});
	const auto tips = inner()->tips();
	tips->show();
	QCoreApplication::processEvents();
	Tests::SaveArtifact(tips->grab().toImage(), "right_bar_time_tips");
	tips->hide();
}

} // namespace

namespace {

TEST_F(AddressPageTest, SizeEditIsWrittenToTheDocument) {
	const auto made = open<Address>({ address(5) });
	ASSERT_EQ(made.size(), 1);
	ASSERT_TRUE(select({ made[0] }, RightBar::AddressPage));
	// Setting the text stands for the user's edit; the check then reads the stored layer instead
	// of the item, so an edit that never reached the document would show.
	page()->inner()->styleRow()->_fontSize->setCurrentText("31");
	const auto stored = layers();
	ASSERT_EQ(stored.size(), 1u);
	EXPECT_EQ(stored[0]["textAttribution"]["fontSize"].int_value(), 31);
}

TEST_F(TimePageTest, GoneItemsAndEmptySelectionsAreHarmless) {
	const auto made = open<Time>({ time(5), time(30) });
	ASSERT_EQ(made.size(), 2);
	ASSERT_TRUE(select({ made[0], made[1] }, RightBar::TimePage));
	// The scene owns its items. Taking the item out first hands it to the test, which may then
	// delete it while the page is still bound to it.
	scene()->removeItem(made[0]);
	delete made[0];
	// Both calls make the page refresh with a deleted item in its selection. Reading that item's
	// format here would touch freed memory.
	page()->onUndoCommand(46, Graphics::Item::Command::Action::Undo);
	inner()->onSelectChanged(true);
	const auto index = stack()->index();
	QTest::mouseClick(inner()->liveSwitch(), Qt::LeftButton);
	ASSERT_EQ(stack()->index(), index + 1);
	// The step holds the surviving item alone, and that item is now the first stored layer.
	EXPECT_EQ(Tests::CommandItems(stack()), (QList<QGraphicsItem*>{ made[1] }));
	EXPECT_TRUE(made[1]->isRealTime());
	EXPECT_TRUE(layers()[0]["realTime"].bool_value());
	// An empty selection followed by an undo notice has no first item to read from; nothing may be
	// pushed.
	page()->bind({});
	page()->onUndoCommand(48, Graphics::Item::Command::Action::Undo);
	EXPECT_EQ(stack()->index(), index + 1);
}

} // namespace

namespace {

TEST_F(TimePageTest, AnOpenPickerKeepsThePendingRowAndTheFieldFollows) {
	const auto made = open<Time>({ time(5) });
	ASSERT_EQ(made.size(), 1);
	ASSERT_TRUE(select({ made[0] }, RightBar::TimePage));
	const auto picker = inner()->datePicker();
	// The picker has to be visible before the row is set, because the row is kept only while the
	// picker is open.
	picker->show();
	ASSERT_TRUE(Tests::SpinUntil([&] { return picker->isVisible(); }, 2000));
	picker->formatList()->setCurrentRow(4);
	made[0]->setDateFormat(Graphics::Item::DateFormat::mdy);
	// The item is changed directly, so the notice an undo would send is given by hand. The list
	// keeps row 4, while the field takes the new format.
	page()->onUndoCommand(46, Graphics::Item::Command::Action::Undo);
	EXPECT_EQ(picker->formatList()->currentRow(), 4);
	const auto date = QDateTime::fromMSecsSinceEpoch(made[0]->dateTime()).date();
	// 6 is the number that yields the text for mdy; the pending row 4 would give another one.
	EXPECT_EQ(
		inner()->dateControl()->currentText(),
		Ui::DatePicker::currentDateString(date, 6));
	picker->close();
}

} // namespace

namespace {

TEST_F(TimePageTest, FormatsOfNeitherFamilyAndALanguageChangeBeforeUndo) {
	Global::settings().language = Core::Settings::Language::Chinese;
	// 42 and -1 belong to neither family, yet the items must open, go live and come back together
	// with the first one.
	const auto made = open<Time>({
		time(5, { { "formatter", 4 } }),
		time(30, { { "formatter", 42 } }),
		time(60, { { "formatter", -1 } }),
	});
	ASSERT_EQ(made.size(), 3);
	ASSERT_EQ(int(made[0]->dateFormat()), 10003);
	ASSERT_TRUE(select({ made[0], made[1], made[2] }, RightBar::TimePage));
	const auto index = stack()->index();
	QTest::mouseClick(inner()->liveSwitch(), Qt::LeftButton);
	ASSERT_EQ(stack()->index(), index + 1);
	// The step keeps the language-neutral form: undone in English, the
	// first gets the English form of its format.
	Global::settings().language = Core::Settings::Language::English;
	stack()->undo();
	EXPECT_EQ(made[0]->dateFormat(), Graphics::Item::DateFormat::cdmy);
	for (const auto item : made) {
		EXPECT_FALSE(item->isRealTime());
	}
}

} // namespace
