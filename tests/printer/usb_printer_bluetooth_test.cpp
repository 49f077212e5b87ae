/*
 * Drives one session, shared by the whole suite, over its Bluetooth link, with a simulated adapter
 * and simulated printers in place of hardware. A test describes a device, lets a scan find it and
 * connects the entry which that scan put in the session's list; the outcome lands in the vectors
 * of events, states, error codes and progress. Part of it is posted to the main thread, so tests
 * run the event loop while they wait. The session, the name prefixes and the task flags outlive a
 * test, which is why set-up and tear-down both clear them.
 */
#include "Printer/usb_printer.h"

#include "Data/data_machine_type.h"
#include "Data/data_manager.h"
#include "Dialog/label_list_task.h"
#include "Printer/do_printing.h"
#include "Printer/printer_models.h"
#include "Printer/printer_raster.h"
#include "core/core_settings.h"
#include "crl/crl_time.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "support/fake_http_server.h"
#include "support/scoped_waits.h"
#include "support/sim_bluetooth.h"
#include "support/sim_printer.h"
#include "support/sim_session.h"
#include "support/sim_usb_bus.h"
#include "support/test_application.h"
#include "support/test_integration.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace Ui::Platform;
using Tests::ClassicRecord;
using Tests::ScopedWaits;
using Tests::SimBluetoothAdapter;
using Tests::SimBluetoothDevice;
using Tests::SimFault;
using Tests::SimPrinter;
using Tests::SimPrinterConfig;

// Upper limit of one wait, in milliseconds. A wait ends as soon as its condition holds, so a
// passing test does not spend the full 20 seconds.
constexpr auto kWaitMs = 20000;
// Third member of the events that carry no number: a printer found (1), the end of a scan (2) and
// a link closed (4). A connection result (3) has the mode there and an error (5) its code.
constexpr auto kNoValue = -999;

using Event = std::tuple<int, QString, int>;
using Progress = std::tuple<int, int, int>;

[[nodiscard]] std::shared_ptr<SimPrinter> Printer(int model, int headVariant = 0) {
	auto config = SimPrinterConfig();
	config.model = model;
	config.headVariant = headVariant;
	config.cutCapable = true;
	return std::make_shared<SimPrinter>(config);
}

// A printer in range with a readable serial port; `address` tells the
// printers of one test apart.
[[nodiscard]] SimBluetoothDevice Device(
		const QString &name,
		int model,
		int address,
		int headVariant = 0) {
	auto result = SimBluetoothDevice();
	// The number becomes the last, two-digit part of the address: 1 gives 00:00:00:00:01:01, the
	// address by which several tests fetch the adapter's device again. Numbers above 99 would no
	// longer fit the two digits.
	result.info = ClassicRecord(
		name,
		QString("00:00:00:00:01:%1").arg(address, 2, 10, QChar('0')));
	result.printer = Printer(model, headVariant);
	// Replies come late, in pieces, after noise.
	result.strayBytes = QByteArray::fromHex("00FF10");
	// At five bytes a piece, a reply of 64 bytes cannot arrive whole, so the reading side has to
	// collect it.
	result.fragmentSize = 5;
	result.delayMs = 1;
	// A printer of the prefixed family says nothing to the warm-up
	// heartbeat; this one greets when the link is up.
	if (FamilyOf(model) == FrameFamily::Prefixed) {
		result.greeting = QByteArray::fromHex("00");
	}
	return result;
}

// The bar stands at x 20 to 29, away from the centre, so a shifted or mirrored page differs from
// the expected one. The two black rows across the full width show dots lost at either edge.
[[nodiscard]] QImage Page(int width) {
	auto result = QImage(width, 40, QImage::Format_ARGB32_Premultiplied);
	result.fill(Qt::white);
	auto p = QPainter(&result);
	p.fillRect(20, 5, 10, 30, Qt::black);
	p.fillRect(0, 0, width, 2, Qt::black);
	return result;
}

// The process's session with its Bluetooth link on a simulated adapter.
class BluetoothSession : public ::testing::Test {
protected:
	// The session is opened once for all tests of the suite, with the models they use. Models 22
	// and 25 are set up with the short heartbeat, the others without it.
	static void SetUpTestSuite() {
		Session = Tests::OpenSimSession(
			{ { 1 }, { 6 }, { 20 }, { 22 }, { 25 } },
			{ { "shortHeartbeat", { "PLH22", "PLH25" } } }).session;
		ASSERT_NE(Session, nullptr);
	}
	static void TearDownTestSuite() {
		Tests::CloseSimSession();
	}

	// The order matters: the prefixes are saved before they are replaced, the adapter is in place
	// before anything scans, and the session is cleared and its posted events run before the
	// subscriptions start. Otherwise the leftovers of an earlier test would be recorded as events
	// of this one.
	void SetUp() override {
		// The label-stock task of a test's application asks it at start.
		_server.useAsBaseUrl("/api");
		_savedPrefixes = preFix;
		preFix = { "PLH", "plh", "XY" };
		adapter = std::make_shared<SimBluetoothAdapter>();
		Session->bluetooth()->setPlatform(adapter);
		clear();
		QCoreApplication::processEvents();
		Session->printerEvents(
		) | rpl::with_next([=](Event event) {
			events.push_back(event);
		}, _lifetime);
		worker()->connectionState(
		) | rpl::with_next([=](int state) {
			states.push_back(state);
		}, _lifetime);
		worker()->errorCode(
		) | rpl::with_next([=](int code) {
			errorCodes.push_back(code);
		}, _lifetime);
		worker()->printProgress(
		) | rpl::with_next([=](Progress progress) {
			progress_.push_back(progress);
		}, _lifetime);
	}
	// The session is cleared while the adapter is still set, and the prefixes go back last, as a
	// scan with a large enough catalogue may have replaced them.
	void TearDown() override {
		clear();
		Session->bluetooth()->setPlatform(nullptr);
		QCoreApplication::processEvents();
		preFix = _savedPrefixes;
	}
	void clear() {
		// Two tests raise this static flag to keep the print task away. It is lowered here and not
		// at their end, so a test that stops at a failed assertion does not pass it on.
		doPrinting::isRunUpdateTask = false;
		worker()->stop(0);
		{
			const auto lock = std::lock_guard(Session->listMutex());
			Session->printers().clear();
		}
		QCoreApplication::processEvents();
	}

	[[nodiscard]] static doPrinting *worker() {
		return Session->worker();
	}
	void addEntry(const PrinterBaseInfo &entry) {
		Tests::AddSessionPrinter(*Session, entry);
	}
	[[nodiscard]] std::vector<PrinterBaseInfo> printers() const {
		return Tests::SessionPrinters(*Session);
	}
	// Gives a copy taken at the time of the call, or nothing if no entry has the name. To see the
	// effect of a connection or a disconnection, ask again afterwards.
	[[nodiscard]] std::optional<PrinterBaseInfo> entry(const QString &name) const {
		for (const auto &entry : printers()) {
			if (RecordText(entry.name) == name.toUtf8()) {
				return entry;
			}
		}
		return std::nullopt;
	}
	// Runs the event loop between checks. Sleeping instead would hold back the posted results and
	// the link itself, which lives on this thread.
	[[nodiscard]] bool waitFor(std::function<bool()> condition) {
		return QTest::qWaitFor(condition, kWaitMs);
	}
	// Searches everything recorded so far, so an event that came before the call counts too. A
	// test that reuses a name or looks for a fresh event has to clear the vector first. The third
	// member is not compared.
	[[nodiscard]] bool waitEvent(int kind, const QString &name) {
		return waitFor([&] {
			return std::any_of(events.begin(), events.end(), [&](const Event &e) {
				return std::get<0>(e) == kind && std::get<1>(e) == name;
			});
		});
	}
	[[nodiscard]] int kindCount(int kind) const {
		return int(std::count_if(events.begin(), events.end(), [&](const Event &e) {
			return std::get<0>(e) == kind;
		}));
	}
	// Found by a scan, then connected as the printer list would.
	void discover(SimBluetoothDevice device) {
		const auto info = device.info;
		adapter->addDevice(std::move(device));
		// The false flag keeps the end of discovery from connecting the last used printer, so the
		// test decides itself when to connect. The entry is in the list once discovery has ended;
		// callers look it up without waiting.
		Session->scanBluetooth(BluetoothClient::ModeAuto, false);
		adapter->report(info);
		adapter->finishDiscovery();
	}
	// One label of density 8, cut after it.
	static void print(const QImage &image, int progressIndex) {
		auto request = PrintRequest();
		request.image = image;
		request.cutOption = CutOptionOff;
		request.density = 8;
		request.labelIndex = 1;
		request.labelTotal = 1;
		// Comes back as the first member of the progress tuple, followed by the label's index and
		// the status: the first job of a test ends as (1, 1, 0).
		request.progressIndex = progressIndex;
		request.labelSize = QSize(50, 30);
		Session->print(std::move(request));
	}
	// True means that a connection result was published, not that the link is up: a failed attempt
	// sends an event of kind 3 as well, with NoConnected as its value. False means that the scan
	// did not list the printer or that no result came in time.
	[[nodiscard]] bool connect(SimBluetoothDevice device) {
		const auto name = device.info.name();
		discover(std::move(device));
		auto listed = entry(name);
		if (!listed) {
			return false;
		}
		Session->connect(&*listed, 0);
		return waitEvent(3, name);
	}

	static std::shared_ptr<UsbPrinter> Session;

	std::shared_ptr<SimBluetoothAdapter> adapter;
	std::vector<Event> events;
	std::vector<int> states;
	std::vector<int> errorCodes;
	std::vector<Progress> progress_;
	// Declared after the vectors which its callbacks fill. Members are destroyed in reverse order,
	// so the subscriptions end while the vectors still exist.
	rpl::lifetime _lifetime;
	Tests::FakeHttpServer _server;

private:
	QList<QString> _savedPrefixes;

};

std::shared_ptr<UsbPrinter> BluetoothSession::Session;

// Starts with two listed printers, one known over USB and one without a model, and checks how a
// scan merges into them. Entries are matched by name.
TEST_F(BluetoothSession, DiscoveredPrintersJoinTheList) {
	auto usb = ProductTable::RecordFor(*allow_dev_list()->findByIds(65520, 262));
	SetRecordText(usb.name, "PLH01-USB");
	usb.viaUsb = 1;
	// On no bus: a round of the session's watchdog within the test would
	// try it, fail and move it last.
	usb.noAutoConnect = 1;
	auto unknownModel = PrinterBaseInfo();
	SetRecordText(unknownModel.name, "PLH06X");
	addEntry(usb);
	addEntry(unknownModel);
	const auto longName = QString("PLH25-") + QString(12, QChar(0x00E9));

	Session->scanBluetooth(BluetoothClient::ModeAuto, false);
	EXPECT_TRUE(Session->scanning());
	for (const auto &name : { QString("PLH01-USB"), QString("plh20-a"),
			QString("XY-1"), QString("PLH06X"), longName }) {
		// All names are reported with one and the same address. They still end up as separate
		// entries, so the address does not decide what counts as the same printer.
		adapter->report(ClassicRecord(name, "00:00:00:00:00:01"));
	}
	// Seen again as dual-mode: reported again, listed once.
	auto again = ClassicRecord("plh20-a", "00:00:00:00:00:01");
	again.setCoreConfigurations(QBluetoothDeviceInfo::BaseRateCoreConfiguration
		| QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
	adapter->report(again);
	adapter->finishDiscovery();

	EXPECT_FALSE(Session->scanning());
	// Compared without a wait: events of a scan are published while the adapter reports, in its
	// order. Six reports and the end of the scan make seven events.
	EXPECT_EQ(events, (std::vector<Event>{
		{ 1, "PLH01-USB", kNoValue },
		{ 1, "plh20-a", kNoValue },
		{ 1, "XY-1", kNoValue },
		{ 1, "PLH06X", kNoValue },
		{ 1, longName, kNoValue },
		{ 1, "plh20-a", kNoValue },
		{ 2, "", kNoValue },
	}));
	const auto list = printers();
	// The two entries from before keep their places, and plh20-a and the long name are added. XY-1
	// was announced, as its prefix fits, but it does not get an entry.
	ASSERT_EQ(list.size(), 4u);
	// Listed over USB: kept, now also over Bluetooth.
	EXPECT_EQ(list[0].model, 6);
	EXPECT_EQ(list[0].viaUsb, 1);
	EXPECT_EQ(list[0].viaBluetooth, 1);
	// Listed without a model: the table's.
	EXPECT_EQ(list[1].model, 6);
	EXPECT_EQ(RecordText(list[1].modelName), "PLH06");
	EXPECT_EQ(list[1].viaBluetooth, 1);
	// Upper-cased for the table, kept as advertised.
	EXPECT_EQ(RecordText(list[2].name), "plh20-a");
	EXPECT_EQ(list[2].model, 20);
	EXPECT_EQ(list[2].viaBluetooth, 1);
	// 30 bytes of name, cut to 23 at most, between two characters.
	const auto cut = RecordText(list[3].name);
	// The prefix takes 6 bytes and each following character 2. Eight of them make 22 bytes; a
	// ninth would need 24, so the name ends one byte below the limit and no character is split.
	EXPECT_EQ(QString::fromUtf8(cut), QString("PLH25-") + QString(8, QChar(0x00E9)));
	EXPECT_EQ(list[3].model, 25);
}

// A scan takes its name prefixes from the catalogue of machine types once that holds six items.
// With five, the prefixes set by the fixture stay in force.
TEST_F(BluetoothSession, NamePrefixesFollowACatalogueOfSixModels) {
	auto application = Tests::TestApplication();
	auto &catalogue = Data::Manager::instance()->machineType();
	auto items = std::vector<Data::MachineType::Item>();
	for (const auto &[id, name] : std::vector<std::pair<int, QString>>{
			{ 1, "AA" }, { 2, "BB" }, { 3, "" }, { 4, "BB" }, { 5, "CC" } }) {
		auto item = Data::MachineType::Item();
		item.typeId = id;
		item.typeName = name;
		items.push_back(item);
	}
	catalogue.setMachineTypes(items);
	Session->scanBluetooth(BluetoothClient::ModeAuto, false);
	EXPECT_EQ(preFix, (QList<QString>{ "PLH", "plh", "XY" }));
	adapter->finishDiscovery();

	// The sixth item is a copy of the first with its own id and name, just enough to reach the
	// number from which the catalogue counts.
	items.push_back(items.front());
	items.back().typeId = 6;
	items.back().typeName = "DD";
	catalogue.setMachineTypes(items);
	Session->scanBluetooth(BluetoothClient::ModeAuto, false);
	// Items are counted, not distinct names: BB occurs twice among the six and gives one prefix.
	// The order of the catalogue is kept.
	EXPECT_EQ(preFix, (QList<QString>{ "AA", "BB", "CC", "DD" }));
	adapter->finishDiscovery();
	// Emptied again, so that this catalogue does not decide the prefixes of a later scan.
	catalogue.setMachineTypes({});
}

TEST_F(BluetoothSession, TheEndOfDiscoveryConnectsTheLastPrinter) {
	// Divides the waits of the printer code by ten; a round of 5000 ms then takes 500 ms.
	auto waits = ScopedWaits(10);
	auto application = Tests::TestApplication();
	// A reference into the settings: assigning to it in the loop changes the name that the end of
	// discovery looks for.
	auto &last = application.settings().lastBluetoothDevice;
	struct Case {
		QString setting;
		bool autoConnect;
		bool connects;
	};
	// The case that connects has to stay last. The others expect that no socket has been made
	// since the adapter was created, which no longer holds after a connection.
	const Case cases[] = {
		{ "", true, false },
		{ "PLH01-ELSEWHERE", true, false },
		{ "PLH01-BT", false, false },
		{ "PLH01-BT", true, true },
	};
	adapter->addDevice(Device("PLH01-BT", 1, 1));
	for (const auto &[setting, autoConnect, connects] : cases) {
		SCOPED_TRACE(setting.toStdString());
		last = setting;
		// A second start while the link scans only takes the new flag.
		const auto starts = adapter->discoveryStarts();
		// Starts with the opposite of the wanted flag, so the outcome shows that the second call's
		// flag is the one in force when discovery ends. Both calls together add one start to the
		// adapter's count.
		Session->scanBluetooth(BluetoothClient::ModeAuto, !autoConnect);
		Session->scanBluetooth(BluetoothClient::ModeAuto, autoConnect);
		EXPECT_EQ(adapter->discoveryStarts(), starts + 1);
		adapter->report(adapter->device(QBluetoothAddress("00:00:00:00:01:01"))->info);
		adapter->finishDiscovery();
		if (connects) {
			ASSERT_TRUE(waitEvent(3, "PLH01-BT"));
			EXPECT_EQ(events.back(), Event(3, "PLH01-BT", BluetoothClient::ModeClassicSpp));
		} else {
			// Leaves time for a connection that would be posted after discovery. Without the wait,
			// the check could pass before such an attempt had begun.
			QTest::qWait(20);
			EXPECT_EQ(adapter->socketsMade(), 0);
		}
	}
}

// Connects one printer after another on the same session and checks what each connection leaves in
// the worker, the list and the settings. Where the family prints over Bluetooth, a page is sent
// and compared dot by dot.
TEST_F(BluetoothSession, ConnectsOverTheSerialPortAndPrintsEachFamily) {
	auto waits = ScopedWaits(10);
	auto application = Tests::TestApplication();
	struct Case {
		QString name;
		int model;
		int headDots;
		// The prefixed family sends its jobs over USB only: over
		// Bluetooth it polls and reads its version.
		bool prints;
	};
	const Case cases[] = {
		{ "PLH01-STD", 1, 576, true },
		{ "PLH22-SHORT", 22, 288, true },
		{ "PLH06-PFX", 6, 1280, false },
		// Model 20 also has its settings read.
		{ "PLH20-SET", 20, 0, false },
	};
	auto address = 1;
	for (const auto &[name, model, headDots, prints] : cases) {
		SCOPED_TRACE(name.toStdString());
		clear();
		events.clear();
		states.clear();
		progress_.clear();
		// A label left from before, so that the checks below can see the connection remove it: the
		// id becomes -1 and the name is emptied.
		Dialog::LabelListTask::getInstance()->setInstalledLabel(0, "OLD");
		auto device = Device(name, model, address++, model == 6 ? 1 : 0);
		// The device is copied on its way to the adapter but shares this printer, so its log and
		// pages can be read here.
		const auto printer = device.printer;
		ASSERT_TRUE(connect(device));
		EXPECT_EQ(events.back(), Event(3, name, BluetoothClient::ModeClassicSpp));
		ASSERT_TRUE(waitFor([&] {
			return std::count(states.begin(), states.end(), 1) == 1;
		}));
		EXPECT_TRUE(worker()->connected());
		EXPECT_EQ(worker()->printContext().model, model);
		if (headDots) {
			EXPECT_EQ(worker()->printContext().headDots, headDots);
		}
		EXPECT_EQ(Dialog::LabelListTask::getInstance()->installedLabelId(), -1);
		EXPECT_TRUE(
			Dialog::LabelListTask::getInstance()->installedLabelName().isEmpty());
		EXPECT_EQ(application.settings().lastBluetoothDevice.current(), name);
		const auto listed = entry(name);
		ASSERT_TRUE(listed.has_value());
		EXPECT_EQ(listed->connected, 1);
		EXPECT_EQ(listed->usbConnected, 0);
		// Over Bluetooth the entry takes the advertised name as its serial number.
		EXPECT_EQ(RecordText(listed->serialNumber), name.toUtf8());
		if (model != 22) {
			EXPECT_EQ(RecordText(listed->hardwareVersion), "H1.0");
		}

		// Compares two truth values, so the check works both ways: model 20 must have been asked
		// for its settings and no other model may have been.
		EXPECT_EQ(
			printer->log().contains("settings query"),
			model == 20) << printer->log().join('\n').toStdString();
		if (model == 20) {
			EXPECT_EQ(listed->specialParam1, printer->config().setting1);
			EXPECT_EQ(listed->specialParam2, printer->config().setting2);
		}
		if (!prints) {
			EXPECT_TRUE(printer->log().contains("version"))
				<< printer->log().join('\n').toStdString();
			continue;
		}
		const auto image = Page(headDots);
		print(image, 1);
		ASSERT_TRUE(waitFor([&] { return !progress_.empty(); }));
		EXPECT_EQ(progress_.back(), Progress(1, 1, 0));
		ASSERT_EQ(printer->pages().size(), 1u);
		const auto context = worker()->printContext();
		// Uses the alignment from the live context, as the families need not place a page alike.
		// The expected image has the head's width, so sizes can be compared before the dots.
		const auto expected = FitToHead(image, headDots, context.alignment, true);
		const auto rebuilt = printer->pages().back().toImage();
		ASSERT_EQ(rebuilt.size(), expected.size());
		for (auto y = 0; y != expected.height(); ++y) {
			for (auto x = 0; x != expected.width(); ++x) {
				// Compares black against white and not the grey values, since a page travels as
				// single dots. The assertion ends the test at the first wrong dot instead of
				// printing one message for each.
				ASSERT_EQ(
					qGray(rebuilt.pixel(x, y)) < 128,
					qGray(expected.pixel(x, y)) < 128) << x << "," << y;
			}
		}
		EXPECT_TRUE(printer->violations().isEmpty())
			<< printer->violations().join('\n').toStdString();
	}
}

// Printers that answer 1 or 4 get the head of 576 dots, one that answers 2 gets 384. Without an
// answer the narrower head is taken, even if the printer has variant 1.
TEST_F(BluetoothSession, TheHeadQueryChoosesTheHeadOfTheShortFamily) {
	auto waits = ScopedWaits(10);
	struct Case {
		int headVariant;
		bool answers;
		int headDots;
	};
	const Case cases[] = {
		{ 1, true, 576 },
		{ 4, true, 576 },
		{ 2, true, 384 },
		{ 1, false, 384 },
	};
	auto address = 1;
	for (const auto &[headVariant, answers, headDots] : cases) {
		SCOPED_TRACE(headVariant);
		clear();
		events.clear();
		auto device = Device("PLH25-" + QString::number(address), 25, address, headVariant);
		++address;
		if (!answers) {
			// The warm-up and the first heartbeat are answered.
			device.printer->addFault({ SimFault::Kind::NoReply, 1, 0, 0, 2 });
		}
		ASSERT_TRUE(connect(device));
		EXPECT_EQ(worker()->printContext().headDots, headDots);
		// The context holds an index of its own, 0 for 576 dots and 1 for 384, and not the number
		// the printer answered.
		EXPECT_EQ(worker()->printContext().headVariant, (headDots == 576) ? 0 : 1);
	}
}

TEST_F(BluetoothSession, FailedConnectionsArePublishedAndClosed) {
	auto waits = ScopedWaits(10);
	auto unreachable = Device("PLH01-GONE", 1, 1);
	unreachable.connectFails = true;
	// True here as well: the helper waits for a connection result of either kind, and the failure
	// is published as one.
	ASSERT_TRUE(connect(unreachable));
	// The failure, then the link closed after it.
	ASSERT_GE(events.size(), 2u);
	EXPECT_EQ(events[events.size() - 2], Event(3, "PLH01-GONE", BluetoothClient::NoConnected));
	EXPECT_EQ(events.back(), Event(4, "PLH01-GONE", kNoValue));
	EXPECT_FALSE(Session->bluetooth()->isReconnecting());
	EXPECT_FALSE(worker()->connected());

	// Answers the warm-up, then nothing: the link is closed without an
	// event of the session's own.
	events.clear();
	auto mute = Device("PLH01-MUTE", 1, 2);
	// Lets one request through and then stays silent for good, as the count of -1 has no end.
	mute.printer->addFault({ SimFault::Kind::NoReply, -1, 0, 0, 1 });
	// Does by hand what connect() would do, because that helper waits for an event of kind 3, and
	// here none is sent.
	discover(mute);
	auto listed = entry("PLH01-MUTE");
	ASSERT_TRUE(listed.has_value());
	Session->connect(&*listed, 0);
	ASSERT_TRUE(waitEvent(4, "PLH01-MUTE"));
	EXPECT_EQ(kindCount(3), 0);
	EXPECT_FALSE(adapter->socketOpen());
	EXPECT_FALSE(worker()->connected());
	EXPECT_EQ(entry("PLH01-MUTE")->connected, 0);
}

TEST_F(BluetoothSession, DisconnectionsAndErrorsArePublished) {
	auto waits = ScopedWaits(10);
	ASSERT_TRUE(connect(Device("PLH01-BT", 1, 1)));
	ASSERT_TRUE(waitFor([&] { return !states.empty(); }));
	// Drops the state of the connection itself, so the first state seen below belongs to the lost
	// link.
	states.clear();

	adapter->failLink();
	// The error is published on its own, without a closed link after it; that event follows when
	// the link really drops. Both are there as soon as the adapter's call returns, while the state
	// comes later through the event loop.
	EXPECT_EQ(events.back(), Event(5, "经典蓝牙错误: Simulated link error", 1));
	adapter->dropLink();
	EXPECT_EQ(events.back(), Event(4, "PLH01-BT", kNoValue));
	EXPECT_FALSE(worker()->connected());
	EXPECT_EQ(entry("PLH01-BT")->connected, 0);
	ASSERT_TRUE(waitFor([&] { return !states.empty(); }));
	EXPECT_EQ(states.front(), 0);
	EXPECT_TRUE(waitFor([&] { return !doPrinting::isRunPrintTask; }));
}

TEST_F(BluetoothSession, TheBluetoothExchangeFindsItsReplyInTheStream) {
	auto waits = ScopedWaits(10);
	// No task competes for the link.
	doPrinting::isRunUpdateTask = true;
	ASSERT_TRUE(connect(Device("PLH01-BT", 1, 1)));
	EXPECT_FALSE(doPrinting::isRunPrintTask);
	// A reference to the adapter's own device: the noise, the piece size and the write failure set
	// through it take effect on the open link.
	auto &device = *adapter->device(QBluetoothAddress("00:00:00:00:01:01"));
	const auto printer = device.printer;
	const auto frame = StatusQueryFrame();
	const auto exchange = [&](bool skipStatus) {
		// Starts at -1, so an exchange that does not set the length cannot be mistaken for one
		// that read nothing.
		auto length = -1;
		const auto result = worker()->btWrite(
			reinterpret_cast<const uchar*>(frame.constData()),
			int(frame.size()),
			&length,
			skipStatus);
		return std::make_pair(result, length);
	};
	using Result = std::pair<int, int>;

	// Noise before the reply, the reply in pieces.
	EXPECT_EQ(exchange(true), Result(0, 64));
	// The reply starts at the first byte of the buffer: the noise before it is skipped and is not
	// part of the 64 bytes either.
	EXPECT_EQ(worker()->reply()[0], 0x66);

	// The status is read unless skipped or for the models without one.
	errorCodes.clear();
	printer->addFault({ SimFault::Kind::Error, -1, 5 });
	EXPECT_EQ(exchange(true), Result(0, 64));
	worker()->updatePrintContext([](PrintContext &c) { c.model = 22; });
	EXPECT_EQ(exchange(false).first, 0);
	worker()->updatePrintContext([](PrintContext &c) { c.model = 1; });
	// Runs what was posted before checking that no error arrived; otherwise the check would pass
	// with an error still in the queue.
	QCoreApplication::processEvents();
	EXPECT_TRUE(errorCodes.empty());
	// An error reported by the printer does not fail the exchange. The result stays 0 and the code
	// is published separately.
	EXPECT_EQ(exchange(false).first, 0);
	ASSERT_TRUE(waitFor([&] { return !errorCodes.empty(); }));
	EXPECT_EQ(errorCodes.back(), 5);
	printer->clearFaults();

	// A flood before the reply: only the newest 4096 bytes are kept.
	device.strayBytes = QByteArray(6000, '\0');
	device.fragmentSize = 1000;
	Tests::Log().clear();
	const auto overflows = [] {
		const auto lines = Tests::Log().mainLines();
		return int(std::count_if(lines.begin(), lines.end(), [](
				const QString &line) {
			return line.contains("the oldest were dropped");
		}));
	};
	EXPECT_EQ(exchange(true), Result(0, 64));
	EXPECT_EQ(overflows(), 1);
	// One line for each exchange, however long the flood.
	EXPECT_EQ(exchange(true), Result(0, 64));
	EXPECT_EQ(overflows(), 2);
	device.strayBytes = QByteArray::fromHex("00FF10");
	device.fragmentSize = 5;

	// From the worker's side: the send is posted to the link's thread.
	auto threaded = Result(-2, -2);
	auto done = std::atomic<bool>(false);
	auto thread = std::thread([&] {
		threaded = exchange(true);
		done = true;
	});
	// This thread has to keep running its events: the other one's send is posted here, and joining
	// at once would leave it waiting for a frame that cannot go out.
	EXPECT_TRUE(waitFor([&] { return done.load(); }));
	thread.join();
	EXPECT_EQ(threaded, Result(0, 64));

	struct Case {
		const char *what;
		std::function<void()> spoil;
		std::function<void()> mend;
		int result;
	};
	// The results tell the causes apart: -1 if no exchange could start, 3 if the frame was not
	// sent, 2 if no usable reply came. The faults are set for a single request and used up by it,
	// so they need no mending.
	const Case cases[] = {
		{ "another exchange runs",
			[&] { Session->bluetoothExchangeLock().lock(); },
			[&] { Session->bluetoothExchangeLock().unlock(); },
			-1 },
		{ "the send fails",
			[&] { device.writeFails = true; },
			[&] { device.writeFails = false; },
			3 },
		{ "a reply announces 200 bytes",
			[&] { printer->addFault({ SimFault::Kind::Oversize, 1 }); },
			[] {},
			2 },
		{ "no reply",
			[&] { printer->addFault({ SimFault::Kind::NoReply, 1 }); },
			[] {},
			2 },
		{ "a reply cut short",
			[&] { printer->addFault({ SimFault::Kind::ShortReply, 1 }); },
			[] {},
			2 },
	};
	for (const auto &[what, spoil, mend, result] : cases) {
		SCOPED_TRACE(what);
		spoil();
		EXPECT_EQ(exchange(true).first, result);
		mend();
		// A failed exchange must leave nothing behind, neither a held lock nor old bytes that the
		// next one would take for its reply.
		EXPECT_EQ(exchange(true), Result(0, 64));
	}

	adapter->dropLink();
	EXPECT_EQ(exchange(true).first, -1);
	EXPECT_TRUE(printer->violations().isEmpty())
		<< printer->violations().join('\n').toStdString();
}

// The link lives on the main thread: an exchange asked there (the version
// or settings query of the printer's details) while a heartbeat of the
// task holds the printer waits for the heartbeat, whose frame goes out and
// whose reply comes in there meanwhile, instead of holding the link from it
// until the heartbeat gives up and drops the printer.
TEST_F(BluetoothSession, AnExchangeOnTheLinksThreadLetsARunningHeartbeatEnd) {
	auto waits = ScopedWaits(10);
	// A loaded main thread takes the heartbeat's frame in time.
	waits.keep(doPrinting::kBluetoothReplyWait);
	// No task competes for the link.
	doPrinting::isRunUpdateTask = true;
	ASSERT_TRUE(connect(Device("PLH01-BT", 1, 1)));
	doPrinting::isRunUpdateTask = false;
	ASSERT_FALSE(doPrinting::isRunPrintTask);

	auto alive = false;
	auto heartbeat = std::thread([&] { alive = worker()->heartbeat_check(1); });
	// It holds the printer and waits for this thread to send its frame.
	const auto sending = [&] {
		return waits.count(doPrinting::kBluetoothReplyWait, heartbeat.get_id()) > 0;
	};
	// Sleeps on purpose without running events. The heartbeat's frame must still be waiting to be
	// sent when the version is asked for below, and an event loop here would send it early.
	for (auto i = 0; i != kWaitMs && !sending(); ++i) {
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	// Not an assertion that returns: leaving the test with the thread still joinable would end the
	// whole process.
	EXPECT_TRUE(sending());
	char hardware[16] = {};
	char firmware[16] = {};
	char serial[24] = {};
	EXPECT_TRUE(worker()->getVersion(hardware, firmware, serial));
	// The thread writes its result to a plain variable, which may be read only after this join.
	heartbeat.join();
	EXPECT_EQ(QByteArray(firmware), "F1.0");
	EXPECT_TRUE(alive);
	EXPECT_TRUE(worker()->connected());
}

// Stops the worker in the middle of waiting for a reply and expects it to be woken rather than to
// sit the wait out.
TEST_F(BluetoothSession, StopDuringASendReturnsAtOnce) {
	// Production waits: the reply would be awaited for 2 s.
	auto greeting = Device("PLH01-BT", 1, 1);
	greeting.greeting = QByteArray::fromHex("00");
	ASSERT_TRUE(connect(greeting));
	ASSERT_TRUE(waitFor([&] { return doPrinting::isRunPrintTask.load(); }));
	auto &device = *adapter->device(QBluetoothAddress("00:00:00:00:01:01"));
	device.unansweredFrames = -1;
	const auto before = adapter->written().size();
	print(Page(576), 7);
	// The task's frame went out and its reply, 2 s away, is awaited.
	ASSERT_TRUE(waitFor([&] { return adapter->written().size() > before; }));

	const auto start = crl::now();
	worker()->stop(0);
	const auto elapsed = crl::now() - start;
	// A stop that waited for the reply would take about 2000 ms, so 100 leaves room for a slow
	// machine and still tells the two apart.
	EXPECT_LT(elapsed, 100);
	EXPECT_FALSE(doPrinting::isRunPrintTask);
	EXPECT_FALSE(worker()->connected());
	ASSERT_TRUE(waitFor([&] { return !progress_.empty(); }));
	// The interrupted job is still reported, under its own index and with a status other than 0,
	// so whoever asked for it learns that it failed.
	EXPECT_EQ(std::get<0>(progress_.back()), 7);
	EXPECT_NE(std::get<2>(progress_.back()), 0);
}

} // namespace
