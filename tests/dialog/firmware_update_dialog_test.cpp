/*
 * Drives the firmware update dialog from the offer on a printer's card to the end of the transfer,
 * against a simulated printer and prepared download answers. A case usually plugs a printer, makes
 * an offer, routes an image to its address, opens the dialog with openUpdate() and waits with
 * waitEnded(); then it compares the printer's log and the received image with what was served. The
 * global flags isRunUpdateTask and isRunPrintTask tie the dialog to the printer's own work, and
 * several cases check that the first is down again afterwards. Dialogs built without a parent skip
 * the layers to test start() or setProgress() directly.
 */
#include "device_details_fixture.h"

#include "support/test_integration.h"

#include <QtCore/QFile>

#include <gsl/gsl>
#include <QtCore/QRegularExpression>

namespace Tests {
namespace {

using Dialog::FirmwareUpdateDialog;

const auto kFilePath = kFirmwarePath;

// Byte i is (7 * i + 3) mod 256: 3, 10, 17 and so on, up to 255 at i = 36 and then 6. Because 7 is
// odd, the pattern repeats only after 256 bytes, so a small shift inside the transfer makes the
// received image differ.
[[nodiscard]] QByteArray Image(int size) {
	auto result = QByteArray(size, '\0');
	for (auto i = 0; i != size; ++i) {
		result[i] = char(uchar((i * 7 + 3) & 0xFF));
	}
	return result;
}

// Feeds the triples to one dialog in order and collects the bar's value after each. The dialog
// keeps its state between triples and between calls, so a later call starts where the earlier one
// stopped.
[[nodiscard]] std::vector<int> Bars(
		FirmwareUpdateDialog &dialog,
		const std::vector<std::tuple<int, int, int>> &tuples) {
	auto result = std::vector<int>();
	for (const auto &[a, b, c] : tuples) {
		dialog.setProgress(a, b, c);
		result.push_back(dialog.progressBar()->value());
	}
	return result;
}

class FirmwareUpdateWindow : public DeviceDetailsWindow {
protected:
	[[nodiscard]] FirmwareUpdateDialog *dialog() const {
		return topDialog<FirmwareUpdateDialog>();
	}
	// From the row's badge to the running firmware dialog. `opened` sees
	// the dialog as the click made it, before its start can run.
	FirmwareUpdateDialog *openUpdate(
			Fn<void(FirmwareUpdateDialog*)> opened = nullptr) {
		EXPECT_TRUE(row()->badge()->isVisible());
		const auto details = openDetails();
		// The ASSERT macros return without a value and cannot be used in a function that returns a
		// pointer, so a missing offer is recorded with ADD_FAILURE and handed on as null. Callers
		// assert on the result before using it.
		if (!details || !details->panel()->updateHint()) {
			ADD_FAILURE() << "no offer on the card";
			return nullptr;
		}
		QTest::mouseClick(
			details->panel()->updateHint()->button(),
			Qt::LeftButton);
		if (const auto made = dialog(); made && opened) {
			opened(made);
		}
		EXPECT_TRUE(waitGone());
		// Looked up anew instead of returning the pointer from the click: a dialog that went away
		// during the wait gives null here, not a dangling pointer.
		return dialog();
	}
	// The main button is hidden while the update runs and appears with either outcome, so true
	// means ended, not succeeded; callers ask succeeded() next. isVisible() also needs the parents
	// to be shown, so dialogs that are never shown are polled with isVisibleTo() instead.
	[[nodiscard]] bool waitEnded(FirmwareUpdateDialog *dialog) {
		return QTest::qWaitFor([&] {
			return dialog->mainButton()->isVisible();
		}, kWaitMs);
	}
	// The setting ends with a slash, as file names are appended to it directly.
	[[nodiscard]] QString folder() const {
		return Core::App().settings().updateFolder.current();
	}
};

TEST_F(FirmwareUpdateWindow, TheBarFollowsTheStepsAndChunks) {
	// Never shown, so isVisible() would be false for its buttons whatever their state;
	// isVisibleTo() and isHidden() are used below for that reason.
	auto dialog = FirmwareUpdateDialog(nullptr);
	// A first number of zero or more is the bar's value itself. With -1 the bar is 30 + 60 * done
	// / total: 2 of 5 gives 30 + 24 = 54 and 4 of 5 gives 78. A total of -1 stays at 30, and a
	// total of 999999 reports success and jumps to 100.
	EXPECT_EQ(
		Bars(dialog, { { 0, 0, 0 }, { 5, 0, 0 }, { 15, 0, 0 }, { -1, -1, 0 },
			{ -1, 5, 0 }, { -1, 5, 1 }, { -1, 5, 2 }, { -1, 5, 3 },
			{ -1, 5, 4 }, { -1, 999999, 0 } }),
		(std::vector<int>{ 0, 5, 15, 30, 30, 42, 54, 66, 78, 100 }));
	EXPECT_TRUE(dialog.succeeded());
	EXPECT_EQ(dialog.percentLabel().text(), "100%");
	EXPECT_EQ(dialog.mainButton()->text(), "Close");
	EXPECT_FALSE(dialog.exitButton()->isVisibleTo(&dialog));
	// The same dialog runs again after its success. Fractions are cut, not rounded: 1 of 100 is
	// 30.6 and shows 30, 2 is 31.2 and shows 31, 3 is 31.8 and still shows 31, 4 is 32.4 and shows
	// 32.
	EXPECT_EQ(
		Bars(dialog, { { -1, 100, 0 }, { -1, 100, 1 }, { -1, 100, 2 },
			{ -1, 100, 3 }, { -1, 100, 4 } }),
		(std::vector<int>{ 30, 30, 31, 31, 32 }));
	EXPECT_EQ(dialog.percentLabel().text(), "32%");
	// Failure is reported either by a total of 100000 or by a negative chunk number. Each round
	// first goes back to a running state at 30 + 60 * 10 / 200 = 33, so the second failure is not
	// just what the first one left behind.
	for (const auto &[b, c] : { std::pair{ 100000, 0 }, std::pair{ 5, -1 } }) {
		dialog.setProgress(-1, 200, 10);
		EXPECT_EQ(dialog.progressBar()->value(), 33);
		dialog.setProgress(-1, b, c);
		EXPECT_FALSE(dialog.succeeded());
		EXPECT_EQ(dialog.mainButton()->text(), "Try again");
		EXPECT_FALSE(dialog.exitButton()->isHidden());
		EXPECT_EQ(dialog.titleLabel().text(), "Updating firmware");
	}
}

TEST_F(FirmwareUpdateWindow, TheRunningDialogAtHalfway) {
	// The start a second after the showing waits the whole second.
	_waits->keep(1000);
	Dialog::show(
		object_ptr<FirmwareUpdateDialog>(_main->window()),
		Dialog::LayerOption::ReplaceAll);
	const auto update = dialog();
	ASSERT_NE(update, nullptr);
	// Set by hand to 2 of 5, which is 54; no offer and no download stand behind this dialog.
	update->setProgress(-1, 5, 2);
	EXPECT_EQ(update->progressBar()->value(), 54);
	CheckWidgetShot(*update, "firmware_update_54", QSize(500, 164), {
		{ update->titleLabel().text(), "Updating firmware…", kDark,
			update->titleLabel().geometry() },
		{ update->percentLabel().text(), "54%", kGrey,
			update->percentLabel().geometry() },
	});
	Dialog::hideDialog();
}

TEST_F(FirmwareUpdateWindow, FromTheBadgeToAnUpdatedPrinterOverBluetooth) {
	// A global that outlives the test, so the old value is kept for the cleanup below.
	const auto saved = preFix;
	preFix = { "PLH" };
	const auto adapter = std::make_shared<SimBluetoothAdapter>();
	Session->bluetooth()->setPlatform(adapter);
	// Runs when the scope ends, also when an ASSERT returns early. The worker is stopped before
	// the platform is taken away, and events still queued are handled after that. Declared after
	// the adapter, it runs before the test lets go of the adapter.
	const auto restore = gsl::finally([&] {
		doPrinting::isRunUpdateTask = false;
		Session->worker()->stop(0);
		Session->bluetooth()->setPlatform(nullptr);
		QCoreApplication::processEvents();
		preFix = saved;
	});
	// Restarts and reconnections run on other threads; a frame's hand-off
	// to the link and its reply are waited for in full: the main thread
	// that takes the heartbeat's frame is busy opening the dialogs.
	_waits.reset();
	_waits.emplace(10);
	_waits->keep(doPrinting::kBluetoothReplyWait);
	// A heartbeat that the dialogs' opening keeps from the link longer
	// than that still drops the printer.
	keepHeartbeatsAway();

	auto config = SimPrinterConfig();
	config.model = 1;
	config.name = allow_dev_list()->modelName(1);
	config.firmwareVersion = "F1.0";
	config.flashedFirmwareVersion = "2.0.1";
	auto device = SimBluetoothDevice();
	device.info = ClassicRecord("PLH01-BT", "00:00:00:00:02:01");
	device.printer = std::make_shared<SimPrinter>(config);
	device.fragmentSize = 7;
	device.delayMs = 1;
	const auto printer = device.printer;
	adapter->addDevice(device);
	Session->scanBluetooth(BluetoothClient::ModeAuto, false);
	adapter->report(device.info);
	adapter->finishDiscovery();
	// Copied out of the list, so that connect() gets a pointer to a record the test itself owns.
	// With several entries of that name the last one would win.
	auto listed = std::optional<PrinterBaseInfo>();
	for (const auto &entry : SessionPrinters(*Session)) {
		if (RecordText(entry.name) == "PLH01-BT") {
			listed = entry;
		}
	}
	ASSERT_TRUE(listed.has_value());
	Session->connect(&*listed, 0);
	ASSERT_TRUE(QTest::qWaitFor([] {
		return Session->worker()->connected();
	}, kWaitMs));

	const auto image = Image(8193);
	offerUntilUpdated("2.0.1", image);
	// Taken before the update: a higher count afterwards shows that a new socket was made on the
	// way, so the printer was connected again and did not just stay on the old link.
	const auto sockets = adapter->socketsMade();
	const auto update = openUpdate();
	ASSERT_NE(update, nullptr);
	ASSERT_TRUE(waitEnded(update));
	EXPECT_TRUE(update->succeeded());
	EXPECT_GT(adapter->socketsMade(), sockets);
	EXPECT_EQ(printer->upgradeImage(), image);
	EXPECT_TRUE(printer->upgradeFlashed());
	EXPECT_TRUE(printer->violations().isEmpty())
		<< printer->violations().join("\n").toStdString();
	EXPECT_FALSE(doPrinting::isRunUpdateTask);
	EXPECT_FALSE(QFile::exists(folder() + "fw_2.0.1.bin"));
}

TEST_F(FirmwareUpdateWindow, AddressesAndFileNames) {
	const auto names = std::vector<std::pair<QString, QString>>{
		{ "https://h.example/fw/a_1.bin", "a_1.bin" },
		{ "https://h.example/fw/a%20b.bin?x=1", "a b.bin" },
		{ "https://h.example/fw/", "firmware.bin" },
		{ "https://h.example/fw/..", "firmware.bin" },
		{ "https://h.example/fw/..%2F..%2Fx.bin", "firmware.bin" },
		{ "https://h.example/fw/a%5Cb.bin", "firmware.bin" },
	};
	// The name is the last part of the path, without the query and with percent codes decoded: %20
	// becomes a space and ?x=1 goes. An empty part, two dots, or a decoded slash or backslash
	// gives the fixed name, since those could point to another folder.
	for (const auto &[url, name] : names) {
		EXPECT_EQ(FirmwareUpdateDialog::LocalFileName(url), name)
			<< url.toStdString();
	}
	// The test server's base address is http: http goes too.
	const auto addresses = std::vector<std::pair<QString, bool>>{
		{ "https://h.example/fw.bin", true },
		{ "http://h.example/fw.bin", true },
		{ "ftp://h.example/fw.bin", false },
		{ "file:///etc/passwd", false },
		{ "not a url", false },
		{ "javascript:alert(1)", false },
	};
	// The scheme decides: http and https pass, while ftp, file, javascript and text that is no URL
	// do not.
	for (const auto &[url, allowed] : addresses) {
		EXPECT_EQ(FirmwareUpdateDialog::IsAllowedAddress(url), allowed)
			<< url.toStdString();
	}
}

TEST_F(FirmwareUpdateWindow, FromTheBadgeToAnUpdatedPrinterOverUsb) {
	const auto printer = plug(kSettingsName, [](SimPrinterConfig &config) {
		config.firmwareVersion = "F1.0";
	});
	ASSERT_NE(printer, nullptr);
	offer("2.0.1", kFilePath);
	const auto image = Image(40960);
	_offers->route(kFilePath, FakeResponse::Ok(image));
	// An older file of that name is replaced.
	QDir().mkpath(folder());
	{
		auto old = QFile(folder() + "fw_2.0.1.bin");
		ASSERT_TRUE(old.open(QIODevice::WriteOnly));
		old.write("old");
	}
	// Followed from the start: a loaded machine may run the start, and
	// the download with it, while the details close.
	auto bars = std::vector<int>();
	// The connection writes to bars by reference for as long as the bar lives. So bars is declared
	// before the dialog opens, and the test waits at its end until the dialog is gone.
	const auto update = openUpdate([&](FirmwareUpdateDialog *made) {
		QObject::connect(
			made->progressBar(),
			&QProgressBar::valueChanged,
			[&](int value) { bars.push_back(value); });
	});
	ASSERT_NE(update, nullptr);
	EXPECT_EQ(update->size(), QSize(500, 164));
	EXPECT_FALSE(_list->isVisible());
	EXPECT_FALSE(update->mainButton()->isVisible());
	CheckWidgetShot(*update, "firmware_update_waiting", QSize(500, 164), {
		{ update->titleLabel().text(), "Updating firmware…", kDark,
			update->titleLabel().geometry() },
		{ "Keep printer connected", "Keep printer connected", kGrey,
			QRect(91, 57, 200, 17) },
	});
	ASSERT_TRUE(waitEnded(update));
	EXPECT_TRUE(update->succeeded());
	// The jumps of 12 are 60 points over five chunks. There is no 90 for the fifth chunk, because
	// the finish takes the bar straight to 100. valueChanged reports changes only, so steps that
	// give the same value leave one entry.
	EXPECT_EQ(bars, (std::vector<int>{ 5, 15, 30, 42, 54, 66, 78, 100 }));
	EXPECT_EQ(update->size(), QSize(500, 224));
	EXPECT_EQ(update->mainButton()->text(), "Close");
	EXPECT_FALSE(update->exitButton()->isVisible());
	CheckWidgetShot(*update, "firmware_update_success", QSize(500, 224), {
		{ update->titleLabel().text(), "Updating firmware", kDark,
			update->titleLabel().geometry() },
		{ "Update successful!", "Update successful!", kAccent,
			QRect(112, 57, 200, 17) },
	});
	EXPECT_EQ(printer->upgradeImage(), image);
	EXPECT_TRUE(printer->upgradeFlashed());
	EXPECT_TRUE(printer->violations().isEmpty())
		<< printer->violations().join("\n").toStdString();
	EXPECT_EQ(_offers->hits(kFilePath), 1);
	EXPECT_FALSE(QFile::exists(folder() + "fw_2.0.1.bin"));
	EXPECT_FALSE(doPrinting::isRunUpdateTask);

	// "Close" closes the layer.
	QTest::mouseClick(update->mainButton(), Qt::LeftButton);
	EXPECT_TRUE(QTest::qWaitFor([&] { return dialog() == nullptr; }, kWaitMs));
}

TEST_F(FirmwareUpdateWindow, TheUpdatedPrinterComesBackWithItsVersionAndPrints) {
	const auto printer = plug(kSettingsName, [](SimPrinterConfig &config) {
		config.firmwareVersion = "F1.0";
		config.flashedFirmwareVersion = "2.0.1";
	});
	ASSERT_NE(printer, nullptr);
	const auto image = Image(8193);
	offerUntilUpdated("2.0.1", image);
	const auto details = openDetails();
	ASSERT_NE(details, nullptr);
	ASSERT_NE(details->panel()->updateHint(), nullptr);
	EXPECT_EQ(details->panel()->firmwareValue()->text(), "F1.0");
	QTest::mouseClick(details->panel()->updateHint()->button(), Qt::LeftButton);
	ASSERT_TRUE(waitGone());
	const auto update = dialog();
	ASSERT_NE(update, nullptr);
	ASSERT_TRUE(waitEnded(update));
	ASSERT_TRUE(update->succeeded());
	EXPECT_EQ(printer->upgradeImage(), image);
	EXPECT_TRUE(printer->violations().isEmpty())
		<< printer->violations().join("\n").toStdString();
	// From the information to the finish nothing but the transfer went
	// to the printer, and no band since the restart (whose reconnection
	// checks the status once).
	const auto log = printer->logNow();
	// indexOf() gives -1 for a missing line, so the three ASSERTs prove both that the lines are
	// there and that they come in the order enter, information, finish.
	const auto enter = log.indexOf("upgrade: enter");
	const auto info = log.indexOf(QRegularExpression("^upgrade: \\d+ bytes$"));
	const auto finish = log.indexOf("upgrade: finish");
	ASSERT_GE(enter, 0);
	ASSERT_GT(info, enter);
	ASSERT_GT(finish, info);
	// Before the information other traffic is allowed, only no print data; after it each line up
	// to the finish has to belong to the upgrade.
	for (auto i = enter + 1; i != info; ++i) {
		EXPECT_FALSE(log[i].startsWith("band")) << log[i].toStdString();
	}
	for (auto i = info + 1; i != finish; ++i) {
		EXPECT_TRUE(log[i].startsWith("upgrade: "))
			<< log.mid(enter, finish - enter + 1).join("\n").toStdString();
	}

	// The session connects it again with its new version, the server
	// offers nothing more and a page prints.
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return Session->worker()->connected()
			&& RecordText(connected().firmwareVersion) == "2.0.1";
	}, kWaitMs));
	Session->worker()->getUpdateInfo();
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return _offers->hits("/version/firmware") >= 2;
	}, kWaitMs));
	// Nothing signals that an answer without an offer has been handled, so a short wait gives it
	// time; otherwise the next check could pass too early.
	QTest::qWait(50);
	EXPECT_EQ(connected().hasUpdate, 0);
	Dialog::hideDialog();
	_list->show();
	// Deleted and cleared in one step, so that row() cannot return the row that was built before
	// the update.
	delete std::exchange(_row, nullptr);
	EXPECT_FALSE(row()->badge()->isVisible());
	const auto again = openDetails();
	ASSERT_NE(again, nullptr);
	EXPECT_EQ(again->panel()->firmwareValue()->text(), "2.0.1");
	EXPECT_EQ(again->panel()->updateHint(), nullptr);
	delete again;
	const auto pages = printer->pagesNow();
	printPage();
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return printer->pagesNow() == pages + 1;
	}, kWaitMs));
}

TEST_F(FirmwareUpdateWindow, EveryRefusalOfThePrinterEndsInFailureAndTryAgainWorks) {
	struct Case {
		const char *name;
		QByteArray printer;
		SimFault fault;
	};
	const auto cases = std::vector<Case>{
		{ "information refused", kSettingsName,
			{ SimFault::Kind::RejectUpgradeInfo, -1 } },
		{ "end refused", kPrefixedName,
			{ SimFault::Kind::RejectUpgradeEnd, 1 } },
		{ "a chunk unanswered", kSettingsName,
			{ SimFault::Kind::NoReply, 1, 0, 0, 0, 2 } },
	};
	for (const auto &[name, printerName, fault] : cases) {
		SCOPED_TRACE(name);
		const auto printer = plug(printerName);
		ASSERT_NE(printer, nullptr);
		offer("2.0.1", kFilePath);
		_offers->route(kFilePath, FakeResponse::Ok(Image(40960)));
		printer->addFault(fault);
		// The counter may already hold earlier rounds, so each round measures from its own start:
		// one fetch for the failed attempt and one for the second, as the file is deleted on
		// failure.
		const auto fetched = _offers->hits(kFilePath);
		const auto update = openUpdate();
		ASSERT_NE(update, nullptr);
		ASSERT_TRUE(waitEnded(update));
		EXPECT_FALSE(update->succeeded());
		EXPECT_EQ(update->mainButton()->text(), "Try again");
		EXPECT_FALSE(doPrinting::isRunUpdateTask);
		EXPECT_FALSE(QFile::exists(folder() + "fw_2.0.1.bin"));
		// The refusal came after the printer had entered the upgrade, which sets these cases apart
		// from a failed download.
		EXPECT_TRUE(printer->logNow().contains("upgrade: enter"));

		// The faults go before the click that starts the second attempt. The waitEnded() after it
		// relies on the click hiding the button, or it would return at once with the old failure.
		printer->clearFaults();
		QTest::mouseClick(update->mainButton(), Qt::LeftButton);
		ASSERT_TRUE(waitEnded(update));
		EXPECT_TRUE(update->succeeded());
		EXPECT_TRUE(printer->upgradeFlashed());
		EXPECT_EQ(_offers->hits(kFilePath), fetched + 2);
		ASSERT_TRUE(QTest::qWaitFor([&] {
			return Session->worker()->connected()
				&& doPrinting::isRunPrintTask;
		}, kWaitMs));
		const auto pages = printer->pagesNow();
		printPage();
		EXPECT_TRUE(QTest::qWaitFor([&] {
			return printer->pagesNow() == pages + 1;
		}, kWaitMs));
		Dialog::hideDialog();
		EXPECT_TRUE(QTest::qWaitFor([&] {
			return dialog() == nullptr;
		}, kWaitMs));
		// The next round has to start like the first: no printer, no old row, and the list shown
		// again, because openUpdate() expects a visible badge.
		reset();
		delete std::exchange(_row, nullptr);
		_list->show();
	}
}

TEST_F(FirmwareUpdateWindow, APrintJobDelaysTheTransferAndAnotherPrinterGetsNothing) {
	const auto printer = plug(kSettingsName);
	ASSERT_NE(printer, nullptr);
	offer("2.0.1", kFilePath);
	_offers->route(kFilePath, FakeResponse::Ok(Image(100)));
	// The printer takes its time over the job.
	printer->addFault({ SimFault::Kind::Busy, 15 });
	printPage();
	// The update is opened only after a band was refused, so the job is surely under way and the
	// dialog has something to wait for.
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return printer->logNow().contains("band refused: busy");
	}, kWaitMs));
	const auto update = openUpdate();
	ASSERT_NE(update, nullptr);
	ASSERT_TRUE(waitEnded(update));
	EXPECT_TRUE(update->succeeded());
	const auto log = printer->logNow();
	// This indexOf() matches whole lines only, so the trailing .* has to take in what follows the
	// word "done".
	const auto done = log.indexOf(QRegularExpression("page 1 of 1 done.*"));
	ASSERT_GE(done, 0) << log.join("\n").toStdString();
	EXPECT_GT(log.indexOf("upgrade: enter"), done);
	Dialog::hideDialog();
	EXPECT_TRUE(QTest::qWaitFor([&] { return dialog() == nullptr; }, kWaitMs));
	reset();

	// The offer was for the first printer; by the transfer another one
	// is connected.
	const auto first = plug(kSettingsName);
	ASSERT_NE(first, nullptr);
	offer("2.0.1", kFilePath);
	// The order matters: the dialog is built while the printer with the offer is connected, and
	// started when only the other one is.
	auto stale = FirmwareUpdateDialog(nullptr);
	reset();
	const auto other = plug(kLabelName);
	ASSERT_NE(other, nullptr);
	stale.start();
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return stale.mainButton()->isVisibleTo(&stale);
	}, kWaitMs));
	EXPECT_FALSE(stale.succeeded());
	EXPECT_FALSE(other->logNow().contains("upgrade: enter"));
	EXPECT_FALSE(doPrinting::isRunUpdateTask);
}

TEST_F(FirmwareUpdateWindow, FailedDownloadsSendNothingAndTryAgainFetchesAgain) {
	struct Case {
		const char *name;
		FakeResponse response;
	};
	auto missing = FakeResponse::Ok("not here");
	missing.status = 404;
	const auto cases = std::vector<Case>{
		{ "404", missing },
		{ "dropped", FakeResponse::Drop() },
		{ "empty", FakeResponse::Ok(QByteArray()) },
		{ "html", FakeResponse::Ok("<!DOCTYPE html><html>login</html>") },
	};
	// The 404 has a body, so its status gives it away; the html page comes as an Ok answer, and
	// only its content does.
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		const auto printer = plug(kSettingsName);
		ASSERT_NE(printer, nullptr);
		offer("2.0.1", kFilePath);
		_offers->route(kFilePath, test.response);
		const auto update = openUpdate();
		ASSERT_NE(update, nullptr);
		ASSERT_TRUE(waitEnded(update));
		EXPECT_FALSE(update->succeeded());
		EXPECT_EQ(update->mainButton()->text(), "Try again");
		EXPECT_EQ(update->mainButton()->pos(), QPoint(388, 166));
		EXPECT_EQ(update->exitButton()->pos(), QPoint(288, 166));
		EXPECT_TRUE(update->exitButton()->isVisible());
		EXPECT_FALSE(printer->inUpgradeMode());
		EXPECT_FALSE(printer->logNow().contains("upgrade: enter"));
		EXPECT_FALSE(doPrinting::isRunUpdateTask);
		EXPECT_FALSE(QFile::exists(folder() + "fw_2.0.1.bin"));
		const auto hits = _offers->hits(kFilePath);
		// Only a lower bound: how many requests one attempt makes is left open, and the second
		// attempt is measured from this count.
		EXPECT_GE(hits, 1);
		// Converted to std::string because == on two char pointers compares addresses.
		if (std::string(test.name) == "404") {
			CheckWidgetShot(*update, "firmware_update_failed", QSize(500, 224), {
				{ "Update failed", "Update failed", kRed, QRect(112, 57, 200, 17) },
				{ "Try again", update->mainButton()->text(), Qt::white,
					update->mainButton()->geometry() },
				{ "Exit", update->exitButton()->text(), kGrey,
					update->exitButton()->geometry() },
			});
			// "Try again" hides both, resets the bar and fetches again.
			_offers->route(kFilePath, FakeResponse::Ok(Image(3)));
			QTest::mouseClick(update->mainButton(), Qt::LeftButton);
			EXPECT_FALSE(update->exitButton()->isVisible());
			ASSERT_TRUE(waitEnded(update));
			EXPECT_TRUE(update->succeeded());
			EXPECT_EQ(_offers->hits(kFilePath), hits + 1);
			EXPECT_EQ(printer->upgradeImage(), Image(3));
		}
		Dialog::hideDialog();
		EXPECT_TRUE(QTest::qWaitFor([&] {
			return dialog() == nullptr;
		}, kWaitMs));
		reset();
		delete std::exchange(_row, nullptr);
		_list->show();
	}
}

TEST_F(FirmwareUpdateWindow, NoAddressFailsAtOnceAndAGoneDialogLeavesNoFlag) {
	const auto printer = plug(kSettingsName);
	ASSERT_NE(printer, nullptr);
	{
		auto update = FirmwareUpdateDialog(nullptr);
		// No offer was made, so there is no address. The event loop does not run before the
		// checks, so the failure has to be complete when start() returns.
		update.start();
		EXPECT_FALSE(update.succeeded());
		EXPECT_EQ(update.progressBar()->value(), 0);
		EXPECT_EQ(update.mainButton()->text(), "Try again");
		EXPECT_FALSE(doPrinting::isRunUpdateTask);
	}
	// An update folder that cannot be made: no file, failure.
	{
		offer("2.0.1", kFilePath);
		_offers->route(kFilePath, FakeResponse::Ok(Image(100)));
		auto &setting = Core::App().settings().updateFolder;
		const auto saved = setting.current();
		// A plain file stands where the path needs a folder, so nothing can be made under it.
		const auto blocker = TempRoot() + "/not_a_folder";
		{
			auto file = QFile(blocker);
			ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		}
		setting = blocker + "/Update/";
		auto update = FirmwareUpdateDialog(nullptr);
		update.start();
		// Put back before the checks, so the blocked folder is in force only during the
		// constructor and start().
		setting = saved;
		EXPECT_FALSE(update.succeeded());
		EXPECT_TRUE(update.mainButton()->isVisibleTo(&update));
		EXPECT_FALSE(printer->logNow().contains("upgrade: enter"));
		EXPECT_FALSE(doPrinting::isRunUpdateTask);
	}
	// A printer task that never ends: 40 looks, then failure.
	// With no printer left its task cannot clear the flag set here.
	offer("2.0.1", kFilePath);
	_offers->route(kFilePath, FakeResponse::Ok(Image(100)));
	// Built while the printer with the offer is still there; reset() takes the printer away
	// afterwards. It is on the heap so that it can be destroyed in the middle of a wait further
	// down.
	auto update = std::make_unique<FirmwareUpdateDialog>(nullptr);
	reset();
	doPrinting::isRunPrintTask = true;
	update->start();
	EXPECT_TRUE(doPrinting::isRunUpdateTask);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return update->mainButton()->isVisibleTo(update.get());
	}, kWaitMs));
	EXPECT_FALSE(update->succeeded());
	EXPECT_GE(_waits->count(1000), 40);
	EXPECT_FALSE(printer->logNow().contains("upgrade: enter"));
	doPrinting::isRunPrintTask = false;

	// Destroyed while it waits: the flag and the file go with it.
	doPrinting::isRunPrintTask = true;
	update->start();
	// Copied out now, since the dialog that knows the path is gone when the last check needs it.
	const auto path = update->filePath();
	EXPECT_TRUE(QFile::exists(path));
	update = nullptr;
	doPrinting::isRunPrintTask = false;
	EXPECT_FALSE(doPrinting::isRunUpdateTask);
	EXPECT_FALSE(QFile::exists(path));
}

} // namespace
} // namespace Tests
