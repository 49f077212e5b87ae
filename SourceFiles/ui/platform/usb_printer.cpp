/*
 * Builds the shared printer session on the first request and carries list-change notices to the
 * main thread.
 */
#include "ui/platform/usb_printer.h"

#include "Printer/do_printing.h"
#include "Printer/usb_backend.h"
#include "base/debug_log.h"
#include "crl/crl_on_main.h"

namespace Ui::Platform {

std::shared_ptr<UsbPrinter> usbprinter;
std::once_flag usbprinterFlag;

UsbPrinter::UsbPrinter(std::shared_ptr<UsbBackend> backend)
: _worker(std::make_unique<doPrinting>(std::move(backend))) {
}

UsbPrinter::~UsbPrinter() = default;

std::shared_ptr<UsbPrinter> UsbPrinter::getInstance() {
	return getInstanceOn(nullptr);
}

std::shared_ptr<UsbPrinter> UsbPrinter::getInstanceOn(
		std::shared_ptr<UsbBackend> backend) {
	// Only the first call builds the session: a backend given later is ignored, and a first
	// getInstance() passes null. Concurrent first callers wait here until the session exists.
	std::call_once(usbprinterFlag, [&] {
		usbprinter = std::make_shared<UsbPrinter>(std::move(backend));
	});
	return usbprinter;
}

void UsbPrinter::notifyPrinterListChanged(int value) {
	crl::post_main(this, [=] {
		_printerListChanged.fire_copy(value);
	});
}

void UsbPrinter::scanBluetooth(
		BluetoothClient::ConnectionMode mode,
		bool autoConnect) {
	Q_UNUSED(autoConnect);

	if (_scanning) {
		return;
	}
	_scanning = true;
	DEBUG_LOG(("Printer Info: Bluetooth scan requested, mode %1.").arg(
		int(mode)));
}

} // namespace Ui::Platform
