/*
 * Simulates a Bluetooth radio on the event loop: scans and sockets report through the same signals
 * as real ones, driven by zero or delayed timers. The adapter holds the devices, counters and
 * records, while the scan and socket objects it creates belong to their Qt parents and reach back
 * to it through a plain pointer, so it has to outlive their use. A written frame is recorded,
 * shown to the observer, passed to the device's simulated printer, and the reply comes back later
 * in pieces.
 */
#include "support/sim_bluetooth.h"

#include "crl/crl_wait.h"
#include "support/sim_printer.h"

#include <QtCore/QTimer>

namespace Tests {

// `_scan` numbers the scans: a self-running start, a stop, a finish and a failure each raise it,
// so timers left from an earlier scan see another number and do nothing.
class SimBluetoothAdapter::Discovery final : public BluetoothDiscovery {
public:
	Discovery(SimBluetoothAdapter *adapter, QObject *parent)
	: BluetoothDiscovery(parent)
	, _adapter(adapter) {
	}

	bool isActive() const override {
		return _active;
	}
	void start(
			QBluetoothDeviceDiscoveryAgent::DiscoveryMethods methods) override {
		_active = true;
		++_adapter->_discoveryStarts;
		_adapter->_lastMethods = methods;
		// With a scan time of 0 nothing is scheduled, and the scan stays active until it is
		// stopped, finished or failed from outside.
		if (_adapter->_scanTime > 0) {
			runByItself(_adapter->_scanTime);
		}
	}
	void stop() override {
		// Stopping an idle scan emits nothing.
		if (_active) {
			_active = false;
			++_scan;
			emit canceled();
		}
	}
	void setLowEnergyDiscoveryTimeout(int ms) override {
		_timeout = ms;
	}
	int lowEnergyDiscoveryTimeout() const override {
		return _timeout;
	}
	QString errorString() const override {
		return _error;
	}

	void finish() {
		_active = false;
		++_scan;
		emit finished();
	}
	void fail(int code) {
		_active = false;
		++_scan;
		_error = "Simulated discovery error";
		emit error(code);
	}

private:
	// The devices are found once the caller has returned, as a radio's
	// come; a scan stopped or restarted meanwhile is left alone.
	void runByItself(crl::time ms) {
		// If this scan gets number 1 and is then stopped, `_scan` becomes 2 and both timers below
		// find a mismatch.
		const auto scan = ++_scan;
		QTimer::singleShot(0, this, [=] {
			if (_scan != scan) {
				return;
			}
			for (const auto &[key, device] : _adapter->_devices) {
				emit deviceDiscovered(device.info);
			}
		});
		QTimer::singleShot(int(crl::wait(ms)), this, [=] {
			if (_scan == scan && _active) {
				finish();
			}
		});
	}

	SimBluetoothAdapter *_adapter = nullptr;
	int _scan = 0;
	bool _active = false;
	int _timeout = 0;
	QString _error;

};

// Goes from unconnected through connecting to connected. Deferred steps check the state again when
// they run, because the link may have been aborted or dropped since they were queued.
class SimBluetoothAdapter::Socket final : public BluetoothSocketLink {
public:
	Socket(SimBluetoothAdapter *adapter, QObject *parent)
	: BluetoothSocketLink(parent)
	, _adapter(adapter) {
	}

	void connectToService(
			const QBluetoothAddress &address,
			const QBluetoothUuid &uuid) override {
		Q_UNUSED(uuid);
		_address = address;
		_state = QBluetoothSocket::ConnectingState;
		// The outcome comes on a later turn of the event loop, so the caller can return and even
		// abort first. The device is looked up at that moment, not when the connection was asked
		// for.
		QTimer::singleShot(0, this, [=] {
			if (_state != QBluetoothSocket::ConnectingState) {
				return;
			}
			const auto device = _adapter->device(_address);
			if (!device || device->connectFails) {
				_state = QBluetoothSocket::UnconnectedState;
				_error = "Host is down";
				emit error(QBluetoothSocket::HostNotFoundError);
				return;
			}
			_state = QBluetoothSocket::ConnectedState;
			emit connected();
			if (!device->greeting.isEmpty()) {
				// Passed as no reply, so the greeting does not count towards dropAfterReplies.
				deliver(device->greeting, *device, false);
			}
		});
	}
	QBluetoothSocket::SocketState state() const override {
		return _state;
	}
	void abort() override {
		if (_state == QBluetoothSocket::UnconnectedState) {
			return;
		}
		// Unlike drop(), this also ends a connection still being made and throws away bytes not
		// yet read.
		_state = QBluetoothSocket::UnconnectedState;
		_buffer.clear();
		emit disconnected();
	}
	qint64 write(const QByteArray &data) override {
		const auto device = _adapter->device(_address);
		if (_state != QBluetoothSocket::ConnectedState || !device) {
			return -1;
		} else if (device->writeFails) {
			_error = "Simulated write failure";
			return -1;
		}
		// Refused writes return before this point, so they are neither recorded nor observed.
		_adapter->_written.push_back(data);
		if (_adapter->_observer) {
			_adapter->_observer(data);
		}
		// A count of 2 swallows two frames and lets the third through; -1 is not counted down and
		// swallows them all. The write still reports success.
		if (device->unansweredFrames != 0) {
			if (device->unansweredFrames > 0) {
				--device->unansweredFrames;
			}
			return data.size();
		}
		const auto reply = device->printer
			? device->printer->exchange(data)
			: QByteArray();
		if (reply.isEmpty()) {
			return data.size();
		}
		// Stray bytes and reply are cut up as one stream, so a piece may hold the end of one and
		// the start of the other.
		deliver(device->strayBytes + reply, *device);
		if (device->printer->takeRestart()) {
			// The printer restarts into its upgrade mode once the reply
			// is out; it can be connected again at once.
			const auto pieces = device->strayBytes.size() + reply.size() + 1;
			// Allows a delay for every byte plus one more: 2 stray and 6 reply bytes give 9
			// delays, past the last piece even at one byte a piece.
			QTimer::singleShot(int(crl::wait(device->delayMs) * pieces), this, [=] {
				drop();
			});
		}
		return data.size();
	}
	qint64 bytesAvailable() const override {
		return _buffer.size();
	}
	QByteArray readAll() override {
		return std::exchange(_buffer, QByteArray());
	}
	quint16 localPort() const override {
		return 1;
	}
	quint16 peerPort() const override {
		return 1;
	}
	QString errorString() const override {
		return _error;
	}

	void fail() {
		_error = "Simulated link error";
		emit error(QBluetoothSocket::RemoteHostClosedError);
	}
	void drop() {
		if (_state == QBluetoothSocket::ConnectedState) {
			_state = QBluetoothSocket::UnconnectedState;
			emit disconnected();
		}
	}

private:
	// Queues the bytes with growing due times: 10 bytes in pieces of 4 with a 5 ms step arrive as
	// 4, 4 and 2 bytes after 5, 10 and 15 ms. Pieces that come due while the link is not connected
	// are lost.
	void deliver(
			const QByteArray &bytes,
			SimBluetoothDevice &device,
			bool reply = true) {
		const auto size = device.fragmentSize > 0
			? device.fragmentSize
			: int(bytes.size());
		const auto step = crl::wait(device.delayMs);
		auto at = crl::time(0);
		for (auto offset = 0; offset < bytes.size(); offset += size) {
			at += step;
			const auto piece = bytes.mid(offset, size);
			QTimer::singleShot(at, this, [=] {
				if (_state == QBluetoothSocket::ConnectedState) {
					_buffer.append(piece);
					emit readyRead();
				}
			});
		}
		// A value of 1 drops the link with the last piece of this reply, 2 with that of the next.
		// The count lives in the device, so it carries over to a new socket; 0 and -1 fail the
		// first test.
		if (reply
			&& device.dropAfterReplies > 0
			&& --device.dropAfterReplies == 0) {
			QTimer::singleShot(at, this, [=] { drop(); });
		}
	}

	SimBluetoothAdapter *_adapter = nullptr;
	QBluetoothAddress _address;
	QBluetoothSocket::SocketState _state = QBluetoothSocket::UnconnectedState;
	QByteArray _buffer;
	QString _error;

};

SimBluetoothAdapter::SimBluetoothAdapter()
: _methods(QBluetoothDeviceDiscoveryAgent::ClassicMethod
	| QBluetoothDeviceDiscoveryAgent::LowEnergyMethod) {
}

SimBluetoothAdapter::~SimBluetoothAdapter() = default;

void SimBluetoothAdapter::setAdapter(bool present, bool poweredOn) {
	_present = present;
	_poweredOn = poweredOn;
}

void SimBluetoothAdapter::setMethods(
		QBluetoothDeviceDiscoveryAgent::DiscoveryMethods methods) {
	_methods = methods;
}

void SimBluetoothAdapter::addDevice(SimBluetoothDevice device) {
	const auto key = device.info.address().toUInt64();
	// Adding the same address again overwrites the entry, its counters included.
	_devices[key] = std::move(device);
}

// Points into the adapter's own map, so changes made through it take effect on the next frame;
// null for an unknown address.
SimBluetoothDevice *SimBluetoothAdapter::device(
		const QBluetoothAddress &address) {
	const auto i = _devices.find(address.toUInt64());
	return (i != _devices.end()) ? &i->second : nullptr;
}

// The adapter's pointers to its scan and socket turn null when their owner deletes them, hence the
// checks in these methods.
bool SimBluetoothAdapter::discoveryActive() const {
	return _discovery && _discovery->isActive();
}

void SimBluetoothAdapter::report(const QBluetoothDeviceInfo &info) {
	if (_discovery) {
		emit _discovery->deviceDiscovered(info);
	}
}

void SimBluetoothAdapter::update(const QBluetoothDeviceInfo &info) {
	if (_discovery) {
		emit _discovery->deviceUpdated(info, QBluetoothDeviceInfo::Field::RSSI);
	}
}

void SimBluetoothAdapter::finishDiscovery() {
	if (_discovery) {
		_discovery->finish();
	}
}

void SimBluetoothAdapter::failDiscovery(int error) {
	if (_discovery) {
		_discovery->fail(error);
	}
}

bool SimBluetoothAdapter::socketOpen() const {
	return _socket && _socket->state() == QBluetoothSocket::ConnectedState;
}

void SimBluetoothAdapter::dropLink() {
	if (_socket) {
		_socket->drop();
	}
}

void SimBluetoothAdapter::failLink() {
	if (_socket) {
		_socket->fail();
	}
}

void SimBluetoothAdapter::setWriteObserver(
		std::function<void(const QByteArray&)> observer) {
	_observer = std::move(observer);
}

bool SimBluetoothAdapter::anyAdapter() const {
	return _present;
}

bool SimBluetoothAdapter::adapterReady() const {
	return _present && _poweredOn;
}

QBluetoothDeviceDiscoveryAgent::DiscoveryMethods
SimBluetoothAdapter::supportedDiscoveryMethods() const {
	return _methods;
}

// The adapter follows just the newest scan; an earlier one still alive is no longer reached by the
// test's calls. Sockets work the same way.
BluetoothDiscovery *SimBluetoothAdapter::createDiscovery(QObject *parent) {
	const auto result = new Discovery(this, parent);
	_discovery = result;
	return result;
}

BluetoothSocketLink *SimBluetoothAdapter::createSocket(QObject *parent) {
	const auto result = new Socket(this, parent);
	_socket = result;
	++_socketsMade;
	return result;
}

QLowEnergyController *SimBluetoothAdapter::createCentral(
		const QBluetoothDeviceInfo &device,
		QObject *parent) {
	Q_UNUSED(device);
	Q_UNUSED(parent);
	++_centralsAsked;
	// Counted so that a test can tell whether a Low Energy connection was tried.
	return nullptr;
}

QBluetoothDeviceInfo ClassicRecord(
		const QString &name,
		const QString &address,
		qint16 rssi) {
	auto result = QBluetoothDeviceInfo(
		QBluetoothAddress(address),
		name,
		0);
	result.setCoreConfigurations(
		QBluetoothDeviceInfo::BaseRateCoreConfiguration);
	result.setRssi(rssi);
	return result;
}

} // namespace Tests
