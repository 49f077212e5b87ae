/*
 * Runs the session over a simulated USB bus, from the first scan through connecting, printing and
 * hot-plug to the end of the session. A test plugs devices into the bus, puts matching entries
 * into the session's list and connects them, itself or through the session's watchdog thread.
 * Connection states, list changes and progress are posted to the main thread and collected by the
 * fixture; list and worker can be asked directly. As bus and session are shared by the suite, each
 * test starts and ends with both cleared. Several tests shorten the waits and count them to learn
 * what was waited for, and on which thread.
 */
#include "Printer/usb_printer.h"

#include "Database/dao.h"
#include "Database/sql_layer.h"
#include "Printer/do_printing.h"
#include "Printer/printer_models.h"
#include "Printer/printer_raster.h"
#include "Printer/tv_lib_usb.h"
#include "core/core_settings.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "support/scoped_waits.h"
#include "support/shared_database.h"
#include "support/sim_printer.h"
#include "support/sim_session.h"
#include "support/sim_usb_bus.h"
#include "support/test_application.h"
#include "ui/platform/rp_window.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace Ui::Platform;
using Tests::ScopedWaits;
using Tests::SimPrinter;
using Tests::SimPrinterConfig;
using Tests::SimUsbBus;
using Tests::SimUsbDevice;

constexpr auto kVendor = 0xFFF0;
constexpr auto kWaitMs = 20000;

using Progress = std::tuple<int, int, int>;

// Has to agree with the product table the session is opened with: model 6 gives 0x0106, or 262,
// next to the vendor id 0xFFF0, or 65520.
[[nodiscard]] int ProductOf(int model) {
	return 0x0100 + model;
}

// The bus side of a printer. Entry() makes the list side, and the two belong together when bus
// number and address are equal; the serial number here is what the list shows as the name.
[[nodiscard]] SimUsbDevice Device(
		int model,
		uchar bus,
		uchar address,
		const QByteArray &serial) {
	auto result = SimUsbDevice();
	result.vendorId = kVendor;
	result.productId = ProductOf(model);
	result.busNumber = bus;
	result.deviceAddress = address;
	result.serialNumber = serial;
	return result;
}

// Needs a model with a row in the product table, such as 1, 2 or 6, which the suite sets up, since
// the row found is used directly.
[[nodiscard]] PrinterBaseInfo Entry(
		int model,
		uchar bus,
		uchar address,
		const QByteArray &name) {
	auto result = ProductTable::RecordFor(
		*allow_dev_list()->findByIds(kVendor, ProductOf(model)));
	result.busNumber = bus;
	result.deviceAddress = address;
	result.viaUsb = 1;
	SetRecordText(result.name, name);
	return result;
}

[[nodiscard]] std::shared_ptr<SimPrinter> Printer(
		int model,
		int headVariant = 0) {
	auto config = SimPrinterConfig();
	config.model = model;
	config.headVariant = headVariant;
	// Differs from the serial numbers the tests give their USB devices, so a record shows whether
	// its text came from the bus or from the printer's own answer.
	config.serialNumber = "HW-SERIAL-9";
	config.cutCapable = true;
	return std::make_shared<SimPrinter>(config);
}

// The process's session on the simulated bus, cleared between tests.
class PrinterSession : public ::testing::Test {
protected:
	static void SetUpTestSuite() {
		const auto sim = Tests::OpenSimSession(
			{ { 1 }, { 2 }, { 6 } },
			{ { "noSerial", { "PLHS" } } });
		ASSERT_NE(sim.session, nullptr);
		Bus = sim.bus;
		Session = sim.session;
	}
	static void TearDownTestSuite() {
		Tests::CloseSimSession();
	}

	// Clears first and subscribes afterwards. The subscriptions end with the fixture's lifetime
	// member, which is declared after the vectors and so is destroyed before them.
	void SetUp() override {
		clear();
		// What earlier tests posted must not reach this one.
		QCoreApplication::processEvents();
		worker()->connectionState(
		) | rpl::with_next([=](int state) {
			_states.push_back(state);
		}, _lifetime);
		worker()->printProgress(
		) | rpl::with_next([=](Progress progress) {
			_progress.push_back(progress);
		}, _lifetime);
		Session->printerListChanged(
		) | rpl::with_next([=](int value) {
			_listChanges.push_back(value);
		}, _lifetime);
	}
	void TearDown() override {
		clear();
		// What the clearing posted must not reach the next test.
		QCoreApplication::processEvents();
	}
	// Drops what earlier steps posted and recorded.
	void settle() {
		// Runs the queue before emptying the vectors. The other way round, events still waiting
		// would land in them right after.
		QCoreApplication::processEvents();
		_states.clear();
		_progress.clear();
		_listChanges.clear();
	}
	void clear() {
		// The list goes first: with entries left in it, the watchdog could connect one again
		// between the stop and the reset of the bus.
		Tests::ClearSessionPrinters(*Session);
		worker()->stop(0);
		Bus->reset();
	}

	[[nodiscard]] doPrinting *worker() const {
		return Session->worker();
	}
	void addEntry(const PrinterBaseInfo &entry) {
		Tests::AddSessionPrinter(*Session, entry);
	}
	[[nodiscard]] std::vector<PrinterBaseInfo> printers() const {
		return Tests::SessionPrinters(*Session);
	}
	[[nodiscard]] std::vector<QByteArray> names() const {
		auto result = std::vector<QByteArray>();
		for (const auto &entry : printers()) {
			result.push_back(RecordText(entry.name));
		}
		return result;
	}
	[[nodiscard]] int connectedEntries() const {
		const auto list = printers();
		return int(std::count_if(list.begin(), list.end(), [](
				const PrinterBaseInfo &entry) {
			return entry.connected != 0;
		}));
	}
	// Takes a copy because the session wants a pointer it may write through. What the connection
	// changed is read from the list or the worker, not from the caller's entry. With the default
	// 0, a connected printer is closed in favour of the new one.
	void connect(PrinterBaseInfo entry, int onlyIfIdle = 0) {
		Session->connect(&entry, onlyIfIdle);
	}
	// Asks the worker for its own record, which may bear another name than the list's entry for
	// the same printer.
	[[nodiscard]] QByteArray connectedName() const {
		return RecordText(worker()->connectedPrinter().name);
	}
	// Posted events have reached the main thread.
	[[nodiscard]] bool waitFor(Fn<bool()> condition) {
		return QTest::qWaitFor(condition, kWaitMs);
	}
	// Looks through all states since the last settle(), so one that has already come, or has been
	// followed by others, is found too. In these tests 1 stands for connected, 0 for disconnected
	// and 3 for a failed attempt.
	[[nodiscard]] bool waitState(int state) {
		return waitFor([&] {
			return std::find(_states.begin(), _states.end(), state)
				!= _states.end();
		});
	}

	static std::shared_ptr<SimUsbBus> Bus;
	static std::shared_ptr<UsbPrinter> Session;

	std::vector<int> _states;
	std::vector<Progress> _progress;
	std::vector<int> _listChanges;
	rpl::lifetime _lifetime;

};

std::shared_ptr<SimUsbBus> PrinterSession::Bus;
std::shared_ptr<UsbPrinter> PrinterSession::Session;

// Six devices are plugged in and two get listed: each of the others repeats a serial number,
// cannot be opened, lacks a name or is not in the product table. The first one listed is then
// connected.
TEST_F(PrinterSession, StartUpListsTheUsbPrintersAndConnectsTheFirst) {
	// 30 characters, more than a name holds; the list keeps the first 23, up to the letter W.
	const auto longSerial = QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
	auto unopenable = Device(1, 1, 5, "SIM-E");
	unopenable.openFails = true;
	auto stranger = Device(1, 1, 7, "SIM-X");
	stranger.productId = 0x0999;
	// The next device has the same serial number at address 3. It counts as the same printer, and
	// the entry keeps address 2, the first one found.
	Bus->plug(Device(1, 1, 2, "SIM-A"), Printer(1));
	Bus->plug(Device(1, 1, 3, "SIM-A"), Printer(1));
	Bus->plug(Device(2, 1, 4, longSerial), Printer(2));
	Bus->plug(unopenable, Printer(1));
	Bus->plug(Device(1, 1, 6, ""), Printer(1));
	Bus->plug(stranger, Printer(1));
	addEntry(Entry(1, 9, 9, "STALE"));

	auto waits = ScopedWaits(20);
	// The list is complete when this returns, while the connection is still to come and has to be
	// waited for.
	Session->startUsb();

	EXPECT_TRUE(worker()->usb().hotplugRunning());
	// A serial number is read 200 ms after opening, on every device that
	// names one and opens.
	EXPECT_EQ(waits.count(200), 3);
	EXPECT_EQ(names(), (std::vector<QByteArray>{ "SIM-A", longSerial.left(23) }));
	ASSERT_TRUE(waitState(1));
	const auto list = printers();
	ASSERT_EQ(list.size(), 2u);
	EXPECT_EQ(list[0].model, 1);
	EXPECT_EQ(list[0].deviceAddress, 2);
	EXPECT_EQ(list[0].viaUsb, 1);
	EXPECT_EQ(list[0].connected, 1);
	EXPECT_EQ(list[0].usbConnected, 1);
	EXPECT_EQ(list[1].model, 2);
	EXPECT_EQ(list[1].connected, 0);
	EXPECT_EQ(RecordText(list[1].modelName), "PLH02");

	ASSERT_TRUE(worker()->connected());
	EXPECT_EQ(connectedName(), "SIM-A");
	EXPECT_EQ(worker()->connectedPrinter().deviceAddress, 2);
	// Only the connected printer stays open.
	EXPECT_EQ(Bus->openHandles(), 1);
	EXPECT_TRUE(waitFor([&] { return !_listChanges.empty(); }));
	// Scan and connection together are announced as one change of the list.
	EXPECT_EQ(_listChanges, std::vector<int>{ 1 });
}

// The window is made while the first printer is asked: one that does not
// answer, found at start or arriving later, holds no turn of the main
// thread for its time-out.
TEST_F(PrinterSession, ASilentPrinterIsAskedAwayFromTheMainThread) {
	auto waits = ScopedWaits(50);
	// Waits are recorded with their thread, so a time-out spent here can be told from one spent in
	// the background.
	const auto main = std::this_thread::get_id();
	const auto silent = [] {
		const auto result = Printer(1);
		result->addFault({ Tests::SimFault::Kind::Hung, -1 });
		return result;
	};
	Bus->plug(Device(1, 1, 2, "SIM-A"), silent());
	Session->startUsb();
	ASSERT_TRUE(waitState(3));
	EXPECT_EQ(waits.count(TvLibUsb::kTimeoutMs, main), 0);
	EXPECT_FALSE(worker()->connected());

	clear();
	settle();
	// Forgets the waits of the first half, so the count at the end speaks for the arriving printer
	// alone.
	waits.clear();
	Bus->plug(Device(1, 1, 3, "SIM-B"), silent());
	auto record = Entry(1, 1, 3, "");
	record.viaUsb = 0;
	{
		const auto lock = std::lock_guard(Session->listMutex());
		Session->pendingUsbArrivals().push_back(record);
	}
	// Returns with the entry already named after the device's serial number. The connection
	// attempt goes on without this thread, and its failure arrives as state 3.
	Session->slotsDeviceChanged(1, 3, kVendor, ProductOf(1));
	EXPECT_EQ(names(), std::vector<QByteArray>{ "SIM-B" });
	ASSERT_TRUE(waitState(3));
	EXPECT_EQ(waits.count(TvLibUsb::kTimeoutMs, main), 0);
}

TEST_F(PrinterSession, AnEmptyScanEmptiesTheListAndConnectsNothing) {
	addEntry(Entry(1, 9, 9, "STALE"));
	auto unreadable = Device(1, 1, 2, "SIM-U");
	unreadable.descriptorUnreadable = true;
	// The scan stops at a descriptor it cannot read.
	Bus->plug(unreadable, Printer(1));
	Bus->plug(Device(1, 1, 3, "SIM-A"), Printer(1));

	Session->startUsb();
	// The old entry is gone too: a scan replaces the list even when it finds nothing. SIM-A,
	// plugged in after the unreadable device, is not reached.
	EXPECT_TRUE(printers().empty());
	EXPECT_FALSE(worker()->connected());
	EXPECT_EQ(Bus->openHandles(), 0);
	// Gives posted events their chance, as empty vectors would prove nothing while the queue still
	// held some.
	QCoreApplication::processEvents();
	EXPECT_TRUE(_states.empty());
	EXPECT_TRUE(_listChanges.empty());
}

// Breaks the connection at a different step in each case and expects the same outcome: nothing
// left open, no model in the context, and the entry at the end of the list, behind the printers
// not yet tried.
TEST_F(PrinterSession, AFailedConnectionReportsStateThreeAndMovesTheEntryLast) {
	// The silent printer costs its time-outs.
	auto waits = ScopedWaits(50);
	struct Case {
		const char *what;
		Fn<void(SimUsbDevice&, SimPrinter&)> spoil;
		bool present = true;
	};
	const Case cases[] = {
		{ "absent", nullptr, false },
		{ "unopenable", [](SimUsbDevice &d, SimPrinter&) { d.openFails = true; } },
		{ "no serial", [](SimUsbDevice &d, SimPrinter&) { d.serialNumber = ""; } },
		{ "keyboard", [](SimUsbDevice &d, SimPrinter&) { d.printerInterface = false; } },
		{ "claim", [](SimUsbDevice &d, SimPrinter&) { d.claimFails = true; } },
		{ "silent", [](SimUsbDevice&, SimPrinter &p) {
			p.addFault({ Tests::SimFault::Kind::NoReply, -1 });
		} },
	};
	for (const auto &[what, spoil, present] : cases) {
		SCOPED_TRACE(what);
		clear();
		settle();
		auto device = Device(1, 1, 2, "SIM-A");
		const auto printer = Printer(1);
		if (spoil) {
			// Applied before the device is plugged in, as the bus is given the device as it is at
			// that moment. The printer is shared and could be changed later as well.
			spoil(device, *printer);
		}
		if (present) {
			Bus->plug(device, printer);
		}
		// Kept from the watchdog, which would try again.
		auto target = Entry(1, 1, 2, "SIM-A");
		target.noAutoConnect = 1;
		// A second entry that makes the move visible: SIM-A starts in front of it and has to end
		// behind it.
		auto other = Entry(1, 1, 3, "OTHER");
		other.viaUsb = 0;
		addEntry(target);
		addEntry(other);

		connect(target);
		// Checked without waiting: the attempt is over, and cleaned up after, when connect()
		// returns. Its state is posted and needs the event loop.
		EXPECT_FALSE(worker()->connected());
		EXPECT_EQ(worker()->printContext().model, 0);
		EXPECT_FALSE(worker()->usb().isOpen());
		EXPECT_EQ(Bus->openHandles(), 0);
		EXPECT_EQ(names(), (std::vector<QByteArray>{ "OTHER", "SIM-A" }));
		EXPECT_TRUE(waitState(3));
		// No attempt may look successful for a moment, not even that of the silent printer, whose
		// device could be opened and claimed.
		EXPECT_EQ(std::count(_states.begin(), _states.end(), 1), 0);
	}
}

TEST_F(PrinterSession, TheWatchdogRetriesUntilClosed) {
	auto waits = ScopedWaits(50);
	// The claim fails once: the kernel driver is detached for the retry.
	auto device = Device(1, 1, 2, "SIM-A");
	device.kernelDriverActive = true;
	Bus->plug(device, Printer(1));
	addEntry(Entry(1, 1, 2, "SIM-A"));

	connect(Entry(1, 1, 2, "SIM-A"));
	// The first attempt fails within the call. The one that succeeds is made by the watchdog,
	// which finds the same printer in the list.
	EXPECT_FALSE(worker()->connected());
	ASSERT_TRUE(waitFor([&] { return worker()->connected(); }));
	EXPECT_TRUE(waitState(1));
	// The order shows two attempts: first the failure, then the connection.
	EXPECT_EQ(_states.front(), 3);

	// Closed by the user, it is left alone until it comes again.
	auto entry = printers().front();
	// Closing sets noAutoConnect on the entry, and this flag is what keeps the watchdog from
	// connecting the printer again at once.
	Session->close(&entry, false);
	EXPECT_FALSE(worker()->connected());
	const auto list = printers();
	ASSERT_EQ(list.size(), 1u);
	EXPECT_EQ(list[0].connected, 0);
	EXPECT_EQ(list[0].usbConnected, 0);
	EXPECT_EQ(list[0].noAutoConnect, 1);
	const auto rounds = waits.count(5000);
	// Three more waits of the watchdog have at least two of its looks at the list between them,
	// enough for an unwanted connection to show.
	ASSERT_TRUE(waitFor([&] { return waits.count(5000) >= rounds + 3; }));
	EXPECT_FALSE(worker()->connected());
}

TEST_F(PrinterSession, TheSerialNumberIsTriedSixTimesThenTheNameServes) {
	struct Case {
		int failures = 0;
		int retries = 0;
		QByteArray deviceName;
	};
	// Six tries have five pauses of 300 ms between them, so a device that fails for good is
	// retried five times. The list's name then serves as the device name, cut from 22 characters
	// to 17.
	const Case cases[] = {
		{ 0, 0, "SIM-A" },
		{ 3, 3, "SIM-A" },
		{ -1, 5, "NAME-OF-THE-LIST-" },
	};
	for (const auto &[failures, retries, deviceName] : cases) {
		SCOPED_TRACE(failures);
		clear();
		auto waits = ScopedWaits(100);
		auto device = Device(1, 1, 2, "SIM-A");
		device.serialReadFailures = failures;
		Bus->plug(device, Printer(1));
		auto entry = Entry(1, 1, 2, "NAME-OF-THE-LIST-ENTRY");
		// Keeps the watchdog out, whose attempts would add to the pauses counted below.
		entry.noAutoConnect = 1;

		connect(entry);
		ASSERT_TRUE(worker()->connected());
		EXPECT_EQ(waits.count(300), retries);
		EXPECT_EQ(worker()->usb().deviceName(), deviceName);
	}
}

// Follows what a connection learns from the printer into four places: the print context, the
// worker's record, the list's entry and the saved settings.
TEST_F(PrinterSession, ASuccessfulConnectionFillsTheRecordsAndTheSettings) {
	auto &db = Tests::SharedDatabase();
	ASSERT_TRUE(db.deleteObjects("machine_type"));
	auto type = Database::Dao::MachineType();
	type.typeId = 4;
	type.typeName = "Desk";
	// Both names used below start with this prefix, while the serial number the printers report
	// does not. Finding Desk in the settings therefore means that the type was looked up by the
	// entry's name.
	type.serialNumberPrefix = "PLH";
	ASSERT_TRUE(db.insertObject("machine_type", type));
	auto application = Tests::TestApplication();

	struct Case {
		int model = 0;
		int headVariant = 0;
		QByteArray name;
		RasterParameters raster;
		QByteArray keptSerial;
	};
	// The second raster number is the first in bytes: 576 dots make 72 and 1280 make 160. Model 6
	// also has a name with the prefix for which the suite sets noSerial, so its worker record is
	// compared on its own.
	const Case cases[] = {
		{ 1, 0, "PLH-ONE", { 576, 72, 24, AlignCentre }, "HW-SERIAL-9" },
		{ 6, 1, "PLHS-SIX", { 1280, 160, 400, AlignCentre }, "" },
	};
	for (const auto &[model, headVariant, name, raster, keptSerial] : cases) {
		SCOPED_TRACE(model);
		clear();
		settle();
		// Reset for each case; otherwise the Desk of the first connection would satisfy the check
		// of the second.
		application.settings().lastPrinterModel = QString();
		Bus->plug(Device(model, 1, 2, name), Printer(model, headVariant));
		addEntry(Entry(model, 1, 2, name));

		connect(Entry(model, 1, 2, name));
		ASSERT_TRUE(worker()->connected());
		const auto context = worker()->printContext();
		EXPECT_EQ(context.model, model);
		EXPECT_EQ(context.headVariant, headVariant);
		EXPECT_EQ(context.raster(), raster);

		const auto record = worker()->connectedPrinter();
		EXPECT_EQ(RecordText(record.name), name);
		EXPECT_EQ(record.connected, 1);
		EXPECT_EQ(record.usbConnected, 1);
		// Model 6 reports no cutter in its first poll.
		EXPECT_EQ(record.cutCapable, (model == 6) ? 0 : 1);
		EXPECT_EQ(RecordText(record.hardwareVersion), "H1.0");
		EXPECT_EQ(RecordText(record.firmwareVersion), "F1.0");
		EXPECT_EQ(RecordText(record.serialNumber), keptSerial);

		const auto entry = printers().front();
		EXPECT_EQ(entry.connected, 1);
		EXPECT_EQ(entry.usbConnected, 1);
		// The list's entry takes the printer's own serial number in both cases, whatever the
		// worker's record keeps.
		EXPECT_EQ(RecordText(entry.serialNumber), "HW-SERIAL-9");

		EXPECT_TRUE(waitFor([&] {
			return application.settings().lastPrinterModel.current() == "Desk";
		}));
		// Read back from storage: the model must have been saved, not just set in memory.
		EXPECT_EQ(application.readSavedSettings()->lastPrinterModel.current(), "Desk");
		EXPECT_EQ(_states, std::vector<int>{ 1 });
		EXPECT_EQ(_listChanges, std::vector<int>{ 1 });
	}
	clear();
	// The database is shared with other tests, so the row must not stay in it.
	db.deleteObjects("machine_type");
}

TEST_F(PrinterSession, ConnectingWhileConnected) {
	const auto first = Printer(1);
	const auto second = Printer(1);
	Bus->plug(Device(1, 1, 2, "SIM-A"), first);
	Bus->plug(Device(1, 1, 3, "SIM-B"), second);
	addEntry(Entry(1, 1, 2, "SIM-A"));
	addEntry(Entry(1, 1, 3, "SIM-B"));
	connect(Entry(1, 1, 2, "SIM-A"));
	ASSERT_EQ(connectedName(), "SIM-A");

	// Only if idle: nothing happens.
	connect(Entry(1, 1, 3, "SIM-B"), 1);
	EXPECT_EQ(connectedName(), "SIM-A");
	// Shows that the second printer was not even asked, rather than asked and then dropped.
	EXPECT_EQ(second->requestsAnswered(), 0);

	// Otherwise the current printer is closed first.
	connect(Entry(1, 1, 3, "SIM-B"), 0);
	EXPECT_EQ(connectedName(), "SIM-B");
	// The connected printer now stands before the one that was closed.
	EXPECT_EQ(names(), (std::vector<QByteArray>{ "SIM-B", "SIM-A" }));
	const auto list = printers();
	EXPECT_EQ(list[0].connected, 1);
	EXPECT_EQ(list[1].connected, 0);
	EXPECT_EQ(list[1].usbConnected, 0);
	// Closing a printer in favour of another counts like a close by the user: the watchdog will
	// not bring it back by itself.
	EXPECT_EQ(list[1].noAutoConnect, 1);
	EXPECT_EQ(Bus->openHandles(), 1);
	EXPECT_TRUE(waitFor([&] { return _states.size() >= 3; }));
	// One state for each step, in order: SIM-A connected, SIM-A closed, SIM-B connected. The
	// refused attempt in between reports nothing.
	EXPECT_EQ(_states, (std::vector<int>{ 1, 0, 1 }));
}

// The print task's heartbeat takes the link on its own thread whenever it
// is due: an exchange asked meanwhile on the main thread waits for it to
// end instead of failing without asking the printer.
TEST_F(PrinterSession, ExchangesAskedDuringAHeartbeatWaitForIt) {
	auto waits = ScopedWaits(50);
	const auto printer = Printer(1);
	Bus->plug(Device(1, 1, 2, "SIM-A"), printer);
	addEntry(Entry(1, 1, 2, "SIM-A"));
	connect(Entry(1, 1, 2, "SIM-A"));
	ASSERT_TRUE(worker()->connected());

	struct Case {
		const char *name;
		std::function<bool()> exchange;
	};
	const auto cases = std::vector<Case>{
		{ "setting", [&] {
			return worker()->setSpecialParms(0x14, 1, 0)
				&& printer->setting(1) == 0;
		} },
		{ "settings query", [&] {
			auto record = PrinterBaseInfo();
			// Set to another value first, so the 20 can only come from the printer's answer.
			record.specialParam2 = 0;
			worker()->getSpecialParms(&record);
			return record.specialParam2 == 20;
		} },
		{ "version", [&] {
			char hardware[16] = {};
			char firmware[16] = {};
			char serial[24] = {};
			return worker()->getVersion(hardware, firmware, serial)
				&& QByteArray(firmware) == "F1.0";
		} },
	};
	const auto main = std::this_thread::get_id();
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		auto held = std::atomic<bool>(false);
		// Holds the first request that comes from another thread for 200 ms. That is the
		// heartbeat, and the exchange on this thread is then asked while the link is taken. Later
		// requests pass without delay, as the flag is already set.
		printer->setObserver([&](const QByteArray &) {
			if (std::this_thread::get_id() != main && !held.exchange(true)) {
				std::this_thread::sleep_for(std::chrono::milliseconds(200));
			}
		});
		ASSERT_TRUE(waitFor([&] { return held.load(); }));
		EXPECT_TRUE(test.exchange());
		// The observer refers to the flag of this round, so it has to be removed before the flag
		// goes out of scope.
		printer->setObserver(nullptr);
	}
}

// Lets two threads reach for the printers at nearly the same moment. Whoever comes first, the
// user's choice has to be the one connected at the end, with one handle open and one entry marked.
TEST_F(PrinterSession, TheWatchdogAndTheUserConnectAtOnce) {
	// The watchdog looks every 5 ms here.
	auto waits = ScopedWaits(1000);
	const auto a = Printer(1);
	const auto b = Printer(1);
	Bus->plug(Device(1, 1, 2, "SIM-A"), a);
	Bus->plug(Device(1, 1, 3, "SIM-B"), b);
	const auto entries = { Entry(1, 1, 2, "SIM-A"), Entry(1, 1, 3, "SIM-B") };
	for (auto round = 0; round != 12; ++round) {
		SCOPED_TRACE(round);
		worker()->stop(0);
		{
			const auto lock = std::lock_guard(Session->listMutex());
			// Fresh copies in each round: a printer closed in the round before bears
			// noAutoConnect, and the watchdog would leave it alone.
			Session->printers().assign(entries);
		}
		// Give the watchdog its chance to start connecting one of them.
		QTest::qWait(round % 3);
		// Six rounds go through every pairing of a pause of 0, 1 or 2 ms with either printer, and
		// twelve go through them twice. Round 5, for example, pauses 2 ms and asks for SIM-B.
		const auto wanted = (round % 2) ? "SIM-B" : "SIM-A";
		connect(Entry(1, 1, (round % 2) ? 3 : 2, wanted));
		ASSERT_TRUE(worker()->connected());
		EXPECT_EQ(connectedName(), wanted);
		EXPECT_EQ(Bus->openHandles(), 1);
		EXPECT_EQ(connectedEntries(), 1);
	}
	EXPECT_TRUE(a->violations().isEmpty()) << a->violations().join('\n').toStdString();
	EXPECT_TRUE(b->violations().isEmpty()) << b->violations().join('\n').toStdString();
}

// Plays the two halves of a hot-plug: a bare record is put in the pending list, then the main
// thread resolves it into a named entry. The second half is called here directly.
TEST_F(PrinterSession, ArrivalsAreResolvedIntoTheList) {
	const auto arrive = [&](SimUsbDevice device) {
		Bus->plug(device, Printer(1));
		// As the hot-plug callback makes it: from the table row and the
		// bus, nothing more.
		auto record = Entry(1, device.busNumber, device.deviceAddress, "");
		record.viaUsb = 0;
		// The pending list is guarded by the same mutex as the printer list. The lock lasts to the
		// end of the lambda and is released before resolve() needs the records.
		const auto lock = std::lock_guard(Session->listMutex());
		Session->pendingUsbArrivals().push_back(record);
	};
	const auto resolve = [&] {
		// No device has bus 0 and address 0 here: what gets resolved is taken from the pending
		// records, several in one call if need be.
		Session->slotsDeviceChanged(0, 0, kVendor, ProductOf(1));
		QCoreApplication::processEvents();
	};

	// Nothing readable and nothing listed: nothing happens.
	arrive(Device(1, 1, 2, ""));
	auto unopenable = Device(1, 1, 3, "SIM-C");
	unopenable.openFails = true;
	arrive(unopenable);
	resolve();
	EXPECT_TRUE(printers().empty());
	{
		const auto lock = std::lock_guard(Session->listMutex());
		// Arrivals that could not be named are dropped, not kept for another try.
		EXPECT_TRUE(Session->pendingUsbArrivals().empty());
	}
	EXPECT_FALSE(worker()->connected());
	EXPECT_TRUE(_listChanges.empty());

	// Known over Bluetooth, and connected that way.
	auto known = Entry(1, 9, 9, "SIM-B");
	known.viaUsb = 0;
	known.viaBluetooth = 1;
	known.connected = 1;
	addEntry(known);
	auto overBluetooth = known;
	// The connected record has another name than the device and matches it by serial number alone,
	// while the list's entry matches by its name.
	SetRecordText(overBluetooth.name, "BT-NAME");
	SetRecordText(overBluetooth.serialNumber, "SIM-B");
	worker()->setConnectedPrinter(overBluetooth);

	const auto longSerial = QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
	arrive(Device(1, 2, 5, longSerial));
	arrive(Device(1, 2, 6, "SIM-B"));
	resolve();
	EXPECT_EQ(names(), (std::vector<QByteArray>{ longSerial.left(23), "SIM-B" }));
	const auto list = printers();
	// The new printer stands before the known one. That one takes over the bus and address of the
	// arrival in place of 9 and 9, keeps its Bluetooth mark and is not doubled.
	EXPECT_EQ(list[0].deviceAddress, 5);
	EXPECT_EQ(list[1].busNumber, 2);
	EXPECT_EQ(list[1].deviceAddress, 6);
	EXPECT_EQ(list[1].viaUsb, 1);
	EXPECT_EQ(list[1].viaBluetooth, 1);
	EXPECT_EQ(list[1].usbConnected, 0);
	EXPECT_EQ(worker()->connectedPrinter().viaUsb, 1);
	// Connected already: no attempt.
	EXPECT_EQ(connectedName(), "BT-NAME");
	// Two arrivals resolved together are announced as one change.
	EXPECT_EQ(_listChanges, std::vector<int>{ 1 });

	// Idle: the first entry is connected.
	worker()->stop(0);
	_listChanges.clear();
	// Nothing is pending any more, yet an idle worker still gets the first entry of the list to
	// connect.
	resolve();
	ASSERT_TRUE(waitFor([&] { return worker()->connected(); }));
	EXPECT_EQ(connectedName(), longSerial.left(23));
	EXPECT_TRUE(waitFor([&] { return !_listChanges.empty(); }));
}

TEST_F(PrinterSession, PrintedPagesReachThePrinterFittedToTheHead) {
	const auto printer = Printer(1);
	Bus->plug(Device(1, 1, 2, "SIM-A"), printer);
	auto entry = Entry(1, 1, 2, "SIM-A");
	entry.noAutoConnect = 1;
	connect(entry);
	ASSERT_TRUE(worker()->connected());
	// Model 1: a head of 576 dots, pages centred.
	ASSERT_EQ(worker()->printContext().headDots, 576);

	const auto page = [](int width, int blackFrom) {
		auto result = QImage(width, 40, QImage::Format_ARGB32_Premultiplied);
		result.fill(Qt::white);
		auto p = QPainter(&result);
		p.fillRect(blackFrom, 5, 10, 30, Qt::black);
		// Two grey rows across the page, so the turning of grey into black or white is compared
		// too, not just pure colours.
		p.fillRect(0, 0, width, 2, QColor(128, 128, 128));
		return result;
	};
	struct Case {
		QImage image;
		int blackOnHead = 0;
	};
	// On a head of 576 dots, a page of 400 is moved right by (576 - 400) / 2 = 88, so a bar at 0
	// prints at 88. A page of 700 loses (700 - 576) / 2 = 62 dots on the left, so a bar at 62
	// prints at 0.
	const Case cases[] = {
		{ page(576, 100), 100 },
		{ page(400, 0), 88 },
		{ page(700, 62), 0 },
	};
	auto index = 0;
	for (const auto &[image, blackOnHead] : cases) {
		SCOPED_TRACE(index);
		++index;
		auto request = PrintRequest();
		request.image = image;
		request.cutOption = CutOptionOff;
		// Wider than one byte on purpose: the low byte, 0x0F, is what reaches the printer.
		request.density = 0x10F;
		request.labelIndex = index;
		request.labelTotal = 3;
		request.progressIndex = index;
		request.labelSize = QSize(50, 30);
		Session->print(std::move(request));
		ASSERT_TRUE(waitFor([&] { return int(_progress.size()) >= index; }));
		EXPECT_EQ(_progress.back(), Progress(index, 1, 0));
		ASSERT_EQ(int(printer->pages().size()), index);
		const auto &sent = printer->pages().back();
		EXPECT_EQ(sent.density, 0x0F);
		const auto expected = FitToHead(image, 576, AlignCentre, true);
		const auto rebuilt = sent.toImage();
		ASSERT_EQ(rebuilt.size(), expected.size());
		for (auto y = 0; y != expected.height(); ++y) {
			for (auto x = 0; x != expected.width(); ++x) {
				ASSERT_EQ(
					qGray(rebuilt.pixel(x, y)) < 128,
					qGray(expected.pixel(x, y)) < 128) << x << "," << y;
			}
		}
		// Row 20 lies within the bar, which is 10 dots wide: 5 dots in is black and 15 dots in is
		// past its right edge. This ties the result to worked-out positions and not just to
		// FitToHead.
		EXPECT_EQ(qGray(rebuilt.pixel(blackOnHead + 5, 20)), 0);
		EXPECT_EQ(qGray(rebuilt.pixel(blackOnHead + 15, 20)), 255);
	}
	EXPECT_TRUE(printer->violations().isEmpty())
		<< printer->violations().join('\n').toStdString();
}

// Sends four jobs, each refused for a reason of its own. All are answered with status 6, in order,
// and the printer receives no page.
TEST_F(PrinterSession, RefusedPrintsReportStatusSix) {
	const auto print = [&](int index, QString text = QString()) {
		auto image = QImage(576, 20, QImage::Format_RGB32);
		image.fill(Qt::white);
		auto request = PrintRequest();
		request.image = image;
		request.cutOption = CutOptionOff;
		request.density = 8;
		request.labelIndex = index;
		request.labelTotal = 9;
		// Kept 100 apart from the label's index, so the two numbers in the progress tuple cannot
		// be mistaken for each other.
		request.progressIndex = index + 100;
		request.text = text;
		request.labelSize = QSize(50, 30);
		Session->print(std::move(request));
	};
	// Nothing connected.
	print(1);

	const auto printer = Printer(1);
	Bus->plug(Device(1, 1, 2, "SIM-A"), printer);
	auto entry = Entry(1, 1, 2, "SIM-A");
	entry.noAutoConnect = 1;
	connect(entry);
	ASSERT_TRUE(worker()->connected());
	// The printer is connected and the context is in order, so the text is the one thing that sets
	// this job apart.
	print(2, "offline");
	worker()->updatePrintContext([](PrintContext &context) {
		context.alignment = 3;
	});
	print(3);
	worker()->updatePrintContext([](PrintContext &context) {
		// Mended together with the next damage, so the fourth job is refused for its missing head
		// width and not for the alignment again.
		context.alignment = AlignCentre;
		context.headDots = 0;
	});
	print(4);

	ASSERT_TRUE(waitFor([&] { return _progress.size() >= 4; }));
	EXPECT_EQ(_progress, (std::vector<Progress>{
		{ 101, 1, 6 },
		{ 102, 2, 6 },
		{ 103, 3, 6 },
		{ 104, 4, 6 },
	}));
	EXPECT_TRUE(printer->pages().empty());
}

// The connected printer is of model 1, and the context alone is switched to 21, so the page is
// made in that model's way and taken apart by the simulated printer as usual.
TEST_F(PrinterSession, Model21GetsThePageInItsOwnFormat) {
	const auto printer = Printer(1);
	Bus->plug(Device(1, 1, 2, "SIM-A"), printer);
	auto entry = Entry(1, 1, 2, "SIM-A");
	entry.noAutoConnect = 1;
	connect(entry);
	ASSERT_TRUE(worker()->connected());
	// Model 21 has no raster parameters of its own: the last ones stay.
	worker()->updatePrintContext([](PrintContext &context) {
		context.applyModel(21, 0);
	});
	ASSERT_EQ(worker()->printContext().headDots, 576);

	// A white page of 32-bit pixels: every byte is set, so the head's
	// bytes of each row come out black, where one bit per pixel is white.
	auto image = QImage(576, 16, QImage::Format_RGB32);
	image.fill(Qt::white);
	auto request = PrintRequest();
	request.image = image;
	request.cutOption = CutOptionOff;
	request.density = 8;
	request.labelIndex = 1;
	request.labelTotal = 1;
	request.progressIndex = 1;
	request.labelSize = QSize(50, 30);
	Session->print(std::move(request));
	ASSERT_TRUE(waitFor([&] { return !_progress.empty(); }));
	ASSERT_EQ(printer->pages().size(), 1u);
	const auto &rows = printer->pages().back().rows;
	// The image has 4 bytes for each dot, 2304 in a row, while the head takes 72. Had the page
	// been turned into single bits first, white would have arrived as zeros.
	EXPECT_EQ(rows.count(char(0xFF)), rows.size());
}

// The application starts the printers with its main window; a window of
// its own starts nothing.
TEST_F(PrinterSession, AWindowLeavesThePrintersToTheApplication) {
	Bus->plug(Device(1, 1, 2, "SIM-A"), Printer(1));
	auto waits = ScopedWaits(20);
	{
		// Made and destroyed at once; had the window started the printers, the plugged one would
		// now be in the list.
		const auto window = std::make_unique<Ui::RpWindow>();
	}
	// The session outlives one test here: only its list tells.
	EXPECT_TRUE(names().empty());
	EXPECT_FALSE(worker()->connected());

	Session->startUsb();
	EXPECT_EQ(names(), std::vector<QByteArray>{ "SIM-A" });
	EXPECT_TRUE(waitFor([&] { return worker()->connected(); }));
	EXPECT_TRUE(worker()->usb().hotplugRunning());
}

// Uses no fixture, as it needs a session of its own to destroy. The process's session is there as
// well, and its watchdog adds to the same counts.
TEST(PrinterSessionLife, DestroyingTheSessionJoinsTheWatchdogAtOnce) {
	ASSERT_NE(Tests::SessionBus(), nullptr);
	// The watchdog looks every 50 ms here.
	auto waits = ScopedWaits(100);
	// Declared after the waits, so an early return destroys the session while they are still
	// shortened.
	auto session = std::make_unique<UsbPrinter>(std::make_shared<SimUsbBus>());
	// Both watchdogs, this one and the process's, are waiting again.
	ASSERT_TRUE(QTest::qWaitFor([&] { return waits.count(5000) >= 4; }, kWaitMs));
	// Returns once the watchdog is joined.
	session = nullptr;
	// The destructor must get by without a wait of 500 ms: the watchdog has to be woken and joined
	// at once.
	EXPECT_EQ(waits.count(500), 0);
}

} // namespace
