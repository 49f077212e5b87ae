#pragma once

#include "Printer/bluetooth_ble_steps.h"
#include "Printer/bluetooth_link.h"

#include <QtBluetooth/QBluetoothDeviceInfo>
#include <QtBluetooth/QBluetoothUuid>
#include <QtBluetooth/QLowEnergyCharacteristic>
#include <QtBluetooth/QLowEnergyController>
#include <QtBluetooth/QLowEnergyDescriptor>
#include <QtBluetooth/QLowEnergyService>
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <atomic>
#include <memory>

class QTimer;

// The printers' Bluetooth name prefixes: the product table's at start,
// replaced by the server's model types when it knows enough of them. Used
// on the main thread only.
extern QList<QString> preFix;

// Registers the Bluetooth argument types of queued signals and slots.
void RegisterBluetoothMetaTypes();

// The Bluetooth side of the printer session: finds the maker's printers,
// opens one classic (serial-port) or Low Energy link at a time, carries
// the protocol's bytes both ways and can reconnect by itself. It lives on
// the main thread and is called there only.
class BluetoothClient : public QObject, private BleSteps::GattWriter {
	Q_OBJECT

public:
	enum ConnectionMode {
		ModeAuto = 0,
		ModeClassicSpp = 1,
		ModeBle = 2,
		NoConnected = 3,
	};
	Q_ENUM(ConnectionMode)

	// Without a platform Qt Bluetooth on the machine's adapters is used.
	explicit BluetoothClient(
		QObject *parent = nullptr,
		std::shared_ptr<BluetoothPlatform> platform = nullptr);
	~BluetoothClient() override;

	// Only while no link and no scan exist: the session's tests put a
	// simulated adapter under the client the session made.
	void setPlatform(std::shared_ptr<BluetoothPlatform> platform);

	void startDiscovery(ConnectionMode mode);
	// False when no accepted printer has this name; the outcome comes as
	// `connected`.
	bool connectToDevice(const QString &name, ConnectionMode mode);
	void disconnectFromDevice(bool reconnect);
	// True when every byte was handed to the link. Refused while another
	// send runs: a Low Energy send runs the event loop while it waits.
	bool sendData(const QByteArray &data);

	[[nodiscard]] static QString deviceIdentity(const QBluetoothDeviceInfo &device);
	[[nodiscard]] static QString deviceTypeText(const QBluetoothDeviceInfo &device);
	// The record the two reports of one device make together.
	[[nodiscard]] static QBluetoothDeviceInfo mergeDeviceInfo(
		const QBluetoothDeviceInfo &stored,
		const QBluetoothDeviceInfo &fresh);
	// Which link ModeAuto opens for the record, and whether a failed
	// classic attempt falls back to Low Energy.
	struct AutoChoice {
		ConnectionMode mode = ModeClassicSpp;
		bool fallbackToBle = false;
	};
	[[nodiscard]] static AutoChoice chooseAutoMode(
		const QBluetoothDeviceInfo &device);

	[[nodiscard]] bool isLinkConnected() const;
	[[nodiscard]] bool isReconnecting() const {
		return _reconnecting;
	}
	[[nodiscard]] bool scanning() const {
		return _scanning;
	}
	[[nodiscard]] QStringList deviceNames() const {
		return _devices.keys();
	}
	[[nodiscard]] QBluetoothDeviceInfo device(const QString &name) const {
		return _devices.value(name);
	}
	[[nodiscard]] int silentDevices() const {
		return int(_silentDevices.size());
	}
	[[nodiscard]] int unnamedDevices() const {
		return int(_unnamedDevices.size());
	}

	void setupDiscoveryAgent();

Q_SIGNALS:
	void deviceDiscovered(const QString &pn);
	void discoveryFinished();
	void connected(
		const QString &name,
		BluetoothClient::ConnectionMode mode,
		bool isConnected = true);
	void bleNotifications(bool enabled);
	void disconnected(const QString &name);
	void dataReceived(const QByteArray &data);
	void errorOccurred(int num, const QString &desc);

public Q_SLOTS:
	void onDeviceDiscovered(const QBluetoothDeviceInfo &device);
	void onDeviceUpdated(
		const QBluetoothDeviceInfo &device,
		QBluetoothDeviceInfo::Fields updatedFields);
	void onDiscoveryFinished();
	void onSocketConnected();
	void onSocketDisconnected();
	void onSocketReadyRead();
	void onSocketError(QBluetoothSocket::SocketError error);

	void onBleConnected();
	void onBleDisconnected();
	void onBleError(QLowEnergyController::Error error);
	void onBleServiceDiscovered(const QBluetoothUuid &uuid);
	void onBleServiceScanDone();
	void onBleServiceStateChanged(QLowEnergyService::ServiceState state);
	void onBleCharacteristicChanged(
		const QLowEnergyCharacteristic &characteristic,
		const QByteArray &value);
	void onBleCharacteristicWritten(
		const QLowEnergyCharacteristic &characteristic,
		const QByteArray &value);
	void onBleDescriptorWritten(
		const QLowEnergyDescriptor &descriptor,
		const QByteArray &value);

private:
	// What the paced writer needs of the Low Energy link.
	bool writable() const override;
	void writeChunk(const QByteArray &chunk, bool acknowledged) override;
	void pump(crl::time ms) override;
	void warning(const QString &text) override;

	void beginDiscoveryInternal(ConnectionMode mode);
	void acceptDevice(const QBluetoothDeviceInfo &device);
	void recordDiscoveredDevice(const QBluetoothDeviceInfo &device);

	void connectToSpp();
	void openSocketByAddress(
		const QBluetoothAddress &address,
		const QBluetoothUuid &uuid);
	void resetClassic();
	void startClassicSppWarmup();
	void onClassicWarmupTick();

	// The reconnect thread's body.
	static void reconnectLoop(
		QPointer<BluetoothClient> client,
		QString name,
		ConnectionMode mode,
		int generation);
	enum class Attempt {
		Stop,
		Connected,
		Pending,
		Failed,
	};
	[[nodiscard]] Attempt attemptState() const;

	// The Low Energy link.
	void connectToBle();
	void startBleConnection(const QBluetoothDeviceInfo &device);
	void resetBle();
	void dropService();
	void tryNextBleService();
	void onBleServiceError(QLowEnergyService::ServiceError error);
	void enableBleNotifications(QLowEnergyService *service);
	void markBleReady();
	void onNotifyStep(BleSteps::NotifySwitch::Step step);
	void failBleConnection();
	void applyBleConnectionParams();
	[[nodiscard]] bool controllerUsable() const;
	bool writeBlePayload(const QByteArray &data);

	std::shared_ptr<BluetoothPlatform> _platform;

	// Discovery.
	BluetoothDiscovery *_discoveryAgent = nullptr;
	QMap<QString, QBluetoothDeviceInfo> _devices;
	QMap<QString, QBluetoothDeviceInfo> _unnamedDevices;
	QMap<QString, QBluetoothDeviceInfo> _silentDevices;
	QMap<QString, int> _silentHits;
	bool _scanning = false;

	// The connection.
	QBluetoothDeviceInfo _currentDevice;
	BluetoothSocketLink *_socket = nullptr;
	bool _bleActive = false;
	bool _classicActive = false;
	bool _connectPending = false;
	bool _autoFallbackToBle = false;
	bool _linkReady = false;
	bool _connectedAnnounced = false;
	bool _suppressDisconnected = false;
	int _warmupTicks = 0;
	QTimer *_warmupTimer = nullptr;
	bool _shortHeartbeat = false;

	// Low Energy.
	QLowEnergyController *_controller = nullptr;
	QLowEnergyService *_service = nullptr;
	QLowEnergyCharacteristic _writeChar;
	QLowEnergyCharacteristic _notifyChar;
	QList<QBluetoothUuid> _bleServiceQueue;
	int _serviceRetries = 0;
	bool _bleReady = false;
	BleSteps::NotifySwitch _notifySwitch;
	bool _bleNotifyActive = false;
	const std::unique_ptr<BleSteps::PacedWriter> _writer;

	// Reconnection.
	std::atomic<int> _reconnectGeneration = 0;
	std::atomic<bool> _reconnecting = false;

};

Q_DECLARE_METATYPE(QBluetoothDeviceInfo::Fields)
