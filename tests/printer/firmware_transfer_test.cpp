/*
 * Runs whole firmware updates against simulated printers, over a simulated USB bus and then a
 * Bluetooth link, and compares the progress reports with what the printer received. A helper
 * raises the update flag, starts the transfer on a pool thread and gathers reports on the main
 * thread, while the fixtures supply a connected printer. Faults planted in the printer drive the
 * failing paths. The session and the static task flags outlive a single scenario, so everything
 * must be cleared before the next printer connects.
 */
#include "Printer/do_printing.h"

#include "Database/global.h"
#include "Printer/printer_models.h"
#include "Printer/usb_printer.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "support/scoped_waits.h"
#include "support/sim_bluetooth.h"
#include "support/sim_printer.h"
#include "support/sim_session.h"
#include "support/sim_usb_bus.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <tuple>
#include <vector>

namespace {

using namespace Ui::Platform;
using Tests::ScopedWaits;
using Tests::SimFault;
using Tests::SimPrinter;
using Tests::SimPrinterConfig;

using Progress = std::tuple<int, int, int>;

constexpr auto kVendor = 0xFFF0;
constexpr auto kWaitMs = 20000;
// FirmwareTransfer::run() stops at either of these two reports. Their second values also serve as
// markers that chunks() filters out, so a change here must be repeated there.
const auto kDone = Progress(-1, 999999, 0);
const auto kFailed = Progress(-1, 100000, 0);
const auto kWaiting = Progress(-1, -1, 0);

// The size doubles as the seed, so a given size yields the same bytes on every run and a failure
// can be reproduced.
[[nodiscard]] QByteArray Image(int size) {
	auto result = QByteArray(size, '\0');
	auto generator = QRandomGenerator(size);
	for (auto &byte : result) {
		byte = char(generator.bounded(256));
	}
	return result;
}

[[nodiscard]] std::shared_ptr<SimPrinter> Printer(int model) {
	auto config = SimPrinterConfig();
	config.model = model;
	return std::make_shared<SimPrinter>(config);
}

// Plays the firmware dialog: sets the update flag, waits for the print
// task to end, runs the transfer on a pool thread and follows the
// reports on the main thread until the final one.
class FirmwareTransfer {
public:
	FirmwareTransfer() {
		// The callback captures this, so the object must stay where it was built. Subscribing in
		// the constructor means that even the first report of a run is recorded.
		Global::updateFirmwareProgress(
		) | rpl::with_next([=](Progress progress) {
			reports.push_back(progress);
		}, _lifetime);
	}

	// Whether the print task ran while the printer was sent a frame under
	// the update flag.
	void watch(SimPrinter &printer) {
		printer.setObserver([=](const QByteArray &) {
			if (doPrinting::isRunUpdateTask && doPrinting::isRunPrintTask) {
				printTaskRan = true;
			}
		});
	}

	// The counter gives each image its own name. The file is closed when this returns, so its
	// bytes are written out before the transfer opens the path, and it lasts until this object
	// removes its directory.
	[[nodiscard]] QString write(const QByteArray &image) {
		const auto path = _dir.filePath(QString("image%1.bin").arg(++_files));
		auto file = QFile(path);
		EXPECT_TRUE(file.open(QIODevice::WriteOnly));
		file.write(image);
		return path;
	}

	// True means that a final report arrived, not that the update succeeded: callers still compare
	// the last report with kDone or kFailed. If the print task does not end in time, nothing is
	// started and the flag stays raised until the fixture's clear().
	[[nodiscard]] bool run(doPrinting *worker, const QString &path) {
		doPrinting::isRunUpdateTask = true;
		if (!QTest::qWaitFor([] { return !doPrinting::isRunPrintTask; }, kWaitMs)) {
			return false;
		}
		// The lambda holds its own copy of this array, which keeps the bytes behind constData()
		// alive while the pool thread uses them.
		const auto utf8 = path.toUtf8();
		QThreadPool::globalInstance()->start([=] {
			worker->updateFireware(utf8.constData());
		});
		// qWaitFor keeps processing events between its checks, so reports can reach the main
		// thread while it waits.
		const auto ended = QTest::qWaitFor([&] {
			return !reports.empty()
				&& (reports.back() == kDone || reports.back() == kFailed);
		}, kWaitMs);
		// The final report can arrive before updateFireware() has returned. Waiting for the pool
		// keeps the worker out of the way of the checks and of clear(), and the event pass after
		// it delivers reports still queued, so a stray one after the final report would show up as
		// the last.
		QThreadPool::globalInstance()->waitForDone(kWaitMs);
		QCoreApplication::processEvents();
		return ended;
	}

	[[nodiscard]] int count(const Progress &progress) const {
		return int(std::count(reports.begin(), reports.end(), progress));
	}
	// The chunk reports in order, as (chunks, index).
	[[nodiscard]] std::vector<std::pair<int, int>> chunks() const {
		auto result = std::vector<std::pair<int, int>>();
		for (const auto &[first, second, third] : reports) {
			// Waiting reports carry -1 here and fail the first test; the other two drop the final
			// reports. A real chunk total cannot collide with those markers, since images over
			// 65,536 chunks are refused.
			if (second > 0 && second != 999999 && second != 100000) {
				result.emplace_back(second, third);
			}
		}
		return result;
	}

	std::vector<Progress> reports;
	std::atomic<bool> printTaskRan = false;

private:
	QTemporaryDir _dir;
	int _files = 0;
	// Declared last so that it is destroyed first: the subscription ends before the vector it
	// writes to is gone.
	rpl::lifetime _lifetime;

};

// The reports expected for an image, with the total rounded up and the index counted from zero.
// For 8193 bytes, (8193 + 8191) / 8192 = 2, giving (2, 0) and (2, 1); a size of 0 gives an empty
// list.
[[nodiscard]] std::vector<std::pair<int, int>> ChunksOf(int size) {
	const auto total = (size + 8191) / 8192;
	auto result = std::vector<std::pair<int, int>>();
	for (auto k = 0; k != total; ++k) {
		result.emplace_back(total, k);
	}
	return result;
}

[[nodiscard]] bool Logged(const SimPrinter &printer, const QString &line) {
	return printer.log().contains(line);
}

// The process's session on the simulated bus, with its hot-plug thread:
// the printer drops off on the enter frame and the session connects it
// again when it comes back.
class FirmwareOverUsb : public ::testing::Test {
protected:
	static void SetUpTestSuite() {
		const auto sim = Tests::OpenSimSession({ { 1 }, { 6 } }, {}, true);
		ASSERT_NE(sim.session, nullptr);
		Bus = sim.bus;
		Session = sim.session;
	}
	static void TearDownTestSuite() {
		Tests::CloseSimSession();
	}

	void SetUp() override {
		clear();
	}
	void TearDown() override {
		clear();
	}
	// Runs around each test and also between scenarios inside one. The worker is stopped before
	// the bus under it is reset, and the last step drains pending events so that they do not reach
	// the next scenario's subscription.
	void clear() {
		doPrinting::isRunUpdateTask = false;
		worker()->stop(9);
		Bus->reset();
		Tests::ClearSessionPrinters(*Session);
		QCoreApplication::processEvents();
	}

	[[nodiscard]] static doPrinting *worker() {
		return Session->worker();
	}
	// The printer arrives and the session connects it.
	[[nodiscard]] std::shared_ptr<SimPrinter> connect(
			int model,
			Tests::SimUsbDevice device = {}) {
		auto printer = Printer(model);
		// The identity fields are overwritten whatever the caller passed, so tests set only
		// behaviour such as reenumerates or staysAway.
		device.vendorId = kVendor;
		device.productId = (model == 6) ? 262 : 257;
		device.busNumber = 1;
		device.deviceAddress = 10;
		Bus->arrive(device, printer);
		// The session connects on its own, so this only waits. It relies on the worker being
		// disconnected beforehand: with an old connection still up the wait would end at once. A
		// timeout is recorded, but the printer is still returned.
		EXPECT_TRUE(QTest::qWaitFor([] {
			return worker()->connected();
		}, kWaitMs));
		return printer;
	}

	static std::shared_ptr<Tests::SimUsbBus> Bus;
	static std::shared_ptr<UsbPrinter> Session;

};

std::shared_ptr<Tests::SimUsbBus> FirmwareOverUsb::Bus;
std::shared_ptr<UsbPrinter> FirmwareOverUsb::Session;

TEST_F(FirmwareOverUsb, TheImageReachesThePrinterInChunks) {
	struct Case {
		int model = 0;
		int size = 0;
		bool reenumerates = false;
	};
	// The sizes sit around the chunk border: exactly one chunk, one byte over (two chunks), far
	// less than one, and three full chunks plus 100 bytes, which makes four.
	const auto cases = std::vector<Case>{
		{ 1, 8192, false },
		{ 1, 8193, true },
		{ 6, 3, false },
		{ 6, 3 * 8192 + 100, true },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(testing::Message() << "model " << test.model
			<< ", " << test.size << " bytes"
			<< (test.reenumerates ? ", re-enumerated" : ""));
		// The printer comes back on the session's own hot-plug thread:
		// under load that can take longer than 40 handshakes fiftyfold
		// shortened, and the update failed before its first chunk.
		auto waits = ScopedWaits(10);
		auto device = Tests::SimUsbDevice();
		device.reenumerates = test.reenumerates;
		const auto printer = connect(test.model, device);
		auto transfer = FirmwareTransfer();
		transfer.watch(*printer);
		const auto image = Image(test.size);
		ASSERT_TRUE(transfer.run(worker(), transfer.write(image)));

		EXPECT_EQ(transfer.reports.front(), kWaiting);
		// One waiting report goes with each sending of the information, so a count of 1 means it
		// was accepted the first time.
		EXPECT_EQ(transfer.count(kWaiting), 1);
		EXPECT_EQ(transfer.chunks(), ChunksOf(test.size));
		EXPECT_EQ(transfer.reports.back(), kDone);
		EXPECT_EQ(printer->upgradeImage(), image);
		EXPECT_EQ(printer->upgradeSize(), uint32(test.size));
		EXPECT_EQ(printer->upgradeChecksum(), ImageChecksum(image));
		EXPECT_TRUE(printer->upgradeFlashed());
		EXPECT_TRUE(printer->violations().isEmpty())
			<< printer->violations().join("\n").toStdString();
		// No job and no task while the update ran.
		EXPECT_FALSE(transfer.printTaskRan);
		EXPECT_EQ(printer->bandsReceived(), 0);
		EXPECT_FALSE(doPrinting::isRunUpdateTask);
		// It dropped off on the enter frame and came back.
		EXPECT_TRUE(Logged(*printer, "upgrade: enter"));
		// Waits are counted under their full length, not the shortened one. At least one of 56 is
		// expected per chunk, so 2 for 8193 bytes.
		EXPECT_GE(waits.count(56), (test.size + 8191) / 8192);
		clear();
	}
}

TEST_F(FirmwareOverUsb, TheInformationIsSentUntilThePrinterAcceptsIt) {
	auto waits = ScopedWaits(50);
	const auto printer = connect(1);
	// The first two sendings are refused and the third is accepted, hence three waiting reports
	// below.
	printer->addFault({ SimFault::Kind::RejectUpgradeInfo, 2 });
	auto transfer = FirmwareTransfer();
	const auto image = Image(100);
	ASSERT_TRUE(transfer.run(worker(), transfer.write(image)));
	EXPECT_EQ(transfer.count(kWaiting), 3);
	EXPECT_EQ(transfer.reports.back(), kDone);
	EXPECT_EQ(printer->upgradeImage(), image);
}

TEST_F(FirmwareOverUsb, APrinterThatNeverAcceptsOrNeverReturnsFails) {
	{
		SCOPED_TRACE("refuses the information every time");
		auto waits = ScopedWaits(50);
		const auto printer = connect(6);
		printer->addFault({ SimFault::Kind::RejectUpgradeInfo, -1 });
		auto transfer = FirmwareTransfer();
		ASSERT_TRUE(transfer.run(worker(), transfer.write(Image(100))));
		// The update gives up after 40 refused sendings, before any chunk goes out.
		EXPECT_EQ(transfer.count(kWaiting), 40);
		EXPECT_EQ(transfer.reports.back(), kFailed);
		EXPECT_TRUE(transfer.chunks().empty());
		EXPECT_EQ(printer->upgradeChunks(), 0);
		EXPECT_FALSE(doPrinting::isRunUpdateTask);
		// The printer came back and stays connected after a failure.
		EXPECT_TRUE(worker()->connected());
		clear();
	}
	{
		SCOPED_TRACE("stays away");
		auto waits = ScopedWaits(50);
		auto device = Tests::SimUsbDevice();
		device.staysAway = true;
		const auto printer = connect(1, device);
		auto transfer = FirmwareTransfer();
		ASSERT_TRUE(transfer.run(worker(), transfer.write(Image(100))));
		// The failure is the only report: with the printer gone the update never gets as far as
		// sending the information, so no waiting report precedes it.
		EXPECT_EQ(transfer.reports, std::vector<Progress>{ kFailed });
		// The handshake's 40 waits besides the wait for it to leave.
		EXPECT_GE(waits.count(1000), 40);
		EXPECT_EQ(waits.count(2000), 1);
		EXPECT_FALSE(doPrinting::isRunUpdateTask);
	}
}

TEST_F(FirmwareOverUsb, AFailedChunkOrEndFailsTheUpdate) {
	{
		SCOPED_TRACE("the last chunk goes unanswered");
		auto waits = ScopedWaits(50);
		const auto printer = connect(1);
		printer->addFault({ SimFault::Kind::NoReply, 1, 0, 0, 0, 2 });
		auto transfer = FirmwareTransfer();
		ASSERT_TRUE(transfer.run(worker(), transfer.write(Image(8193))));
		// A chunk is reported even if its answer never comes, so both chunks are listed although
		// the second one fails the update. Neither the end nor the finish frame follows.
		EXPECT_EQ(transfer.chunks(), ChunksOf(8193));
		EXPECT_EQ(transfer.reports.back(), kFailed);
		EXPECT_FALSE(Logged(*printer, "upgrade: end"));
		EXPECT_FALSE(Logged(*printer, "upgrade: finish"));
		EXPECT_FALSE(doPrinting::isRunUpdateTask);
		clear();
	}
	{
		SCOPED_TRACE("model 6 refuses the end of the data");
		auto waits = ScopedWaits(50);
		const auto printer = connect(6);
		printer->addFault({ SimFault::Kind::RejectUpgradeEnd, 1 });
		auto transfer = FirmwareTransfer();
		const auto image = Image(20000);
		ASSERT_TRUE(transfer.run(worker(), transfer.write(image)));
		// The refusal comes after the last chunk, so the printer already holds the complete image
		// even though the update fails.
		EXPECT_EQ(printer->upgradeImage(), image);
		EXPECT_TRUE(Logged(*printer, "upgrade: end refused"));
		// The finish frame goes all the same; the update failed.
		EXPECT_TRUE(Logged(*printer, "upgrade: finish"));
		EXPECT_EQ(transfer.reports.back(), kFailed);
		EXPECT_FALSE(doPrinting::isRunUpdateTask);
		clear();
	}
	{
		SCOPED_TRACE("model 1 leaves the end of the data unanswered");
		auto waits = ScopedWaits(50);
		const auto printer = connect(1);
		// 20000 bytes make (20000 + 8191) / 8192 = 3 chunks, and that count is handed to the fault
		// so that the data itself still gets through.
		const auto chunks = ChunksOf(20000);
		printer->addFault({
			SimFault::Kind::Hung, -1, 0, 0, 0, int(chunks.size()) });
		auto transfer = FirmwareTransfer();
		ASSERT_TRUE(transfer.run(worker(), transfer.write(Image(20000))));
		EXPECT_EQ(transfer.chunks(), chunks);
		EXPECT_TRUE(Logged(*printer, "fault: hung"));
		// Unlike the refused end above, an end without any answer stops the update before the
		// finish frame.
		EXPECT_FALSE(Logged(*printer, "upgrade: finish"));
		EXPECT_EQ(transfer.reports.back(), kFailed);
		EXPECT_FALSE(doPrinting::isRunUpdateTask);
		clear();
	}
}

// The standard form's answer to the end of the data carries nothing the
// update reads: whatever its bytes, an answered end goes on to the finish.
TEST_F(FirmwareOverUsb, TheStandardFormTakesAnAnsweredEndOfTheData) {
	auto waits = ScopedWaits(50);
	const auto printer = connect(1);
	// The same fault fails the update on model 6; here it must still end in kDone.
	printer->addFault({ SimFault::Kind::RejectUpgradeEnd, 1 });
	auto transfer = FirmwareTransfer();
	const auto image = Image(20000);
	ASSERT_TRUE(transfer.run(worker(), transfer.write(image)));
	EXPECT_TRUE(Logged(*printer, "upgrade: end answered 1"));
	EXPECT_TRUE(Logged(*printer, "upgrade: finish"));
	EXPECT_TRUE(printer->upgradeFlashed());
	EXPECT_EQ(transfer.reports.back(), kDone);
	EXPECT_FALSE(doPrinting::isRunUpdateTask);
}

TEST_F(FirmwareOverUsb, ImagesThatCannotBeSentAreRefusedBeforeAnythingGoesOut) {
	auto dir = QTemporaryDir();
	const auto huge = dir.filePath("huge.bin");
	{
		// Sparse: one byte more than 65,536 chunks.
		auto file = QFile(huge);
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		// That is 536,870,913 bytes, or 65,537 chunks when rounded up.
		ASSERT_TRUE(file.resize(qint64(65536) * 8192 + 1));
	}
	const auto empty = dir.filePath("empty.bin");
	{
		auto file = QFile(empty);
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
	}
	const auto paths = std::vector<QString>{
		huge,
		empty,
		dir.filePath("missing.bin"),
		dir.path(),
	};
	auto waits = ScopedWaits(50);
	const auto printer = connect(1);
	// Taken once the connection is up and compared after all four paths, which shows that a
	// refused image causes no exchange with the printer at all.
	const auto requests = printer->requestsAnswered();
	for (const auto &path : paths) {
		SCOPED_TRACE(path.toStdString());
		auto transfer = FirmwareTransfer();
		ASSERT_TRUE(transfer.run(worker(), path));
		EXPECT_EQ(transfer.reports, std::vector<Progress>{ kFailed });
		EXPECT_FALSE(doPrinting::isRunUpdateTask);
		EXPECT_FALSE(Logged(*printer, "upgrade: enter"));
		EXPECT_TRUE(worker()->connected());
	}
	EXPECT_EQ(printer->requestsAnswered(), requests);

	// Both outputs start with leftover values, so the checks prove that a failed read resets them
	// instead of leaving them untouched.
	auto image = QByteArray("stale");
	auto length = 7u;
	EXPECT_FALSE(readFile(huge.toUtf8().constData(), &image, &length));
	EXPECT_TRUE(image.isEmpty());
	EXPECT_EQ(length, 0u);
	// An empty file reads successfully with length 0, so the result of readFile() alone does not
	// tell whether an image can be sent.
	EXPECT_TRUE(readFile(empty.toUtf8().constData(), &image, &length));
	EXPECT_EQ(length, 0u);
}

// The same over the Bluetooth link: the printer drops the link after
// answering the enter frame and the reconnection brings it back.
class FirmwareOverBluetooth : public ::testing::Test {
protected:
	static void SetUpTestSuite() {
		Session = Tests::OpenSimSession({ { 1 }, { 6 } }).session;
		ASSERT_NE(Session, nullptr);
	}
	static void TearDownTestSuite() {
		Tests::CloseSimSession();
	}

	void SetUp() override {
		// The prefix list is global, so it is saved here and put back in TearDown() to keep this
		// change from leaking into other tests.
		_savedPrefixes = preFix;
		preFix = { "PLH" };
		adapter = std::make_shared<Tests::SimBluetoothAdapter>();
		Session->bluetooth()->setPlatform(adapter);
		clear();
	}
	void TearDown() override {
		// The worker is stopped and the list emptied while the simulated adapter is still in
		// place; only then is the adapter detached.
		clear();
		Session->bluetooth()->setPlatform(nullptr);
		QCoreApplication::processEvents();
		preFix = _savedPrefixes;
	}
	void clear() {
		doPrinting::isRunUpdateTask = false;
		Session->worker()->stop(0);
		{
			// The lock covers only the list and is released before events are processed, so
			// handlers never run with it held.
			const auto lock = std::lock_guard(Session->listMutex());
			Session->printers().clear();
		}
		QCoreApplication::processEvents();
	}

	[[nodiscard]] std::shared_ptr<SimPrinter> connect(
			const QString &name,
			int model) {
		auto device = Tests::SimBluetoothDevice();
		device.info = Tests::ClassicRecord(name, "00:00:00:00:02:01");
		device.printer = Printer(model);
		device.fragmentSize = 7;
		device.delayMs = 1;
		if (FamilyOf(model) == FrameFamily::Prefixed) {
			// This is a single zero byte, not an empty greeting, and only models of the prefixed
			// family send it.
			device.greeting = QByteArray::fromHex("00");
		}
		const auto printer = device.printer;
		adapter->addDevice(device);
		// The scan has to be running before the adapter reports the device. The list is read right
		// after discovery finishes, without a wait, so the entry must be there by then.
		Session->scanBluetooth(BluetoothClient::ModeAuto, false);
		adapter->report(device.info);
		adapter->finishDiscovery();
		auto listed = std::optional<PrinterBaseInfo>();
		{
			const auto lock = std::lock_guard(Session->listMutex());
			for (const auto &entry : Session->printers()) {
				if (RecordText(entry.name) == name.toUtf8()) {
					// The entry is copied out under the lock, so the connection below works on a
					// local copy and not on a list that may change meanwhile.
					listed = entry;
				}
			}
		}
		EXPECT_TRUE(listed.has_value());
		if (listed) {
			Session->connect(&*listed, 0);
		}
		EXPECT_TRUE(QTest::qWaitFor([=] {
			return Session->worker()->connected();
		}, kWaitMs));
		return printer;
	}

	static std::shared_ptr<UsbPrinter> Session;
	std::shared_ptr<Tests::SimBluetoothAdapter> adapter;

private:
	QList<QString> _savedPrefixes;

};

std::shared_ptr<UsbPrinter> FirmwareOverBluetooth::Session;

TEST_F(FirmwareOverBluetooth, TheImageReachesThePrinterAfterTheReconnection) {
	for (const auto model : { 1, 6 }) {
		SCOPED_TRACE(testing::Message() << "model " << model);
		// The printer's restart and the link's reconnection run on other
		// threads: a loaded machine must still fit them into the
		// handshake attempts (40 of 1000 / 10 ms).
		auto waits = ScopedWaits(10);
		// The image's fragments take what they take: a reply is waited
		// for in full.
		waits.keep(doPrinting::kBluetoothReplyWait);
		// The names differ, PLH01-BT and PLH06-BT, because connect() picks the listed printer by
		// name, and both begin with the prefix set in SetUp().
		const auto name = QString("PLH0%1-BT").arg(model);
		const auto printer = connect(name, model);
		// Counted after the first connection, so the strict increase checked below can only come
		// from sockets made during the update, that is, from the reconnection.
		const auto sockets = adapter->socketsMade();
		auto transfer = FirmwareTransfer();
		transfer.watch(*printer);
		const auto image = Image(8193);
		ASSERT_TRUE(transfer.run(Session->worker(), transfer.write(image)));
		EXPECT_EQ(transfer.reports.back(), kDone);
		EXPECT_EQ(transfer.chunks(), ChunksOf(8193));
		// The USB test asks for exactly one waiting report; here the information may be sent more
		// than once before it is accepted.
		EXPECT_GE(transfer.count(kWaiting), 1);
		EXPECT_GT(adapter->socketsMade(), sockets);
		EXPECT_EQ(printer->upgradeImage(), image);
		EXPECT_EQ(printer->upgradeChecksum(), ImageChecksum(image));
		EXPECT_TRUE(printer->upgradeFlashed());
		EXPECT_FALSE(transfer.printTaskRan);
		EXPECT_TRUE(printer->violations().isEmpty())
			<< printer->violations().join("\n").toStdString();
		EXPECT_FALSE(doPrinting::isRunUpdateTask);
		clear();
	}
}

} // namespace
