/*
 * Finds printers by name prefix, connects to one over Low Energy or Classic SPP, and carries
 * frames both ways. Scan results pass through acceptDevice() into _devices, keyed by name, and
 * connectToDevice() starts from that list, so a scan has to come first. _bleActive and
 * _classicActive tell which transport is in use, and _connectPending marks an attempt without an
 * outcome. An SPP link is announced only after a warm-up. The client works on the main thread;
 * reconnectLoop() sleeps on its own thread, posts each step back, and ends when
 * _reconnectGeneration has moved on.
 */
#include "Printer/bluetooth_client.h"

#include "Printer/printer_models.h"
#include "base/tracked_thread.h"
#include "crl/crl_wait.h"

#include <QtBluetooth/QBluetoothServiceInfo>
#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QMetaObject>
#include <QtCore/QTimer>

// Shared by all clients and filled by the first constructor that finds it empty. While it is
// empty, no device name matches and a scan lists nothing.
QList<QString> preFix;

namespace {

constexpr auto kLowEnergyDiscoveryMs = 6000;
constexpr auto kWarmupStartMs = crl::time(1500);
constexpr auto kWarmupTickMs = crl::time(1000);
// The log text in onClassicWarmupTick() spells out this 8, so the two have to change together.
constexpr auto kWarmupTicks = 8;
constexpr auto kReconnectFirstMs = crl::time(5000);
constexpr auto kReconnectRetryMs = crl::time(2000);
constexpr auto kReconnectAttempts = 10;
constexpr auto kReconnectPollMs = crl::time(200);
// 151 polls of 200 ms watch one attempt for about 30 seconds. With the 5 second start, ten
// attempts and nine pauses of 2 seconds, a reconnect that keeps hanging gives up after about 325
// seconds.
constexpr auto kReconnectPolls = 151;

const auto kSppUuid = QBluetoothUuid(
	QString("00001101-0000-1000-8000-00805F9B34FB"));

using Config = QBluetoothDeviceInfo::CoreConfiguration;

// A device UUID counts as Low Energy even without the configuration flag: macOS identifies Low
// Energy devices by such a UUID and does not give their address.
[[nodiscard]] bool HasLowEnergy(const QBluetoothDeviceInfo &device) {
	return (device.coreConfigurations() & Config::LowEnergyCoreConfiguration)
		|| !device.deviceUuid().isNull();
}

[[nodiscard]] bool MatchesPrefix(const QString &name) {
	for (const auto &prefix : preFix) {
		if (name.startsWith(prefix, Qt::CaseSensitive)) {
			return true;
		}
	}
	return false;
}

[[nodiscard]] const char *Bool(bool value) {
	return value ? "true" : "false";
}

[[nodiscard]] QString ShownName(const QBluetoothDeviceInfo &device) {
	return device.name().isEmpty() ? QString("(unnamed)") : device.name();
}

} // namespace

// Queued connections can carry these types only once they are registered. The static initializer
// does it a single time, however many clients are created.
void RegisterBluetoothMetaTypes() {
	static const auto registered = [] {
		qRegisterMetaType<QBluetoothDeviceInfo>();
		qRegisterMetaType<QBluetoothDeviceInfo::Fields>();
		qRegisterMetaType<QBluetoothServiceInfo>();
		qRegisterMetaType<QLowEnergyController::Error>();
		qRegisterMetaType<QBluetoothUuid>();
		qRegisterMetaType<QLowEnergyService::ServiceState>();
		qRegisterMetaType<QLowEnergyService::ServiceError>();
		qRegisterMetaType<QLowEnergyCharacteristic>();
		qRegisterMetaType<QLowEnergyDescriptor>();
		qRegisterMetaType<QBluetoothSocket::SocketError>();
		qRegisterMetaType<BluetoothClient::ConnectionMode>();
		return true;
	}();
	(void)registered;
}

// A null platform selects the Qt one. The writer keeps a reference to this object as its
// GattWriter, so it must not outlive the client.
BluetoothClient::BluetoothClient(
	QObject *parent,
	std::shared_ptr<BluetoothPlatform> platform)
: QObject(parent)
, _platform(platform ? std::move(platform) : QtBluetoothPlatform())
, _writer(std::make_unique<BleSteps::PacedWriter>(
	static_cast<BleSteps::GattWriter&>(*this))) {
	RegisterBluetoothMetaTypes();
	if (preFix.isEmpty()) {
		for (const auto &prefix : Ui::Platform::allow_dev_list(
			)->bluetoothPrefixes()) {
			preFix.push_back(QString::fromUtf8(prefix));
		}
	}
	setupDiscoveryAgent();
}

BluetoothClient::~BluetoothClient() {
	if (_discoveryAgent && _discoveryAgent->isActive()) {
		_discoveryAgent->stop();
	}
	// Nothing torn down here may report to a client on its way out.
	_suppressDisconnected = true;
	resetClassic();
	resetBle();
	_bleActive = _classicActive = false;
	++_reconnectGeneration;
}

// Takes down everything the old platform created before the new one is stored. The device lists go
// too, so a name found through the old platform cannot be connected through the new one. Raising
// the generation ends a running reconnectLoop() at its next step.
void BluetoothClient::setPlatform(std::shared_ptr<BluetoothPlatform> platform) {
	if (_discoveryAgent) {
		// Disconnected before stop(), so that the old agent's last signals cannot change the state
		// that is being reset here.
		_discoveryAgent->disconnect(this);
		_discoveryAgent->stop();
		_discoveryAgent->deleteLater();
		_discoveryAgent = nullptr;
	}
	++_reconnectGeneration;
	_reconnecting = false;
	_suppressDisconnected = true;
	resetClassic();
	resetBle();
	_suppressDisconnected = false;
	_bleActive = _classicActive = _connectPending = false;
	_scanning = false;
	_devices.clear();
	_unnamedDevices.clear();
	_silentDevices.clear();
	_silentHits.clear();
	_currentDevice = QBluetoothDeviceInfo();
	_platform = platform ? std::move(platform) : QtBluetoothPlatform();
	setupDiscoveryAgent();
}

void BluetoothClient::setupDiscoveryAgent() {
	if (!_discoveryAgent) {
		_discoveryAgent = _platform->createDiscovery(this);
	}
	const auto agent = _discoveryAgent;
	connect(
		agent,
		&BluetoothDiscovery::deviceDiscovered,
		this,
		&BluetoothClient::onDeviceDiscovered,
		Qt::UniqueConnection);
	connect(
		agent,
		&BluetoothDiscovery::deviceUpdated,
		this,
		&BluetoothClient::onDeviceUpdated,
		Qt::UniqueConnection);
	connect(
		agent,
		&BluetoothDiscovery::finished,
		this,
		&BluetoothClient::onDiscoveryFinished,
		Qt::UniqueConnection);
	connect(agent, &BluetoothDiscovery::error, this, [=](int error) {
		// An error ends the scan without a call to onDiscoveryFinished(), so the flag is cleared
		// here; otherwise startDiscovery() would refuse each later scan as a repeated one.
		_scanning = false;
		emit errorOccurred(2, QString("搜索错误(%1): %2"
			).arg(error
			).arg(agent->errorString()));
	}, Qt::UniqueConnection);
	connect(agent, &BluetoothDiscovery::canceled, this, [=] {
		_scanning = false;
	}, Qt::UniqueConnection);
}

// Without a ready adapter the finish is still signalled, so a caller waiting for the end of the
// scan gets it, and the earlier results stay. A repeated start during a scan gives no signal of
// its own.
void BluetoothClient::startDiscovery(ConnectionMode mode) {
	if (!_platform->anyAdapter() || !_platform->adapterReady()) {
		emit discoveryFinished();
		return;
	} else if (_scanning) {
		qDebug() << "扫描进行中，忽略重复启动";
		return;
	}
	beginDiscoveryInternal(mode);
}

// Starts a fresh scan with an empty device list. `mode` goes no further than the log: the method
// depends on what the platform supports, and Low Energy wins when both are available.
void BluetoothClient::beginDiscoveryInternal(ConnectionMode mode) {
	using Agent = QBluetoothDeviceDiscoveryAgent;
	_scanning = true;
	_devices.clear();
	_unnamedDevices.clear();
	_silentDevices.clear();
	_silentHits.clear();

	const auto supported = _platform->supportedDiscoveryMethods();
	auto method = Agent::DiscoveryMethods();
	if (supported & Agent::LowEnergyMethod) {
		qDebug() << "macOS: 使用 LowEnergyMethod 扫描（避免 Classic 抢先失败导致 BLE 被跳过）";
		method = Agent::LowEnergyMethod;
	} else if (supported & Agent::ClassicMethod) {
		method = Agent::ClassicMethod;
	} else {
		emit errorOccurred(2, "当前平台不支持请求的蓝牙搜索方式");
		// Cleared before discoveryFinished(), so a listener may start another scan from its slot.
		_scanning = false;
		emit discoveryFinished();
		return;
	}
	if (!_discoveryAgent) {
		setupDiscoveryAgent();
	}
	_discoveryAgent->setLowEnergyDiscoveryTimeout(kLowEnergyDiscoveryMs);
	qDebug().noquote() << QString(
		"discovery mode=%1 methods supported=%2 final=%3 timeout=%4"
	).arg(int(mode)
	).arg(int(supported)
	).arg(int(method)
	).arg(_discoveryAgent->lowEnergyDiscoveryTimeout());
	if (_discoveryAgent->isActive()) {
		_discoveryAgent->stop();
	}
	_discoveryAgent->start(method);
}

void BluetoothClient::onDeviceDiscovered(const QBluetoothDeviceInfo &device) {
	acceptDevice(device);
}

// An update takes the same path as a first sighting, because a name or a signal level may arrive
// only later in the scan.
void BluetoothClient::onDeviceUpdated(
		const QBluetoothDeviceInfo &device,
		QBluetoothDeviceInfo::Fields updatedFields) {
	Q_UNUSED(updatedFields);
	acceptDevice(device);
}

// Sorts each sighting into one of three places: nameless Low Energy devices wait in
// _unnamedDevices, matching devices without a signal wait in _silentDevices, and the rest go to
// recordDiscoveredDevice(). Names that match no prefix are dropped.
void BluetoothClient::acceptDevice(const QBluetoothDeviceInfo &device) {
	const auto name = device.name();
	const auto configurations = device.coreConfigurations();
	const auto uuid = device.deviceUuid();
	if (name.trimmed().isEmpty()) {
		if (!(configurations & Config::LowEnergyCoreConfiguration)
			&& uuid.isNull()) {
			return;
		}
		const auto identity = deviceIdentity(device);
		const auto i = _unnamedDevices.find(identity);
		if (i != _unnamedDevices.end()) {
			*i = mergeDeviceInfo(*i, device);
		} else {
			_unnamedDevices.insert(identity, device);
		}
		qDebug() << "暂无名 BLE 设备，等待广播名字:"
			<< identity << "rssi=" << device.rssi();
		return;
	}
	// The device now has a name, so its waiting entry goes, even if the prefix check below rejects
	// it.
	_unnamedDevices.remove(deviceIdentity(device));
	if (!MatchesPrefix(name)) {
		return;
	} else if (configurations == Config::UnknownCoreConfiguration
		&& uuid.isNull()) {
		return;
	}
	// A signal level of 0 stands for no signal. A Classic-only device is held back only if it also
	// comes from the cache, so one with level 0 that is not cached is listed at once. Anything
	// with a Low Energy trace is held back on level 0 alone.
	const auto classicOnly = (configurations & Config::BaseRateCoreConfiguration)
		&& !(configurations & Config::LowEnergyCoreConfiguration)
		&& uuid.isNull();
	const auto silent = classicOnly
		? (device.rssi() == 0 && device.isCached())
		: (device.rssi() == 0);
	if (!silent) {
		_silentDevices.remove(name);
		_silentHits.remove(name);
		recordDiscoveredDevice(device);
		return;
	}
	// Held until a sighting with a signal clears the entry or the scan ends and
	// onDiscoveryFinished() drops it. No deviceDiscovered() is sent from here.
	const auto i = _silentDevices.find(name);
	if (i != _silentDevices.end()) {
		*i = mergeDeviceInfo(*i, device);
	} else {
		_silentDevices.insert(name, device);
	}
	const auto hits = ++_silentHits[name];
	qDebug() << "暂无信号/疑似未开机配对设备，等待扫描确认" << name
		<< device.address().toString()
		<< "uuid=" << uuid.toString()
		<< "rssi=" << device.rssi()
		<< "cached=" << Bool(device.isCached())
		<< "hits=" << hits;
}

// The name is the key, so two devices with the same name share one entry. A known name is
// signalled again only if its type or identity changes or it gets its first signal: 0 to -60 is
// told, -60 to -55 is just stored.
void BluetoothClient::recordDiscoveredDevice(const QBluetoothDeviceInfo &device) {
	const auto name = device.name();
	const auto i = _devices.find(name);
	if (i == _devices.end()) {
		qDebug() << "发现设备:" << name
			<< (HasLowEnergy(device) ? "(Ble)" : "(Not Ble)")
			<< int(device.coreConfigurations())
			<< "addr=" << device.address().toString()
			<< "rssi=" << device.rssi()
			<< "cached=" << Bool(device.isCached());
		_devices.insert(name, device);
		emit deviceDiscovered(name);
		return;
	}
	const auto stored = *i;
	const auto merged = mergeDeviceInfo(stored, device);
	const auto worthTelling = (deviceTypeText(merged) != deviceTypeText(stored))
		|| (deviceIdentity(merged) != deviceIdentity(stored))
		|| (stored.rssi() == 0 && merged.rssi() != 0);
	*i = merged;
	if (worthTelling) {
		qDebug() << "更新设备:" << name << deviceTypeText(merged)
			<< "addr=" << merged.address().toString()
			<< "rssi=" << merged.rssi();
		emit deviceDiscovered(name);
	}
}

// The stored record is the base unless only the fresh one has an address. Configurations add up
// and a level of 0 does not replace a real one: a stored Classic device with an address at -70,
// merged with a Low Energy sighting at 0, becomes Classic+BLE at -70. That sum is what lets
// chooseAutoMode() see a dual-mode device.
QBluetoothDeviceInfo BluetoothClient::mergeDeviceInfo(
		const QBluetoothDeviceInfo &stored,
		const QBluetoothDeviceInfo &fresh) {
	auto result = (stored.address().isNull() && !fresh.address().isNull())
		? fresh
		: stored;
	if (result.deviceUuid().isNull()) {
		if (!fresh.deviceUuid().isNull()) {
			result.setDeviceUuid(fresh.deviceUuid());
		} else if (!stored.deviceUuid().isNull()) {
			result.setDeviceUuid(stored.deviceUuid());
		}
	}
	result.setCoreConfigurations(
		stored.coreConfigurations() | fresh.coreConfigurations());
	result.setRssi(fresh.rssi() != 0 ? fresh.rssi() : result.rssi());
	return result;
}

// Prefers the UUID, then the address. The last form contains the signal level, so a device with
// neither gets another identity when its level changes.
QString BluetoothClient::deviceIdentity(const QBluetoothDeviceInfo &device) {
	if (!device.deviceUuid().isNull()) {
		return device.deviceUuid().toString();
	} else if (!device.address().isNull()) {
		return device.address().toString();
	}
	return QString("%1|%2").arg(device.name()).arg(device.rssi());
}

// Also used by recordDiscoveredDevice() to notice a type change. It reads the flags alone, so a
// device known only by its UUID is "Unknown" here although HasLowEnergy() accepts it.
QString BluetoothClient::deviceTypeText(const QBluetoothDeviceInfo &device) {
	const auto configurations = device.coreConfigurations();
	const auto classic = bool(
		configurations & Config::BaseRateCoreConfiguration);
	const auto low = bool(configurations & Config::LowEnergyCoreConfiguration);
	return (classic && low)
		? "Classic+BLE"
		: classic
		? "Classic"
		: low
		? "BLE"
		: "Unknown";
}

void BluetoothClient::onDiscoveryFinished() {
	for (auto i = _silentDevices.begin(); i != _silentDevices.end(); ++i) {
		qDebug() << "扫描结束仍无信号，忽略" << i.key()
			<< i->address().toString()
			<< "uuid=" << i->deviceUuid().toString()
			<< "rssi=" << i->rssi()
			<< "cached=" << Bool(i->isCached());
	}
	// Devices that stayed silent for the whole scan are taken as switched off, even though the
	// system may know them as paired.
	_silentDevices.clear();
	_silentHits.clear();
	if (!_unnamedDevices.isEmpty()) {
		qDebug().noquote() << QString("搜索结束仍有 %1 个无名 BLE 设备未匹配前缀"
			).arg(_unnamedDevices.size());
		for (auto i = _unnamedDevices.begin(); i != _unnamedDevices.end(); ++i) {
			qDebug() << "  unnamed:" << i.key() << "rssi=" << i->rssi();
		}
		_unnamedDevices.clear();
	}
	qDebug().noquote() << QString("搜索完成，共发现 %1 个设备"
		).arg(_devices.size());
	_scanning = false;
	emit discoveryFinished();
}

// Low Energy alone gives BLE. Classic gives SPP, with the BLE fall-back if the device has both.
// With neither known, the address decides: SPP needs one, so a device without it goes to BLE.
BluetoothClient::AutoChoice BluetoothClient::chooseAutoMode(
		const QBluetoothDeviceInfo &device) {
	const auto low = HasLowEnergy(device);
	const auto classic = bool(device.coreConfigurations()
		& Config::BaseRateCoreConfiguration);
	if (low && !classic) {
		return { ModeBle, false };
	} else if (classic) {
		return { ModeClassicSpp, low };
	}
	return { device.address().isNull() ? ModeBle : ModeClassicSpp, false };
}

// True means that an attempt was started, not that the link is up; the outcome comes through
// signals. False means that the last scan did not list the name.
bool BluetoothClient::connectToDevice(const QString &name, ConnectionMode mode) {
	const auto i = _devices.constFind(name);
	if (i == _devices.cend()) {
		return false;
	}
	// A copy, so the current device survives a later scan that clears _devices.
	_currentDevice = *i;
	if (_discoveryAgent && _discoveryAgent->isActive()) {
		_discoveryAgent->stop();
	}
	resetClassic();
	resetBle();
	_bleActive = _classicActive = false;
	_connectPending = true;
	_autoFallbackToBle = false;

	if (mode == ModeAuto) {
		const auto choice = chooseAutoMode(_currentDevice);
		mode = choice.mode;
		if (choice.fallbackToBle) {
			_autoFallbackToBle = true;
			qDebug() << "双模设备 Auto 优先 SPP，失败则回退 BLE；若要 GATT 可显式 ModeBle";
		}
	}
	const auto table = Ui::Platform::allow_dev_list();
	_shortHeartbeat = Ui::Platform::StartsWithAny(
		name,
		table->shortHeartbeatPrefixes());
	// The prefix table overrules the requested mode: a BLE-only printer goes to BLE even when SPP
	// was asked for.
	if (Ui::Platform::StartsWithAny(name, table->bleOnlyPrefixes())
		|| mode == ModeBle) {
		connectToBle();
	} else {
		connectToSpp();
	}
	return true;
}

void BluetoothClient::connectToSpp() {
	if (_currentDevice.address().isNull()) {
		emit errorOccurred(1, QString(
			"Cannot use current scan result for SPP (missing classic "
			"address). Please rescan with Classic/Auto so the BR/EDR "
			"address is available. Device: %1 [%2] (%3)"
		).arg(ShownName(_currentDevice),
			deviceIdentity(_currentDevice),
			deviceTypeText(_currentDevice)));
		return;
	}
	_bleActive = false;
	_classicActive = true;
	qDebug() << "Classic SPP: connect by SPP UUID (align reference)...";
	openSocketByAddress(_currentDevice.address(), kSppUuid);
}

void BluetoothClient::openSocketByAddress(
		const QBluetoothAddress &address,
		const QBluetoothUuid &uuid) {
	// resetClassic() clears _classicActive, which connectToSpp() has just set, so the value is
	// saved here and restored below. Without it onSocketReadyRead() and the warm-up would not
	// treat the link as Classic.
	const auto keepActive = _classicActive || _connectPending;
	resetClassic();
	if (keepActive) {
		_classicActive = true;
	}
	_socket = _platform->createSocket(this);
	using Socket = BluetoothSocketLink;
	connect(_socket, &Socket::connected, this, &BluetoothClient::onSocketConnected);
	connect(_socket, &Socket::disconnected, this, &BluetoothClient::onSocketDisconnected);
	connect(_socket, &Socket::readyRead, this, &BluetoothClient::onSocketReadyRead);
	connect(_socket, &Socket::error, this, &BluetoothClient::onSocketError);
	qDebug().noquote() << QString("Connecting SPP by UUID: %1 ..."
		).arg(uuid.toString());
	_socket->connectToService(address, uuid);
}

// Frees the socket and ends the warm-up but keeps the timer object for the next link.
// _connectPending and _autoFallbackToBle are left to the callers, which still need them for the
// running attempt.
void BluetoothClient::resetClassic() {
	if (_socket) {
		// Disconnected before abort(), so the teardown does not come back as
		// onSocketDisconnected(). The deletion below is deferred because onSocketError() can get
		// here from the socket's own signal.
		_socket->disconnect(this);
		if (_socket->state() != QBluetoothSocket::UnconnectedState) {
			_socket->abort();
		}
		_socket->deleteLater();
		_socket = nullptr;
	}
	_classicActive = _linkReady = _connectedAnnounced = false;
	if (_warmupTimer) {
		_warmupTimer->stop();
	}
	_warmupTicks = 0;
}

// The socket is open, but connected() waits for the first answer or the end of the warm-up. With
// _connectPending cleared, a later socket error is reported as an error and can no longer start
// the BLE fall-back.
void BluetoothClient::onSocketConnected() {
	_bleActive = false;
	_classicActive = true;
	_linkReady = _connectedAnnounced = _connectPending = false;
	_autoFallbackToBle = _suppressDisconnected = false;
	qDebug().noquote() << QString("SPP socket connected, local=%1 peer=%2"
		).arg(_socket ? _socket->localPort() : 0
		).arg(_socket ? _socket->peerPort() : 0);
	startClassicSppWarmup();
}

// The first heartbeat goes out 1.5 seconds after the connection and the next ones a second apart,
// so the eighth falls at about 8.5 seconds. If nothing has answered by about 9.5 seconds, the link
// is announced anyway.
void BluetoothClient::startClassicSppWarmup() {
	if (_warmupTimer) {
		_warmupTimer->stop();
	} else {
		_warmupTimer = new QTimer(this);
		connect(_warmupTimer, &QTimer::timeout, this, [=] {
			onClassicWarmupTick();
		});
	}
	_warmupTimer->setInterval(int(crl::wait(kWarmupTickMs)));
	_warmupTicks = 0;
	qDebug() << "SPP 预热：等待链路就绪后再进入心跳...";
	QTimer::singleShot(crl::wait(kWarmupStartMs), this, [=] {
		// The delayed call is not cancelled by a reset, so it checks that a Classic link is still
		// active and unanswered before it starts the timer.
		if (_classicActive && !_linkReady) {
			_warmupTimer->start();
			onClassicWarmupTick();
		}
	});
}

void BluetoothClient::onClassicWarmupTick() {
	if (!_classicActive || _linkReady) {
		return;
	} else if (!_socket
		|| _socket->state() != QBluetoothSocket::ConnectedState) {
		_warmupTimer->stop();
		_warmupTicks = 0;
		return;
	} else if (_warmupTicks >= kWarmupTicks) {
		_warmupTimer->stop();
		_warmupTicks = 0;
		// The link is announced with `false`, as no answer came. _linkReady stays unset, so a late
		// first packet still marks the link ready in onSocketReadyRead() and, being already
		// announced, is passed on as data.
		if (!_connectedAnnounced) {
			_connectedAnnounced = true;
			qDebug() << "SPP 预热结束仍无应答，继续周期心跳";
			emit connected(_currentDevice.name(), ModeClassicSpp, false);
		}
		return;
	}
	++_warmupTicks;
	qDebug().noquote() << QString("SPP 预热心跳 %1/8").arg(_warmupTicks);
	const auto frame = _shortHeartbeat
		? QByteArray::fromHex("6605A000F5")
		: QByteArray::fromHex("660600100084");
	// The result is not used: if this heartbeat cannot be sent, the next tick tries again.
	[[maybe_unused]] const auto sent = sendData(frame);
}

void BluetoothClient::onSocketReadyRead() {
	if (!_socket) {
		return;
	}
	auto buffer = QByteArray();
	while (_socket && _socket->bytesAvailable() > 0) {
		buffer.append(_socket->readAll());
	}
	if (buffer.isEmpty()) {
		return;
	}
	// The first bytes on a new link count as the answer to the warm-up. If the link is not
	// announced yet, they only trigger connected() and are not passed to dataReceived().
	if (_classicActive && !_linkReady) {
		_linkReady = true;
		if (_warmupTimer) {
			_warmupTimer->stop();
		}
		_warmupTicks = 0;
		qDebug() << "SPP 收到首包应答，链路就绪";
		if (!_connectedAnnounced) {
			_connectedAnnounced = true;
			// Posted to the event loop so that listeners run after this socket handler has
			// returned; the link may drop in between, hence the second check.
			QTimer::singleShot(0, this, [=] {
				if (_classicActive && _linkReady) {
					emit connected(_currentDevice.name(), ModeClassicSpp, true);
				}
			});
			return;
		}
	}
	emit dataReceived(buffer);
}

void BluetoothClient::onSocketDisconnected() {
	if (_warmupTimer) {
		_warmupTimer->stop();
	}
	_warmupTicks = 0;
	_classicActive = _linkReady = false;
	if (!_suppressDisconnected) {
		emit disconnected(_currentDevice.name());
	}
}

// Three outcomes: on an open link the error is reported; a pending Auto attempt on a device with
// Low Energy moves to BLE; any other pending attempt ends with connected() and `false`, not with
// errorOccurred(). The end of an unanswered warm-up sends the same arguments, so receivers must
// not read `false` as one certain cause.
void BluetoothClient::onSocketError(QBluetoothSocket::SocketError error) {
	Q_UNUSED(error);
	const auto text = _socket ? _socket->errorString() : QString("未知错误");
	qDebug() << "BluetoothClient::onSocketError: " << "经典蓝牙错误: " << text;
	if (!_connectPending) {
		_suppressDisconnected = false;
		emit errorOccurred(1, "经典蓝牙错误: " + text);
		return;
	} else if (_autoFallbackToBle && HasLowEnergy(_currentDevice)) {
		// Cleared first, so an attempt falls back once. _connectPending stays set, and
		// attemptState() keeps seeing the attempt as pending while BLE takes over.
		_autoFallbackToBle = false;
		qDebug() << "SPP 连接失败，Auto 回退到 BLE";
		_suppressDisconnected = true;
		resetClassic();
		_suppressDisconnected = _classicActive = false;
		connectToBle();
		return;
	}
	_suppressDisconnected = _connectPending = false;
	emit connected(_currentDevice.name(), ModeClassicSpp, false);
}

// The two transports differ: BLE counts once it is ready for use, SPP as soon as the socket is
// connected, even during the warm-up and before connected() is sent.
bool BluetoothClient::isLinkConnected() const {
	if (_bleActive) {
		return _bleReady && controllerUsable();
	}
	return _socket && _socket->state() == QBluetoothSocket::ConnectedState;
}

// Closes the link and, if asked, starts a background reconnect. If the link is still open,
// disconnected() is left to the link's own closing signal; if there is nothing to close, it is
// sent from here.
void BluetoothClient::disconnectFromDevice(bool reconnect) {
	const auto name = _currentDevice.name();
	// Read before the teardown clears these flags, so the reconnect uses the transport that was in
	// use. If none was, Auto chooses again.
	const auto previous = _bleActive
		? ModeBle
		: (_classicActive || _linkReady)
		? ModeClassicSpp
		: ModeAuto;
	// Each call takes a new number, which ends an earlier reconnect loop; the loop started below
	// carries this one.
	const auto generation = ++_reconnectGeneration;
	if (!reconnect) {
		_reconnecting = false;
	}
	if (_discoveryAgent && _discoveryAgent->isActive()) {
		_discoveryAgent->stop();
	}
	if (reconnect && !name.isEmpty()) {
		_reconnecting = true;
		qDebug().noquote() << QString("disconnectFromDevice: reconnect %1 "
			"after 5s, retry 2s after each failure, max 10").arg(name);
		base::RunTrackedThread([=, client = QPointer<BluetoothClient>(this)] {
			reconnectLoop(client, name, previous, generation);
		});
	}
	if (_bleActive) {
		if (_controller
			&& _controller->state() != QLowEnergyController::UnconnectedState) {
			_controller->disconnectFromDevice();
		} else {
			resetBle();
			emit disconnected(name);
		}
	} else if (_socket
		&& _socket->state() != QBluetoothSocket::UnconnectedState) {
		// Called directly and not through resetClassic(), which would cut the signals and lose the
		// disconnected() that onSocketDisconnected() sends.
		_socket->abort();
	} else {
		resetClassic();
		emit disconnected(name);
	}
}

// An open link wins over the pending flag. A controller that is connected but not yet ready still
// counts as pending, so the reconnect loop does not cut off a BLE setup in progress.
BluetoothClient::Attempt BluetoothClient::attemptState() const {
	if (isLinkConnected()) {
		return Attempt::Connected;
	}
	const auto controllerBusy = _controller
		&& (_controller->state() == QLowEnergyController::ConnectingState
			|| _controller->state() == QLowEnergyController::ConnectedState
			|| _controller->state() == QLowEnergyController::DiscoveringState);
	const auto socketBusy = _socket
		&& (_socket->state() == QBluetoothSocket::ServiceLookupState
			|| _socket->state() == QBluetoothSocket::ConnectingState);
	return (_connectPending
		|| (_bleActive && controllerBusy)
		|| (_classicActive && socketBusy))
		? Attempt::Pending
		: Attempt::Failed;
}

void BluetoothClient::reconnectLoop(
		QPointer<BluetoothClient> client,
		QString name,
		ConnectionMode mode,
		int generation) {
	// Every step runs on the main thread, where the client lives, and
	// checks there that the client and this generation of it still exist.
	// The application's end stops the thread: it waits for it, and the
	// client, which outlives the application, has nothing left to reach.
	const auto onClient = [&](auto &&body) {
		const auto app = QCoreApplication::instance();
		// Checked before the blocking call: at the end of the application the main thread waits
		// for this one, and a call waiting for the main thread would then hang both.
		if (!app || base::TrackedThreadsEnding()) {
			return false;
		}
		auto alive = false;
		// Blocks until the main thread has run the body, which is why capturing locals by
		// reference works. It must not be called on the main thread itself, where it would
		// deadlock.
		QMetaObject::invokeMethod(app, [&] {
			const auto strong = client.data();
			if (strong && strong->_reconnectGeneration == generation) {
				alive = true;
				body(strong);
			}
		}, Qt::BlockingQueuedConnection);
		return alive;
	};
	if (!base::SleepUnlessEnding(kReconnectFirstMs)) {
		return;
	}
	for (auto attempt = 1; attempt <= kReconnectAttempts; ++attempt) {
		auto already = false;
		const auto started = onClient([&](BluetoothClient *strong) {
			if (strong->isLinkConnected()) {
				qDebug().noquote() << QString("disconnectFromDevice: %1 "
					"already connected, stop retry").arg(name);
				strong->_reconnecting = false;
				already = true;
				return;
			}
			qDebug().noquote() << QString("disconnectFromDevice: "
				"reconnecting %1 (%2/%3)"
			).arg(name).arg(attempt).arg(kReconnectAttempts);
			strong->connectToDevice(name, mode);
		});
		// Stops if the client is gone, if a newer generation has replaced this loop, or if the
		// link came back by other means during the pause.
		if (!started || already) {
			return;
		}
		auto outcome = Attempt::Pending;
		// Ends early on success or failure. An attempt still pending after the last poll counts as
		// failed, and the next connectToDevice() resets it.
		for (auto poll = 0; poll != kReconnectPolls; ++poll) {
			if (!base::SleepUnlessEnding(kReconnectPollMs)) {
				return;
			}
			const auto alive = onClient([&](BluetoothClient *strong) {
				outcome = strong->attemptState();
			});
			if (!alive) {
				return;
			} else if (outcome != Attempt::Pending) {
				break;
			}
		}
		if (outcome == Attempt::Connected) {
			onClient([](BluetoothClient *strong) {
				strong->_reconnecting = false;
			});
			return;
		} else if (attempt == kReconnectAttempts) {
			onClient([&](BluetoothClient *strong) {
				strong->_reconnecting = false;
				qDebug().noquote() << QString("disconnectFromDevice: "
					"reconnect %1 gave up after %2 tries"
				).arg(name).arg(kReconnectAttempts);
			});
			return;
		}
		qDebug().noquote() << QString("disconnectFromDevice: attempt %1/%2 "
			"failed, retry in 2s").arg(attempt).arg(kReconnectAttempts);
		if (!base::SleepUnlessEnding(kReconnectRetryMs)) {
			return;
		}
	}
}

// For SPP, true means that the socket took the bytes, not that the printer received them. Empty
// data and a nested call return false without errorOccurred(); the socket failures here send it.
bool BluetoothClient::sendData(const QByteArray &data) {
	if (data.isEmpty()) {
		// The writer pumps events while it sends over BLE, so a timer or slot can get here in the
		// middle of a frame. The check comes before the transport is chosen, so it holds for both.
		return false;
	} else if (_writer->sending()) {
		qWarning() << "BluetoothClient::sendData refused: a send is running";
		return false;
	} else if (_bleActive) {
		return writeBlePayload(data);
	} else if (!_socket || _socket->state() != QBluetoothSocket::ConnectedState) {
		emit errorOccurred(9, "send failed: socket not connected");
		return false;
	} else if (_socket->write(data) < 0) {
		emit errorOccurred(9, "socket write failed");
		return false;
	}
	return true;
}
