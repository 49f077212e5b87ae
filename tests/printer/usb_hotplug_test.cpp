/*
 * Plugs and unplugs simulated USB printers and checks how the shared session keeps its printer
 * list, its pending arrivals and its worker's connection. Events are handled on the hot-plug
 * thread, which signals the main thread, where arrivals are resolved and connected. A test
 * therefore waits for the bus to deliver an event and then runs the main event loop before looking
 * at the results. The session and the bus outlive single tests, so SetUp clears the list, stops
 * the worker and notes how many events were delivered before.
 */
#include "Printer/do_printing.h"
#include "Printer/printer_models.h"
#include "Printer/tv_lib_usb.h"
#include "base/tracked_thread.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "support/sim_printer.h"
#include "support/sim_session.h"
#include "support/sim_usb_bus.h"
#include "Printer/usb_printer.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>
#include <gsl/gsl>

#include <atomic>
#include <future>
#include <tuple>
#include <vector>

namespace {

using namespace Ui::Platform;
using Tests::SimPrinter;
using Tests::SimUsbBus;
using Tests::SimUsbDevice;

constexpr auto kVendor = 0xFFF0;
constexpr auto kProduct = 0x0106;
// An upper limit for each wait, in milliseconds. The waits end as soon as their condition holds,
// so a passing run does not spend it.
constexpr auto kWaitMs = 10000;

using Arrival = std::tuple<uchar, uchar, uint, uint>;

[[nodiscard]] SimUsbDevice Device(uchar bus, uchar address) {
	auto result = SimUsbDevice();
	result.vendorId = kVendor;
	result.productId = kProduct;
	result.busNumber = bus;
	result.deviceAddress = address;
	return result;
}

// A list record for a printer known over USB. Its bus number and address have to equal those of a
// Device() for that device's departure to concern it.
[[nodiscard]] PrinterBaseInfo Entry(uchar bus, uchar address, const char *name) {
	auto result = PrinterBaseInfo();
	result.model = 6;
	result.vendorId = kVendor;
	result.productId = kProduct;
	result.busNumber = bus;
	result.deviceAddress = address;
	result.viaUsb = 1;
	SetRecordText(result.name, name);
	return result;
}

// The process's session, made on a simulated bus with its hot-plug
// thread running, shared by these tests.
class UsbHotplug : public ::testing::Test {
protected:
	static void SetUpTestSuite() {
		// Two models are given the same product id, and an arrival is expected to take the first
		// of them, so the order of 6 and 10 matters.
		const auto sim = Tests::OpenSimSession({ { 6 }, { 10, kProduct } }, {}, true);
		ASSERT_NE(sim.session, nullptr);
		Bus = sim.bus;
		Session = sim.session;
	}
	static void TearDownTestSuite() {
		Tests::CloseSimSession();
	}

	void SetUp() override {
		Bus->reset();
		// The delivery counter keeps running across tests, so waits are counted from this value.
		_base = Bus->delivered();
		Tests::ClearSessionPrinters(*Session);
		worker()->stop(9);
		// What earlier tests posted must not reach this one.
		QCoreApplication::processEvents();
		// With `_receiver` as the context, a signal sent from another thread is queued to the main
		// one, so `_arrivals` needs no lock.
		QObject::connect(
			Session.get(),
			&UsbPrinter::signalSeviceChanged,
			&_receiver,
			[=](uchar bus, uchar address, uint vendor, uint product) {
				_arrivals.emplace_back(bus, address, vendor, product);
			});
		Session->printerListChanged(
		) | rpl::with_next([=](int value) {
			_listChanges.push_back(value);
		}, _lifetime);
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
	[[nodiscard]] std::vector<PrinterBaseInfo> pending() const {
		// The hot-plug thread adds to this list, so it is copied under the mutex. The lock is held
		// until the returned vector is built.
		const auto lock = std::lock_guard(Session->listMutex());
		return {
			Session->pendingUsbArrivals().begin(),
			Session->pendingUsbArrivals().end(),
		};
	}
	// Events are handled on the hot-plug thread; what they send to the
	// main thread is there once its queue ran.
	void waitDelivered(int count) {
		ASSERT_TRUE(Bus->waitDelivered(_base + count, kWaitMs));
		QCoreApplication::processEvents();
		// The second pass runs what handlers in the first one posted.
		QCoreApplication::processEvents();
	}

	static std::shared_ptr<SimUsbBus> Bus;
	static std::shared_ptr<UsbPrinter> Session;

	int _base = 0;
	QObject _receiver;
	std::vector<Arrival> _arrivals;
	std::vector<int> _listChanges;
	// Declared last and so destroyed first, which ends the subscription before the vector it
	// writes to is gone.
	rpl::lifetime _lifetime;

};

std::shared_ptr<SimUsbBus> UsbHotplug::Bus;
std::shared_ptr<UsbPrinter> UsbHotplug::Session;

TEST_F(UsbHotplug, UnknownDevicesAreIgnored) {
	auto device = Device(1, 5);
	// Same vendor, but a product id outside the session's models. Both its arrival and its
	// departure must pass without a trace.
	device.productId = 0x0999;
	Bus->arrive(device, std::make_shared<SimPrinter>(6));
	Bus->depart(1, 5);
	waitDelivered(2);
	EXPECT_TRUE(pending().empty());
	EXPECT_TRUE(_arrivals.empty());
	EXPECT_TRUE(_listChanges.empty());
}

TEST_F(UsbHotplug, ArrivalsWaitForTheirSerialNumberAndAreSignalled) {
	Bus->arrive(Device(2, 7), std::make_shared<SimPrinter>(6));
	// The session resolves arrivals on the main thread, which has not
	// run its queue yet.
	ASSERT_TRUE(Bus->waitDelivered(_base + 1, kWaitMs));
	const auto waiting = pending();
	ASSERT_EQ(waiting.size(), 1u);
	const auto &record = waiting.front();
	EXPECT_EQ(record.model, 6); // the first row of those ids
	EXPECT_EQ(record.vendorId, kVendor);
	EXPECT_EQ(record.productId, kProduct);
	EXPECT_EQ(RecordText(record.modelName), "PLH06");
	EXPECT_EQ(record.busNumber, 2);
	EXPECT_EQ(record.deviceAddress, 7);
	EXPECT_EQ(record.connected, 0);
	EXPECT_EQ(RecordText(record.name), "");
	// qWaitFor runs the event loop while it waits, which the queued signal needs in order to
	// arrive.
	ASSERT_TRUE(QTest::qWaitFor([&] { return !_arrivals.empty(); }, kWaitMs));
	EXPECT_EQ(_arrivals.front(), Arrival(2, 7, kVendor, kProduct));
	// Resolved by its serial-number string, and connected.
	EXPECT_TRUE(pending().empty());
	ASSERT_EQ(printers().size(), 1u);
	EXPECT_EQ(RecordText(printers().front().name), "SIM0001");
	EXPECT_EQ(printers().front().viaUsb, 1);
	EXPECT_TRUE(worker()->connected());

	// A printer already listed adds nothing, but is signalled again.
	addEntry(Entry(2, 8, "SIM-A"));
	Bus->arrive(Device(2, 8), std::make_shared<SimPrinter>(6));
	ASSERT_TRUE(Bus->waitDelivered(_base + 2, kWaitMs));
	// An address that is already listed skips the pending stage, so this is empty even before the
	// main queue runs.
	EXPECT_TRUE(pending().empty());
	ASSERT_TRUE(QTest::qWaitFor([&] { return _arrivals.size() == 2; }, kWaitMs));
	EXPECT_EQ(_arrivals.back(), Arrival(2, 8, kVendor, kProduct));
	EXPECT_EQ(printers().size(), 2u);
}

TEST_F(UsbHotplug, TheConnectedPrinterLeavingStopsTheWorker) {
	// plug() puts the device on the bus without an arrival event, so the departure below is the
	// first event counted.
	Bus->plug(Device(3, 4), std::make_shared<SimPrinter>(6));
	auto entry = Entry(3, 4, "SIM-A");
	entry.connected = entry.usbConnected = 1;
	addEntry(entry);
	addEntry(Entry(3, 9, "SIM-OTHER"));
	worker()->setConnectedPrinter(entry);
	auto device = (*Bus->devices()).front();
	auto open = UsbOpenDevice();
	// The worker gets a real open handle to the simulated device, so the test can see it closed
	// and not just the connected state dropped.
	open.handle = device->open();
	worker()->usb().open(std::move(open));
	ASSERT_TRUE(worker()->usb().isOpen());

	Bus->depart(3, 4);
	waitDelivered(1);
	EXPECT_FALSE(worker()->connected());
	EXPECT_FALSE(worker()->usb().isOpen());
	const auto left = printers();
	ASSERT_EQ(left.size(), 1u);
	EXPECT_EQ(RecordText(left.front().name), "SIM-OTHER");
	ASSERT_TRUE(QTest::qWaitFor([&] { return !_listChanges.empty(); }, kWaitMs));
	// One departure makes exactly one list change. The entry at address 9 is not on the bus at all
	// and must survive, since only the departed address is removed.
	EXPECT_EQ(_listChanges, std::vector<int>{ 0 });
}

TEST_F(UsbHotplug, AnotherPrinterLeavingKeepsTheConnection) {
	Bus->plug(Device(3, 4), std::make_shared<SimPrinter>(6));
	Bus->plug(Device(3, 5), std::make_shared<SimPrinter>(6));
	auto connected = Entry(3, 4, "SIM-A");
	connected.connected = connected.usbConnected = 1;
	addEntry(connected);
	// Marked connected in the list, but not the worker's printer.
	auto other = Entry(3, 5, "SIM-B");
	other.connected = other.usbConnected = 1;
	addEntry(other);
	// The worker holds SIM-A while the list marks both as connected. Stopping it on the strength
	// of the list's mark would drop the wrong connection.
	worker()->setConnectedPrinter(connected);

	Bus->depart(3, 5);
	waitDelivered(1);
	EXPECT_TRUE(worker()->connected());
	const auto left = printers();
	ASSERT_EQ(left.size(), 1u);
	EXPECT_EQ(RecordText(left.front().name), "SIM-A");
	ASSERT_TRUE(QTest::qWaitFor([&] { return !_listChanges.empty(); }, kWaitMs));
	EXPECT_EQ(_listChanges, std::vector<int>{ 0 });

	// A device that was never listed changes nothing.
	Bus->plug(Device(3, 6), std::make_shared<SimPrinter>(6));
	Bus->depart(3, 6);
	// The second event since SetUp. The list changes stay at the single one from the first
	// departure.
	waitDelivered(2);
	EXPECT_EQ(printers().size(), 1u);
	EXPECT_TRUE(worker()->connected());
	EXPECT_EQ(_listChanges, std::vector<int>{ 0 });
}

TEST_F(UsbHotplug, APrinterAlsoKnownOverBluetoothStaysListed) {
	Bus->plug(Device(4, 2), std::make_shared<SimPrinter>(6));
	auto entry = Entry(4, 2, "SIM-BT");
	entry.viaBluetooth = 1;
	entry.connected = 1;
	entry.usbConnected = 0;
	entry.noAutoConnect = 1;
	addEntry(entry);
	// Connected over Bluetooth, the record still says it is on USB too.
	auto record = entry;
	// The names differ, and the record's serial number repeats the entry's name. Comparing names
	// alone would miss the worker's record and leave it marked as on USB.
	SetRecordText(record.name, "OTHER-NAME");
	SetRecordText(record.serialNumber, "SIM-BT");
	worker()->setConnectedPrinter(record);

	Bus->depart(4, 2);
	waitDelivered(1);
	const auto left = printers();
	ASSERT_EQ(left.size(), 1u);
	EXPECT_EQ(left.front().viaBluetooth, 1);
	EXPECT_EQ(left.front().viaUsb, 0);
	EXPECT_EQ(left.front().usbConnected, 0);
	// Leaving USB also clears the mark against connecting by itself, while the Bluetooth
	// connection and the entry stay.
	EXPECT_EQ(left.front().noAutoConnect, 0);
	EXPECT_EQ(left.front().connected, 1);
	EXPECT_TRUE(worker()->connected());
	EXPECT_EQ(worker()->connectedPrinter().viaUsb, 0);
	ASSERT_TRUE(QTest::qWaitFor([&] { return !_listChanges.empty(); }, kWaitMs));
	EXPECT_EQ(_listChanges, std::vector<int>{ 0 });
}

TEST_F(UsbHotplug, APrinterArrivingWhileAnotherConnectsLeavesThatConnection) {
	// The first printer's connection is held at its first exchange while
	// the second arrives, whose signal also finds none connected.
	auto release = std::promise<void>();
	const auto released = release.get_future().share();
	auto releasedOnce = false;
	const auto releaseNow = [&] {
		// A promise can be set only once and throws the second time, and both the test body and
		// the cleanup below come through here.
		if (!std::exchange(releasedOnce, true)) {
			release.set_value();
		}
	};
	auto writes = std::atomic<int>(0);
	Bus->setWriteObserver([&writes, released] {
		// The counter is atomic and just the first write sees 0, so that write alone is held and
		// later ones pass.
		if (writes++ == 0) {
			released.wait();
		}
	});
	// Runs on a failed assertion as well, when the held thread would otherwise wait for good.
	// Being declared after `writes`, it also removes the observer before the counter it refers to
	// is gone.
	const auto restore = gsl::finally([&] {
		releaseNow();
		Bus->setWriteObserver(nullptr);
	});
	auto first = Device(2, 7);
	first.serialNumber = "SIM-FIRST";
	auto second = Device(2, 8);
	second.serialNumber = "SIM-SECOND";
	const auto other = std::make_shared<SimPrinter>(6);
	Bus->arrive(first, std::make_shared<SimPrinter>(6));
	// Once a write was seen, the first connection is under way but cannot finish, and that is the
	// moment the second printer has to arrive.
	ASSERT_TRUE(QTest::qWaitFor([&] { return writes > 0; }, kWaitMs));
	Bus->arrive(second, other);
	ASSERT_TRUE(QTest::qWaitFor([&] { return printers().size() == 2; }, kWaitMs));

	releaseNow();
	ASSERT_TRUE(QTest::qWaitFor([&] { return worker()->connected(); }, kWaitMs));
	// A late attempt to connect the second printer would run on a tracked thread, so these finish
	// before the final checks.
	ASSERT_TRUE(base::WaitForTrackedThreads(std::chrono::milliseconds(kWaitMs)));
	EXPECT_TRUE(worker()->connected());
	EXPECT_EQ(RecordText(worker()->connectedPrinter().name), "SIM-FIRST");
	// The second printer was listed but not asked anything, so no connection to it was even begun.
	EXPECT_EQ(other->requestsAnswered(), 0);
}

} // namespace
