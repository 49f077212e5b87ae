#include "Printer/bluetooth_client.h"

#include "crl/crl_wait.h"

#include <QtBluetooth/QLowEnergyConnectionParameters>
#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QEventLoop>
#include <QtCore/QMetaEnum>
#include <QtCore/QTimer>

namespace {

constexpr auto kDetailsDelayMs = crl::time(50);
constexpr auto kNotifyDelayMs = crl::time(80);
constexpr auto kRetryDelayMs = crl::time(200);
constexpr auto kConfirmTimeoutMs = crl::time(500);

using Controller = QLowEnergyController;
using Service = QLowEnergyService;

[[nodiscard]] QString ShownName(const QBluetoothDeviceInfo &device) {
	return device.name().isEmpty() ? QString("(unnamed)") : device.name();
}

[[nodiscard]] bool HasLowEnergy(const QBluetoothDeviceInfo &device) {
	return (device.coreConfigurations()
			& QBluetoothDeviceInfo::LowEnergyCoreConfiguration)
		|| !device.deviceUuid().isNull();
}

[[nodiscard]] QString Hex(const QByteArray &value) {
	return QString::fromLatin1(value.toHex(' '));
}

} // namespace

bool BluetoothClient::controllerUsable() const {
	return _controller
		&& _controller->state() != Controller::UnconnectedState
		&& _controller->state() != Controller::ClosingState;
}

void BluetoothClient::connectToBle() {
	auto record = _currentDevice;
	if (!HasLowEnergy(record)) {
		auto found = false;
		if (!record.address().isNull()) {
			for (const auto &entry : _devices) {
				if (HasLowEnergy(entry)
					&& !entry.address().isNull()
					&& entry.address() == record.address()) {
					record = entry;
					found = true;
					break;
				}
			}
		}
		if (!found && !record.name().isEmpty()) {
			for (const auto &entry : _devices) {
				if (HasLowEnergy(entry) && entry.name() == record.name()) {
					record = entry;
					break;
				}
			}
		}
	}
	_currentDevice = record;
	if (!HasLowEnergy(record)) {
		emit errorOccurred(1, QString(
			"Cannot use current scan result for BLE (missing LE/deviceUuid). "
			"Please keep advertising, rescan in BLE mode, then connect. "
			"Device: %1 [%2] (%3)"
		).arg(ShownName(record), deviceIdentity(record), deviceTypeText(record)));
		return;
	}
	_bleActive = true;
	_classicActive = false;
	startBleConnection(record);
}

void BluetoothClient::startBleConnection(const QBluetoothDeviceInfo &device) {
	qDebug().noquote() << QString("BLE 连接中: %1 (%2)"
		).arg(ShownName(device), deviceIdentity(device));
	_controller = _platform->createCentral(device, this);
	if (!_controller) {
		emit errorOccurred(1, "无法创建 QLowEnergyController");
		return;
	}
	connect(_controller, &Controller::connected, this, &BluetoothClient::onBleConnected);
	connect(_controller, &Controller::disconnected, this, &BluetoothClient::onBleDisconnected);
	connect(
		_controller,
		QOverload<Controller::Error>::of(&Controller::error),
		this,
		&BluetoothClient::onBleError);
	connect(
		_controller,
		&Controller::serviceDiscovered,
		this,
		&BluetoothClient::onBleServiceDiscovered);
	connect(
		_controller,
		&Controller::discoveryFinished,
		this,
		&BluetoothClient::onBleServiceScanDone,
		Qt::QueuedConnection);
	_controller->connectToDevice();
}

void BluetoothClient::onBleConnected() {
	_bleActive = true;
	_classicActive = _connectPending = false;
	qDebug() << "BLE 已连接，开始发现服务...";
	if (_controller && _controller->state() == Controller::ConnectedState) {
		_controller->discoverServices();
	}
}

void BluetoothClient::onBleServiceDiscovered(const QBluetoothUuid &uuid) {
	qDebug() << "BLE service:" << uuid;
}

void BluetoothClient::onBleServiceScanDone() {
	if (!_controller) {
		return;
	}
	const auto services = _controller->services();
	if (services.isEmpty()) {
		emit errorOccurred(2, "BLE 未发现任何服务");
		return;
	}
	_bleServiceQueue = BleSteps::OrderServices(services);
	qDebug().noquote() << QString("共发现 %1 个 BLE 服务，优先探测 "
		"0xABF0/串口/0x180A...").arg(services.size());
	tryNextBleService();
}

void BluetoothClient::dropService() {
	if (_service) {
		_service->disconnect(this);
		_service->deleteLater();
		_service = nullptr;
	}
}

void BluetoothClient::tryNextBleService() {
	if (_bleReady || _notifySwitch.isConfirmed() || _bleNotifyActive) {
		return;
	} else if (!_controller) {
		emit errorOccurred(3, "BLE 控制器无效");
		return;
	} else if (!controllerUsable()) {
		qDebug() << "BLE 连接已断开，停止服务探测";
		return;
	}
	const auto previous = _service ? _service->serviceUuid() : QBluetoothUuid();
	dropService();
	_writeChar = _notifyChar = QLowEnergyCharacteristic();
	while (!_bleServiceQueue.isEmpty()) {
		const auto uuid = _bleServiceQueue.takeFirst();
		if (uuid != previous) {
			_serviceRetries = 0;
		}
		_service = _controller->createServiceObject(uuid, this);
		if (!_service) {
			qDebug() << "无法创建服务对象:" << uuid;
			continue;
		}
		const auto service = _service;
		connect(service, &Service::stateChanged, this, &BluetoothClient::onBleServiceStateChanged);
		connect(service, &Service::characteristicChanged, this, &BluetoothClient::onBleCharacteristicChanged);
		connect(service, &Service::characteristicWritten, this, &BluetoothClient::onBleCharacteristicWritten);
		connect(service, &Service::descriptorWritten, this, &BluetoothClient::onBleDescriptorWritten);
		connect(
			service,
			QOverload<Service::ServiceError>::of(&Service::error),
			this,
			&BluetoothClient::onBleServiceError);
		qDebug().noquote() << QString("探测服务 %1 ...").arg(uuid.toString());
		QTimer::singleShot(crl::wait(kDetailsDelayMs), this, [=] {
			if (_service == service
				&& service->state() == Service::DiscoveryRequired) {
				service->discoverDetails();
			}
		});
		return;
	}
	if (!_bleReady) {
		emit errorOccurred(9, "未找到可用 BLE 读写特征（Windows 验证程序目标服务为 0xABF0）");
	}
}

void BluetoothClient::onBleServiceError(Service::ServiceError error) {
	qDebug() << "QLowEnergyService::ServiceError:  "
		<< QMetaEnum::fromType<Service::ServiceError>().valueToKey(error);
	if (!_service) {
		return;
	}
	if (error == Service::CharacteristicWriteError) {
		_writer->writeFailed();
	}
	if (_bleReady || _notifySwitch.isConfirmed() || _bleNotifyActive || !controllerUsable()) {
		qDebug().noquote() << QString("BLE service error ignored during "
			"session/teardown: %1").arg(int(error));
		return;
	} else if (_service->state() == Service::ServiceDiscovered) {
		return;
	}
	const auto next = [=] {
		QTimer::singleShot(0, this, [=] { tryNextBleService(); });
	};
	const auto step = BleSteps::OnServiceError(
		error,
		_service->state(),
		_serviceRetries);
	if (step == BleSteps::ServiceErrorStep::Stop) {
		return;
	} else if (step == BleSteps::ServiceErrorStep::Retry) {
		qDebug().noquote() << QString("BLE 服务发现临时失败(error=%1)，重试 "
			"%2/2 ...").arg(int(error)).arg(_serviceRetries);
		const auto service = _service;
		QTimer::singleShot(crl::wait(kRetryDelayMs), this, [=] {
			if (_service != service
				|| service->state() == Service::ServiceDiscovered) {
				return;
			} else if (service->state() != Service::InvalidService) {
				_bleServiceQueue.prepend(service->serviceUuid());
			} else {
				qDebug() << "BLE 服务错误，尝试下一个服务...";
			}
			next();
		});
		return;
	}
	qDebug().noquote() << QString("BLE 服务错误(error=%1)，尝试下一个服务..."
		).arg(int(error));
	next();
}

void BluetoothClient::onBleServiceStateChanged(Service::ServiceState state) {
	if (state == Service::InvalidService) {
		if (_bleReady || _notifySwitch.isConfirmed() || _bleNotifyActive) {
			qDebug() << "BLE 服务失效（连接已断开）";
			_bleReady = false;
			_notifySwitch.reset();
			_bleServiceQueue.clear();
		} else if (controllerUsable()) {
			qDebug() << "BLE 服务变为无效，尝试下一个服务...";
			QTimer::singleShot(0, this, [=] { tryNextBleService(); });
		} else {
			qDebug() << "BLE 连接在服务发现阶段断开";
			_bleServiceQueue.clear();
		}
		return;
	} else if (state != Service::ServiceDiscovered) {
		return;
	}
	_serviceRetries = 0;
	_writeChar = _notifyChar = QLowEnergyCharacteristic();
	const auto next = [=] {
		QTimer::singleShot(0, this, [=] { tryNextBleService(); });
	};
	if (!_service) {
		qDebug() << "服务 - 缺少可写/可通知特征，继续探测...";
		next();
		return;
	}
	const auto characteristics = _service->characteristics();
	auto list = std::vector<BleSteps::Characteristic>();
	for (const auto &c : characteristics) {
		list.push_back({ c.uuid(), c.properties() });
	}
	const auto choice = BleSteps::ChooseCharacteristics(list);
	const auto uuid = _service->serviceUuid();
	qDebug().noquote() << QString("服务 %1 发现 %2 个特征"
		).arg(uuid.toString()).arg(characteristics.size());
	for (const auto &c : characteristics) {
		qDebug() << " char" << c.uuid() << "props" << int(c.properties());
	}
	if (choice.write < 0 || choice.notify < 0) {
		qDebug().noquote() << QString("服务 %1 缺少可写/可通知特征，继续探测..."
			).arg(uuid.toString());
		next();
		return;
	} else if (BleSteps::Discouraged(uuid)) {
		qDebug().noquote() << (_bleServiceQueue.isEmpty()
			? QString("skip discouraged BLE service %1 (0xFEE7 not accepted)")
			: QString("skip discouraged BLE service %1, prefer 0x180A/other "
				"candidates...")).arg(uuid.toString());
		next();
		return;
	}
	_writeChar = characteristics[choice.write];
	_notifyChar = characteristics[choice.notify];
	_bleReady = false;
	_notifySwitch.reset();
	_bleServiceQueue.clear();
	qDebug().noquote() << QString("BLE chars: write=%1 notify=%2 (wait CCCD)"
		).arg(_writeChar.uuid().toString(), _notifyChar.uuid().toString());
	const auto service = _service;
	QTimer::singleShot(crl::wait(kNotifyDelayMs), this, [=] {
		enableBleNotifications(service);
	});
}

void BluetoothClient::enableBleNotifications(Service *service) {
	if (_service != service
		|| (_controller && !controllerUsable())
		|| service->state() != Service::ServiceDiscovered) {
		return;
	}
	using Descriptor = QBluetoothUuid::DescriptorType;
	const auto kind = Descriptor::ClientCharacteristicConfiguration;
	auto descriptor = _notifyChar.descriptor(kind);
	if (!descriptor.isValid()) {
		descriptor = service->characteristic(_notifyChar.uuid()).descriptor(kind);
	}
	if (_notifySwitch.begin(descriptor.isValid())
		== BleSteps::NotifySwitch::Step::Fail) {
		onNotifyStep(BleSteps::NotifySwitch::Step::Fail);
		return;
	}
	service->writeDescriptor(
		descriptor,
		BleSteps::ConfigurationValue(_notifyChar.properties()));
	QTimer::singleShot(crl::wait(kConfirmTimeoutMs), this, [=] {
		if (_service == service
			&& !_notifySwitch.isConfirmed()
			&& (!_controller || controllerUsable())) {
			qDebug() << "BLE CCCD confirm timeout, continue anyway";
			onNotifyStep(_notifySwitch.timedOut());
		}
	});
	qDebug().noquote() << QString("requested BLE notify CCCD: %1"
		).arg(_notifyChar.uuid().toString());
}

void BluetoothClient::onNotifyStep(BleSteps::NotifySwitch::Step step) {
	using Step = BleSteps::NotifySwitch::Step;
	if (step == Step::Ready) {
		markBleReady();
	} else if (step == Step::Fail) {
		emit bleNotifications(false);
		qDebug() << "BLE 通知描述符不可用，可发送但可能收不到通知";
		// Without notifications no reply can come: a half-open link would
		// never be reported as failed, nor retried.
		failBleConnection();
	}
}

void BluetoothClient::failBleConnection() {
	const auto name = _currentDevice.name();
	_connectPending = false;
	resetBle();
	_bleActive = false;
	emit connected(name, ModeBle, false);
}

void BluetoothClient::onBleDescriptorWritten(
		const QLowEnergyDescriptor &descriptor,
		const QByteArray &value) {
	qDebug().noquote() << QString("BLE CCCD written %1 value=%2"
		).arg(descriptor.uuid().toString(), Hex(value));
	const auto configuration = descriptor.uuid() == QBluetoothUuid(
		QBluetoothUuid::ClientCharacteristicConfiguration);
	if (!_bleReady || !_notifySwitch.isConfirmed()) {
		onNotifyStep(_notifySwitch.confirmed(configuration, value));
	}
}

void BluetoothClient::markBleReady() {
	_bleNotifyActive = _bleReady = true;
	applyBleConnectionParams();
	emit bleNotifications(true);
	emit connected(_currentDevice.name(), ModeBle, true);
}

void BluetoothClient::applyBleConnectionParams() {
	if (!_controller) {
		return;
	}
	auto parameters = QLowEnergyConnectionParameters();
	parameters.setIntervalRange(12.0, 24.0);
	parameters.setLatency(0);
	parameters.setSupervisionTimeout(6000);
	_controller->requestConnectionUpdate(parameters);
	qDebug() << "requested BLE conn params interval=12-24ms supervision=6000ms";
}

void BluetoothClient::onBleCharacteristicChanged(
		const QLowEnergyCharacteristic &characteristic,
		const QByteArray &value) {
	Q_UNUSED(characteristic);
	_writer->notified();
	_bleNotifyActive = true;
	emit dataReceived(value);
}

void BluetoothClient::onBleCharacteristicWritten(
		const QLowEnergyCharacteristic &characteristic,
		const QByteArray &value) {
	Q_UNUSED(characteristic);
	Q_UNUSED(value);
	_writer->written();
}

void BluetoothClient::onBleError(Controller::Error error) {
	const auto text = QString("BLE 错误: %1 (code=%2)").arg(
		_controller ? _controller->errorString() : QString("未知错误")
	).arg(int(error));
	if (_connectPending) {
		_connectPending = false;
		emit connected(_currentDevice.name(), ModeBle, false);
	}
	emit errorOccurred(1, text);
}

void BluetoothClient::onBleDisconnected() {
	_bleReady = _bleActive = false;
	_notifySwitch.reset();
	_bleServiceQueue.clear();
	_writeChar = _notifyChar = QLowEnergyCharacteristic();
	dropService();
	_bleNotifyActive = false;
	_writer->reset();
	emit disconnected(_currentDevice.name());
}

void BluetoothClient::resetBle() {
	_bleServiceQueue.clear();
	_bleReady = false;
	_writer->reset();
	_notifySwitch.reset();
	_bleNotifyActive = false;
	_serviceRetries = 0;
	dropService();
	_writeChar = _notifyChar = QLowEnergyCharacteristic();
	if (_controller) {
		_controller->disconnect(this);
		if (_controller->state() != Controller::UnconnectedState) {
			_controller->disconnectFromDevice();
		}
		_controller->deleteLater();
		_controller = nullptr;
	}
}

bool BluetoothClient::writable() const {
	return _bleReady
		&& _notifySwitch.isConfirmed()
		&& _service
		&& _writeChar.isValid()
		&& (!_controller || controllerUsable());
}

void BluetoothClient::writeChunk(const QByteArray &chunk, bool acknowledged) {
	_service->writeCharacteristic(
		_writeChar,
		chunk,
		acknowledged ? Service::WriteWithResponse : Service::WriteWithoutResponse);
}

void BluetoothClient::pump(crl::time ms) {
	if (ms <= 0) {
		QCoreApplication::processEvents(QEventLoop::AllEvents);
	} else {
		QCoreApplication::processEvents(QEventLoop::AllEvents, int(ms));
	}
}

void BluetoothClient::warning(const QString &text) {
	qWarning().noquote() << text;
}

bool BluetoothClient::writeBlePayload(const QByteArray &data) {
	if (!writable()) {
		return false;
	}
	if (const auto fresh = _service->characteristic(_writeChar.uuid());
		fresh.isValid()) {
		_writeChar = fresh;
	}
	if (const auto fresh = _service->characteristic(_notifyChar.uuid());
		fresh.isValid()) {
		_notifyChar = fresh;
	}
	using Property = QLowEnergyCharacteristic::PropertyType;
	const auto properties = _writeChar.properties();
	const auto acknowledged = bool(properties & Property::Write);
	const auto unacknowledged = bool(properties & Property::WriteNoResponse);
	if (!acknowledged && !unacknowledged) {
		return false;
	}
	qDebug().noquote() << QString("BLE TX start len=%1 mode=%2 chunk=%3 "
		"pace=%4ms window=%5"
	).arg(data.size()
	).arg(unacknowledged ? "WriteNR" : "WriteAck"
	).arg(BleSteps::PacedWriter::kChunk
	).arg(unacknowledged ? 8 : 0
	).arg(unacknowledged ? BleSteps::PacedWriter::kWindow : 0);
	const auto result = _writer->send(data, acknowledged, unacknowledged);
	if (result == BleSteps::PacedWriter::Result::FlowControlFailed) {
		emit errorOccurred(9, "BLE write flow-control failed");
	}
	return result == BleSteps::PacedWriter::Result::Sent;
}
