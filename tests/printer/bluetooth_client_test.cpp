/*
 * Drives BluetoothClient over a simulated adapter, from scan to reconnection. A test offers a
 * device through a scan, connects to it by name, and then reads the recorded signals, the sockets
 * made and the frames written. A classic link is announced after a warm-up of heartbeats, and
 * reconnection runs in a tracked thread of its own, so most tests shorten the waits and let the
 * event loop run until a condition holds. The prefix list and the product table are global and are
 * put back after each test.
 */
#include "Printer/bluetooth_client.h"

#include "Printer/printer_models.h"
#include "base/tracked_thread.h"
#include "support/scoped_waits.h"
#include "support/sim_bluetooth.h"
#include "support/sim_printer.h"
#include "support/sim_session.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaType>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace {

using Tests::ClassicRecord;
using Tests::ScopedWaits;
using Tests::SimBluetoothAdapter;
using Tests::SimBluetoothDevice;
using Tests::SimPrinter;
using Config = QBluetoothDeviceInfo::CoreConfiguration;

// An upper limit, not a delay: the wait ends as soon as its condition holds.
constexpr auto kWaitMs = 10000;
const auto kHeartbeat = QByteArray::fromHex("660600100084");
// Sent in place of the other to printers with the prefix PLS, which SetUp() lists under
// `shortHeartbeat`.
const auto kShortHeartbeat = QByteArray::fromHex("6605A000F5");

[[nodiscard]] QBluetoothDeviceInfo LowEnergyRecord(
		const QString &name,
		const QString &address,
		qint16 rssi = -50) {
	auto result = ClassicRecord(name, address, rssi);
	// Replaces the classic configuration, where DualRecord sets both flags together.
	result.setCoreConfigurations(Config::LowEnergyCoreConfiguration);
	return result;
}

[[nodiscard]] QBluetoothDeviceInfo DualRecord(
		const QString &name,
		const QString &address) {
	auto result = ClassicRecord(name, address);
	result.setCoreConfigurations(
		Config::BaseRateCoreConfiguration | Config::LowEnergyCoreConfiguration);
	return result;
}

using Connected = std::tuple<QString, int, bool>;
using Error = std::pair<int, QString>;

// A client on the simulated adapter, with every signal recorded.
class BluetoothLink : public ::testing::Test {
protected:
	void SetUp() override {
		// Names starting with PLS get the short heartbeat, and those with PLQ connect over Low
		// Energy whatever mode is asked for.
		ASSERT_TRUE(Tests::InstallSimProducts(
			{ { 1 } },
			{ { "shortHeartbeat", { "PLS" } }, { "bleOnly", { "PLQ" } } }));
		// The accepted name prefixes are a global list, so the old one is kept for TearDown().
		_savedPrefixes = preFix;
		preFix = { "PLH", "PLS", "PLQ", "AB" };
		// Shared with the client, so that a test can change devices and read the traffic while the
		// client uses the adapter.
		adapter = std::make_shared<SimBluetoothAdapter>();
		client = std::make_unique<BluetoothClient>(nullptr, adapter);
		// The handlers have no context object, so they run directly in the emitting call. What a
		// call emits at once is recorded by the time it returns.
		QObject::connect(client.get(), &BluetoothClient::deviceDiscovered, [=](
				const QString &name) {
			discovered.push_back(name);
		});
		QObject::connect(client.get(), &BluetoothClient::discoveryFinished, [=] {
			++finished;
		});
		QObject::connect(client.get(), &BluetoothClient::connected, [=](
				const QString &name,
				BluetoothClient::ConnectionMode mode,
				bool ok) {
			connections.emplace_back(name, int(mode), ok);
		});
		QObject::connect(client.get(), &BluetoothClient::disconnected, [=](
				const QString &name) {
			disconnections.push_back(name);
		});
		QObject::connect(client.get(), &BluetoothClient::dataReceived, [=](
				const QByteArray &data) {
			received.append(data);
		});
		QObject::connect(client.get(), &BluetoothClient::errorOccurred, [=](
				int num,
				const QString &desc) {
			errors.emplace_back(num, desc);
		});
	}
	void TearDown() override {
		// The client goes first, and the events still queued run before the prefixes and the
		// product table it worked with are put back.
		client = nullptr;
		QCoreApplication::processEvents();
		preFix = _savedPrefixes;
		Ui::Platform::InstallProductTable(nullptr);
	}

	void scan() {
		client->startDiscovery(BluetoothClient::ModeAuto);
	}
	// A printer in range, reported by a scan that then ends.
	void offer(SimBluetoothDevice device) {
		// Copied first: the device is moved into the adapter on the next line, and the report
		// still needs its record.
		const auto info = device.info;
		adapter->addDevice(std::move(device));
		scan();
		adapter->report(info);
		adapter->finishDiscovery();
	}
	[[nodiscard]] SimBluetoothDevice Printer(
			const QBluetoothDeviceInfo &info,
			int model = Ui::Platform::PrinterModel1) {
		auto result = SimBluetoothDevice();
		result.info = info;
		result.printer = std::make_shared<SimPrinter>(model);
		return result;
	}
	[[nodiscard]] bool waitFor(std::function<bool()> condition) {
		return QTest::qWaitFor(condition, kWaitMs);
	}
	// Counts the writes equal to the whole frame; a frame written in pieces would not match.
	[[nodiscard]] int heartbeats(const QByteArray &frame) const {
		return int(std::count(
			adapter->written().begin(),
			adapter->written().end(),
			frame));
	}

	std::shared_ptr<SimBluetoothAdapter> adapter;
	std::unique_ptr<BluetoothClient> client;
	std::vector<QString> discovered;
	int finished = 0;
	std::vector<Connected> connections;
	std::vector<QString> disconnections;
	// All deliveries are joined, so tests check the total length and the first bytes, not the
	// pieces.
	QByteArray received;
	std::vector<Error> errors;

private:
	QList<QString> _savedPrefixes;

};

TEST_F(BluetoothLink, AcceptsPrintersByNamePrefixAndSignal) {
	scan();
	ASSERT_EQ(adapter->discoveryStarts(), 1);
	// Low Energy is the preferred method wherever it is offered.
	EXPECT_EQ(adapter->lastMethods(), QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);

	auto blankLowEnergy = LowEnergyRecord("   ", "00:00:00:00:00:01");
	auto blankClassic = ClassicRecord("", "00:00:00:00:00:02");
	adapter->report(blankLowEnergy);
	adapter->report(blankClassic);
	// A name of spaces counts as none. The one counted is the Low Energy record, as the count
	// drops to 0 when that address gets a name; the nameless classic one is left out.
	EXPECT_EQ(client->unnamedDevices(), 1);
	EXPECT_TRUE(discovered.empty());

	// Once named it leaves the unnamed ones and is accepted.
	const auto named = LowEnergyRecord("PLH01-A", "00:00:00:00:00:01");
	adapter->report(named);
	EXPECT_EQ(client->unnamedDevices(), 0);
	EXPECT_EQ(discovered, std::vector<QString>{ "PLH01-A" });

	// The prefix fits, but a record of unknown type is not accepted in a scan.
	auto unknown = ClassicRecord("PLH02", "00:00:00:00:00:03");
	unknown.setCoreConfigurations(Config::UnknownCoreConfiguration);
	// Case-sensitive and anchored at the start, whatever the signal.
	adapter->report(ClassicRecord("plh01-b", "00:00:00:00:00:04", -30));
	adapter->report(ClassicRecord("XPLH01", "00:00:00:00:00:05", -30));
	adapter->report(unknown);
	EXPECT_EQ(discovered.size(), 1u);

	// Silent until a signal is seen; classic-only only when cached.
	auto quiet = LowEnergyRecord("PLH03", "00:00:00:00:00:06", 0);
	auto uncached = ClassicRecord("PLH04", "00:00:00:00:00:07", 0);
	auto cached = ClassicRecord("PLH05", "00:00:00:00:00:08", 0);
	cached.setCached(true);
	adapter->report(quiet);
	// Reported twice, counted once: the two silent devices are PLH03 and PLH05.
	adapter->report(quiet);
	adapter->report(uncached);
	adapter->report(cached);
	EXPECT_EQ(client->silentDevices(), 2);
	EXPECT_EQ(discovered, (std::vector<QString>{ "PLH01-A", "PLH04" }));
	auto heard = quiet;
	heard.setRssi(-70);
	// The first signal other than 0 moves PLH03 from the silent devices to the discovered ones.
	adapter->update(heard);
	EXPECT_EQ(client->silentDevices(), 1);
	EXPECT_EQ(discovered.back(), "PLH03");

	adapter->finishDiscovery();
	EXPECT_EQ(finished, 1);
	// The end of the scan drops what is still silent, so PLH05 does not appear among the names.
	EXPECT_EQ(client->silentDevices(), 0);
	EXPECT_FALSE(client->scanning());
	// The names come in alphabetical order here, though PLH03 was accepted after PLH04.
	EXPECT_EQ(client->deviceNames(), (QStringList{ "PLH01-A", "PLH03", "PLH04" }));
}

TEST_F(BluetoothLink, ReReportsEmitOnlyWhatIsWorthTelling) {
	scan();
	adapter->report(ClassicRecord("PLH01", "00:00:00:00:00:01", -60));
	// The same device with its signal changed from -60 to -61 is not announced again.
	adapter->report(ClassicRecord("PLH01", "00:00:00:00:00:01", -61));
	EXPECT_EQ(discovered.size(), 1u);
	// The stored signal stays at 0 until one is seen.
	adapter->report(ClassicRecord("PLH02", "00:00:00:00:00:02", 0));
	adapter->report(ClassicRecord("PLH02", "00:00:00:00:00:02", 0));
	EXPECT_EQ(discovered.size(), 2u);
	// Going from no signal to -40 is news, unlike a small change between two signals.
	adapter->report(ClassicRecord("PLH02", "00:00:00:00:00:02", -40));
	EXPECT_EQ(discovered.size(), 3u);
	// Low Energy seen too: a new type.
	adapter->report(LowEnergyRecord("PLH01", "00:00:00:00:00:01"));
	EXPECT_EQ(discovered.size(), 4u);
	// The Low Energy report was merged into the classic record of the same name and address, and
	// did not replace it.
	EXPECT_EQ(BluetoothClient::deviceTypeText(client->device("PLH01")), "Classic+BLE");
	EXPECT_EQ(client->device("PLH02").rssi(), -40);
}

TEST_F(BluetoothLink, MergesAndNamesRecords) {
	// An address of zeros counts as none, so the merge below takes the address from the second
	// record and keeps the UUID of the first.
	auto noAddress = LowEnergyRecord("PLH01", "00:00:00:00:00:00", -50);
	const auto uuid = QBluetoothUuid(QString("{11111111-2222-3333-4444-555555555555}"));
	noAddress.setDeviceUuid(uuid);
	const auto classic = ClassicRecord("PLH01", "00:11:22:33:44:55", 0);
	const auto merged = BluetoothClient::mergeDeviceInfo(noAddress, classic);
	EXPECT_EQ(merged.address().toString(), "00:11:22:33:44:55");
	EXPECT_EQ(merged.deviceUuid(), uuid);
	// The signal is the fresh report's, or the record started from.
	EXPECT_EQ(merged.rssi(), 0);
	EXPECT_EQ(BluetoothClient::deviceTypeText(merged), "Classic+BLE");

	// The identity is the device UUID if there is one, then the address, and with neither the name
	// and signal, as in "X|-7".
	EXPECT_EQ(BluetoothClient::deviceIdentity(merged), uuid.toString());
	EXPECT_EQ(BluetoothClient::deviceIdentity(classic), "00:11:22:33:44:55");
	EXPECT_EQ(
		BluetoothClient::deviceIdentity(ClassicRecord("X", "00:00:00:00:00:00", -7)),
		"X|-7");
	auto unknown = classic;
	unknown.setCoreConfigurations(Config::UnknownCoreConfiguration);
	EXPECT_EQ(BluetoothClient::deviceTypeText(unknown), "Unknown");
}

TEST_F(BluetoothLink, ScanStartsOnlyOnAReadyAdapter) {
	adapter->setAdapter(false, false);
	scan();
	adapter->setAdapter(true, false);
	scan();
	// A scan that cannot start still reports its end, so a caller waiting for discoveryFinished is
	// not left hanging. Both adapter flags have to be true for a start.
	EXPECT_EQ(finished, 2);
	EXPECT_EQ(adapter->discoveryStarts(), 0);

	adapter->setAdapter(true, true);
	// With no discovery method on offer the scan ends at once too, this time with error 2.
	adapter->setMethods({});
	scan();
	EXPECT_EQ(finished, 3);
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0].first, 2);
	EXPECT_FALSE(client->scanning());

	adapter->setMethods(QBluetoothDeviceDiscoveryAgent::ClassicMethod);
	scan();
	// Asked for while the first scan runs, the second starts nothing: the count stays at 1.
	scan();
	EXPECT_EQ(adapter->discoveryStarts(), 1);
	EXPECT_EQ(adapter->lastMethods(), QBluetoothDeviceDiscoveryAgent::ClassicMethod);
	// An agent error ends the scan without discoveryFinished.
	adapter->failDiscovery(3);
	EXPECT_FALSE(client->scanning());
	EXPECT_EQ(finished, 3);
	ASSERT_EQ(errors.size(), 2u);
	// The number is the client's own for scan errors; the agent's code, 3, goes into the text.
	EXPECT_EQ(errors[1].first, 2);
	EXPECT_TRUE(errors[1].second.startsWith("搜索错误(3): "));

	// A scan cancelled by a connection does not block the next one.
	scan();
	adapter->report(ClassicRecord("PLH01", "00:00:00:00:00:01"));
	EXPECT_TRUE(client->connectToDevice("PLH01", BluetoothClient::ModeAuto));
	EXPECT_FALSE(client->scanning());
	scan();
	// Three starts: the scan that failed, the one the connection cancelled, and this one.
	EXPECT_EQ(adapter->discoveryStarts(), 3);
}

TEST_F(BluetoothLink, AutoModeChoosesTheLinkFromTheRecord) {
	struct Case {
		QBluetoothDeviceInfo record;
		BluetoothClient::ConnectionMode mode;
		bool fallback;
	};
	auto unknownWithAddress = ClassicRecord("PLH01", "00:00:00:00:00:01");
	unknownWithAddress.setCoreConfigurations(Config::UnknownCoreConfiguration);
	auto unknownBare = ClassicRecord("PLH01", "00:00:00:00:00:00");
	unknownBare.setCoreConfigurations(Config::UnknownCoreConfiguration);
	// It has neither an address nor a known type, but a device UUID, which is enough for Low
	// Energy.
	auto uuidOnly = unknownBare;
	uuidOnly.setDeviceUuid(QBluetoothUuid(quint16(0x1234)));
	// The type decides first. For an unknown type an address means the serial port, and none means
	// Low Energy. Of these records, just the dual-mode one allows the fallback.
	const Case cases[] = {
		{ LowEnergyRecord("PLH01", "00:00:00:00:00:01"), BluetoothClient::ModeBle, false },
		{ ClassicRecord("PLH01", "00:00:00:00:00:01"), BluetoothClient::ModeClassicSpp, false },
		{ DualRecord("PLH01", "00:00:00:00:00:01"), BluetoothClient::ModeClassicSpp, true },
		{ uuidOnly, BluetoothClient::ModeBle, false },
		{ unknownWithAddress, BluetoothClient::ModeClassicSpp, false },
		{ unknownBare, BluetoothClient::ModeBle, false },
	};
	for (const auto &[record, mode, fallback] : cases) {
		const auto choice = BluetoothClient::chooseAutoMode(record);
		EXPECT_EQ(choice.mode, mode) << BluetoothClient::deviceTypeText(record).toStdString();
		EXPECT_EQ(choice.fallbackToBle, fallback);
	}
	// No scan has reported this name, so the call is refused before a socket is made or
	// `connected` is emitted.
	EXPECT_FALSE(client->connectToDevice("PLH01", BluetoothClient::ModeAuto));
	EXPECT_EQ(adapter->socketsMade(), 0);
	EXPECT_TRUE(connections.empty());
}

TEST_F(BluetoothLink, ConnectionsTakeTheChosenLink) {
	// Dual mode: the serial port first, Low Energy when it fails.
	auto dual = Printer(DualRecord("PLH01", "00:00:00:00:00:01"));
	dual.connectFails = true;
	offer(dual);
	ASSERT_TRUE(client->connectToDevice("PLH01", BluetoothClient::ModeAuto));
	// Asking the adapter for a controller shows that the fallback was reached. It gets none here,
	// hence the error about creating one.
	ASSERT_TRUE(waitFor([&] { return adapter->centralsAsked() == 1; }));
	EXPECT_EQ(adapter->socketsMade(), 1);
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0], Error(1, "无法创建 QLowEnergyController"));
	// The failed serial attempt is not announced, as the fallback takes its place.
	EXPECT_TRUE(connections.empty());

	// A classic-only printer that cannot be reached: connected(false).
	errors.clear();
	auto classic = Printer(ClassicRecord("PLH02", "00:00:00:00:00:02"));
	classic.connectFails = true;
	offer(classic);
	ASSERT_TRUE(client->connectToDevice("PLH02", BluetoothClient::ModeAuto));
	ASSERT_TRUE(waitFor([&] { return !connections.empty(); }));
	EXPECT_EQ(connections[0], Connected("PLH02", BluetoothClient::ModeClassicSpp, false));
	// Still the one request of the dual-mode printer: a classic-only record has no fallback.
	EXPECT_EQ(adapter->centralsAsked(), 1);

	// Its prefix forces Low Energy; a classic link needs an address.
	offer(Printer(ClassicRecord("PLQ9", "00:00:00:00:00:03")));
	// The call asks for the serial port, but the prefix overrides it, and a classic record is no
	// use for Low Energy. It returns true all the same; the failure comes as an error signal.
	ASSERT_TRUE(client->connectToDevice("PLQ9", BluetoothClient::ModeClassicSpp));
	EXPECT_EQ(errors.back().first, 1);
	EXPECT_TRUE(errors.back().second.startsWith("Cannot use current scan result for BLE"));
	auto lowEnergy = LowEnergyRecord("PLH04", "00:00:00:00:00:00");
	// The UUID stands in for the missing address, which the serial port cannot do without.
	lowEnergy.setDeviceUuid(QBluetoothUuid(quint16(0x4444)));
	offer(Printer(lowEnergy));
	ASSERT_TRUE(client->connectToDevice("PLH04", BluetoothClient::ModeClassicSpp));
	EXPECT_TRUE(errors.back().second.startsWith("Cannot use current scan result for SPP"));
	// Two sockets for the first two printers; the last two attempts fail before one is made.
	EXPECT_EQ(adapter->socketsMade(), 2);
}

TEST_F(BluetoothLink, AControllerErrorWhileConnectingFailsTheConnection) {
	auto order = std::vector<QString>();
	// The recorded signals lie in separate lists, so their order relative to each other needs a
	// list of its own.
	QObject::connect(client.get(), &BluetoothClient::connected, [&] {
		order.push_back("connected");
	});
	QObject::connect(client.get(), &BluetoothClient::errorOccurred, [&] {
		order.push_back("error");
	});
	offer(Printer(LowEnergyRecord("PLH01", "00:00:00:00:00:01")));
	ASSERT_TRUE(client->connectToDevice("PLH01", BluetoothClient::ModeAuto));
	EXPECT_EQ(adapter->centralsAsked(), 1);
	// Drops what the connection attempt itself reported, so that the checks below see the
	// controller error alone.
	order.clear();
	errors.clear();

	// The slot is called directly, as the adapter supplies no controller to emit the signal.
	client->onBleError(QLowEnergyController::UnknownRemoteDeviceError);
	EXPECT_EQ(order, (std::vector<QString>{ "connected", "error" }));
	EXPECT_EQ(connections, std::vector<Connected>{
		Connected("PLH01", BluetoothClient::ModeBle, false) });
	EXPECT_EQ(errors, std::vector<Error>{ Error(1, "BLE 错误: 未知错误 (code=2)") });
	// Once the attempt is decided, a later error is only an error.
	client->onBleError(QLowEnergyController::NetworkError);
	EXPECT_EQ(connections.size(), 1u);
	EXPECT_EQ(errors.size(), 2u);
	// Nothing is sent over a link that is not ready.
	EXPECT_FALSE(client->sendData(QByteArray::fromHex("660600100084")));
	// Over Low Energy the refusal is silent, while a closed serial link reports error 9.
	EXPECT_EQ(errors.size(), 2u);
}

TEST_F(BluetoothLink, SilentClassicLinkIsAnnouncedUnconnectedAfterItsWarmUp) {
	struct Case {
		QString name;
		QByteArray heartbeat;
	};
	const Case cases[] = {
		{ "PLH01", kHeartbeat },
		{ "PLS01", kShortHeartbeat },
	};
	// The addresses end in 01 and 02, so the device looked up after the loop is the second one,
	// PLS01, whose link is still open.
	auto address = 1;
	for (const auto &[name, heartbeat] : cases) {
		SCOPED_TRACE(name.toStdString());
		connections.clear();
		adapter->clearWritten();
		auto waits = ScopedWaits(50);
		auto device = Printer(ClassicRecord(
			name,
			QString("00:00:00:00:00:0%1").arg(address++)));
		// -1 leaves all frames unanswered.
		device.unansweredFrames = -1;
		offer(device);
		ASSERT_TRUE(client->connectToDevice(name, BluetoothClient::ModeAuto));
		ASSERT_TRUE(waitFor([&] { return !connections.empty(); }));
		// The last value is about the printer's answer and not the socket, which stays open and
		// usable.
		EXPECT_EQ(connections[0], Connected(name, BluetoothClient::ModeClassicSpp, false));
		EXPECT_EQ(heartbeats(heartbeat), 8);
		// Nothing but heartbeats is written during the warm-up.
		EXPECT_EQ(int(adapter->written().size()), 8);
		// First after 1.5 s, then one a second: the ninth tick announces.
		EXPECT_EQ(waits.count(1500), 1);
		// The one-second interval repeats by itself, so it is asked for once and not once per
		// heartbeat.
		EXPECT_EQ(waits.count(1000), 1);
		EXPECT_TRUE(adapter->socketOpen());
		EXPECT_TRUE(client->isLinkConnected());
	}

	// An answer that comes after all is delivered, with no second
	// announcement.
	adapter->device(QBluetoothAddress("00:00:00:00:00:02"))->unansweredFrames = 0;
	connections.clear();
	ASSERT_TRUE(client->sendData(kHeartbeat));
	ASSERT_TRUE(waitFor([&] { return received.size() >= 64; }));
	EXPECT_TRUE(received.startsWith(char(0x66)));
	// Leaves time for a second announcement to show up before the list is checked.
	QTest::qWait(10);
	EXPECT_TRUE(connections.empty());
}

TEST_F(BluetoothLink, FirstReplyOfTheWarmUpIsSwallowed) {
	auto waits = ScopedWaits(50);
	auto device = Printer(ClassicRecord("PLH01", "00:00:00:00:00:01"));
	// Two heartbeats go unanswered and the third gets the reply, so three are written.
	device.unansweredFrames = 2;
	// These two bytes precede each reply; they must not keep the warm-up from taking it as an
	// answer.
	device.strayBytes = QByteArray::fromHex("00FF");
	offer(device);
	ASSERT_TRUE(client->connectToDevice("PLH01", BluetoothClient::ModeAuto));
	ASSERT_TRUE(waitFor([&] { return !connections.empty(); }));
	EXPECT_EQ(connections, std::vector<Connected>{
		Connected("PLH01", BluetoothClient::ModeClassicSpp, true) });
	EXPECT_EQ(heartbeats(kHeartbeat), 3);
	// The reply that ended the warm-up is not passed on as data; the pause would let a late
	// delivery show.
	QTest::qWait(20);
	EXPECT_TRUE(received.isEmpty());

	// Later replies are delivered as they come, in pieces.
	adapter->device(QBluetoothAddress("00:00:00:00:00:01"))->fragmentSize = 7;

	ASSERT_TRUE(client->sendData(kHeartbeat));
	// Two stray bytes and a reply of 64 make 66, which arrive in pieces of at most 7.
	ASSERT_TRUE(waitFor([&] { return received.size() >= 66; }));
	EXPECT_TRUE(received.startsWith(QByteArray::fromHex("00FF66")));
	EXPECT_EQ(connections.size(), 1u);
	EXPECT_TRUE(client->isLinkConnected());

	// An error on the open link is an error, not a failed connection.
	adapter->failLink();
	EXPECT_EQ(errors, std::vector<Error>{ Error(1, "经典蓝牙错误: Simulated link error") });
	EXPECT_EQ(connections.size(), 1u);

	// Closing reports the disconnection once; sending then fails.
	client->disconnectFromDevice(false);
	EXPECT_EQ(disconnections, std::vector<QString>{ "PLH01" });
	EXPECT_FALSE(client->sendData(kHeartbeat));
	EXPECT_EQ(errors.back(), Error(9, "send failed: socket not connected"));
	const auto count = errors.size();
	// Empty data is refused without an error, even with the link closed.
	EXPECT_FALSE(client->sendData(QByteArray()));
	EXPECT_EQ(errors.size(), count);
}

TEST_F(BluetoothLink, RegistersItsMetaTypesBeforeTheFirstQueuedCall) {
	for (const auto name : {
			"QBluetoothDeviceInfo",
			"QBluetoothServiceInfo",
			"QLowEnergyController::Error",
			"QBluetoothUuid",
			"QLowEnergyService::ServiceState",
			"QLowEnergyCharacteristic",
			"QLowEnergyDescriptor" }) {
		// A queued call copies its arguments by their registered types; with an unregistered one
		// it could not be made.
		EXPECT_NE(QMetaType::type(name), QMetaType::UnknownType) << name;
	}
	scan();
	ASSERT_TRUE(QMetaObject::invokeMethod(
		client.get(),
		"onDeviceDiscovered",
		Qt::QueuedConnection,
		Q_ARG(QBluetoothDeviceInfo, ClassicRecord("PLH01", "00:00:00:00:00:01"))));
	// The call is queued, so the device appears once the event loop runs.
	ASSERT_TRUE(waitFor([&] { return !discovered.empty(); }));
	EXPECT_EQ(discovered[0], "PLH01");
}

TEST_F(BluetoothLink, ReconnectWaitsThenRetriesUntilConnected) {
	auto waits = ScopedWaits(50);
	auto device = Printer(ClassicRecord("PLH01", "00:00:00:00:00:01"));
	offer(device);
	ASSERT_TRUE(client->connectToDevice("PLH01", BluetoothClient::ModeAuto));
	ASSERT_TRUE(waitFor([&] { return !connections.empty(); }));
	// Taken after the first connection, so that the later counts cover the reconnection alone.
	const auto sockets = adapter->socketsMade();

	// Two attempts fail, the third connects.
	waits.clear();
	adapter->device(QBluetoothAddress("00:00:00:00:00:01"))->connectFails = true;
	auto failures = 0;
	QObject::connect(client.get(), &BluetoothClient::connected, [&](
			const QString&,
			BluetoothClient::ConnectionMode,
			bool ok) {
		// A success does not raise the counter. The second failure makes the device reachable just
		// in time for the third attempt.
		if (!ok && ++failures == 2) {
			adapter->device(QBluetoothAddress("00:00:00:00:00:01"))->connectFails = false;
		}
	});
	// `true` closes the link and starts the reconnection thread; `false` closes it for good.
	client->disconnectFromDevice(true);
	EXPECT_TRUE(client->isReconnecting());
	ASSERT_TRUE(waitFor([&] { return !client->isReconnecting(); }));
	EXPECT_TRUE(client->isLinkConnected());
	EXPECT_EQ(adapter->socketsMade(), sockets + 3);
	const auto asked = waits.requested();
	ASSERT_FALSE(asked.empty());
	// The first attempt comes after 5 s and the others 2 s apart: three attempts have two gaps.
	EXPECT_EQ(asked.front(), 5000);
	EXPECT_EQ(waits.count(2000), 2);

	// A reconnection that finds the link up stops without connecting.
	client->disconnectFromDevice(true);
	// Connects by hand while the thread is still in its first wait; the one extra socket counted
	// below is this connection's.
	ASSERT_TRUE(client->connectToDevice("PLH01", BluetoothClient::ModeAuto));
	ASSERT_TRUE(waitFor([&] { return !client->isReconnecting(); }));
	EXPECT_EQ(adapter->socketsMade(), sockets + 4);

	// Without a device name no thread starts.
	auto idle = BluetoothClient(nullptr, adapter);
	// This client has never connected, so it has no name to reconnect to.
	idle.disconnectFromDevice(true);
	EXPECT_FALSE(idle.isReconnecting());
}

TEST_F(BluetoothLink, ReconnectGivesUpAfterTenAttemptsOrWhenClosedAgain) {
	auto waits = ScopedWaits(50);
	auto device = Printer(ClassicRecord("PLH01", "00:00:00:00:00:01"));
	device.connectFails = true;
	offer(device);
	ASSERT_TRUE(client->connectToDevice("PLH01", BluetoothClient::ModeAuto));
	ASSERT_TRUE(waitFor([&] { return !connections.empty(); }));

	waits.clear();
	client->disconnectFromDevice(true);
	ASSERT_TRUE(waitFor([&] { return !client->isReconnecting(); }));
	// One socket from the first connection and ten from the attempts; ten attempts have nine gaps
	// of 2 s.
	EXPECT_EQ(adapter->socketsMade(), 11);
	EXPECT_EQ(waits.count(5000), 1);
	EXPECT_EQ(waits.count(2000), 9);

	// Closed again while waiting: the thread ends at its next step.
	client->disconnectFromDevice(true);
	client->disconnectFromDevice(false);
	// Reported at once, even if the thread is still in its wait.
	EXPECT_FALSE(client->isReconnecting());
	// The wait of 5000 ms takes 100 at this scale, so 300 gives a thread that kept running time to
	// make another socket.
	QTest::qWait(int(5000 / 50 * 3));
	EXPECT_EQ(adapter->socketsMade(), 11);

	// So does one whose client is gone.
	client->disconnectFromDevice(true);
	// The thread can outlive the client, so it has to notice this before its next attempt and not
	// use the destroyed object.
	client = nullptr;
	QTest::qWait(int(5000 / 50 * 3));
	EXPECT_EQ(adapter->socketsMade(), 11);
}

// The application's end waits for the reconnection thread, and stops it
// in its first wait: it neither holds the end nor runs on into the exit.
TEST_F(BluetoothLink, TheApplicationsEndStopsAWaitingReconnection) {
	using std::chrono::milliseconds;
	auto waits = ScopedWaits(50);
	// Keeps the 5 s wait at full length while the others are shortened; otherwise the thread could
	// leave it before the end is asked for.
	waits.keep(5000);
	auto device = Printer(ClassicRecord("PLH01", "00:00:00:00:00:01"));
	offer(device);
	ASSERT_TRUE(client->connectToDevice("PLH01", BluetoothClient::ModeAuto));
	ASSERT_TRUE(waitFor([&] { return !connections.empty(); }));
	const auto sockets = adapter->socketsMade();
	// Makes sure that no tracked thread is running yet, so the checks below are about this
	// reconnection.
	ASSERT_TRUE(base::WaitForTrackedThreads(milliseconds(kWaitMs)));

	client->disconnectFromDevice(true);
	EXPECT_TRUE(client->isReconnecting());
	// A limit of 0 merely asks, and false means that a thread is still running.
	EXPECT_FALSE(base::WaitForTrackedThreads(milliseconds(0)));
	{
		// Its scope limits the ending to this block, so that it does not reach the rest of the
		// test run.
		const auto ending = base::TrackedThreadsEnd();
		// Well inside the first wait of 5 s.
		EXPECT_TRUE(base::WaitForTrackedThreads(milliseconds(3000)));
	}
	// Runs what the thread may have queued before it stopped; a connection attempt among it would
	// add a socket.
	QCoreApplication::processEvents();
	EXPECT_EQ(adapter->socketsMade(), sockets);
}

} // namespace
