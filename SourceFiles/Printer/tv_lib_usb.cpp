/*
 * Follows printers as they are plugged in and out, and carries request/reply exchanges with the
 * open one. startHotplug registers one callback for both events and starts a thread that pumps the
 * backend; hotplug_callback then matches the device against the product table and updates the
 * session's printer list under the session's list mutex. Separately, open takes over a device
 * handle, usbWrite exchanges frames through it and close gives it up, all under _mutex.
 * stopHotplug has to run before the backend goes, and the destructor sees to that.
 */
#include "Printer/tv_lib_usb.h"

#include "Printer/do_printing.h"
#include "Printer/printer_models.h"
#include "Printer/printer_protocol.h"
#include "base/debug_log.h"
#include "crl/crl_wait.h"
#include "Printer/usb_printer.h"

#include <algorithm>
#include <cstring>

namespace Ui::Platform {
namespace {

constexpr auto kIdleSleepMs = 2;
constexpr auto kEventsSleepMs = 1;
constexpr auto kStopWaitMs = 500;
constexpr auto kStopWaits = 10;

} // namespace

TvLibUsb::TvLibUsb(std::shared_ptr<UsbBackend> backend)
: _backend(backend ? std::move(backend) : CreateLibUsbBackend()) {
	// A missing USB library is only logged and the object stays usable: with nothing open,
	// usbWrite answers NoDevice.
	if (!_backend->available()) {
		LOG(("Printer Error: USB is not available (%1), printers are "
			"found over Bluetooth only."
			).arg(_backend->unavailableReason()));
	}
}

TvLibUsb::~TvLibUsb() {
	// The event thread must be out of the backend before the callbacks
	// go and the library ends.
	stopHotplug();
	close();
}

void TvLibUsb::stopHotplug() {
	_notStarted = true;
	_stopping = true;
	if (_hotplugThread.joinable()) {
		// handleEvents may block while no event comes, so the thread is woken to notice _stopping;
		// without this the join could wait a long time.
		_backend->interruptEvents();
		if (_hotplugThread.get_id() == std::this_thread::get_id()) {
			// The last holder of the session let it go inside a callback.
			_hotplugThread.detach();
		} else {
			_hotplugThread.join();
		}
	}
	for (auto *callback : { &_arrivalCallback, &_departureCallback }) {
		if (*callback) {
			_backend->deregisterHotplug(**callback);
			*callback = std::nullopt;
		}
	}
}

void TvLibUsb::startHotplug() {
	// The exchange lets only the first of several calls through. The flag is cleared even when the
	// backend has no hot-plug, so later calls return here as well.
	if (!_notStarted.exchange(false) || !_backend->hasHotplug()) {
		return;
	}
	const auto callback = [=](UsbDevice &device, UsbHotplugEvent event) {
		return hotplug_callback(device, event);
	};
	_arrivalCallback = _backend->registerHotplug(
		UsbHotplugEvent::Arrived,
		callback);
	_departureCallback = _backend->registerHotplug(
		UsbHotplugEvent::Left,
		callback);
	if (_arrivalCallback && _departureCallback) {
		_hotplugThread = std::thread([=] { hotplug_thread(); });
	} else {
		LOG(("Printer Error: USB hot-plug registration failed."));
	}
}

void TvLibUsb::hotplug_thread() {
	while (!_stopping) {
		if (_notStarted) {
			crl::sleep(kIdleSleepMs);
		} else {
			_backend->handleEvents();
			crl::sleep(kEventsSleepMs);
		}
	}
}

// Every path returns 0, also for devices that are ignored: libusb drops a hot-plug registration
// whose callback returns nonzero.
int TvLibUsb::hotplug_callback(UsbDevice &device, UsbHotplugEvent event) {
	const auto descriptor = device.descriptor();
	if (!descriptor) {
		return 0;
	}
	const auto table = allow_dev_list();
	const auto row = table->findByIds(
		descriptor->vendorId,
		descriptor->productId);
	if (!row) {
		return 0;
	}
	auto record = ProductTable::RecordFor(*row);
	// Two printers of one model share vendor and product, so the bus and address are needed for
	// sameUsbDevice to tell them apart.
	record.busNumber = device.busNumber();
	record.deviceAddress = device.deviceAddress();

	const auto session = UsbPrinter::getInstance();
	if (!session) {
		// The program is ending.
		return 0;
	}
	const auto worker = session->worker();
	auto listed = std::optional<PrinterBaseInfo>();
	const auto same = [&](const PrinterBaseInfo &entry) {
		return entry.sameUsbDevice(record);
	};
	{
		// The entry is copied, since a pointer into the list could dangle once the lock is
		// released. An arrival is queued only when the list does not hold the device yet.
		const auto lock = std::lock_guard(session->listMutex());
		const auto &printers = session->printers();
		const auto i = std::find_if(printers.begin(), printers.end(), same);
		if (i != printers.end()) {
			listed = *i;
		} else if (event == UsbHotplugEvent::Arrived) {
			session->pendingUsbArrivals().push_back(record);
		}
	}
	if (listed && event == UsbHotplugEvent::Left) {
		// Stopping reaches back into the list, so it runs outside the lock.
		if (worker->connected()
			&& listed->connected
			&& listed->usbConnected
			&& worker->stop(record)) {
			// Gives a running print task up to 10 x 500 ms, five seconds, to end, then goes on
			// whether it ended or not.
			for (auto i = 0;
				i != kStopWaits && doPrinting::isRunPrintTask;
				++i) {
				crl::sleep(kStopWaitMs);
			}
		}
		{
			const auto lock = std::lock_guard(session->listMutex());
			auto &printers = session->printers();
			// Searched again because the list may have changed while the lock was released. A
			// printer also known over Bluetooth stays listed and loses just its USB flags; any
			// other is erased.
			const auto i = std::find_if(printers.begin(), printers.end(), same);
			if (i != printers.end() && i->viaBluetooth) {
				i->viaUsb = i->usbConnected = i->noAutoConnect = 0;
				const auto name = RecordText(i->name);
				worker->updateConnectedPrinter([&](PrinterBaseInfo &connected) {
					if (!connected.usbConnected
						&& (RecordText(connected.name) == name
							|| RecordText(connected.serialNumber) == name)) {
						connected.viaUsb = 0;
					}
				});
			} else if (i != printers.end()) {
				printers.erase(i);
			}
		}
		session->notifyPrinterListChanged(0);
	}
	// Sent for a listed printer too, not just for one newly queued.
	if (event == UsbHotplugEvent::Arrived) {
		Q_EMIT session->signalSeviceChanged(
			record.busNumber,
			record.deviceAddress,
			uint(record.vendorId),
			uint(record.productId));
	}
	return 0;
}

void TvLibUsb::open(UsbOpenDevice device) {
	// close locks _mutex itself, so it must come before the lock here: a std::mutex cannot be
	// taken twice by one thread.
	close();
	const auto lock = std::lock_guard(_mutex);
	_handle = std::move(device.handle);
	_vendorId = device.vendorId;
	_productId = device.productId;
	_interface = device.interfaceNumber;
	_endpointIn = device.endpointIn;
	_endpointOut = device.endpointOut;
	WriteRecordText(_deviceName, kDeviceNameSize, device.deviceName);
}

void TvLibUsb::close() {
	const auto lock = std::lock_guard(_mutex);
	// The interface is released while the handle is still valid; dropping the handle then closes
	// the device. The ids and name are left as they were, so vendorId() and deviceName() still
	// give the last printer after a close.
	if (_handle) {
		_handle->releaseInterface(_interface);
		_handle = nullptr;
	}
}

bool TvLibUsb::isOpen() const {
	const auto lock = std::lock_guard(_mutex);
	return _handle != nullptr;
}

std::uint16_t TvLibUsb::vendorId() const {
	const auto lock = std::lock_guard(_mutex);
	return _vendorId;
}

std::uint16_t TvLibUsb::productId() const {
	const auto lock = std::lock_guard(_mutex);
	return _productId;
}

QByteArray TvLibUsb::deviceName() const {
	const auto lock = std::lock_guard(_mutex);
	return ReadRecordText(_deviceName, kDeviceNameSize);
}

// `reply` must have room for kMaxReplyLength bytes however short the answer is, as all of them are
// zeroed. _mutex is held over both transfers, each with its own 5-second timeout, so close or
// isOpen on another thread may wait about ten seconds.
bool TvLibUsb::usbWrite(
		const uchar *frame,
		int length,
		uchar *reply,
		int *replyLength,
		int *error) {
	*replyLength = -1;
	std::memset(reply, 0, kMaxReplyLength);
	const auto failed = [&](int code) {
		if (error) {
			*error = code;
		}
		return false;
	};
	const auto lock = std::lock_guard(_mutex);
	if (!_handle) {
		return failed(UsbError::NoDevice);
	}
	auto written = 0;
	// One buffer type serves both directions; an OUT transfer only reads.
	const auto w = _handle->bulkTransfer(
		_endpointOut,
		const_cast<uchar*>(frame),
		length,
		&written,
		kTimeoutMs);
	// Stays 0, the success code, when the write fails or falls short and nothing is read; the log
	// then shows a read that never ran as successful.
	auto r = 0;
	auto ok = false;
	if (w == UsbError::Success && written == length) {
		auto read = 0;
		r = _handle->bulkTransfer(
			_endpointIn,
			reply,
			kMaxReplyLength,
			&read,
			kTimeoutMs);
		*replyLength = read;
		ok = (r == UsbError::Success) && (read > 0) && (reply[0] == kFrameStart);
	}
	if (!ok) {
		DEBUG_LOG(("TvLibUsb::usbWrite error: w %1 %2  r %3 %4"
			).arg(w
			).arg(QString(UsbErrorName(w))
			).arg(r
			).arg(QString(UsbErrorName(r))));
		return failed((w != UsbError::Success) ? w : r);
	}
	return true;
}

} // namespace Ui::Platform
