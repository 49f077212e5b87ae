#include "Printer/bluetooth_link.h"

#include <QtBluetooth/QBluetoothLocalDevice>
#include <QtBluetooth/QLowEnergyController>

namespace {

// The agent is made at the first start: a machine without Bluetooth
// never talks to the Bluetooth stack unless a scan is asked for.
class QtDiscovery final : public BluetoothDiscovery {
public:
	using BluetoothDiscovery::BluetoothDiscovery;

	bool isActive() const override {
		return _agent && _agent->isActive();
	}
	void start(
			QBluetoothDeviceDiscoveryAgent::DiscoveryMethods methods) override {
		agent()->start(methods);
	}
	void stop() override {
		if (_agent) {
			_agent->stop();
		}
	}
	void setLowEnergyDiscoveryTimeout(int ms) override {
		agent()->setLowEnergyDiscoveryTimeout(ms);
	}
	int lowEnergyDiscoveryTimeout() const override {
		return _agent ? _agent->lowEnergyDiscoveryTimeout() : 0;
	}
	QString errorString() const override {
		return _agent ? _agent->errorString() : QString();
	}

private:
	QBluetoothDeviceDiscoveryAgent *agent() {
		if (_agent) {
			return _agent;
		}
		_agent = new QBluetoothDeviceDiscoveryAgent(this);
		_agent->setInquiryType(
			QBluetoothDeviceDiscoveryAgent::GeneralUnlimitedInquiry);
		using Agent = QBluetoothDeviceDiscoveryAgent;
		connect(_agent, &Agent::deviceDiscovered, this, &QtDiscovery::deviceDiscovered);
		connect(_agent, &Agent::deviceUpdated, this, &QtDiscovery::deviceUpdated);
		connect(_agent, &Agent::finished, this, &QtDiscovery::finished);
		connect(_agent, &Agent::canceled, this, &QtDiscovery::canceled);
		connect(
			_agent,
			QOverload<Agent::Error>::of(&Agent::error),
			this,
			[=](Agent::Error e) { error(int(e)); });
		return _agent;
	}

	QBluetoothDeviceDiscoveryAgent *_agent = nullptr;

};

class QtSocket final : public BluetoothSocketLink {
public:
	explicit QtSocket(QObject *parent)
	: BluetoothSocketLink(parent)
	, _socket(new QBluetoothSocket(QBluetoothServiceInfo::RfcommProtocol, this)) {
		connect(_socket, &QBluetoothSocket::connected, this, &QtSocket::connected);
		connect(_socket, &QBluetoothSocket::disconnected, this, &QtSocket::disconnected);
		connect(_socket, &QBluetoothSocket::readyRead, this, &QtSocket::readyRead);
		connect(
			_socket,
			QOverload<QBluetoothSocket::SocketError>::of(&QBluetoothSocket::error),
			this,
			&QtSocket::error);
	}

	void connectToService(
			const QBluetoothAddress &address,
			const QBluetoothUuid &uuid) override {
		_socket->connectToService(address, uuid, QIODevice::ReadWrite);
	}
	QBluetoothSocket::SocketState state() const override {
		return _socket->state();
	}
	void abort() override {
		_socket->abort();
	}
	qint64 write(const QByteArray &data) override {
		return _socket->write(data);
	}
	qint64 bytesAvailable() const override {
		return _socket->bytesAvailable();
	}
	QByteArray readAll() override {
		return _socket->readAll();
	}
	quint16 localPort() const override {
		return _socket->localPort();
	}
	quint16 peerPort() const override {
		return _socket->peerPort();
	}
	QString errorString() const override {
		return _socket->errorString();
	}

private:
	QBluetoothSocket *_socket = nullptr;

};

class QtPlatform final : public BluetoothPlatform {
public:
	bool anyAdapter() const override {
		return !QBluetoothLocalDevice::allDevices().isEmpty()
			|| QBluetoothLocalDevice().isValid();
	}
	bool adapterReady() const override {
		const auto local = QBluetoothLocalDevice();
		return local.isValid()
			&& local.hostMode() != QBluetoothLocalDevice::HostPoweredOff;
	}
	QBluetoothDeviceDiscoveryAgent::DiscoveryMethods
	supportedDiscoveryMethods() const override {
		return QBluetoothDeviceDiscoveryAgent::supportedDiscoveryMethods();
	}
	BluetoothDiscovery *createDiscovery(QObject *parent) override {
		return new QtDiscovery(parent);
	}
	BluetoothSocketLink *createSocket(QObject *parent) override {
		return new QtSocket(parent);
	}
	QLowEnergyController *createCentral(
			const QBluetoothDeviceInfo &device,
			QObject *parent) override {
		return QLowEnergyController::createCentral(device, parent);
	}

};

} // namespace

std::shared_ptr<BluetoothPlatform> QtBluetoothPlatform() {
	return std::make_shared<QtPlatform>();
}
