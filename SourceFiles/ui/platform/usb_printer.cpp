#include "ui/platform/usb_printer.h"

#include "base/debug_log.h"

namespace Ui::Platform {

std::shared_ptr<UsbPrinter> usbprinter;
std::once_flag usbprinterFlag;

UsbPrinter::UsbPrinter() = default;

UsbPrinter::~UsbPrinter() = default;

std::shared_ptr<UsbPrinter> UsbPrinter::getInstance() {
	std::call_once(usbprinterFlag, [] {
		usbprinter = std::make_shared<UsbPrinter>();
	});
	return usbprinter;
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
