#pragma once

#include <QtBluetooth/QBluetoothAddress>
#include <QtBluetooth/QBluetoothDeviceDiscoveryAgent>
#include <QtBluetooth/QBluetoothDeviceInfo>
#include <QtBluetooth/QBluetoothSocket>
#include <QtBluetooth/QBluetoothUuid>
#include <QtCore/QObject>

#include <memory>

class QLowEnergyController;

// The Qt Bluetooth objects the printer's Bluetooth link drives, behind a
// seam: the program uses Qt's own, tests a simulated adapter with
// simulated printers. Every decision stays in BluetoothClient; these only
// carry calls and report what the radio did, with Qt's signals.

// The device discovery agent.
class BluetoothDiscovery : public QObject {
	Q_OBJECT

public:
	using QObject::QObject;

	[[nodiscard]] virtual bool isActive() const = 0;
	virtual void start(
		QBluetoothDeviceDiscoveryAgent::DiscoveryMethods methods) = 0;
	virtual void stop() = 0;
	virtual void setLowEnergyDiscoveryTimeout(int ms) = 0;
	[[nodiscard]] virtual int lowEnergyDiscoveryTimeout() const = 0;
	[[nodiscard]] virtual QString errorString() const = 0;

Q_SIGNALS:
	void deviceDiscovered(const QBluetoothDeviceInfo &device);
	void deviceUpdated(
		const QBluetoothDeviceInfo &device,
		QBluetoothDeviceInfo::Fields updatedFields);
	void finished();
	void error(int error);
	void canceled();

};

// The RFCOMM socket of a classic link.
class BluetoothSocketLink : public QObject {
	Q_OBJECT

public:
	using QObject::QObject;

	virtual void connectToService(
		const QBluetoothAddress &address,
		const QBluetoothUuid &uuid) = 0;
	[[nodiscard]] virtual QBluetoothSocket::SocketState state() const = 0;
	virtual void abort() = 0;
	// Negative when the write failed.
	virtual qint64 write(const QByteArray &data) = 0;
	[[nodiscard]] virtual qint64 bytesAvailable() const = 0;
	[[nodiscard]] virtual QByteArray readAll() = 0;
	[[nodiscard]] virtual quint16 localPort() const = 0;
	[[nodiscard]] virtual quint16 peerPort() const = 0;
	[[nodiscard]] virtual QString errorString() const = 0;

Q_SIGNALS:
	void connected();
	void disconnected();
	void readyRead();
	void error(QBluetoothSocket::SocketError error);

};

class BluetoothPlatform {
public:
	virtual ~BluetoothPlatform() = default;

	// Some local adapter exists, or the default one is valid.
	[[nodiscard]] virtual bool anyAdapter() const = 0;
	// The default adapter is valid and not powered off.
	[[nodiscard]] virtual bool adapterReady() const = 0;
	[[nodiscard]] virtual QBluetoothDeviceDiscoveryAgent::DiscoveryMethods
	supportedDiscoveryMethods() const = 0;

	[[nodiscard]] virtual BluetoothDiscovery *createDiscovery(
		QObject *parent) = 0;
	[[nodiscard]] virtual BluetoothSocketLink *createSocket(
		QObject *parent) = 0;
	// A central-role controller, or null when none can be made.
	[[nodiscard]] virtual QLowEnergyController *createCentral(
		const QBluetoothDeviceInfo &device,
		QObject *parent) = 0;

};

// Qt Bluetooth on the machine's adapters.
[[nodiscard]] std::shared_ptr<BluetoothPlatform> QtBluetoothPlatform();
