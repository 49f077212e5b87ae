/*
 * Keeps the list of known printers and moves one of them at a time into a working connection. The
 * startup scan, hot-plug arrivals and the watchdog thread each lead to connect(), which takes the
 * connect lock, ends the present link where the caller allows it, and opens USB here or asks the
 * Bluetooth link. An opened USB device is handed to the worker, whose print task then takes the
 * jobs that print() builds. The list mutex guards the printer list, which several threads edit,
 * and it is not held across a connection attempt. Once the session is closing, a flag cuts the
 * waits and retries short.
 */
#include "Printer/usb_printer.h"

#include "Printer/do_printing.h"
#include "Printer/printer_models.h"
#include "Printer/printer_raster.h"
#include "Printer/usb_backend.h"
#include "Storage/storage.h"
#include "base/debug_log.h"
#include "base/tracked_thread.h"
#include "Database/global.h"
#include "core/core_settings.h"
#include "crl/crl_on_main.h"
#include "crl/crl_wait.h"

#include <QtCore/QMetaObject>
#include <QtCore/QMutexLocker>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace Ui::Platform {
namespace {

constexpr auto kWatchdogMs = crl::time(5000);
// Bytes, with room for the closing NUL: at most 31 characters of a serial number are kept.
constexpr auto kSerialBufferSize = 32;
constexpr auto kScanSerialWaitMs = crl::time(200);
// With the pause below, a printer that opens but gives no string is asked again for up to 5 x 300
// ms = 1.5 s.
constexpr auto kSerialRetries = 5;
constexpr auto kSerialRetryMs = crl::time(300);
// Steps of waitTaskEnd(): up to 10 x 500 ms = 5 s when connect() replaces a link, and up to 10 x
// 1000 ms = 10 s in close().
constexpr auto kTaskEndWaits = 10;
constexpr auto kConnectTaskWaitMs = crl::time(500);
constexpr auto kCloseTaskWaitMs = crl::time(1000);
constexpr auto kVersionSize = 16;
constexpr auto kOwnFormatModel = 21;

struct PrinterInterface {
	uchar number = 0;
	uchar endpointIn = 0;
	uchar endpointOut = 0;
};

// The serial-number string of an open device, cut at its first NUL;
// empty when it cannot be read.
[[nodiscard]] QByteArray ReadSerial(UsbDeviceHandle &handle, uchar index) {
	// Zeroed first, so the text ends in a NUL wherever the device stops writing. The length is
	// also capped: a result of 32 is searched only up to 31 characters, and a result of 12 with a
	// NUL at index 8 gives 8 characters.
	uchar buffer[kSerialBufferSize] = {};
	const auto length = handle.stringDescriptorAscii(
		index,
		buffer,
		kSerialBufferSize);
	if (length <= 0) {
		return QByteArray();
	}
	const auto text = reinterpret_cast<const char*>(buffer);
	return QByteArray(
		text,
		int(qstrnlen(text, uint(std::min(length, kSerialBufferSize - 1)))));
}

// Opens the device and reads its serial-number string, after `waitMs`
// when that is set; empty when it cannot be opened, names no string or
// gives none. The device is closed again.
[[nodiscard]] QByteArray ReadDeviceSerial(
		UsbDevice &device,
		const UsbDeviceDescriptor &descriptor,
		crl::time waitMs = 0) {
	// The handle closes the device when it goes out of scope, on every return path. The pause
	// comes after the open, so it lies between opening the device and asking for its string.
	const auto handle = device.open();
	if (!handle || !descriptor.serialNumberIndex) {
		return QByteArray();
	} else if (waitMs > 0) {
		crl::sleep(waitMs);
	}
	return ReadSerial(*handle, descriptor.serialNumberIndex);
}

// The first alternate setting of the printer class with both bulk
// endpoints, in configuration order.
[[nodiscard]] std::optional<PrinterInterface> FindPrinterInterface(
		const UsbDevice &device,
		int configurations) {
	for (auto index = 0; index != configurations; ++index) {
		const auto configuration = device.configuration(index);
		if (!configuration) {
			// An unreadable configuration ends the search; later ones are not tried.
			break;
		}
		for (const auto &settings : configuration->interfaces) {
			for (const auto &setting : settings) {
				if (setting.interfaceClass != TvLibUsb::kInterfaceClass
					|| setting.endpoints.empty()) {
					continue;
				}
				// Declared anew for each setting, so an input endpoint of one setting is never
				// paired with an output endpoint of another. Bulk endpoints 0x81 and 0x02 give in
				// = 0x81 and out = 0x02, as the top bit marks input. If a setting has several in
				// one direction, the last one wins.
				auto in = std::optional<uchar>();
				auto out = std::optional<uchar>();
				for (const auto &endpoint : setting.endpoints) {
					if (endpoint.transferType() == TvLibUsb::kTransferType) {
						(endpoint.in() ? in : out) = endpoint.address;
					}
				}
				if (in && out) {
					return PrinterInterface{ setting.interfaceNumber, *in, *out };
				}
			}
		}
	}
	return std::nullopt;
}

// A printer's identity throughout this code is its record name, and for a USB printer that name is
// its serial-number string. Two records with equal names therefore count as the same printer,
// whatever their bus address or model.
[[nodiscard]] bool SameName(
		const PrinterBaseInfo &entry,
		const QByteArray &name) {
	return RecordText(entry.name) == name;
}

// True when the name starts with one of the table's prefixes; connectUsb() then leaves the serial
// number of the worker's connected record empty.
[[nodiscard]] bool KeepsNoSerial(const QByteArray &name) {
	const auto table = allow_dev_list();
	const auto &prefixes = table->noSerialPrefixes();
	return std::any_of(prefixes.begin(), prefixes.end(), [&](
			const QByteArray &prefix) {
		return name.startsWith(prefix);
	});
}

// The last model connected goes into the settings file, on the main
// thread where the settings live.
void RememberPrinterModel(const QByteArray &name) {
	crl::post_main([=] {
		// The task runs later than the connection that posted it, so the application is looked for
		// here and not before posting.
		if (!Global::hasApplication()) {
			return;
		}
		Global::applicationSettings().lastPrinterModel = UsbPrinter::getPrinterModel(
			QString::fromUtf8(name),
			0);
		Storage::instance().impl().writeSettings();
	});
}

} // namespace

std::shared_ptr<UsbPrinter> usbprinter;
std::once_flag usbprinterFlag;

UsbPrinter::UsbPrinter(std::shared_ptr<UsbBackend> backend)
: _worker(std::make_unique<doPrinting>(std::move(backend)))
, _bluetooth(new BluetoothClient(this)) {
	// Started in the constructor's body, when the worker, the mutexes and the list already exist
	// for the thread to use. The thread begins with a wait, so its first attempt comes one period
	// after this.
	_watchdog = std::thread([=] { checkPrinterTask(); });
	// Sender and receiver are the same object, but the default connection type still compares
	// threads: a signal emitted on another thread is queued, and the slot runs on the thread this
	// object belongs to.
	QObject::connect(
		this,
		&UsbPrinter::signalSeviceChanged,
		this,
		&UsbPrinter::slotsDeviceChanged);
	connectBluetooth();
}

UsbPrinter::~UsbPrinter() {
	{
		// The flag is set under the mutex the watchdog waits with. Set without it, the change
		// could fall between the watchdog's check of the flag and its sleep, the wake-up would be
		// lost, and join() would last until the period ran out.
		const auto lock = std::lock_guard(_watchdogMutex);
		_closing = true;
	}
	_watchdogCondition.notify_all();
	_watchdog.join();
	// No arrival or departure may reach a session on its way out.
	_worker->usb().stopHotplug();
}

std::shared_ptr<UsbPrinter> UsbPrinter::getInstance() {
	return getInstanceOn(nullptr);
}

std::shared_ptr<UsbPrinter> UsbPrinter::getInstanceOn(
		std::shared_ptr<UsbBackend> backend) {
	// Only the first call makes a session; a backend passed by a later call is ignored. Callers
	// that arrive during the first call block here until the session stands.
	std::call_once(usbprinterFlag, [&] {
		std::atomic_store(
			&usbprinter,
			std::make_shared<UsbPrinter>(std::move(backend)));
		// Released before the slot itself goes, so that the threads that
		// end with the session find it gone rather than half destroyed.
		std::atexit([] {
			std::atomic_store(&usbprinter, std::shared_ptr<UsbPrinter>());
		});
	});
	return usbprinter;
}

std::shared_ptr<UsbPrinter> UsbPrinter::existingInstance() {
	// Can run while another thread is inside the first getInstanceOn() or while the exit handler
	// empties the slot, hence the atomic load to match their atomic stores.
	return std::atomic_load(&usbprinter);
}

void UsbPrinter::notifyPrinterListChanged(int value) {
	crl::post_main(this, [=] {
		_printerListChanged.fire_copy(value);
	});
}

void UsbPrinter::notifyFirmwareInfo(FirmwareInfo info) {
	crl::post_main(this, [=] {
		_firmwareInfo.fire_copy(info);
	});
}

void UsbPrinter::startUsb() {
	auto &usb = _worker->usb();
	// Registered before the scan: registration does not report devices already present, so a
	// printer plugged in between a scan and a later registration would be seen by neither.
	usb.startHotplug();

	const auto table = allow_dev_list();
	auto found = std::list<PrinterBaseInfo>();
	if (const auto devices = usb.backend().devices()) {
		for (const auto &device : *devices) {
			const auto descriptor = device->descriptor();
			if (!descriptor) {
				break;
			}
			// The loop goes on after a match, as several rows may carry the same ids. Each such
			// row reads the string again, with its 200 ms wait, and the name check below keeps
			// just the record of the first row.
			for (const auto &row : table->rows()) {
				if (row.vendorId != descriptor->vendorId
					|| row.productId != descriptor->productId) {
					continue;
				}
				const auto serial = ReadDeviceSerial(
					*device,
					*descriptor,
					kScanSerialWaitMs);
				if (serial.isEmpty()) {
					continue;
				}
				DEBUG_LOG(("  Serial Number:            %1"
					).arg(QString::fromLatin1(serial)));
				auto record = ProductTable::RecordFor(row);
				record.busNumber = device->busNumber();
				record.deviceAddress = device->deviceAddress();
				record.viaUsb = 1;
				// The record is listed under the serial-number string, which is why a device that
				// gives none was skipped above.
				SetRecordText(record.name, serial);
				const auto name = RecordText(record.name);
				const auto listed = std::any_of(found.begin(), found.end(), [&](
						const PrinterBaseInfo &entry) {
					return SameName(entry, name);
				});
				if (!listed) {
					found.push_back(record);
				}
			}
		}
	}
	auto first = std::optional<PrinterBaseInfo>();
	{
		// The first entry is copied out and the lock released before connecting, because
		// connectAside() may connect on this very thread, and connect() takes the same
		// non-recursive mutex.
		const auto lock = std::lock_guard(_listMutex);
		_printers = std::move(found);
		if (!_printers.empty()) {
			first = _printers.front();
		}
	}
	if (first) {
		connectAside(*first);
	}
}

void UsbPrinter::connectAside(const PrinterBaseInfo &printer) {
	// Only while none is connected: the callers saw none, but by the
	// time this thread has the connect lock the watchdog, another device
	// signal or the user may have made one, which would be closed as soon
	// as it stands. The thread holds the session as long as it runs; a
	// session that no shared pointer holds connects on the caller's
	// thread.
	auto session = weak_from_this().lock();
	if (!session) {
		auto copy = printer;
		connect(&copy, 1);
		return;
	}
	// The closure keeps its own copy of the record. connect() writes into the record it is given,
	// so each attempt works on a modifiable copy and the list entry is updated separately.
	base::RunTrackedThread([=, session = std::move(session)] {
		auto copy = printer;
		session->connect(&copy, 1);
	});
}

void UsbPrinter::checkPrinterTask() {
	auto lock = std::unique_lock(_watchdogMutex);
	while (true) {
		// The predicate makes a spurious wake-up wait on, and lets a session that is already
		// closing return without sleeping.
		_watchdogCondition.wait_for(
			lock,
			std::chrono::milliseconds(crl::wait(kWatchdogMs)),
			[&] { return _closing.load(); });
		if (_closing) {
			return;
		}
		// A connection attempt can block for seconds. The destructor needs this mutex to set the
		// closing flag, so it must be free during the attempt.
		lock.unlock();
		auto candidates = std::vector<PrinterBaseInfo>();
		if (!_worker->connected()) {
			// Candidates are copied under the list lock and tried without it, since connect()
			// locks the list itself. Entries closed by close() carry noAutoConnect and are passed
			// over.
			const auto list = std::lock_guard(_listMutex);
			for (const auto &entry : _printers) {
				if (!entry.connected && entry.viaUsb && !entry.noAutoConnect) {
					candidates.push_back(entry);
				}
			}
		}
		for (auto &candidate : candidates) {
			if (_closing) {
				break;
			}
			// Once one candidate is connected, the calls for the rest return at once, because they
			// ask for a connection only while idle.
			connect(&candidate, 1);
		}
		lock.lock();
	}
}

ConnectFailure UsbPrinter::connect(PrinterBaseInfo *printer, int onlyIfIdle) {
	if (!printer) {
		return ConnectFailure::None;
	}
	// Held for the whole attempt, so a second caller waits and then sees the outcome of the first
	// in connected(). The mutex is not recursive: nothing called from here may call connect() on
	// this thread. close() does not take it.
	const auto lock = QMutexLocker(&_connectLock);
	if (_worker->connected()) {
		if (onlyIfIdle) {
			return ConnectFailure::None;
		}
		auto current = _worker->connectedPrinter();
		// A printer linked over Bluetooth can carry this mark too, once slotsDeviceChanged() has
		// seen it on USB. close() then picks the link to end by usbConnected, so either case ends
		// the right one.
		if (current.viaUsb) {
			close(&current, false);
		} else {
			stopBluetoothExchange();
			QMetaObject::invokeMethod(_bluetooth, [=] {
				_bluetooth->disconnectFromDevice(false);
			}, Qt::AutoConnection);
		}
		waitTaskEnd(kConnectTaskWaitMs);
	}
	// Checked after the lock and the wait above, both of which may have lasted until the session
	// began to close.
	if (_closing) {
		return ConnectFailure::None;
	}
	auto failure = ConnectFailure::None;
	if (printer->viaUsb == 1) {
		failure = connectUsb(*printer);
		const auto name = RecordText(printer->name);
		// The result is stored on success as well. Silent, Silent for one printer logs once;
		// Silent, None, Silent logs twice, because the success in between replaced the remembered
		// failure.
		const auto told = (_lastFailure == std::make_pair(name, failure));
		_lastFailure = { name, failure };
		if (failure == ConnectFailure::None) {
			return failure;
		} else if (!told) {
			// The watchdog tries again every few seconds: once is enough.
			LOG(("Printer Error: %1 not connected over USB: %2."
				).arg(QString::fromUtf8(name)
				).arg((failure == ConnectFailure::Silent)
					? "no answer to its first status query"
					: (failure == ConnectFailure::Garbled)
					? "its answer to its first status query was unreadable"
					: "not found on the bus, or it could not be opened"));
		}
		_worker->updatePrintContext([](PrintContext &context) {
			context.model = 0;
		});
		_worker->notifyConnectionState(3);
	}
	// A printer known on both transports gets here when its USB attempt failed, so Bluetooth is
	// the fallback. The call may only be queued, so None here says that the attempt was handed
	// over and not that it succeeded.
	if (printer->viaBluetooth == 1) {
		// The link lives on the main thread.
		const auto name = QString::fromUtf8(RecordText(printer->name));
		QMetaObject::invokeMethod(_bluetooth, [=] {
			_bluetooth->connectToDevice(name, BluetoothClient::ModeAuto);
		}, Qt::AutoConnection);
		return ConnectFailure::None;
	}
	// The failed printer gives up its place at the front: [A, B] becomes [B, A], and the next
	// connection to the first entry tries B.
	moveToEnd(RecordText(printer->name));
	return failure;
}

ConnectFailure UsbPrinter::connectUsb(PrinterBaseInfo &printer) {
	_worker->resetForConnection(PrinterExchange::Transport::Usb, printer.model);
	auto &usb = _worker->usb();
	usb.close();

	auto devices = usb.backend().devices();
	if (!devices) {
		return ConnectFailure::NotFound;
	}
	auto opened = std::optional<UsbOpenDevice>();
	for (const auto &device : *devices) {
		const auto descriptor = device->descriptor();
		// Vendor and product ids are equal for two units of one model, so bus number and device
		// address must match too. Both come from the scan or from the latest arrival.
		if (!descriptor
			|| descriptor->vendorId != uint32(printer.vendorId)
			|| descriptor->productId != uint32(printer.productId)
			|| device->busNumber() != printer.busNumber
			|| device->deviceAddress() != printer.deviceAddress) {
			continue;
		}
		auto handle = device->open();
		if (!handle || !descriptor->serialNumberIndex) {
			continue;
		}
		const auto index = descriptor->serialNumberIndex;
		auto serial = ReadSerial(*handle, index);
		const auto found = FindPrinterInterface(
			*device,
			descriptor->configurations);
		if (!found) {
			continue;
		}
		// The string is only a name here, so a device that stays mute after the retries is still
		// used under its recorded name. The closing check keeps the destructor, which joins the
		// watchdog, from waiting out all the retries.
		for (auto i = 0; i != kSerialRetries && serial.isEmpty(); ++i) {
			if (_closing) {
				return ConnectFailure::NotFound;
			}
			crl::sleep(kSerialRetryMs);
			serial = ReadSerial(*handle, index);
		}
		auto result = UsbOpenDevice();
		result.handle = std::move(handle);
		result.vendorId = descriptor->vendorId;
		result.productId = descriptor->productId;
		result.interfaceNumber = found->number;
		result.endpointIn = found->endpointIn;
		result.endpointOut = found->endpointOut;
		result.deviceName = serial.isEmpty()
			? RecordText(printer.name)
			: serial;
		opened = std::move(result);
		break;
	}
	// Lets go of the listed devices; from here on only the open handle is used. On the failure
	// paths below it is still owned by `opened`, which closes it on return.
	devices = std::nullopt;
	if (!opened) {
		return ConnectFailure::NotFound;
	}
	auto &handle = *opened->handle;
	const auto number = opened->interfaceNumber;
	if (handle.claimInterface(number) != UsbError::Success) {
		if (handle.kernelDriverActive(0) == 1) {
			LOG(("USB Kernel Driver Active "));
			if (handle.kernelDriverActive(0) != 1) {
				LOG(("Kernel Driver Detached "));
			}
		}
		handle.detachKernelDriver(number);
		// The next attempt finds the interface free; this one has failed.
		[[maybe_unused]] const auto again = handle.claimInterface(number);
		return ConnectFailure::NotFound;
	}
	usb.open(std::move(*opened));
	// The worker's exchange needs the open link, so the device is handed over before this first
	// query and closed again if the query fails. Nothing is marked connected until the printer has
	// answered.
	if (!_worker->heartbeat_check(0)) {
		usb.close();
		// An answer that was read but is no sign of life counts as
		// unreadable.
		switch (_worker->linkFailure()) {
		case ExchangeFailure::Silent: return ConnectFailure::Silent;
		case ExchangeFailure::Gone: return ConnectFailure::NotFound;
		case ExchangeFailure::None:
		case ExchangeFailure::Garbled:
		case ExchangeFailure::Other: break;
		}
		return ConnectFailure::Garbled;
	}

	printer.connected = 1;
	printer.usbConnected = 1;
	printer.cutCapable = _worker->cutCapable() ? 1 : 0;
	_worker->setConnectedPrinter(printer);
	_worker->resetControlState();
	const auto headVariant = _worker->headVariant();
	_worker->updatePrintContext([&](PrintContext &context) {
		context.applyModel(printer.model, headVariant);
	});

	// Versions are not asked for while the update task runs. The connected record was already
	// stored above, so it stands without them if the query is skipped or fails.
	if (!doPrinting::isRunUpdateTask
		&& _worker->getVersion(
			printer.hardwareVersion,
			printer.firmwareVersion,
			printer.serialNumber)) {
		const auto keepSerial = !KeepsNoSerial(RecordText(printer.name));
		_worker->updateConnectedPrinter([&](PrinterBaseInfo &connected) {
			std::memcpy(
				connected.hardwareVersion,
				printer.hardwareVersion,
				kVersionSize);
			std::memcpy(
				connected.firmwareVersion,
				printer.firmwareVersion,
				kVersionSize);
			SetRecordText(
				connected.serialNumber,
				keepSerial ? RecordText(printer.serialNumber) : QByteArray());
			SetRecordText(connected.name, RecordText(printer.name));
		});
	}
	_worker->startPrintTask();
	_worker->notifyConnectionState(1);

	const auto name = RecordText(printer.name);
	auto listed = false;
	{
		// The check and the marking share one hold of the list lock. close() stops the worker
		// first and clears the marks under this lock afterwards, so a stop is either noticed here
		// or clears the marks once they are set.
		const auto lock = std::lock_guard(_listMutex);
		// A stop that came while this connection was being made leaves
		// the link closed: the list must not show it connected.
		if (!_worker->connected()) {
			return ConnectFailure::NotFound;
		}
		// `printer` is the caller's copy, so the list's own entry has to be marked separately.
		for (auto &entry : _printers) {
			if (SameName(entry, name)) {
				entry.connected = 1;
				entry.usbConnected = 1;
				SetRecordText(
					entry.serialNumber,
					RecordText(printer.serialNumber));
				listed = true;
				break;
			}
		}
	}
	if (listed) {
		RememberPrinterModel(name);
	}
	notifyPrinterListChanged(1);
	return ConnectFailure::None;
}

void UsbPrinter::moveToEnd(const QByteArray &name) {
	const auto lock = std::lock_guard(_listMutex);
	if (_printers.size() < 2) {
		return;
	}
	const auto i = std::find_if(_printers.begin(), _printers.end(), [&](
			const PrinterBaseInfo &entry) {
		return SameName(entry, name);
	});
	if (i != _printers.end()) {
		// Splicing relinks the node without copying the record, and iterators to it stay valid.
		_printers.splice(_printers.end(), _printers, i);
	}
}

void UsbPrinter::dropBluetoothScanResults() {
	const auto lock = std::lock_guard(_listMutex);
	for (auto i = _printers.begin(); i != _printers.end();) {
		if (!i->viaBluetooth) {
			++i;
		} else if (i->connected || i->viaUsb) {
			// Only the scan mark goes: a connected printer or one on USB must not vanish from the
			// list because a new scan starts.
			i->viaBluetooth = 0;
			++i;
		} else {
			i = _printers.erase(i);
		}
	}
}

void UsbPrinter::slotsDeviceChanged(
		unsigned char busNumber,
		unsigned char deviceAddress,
		unsigned int vendorId,
		unsigned int productId) {
	Q_UNUSED(busNumber);
	Q_UNUSED(deviceAddress);
	DEBUG_LOG(("UsbPrinter::slotsDeviceChanged:%1  %2"
		).arg(vendorId, 0, 16
		).arg(productId, 0, 16));

	// Arrivals that come in meanwhile stay pending for their own signal.
	auto arrivals = std::list<PrinterBaseInfo>();
	{
		const auto lock = std::lock_guard(_listMutex);
		// One call takes all the waiting arrivals, which is why the signal's arguments serve only
		// the log. A later signal may find the list empty; it still goes on to the connection step
		// below.
		arrivals.swap(_pendingUsbArrivals);
	}
	auto &backend = _worker->usb().backend();
	for (auto &arrival : arrivals) {
		auto serial = QByteArray();
		if (const auto devices = backend.devices()) {
			for (const auto &device : *devices) {
				const auto descriptor = device->descriptor();
				if (!descriptor) {
					break;
				} else if (descriptor->vendorId == uint32(arrival.vendorId)
					&& descriptor->productId == uint32(arrival.productId)
					&& device->busNumber() == arrival.busNumber
					&& device->deviceAddress() == arrival.deviceAddress) {
					// Opening the device and reading its string happens without the list lock,
					// which is meant to be held only briefly.
					serial = ReadDeviceSerial(*device, *descriptor);
					break;
				}
			}
		}
		if (serial.isEmpty()) {
			continue;
		}
		SetRecordText(arrival.name, serial);
		// It came over USB: without the mark no connect would try it.
		arrival.viaUsb = 1;
		const auto name = RecordText(arrival.name);

		const auto lock = std::lock_guard(_listMutex);
		const auto i = std::find_if(_printers.begin(), _printers.end(), [&](
				const PrinterBaseInfo &entry) {
			return SameName(entry, name);
		});
		if (i == _printers.end()) {
			// A new printer goes to the front, so the connection step below picks it: with A
			// listed and B arriving the list is [B, A], and B is tried if nothing is connected.
			_printers.push_front(arrival);
			continue;
		}
		i->model = arrival.model;
		i->vendorId = arrival.vendorId;
		i->productId = arrival.productId;
		std::memcpy(i->modelName, arrival.modelName, sizeof(i->modelName));
		// connectUsb() finds the device by these two values, so an entry that kept those of an
		// earlier plug-in would no longer match.
		i->busNumber = arrival.busNumber;
		i->deviceAddress = arrival.deviceAddress;
		i->viaUsb = 1;
		i->usbConnected = 0;
		if (_worker->connected()) {
			_worker->updateConnectedPrinter([&](PrinterBaseInfo &connected) {
				// This is the printer in use over Bluetooth that has now appeared on USB as well.
				// It is only marked as reachable that way; usbConnected stays 0, so close() still
				// ends the Bluetooth link. Its USB string may match either its name or its serial
				// number.
				if (!connected.usbConnected
					&& (SameName(connected, name)
						|| RecordText(connected.serialNumber) == name)) {
					connected.viaUsb = 1;
				}
			});
		}
	}

	auto first = std::optional<PrinterBaseInfo>();
	{
		const auto lock = std::lock_guard(_listMutex);
		if (_printers.empty()) {
			return;
		}
		first = _printers.front();
	}
	if (!_worker->connected()) {
		connectAside(*first);
	}
	notifyPrinterListChanged(1);
}

void UsbPrinter::close(PrinterBaseInfo *printer, bool reconnect) {
	if (!printer) {
		return;
	}
	// Read from the caller's record before anything is stopped; it says which link is in use,
	// while viaUsb only says that the printer can be reached over USB.
	const auto overUsb = (printer->usbConnected == 1);
	if (overUsb) {
		_worker->stop(*printer);
	} else if (_bluetooth) {
		stopBluetoothExchange();
		QMetaObject::invokeMethod(_bluetooth, [=] {
			_bluetooth->disconnectFromDevice(reconnect);
		}, Qt::AutoConnection);
	}
	const auto name = RecordText(printer->name);
	{
		const auto lock = std::lock_guard(_listMutex);
		const auto i = std::find_if(_printers.begin(), _printers.end(), [&](
				const PrinterBaseInfo &entry) {
			return SameName(entry, name);
		});
		if (i != _printers.end()) {
			i->connected = 0;
			if (overUsb) {
				i->usbConnected = 0;
				// Without this the watchdog would reconnect the printer within one period of its
				// being closed.
				i->noAutoConnect = 1;
			}
			_printers.splice(_printers.end(), _printers, i);
		}
	}
	waitTaskEnd(kCloseTaskWaitMs);
}

void UsbPrinter::waitTaskEnd(crl::time step) {
	for (auto i = 0;
		i != kTaskEndWaits && doPrinting::isRunPrintTask && !_closing;
		++i) {
		_worker->waitTaskEnded(step);
	}
}

void UsbPrinter::print(PrintRequest request) {
	const auto context = _worker->printContext();
	// Only image requests are queued, so one that carries text is refused here like one without a
	// connected printer or a usable head width.
	if (!_worker->connected()
		|| context.headDots <= 0
		|| context.alignment > AlignRight
		|| !request.text.isEmpty()) {
		refusePrint(request.progressIndex, request.labelIndex);
		return;
	}
	auto &image = request.image;
	// Model 21 takes the page in its own format.
	auto canvas = QImage();
	if (context.model == kOwnFormatModel) {
		canvas = FitToHead(image, context.headDots, context.alignment, false);
	} else if (image.format() == QImage::Format_Mono
		&& image.width() == context.headDots
		&& image.colorCount() == 2
		&& image.color(0) == 0xFFFFFFFFU
		&& image.color(1) == 0xFF000000U) {
		// One bit on the head already, index 1 black (the print dialog's
		// page): its conversion would give it back as it is.
		canvas = std::move(image);
	} else if (DitherToHead(
			image,
			context.headDots,
			context.alignment,
			_page)) {
		// QImage shares its data implicitly, so this hands over the page without copying its
		// pixels.
		canvas = _page;
	}
	auto job = PrintJob();
	job.copies = 1;
	// Keeps the low eight bits: 260 would become 4.
	job.density = uchar(request.density & 0xFF);
	job.labelType = int32(request.labelType);
	job.cutOption = int32(request.cutOption);
	job.labelIndex = request.labelIndex;
	job.labelTotal = request.labelTotal;
	job.progressIndex = request.progressIndex;
	job.image = std::move(canvas);
	job.writeRfid = request.writeRfid;
	job.rfid = std::move(request.rfid);
	job.text = std::move(request.text);
	job.labelSize = request.labelSize;
	_worker->addJob(std::move(job));
}

void UsbPrinter::refusePrint(int progressIndex, int labelIndex) {
	LOG(("Printer Error: print job %1 refused, no printer is ready for it."
		).arg(progressIndex));
	_worker->notifyPrintProgress(progressIndex, labelIndex, kPrintDisconnected);
}

} // namespace Ui::Platform
