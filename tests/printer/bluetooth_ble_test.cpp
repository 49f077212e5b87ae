/*
 * Runs the steps of a Low Energy connection without a radio. Service order, characteristic choice,
 * the retry rule and the notification switch are called directly with made-up values. The paced
 * writer runs over FakeGatt, which queues each chunk and settles it when the writer pumps events,
 * so confirmations and failures arrive inside send(). ScopedWaits shortens the waits, while its
 * counts go by the lengths asked for.
 */
#include "Printer/bluetooth_ble_steps.h"

#include "support/scoped_waits.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using namespace BleSteps;
using Property = QLowEnergyCharacteristic::PropertyType;
using Properties = QLowEnergyCharacteristic::PropertyTypes;

const auto kVendor = QBluetoothUuid(quint16(0xABF0));
const auto kNus = QBluetoothUuid(QString("6E400001-B5A3-F393-E0A9-E50E24DCCA9E"));
// RX and TX are named from the device's side: the client writes to RX and is notified on TX.
const auto kNusRx = QBluetoothUuid(QString("6E400002-B5A3-F393-E0A9-E50E24DCCA9E"));
const auto kNusTx = QBluetoothUuid(QString("6E400003-B5A3-F393-E0A9-E50E24DCCA9E"));
const auto kCustom = QBluetoothUuid(QString("12345678-1234-5678-1234-567812345678"));

[[nodiscard]] QBluetoothUuid Short(quint16 value) {
	return QBluetoothUuid(value);
}

TEST(BleSteps, ProbesTheVendorServiceFirstAndTheDiscouragedOneLast) {
	// The long string is 0xABF0 spelled out on the Bluetooth base UUID, so it equals kVendor. Both
	// entries go first and neither is dropped as a duplicate.
	const auto ordered = OrderServices({
		Short(0x1800),
		kNus,
		kVendor,
		Short(0x180A),
		kCustom,
		Short(0xFEE7),
		QBluetoothUuid(QString("0000ABF0-0000-1000-8000-00805F9B34FB")),
		Short(0x180F),
		Short(0xFFF0),
	});
	// Rank beats input order: 0xFFF0 is given last and comes fourth, while 0x1800 is given first
	// and falls behind the custom service. The discouraged service stays in the list as a last
	// resort.
	EXPECT_EQ(ordered, (QList<QBluetoothUuid>{
		kVendor,
		kVendor,
		kNus,
		Short(0xFFF0),
		Short(0x180A),
		kCustom,
		Short(0x1800),
		Short(0x180F),
		Short(0xFEE7),
	}));
	EXPECT_TRUE(Discouraged(Short(0xFEE7)));
	EXPECT_FALSE(Discouraged(kCustom));
}

TEST(BleSteps, ChoosesTheWriteAndNotifyCharacteristics) {
	const auto write = Properties(Property::Write);
	const auto unacknowledged = Properties(Property::WriteNoResponse);
	const auto notify = Properties(Property::Notify);
	const auto both = write | notify;
	struct Case {
		const char *what;
		std::vector<Characteristic> list;
		// Both numbers are indices into `list`; -1 means that no characteristic fits.
		int write;
		int notify;
	};
	// A known UUID beats position: kNusRx at index 2 wins over the plain writer at index 1, though
	// it takes unacknowledged writes alone. With two that do both, notify keeps index 0 and write
	// moves to 1; a single one has to serve as both.
	const Case cases[] = {
		{ "vendor pair beside a plain writer", {
			{ Short(0xABF2), notify },
			{ Short(0xABF1), write },
			{ Short(0x2A00), write },
		}, 1, 0 },
		{ "Nordic UART", {
			{ kNusTx, notify },
			{ Short(0x2A00), write },
			{ kNusRx, unacknowledged },
		}, 2, 0 },
		{ "0xFF01 and 0xFF02", {
			{ Short(0xFF02), write },
			{ Short(0xFF01), notify },
		}, 0, 1 },
		{ "single-purpose ones preferred", {
			{ Short(0x2A00), both },
			{ Short(0x2A01), unacknowledged },
			{ Short(0x2A02), notify },
		}, 1, 2 },
		{ "one that does both", {
			{ Short(0x2A00), both },
		}, 0, 0 },
		{ "shared UUID gives way to another writer", {
			{ Short(0x2A00), both },
			{ Short(0x2A01), both },
		}, 1, 0 },
		{ "nothing notifies", {
			{ Short(0x2A00), write },
		}, 0, -1 },
	};
	// The bound `write` and `notify` are the expected indices and hide the property sets of the
	// same names above.
	for (const auto &[what, list, write, notify] : cases) {
		SCOPED_TRACE(what);
		const auto choice = ChooseCharacteristics(list);
		EXPECT_EQ(choice.write, write);
		EXPECT_EQ(choice.notify, notify);
	}
	// The value is a little-endian 16-bit number: bit 0 turns on notifications, bit 1 indications.
	// Notifications win where both are offered.
	EXPECT_EQ(
		ConfigurationValue(Properties(Property::Notify) | Property::Indicate),
		QByteArray::fromHex("0100"));
	EXPECT_EQ(
		ConfigurationValue(Properties(Property::Indicate)),
		QByteArray::fromHex("0200"));
}

TEST(BleSteps, RetriesATemporaryServiceErrorTwice) {
	using Service = QLowEnergyService;
	for (const auto error : { Service::OperationError, Service::UnknownError }) {
		// The caller owns the counter and the function raises it, so each kind of error starts
		// here with a fresh one.
		auto retries = 0;
		const auto state = Service::DiscoveringServices;
		EXPECT_EQ(OnServiceError(error, state, retries), ServiceErrorStep::Retry);
		EXPECT_EQ(OnServiceError(error, state, retries), ServiceErrorStep::Retry);
		// The third error moves on without being counted, which leaves the counter at 2.
		EXPECT_EQ(OnServiceError(error, state, retries), ServiceErrorStep::Next);
		EXPECT_EQ(retries, 2);
	}
	// None of the next three errors is retried or counted. During discovery a failed write or an
	// invalid service moves on to the next service; once the service is discovered, the same
	// OperationError stops instead.
	auto retries = 0;
	EXPECT_EQ(
		OnServiceError(Service::CharacteristicWriteError, Service::DiscoveringServices, retries),
		ServiceErrorStep::Next);
	EXPECT_EQ(
		OnServiceError(Service::OperationError, Service::InvalidService, retries),
		ServiceErrorStep::Next);
	EXPECT_EQ(
		OnServiceError(Service::OperationError, Service::ServiceDiscovered, retries),
		ServiceErrorStep::Stop);
	EXPECT_EQ(retries, 0);
}

TEST(BleSteps, NotificationsMakeTheLinkReadyOnceOrFailIt) {
	using Step = NotifySwitch::Step;
	auto notify = NotifySwitch();
	// No configuration descriptor: the connection fails.
	EXPECT_EQ(notify.begin(false), Step::Fail);

	// Unconfirmed: ready after the time-out; a late confirmation is
	// nothing new.
	EXPECT_EQ(notify.begin(true), Step::Wait);
	EXPECT_EQ(notify.timedOut(), Step::Ready);
	EXPECT_EQ(notify.confirmed(true, QByteArray::fromHex("0100")), Step::Wait);

	// begin() starts the switch afresh, so the time-out above does not keep this round from
	// becoming ready.
	EXPECT_EQ(notify.begin(true), Step::Wait);
	// A value of 0000 turns nothing on, and a first argument of false does not count even with a
	// good value. Indications, 0200, are accepted as well.
	EXPECT_EQ(notify.confirmed(true, QByteArray::fromHex("0000")), Step::Wait);
	EXPECT_EQ(notify.confirmed(false, QByteArray::fromHex("0100")), Step::Wait);
	EXPECT_EQ(notify.confirmed(true, QByteArray::fromHex("0200")), Step::Ready);
	// A time-out after the confirmation gives Wait, so readiness is told once.
	EXPECT_EQ(notify.timedOut(), Step::Wait);
	EXPECT_TRUE(notify.isConfirmed());
}

// The GATT link as the writer sees it: every write is confirmed, fails or
// stays unacknowledged as the test says, when the writer runs events.
class FakeGatt final : public GattWriter {
public:
	struct Attempt {
		int size = 0;
		bool acknowledged = false;
		// Lets EXPECT_EQ compare whole lists of attempts.
		bool operator==(const Attempt &other) const {
			return size == other.size && acknowledged == other.acknowledged;
		}
	};

	bool writable() const override {
		return ready;
	}
	// Records the chunk and leaves its outcome to pump(), as a real link answers later too.
	void writeChunk(const QByteArray &chunk, bool acknowledged) override {
		attempts.push_back({ int(chunk.size()), acknowledged });
		_pending.emplace_back(chunk, acknowledged);
	}
	void pump(crl::time ms) override {
		Q_UNUSED(ms);
		++pumps;
		// The queue is emptied before the loop, so a chunk written from one of the callbacks lands
		// in the new queue and does not disturb the iteration.
		auto pending = std::exchange(_pending, {});
		for (const auto &[chunk, acknowledged] : pending) {
			// The number passed is the count of attempts so far, which is the chunk's own number
			// while one chunk is pending at a time.
			if (fails && fails(int(attempts.size()), int(chunk.size()), acknowledged)) {
				writer->writeFailed();
			} else {
				// A chunk counts as delivered even when its confirmation is held back.
				delivered.append(chunk);
				if (acknowledged ? confirmAcknowledged : confirmUnacknowledged) {
					writer->written();
				}
			}
		}
		// Runs after the chunks are settled, so a test's hook sees the writer's credit already
		// updated.
		if (onPump) {
			onPump();
		}
	}
	void warning(const QString &text) override {
		warnings.push_back(text);
	}

	// Set after construction, since the writer itself is built over this object.
	PacedWriter *writer = nullptr;
	bool ready = true;
	bool confirmAcknowledged = true;
	bool confirmUnacknowledged = true;
	// (attempt number from 1, chunk size, acknowledged)
	std::function<bool(int, int, bool)> fails;
	std::function<void()> onPump;
	std::vector<Attempt> attempts;
	QByteArray delivered;
	QStringList warnings;
	int pumps = 0;

private:
	std::vector<std::pair<QByteArray, bool>> _pending;

};

[[nodiscard]] QByteArray Frame(int size) {
	auto result = QByteArray(size, 0);
	for (auto i = 0; i != size; ++i) {
		// The factor 7 makes the pattern repeat after 256 bytes, not sooner, so a chunk that is
		// lost, doubled or misplaced shows. Byte 37 is 259, stored as 3.
		result[i] = char(i * 7);
	}
	return result;
}

class PacedWrites : public ::testing::Test {
protected:
	PacedWrites() : writer(gatt), waits(10) {
		gatt.writer = &writer;
	}
	[[nodiscard]] std::vector<FakeGatt::Attempt> sizes(
			std::initializer_list<std::pair<int, bool>> list) const {
		auto result = std::vector<FakeGatt::Attempt>();
		for (const auto &[size, acknowledged] : list) {
			result.push_back({ size, acknowledged });
		}
		return result;
	}

	// Declared before the writer, which is constructed over it.
	FakeGatt gatt;
	PacedWriter writer;
	Tests::ScopedWaits waits;
};

TEST_F(PacedWrites, WritesPacedChunksOf128Bytes) {
	const auto frame = Frame(300);
	// With both kinds allowed the writer takes unacknowledged writes. 300 bytes make 128 + 128 +
	// 44, with one 8 ms wait asked for per chunk.
	EXPECT_EQ(writer.send(frame, true, true), PacedWriter::Result::Sent);
	EXPECT_EQ(gatt.attempts, sizes({ { 128, false }, { 128, false }, { 44, false } }));
	EXPECT_EQ(gatt.delivered, frame);
	EXPECT_EQ(waits.count(8), 3);

	// Acknowledged only: every chunk waits for its confirmation.
	gatt.attempts.clear();
	gatt.delivered.clear();
	EXPECT_EQ(writer.send(frame, true, false), PacedWriter::Result::Sent);
	EXPECT_EQ(gatt.attempts, sizes({ { 128, true }, { 128, true }, { 44, true } }));
	EXPECT_EQ(gatt.delivered, frame);
	EXPECT_FALSE(writer.sending());
}

TEST_F(PacedWrites, KeepsAtMostFourWritesInFlight) {
	// No confirmation gives credit back, so four chunks fill the window and the fifth has to wait.
	gatt.confirmUnacknowledged = false;
	EXPECT_EQ(writer.send(Frame(128 * 6), false, true), PacedWriter::Result::Sent);
	EXPECT_EQ(gatt.attempts.size(), 6u);
	// The fifth and sixth waited 50 ms for credit, then took it back.
	EXPECT_EQ(waits.count(16), 1);
	// The time-out takes back all four credits at once; the last two chunks are then the ones
	// still counted.
	EXPECT_EQ(writer.inFlight(), 2);

	// A notification frees all credit at once.
	waits.clear();
	writer.reset();
	gatt.onPump = [&] {
		// Notifies just when the window is full, before the writer has to wait for credit.
		if (writer.inFlight() == PacedWriter::kWindow) {
			writer.notified();
		}
	};
	EXPECT_EQ(writer.send(Frame(128 * 6), false, true), PacedWriter::Result::Sent);
	EXPECT_EQ(waits.count(16), 0);
}

TEST_F(PacedWrites, FallsBackToSmallerChunksThenToAcknowledgedWrites) {
	struct Case {
		const char *what;
		bool acknowledged;
		bool unacknowledged;
		std::vector<FakeGatt::Attempt> attempts;
	};
	const Case cases[] = {
		{ "without response only", false, true,
			sizes({ { 128, false }, { 100, false }, { 20, false } }) },
		{ "both", true, true,
			sizes({ { 128, false }, { 100, false }, { 20, false }, { 128, true } }) },
		{ "with response only", true, false,
			sizes({ { 128, true }, { 100, true }, { 20, true } }) },
	};
	// With every write failing, the size steps down 128, 100, 20. Where both kinds are allowed,
	// one acknowledged try at 128 follows. Each send starts at 128 again, whatever size the
	// previous one ended with.
	gatt.fails = [](int, int, bool) { return true; };
	for (const auto &[what, acknowledged, unacknowledged, attempts] : cases) {
		SCOPED_TRACE(what);
		gatt.attempts.clear();
		EXPECT_EQ(
			writer.send(Frame(300), acknowledged, unacknowledged),
			PacedWriter::Result::FlowControlFailed);
		EXPECT_EQ(gatt.attempts, attempts);
	}
	EXPECT_TRUE(gatt.warnings.contains(
		"BLE write failed at chunk=128, fallback to 100-byte MTU"));
	EXPECT_TRUE(gatt.warnings.contains(
		"BLE WriteWithoutResponse failed, fallback to WriteWithResponse chunk=128"));
	// With neither kind of write allowed the result is NotReady, not a flow control failure.
	EXPECT_EQ(writer.send(Frame(10), false, false), PacedWriter::Result::NotReady);
}

TEST_F(PacedWrites, AWriteErrorInTheMiddleResendsNothingAlreadyWritten) {
	gatt.fails = [](int attempt, int, bool) { return attempt == 2; };
	const auto frame = Frame(300);
	EXPECT_EQ(writer.send(frame, false, true), PacedWriter::Result::Sent);
	// The failed second chunk is cut again from the same offset: 128 + 100 + 72 = 300.
	EXPECT_EQ(
		gatt.attempts,
		sizes({ { 128, false }, { 128, false }, { 100, false }, { 72, false } }));
	EXPECT_EQ(gatt.delivered, frame);

	// An acknowledgement that never comes fails the chunk after 2 s.
	waits.clear();
	gatt.fails = nullptr;
	gatt.attempts.clear();
	gatt.confirmAcknowledged = false;
	EXPECT_EQ(
		writer.send(Frame(50), true, false),
		PacedWriter::Result::FlowControlFailed);
	// The limits of 128 and 100 both hold all 50 bytes, hence two equal tries before the one of
	// 20.
	EXPECT_EQ(gatt.attempts, sizes({ { 50, true }, { 50, true }, { 20, true } }));
	EXPECT_TRUE(gatt.warnings.contains("BLE WriteWithResponse ack timeout, chunk=50"));
}

TEST_F(PacedWrites, RefusesANestedSendAndStopsWhenTheLinkGoes) {
	auto nested = std::vector<PacedWriter::Result>();
	gatt.onPump = [&] {
		// Called from inside the outer send(), which is still running. The refused frame must add
		// no chunk: 200 bytes remain two attempts, 128 and 72.
		nested.push_back(writer.send(Frame(10), true, true));
	};
	EXPECT_EQ(writer.send(Frame(200), true, true), PacedWriter::Result::Sent);
	ASSERT_FALSE(nested.empty());
	for (const auto result : nested) {
		EXPECT_EQ(result, PacedWriter::Result::Refused);
	}
	EXPECT_EQ(gatt.attempts.size(), 2u);

	// The link drops while a write waits for its acknowledgement.
	gatt.attempts.clear();
	gatt.confirmAcknowledged = false;
	gatt.onPump = [&] { gatt.ready = false; };
	EXPECT_EQ(
		writer.send(Frame(10), true, false),
		PacedWriter::Result::FlowControlFailed);
	// A link that is no longer writable ends the send at once, without the smaller sizes.
	EXPECT_EQ(gatt.attempts.size(), 1u);
}

} // namespace
