/*
 * Ranks the services of a Low Energy link, picks the characteristics to write to and listen on,
 * and sends frames over them in paced chunks. The free functions hold no state.
 * PacedWriter::send() blocks its caller and pumps link events through GattWriter, and the link
 * reports back during those pumps through written(), notified(), writeFailed() and reset(). These
 * reports and the wait loops share _acked, _failed and _inFlight as plain members without a lock,
 * so both must run on one thread.
 */
#include "Printer/bluetooth_ble_steps.h"

#include "crl/crl_wait.h"

#include <algorithm>

namespace BleSteps {
namespace {

using Property = QLowEnergyCharacteristic::PropertyType;

constexpr auto kFallbackChunk = 100;
constexpr auto kSmallestChunk = 20;
constexpr auto kPaceMs = crl::time(8);
constexpr auto kCreditWaitMs = crl::time(50);
constexpr auto kCreditResetSleepMs = crl::time(16);
constexpr auto kCreditPumpMs = crl::time(5);
constexpr auto kAckWaitMs = crl::time(1999);
constexpr auto kAckPumpMs = crl::time(20);
constexpr auto kServiceRetries = 2;

const auto kVendorService = QBluetoothUuid(
	QString("0000ABF0-0000-1000-8000-00805F9B34FB"));
const auto kVendorWrite = QBluetoothUuid(
	QString("0000ABF1-0000-1000-8000-00805F9B34FB"));
const auto kVendorNotify = QBluetoothUuid(
	QString("0000ABF2-0000-1000-8000-00805F9B34FB"));
const auto kNusService = QBluetoothUuid(
	QString("6E400001-B5A3-F393-E0A9-E50E24DCCA9E"));
const auto kNusRx = QBluetoothUuid(
	QString("6E400002-B5A3-F393-E0A9-E50E24DCCA9E"));
const auto kNusTx = QBluetoothUuid(
	QString("6E400003-B5A3-F393-E0A9-E50E24DCCA9E"));
const auto kIsscService = QBluetoothUuid(
	QString("49535343-FE7D-4AE5-8FA9-9FAFD205E455"));
const auto kIsscWrite = QBluetoothUuid(
	QString("49535343-8841-43F4-A8D4-ECBE34729BB3"));
const auto kIsscNotify = QBluetoothUuid(
	QString("49535343-1E4D-4BD9-BA61-23C647249616"));

// Gives the 16-bit form of a UUID built on the Bluetooth base, else 0, which matches none of the
// values compared here. kVendorService is such a UUID and gives 0xABF0; kNusService is not and
// gives 0, so it has to be compared in full.
[[nodiscard]] quint16 Short(const QBluetoothUuid &uuid) {
	auto ok = false;
	const auto value = uuid.toUInt16(&ok);
	return ok ? value : 0;
}

[[nodiscard]] bool Writes(QLowEnergyCharacteristic::PropertyTypes p) {
	return (p & Property::Write) || (p & Property::WriteNoResponse);
}

[[nodiscard]] bool Notifies(QLowEnergyCharacteristic::PropertyTypes p) {
	return (p & Property::Notify) || (p & Property::Indicate);
}

} // namespace

bool Discouraged(const QBluetoothUuid &service) {
	return Short(service) == 0xFEE7;
}

// Sorts into six groups and joins them, keeping the discovery order inside each group except the
// first. For example 0x1800, 0xFFF0, 0x1234, 0xABF0 comes out as 0xABF0, 0xFFF0, 0x1234, 0x1800.
// No service is dropped, so the result is as long as the input.
QList<QBluetoothUuid> OrderServices(const QList<QBluetoothUuid> &services) {
	auto vendor = QList<QBluetoothUuid>();
	auto serial = QList<QBluetoothUuid>();
	auto information = QList<QBluetoothUuid>();
	auto other = QList<QBluetoothUuid>();
	auto generic = QList<QBluetoothUuid>();
	auto discouraged = QList<QBluetoothUuid>();
	for (const auto &uuid : services) {
		const auto value = Short(uuid);
		if (uuid == kVendorService || value == 0xABF0) {
			vendor.prepend(uuid);
		} else if (uuid == kNusService
			|| uuid == kIsscService
			|| value == 0xFF00
			|| value == 0xFF10
			|| value == 0xFF80
			|| value == 0xFFF0) {
			serial.append(uuid);
		} else if (value == 0x180A) {
			information.append(uuid);
		} else if (value == 0x1800 || value == 0x1801 || value == 0x180F) {
			generic.append(uuid);
		} else if (value == 0xFEE7) {
			discouraged.append(uuid);
		} else {
			other.append(uuid);
		}
	}
	return vendor + serial + information + other + generic + discouraged;
}

// Fills each slot from the most specific rule to the most general one. The vendor pass looks at
// UUIDs alone, not at properties, and has no break, so with duplicates the last one wins; in the
// later passes the first match wins.
Choice ChooseCharacteristics(const std::vector<Characteristic> &list) {
	auto result = Choice();
	const auto count = int(list.size());
	for (auto i = 0; i != count; ++i) {
		const auto &c = list[i];
		if (c.uuid == kVendorWrite || Short(c.uuid) == 0xABF1) {
			result.write = i;
		}
		if (c.uuid == kVendorNotify || Short(c.uuid) == 0xABF2) {
			result.notify = i;
		}
	}
	// Leaves a slot alone once it is filled, so the order of the calls below is the order of
	// preference. Moving a general rule up would let it hide the specific ones after it.
	const auto first = [&](int &slot, auto &&matches) {
		if (slot >= 0) {
			return;
		}
		for (auto i = 0; i != count; ++i) {
			if (matches(list[i])) {
				slot = i;
				return;
			}
		}
	};
	const auto is = [](const QBluetoothUuid &uuid) {
		return [=](const Characteristic &c) { return c.uuid == uuid; };
	};
	first(result.write, is(kNusRx));
	first(result.notify, is(kNusTx));
	first(result.write, is(kIsscWrite));
	first(result.notify, is(kIsscNotify));
	first(result.notify, [](const Characteristic &c) {
		return Short(c.uuid) == 0xFF01 && Notifies(c.properties);
	});
	first(result.write, [](const Characteristic &c) {
		return Short(c.uuid) == 0xFF02 && Writes(c.properties);
	});
	// A characteristic that only writes is preferred to one that also notifies, which leaves the
	// latter free for the notify slot.
	first(result.write, [](const Characteristic &c) {
		return Writes(c.properties) && !Notifies(c.properties);
	});
	first(result.write, [](const Characteristic &c) {
		return Writes(c.properties);
	});
	first(result.notify, [](const Characteristic &c) {
		return Notifies(c.properties) && !Writes(c.properties);
	});
	first(result.notify, [](const Characteristic &c) {
		return Notifies(c.properties);
	});
	// One characteristic may have won both slots. With A and B both writing and notifying, the
	// general passes give write = 0 and notify = 0, and this step moves write to B, index 1. If
	// nothing else can write, the shared one keeps both roles.
	if (result.write >= 0
		&& result.notify >= 0
		&& list[result.write].uuid == list[result.notify].uuid) {
		const auto &shared = list[result.notify].uuid;
		for (auto i = 0; i != count; ++i) {
			if (Writes(list[i].properties) && list[i].uuid != shared) {
				result.write = i;
				break;
			}
		}
	}
	return result;
}

// The value is a 16-bit little-endian bit field: bit 0 turns on notifications, bit 1 indications.
// A characteristic with neither property also gets the second value, so the caller has to check
// the properties first.
QByteArray ConfigurationValue(QLowEnergyCharacteristic::PropertyTypes p) {
	return (p & Property::Notify)
		? QByteArray::fromHex("0100")
		: QByteArray::fromHex("0200");
}

ServiceErrorStep OnServiceError(
		QLowEnergyService::ServiceError error,
		QLowEnergyService::ServiceState state,
		int &retries) {
	// This check comes first: an error reported after discovery has finished must not cost a
	// usable service. The caller owns `retries`; starting from 0, two temporary errors give Retry
	// and the third gives Next.
	if (state == QLowEnergyService::ServiceDiscovered) {
		return ServiceErrorStep::Stop;
	} else if ((error == QLowEnergyService::OperationError
			|| error == QLowEnergyService::UnknownError)
		&& retries < kServiceRetries
		&& state != QLowEnergyService::InvalidService) {
		++retries;
		return ServiceErrorStep::Retry;
	}
	return ServiceErrorStep::Next;
}

NotifySwitch::Step NotifySwitch::begin(bool hasDescriptor) {
	_confirmed = false;
	return hasDescriptor ? Step::Wait : Step::Fail;
}

NotifySwitch::Step NotifySwitch::confirmed(
		bool configurationDescriptor,
		const QByteArray &value) {
	const auto enabling = (value == QByteArray::fromHex("0100"))
		|| (value == QByteArray::fromHex("0200"));
	// Writes to other descriptors, other values and repeated confirmations change nothing. The
	// _confirmed test makes Ready come out once per begin(), even when the confirmation follows a
	// timeout.
	if (!configurationDescriptor || !enabling || _confirmed) {
		return Step::Wait;
	}
	_confirmed = true;
	return Step::Ready;
}

NotifySwitch::Step NotifySwitch::timedOut() {
	if (_confirmed) {
		return Step::Wait;
	}
	// The timeout counts as a confirmation, so a late one gets Wait and does not announce the link
	// a second time.
	_confirmed = true;
	return Step::Ready;
}

void NotifySwitch::reset() {
	_confirmed = false;
}

PacedWriter::PacedWriter(GattWriter &gatt) : _gatt(gatt) {
}

// Sends the frame piece by piece and moves `offset` only after a chunk succeeds, so a failed part
// is sent again in the next, weaker setting. 300 bytes go out as 128, 128 and 44. Empty data
// returns Sent without a write, provided that one write mode is available.
PacedWriter::Result PacedWriter::send(
		const QByteArray &data,
		bool canAcknowledge,
		bool canSkipAcknowledge) {
	if (_sending) {
		return Result::Refused;
	} else if (!canAcknowledge && !canSkipAcknowledge) {
		return Result::NotReady;
	}
	// Pumping inside the loop can run code that calls send() again; this flag makes that call
	// return Refused, so two frames cannot mix.
	_sending = true;
	_failed = false;
	auto unacknowledged = canSkipAcknowledge;
	auto chunk = kChunk;
	auto usedHundred = false;
	auto usedSmallest = false;
	auto usedAcknowledged = false;
	auto offset = 0;
	const auto size = int(data.size());
	auto result = Result::Sent;
	while (offset < size) {
		const auto part = data.mid(offset, chunk);
		if (writeChunk(part, !unacknowledged)) {
			offset += int(part.size());
			continue;
		}
		// Each fall-back is used once per frame, not once per chunk. With both modes available the
		// path is 128, 100, 20, then acknowledged writes at 128, and a failure there ends the
		// send. With acknowledged writes alone it is 128, 100, 20, end.
		if (chunk >= kFallbackChunk + 1 && !usedHundred) {
			usedHundred = true;
			_gatt.warning(QString(
				"BLE write failed at chunk=%1, fallback to 100-byte MTU"
			).arg(chunk));
			chunk = kFallbackChunk;
		} else if (chunk >= kSmallestChunk + 1 && !usedSmallest) {
			usedSmallest = true;
			_gatt.warning(QString(
				"BLE write failed at chunk=%1, fallback to %2-byte MTU"
			).arg(chunk).arg(kSmallestChunk));
			chunk = kSmallestChunk;
		} else if (canAcknowledge && unacknowledged && !usedAcknowledged) {
			usedAcknowledged = true;
			_gatt.warning(QString(
				"BLE WriteWithoutResponse failed, fallback to "
				"WriteWithResponse chunk=%1").arg(kChunk));
			unacknowledged = false;
			chunk = kChunk;
		} else {
			result = Result::FlowControlFailed;
			break;
		}
	}
	_sending = false;
	return result;
}

bool PacedWriter::writeChunk(const QByteArray &chunk, bool acknowledged) {
	if (!_gatt.writable()) {
		return false;
	}
	if (!acknowledged) {
		if (!waitCredit()) {
			return false;
		}
		// Cleared after the credit wait, because events pumped there may have reported the failure
		// of an earlier chunk.
		_failed = false;
		_gatt.writeChunk(chunk, false);
		++_inFlight;
		// A zero pump lets an error that is already queued reach writeFailed() before the result
		// is read.
		_gatt.pump(0);
		crl::sleep(kPaceMs);
		return !_failed;
	}
	if (!_acked && !waitAck()) {
		return false;
	}
	_acked = false;
	_failed = false;
	_gatt.writeChunk(chunk, true);
	if (waitAck()) {
		return true;
	}
	_gatt.warning(QString("BLE WriteWithResponse ack timeout, chunk=%1"
		).arg(chunk.size()));
	// The next write must not wait for this one.
	_acked = true;
	return false;
}

bool PacedWriter::waitCredit() {
	if (_inFlight < kWindow) {
		return true;
	}
	const auto session = _session;
	const auto start = crl::now();
	while (_inFlight > kWindow - 1) {
		if (_session != session || !_gatt.writable()) {
			// When no credit comes back in time, the window is taken as empty and writing goes on
			// after a short sleep, so a link that does not confirm unacknowledged writes is slowed
			// down but not stopped.
			return false;
		} else if (crl::now() - start >= crl::wait(kCreditWaitMs)) {
			_inFlight = 0;
			crl::sleep(kCreditResetSleepMs);
			return true;
		}
		_gatt.pump(kCreditPumpMs);
	}
	return true;
}

bool PacedWriter::waitAck() {
	if (_acked) {
		return !_failed;
	}
	const auto session = _session;
	const auto start = crl::now();
	while (!_acked) {
		if (_failed
			|| _session != session
			|| !_gatt.writable()
			|| crl::now() - start > crl::wait(kAckWaitMs)) {
			return false;
		}
		_gatt.pump(kAckPumpMs);
	}
	return !_failed;
}

void PacedWriter::written() {
	_acked = true;
	_failed = false;
	// The count may already be zero, since notified() or an expired credit wait clears it while
	// confirmations are still on their way. Without this check it would go negative and widen the
	// window.
	if (_inFlight > 0) {
		--_inFlight;
	}
}

// Incoming data shows that the other side is responding, so the whole window opens at once instead
// of by one credit.
void PacedWriter::notified() {
	_inFlight = 0;
}

// Setting _acked as well ends a running waitAck() at once; _failed then turns its result into
// false.
void PacedWriter::writeFailed() {
	_acked = true;
	_failed = true;
}

// _sending stays as it is: it belongs to the send() that may still be on the stack and clears it
// on return.
void PacedWriter::reset() {
	++_session;
	_acked = true;
	_failed = false;
	_inFlight = 0;
}

} // namespace BleSteps
