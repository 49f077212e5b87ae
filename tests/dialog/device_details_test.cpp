/*
 * Drives the printer details dialog and its panel with real clicks and checks them against a
 * simulated printer on the other side of the session. A test first plugs a configured printer and
 * waits until the worker holds its status, then either opens the dialog from the list row or
 * builds the panel alone with a null parent. What the panel shows comes from the session's record
 * of the connected printer, so label data, offers and standing errors must be in place before it
 * is built. Commands are checked from both ends: the widgets and toasts on one, the frames and log
 * of the simulated printer on the other.
 */
#include "device_details_fixture.h"

#include "support/test_integration.h"

#include <QtGui/QMouseEvent>

#include "rpl/lifetime.h"
#include "rpl/with_next.h"

namespace Tests {
namespace {


// Gives the rectangle of `widget` in the coordinates of `in`, for the text areas of the screenshot
// checks. QWidget::mapTo() requires `in` to be an ancestor of `widget`.
[[nodiscard]] QRect Area(QWidget *widget, QWidget *in) {
	return QRect(widget->mapTo(in, QPoint()), widget->size());
}

TEST_F(DeviceDetailsWindow, TheSettingsPanelStartsFromTheRecordAndSendsEachChange) {
	const auto printer = plug(kSettingsName, [](SimPrinterConfig &config) {
		config.setting1 = 1; // sound off
		config.setting2 = 20;
		config.labelId = "L-40x30";
		config.remaining = 120;
		config.total = 200;
	});
	ASSERT_NE(printer, nullptr);
	// Comes after plug(), which waits for more than three answered requests and so profits from
	// the shortened polls. A heartbeat during the opening could cost the settings query counted
	// below.
	keepHeartbeatsAway();
	auto toasts = ToastRecorder();
	const auto dialog = openDetails();
	ASSERT_NE(dialog, nullptr);
	const auto settings = dialog->panel()->settings();
	ASSERT_NE(settings, nullptr);
	EXPECT_EQ(settingQueries(*printer), 1);
	EXPECT_EQ(settings->size(), QSize(353, 162));
	EXPECT_EQ(settings->powerOffBox()->size(), QSize(116, 20));
	EXPECT_EQ(settings->powerOffBox()->currentText(), "20 min");
	EXPECT_FALSE(settings->soundSwitch()->isSwitchedOn());
	EXPECT_EQ(settings->calibrationButton()->height(), 22);
	EXPECT_EQ(settings->soundSwitch()->size(), QSize(33, 20));
	EXPECT_EQ(settings->calibrationButton()->pos().y(), 98);
	EXPECT_EQ(settings->selfTestButton()->pos().y(), 134);
	// The box ends 6 pixels before the right edge of the 353 pixel wide block: 353 - 116 - 6 puts
	// its left side at 231.
	EXPECT_EQ(
		settings->powerOffBox()->pos(),
		QPoint(353 - 116 - 6, 8));
	// Filling the switch and the box from the record must not count as a change by the user: no
	// frame and no toast before the first click.
	EXPECT_TRUE(settingFrames(*printer).empty());
	EXPECT_TRUE(toasts.shown.empty());

	// No wait stands between these five changes and the check of the frames, so each exchange has
	// to be over when its click or call returns.
	QTest::mouseClick(settings->soundSwitch(), Qt::LeftButton);
	settings->powerOffBox()->setCurrentIndex(2);
	QTest::mouseClick(settings->calibrationButton(), Qt::LeftButton);
	QTest::mouseClick(settings->selfTestButton(), Qt::LeftButton);
	settings->soundSwitch()->setChecked(false);
	// One frame for each change, in the order made. Index 2 of the box is 30 minutes, the 1E of
	// the second frame. The last byte brings the sum of the frame to a multiple of 256: in the
	// first, 66 + 08 + 14 + 01 + 01 is 84, and 84 + 7C is 100, all in hex.
	const auto expected = std::vector<QByteArray>{
		"66 08 00 14 01 01 00 7C",
		"66 08 00 14 02 01 1E 5D",
		"66 08 00 16 01 01 14 66",
		"66 08 00 16 02 01 FF 7A",
		"66 08 00 14 01 01 01 7B",
	};
	EXPECT_EQ(settingFrames(*printer), expected);
	auto texts = std::vector<std::pair<QString, Ui::Toast::IconType>>();
	for (const auto &toast : toasts.shown) {
		texts.emplace_back(toast.text, toast.type);
	}
	// Four toasts for five frames: the self test shows none. The refused case below agrees, where
	// two self tests are among five frames and three toasts appear.
	const auto shown = std::vector<std::pair<QString, Ui::Toast::IconType>>{
		{ "Sound on", Ui::Toast::Success },
		{ "Operation Succeeded", Ui::Toast::Success },
		{ "Operation Succeeded", Ui::Toast::Success },
		{ "Sound off", Ui::Toast::Success },
	};
	EXPECT_EQ(texts, shown);
	// The confirmed value has to reach three places: the copy held by the settings block, the
	// session's record that the next opening starts from, and the printer itself.
	EXPECT_EQ(settings->record().specialParam2, 30);
	EXPECT_EQ(connected().specialParam2, 30);
	EXPECT_EQ(printer->setting(2), 30);
	CheckWidgetShot(*dialog->panel(), "device_details_settings", dialog->panel()->size(), {
		{ "Device Details", "Device Details", kDark, QRect(40, 14, 200, 24) },
		{ "Auto power off", "Auto power off", kGrey,
			QRect(settings->mapTo(dialog->panel(), QPoint(0, 0)), QSize(150, 26)) },
		{ "Sounds", "Sounds", kGrey,
			QRect(settings->mapTo(dialog->panel(), QPoint(0, 36)), QSize(150, 26)) },
		{ "Remaining (pcs)", dialog->panel()->labelInfo()->countCaption()->text(), kGrey,
			Area(dialog->panel()->labelInfo()->countCaption(), dialog->panel()) },
	});

	// The next opening shows the confirmed minutes even when its own
	// query gets no answer.
	dialog->close();
	// The closed dialog lives on for a moment, and openDetails() expects to find exactly one.
	ASSERT_TRUE(waitGone());
	printer->addFault({ SimFault::Kind::SilentSetting, 1 });
	const auto again = openDetails();
	ASSERT_NE(again, nullptr);
	// The second query was sent and left unanswered, so the 30 minutes below can only come from
	// the session's record.
	EXPECT_EQ(settingQueries(*printer), 2);
	EXPECT_TRUE(printer->logNow().contains("fault: settings query unanswered"));
	EXPECT_EQ(again->panel()->settings()->powerOffBox()->currentText(), "30 min");
}

TEST_F(DeviceDetailsWindow, RefusedSettingsRevertTheSwitchOnly) {
	struct Case {
		const char *name;
		SimFault fault;
	};
	// With -1 the fault outlasts a single command: the third toast is still a failure. The count
	// of 1 in the test above spoils one query only.
	const auto cases = std::vector<Case>{
		{ "refused", { SimFault::Kind::RejectSetting, -1 } },
		{ "unanswered", { SimFault::Kind::SilentSetting, -1 } },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		const auto printer = plug(kSettingsName, [](SimPrinterConfig &config) {
			config.setting1 = 0; // sound on
			config.setting2 = 0; // never read: 10 min
		});
		ASSERT_NE(printer, nullptr);
		auto toasts = ToastRecorder();
		const auto dialog = openDetails();
		ASSERT_NE(dialog, nullptr);
		const auto settings = dialog->panel()->settings();
		ASSERT_NE(settings, nullptr);
		EXPECT_EQ(settings->powerOffBox()->currentText(), "10 min");
		EXPECT_TRUE(settings->soundSwitch()->isSwitchedOn());
		// Added after the opening, since a silent printer would leave the opening's own settings
		// query unanswered too.
		printer->addFault(test.fault);

		QTest::mouseClick(settings->soundSwitch(), Qt::LeftButton);
		EXPECT_TRUE(settings->soundSwitch()->isSwitchedOn());
		EXPECT_EQ(settingFrames(*printer).size(), 1u);
		ASSERT_EQ(toasts.shown.size(), 1u);
		EXPECT_EQ(toasts.shown[0].text, "Operation Failed");
		EXPECT_EQ(toasts.shown[0].type, Ui::Toast::Failure);

		// Unlike the switch, the box keeps the refused choice, while the record stays at 10.
		// Choosing the same index again is no change for the combo box, so the count of frames
		// stays at 2.
		settings->powerOffBox()->setCurrentIndex(1);
		EXPECT_EQ(settings->powerOffBox()->currentText(), "20 min");
		settings->powerOffBox()->setCurrentIndex(1);
		EXPECT_EQ(settingFrames(*printer).size(), 2u);
		EXPECT_EQ(connected().specialParam2, 10);
		QTest::mouseClick(settings->calibrationButton(), Qt::LeftButton);
		QTest::mouseClick(settings->selfTestButton(), Qt::LeftButton);
		QTest::mouseClick(settings->selfTestButton(), Qt::LeftButton);
		EXPECT_EQ(settingFrames(*printer).size(), 5u);
		ASSERT_EQ(toasts.shown.size(), 3u);
		EXPECT_EQ(toasts.shown[2].text, "Operation Failed");
		delete dialog;
		reset();
		// row() keeps the row it made, with the record of the printer connected then. Forgetting
		// it makes the next case build a new one; the old row is a child of the list and is
		// deleted with it.
		_row = nullptr;
	}
}

TEST_F(DeviceDetailsWindow, TheLevelBarFollowsTheShareLeft) {
	struct Case {
		int remaining = 0;
		int total = 0;
		QByteArray label;
		int value = 0;
		QString colour;
		QString caption;
		QString count;
	};
	// The bar is the whole percentage left, rounded down and held to 100: 119 of 200 is 59.5 and
	// gives 59, 300 of 200 gives 100. The colour changes between 60 and 59, between 20 and 19, and
	// at 0, which 1 of 200 already reaches. A total of 0 gives 0 without dividing. The caption
	// turns to mm above a total of 1000, and an empty label id discards the printer's counts.
	const auto cases = std::vector<Case>{
		{ 120, 200, "L1", 60, "#1FABA5", "Remaining (pcs)", "120/200" },
		{ 119, 200, "L1", 59, "#F59A00", "Remaining (pcs)", "119/200" },
		{ 40, 200, "L1", 20, "#F59A00", "Remaining (pcs)", "40/200" },
		{ 39, 200, "L1", 19, "#D43030", "Remaining (pcs)", "39/200" },
		{ 5, 200, "L1", 2, "#D43030", "Remaining (pcs)", "5/200" },
		{ 1, 200, "L1", 0, "#EBEBEB", "Remaining (pcs)", "1/200" },
		{ 3, 0, "L1", 0, "#EBEBEB", "Remaining (pcs)", "3/0" },
		{ 900, 1001, "L1", 89, "#1FABA5", "Remaining (mm)", "900/1001" },
		{ 900, 1000, "L1", 90, "#1FABA5", "Remaining (pcs)", "900/1000" },
		{ 300, 200, "L1", 100, "#1FABA5", "Remaining (pcs)", "300/200" },
		{ 50, 200, "", 0, "#EBEBEB", "Remaining (pcs)", "0/0" },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(test.count.toStdString());
		const auto printer = plug(kLabelName, [&](SimPrinterConfig &config) {
			config.labelId = test.label;
			config.remaining = test.remaining;
			config.total = test.total;
		});
		ASSERT_NE(printer, nullptr);
		auto panel = DeviceDetails::CustomWidget(nullptr);
		panel.show();
		const auto block = panel.labelInfo();
		EXPECT_TRUE(block->isNeedView());
		EXPECT_EQ(block->levelBar()->value(), test.value);
		// Both stops of the gradient carry the same colour; one arg() call replaces both places of
		// %1.
		EXPECT_TRUE(block->levelBar()->styleSheet().contains(
			QString("stop:0 %1, stop:1 %1").arg(test.colour)));
		EXPECT_EQ(block->countCaption()->text(), test.caption);
		EXPECT_EQ(block->countLabel()->text(), test.count);
		EXPECT_EQ(
			block->nameLabel()->text(),
			test.label.isEmpty() ? QString("unkonw") : QString(test.label));
		// The warning row adds 14 pixels, and what lies below the block moves down with it.
		const auto warned = test.label.isEmpty();
		EXPECT_EQ(block->height(), warned ? 92 : 78);
		EXPECT_EQ(panel.settings(), nullptr);
		// Without an offer: 223 and the block.
		EXPECT_EQ(panel.height(), 223 + block->height());
		EXPECT_EQ(panel.firmwareCaption()->pos(), QPoint(28, 122 + block->height()));
		EXPECT_EQ(panel.separatorY(), 112 + block->height());
		EXPECT_FALSE(panel.redDot().has_value());
		// plug() uses the same bus number and address each time, so the bus has to be empty before
		// the next printer arrives.
		reset();
	}
}

TEST_F(DeviceDetailsWindow, TheCardShowsThePrinterAndItsOffer) {
	const auto printer = plug(kSettingsName, [](SimPrinterConfig &config) {
		config.serialNumber = "SN-1234";
		config.firmwareVersion = "F1.0";
		config.hardwareVersion = "H2.1";
		config.labelId = "L-50x30";
		config.remaining = 0;
		config.total = 200;
		config.statusBits = 0x8000;
	});
	ASSERT_NE(printer, nullptr);
	// Returns once the session's record reports an update, so the panel opened next is built with
	// the hint.
	offer("2.0.1", "/files/fw.bin");
	const auto dialog = openDetails();
	ASSERT_NE(dialog, nullptr);
	const auto panel = dialog->panel();
	const auto block = panel->labelInfo();
	ASSERT_NE(panel->settings(), nullptr);
	ASSERT_NE(panel->updateHint(), nullptr);
	EXPECT_EQ(block->height(), 92);
	EXPECT_TRUE(block->warningText()->isVisible());
	// The label block with its warning row and the settings block. The offer adds the hint's 57
	// pixels to the plain 223, hence 280: the panel is 280 + 254 = 534 high and the dialog, with
	// 10 pixels around it, 554.
	const auto extra = 92 + 162;
	EXPECT_EQ(panel->extraHeight(), extra);
	EXPECT_EQ(panel->size(), QSize(385, 280 + extra));
	EXPECT_EQ(dialog->size(), QSize(405, 300 + extra));
	EXPECT_EQ(panel->settings()->pos().y(), 118 + 92);
	EXPECT_EQ(panel->separatorY(), 112 + 92);
	EXPECT_EQ(panel->firmwareCaption()->pos(), QPoint(28, 122 + extra));
	EXPECT_EQ(panel->hardwareCaption()->pos(), QPoint(28, 160 + extra));
	EXPECT_EQ(panel->redDot(), QRect(360, 140 + extra, 6, 6));
	EXPECT_EQ(panel->updateHint()->pos().y(), panel->height() - 57 - 7);
	EXPECT_EQ(panel->nameLine()->text(), "SN-1234");
	EXPECT_TRUE(panel->powerIcon()->isVisible());
	EXPECT_TRUE(panel->separator()->isVisible());
	const auto shot = CheckWidgetShot(*panel, "device_details_offer", panel->size(), {
		{ "Device Details", "Device Details", kDark, QRect(40, 14, 200, 24) },
		{ "Connected", "Connected", kAccent, QRect(68, 81, 100, 20) },
		{ "Firmware Version", panel->firmwareCaption()->text(), kGrey,
			Area(panel->firmwareCaption(), panel) },
		{ "Hardware Version", panel->hardwareCaption()->text(), kGrey,
			Area(panel->hardwareCaption(), panel) },
		{ "Out of label, please replace!", block->warningText()->text(), kRed,
			Area(block->warningText(), panel) },
	});
	// The middle of the 6 by 6 dot checked above, 3 pixels in from its corner, away from the
	// smoothed edge.
	EXPECT_EQ(QColor(shot.pixel(363, 143 + extra)), kRed);

	// The block's texts follow the printer; the bar does not.
	printer->setLoadedLabel("L-NEW", 150, 200);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return block->countLabel()->text() == "150/200";
	}, kWaitMs));
	EXPECT_EQ(block->nameLabel()->text(), "L-NEW");
	// 150 of 200 are left now, yet the block keeps the height it was built with.
	EXPECT_EQ(block->height(), 92);

	// "Update Now" twice asks once: the firmware dialog replaces every
	// layer and the details go, the list staying hidden.
	QTest::mouseClick(panel->updateHint()->button(), Qt::LeftButton);
	EXPECT_TRUE(waitGone());
	EXPECT_NE(topDialog<Dialog::FirmwareUpdateDialog>(), nullptr);
	EXPECT_FALSE(_list->isVisible());
	// TearDown() deletes only the details dialogs, so the firmware dialog is closed here.
	Dialog::hideDialog();
}

TEST_F(DeviceDetailsWindow, AModelWithoutLabelOrSettingsShowsVersionsOnly) {
	// The printer does report a label; the block stays hidden because the model is not among those
	// listed for labels.
	const auto printer = plug(kPlainName, [](SimPrinterConfig &config) {
		config.labelId = "L1";
		config.remaining = 10;
		config.total = 20;
	});
	ASSERT_NE(printer, nullptr);
	const auto dialog = openDetails();
	ASSERT_NE(dialog, nullptr);
	const auto panel = dialog->panel();
	EXPECT_FALSE(panel->labelInfo()->isVisible());
	EXPECT_EQ(panel->settings(), nullptr);
	EXPECT_EQ(panel->updateHint(), nullptr);
	EXPECT_EQ(panel->size(), QSize(385, 223));
	EXPECT_EQ(panel->firmwareCaption()->pos(), QPoint(28, 122));
	EXPECT_EQ(panel->hardwareCaption()->pos(), QPoint(28, 160));
	// plug() leaves the serial number empty unless a test sets one; the line then falls back to
	// the printer's name.
	EXPECT_EQ(panel->nameLine()->text(), QString(kPlainName));
	EXPECT_FALSE(panel->powerIcon()->isVisible());
	// Models without settings get no settings query either.
	EXPECT_EQ(panel->separatorY(), 112);
}

TEST_F(DeviceDetailsWindow, OnlyTheSettingsModelsFollowTheLabelAndTheOfferFiresOnce) {
	const auto printer = plug(kLabelName, [](SimPrinterConfig &config) {
		config.labelId = "L-OLD";
		config.remaining = 10;
		config.total = 20;
	});
	ASSERT_NE(printer, nullptr);
	auto panel = DeviceDetails::CustomWidget(nullptr);
	const auto polls = printer->requestsAnswered();
	printer->setLoadedLabel("L-NEW", 15, 20);
	// Nothing is expected to change, so the test first makes sure that a change had its chance:
	// the worker holds the new count, further polls were answered, and queued calls are delivered
	// below.
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return Session->worker()->deviceInfo().remainingCount() == 15
			&& printer->requestsAnswered() > polls + 2;
	}, kWaitMs));
	QCoreApplication::processEvents();
	EXPECT_EQ(panel.labelInfo()->nameLabel()->text(), "L-OLD");
	EXPECT_EQ(panel.labelInfo()->countLabel()->text(), "10/20");

	auto hint = DeviceDetails::updateFirewareWidget("2.0.1", nullptr);
	auto requests = 0;
	// Declared after the counter and the hint, so the subscription ends before either of them is
	// destroyed.
	auto lifetime = rpl::lifetime();
	hint.requests() | rpl::with_next([&](int value) {
		EXPECT_EQ(value, 1);
		++requests;
	}, lifetime);
	hint.show();
	QTest::mouseClick(hint.button(), Qt::LeftButton);
	QTest::mouseClick(hint.button(), Qt::LeftButton);
	EXPECT_EQ(requests, 1);
	EXPECT_EQ(hint.size(), QSize(353, 57));
}

TEST_F(DeviceDetailsWindow, AnErrorCodeOrNoPrinterHidesTheBlock) {
	const auto printer = plug(kLabelName, [](SimPrinterConfig &config) {
		config.labelId = "L1";
		config.remaining = 10;
		config.total = 20;
	}, { { SimFault::Kind::Error, -1, 3 } });
	ASSERT_NE(printer, nullptr);
	// The error arrives with a later poll; a panel built before that would still show the label.
	ASSERT_TRUE(QTest::qWaitFor([] {
		return Session->worker()->deviceInfo().errorCode() == 3;
	}, kWaitMs));
	{
		auto panel = DeviceDetails::CustomWidget(nullptr);
		EXPECT_FALSE(panel.labelInfo()->isNeedView());
		EXPECT_EQ(panel.height(), 223);
	}
	reset();
	auto panel = DeviceDetails::CustomWidget(nullptr);
	// Without a printer the texts are the same as for a printer with an empty label id.
	EXPECT_EQ(panel.labelInfo()->countLabel()->text(), "0/0");
	EXPECT_EQ(panel.labelInfo()->nameLabel()->text(), "unkonw");
	EXPECT_FALSE(panel.powerIcon()->isVisible());
	EXPECT_EQ(panel.height(), 223);
}

TEST_F(DeviceDetailsWindow, ALabelNameWithoutAnEndIsReadWithinTheCopy) {
	const auto printer = plug(kLabelName, [](SimPrinterConfig &config) {
		// 15 bytes filling the field, the last one no UTF-8.
		config.labelId = QByteArray(14, 'N') + char(0xC3);
		config.remaining = 10;
		config.total = 20;
		config.firmwareMajor = 0x41;
	});
	ASSERT_NE(printer, nullptr);
	auto panel = DeviceDetails::CustomWidget(nullptr);
	// Only the start is fixed, as the text made of the broken last byte is not. A decoded name
	// never has more characters than it had bytes, so the size shows that reading stopped within
	// the copy.
	const auto name = panel.labelInfo()->nameLabel()->text();
	EXPECT_TRUE(name.startsWith(QString(14, 'N'))) << name.toStdString();
	EXPECT_LE(name.size(), DeviceDetails::LabelInfoWidget::kStatusCopy - 16);
}

TEST_F(DeviceDetailsWindow, TheDialogFollowsTheListAndClosesAsAsked) {
	// Keeps the closing delay at its full length, so that the dialog can still be seen as visible
	// right after the click on its close button.
	_waits->keep(200);
	const auto printer = plug(kSettingsName);
	ASSERT_NE(printer, nullptr);
	keepHeartbeatsAway();
	const auto dialog = openDetails();
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->anchor(), _list);
	EXPECT_TRUE(DeviceDetails::isView);
	EXPECT_FALSE(_list->isVisible());
	// The dialog has a margin of 10 pixels on each side, so its panel lies exactly over the list's
	// corner.
	const auto corner = [&] {
		return _list->mapToGlobal(QPoint()) - QPoint(10, 10);
	};
	EXPECT_EQ(dialog->pos(), corner());
	EXPECT_EQ(dialog->size(), dialog->panel()->size() + QSize(20, 20));

	// Any move re-anchors it.
	_list->move(320, 90);
	QCoreApplication::processEvents();
	EXPECT_EQ(dialog->pos(), corner());

	// A press inside keeps it.
	QTest::mousePress(dialog->panel()->settings()->calibrationButton(), Qt::LeftButton);
	QTest::mouseRelease(dialog->panel()->settings()->calibrationButton(), Qt::LeftButton);
	EXPECT_TRUE(dialog->isVisible());

	// Action 1 acts as 0; close shows the list at once and the dialog
	// goes 200 ms later.
	QTest::mouseClick(dialog->panel()->closeButton(), Qt::LeftButton);
	EXPECT_TRUE(_list->isVisible());
	EXPECT_FALSE(DeviceDetails::isView);
	EXPECT_TRUE(dialog->isVisible());
	ASSERT_TRUE(waitGone());

	// A press outside rejects it and does not reach the widget under it.
	const auto second = openDetails();
	ASSERT_NE(second, nullptr);
	auto pressed = 0;
	const auto target = new QPushButton("under", _main->window());
	// Left of the dialog, which begins at x = 310 in the window after the move to 320; the button
	// ends at 90.
	target->setGeometry(10, 500, 80, 30);
	target->show();
	QObject::connect(target, &QPushButton::pressed, [&] { ++pressed; });
	QTest::mousePress(target, Qt::LeftButton);
	EXPECT_EQ(pressed, 0);
	EXPECT_TRUE(_list->isVisible());
	EXPECT_FALSE(DeviceDetails::isView);
	ASSERT_TRUE(waitGone());
	QTest::mouseRelease(target, Qt::LeftButton);
	delete target;

	// An unplug closes it and shows the list; every opening queried anew.
	const auto third = openDetails();
	ASSERT_NE(third, nullptr);
	EXPECT_EQ(settingQueries(*printer), 3);
	EXPECT_FALSE(_list->isVisible());
	// A change of the list alone must not close the dialog while its printer is still connected.
	Session->notifyPrinterListChanged(1);
	QCoreApplication::processEvents();
	EXPECT_TRUE(third->isVisible());
	// The bus number and address that plug() gave the printer.
	Bus->depart(1, 5);
	ASSERT_TRUE(waitGone());
	EXPECT_TRUE(_list->isVisible());
}

TEST_F(DeviceDetailsWindow, AMoveBeforeTheAnchorOrAfterItWentIsSkipped) {
	const auto printer = plug(kSettingsName);
	ASSERT_NE(printer, nullptr);
	// Created directly, not through the row, so it has no anchor yet and a moving widget gives it
	// nothing to follow.
	const auto dialog = new DeviceDetails(true, _main->window());
	const auto start = dialog->pos();
	_list->move(200, 100);
	QCoreApplication::processEvents();
	EXPECT_EQ(dialog->pos(), start);
	const auto list = new QWidget(_main->window());
	dialog->setAnchor(list);
	delete list;
	// The dialog reacts to moves of other widgets as well, so this one reaches it after its anchor
	// was deleted. The anchor must read as null by then, not as a pointer to the deleted list.
	_list->move(210, 100);
	QCoreApplication::processEvents();
	EXPECT_EQ(dialog->anchor(), nullptr);
	delete dialog;
}

} // namespace
} // namespace Tests
