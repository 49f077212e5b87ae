#pragma once

#include "Printer/bluetooth_link.h"
#include "crl/crl_time.h"

#include <QtCore/QByteArray>
#include <QtCore/QPointer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Tests {

class SimPrinter;

// One Bluetooth printer in range: its advertised record, the simulated
// printer behind its serial port, and how the radio misbehaves.
struct SimBluetoothDevice {
	QBluetoothDeviceInfo info;
	std::shared_ptr<SimPrinter> printer;
	// The socket fails while connecting.
	bool connectFails = false;
	// Frames that go unanswered first (a printer still waking up); -1 for
	// every frame.
	int unansweredFrames = 0;
	// Bytes sent ahead of every reply.
	QByteArray strayBytes;
	// Replies arrive in pieces of this size; 0 for one piece.
	int fragmentSize = 0;
	// Before the first piece and between pieces.
	crl::time delayMs = 0;
	// The link drops after this many replies; -1 never.
	int dropAfterReplies = -1;
	// Writes to the socket fail.
	bool writeFails = false;
	// Bytes the printer sends as soon as the link is up.
	QByteArray greeting;
};

// The radio of the Bluetooth tests behind the client's platform seam:
// scans report what the test says, and a classic socket carries frames to
// a simulated printer whose replies come back on the main thread's event
// loop, after stray bytes, in fragments, with delays and drop-outs.
class SimBluetoothAdapter final : public BluetoothPlatform {
public:
	SimBluetoothAdapter();
	~SimBluetoothAdapter();

	void setAdapter(bool present, bool poweredOn);
	void setMethods(QBluetoothDeviceDiscoveryAgent::DiscoveryMethods methods);

	// A printer in range, its serial port found by its address.
	void addDevice(SimBluetoothDevice device);
	[[nodiscard]] SimBluetoothDevice *device(const QBluetoothAddress &address);

	// Discovery, as the test drives it.
	[[nodiscard]] int discoveryStarts() const {
		return _discoveryStarts;
	}
	[[nodiscard]] bool discoveryActive() const;
	[[nodiscard]] QBluetoothDeviceDiscoveryAgent::DiscoveryMethods
	lastMethods() const {
		return _lastMethods;
	}
	void report(const QBluetoothDeviceInfo &info);
	void update(const QBluetoothDeviceInfo &info);
	void finishDiscovery();
	void failDiscovery(int error);
	// Scans that run by themselves, as a radio's do: each reports every
	// printer in range as it starts and ends after `ms`. 0, the start,
	// leaves them to the test.
	void setScanTime(crl::time ms) {
		_scanTime = ms;
	}

	// The classic link.
	[[nodiscard]] int socketsMade() const {
		return _socketsMade;
	}
	[[nodiscard]] bool socketOpen() const;
	// Every frame written, in order, on any socket.
	[[nodiscard]] const std::vector<QByteArray> &written() const {
		return _written;
	}
	void clearWritten() {
		_written.clear();
	}
	// The printer's side drops the link now.
	void dropLink();
	// The open link reports an error, as a radio that lost its peer.
	void failLink();
	// Called with every frame written, before it is answered.
	void setWriteObserver(std::function<void(const QByteArray&)> observer);

	// Low Energy controllers cannot be made here.
	[[nodiscard]] int centralsAsked() const {
		return _centralsAsked;
	}

	bool anyAdapter() const override;
	bool adapterReady() const override;
	QBluetoothDeviceDiscoveryAgent::DiscoveryMethods
	supportedDiscoveryMethods() const override;
	BluetoothDiscovery *createDiscovery(QObject *parent) override;
	BluetoothSocketLink *createSocket(QObject *parent) override;
	QLowEnergyController *createCentral(
		const QBluetoothDeviceInfo &device,
		QObject *parent) override;

private:
	class Discovery;
	class Socket;
	friend class Discovery;
	friend class Socket;

	bool _present = true;
	bool _poweredOn = true;
	QBluetoothDeviceDiscoveryAgent::DiscoveryMethods _methods;
	QBluetoothDeviceDiscoveryAgent::DiscoveryMethods _lastMethods;
	std::map<quint64, SimBluetoothDevice> _devices;
	QPointer<Discovery> _discovery;
	QPointer<Socket> _socket;
	std::function<void(const QByteArray&)> _observer;
	std::vector<QByteArray> _written;
	int _discoveryStarts = 0;
	crl::time _scanTime = 0;
	int _socketsMade = 0;
	int _centralsAsked = 0;

};

// A classic printer's record as a scan reports it.
[[nodiscard]] QBluetoothDeviceInfo ClassicRecord(
	const QString &name,
	const QString &address,
	qint16 rssi = -60);

} // namespace Tests
