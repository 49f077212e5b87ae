#include "device_parts_fixture.h"

#include "Database/global.h"
#include "ToolBar/device_view.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "support/prompts_for_tests.h"
#include "support/sim_session.h"
#include "ui/widgets/toast.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <thread>

namespace Tests {
namespace {

constexpr auto kHeader = 48;
constexpr auto kEntry = 60;
constexpr auto kEmptyFull = 256;
constexpr auto kEmptyCompact = 152;
constexpr auto kWarning = 64;
// The gap and the line between the two sections.
constexpr auto kSeparator = 18 + 1;
constexpr auto kEmptyGap = 36;

const auto kNoOther = QString::fromUtf8("\u200B\u200BNo other devices found");

class DeviceList : public DeviceParts {
protected:
	void TearDown() override {
		delete _view.data();
		DeviceParts::TearDown();
	}

	// A popup as the openers make it, rebuilt with `mode` and shown.
	DeviceView *open(int mode = 0) {
		delete _view.data();
		_view = new DeviceView(false, nullptr);
		_view->setAttribute(Qt::WA_DeleteOnClose);
		_view->setWindowFlags(_view->windowFlags() | Qt::FramelessWindowHint);
		_view->setModal(false);
		_view->refresh(mode);
		_view->show();
		return _view;
	}
	[[nodiscard]] std::vector<QByteArray> rowNames() const {
		auto result = std::vector<QByteArray>();
		for (const auto row : _view->rows()) {
			result.push_back(RecordText(row->record().name));
		}
		return result;
	}
	[[nodiscard]] static PrinterBaseInfo Known(
			const QByteArray &name,
			bool connected = false) {
		auto result = Record(name);
		result.connected = connected ? 1 : 0;
		result.viaBluetooth = 1;
		return result;
	}

	QPointer<DeviceView> _view;

};

TEST_F(DeviceList, NothingKnownShowsTheFullEmptyRow) {
	const auto view = open();
	EXPECT_TRUE(view->rows().empty());
	EXPECT_FALSE(view->myDeviceHeader()->isVisible());
	EXPECT_TRUE(view->otherDevicesHeader()->isVisible());
	EXPECT_FALSE(view->otherDevicesHeader()->searchButton()->isVisible());
	ASSERT_NE(view->emptyRow(), nullptr);
	EXPECT_EQ(view->emptyRow()->height(), kEmptyFull);
	EXPECT_EQ(view->size(), QSize(405, kHeader + kEmptyGap + kEmptyFull));
	EXPECT_EQ(view->emptyRow()->emptyTitle()->text(), "No Devices Found");

	// A running scan shows on a rebuild of mode 0 only.
	session().scanBluetooth(BluetoothClient::ModeAuto, false);
	ASSERT_TRUE(session().scanning());
	view->refresh(1);
	EXPECT_EQ(view->emptyRow()->emptyTitle()->text(), "No Devices Found");
	view->refresh(0);
	EXPECT_EQ(view->emptyRow()->emptyTitle()->text(), "Searching...");
	Tests::CheckWidgetShot(*view, "device_list_searching", view->size(), {
		{ view->otherDevicesHeader()->title()->text(), "Other Devices", kDark,
			view->otherDevicesHeader()->geometry() },
		{ view->emptyRow()->emptyTitle()->text(), "Searching...", kGrey,
			QRect(view->emptyRow()->emptyTitle()->mapTo(view, QPoint()),
				view->emptyRow()->emptyTitle()->size()) },
	});
	_rig->adapter().finishDiscovery();
}

TEST_F(DeviceList, AConnectedPrinterAloneAndTwoKnownNoneConnected) {
	serveFirmware({});
	const auto record = connectedUsb("PLH01-ALONE", "SN-ALONE");
	const auto view = open();
	ASSERT_EQ(view->rows().size(), 1u);
	EXPECT_EQ(rowNames(), std::vector<QByteArray>{ "PLH01-ALONE" });
	EXPECT_TRUE(view->myDeviceHeader()->isVisible());
	ASSERT_NE(view->separator(), nullptr);
	EXPECT_EQ(view->separator()->size(), QSize(373, 1));
	EXPECT_TRUE(view->otherDevicesHeader()->searchButton()->isVisible());
	ASSERT_NE(view->emptyRow(), nullptr);
	EXPECT_EQ(view->emptyRow()->height(), kEmptyCompact);
	EXPECT_EQ(view->emptyRow()->emptyTitle()->text(), kNoOther);
	const auto height = kHeader + kEntry + kSeparator
		+ kHeader + kEmptyGap + kEmptyCompact;
	EXPECT_EQ(view->size(), QSize(405, height));
	const auto row = view->rows()[0];
	Tests::CheckWidgetShot(*view, "device_list_connected_alone", view->size(), {
		{ view->myDeviceHeader()->title()->text(), "My Device", kDark,
			view->myDeviceHeader()->geometry() },
		{ row->nameLabel()->text(), "SN-ALONE", kDark, row->geometry() },
		{ row->statusLabel()->text(), "Connected", kAccent, row->geometry() },
		{ view->emptyRow()->emptyTitle()->text(), kNoOther, kGrey,
			view->emptyRow()->geometry() },
	});

	// Known printers and none connected: the placeholder on top.
	_rig->reset();
	AddSessionPrinter(session(), Known("PLH01-ONE"));
	AddSessionPrinter(session(), Known("PLH01-TWO"));
	view->refresh(0);
	EXPECT_EQ(view->emptyRow(), nullptr);
	EXPECT_EQ(rowNames(), (std::vector<QByteArray>{ "", "PLH01-ONE", "PLH01-TWO" }));
	EXPECT_EQ(view->rows()[0]->nameLabel()->text(), "No printer connected");
	EXPECT_EQ(view->size(), QSize(405, kHeader + 3 * kEntry + kSeparator + kHeader));
	Tests::CheckWidgetShot(*view, "device_list_two_known", view->size(), {
		{ view->rows()[0]->nameLabel()->text(), "No printer connected", kDark,
			view->rows()[0]->geometry() },
		{ view->rows()[1]->nameLabel()->text(), "PLH01-ONE", kDark,
			view->rows()[1]->geometry() },
		{ view->rows()[2]->connectButton()->text(), "Connect",
			QColor(0x99, 0x99, 0x99), view->rows()[2]->geometry() },
	});
	Q_UNUSED(record);
}

TEST_F(DeviceList, AnErrorAddsTheWarningLine) {
	serveFirmware({});
	connectedUsb("PLH01-ERR", "SN-ERR", {
		{ SimFault::Kind::Error, -1, 3 },
	});
	ASSERT_TRUE(_rig->waitFor([&] {
		return session().worker()->deviceInfo().errorCode() == 3;
	}));
	const auto view = open();
	const auto base = kHeader + kEntry + kSeparator
		+ kHeader + kEmptyGap + kEmptyCompact;
	EXPECT_EQ(view->height(), base + kWarning);
	EXPECT_TRUE(view->warningLine()->isVisible());
	// Every rebuild hides it first and shows it again: no growth.
	view->refresh(0);
	view->refresh(1);
	EXPECT_EQ(view->height(), base + kWarning);
	const auto line = view->warningLine();
	Tests::CheckWidgetShot(*view, "device_list_warning", view->size(), {
		{ view->rows()[0]->nameLabel()->text(), "SN-ERR", kDark,
			view->rows()[0]->geometry() },
		{ line->message()->text(), line->message()->text(), kRed,
			line->geometry() },
	});
	EXPECT_FALSE(line->message()->text().isEmpty());
}

TEST_F(DeviceList, ConnectedEntriesGoToMyDeviceTheLiveOneReplacingItsEntry) {
	serveFirmware({});
	connectedUsb("PLH01-LIVE", "SN-LIVE");
	// A second entry flagged connected, before the live one in the list.
	auto stale = Known("PLH01-STALE", true);
	{
		const auto lock = std::lock_guard(session().listMutex());
		session().printers().push_front(stale);
	}
	const auto view = open();
	EXPECT_EQ(rowNames(), (std::vector<QByteArray>{ "PLH01-STALE", "PLH01-LIVE" }));
	const auto live = session().worker()->connectedPrinter();
	const auto shown = view->rows()[1]->record();
	EXPECT_EQ(RecordText(shown.firmwareVersion), RecordText(live.firmwareVersion));
	EXPECT_EQ(RecordText(shown.hardwareVersion), RecordText(live.hardwareVersion));
	EXPECT_FALSE(RecordText(live.firmwareVersion).isEmpty());
	EXPECT_EQ(view->emptyRow()->height(), kEmptyCompact);
}

TEST_F(DeviceList, PlacementFromTheToolBarAndFromHome) {
	const auto view = open();
	view->setSrcPoint({ 500, 20 }, { 300, 10 }, false);
	EXPECT_EQ(view->pos(), QPoint(500 - 300 - 166, 20 - 10 + 72));
	EXPECT_FALSE(view->fromHome());
	view->setSrcPoint({ 225, 100 }, { 15, 80 }, true);
	EXPECT_EQ(view->pos(), QPoint(225 + 16, 100 - 16));
	EXPECT_TRUE(view->fromHome());
}

// Below an anchor low in a small window (a large scale on a small
// screen) the list moves up and aside to stay whole inside the window.
TEST_F(DeviceList, AListWithNoRoomBelowItsAnchorStaysInsideItsWindow) {
	auto window = QWidget();
	window.setGeometry(0, 0, 1200, 420);
	window.show();
	_view = new DeviceView(false, &window);
	_view->setWindowFlags(_view->windowFlags() | Qt::FramelessWindowHint);
	_view->setSrcPoint({ 100, 300 }, { 20, 10 }, false);
	_view->refresh(0);
	_view->show();
	ASSERT_EQ(_view->height(), kHeader + kEmptyGap + kEmptyFull);
	// A list that is a window of its own keeps to its window's place on
	// the screen.
	ASSERT_TRUE(_view->isWindow());
	const auto origin = window.mapToGlobal(QPoint());
	EXPECT_EQ(_view->pos(), origin + QPoint(0, 420 - _view->height()));
	EXPECT_TRUE(QRect(origin, window.size()).contains(_view->geometry()));

	// Past the right edge it moves left; with room it stays where it
	// was asked to be.
	_view->setSrcPoint({ 1500, 10 }, { 300, 10 }, false);
	EXPECT_EQ(_view->pos(), QPoint(origin.x() + 1200 - _view->width(), 72));
	_view->setSrcPoint({ 700, 10 }, { 300, 10 }, false);
	EXPECT_EQ(_view->pos(), QPoint(700 - 300 - 166, 72));
}

TEST_F(DeviceList, TheCombinationPanelHangsFromThePopup) {
	serveFirmware({});
	connectedUsb("PLH01-BOTH", "");
	_rig->discover("PLH01-BOTH", 1, 8, false);
	const auto view = open();
	ASSERT_EQ(view->rows().size(), 1u);
	const auto combination = view->rows()[0]->combinationButton();
	ASSERT_NE(combination, nullptr);
	const auto panel = combination->popup();
	EXPECT_EQ(panel->parentWidget(), view);
	EXPECT_EQ(panel->pos(), QPoint(405 - panel->width() - 6, 96));
	// A rebuild takes the old panel with its row.
	const auto old = QPointer<QWidget>(panel);
	view->refresh(0);
	EXPECT_TRUE(QTest::qWaitFor([&] { return old.isNull(); }, 5000));
}

TEST_F(DeviceList, DisconnectAndConnectRunOnThreadsAndRebuild) {
	serveFirmware({});
	connectedUsb("PLH01-ACT", "SN-ACT");
	const auto view = open();
	ASSERT_EQ(view->rows().size(), 1u);
	QTest::mouseClick(view->rows()[0]->connectButton(), Qt::LeftButton);
	ASSERT_TRUE(_rig->waitFor([&] {
		return !session().worker()->connected()
			&& view->rows().size() == 2u
			&& !view->rows()[1]->record().connected;
	}));
	EXPECT_EQ(rowNames(), (std::vector<QByteArray>{ "", "PLH01-ACT" }));
	EXPECT_EQ(view->rows()[1]->connectButton()->text(), "Connect");

	QTest::mouseClick(view->rows()[1]->connectButton(), Qt::LeftButton);
	ASSERT_TRUE(_rig->waitFor([&] {
		return session().worker()->connected()
			&& view->rows().size() == 1u
			&& view->rows()[0]->record().connected;
	}));
	EXPECT_EQ(view->rows()[0]->displayName(), "SN-ACT");
}

// A printer that fails from its very first frame: the user who pressed
// Connect reads why, and the row offers Connect again.
TEST_F(DeviceList, AFailedUsbConnectionSaysWhyAndOffersConnectAgain) {
	auto waits = Tests::ScopedWaits(10);
	struct Case {
		QByteArray name;
		SimFault::Kind kind;
		QString says;
	};
	const Case cases[] = {
		{ "PLH01-SILENT", SimFault::Kind::Hung, "did not answer" },
		{ "PLH01-NOISE", SimFault::Kind::Garbage, "could not be read" },
	};
	for (const auto &item : cases) {
		const auto &name = item.name;
		const auto kind = item.kind;
		const auto says = item.says;
		SCOPED_TRACE(name.toStdString());
		_rig->reset();
		const auto printer = _rig->plugUsb(name, 1, 5, "", { { kind, -1 } });
		ASSERT_NE(printer, nullptr);
		const auto view = open();
		ASSERT_EQ(rowNames(), (std::vector<QByteArray>{ "", name }));
		QTest::mouseClick(view->rows()[1]->connectButton(), Qt::LeftButton);
		ASSERT_TRUE(_rig->waitFor([&] {
			const auto toast = Ui::Toast::Current();
			return toast && toast->text().contains(says);
		}));
		const auto toast = Ui::Toast::Current();
		EXPECT_TRUE(toast->text().contains(QString::fromUtf8(name)))
			<< toast->text().toStdString();
		EXPECT_EQ(toast->iconType(), Ui::Toast::Failure);
		EXPECT_EQ(toast->anchor(), view);
		// A rebuild while it shows, as the watchdog's next attempt makes:
		// the new rows lie under it, and it is read whole.
		view->refresh(0);
		const auto children = view->children();
		for (const auto child : children) {
			const auto widget = qobject_cast<QWidget*>(child);
			if (widget
				&& widget != toast
				&& widget->isVisible()
				&& widget->geometry().intersects(toast->geometry())) {
				EXPECT_LT(children.indexOf(widget), children.indexOf(toast))
					<< widget->metaObject()->className();
			}
		}
		ASSERT_TRUE(_rig->waitFor([&] {
			const auto &rows = view->rows();
			return (rows.size() == 2u)
				&& rows[1]->connectButton()->isEnabled()
				&& rows[1]->connectButton()->text() == "Connect";
		}));
		EXPECT_FALSE(session().worker()->connected());
		Ui::Toast::showToast(nullptr, QString(), Ui::Toast::Plain);
	}
}

TEST_F(DeviceList, ALinkSwitchKeepsTheRowBusyUntilThePrinterIsBack) {
	auto waits = Tests::ScopedWaits(10);
	// The new link's first heartbeat must be answered within the reply
	// wait, or the link is dropped: a tenth of it is too short for a
	// slow run (the thread sanitizer's).
	waits.keep(doPrinting::kBluetoothReplyWait);
	serveFirmware({});
	connectedUsb("PLH01-SW", "");
	_rig->discover("PLH01-SW", 1, 8, false);
	const auto record = _rig->entry("PLH01-SW").value_or(PrinterBaseInfo());
	ASSERT_EQ(record.usbConnected, 1);
	const auto view = open();
	ASSERT_EQ(view->rows().size(), 1u);
	view->option({ 4, record });
	EXPECT_EQ(view->connectingName(), "PLH01-SW");
	// Closed, then back over Bluetooth: the name clears once it is in
	// My Device again.
	ASSERT_TRUE(_rig->waitFor([&] {
		return session().worker()->connected()
			&& view->connectingName().isEmpty();
	}));
	const auto back = session().worker()->connectedPrinter();
	EXPECT_EQ(RecordText(back.name), "PLH01-SW");
	EXPECT_EQ(back.usbConnected, 0);
	ASSERT_TRUE(_rig->waitFor([&] {
		return !view->rows().empty()
			&& view->rows()[0]->record().connected
			&& view->rows()[0]->record().usbConnected == 0;
	}));
}

TEST_F(DeviceList, ABluetoothPrinterKeepsItsDeviceNameOnceConnected) {
	auto waits = Tests::ScopedWaits(10);
	waits.keep(doPrinting::kBluetoothReplyWait);
	serveFirmware({});
	// Its version reply names a serial number that is not its name.
	_rig->discover("PLH01-BT", 1, 9, false, "SIM0001");
	const auto record = _rig->entry("PLH01-BT").value_or(PrinterBaseInfo());
	ASSERT_EQ(record.viaBluetooth, 1);
	const auto view = open();
	view->option({ 1, record });
	ASSERT_TRUE(_rig->waitFor([&] {
		return session().worker()->connected()
			&& !view->rows().empty()
			&& view->rows()[0]->record().connected;
	}));
	EXPECT_EQ(view->rows()[0]->nameLabel()->text(), "PLH01-BT");
	EXPECT_EQ(
		RecordText(session().worker()->connectedPrinter().serialNumber),
		"PLH01-BT");
}

TEST_F(DeviceList, ALinkSwitchShowsTheBusyRowMeanwhile) {
	auto waits = Tests::ScopedWaits(10);
	AddSessionPrinter(session(), Known("PLH01-BUSY"));
	const auto view = open();
	// Back to a USB link that is gone: the switch ends without a printer.
	auto record = Known("PLH01-BUSY");
	record.viaUsb = 1;
	view->option({ 4, record });
	EXPECT_EQ(view->connectingName(), "PLH01-BUSY");
	view->refresh(1);
	ASSERT_EQ(view->rows().size(), 2u);
	EXPECT_FALSE(view->rows()[1]->connectButton()->isEnabled());
	EXPECT_TRUE(view->rows()[1]->connectButton()->text().isEmpty());
	// Its rebuilds come and the name stays: the printer never came back.
	QTest::qWait(300);
	EXPECT_EQ(view->connectingName(), "PLH01-BUSY");
	EXPECT_FALSE(session().worker()->connected());
}

TEST_F(DeviceList, SearchAgainScansAndWaitsForTheDiscovery) {
	auto waits = Tests::ScopedWaits(10);
	AddSessionPrinter(session(), Known("PLH01-SEEN"));
	const auto view = open();
	const auto search = view->otherDevicesHeader()->searchButton();
	ASSERT_TRUE(search->isVisible());
	QTest::mouseClick(search, Qt::LeftButton);
	// The earlier scan's printer went: the empty row shows the scan.
	EXPECT_TRUE(session().scanning());
	EXPECT_TRUE(view->rows().empty());
	ASSERT_NE(view->emptyRow(), nullptr);
	EXPECT_EQ(view->emptyRow()->emptyTitle()->text(), "Searching...");
	_rig->adapter().report(ClassicRecord("PLH01-FOUND", "00:00:00:00:02:11"));
	_rig->adapter().finishDiscovery();
	ASSERT_TRUE(_rig->waitFor([&] { return view->rows().size() == 2u; }));
	EXPECT_EQ(rowNames(), (std::vector<QByteArray>{ "", "PLH01-FOUND" }));
	EXPECT_TRUE(search->isVisible());

	// A USB printer stays through the search: its row stays, and the
	// header's own animation runs until the discovery ends.
	auto usb = Known("PLH01-USB");
	usb.viaBluetooth = 0;
	usb.viaUsb = 1;
	AddSessionPrinter(session(), usb);
	view->refresh(0);
	QTest::mouseClick(search, Qt::LeftButton);
	EXPECT_EQ(view->emptyRow(), nullptr);
	EXPECT_FALSE(search->isEnabled());
	_rig->adapter().finishDiscovery();
	ASSERT_TRUE(_rig->waitFor([&] { return search->isEnabled(); }));
}

TEST_F(DeviceList, SessionNoticesRebuildAndReportErrorsAndFailures) {
	auto waits = Tests::ScopedWaits(10);
	const auto view = open();
	EXPECT_TRUE(view->rows().empty());
	// A printer arriving on the hot-plug thread shows without a call.
	_printer = _rig->plugUsb("PLH01-NOTICE", 1, 4, "SN-N");
	ASSERT_NE(_printer, nullptr);
	ASSERT_TRUE(_rig->waitFor([&] {
		return !view->rows().empty()
			&& view->rows()[0]->record().connected;
	}));
	// The printer's error reaches the warning line with the general texts.
	const auto before = view->height();
	_printer->addFault({ SimFault::Kind::Error, -1, 63 });
	ASSERT_TRUE(_rig->waitFor([&] {
		return view->warningLine()->isVisible();
	}));
	EXPECT_EQ(view->height(), before + kWarning);
	EXPECT_EQ(view->warningLine()->solution()->text(), "Solution: Unknown Error");

	// Unplugging empties the list.
	_rig->bus().depart(1, 4);
	ASSERT_TRUE(_rig->waitFor([&] { return view->rows().empty(); }));
	EXPECT_NE(view->emptyRow(), nullptr);

	// A failed Bluetooth connection: the failure toast over the popup.
	_rig->discover("PLH20-FAIL", 20, 9, true);
	ASSERT_TRUE(_rig->waitFor([&] { return view->rows().size() == 2u; }));
	QTest::mouseClick(view->rows()[1]->connectButton(), Qt::LeftButton);
	ASSERT_TRUE(_rig->waitFor([&] {
		const auto toast = Ui::Toast::Current();
		return toast && toast->text().contains("Operation Failed");
	}));
	EXPECT_EQ(Ui::Toast::Current()->iconType(), Ui::Toast::Failure);
	EXPECT_EQ(Ui::Toast::Current()->anchor(), view);
	Ui::Toast::showToast(nullptr, QString(), Ui::Toast::Plain);
}

TEST_F(DeviceList, AStormOfNoticesEndsOnTheSessionsState) {
	const auto view = open();
	auto storm = std::thread([&] {
		for (auto i = 0; i != 100; ++i) {
			session().notifyPrinterListChanged(i % 2);
		}
	});
	_printer = _rig->plugUsb("PLH01-STORM", 1, 4, "SN-S");
	storm.join();
	ASSERT_NE(_printer, nullptr);
	ASSERT_TRUE(_rig->waitFor([&] {
		return (view->rows().size() == 1u)
			&& view->rows()[0]->record().connected;
	}));
	QTest::qWait(50);
	EXPECT_EQ(rowNames(), std::vector<QByteArray>{ "PLH01-STORM" });
}

TEST_F(DeviceList, EachRebuildWithAPrinterAsksForFirmware) {
	serveFirmware({
		{ "firmwareVersionNum", std::string(40, '9') },
		{ "resourceUrl", "https://files.example/" + std::string(400, 'u') },
		{ "machineType", 42 },
	});
	connectedUsb("PLH01 &=+ \xC3\xA9", "");
	const auto view = open();
	ASSERT_TRUE(_rig->waitFor([&] {
		return _server->hits("/version/firmware") >= 1;
	}));
	const auto request = _server->last("/version/firmware");
	ASSERT_NE(request, nullptr);
	const auto live = session().worker()->connectedPrinter();
	auto items = request->queryItems();
	std::sort(items.begin(), items.end());
	EXPECT_EQ(items, (std::vector<std::pair<QString, QString>>{
		{ "firmwareVersion", QString::fromUtf8(RecordText(live.firmwareVersion)) },
		{ "hardwareVersion", QString::fromUtf8(RecordText(live.hardwareVersion)) },
		{ "machineType", "42" },
		{ "sn", QString::fromUtf8("PLH01 &=+ \xC3\xA9") },
	}));
	// The answer is cut to the record's fields, and the row shows it.
	ASSERT_TRUE(_rig->waitFor([&] {
		return !view->rows().empty() && view->rows()[0]->badge()->isVisible();
	}));
	const auto offered = session().worker()->connectedPrinter();
	EXPECT_EQ(RecordText(offered.firmwareVersionNum), QByteArray(23, '9'));
	EXPECT_EQ(RecordText(offered.resourceUrl).size(), 255);
	EXPECT_EQ(offered.hasUpdate, 1);

	// The next rebuild clears the offer before it asks again.
	_server->route("/version/firmware", Tests::FakeResponse::Ok("not json"));
	const auto asked = _server->hits("/version/firmware");
	view->refresh(0);
	const auto cleared = session().worker()->connectedPrinter();
	EXPECT_EQ(RecordText(cleared.firmwareVersionNum), "");
	EXPECT_EQ(RecordText(cleared.resourceUrl), "");
	EXPECT_EQ(cleared.hasUpdate, 0);
	ASSERT_TRUE(_rig->waitFor([&] {
		return _server->hits("/version/firmware") > asked;
	}));
}

TEST_F(DeviceList, BadFirmwareRepliesAndUnknownModelsChangeNothing) {
	serveFirmware({});
	_server->route("/version/firmware", Tests::FakeResponse::Code(500));
	connectedUsb("PLH01-BAD", "SN-BAD");
	const Tests::FakeResponse replies[] = {
		Tests::FakeResponse::Ok("not json"),
		Tests::FakeResponse::Code(500),
		Tests::FakeResponse::Reply(json11::Json("a text")),
		Tests::FakeResponse::Reply(json11::Json::array{ 1, 2 }),
		Tests::FakeResponse::Drop(),
	};
	const auto view = open();
	ASSERT_TRUE(_rig->waitFor([&] {
		return _server->hits("/version/firmware") >= 1;
	}));
	for (const auto &reply : replies) {
		_server->route("/version/firmware", reply);
		const auto asked = _server->hits("/version/firmware");
		view->refresh(0);
		ASSERT_TRUE(_rig->waitFor([&] {
			return _server->hits("/version/firmware") > asked;
		}));
		QTest::qWait(20);
		const auto record = session().worker()->connectedPrinter();
		EXPECT_EQ(RecordText(record.firmwareVersionNum), "");
		EXPECT_EQ(record.hasUpdate, 0);
		EXPECT_FALSE(view->rows()[0]->badge()->isVisible());
	}

	// A printer of no known machine type is not asked about.
	Data::Manager::instance()->machineType().setMachineTypes({});
	QTest::qWait(50);
	const auto asked = _server->hits("/version/firmware");
	view->refresh(0);
	QTest::qWait(50);
	EXPECT_EQ(_server->hits("/version/firmware"), asked);
}

TEST_F(DeviceList, PressesOutsideCloseUnlessUnnamedOrDetailsOpen) {
	auto other = std::make_unique<QWidget>();
	other->resize(100, 100);
	other->move(900, 600);
	other->show();
	const auto view = open();
	view->move(0, 0);
	ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
	EXPECT_TRUE(DeviceView::isOpen());

	QTest::mousePress(other.get(), Qt::LeftButton);
	QCoreApplication::processEvents();
	EXPECT_FALSE(_view.isNull());

	other->setObjectName("elsewhere");
	Dialog::DeviceDetails::isView = true;
	QTest::mousePress(other.get(), Qt::LeftButton);
	Dialog::DeviceDetails::isView = false;
	QCoreApplication::processEvents();
	EXPECT_FALSE(_view.isNull());

	// A press inside keeps it.
	QTest::mousePress(view->otherDevicesHeader(), Qt::LeftButton);
	QCoreApplication::processEvents();
	EXPECT_FALSE(_view.isNull());

	// The mark comes from the program's prompts.
	{
		auto prompts = PromptsForTests();
		prompts.detailsOpen = true;
		QTest::mousePress(other.get(), Qt::LeftButton);
		QCoreApplication::processEvents();
		ASSERT_FALSE(_view.isNull());
		EXPECT_TRUE(_view->isVisible());
	}

	QTest::mousePress(other.get(), Qt::LeftButton);
	ASSERT_TRUE(QTest::qWaitFor([&] { return _view.isNull(); }, 5000));
	EXPECT_FALSE(DeviceView::isOpen());
	// Its application filter went with it.
	QTest::mousePress(other.get(), Qt::LeftButton);
}

// Escape typed into another window closes the list, which takes no focus,
// unless the details dialog is open over it and keeps its own keys.
TEST_F(DeviceList, EscapeElsewhereClosesUnlessDetailsOpen) {
	auto other = std::make_unique<QWidget>();
	other->resize(100, 100);
	other->move(900, 600);
	other->show();
	const auto view = open();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
	{
		auto prompts = PromptsForTests();
		prompts.detailsOpen = true;
		QTest::keyClick(other.get(), Qt::Key_Escape);
		QCoreApplication::processEvents();
		ASSERT_FALSE(_view.isNull());
		EXPECT_TRUE(_view->isVisible());
	}
	// Other keys are the other window's.
	QTest::keyClick(other.get(), Qt::Key_A);
	QCoreApplication::processEvents();
	ASSERT_FALSE(_view.isNull());
	QTest::keyClick(other.get(), Qt::Key_Escape);
	ASSERT_TRUE(QTest::qWaitFor([&] { return _view.isNull(); }, 5000));
	EXPECT_FALSE(DeviceView::isOpen());
}

// The label check waits while any list is open: it hears of the first
// list made and of the last one gone, not of the others.
TEST_F(DeviceList, TheFirstPopupTellsItOpenedAndTheLastThatItWent) {
	auto changes = std::vector<bool>();
	auto lifetime = rpl::lifetime();
	DeviceView::openChanges(
	) | rpl::with_next([&](bool open) {
		changes.push_back(open);
	}, lifetime);
	const auto first = open();
	const auto second = new DeviceView(false, nullptr);
	EXPECT_EQ(changes, std::vector<bool>{ true });
	delete first;
	EXPECT_EQ(changes, std::vector<bool>{ true });
	delete second;
	EXPECT_EQ(changes, (std::vector<bool>{ true, false }));
	open();
	EXPECT_EQ(changes, (std::vector<bool>{ true, false, true }));
}

TEST_F(DeviceList, PopupsAreCountedAndAClosedOneDropsItsRebuild) {
	serveFirmware({});
	connectedUsb("PLH01-QUIT", "SN-Q");
	const auto first = open();
	const auto second = new DeviceView(false, nullptr);
	EXPECT_TRUE(DeviceView::isOpen());
	delete first;
	EXPECT_TRUE(DeviceView::isOpen());
	delete second;
	EXPECT_FALSE(DeviceView::isOpen());

	// Disconnect on its thread, the popup gone before the thread ends.
	const auto view = open();
	ASSERT_EQ(view->rows().size(), 1u);
	view->option({ 0, view->rows()[0]->record() });
	delete view;
	ASSERT_TRUE(_rig->waitFor([&] {
		return !session().worker()->connected();
	}));
	QTest::qWait(50);

	// A connect whose popup goes while it talks to the printer: the
	// thread keeps the session and its rebuild is dropped.
	const auto again = open();
	ASSERT_EQ(again->rows().size(), 2u);
	const auto record = again->rows()[1]->record();
	ASSERT_TRUE(record.viaUsb);
	again->option({ 1, record });
	delete again;
	ASSERT_TRUE(_rig->waitFor([&] {
		return session().worker()->connected();
	}));
	QTest::qWait(50);
	EXPECT_FALSE(DeviceView::isOpen());
}

} // namespace
} // namespace Tests
