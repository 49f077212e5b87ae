#pragma once

#include "crl/crl_time.h"

#include <QtBluetooth/QBluetoothUuid>
#include <QtBluetooth/QLowEnergyCharacteristic>
#include <QtBluetooth/QLowEnergyService>
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <vector>

// The decisions of the Low Energy link that need no radio: the order the
// printer's services are probed in, which characteristics carry the
// protocol, the notification switch, and the paced write machine.
namespace BleSteps {

// The printers' own service first (several: last-discovered first), then
// the serial-port services, device information, every other service, the
// generic ones, and the discouraged 0xFEE7 last.
[[nodiscard]] QList<QBluetoothUuid> OrderServices(
	const QList<QBluetoothUuid> &services);

// The service is never used for the link, whatever it offers.
[[nodiscard]] bool Discouraged(const QBluetoothUuid &service);

struct Characteristic {
	QBluetoothUuid uuid;
	QLowEnergyCharacteristic::PropertyTypes properties;
};
struct Choice {
	int write = -1;
	int notify = -1;
};
// Indices into `list`, -1 for a slot left empty.
[[nodiscard]] Choice ChooseCharacteristics(
	const std::vector<Characteristic> &list);

// The configuration descriptor value: notifications when the
// characteristic has them, else indications.
[[nodiscard]] QByteArray ConfigurationValue(
	QLowEnergyCharacteristic::PropertyTypes properties);

// What a service error leads to while the service is probed: a
// temporary error is tried again twice, anything else moves on.
enum class ServiceErrorStep {
	Stop,  // the service is usable already
	Retry, // probe the same service again
	Next,  // probe the next service
};
[[nodiscard]] ServiceErrorStep OnServiceError(
	QLowEnergyService::ServiceError error,
	QLowEnergyService::ServiceState state,
	int &retries);

// The notification switch of the chosen service. The link becomes ready
// once, on the descriptor's confirmation or when the confirmation does not
// come in time; without a descriptor nothing could ever be received, so
// the connection fails.
class NotifySwitch final {
public:
	enum class Step {
		Wait,
		Ready,
		Fail,
	};
	[[nodiscard]] Step begin(bool hasDescriptor);
	[[nodiscard]] Step confirmed(
		bool configurationDescriptor,
		const QByteArray &value);
	[[nodiscard]] Step timedOut();
	void reset();

	[[nodiscard]] bool isConfirmed() const {
		return _confirmed;
	}

private:
	bool _confirmed = false;

};

// What the paced writer needs of the GATT link.
class GattWriter {
public:
	virtual ~GattWriter() = default;

	// The link is ready and the write characteristic valid.
	[[nodiscard]] virtual bool writable() const = 0;
	virtual void writeChunk(const QByteArray &chunk, bool acknowledged) = 0;
	// Runs the link's events for at most `ms`: confirmations,
	// notifications and disconnects arrive meanwhile.
	virtual void pump(crl::time ms) = 0;
	virtual void warning(const QString &text) = 0;

};

// Writes a frame in chunks of 128 bytes, pacing unacknowledged writes (8 ms
// apart, at most 4 in flight) and falling back to 100- and 20-byte chunks
// and to acknowledged writes when a chunk fails.
class PacedWriter final {
public:
	static constexpr auto kChunk = 128;
	static constexpr auto kWindow = 4;

	explicit PacedWriter(GattWriter &gatt);

	enum class Result {
		Sent,
		NotReady,          // nothing written, nothing to report
		Refused,           // another send is running
		FlowControlFailed, // every fall-back used
	};
	[[nodiscard]] Result send(
		const QByteArray &data,
		bool canAcknowledge,
		bool canSkipAcknowledge);

	// A send is running: a nested one must be refused.
	[[nodiscard]] bool sending() const {
		return _sending;
	}
	[[nodiscard]] int inFlight() const {
		return _inFlight;
	}

	// What the link reports meanwhile.
	void written();
	void notified();
	void writeFailed();
	// The link was reset or lost: a waiting write ends.
	void reset();

private:
	[[nodiscard]] bool writeChunk(const QByteArray &chunk, bool acknowledged);
	[[nodiscard]] bool waitCredit();
	[[nodiscard]] bool waitAck();

	GattWriter &_gatt;
	int _session = 0;
	int _inFlight = 0;
	bool _acked = true;
	bool _failed = false;
	bool _sending = false;

};

} // namespace BleSteps
