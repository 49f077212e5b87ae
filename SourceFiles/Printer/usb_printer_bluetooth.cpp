/*
 * Handles the Bluetooth side of UsbPrinter: scanning, connecting, losing the link and receiving
 * bytes. Signals of the BluetoothClient come in through handlers; found printers go into
 * _printers, and a connected one is also described to _worker, which talks to it. Some handlers
 * run on the thread that emits, so _printers is used here under _listMutex. Results leave through
 * _printerEvents as a kind, a text and a number: 1 for a found device, 2 for the end of a scan, 3
 * for a connection result, 4 for a lost link and 5 for an error.
 */
#include "Printer/usb_printer.h"

#include "Data/data_machine_type.h"
#include "Data/data_manager.h"
#include "Data/data_login.h"
#include "Printer/do_printing.h"
#include "Printer/printer_models.h"
#include "Storage/storage.h"
#include "base/debug_log.h"
#include "Database/global.h"
#include "core/core_settings.h"

#include <QtCore/QMetaEnum>
#include <QtCore/QTimer>

#include <algorithm>
#include <cstring>
#include <optional>

namespace Ui::Platform {
namespace {

// Fills the number of an event that has none to give; kind 3 carries a connection mode there and
// kind 5 an error number.
constexpr auto kNoValue = -999;
constexpr auto kMinModelTypes = 6;
constexpr auto kNameBytes = 23;
constexpr auto kVersionSize = 16;
constexpr auto kSettingsModel = 20;
constexpr auto kSettingsNameLength = 4;

// Names come from the air: cut to the record on a character boundary.
[[nodiscard]] QByteArray RecordName(const QString &name) {
	// Storing and searching must cut a name the same way: a 30-letter ASCII name is kept and
	// looked up by its first 23 letters.
	return Utf8Cut(name.toUtf8(), kNameBytes);
}

// A copy of the listed printer of that name, taken under the list's lock.
[[nodiscard]] std::optional<PrinterBaseInfo> FindListed(
		std::mutex &mutex,
		const std::list<PrinterBaseInfo> &list,
		const QByteArray &name) {
	const auto lock = std::lock_guard(mutex);
	for (const auto &entry : list) {
		if (RecordText(entry.name) == name) {
			return entry;
		}
	}
	return std::nullopt;
}

[[nodiscard]] bool StartsWithModel(const QString &name, int model) {
	// Any string starts with an empty one, so without the test below a model that has no name
	// would match every device.
	const auto prefix = allow_dev_list()->modelName(model);
	return !prefix.isEmpty() && name.startsWith(QString::fromUtf8(prefix));
}

} // namespace

// Four of the signals use a direct connection, so their handlers run at once on the emitting
// thread; connected and dataReceived use Qt's default, which queues the call when the emitter runs
// on another thread than this object.
void UsbPrinter::connectBluetooth() {
	const auto client = _bluetooth;
	QObject::connect(
		client,
		&BluetoothClient::deviceDiscovered,
		this,
		[=](const QString &name) { bluetoothDiscovered(name); },
		Qt::DirectConnection);
	QObject::connect(
		client,
		&BluetoothClient::discoveryFinished,
		this,
		[=] { bluetoothDiscoveryFinished(); },
		Qt::DirectConnection);
	QObject::connect(client, &BluetoothClient::connected, this, [=](
			const QString &name,
			BluetoothClient::ConnectionMode mode,
			bool ok) {
		bluetoothConnected(name, mode, ok);
	});
	QObject::connect(
		client,
		&BluetoothClient::disconnected,
		this,
		[=](const QString &name) { bluetoothDisconnected(name); },
		Qt::DirectConnection);
	QObject::connect(
		client,
		&BluetoothClient::errorOccurred,
		this,
		[=](int num, const QString &desc) { bluetoothError(num, desc); },
		Qt::DirectConnection);
	QObject::connect(client, &BluetoothClient::dataReceived, this, [=](
			const QByteArray &bytes) {
		bluetoothData(bytes);
	});
}

void UsbPrinter::stopBluetoothExchange() {
	// Set before the wake, so that a reader woken from the inbox already finds the flag;
	// finishBluetoothConnection clears it again.
	_bluetoothStop = true;
	_bluetoothInbox.wake();
}

void UsbPrinter::scanBluetooth(
		BluetoothClient::ConnectionMode mode,
		bool autoConnect) {
	_scanning = true;
	_autoConnect = autoConnect;
	if (Global::hasApplication()) {
		const auto types = Data::Manager::instance(
		)->machineType().machineTypes();
		// A shorter list of types leaves preFix as it was: five types change nothing, six replace
		// it, without empty or repeated names.
		if (int(types.size()) >= kMinModelTypes) {
			preFix.clear();
			for (const auto &[id, name] : types) {
				if (!name.isEmpty() && !preFix.contains(name)) {
					preFix.push_back(name);
				}
			}
		}
	}
	_bluetooth->startDiscovery(mode);
}

void UsbPrinter::bluetoothDiscovered(const QString &name) {
	if (name.isEmpty()) {
		return;
	}
	LOG(("BluetoothClient::deviceDiscovered ...... %1").arg(name));
	// Model names are compared with the upper-cased name, and the first row that fits decides; the
	// list entry keeps the name in its own case.
	const auto upper = name.toUpper().toUtf8();
	const auto table = allow_dev_list();
	const auto &rows = table->rows();
	const auto row = std::find_if(rows.begin(), rows.end(), [&](
			const ProductRow &row) {
		const auto model = RecordText(row.modelName);
		return !model.isEmpty() && upper.startsWith(model);
	});
	if (row == rows.end()) {
		DEBUG_LOG(("UsbPrinter::addPrinter~~~~~~ %1").arg(name));
	} else {
		const auto stored = RecordName(name);
		const auto lock = std::lock_guard(_listMutex);
		const auto i = std::find_if(_printers.begin(), _printers.end(), [&](
				const PrinterBaseInfo &entry) {
			return RecordText(entry.name) == stored;
		});
		if (i != _printers.end()) {
			i->viaBluetooth = 1;
			// Only an entry with model 0 takes over the identity of the row; one that has a model
			// keeps its own.
			if (i->model == 0) {
				i->model = row->model;
				i->vendorId = int32(row->vendorId);
				i->productId = int32(row->productId);
				std::memcpy(i->modelName, row->modelName, sizeof(i->modelName));
			}
			if (_worker->connected()) {
				_worker->updateConnectedPrinter([&](PrinterBaseInfo &printer) {
					// finishBluetoothConnection writes the device name into the serial number,
					// hence the second comparison.
					if (RecordText(printer.name) == stored
						|| RecordText(printer.serialNumber) == stored) {
						printer.viaBluetooth = 1;
					}
				});
			}
		} else {
			auto entry = ProductTable::RecordFor(*row);
			SetRecordText(entry.name, stored);
			entry.viaBluetooth = 1;
			_printers.push_back(entry);
		}
	}
	_printerEvents.fire({ 1, name, kNoValue });
}

void UsbPrinter::bluetoothDiscoveryFinished() {
	_scanning = false;
	LOG(("BluetoothClient::discoveryFinished ......"));
	_printerEvents.fire({ 2, QString(), kNoValue });
	if (_worker->connected()
		|| !_autoConnect
		|| !Global::hasApplication()) {
		return;
	}
	const auto last = Global::applicationSettings().lastBluetoothDevice.current();
	if (last.isEmpty()) {
		return;
	}
	// The target is a copy, so connect is called without holding the list's lock; a last device
	// that this scan did not list is passed over.
	auto target = FindListed(_listMutex, _printers, RecordName(last));
	if (target) {
		connect(&*target, 0);
	}
}

void UsbPrinter::bluetoothConnected(
		const QString &name,
		BluetoothClient::ConnectionMode mode,
		bool ok) {
	LOG(("BluetoothClient::connected .... %1").arg(
		QMetaEnum::fromType<BluetoothClient::ConnectionMode>().valueToKey(mode)));
	// Deferred to this object's event loop, so the signal returns before finishBluetoothConnection
	// starts its exchange with the printer.
	QTimer::singleShot(0, this, [=] {
		if (!ok) {
			_printerEvents.fire({ 3, name, int(BluetoothClient::NoConnected) });
			// While the client is reconnecting, the link is left to it and just the failed result
			// is reported.
			if (!_bluetooth->isReconnecting()) {
				_bluetooth->disconnectFromDevice(false);
			}
			return;
		}
		finishBluetoothConnection(name, mode);
	});
}

// Brings a fresh link into use: sets up the worker, tests the printer with a heartbeat, reads its
// details and only then publishes it. A printer missing from the list or failing the heartbeat is
// dropped, and no connected event follows.
void UsbPrinter::finishBluetoothConnection(
		const QString &name,
		BluetoothClient::ConnectionMode mode) {
	const auto stored = RecordName(name);
	const auto fail = [&] {
		if (_bluetooth->isLinkConnected()) {
			_bluetooth->disconnectFromDevice(false);
		}
	};
	const auto found = FindListed(_listMutex, _printers, stored);
	if (!found) {
		fail();
		return;
	}
	auto entry = *found;
	// Cleared only after a stop under way is over: its exchange gives up
	// rather than wait for this thread.
	_worker->resetForConnection(PrinterExchange::Transport::Bluetooth, entry.model);
	_bluetoothStop = false;
	_worker->resetControlState();
	_worker->setHeadVariant(-1);
	_worker->updateConnectedPrinter([&](PrinterBaseInfo &printer) {
		printer = entry;
	});
	if (!_worker->heartbeat_check(0)) {
		fail();
		return;
	}
	auto headVariant = _worker->headVariant();
	_worker->updatePrintContext([&](PrintContext &context) {
		context.applyModel(entry.model, headVariant);
	});
	entry.connected = 1;
	entry.cutCapable = _worker->cutCapable() ? 1 : 0;

	if (!doPrinting::isRunUpdateTask) {
		if (StartsWithModel(name, PrinterModel22)
			|| StartsWithModel(name, PrinterModel25)) {
			const auto answer = _worker->queryHeadVariant();
			// Answers 1 and 4 give variant 0 and all others give 1, so 2 gives 1. The model is
			// then applied again, as the context was set up with the variant known before the
			// query.
			headVariant = (answer == 1 || answer == 4) ? 0 : 1;
			_worker->setHeadVariant(headVariant);
			_worker->updatePrintContext([&](PrintContext &context) {
				context.applyModel(entry.model, headVariant);
			});
		} else {
			_worker->getVersion(
				entry.hardwareVersion,
				entry.firmwareVersion,
				entry.serialNumber);
			if (name.size() >= kSettingsNameLength
				&& StartsWithModel(name, kSettingsModel)) {
				_worker->getSpecialParms(&entry);
			}
		}
	}

	entry.usbConnected = 0;
	// Over Bluetooth the printer goes by its device name, as its list entry
	// does: the version reply's serial number would rename it everywhere.
	SetRecordText(entry.serialNumber, stored);
	_worker->setConnectedPrinter(entry);
	_worker->resetControlState();
	if (doPrinting::isRunUpdateTask) {
		doPrinting::isRunPrintTask = false;
	} else {
		if (const auto task = Data::Login::processListTask()) {
			task->setInstalledLabel(-1, QString());
		}
		_worker->notifyConnectionState(1);
		_worker->startPrintTask();
	}

	{
		const auto lock = std::lock_guard(_listMutex);
		// A link lost meanwhile leaves nothing marked connected.
		if (!_worker->connected()) {
			return;
		}
		for (auto &listed : _printers) {
			if (RecordText(listed.name) == stored) {
				std::memcpy(
					listed.hardwareVersion,
					entry.hardwareVersion,
					kVersionSize);
				std::memcpy(
					listed.firmwareVersion,
					entry.firmwareVersion,
					kVersionSize);
				listed.specialParam1 = entry.specialParam1;
				listed.specialParam2 = entry.specialParam2;
				listed.cutCapable = entry.cutCapable;
				listed.connected = 1;
				listed.usbConnected = 0;
				SetRecordText(listed.serialNumber, stored);
				break;
			}
		}
	}
	if (Global::hasApplication()) {
		Global::applicationSettings().lastBluetoothDevice = name;
		Storage::instance().impl().writeSettings();
	}
	notifyPrinterListChanged(1);
	_printerEvents.fire({ 3, name, int(mode) });
}

void UsbPrinter::bluetoothDisconnected(const QString &name) {
	LOG(("BluetoothClient::disconnected .... %1").arg(name));
	// Comes before the list is locked: if finishBluetoothConnection locks first, its mark is
	// cleared below, and if it locks later, it tests the connection after the loss.
	_worker->linkLost();
	const auto stored = RecordName(name);
	{
		const auto lock = std::lock_guard(_listMutex);
		for (auto &entry : _printers) {
			if (RecordText(entry.name) == stored) {
				entry.connected = 0;
				entry.usbConnected = 0;
			}
		}
	}
	_printerEvents.fire({ 4, name, kNoValue });
	_worker->notifyConnectionState(0);
}

void UsbPrinter::bluetoothError(int num, const QString &desc) {
	LOG(("error(%1): %2").arg(num).arg(desc));
	_printerEvents.fire({ 5, desc, num });
}

void UsbPrinter::bluetoothData(const QByteArray &bytes) {
	DEBUG_LOG(("rx hex=%1").arg(QString::fromLatin1(bytes.toHex(' '))));
	if (!bytes.isEmpty()) {
		_bluetoothInbox.append(bytes);
	}
}

} // namespace Ui::Platform
