#include "device_parts_fixture.h"

#include "support/prompts_for_tests.h"

namespace Tests {
namespace {

TEST_F(DeviceParts, RowFormsFollowTheDisplayedName) {
	auto list = Tests::ListStandIn(600);
	// `entry` separates a printer's row, 60 high, from the empty state, which is 256 high, or 152
	// when compact.
	struct Case {
		PrinterBaseInfo record;
		bool compact;
		QString shown;
		bool entry;
		int height;
		bool search;
	};
	auto longName = PrinterBaseInfo();
	// 24 bytes without an end, the last ones no UTF-8.
	std::memset(longName.name, 'A', sizeof(longName.name));
	longName.name[22] = char(0xC3);
	longName.name[23] = char(0xFF);
	// The first case shows that a serial number goes before the name. "AB" keeps its text but is
	// too short for an entry, so it gets the empty state, without the search button that an empty
	// name has.
	const Case cases[] = {
		{ Record("PLH01-A", 1, "SN-77"), false, "SN-77", true, 60, false },
		{ Record("PLH01-A"), false, "PLH01-A", true, 60, false },
		{ Record("AB"), false, "AB", false, 256, false },
		{ Record(""), false, "", false, 256, true },
		{ Record(""), true, "", false, 152, false },
		{ Record("", Row::kPlaceholderModel), false, "No printer connected", true, 60, false },
	};
	for (const auto &[record, compact, shown, entry, height, search] : cases) {
		SCOPED_TRACE(shown.toStdString());
		const auto row = addRow(list.get(), false, record, compact);
		EXPECT_EQ(row->displayName(), shown);
		EXPECT_EQ(row->isEntry(), entry);
		EXPECT_EQ(row->size(), QSize(405, height));
		EXPECT_EQ(row->searchAgainButton()->isVisible(), search);
		EXPECT_EQ(row->nameLabel()->isVisible(), entry);
		// Deleted at once, so every case has the list to itself.
		delete row;
	}
	const auto row = addRow(list.get(), false, longName);
	// The name decodes to 22 letters and then at least one replacement character: 0xC3 starts a
	// sequence that 0xFF cannot continue. At most each byte gives one character, hence 24.
	EXPECT_LE(row->displayName().size(), 24);
	EXPECT_TRUE(row->displayName().startsWith(QString(22, QChar('A'))));
	EXPECT_TRUE(row->displayName().endsWith(QChar(0xFFFD)));
	EXPECT_TRUE(row->isEntry());
	// Building rows must not send a request by itself.
	EXPECT_TRUE(actions.empty());
}

TEST_F(DeviceParts, ThePlaceholderAndTheEmptyStatesAsShown) {
	auto list = Tests::ListStandIn(600);
	// Added as connected, yet the placeholder model leaves out the button, the settings and the
	// transport icon: there is no printer behind it to act on.
	const auto placeholder = addRow(
		list.get(),
		true,
		Record("", Row::kPlaceholderModel));
	EXPECT_FALSE(placeholder->connectButton()->isVisible());
	EXPECT_FALSE(placeholder->settingsButton()->isVisible());
	EXPECT_FALSE(placeholder->transportIcon()->isVisible());
	EXPECT_EQ(placeholder->statusLabel()->width(), 240);
	EXPECT_EQ(placeholder->textContainer()->width(), 260);
	const auto status = placeholder->statusLabel();
	// One line in the 40-pixel container, under the name: nothing below
	// the container's edge.
	const auto container = placeholder->textContainer();
	EXPECT_TRUE(WholeOrElided(
		status,
		"Select a printer from Other Devices to connect"));
	EXPECT_GE(status->height(), status->fontMetrics().height());
	// The point lies one past the label's last row, so it may equal the container's height but not
	// exceed it.
	EXPECT_LE(
		status->mapTo(container, QPoint(0, status->height())).y(),
		container->height());
	Tests::CheckWidgetShot(*placeholder, "device_row_placeholder", { 405, 60 }, {
		{ placeholder->nameLabel()->text(), "No printer connected", kDark,
			QRect(placeholder->textContainer()->pos(), placeholder->textContainer()->size()) },
		{ WholeText(status), "Select a printer from Other Devices to connect",
			QColor(0xCC, 0xCC, 0xCC),
			QRect(status->mapTo(placeholder, QPoint()), status->size()) },
	});

	const auto full = addRow(list.get(), false, Record(""));
	Tests::CheckWidgetShot(*full, "device_row_empty_full", { 405, 256 }, {
		{ full->emptyTitle()->text(), "No Devices Found", kGrey,
			full->emptyTitle()->geometry() },
		{ full->searchAgainButton()->text(), "Search Again", Qt::white,
			full->searchAgainButton()->geometry() },
	});
	// The expected title starts with two zero-width spaces. They cannot be seen in the picture but
	// count when the texts are compared.
	const auto compact = addRow(list.get(), true, Record(""), true);
	Tests::CheckWidgetShot(*compact, "device_row_empty_compact", { 405, 152 }, {
		{ compact->emptyTitle()->text(), QString::fromUtf8("\u200B\u200BNo other devices found"),
			kGrey, compact->emptyTitle()->geometry() },
	});
}

TEST_F(DeviceParts, TheConnectedUsbRowOffersDisconnectAndShowsTheOffer) {
	// The answer is prepared before the worker asks for it further down; until then the badge must
	// stay hidden.
	serveFirmware({
		{ "firmwareVersionNum", "2.0.1" },
		{ "resourceUrl", "https://files.example/fw.bin" },
		{ "machineType", 42 },
	});
	const auto record = connectedUsb("PLH01-USB", "SN-USB-1");
	EXPECT_EQ(record.usbConnected, 1);
	auto list = Tests::ListStandIn(60);
	const auto row = addRow(list.get(), true, record);
	// A second printer in the same list, to show that the offer is matched to its printer and not
	// given to every row.
	const auto other = addRow(list.get(), true, Record("PLH01-OTHER"));
	EXPECT_EQ(row->displayName(), "SN-USB-1");
	// A printer on one link has nothing to switch to, so the row has the plain button and no
	// combination.
	EXPECT_EQ(row->combinationButton(), nullptr);
	EXPECT_EQ(row->connectButton()->text(), "Disconnect");
	EXPECT_EQ(row->statusLabel()->text(), "Connected");
	EXPECT_TRUE(row->transportIcon()->isVisible());
	EXPECT_TRUE(row->settingsButton()->isVisible());
	EXPECT_EQ(row->layout()->spacing(), 8);
	EXPECT_FALSE(row->badge()->isVisible());

	session().worker()->getUpdateInfo();
	ASSERT_TRUE(_rig->waitFor([&] { return row->badge()->isVisible(); }));
	// The offer is written into the row's own record, the one a later action passes on.
	EXPECT_EQ(RecordText(row->record().firmwareVersionNum), "2.0.1");
	EXPECT_EQ(RecordText(row->record().resourceUrl), "https://files.example/fw.bin");
	EXPECT_EQ(row->record().hasUpdate, 1);
	EXPECT_EQ(row->record().machineType, 42);
	// The offer names another printer.
	EXPECT_FALSE(other->badge()->isVisible());
	EXPECT_EQ(RecordText(other->record().firmwareVersionNum), "");

	const auto settings = row->settingsButton()->geometry();
	// The badge sits on the top right corner of the settings button. Both halves are integer
	// divisions: 10 to the left of the right edge and 4 above the top.
	EXPECT_EQ(row->badge()->pos(), QPoint(
		settings.right() - 20 / 2,
		settings.top() - 9 / 2));
	EXPECT_EQ(row->badge()->size(), QSize(20, 9));
	Tests::CheckWidgetShot(*row, "device_row_usb_new", { 405, 60 }, {
		{ row->nameLabel()->text(), "SN-USB-1", kDark,
			QRect(row->textContainer()->pos(), row->textContainer()->size()) },
		{ row->connectButton()->text(), "Disconnect", kRed,
			row->connectButton()->geometry() },
		{ row->settingsButton()->text(), "Settings", kGrey,
			row->settingsButton()->geometry() },
		{ row->statusLabel()->text(), "Connected", kAccent,
			QRect(row->statusLabel()->mapTo(row, QPoint()), row->statusLabel()->size()) },
	});

	QTest::mouseClick(row->connectButton(), Qt::LeftButton);
	EXPECT_EQ(codes(), std::vector<int>{ 0 });
	// The action carries the record with the printer's name, although the row shows the serial
	// number.
	EXPECT_EQ(RecordText(std::get<1>(actions[0]).name), "PLH01-USB");
	// The row is busy from the click on: the button is disabled and loses its text, so a second
	// click cannot send the request again.
	EXPECT_FALSE(row->connectButton()->isEnabled());
	EXPECT_TRUE(row->connectButton()->text().isEmpty());
}

TEST_F(DeviceParts, AnOfferWithoutAVersionShowsTheBadgeOnly) {
	serveFirmware({
		{ "firmwareVersionNum", "" },
		{ "resourceUrl", "https://files.example/fw.bin" },
		{ "machineType", 7 },
	});
	const auto record = connectedUsb("PLH01-NOVER", "");
	auto list = Tests::ListStandIn(60);
	const auto row = addRow(list.get(), true, record);
	session().worker()->getUpdateInfo();
	ASSERT_TRUE(_rig->waitFor([&] { return row->badge()->isVisible(); }));
	// Without a version the record is not marked as having an update, although the badge shows and
	// the machine type is taken over. With a version, as in the test before, it becomes 1.
	EXPECT_EQ(row->record().hasUpdate, 0);
	EXPECT_EQ(row->record().machineType, 7);
}

TEST_F(DeviceParts, ARowOnBothLinksOffersTheSwitch) {
	connectedUsb("PLH01-BOTH", "");
	// Finding the same name over Bluetooth adds to the USB entry instead of making a second one,
	// so the record below has both links.
	_rig->discover("PLH01-BOTH", 1, 8, false);
	// A missing entry becomes an empty record, so the checks below fail instead of an empty
	// optional being read.
	const auto record = _rig->entry("PLH01-BOTH").value_or(PrinterBaseInfo());
	ASSERT_EQ(record.viaBluetooth, 1);
	ASSERT_EQ(record.viaUsb, 1);
	ASSERT_EQ(record.usbConnected, 1);

	// Higher than a row, because the drop-down opens inside the list and has to fit below the
	// button.
	auto list = Tests::ListStandIn(160);
	const auto row = addRow(list.get(), true, record);
	const auto combination = row->combinationButton();
	ASSERT_NE(combination, nullptr);
	EXPECT_FALSE(row->connectButton()->isVisible());
	EXPECT_TRUE(combination->isVisible());
	const auto option = combination->popup()->optionButton();
	EXPECT_EQ(option->text(), "Switch to Bluetooth connection");
	QTest::mouseClick(combination->toggleButton(), Qt::LeftButton);
	ASSERT_TRUE(combination->popup()->isVisible());
	// The drop-down holds its entry's whole text.
	EXPECT_LT(
		QFontMetrics(option->font()).horizontalAdvance(option->text()),
		option->width());
	EXPECT_GE(combination->popup()->width(), option->width());
	EXPECT_TRUE(list->rect().contains(combination->popup()->geometry()));
	Tests::CheckWidgetShot(*list, "device_row_both_links_open", list->size(), {
		{ row->nameLabel()->text(), "PLH01-BOTH", kDark,
			QRect(row->textContainer()->pos(), row->textContainer()->size()) },
		{ option->text(), "Switch to Bluetooth connection", kDark,
			QRect(option->mapTo(list.get(), QPoint()), option->size()) },
	});
	QTest::mouseClick(option, Qt::LeftButton);
	EXPECT_EQ(codes(), std::vector<int>{ 4 });

	// Over Bluetooth the entry offers USB; its main part disconnects.
	auto overBluetooth = record;
	// Both links stay known, but USB is no longer the one in use, so the row counts as connected
	// over Bluetooth.
	overBluetooth.usbConnected = 0;
	const auto second = addRow(list.get(), true, overBluetooth);
	EXPECT_EQ(
		second->combinationButton()->popup()->optionButton()->text(),
		"Switch to USB connection");
	QTest::mouseClick(second->combinationButton()->mainButton(), Qt::LeftButton);
	// The codes add up over both rows: 4 from the first one's switch, 0 from the second one's
	// disconnect.
	EXPECT_EQ(codes(), (std::vector<int>{ 4, 0 }));
}

TEST_F(DeviceParts, AFailedBluetoothConnectionResetsEveryBusyRow) {
	auto waits = Tests::ScopedWaits(10);
	_rig->discover("PLH20-FAIL", 20, 9, true);
	const auto record = _rig->entry("PLH20-FAIL").value_or(PrinterBaseInfo());
	ASSERT_EQ(record.viaBluetooth, 1);
	auto list = Tests::ListStandIn(120);
	const auto row = addRow(list.get(), false, record);
	// The list is switching another printer: its row is busy from the start.
	const auto other = addRow(list.get(), false, Record("PLH01-SWITCH", 1, "SN-9"), false, "PLH01-SWITCH");
	// This row was given its own name as the printer being switched, so it is busy without any
	// click.
	EXPECT_FALSE(other->connectButton()->isEnabled());
	EXPECT_EQ(row->connectButton()->text(), "Connect");
	EXPECT_EQ(row->statusLabel()->text(), "Disconnected");
	EXPECT_FALSE(row->transportIcon()->isVisible());
	EXPECT_FALSE(row->settingsButton()->isVisible());
	EXPECT_EQ(row->layout()->spacing(), 8);

	QTest::mouseClick(row->connectButton(), Qt::LeftButton);
	EXPECT_EQ(codes(), std::vector<int>{ 1 });
	EXPECT_FALSE(row->connectButton()->isEnabled());
	// A copy, as connect() takes a pointer to a record and the recorded action should stay as it
	// was.
	auto entry = std::get<1>(actions[0]);
	session().connect(&entry, 0);
	// The failure frees every waiting row, also the one that took no part in this connection.
	// Otherwise it would stay disabled with nothing left to end its wait.
	EXPECT_TRUE(_rig->waitFor([&] {
		return row->connectButton()->isEnabled()
			&& other->connectButton()->isEnabled();
	}));
	for (const auto reset : { row, other }) {
		EXPECT_EQ(reset->connectButton()->text(), "Connect");
		// Nothing of the busy look may remain beside the text.
		EXPECT_TRUE(reset->connectButton()->icon().isNull());
	}
}

TEST_F(DeviceParts, SettingsFollowTheModelAndThePrefixes) {
	auto list = Tests::ListStandIn(60);
	// `connected` goes into the row, the other two are read from its settings button. They are
	// checked apart because a hidden button can still be enabled.
	struct Case {
		PrinterBaseInfo record;
		bool connected;
		bool visible;
		bool enabled;
	};
	// The prefix counts in the name (PLXA) as well as in the serial number (PLXB). Models 22 and
	// 25 hide and disable the button, model 21 only hides it, and a row that is not connected
	// hides it for any name.
	const Case cases[] = {
		{ Record("PLH01-S"), true, true, true },
		{ Record("PLXA-1"), true, false, true },
		{ Record("PLH01-S", 1, "PLXB-SERIAL"), true, false, true },
		{ Record("PLH22-S", 22), true, false, false },
		{ Record("PLH25-S", 25), true, false, false },
		{ Record("PLH21-S", 21), true, false, true },
		{ Record("PLH01-S"), false, false, true },
	};
	for (const auto &[record, connected, visible, enabled] : cases) {
		SCOPED_TRACE(RecordText(record.name).toStdString());
		const auto row = addRow(list.get(), connected, record);
		EXPECT_EQ(row->settingsButton()->isVisible(), visible);
		EXPECT_EQ(row->settingsButton()->isEnabled(), enabled);
		delete row;
	}
}

TEST_F(DeviceParts, ButtonsAreAsWideAsTheirText) {
	auto list = Tests::ListStandIn(60);
	const auto row = addRow(list.get(), true, Record("PLH01-W"));
	const auto metrics = QFontMetrics(row->connectButton()->font());
	for (const auto button : { row->connectButton(), row->settingsButton() }) {
		SCOPED_TRACE(button->text().toStdString());
		const auto width = metrics.horizontalAdvance(button->text()) + 8;
		// The limit is exact: a text 39 wide gives 47 and so a button of 48 with margins of 4,
		// while a text 40 wide gives 48 and no margins.
		if (width < 48) {
			EXPECT_EQ(button->width(), 48);
			EXPECT_EQ(button->contentsMargins(), QMargins(4, 4, 4, 4));
		} else {
			EXPECT_EQ(button->width(), width);
			EXPECT_EQ(button->contentsMargins(), QMargins());
		}
	}
	EXPECT_EQ(row->connectButton()->height(), 24);
}

TEST_F(DeviceParts, TheEmptyStateShowsTheSearchAndItsEnd) {
	auto list = Tests::ListStandIn(600);
	const auto full = addRow(list.get(), false, Record(""));
	QTest::mouseClick(full->searchAgainButton(), Qt::LeftButton);
	// The click starts a real search on the adapter, and the title, picture and button change at
	// once, without waiting for an event.
	EXPECT_TRUE(_rig->adapter().discoveryActive());
	EXPECT_EQ(full->emptyTitle()->text(), "Searching...");
	EXPECT_TRUE(full->waitingLabel()->isVisible());
	EXPECT_FALSE(full->searchAgainButton()->isVisible());
	EXPECT_FALSE(full->emptyPicture()->isVisible());

	// Two ends of discovery within the 10 ms end the search once.
	_rig->adapter().finishDiscovery();
	// Searches again before the delayed end of the first search has been reported.
	session().scanBluetooth(BluetoothClient::ModeAuto, false);
	_rig->adapter().finishDiscovery();
	ASSERT_TRUE(_rig->waitFor([&] { return !actions.empty(); }));
	// Leaves time for a second report to arrive; without this wait the check for a single code
	// could pass too early.
	QTest::qWait(50);
	EXPECT_EQ(codes(), std::vector<int>{ 2 });
	EXPECT_EQ(full->emptyTitle()->text(), "No Devices Found");
	EXPECT_TRUE(full->emptyPicture()->isVisible());
	EXPECT_FALSE(full->waitingLabel()->isVisible());
	EXPECT_FALSE(full->searchAgainButton()->isVisible());

	// The recorded code and the old row both go, so that the next 2 can come only from the compact
	// row.
	actions.clear();
	delete full;
	const auto compact = addRow(list.get(), true, Record(""), true);
	// The compact form has no view of a running search: the call leaves its title and picture as
	// they are.
	compact->viewGif(2);
	EXPECT_EQ(compact->emptyTitle()->text(), QString::fromUtf8("\u200B\u200BNo other devices found"));
	EXPECT_TRUE(compact->emptyPicture()->isVisible());
	EXPECT_FALSE(compact->waitingLabel()->isVisible());
	// The search is started by the session and not by the row, and the row still reports its end.
	session().scanBluetooth(BluetoothClient::ModeAuto, false);
	_rig->adapter().finishDiscovery();
	EXPECT_TRUE(_rig->waitFor([&] { return !actions.empty(); }));
	EXPECT_EQ(codes(), std::vector<int>{ 2 });
}

// A connected printer's row in a list of the printer list's size, shown.
class DeviceRowSettings : public DeviceParts {
protected:
	// Its ASSERTs leave only this helper, so the tests call it inside ASSERT_NO_FATAL_FAILURE to
	// stop as well.
	void showRow() {
		const auto record = connectedUsb("PLH01-SET", "");
		// Fixed places for the window and the list, as the dialog's position is later compared
		// with that of the list.
		window.setGeometry(100, 100, 600, 400);
		list = new QWidget(&window);
		list->setGeometry(50, 40, 405, 200);
		row = addRow(list, true, record);
		window.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
		ASSERT_TRUE(row->settingsButton()->isVisible());
		// The mark is static and may still be set from an earlier test.
		Dialog::DeviceDetails::isView = false;
	}

	QWidget window;
	// A child of `window`, which deletes it; the pointer is only for access.
	QWidget *list = nullptr;
	Row *row = nullptr;

};

TEST_F(DeviceRowSettings, OpenTheDetailsOverTheList) {
	ASSERT_NO_FATAL_FAILURE(showRow());

	QTest::mouseClick(row->settingsButton(), Qt::LeftButton);
	// The dialog is a window of its own on the screen but stays in this window's object tree,
	// which is how it is found.
	const auto dialogs = window.findChildren<Dialog::DeviceDetails*>();
	ASSERT_EQ(dialogs.size(), 1);
	const auto dialog = dialogs.front();
	EXPECT_TRUE(dialog->isVisible());
	EXPECT_TRUE(dialog->isWindow());
	EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));
	EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
	EXPECT_FALSE(dialog->isModal());
	EXPECT_EQ(dialog->anchor(), list);
	// Placed 10 pixels up and to the left of the list's corner on the screen, so it covers the
	// spot where the hidden list was.
	EXPECT_EQ(dialog->pos(), list->mapToGlobal(QPoint()) - QPoint(10, 10));
	EXPECT_TRUE(Dialog::DeviceDetails::isView);
	EXPECT_FALSE(list->isVisible());

	QTest::mouseClick(dialog->panel()->closeButton(), Qt::LeftButton);
	// The dialog deletes itself on close, and that happens in the event loop, so its disappearance
	// has to be awaited before the mark and the list are checked.
	ASSERT_TRUE(_rig->waitFor([&] {
		return window.findChildren<Dialog::DeviceDetails*>().isEmpty();
	}));
	EXPECT_FALSE(Dialog::DeviceDetails::isView);
	EXPECT_TRUE(list->isVisible());
}

// The row asks for the details through the program's prompts: the list
// goes, the prompts hold the mark the list reads, and the row makes no
// dialog of its own.
TEST_F(DeviceRowSettings, AskThePromptsForTheDetails) {
	ASSERT_NO_FATAL_FAILURE(showRow());

	// Takes the place of the current prompts as long as it is in scope, so the click is recorded
	// instead of opening a dialog.
	auto prompts = PromptsForTests();
	QTest::mouseClick(row->settingsButton(), Qt::LeftButton);
	EXPECT_EQ(prompts.asked, QStringList{ "openDeviceDetails" });
	EXPECT_EQ(prompts.lastParent, list);
	EXPECT_TRUE(prompts.detailsOpen);
	EXPECT_FALSE(list->isVisible());
	EXPECT_TRUE(window.findChildren<Dialog::DeviceDetails*>().isEmpty());
	// This mark belongs to the real dialog and stays unset; here the prompts' own `detailsOpen`
	// holds the state.
	EXPECT_FALSE(Dialog::DeviceDetails::isView);
}

// A test's prompts give back the ones they replaced, each in turn: once
// they go, the application's answer again and the row opens the real
// details.
TEST_F(DeviceRowSettings, TheApplicationsPromptsAnswerAgainAfterTheTests) {
	ASSERT_NO_FATAL_FAILURE(showRow());
	// Remembered before any replacement, to be compared once both test prompts are gone.
	const auto application = Workspace::Prompts::Current();
	ASSERT_NE(application, nullptr);
	{
		auto outer = PromptsForTests();
		{
			auto inner = PromptsForTests();
			EXPECT_EQ(Workspace::Prompts::Current(), &inner);
		}
		// The end of the inner scope brings back the outer prompts, not the application's: each
		// restores the one it found.
		EXPECT_EQ(Workspace::Prompts::Current(), &outer);
	}
	EXPECT_EQ(Workspace::Prompts::Current(), application);

	// Goes beyond comparing pointers: the click has to reach the application's prompts and open a
	// real dialog again.
	QTest::mouseClick(row->settingsButton(), Qt::LeftButton);
	const auto dialogs = window.findChildren<Dialog::DeviceDetails*>();
	ASSERT_EQ(dialogs.size(), 1);
	EXPECT_TRUE(Dialog::DeviceDetails::isView);
	// Closed and awaited so that the dialog is gone before the fixture's window is destroyed.
	QTest::mouseClick(dialogs.front()->panel()->closeButton(), Qt::LeftButton);
	ASSERT_TRUE(_rig->waitFor([&] {
		return window.findChildren<Dialog::DeviceDetails*>().isEmpty();
	}));
}

} // namespace
} // namespace Tests
