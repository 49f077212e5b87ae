#include "Printer/do_printing.h"

#include "Printer/usb_printer.h"

#include <algorithm>

namespace Ui::Platform {

std::atomic<bool> doPrinting::isRunPrintTask = false;
std::atomic<bool> doPrinting::isRunUpdateTask = false;

doPrinting::doPrinting(std::shared_ptr<UsbBackend> backend)
: _usb(std::move(backend))
, _exchange(_usb) {
}

doPrinting::~doPrinting() = default;

bool doPrinting::usbWrite(
		const uchar *frame,
		int length,
		int *replyLength,
		bool skipStatus) {
	return _exchange.usbWrite(frame, length, replyLength, skipStatus);
}

PrinterBaseInfo doPrinting::connectedPrinter() const {
	const auto lock = std::lock_guard(_printerMutex);
	return _connectedPrinter;
}

void doPrinting::setConnectedPrinter(const PrinterBaseInfo &printer) {
	{
		const auto lock = std::lock_guard(_printerMutex);
		_connectedPrinter = printer;
	}
	_connected = true;
}

void doPrinting::updateConnectedPrinter(Fn<void(PrinterBaseInfo&)> change) {
	const auto lock = std::lock_guard(_printerMutex);
	change(_connectedPrinter);
}

void doPrinting::stop(int reason) {
	const auto lock = std::unique_lock(_stopMutex, std::try_to_lock);
	if (!lock.owns_lock() || (reason == 0 && !_connected)) {
		return;
	}
	_connected = false;
	_usb.close();
	const auto printer = connectedPrinter();
	if (const auto session = UsbPrinter::getInstance()) {
		const auto list = std::lock_guard(session->listMutex());
		for (auto &entry : session->printers()) {
			if (entry.vendorId == printer.vendorId
				&& entry.productId == printer.productId
				&& RecordText(entry.name) == RecordText(printer.name)) {
				entry.connected = 0;
			}
		}
	}
	{
		const auto lock = std::lock_guard(_printerMutex);
		_connectedPrinter = PrinterBaseInfo();
	}
	isRunPrintTask = false;
}

bool doPrinting::stop(const PrinterBaseInfo &printer) {
	if (!_connected || !connectedPrinter().sameUsbDevice(printer)) {
		return false;
	}
	stop(0);
	return true;
}

} // namespace Ui::Platform
