#pragma once

#include "Printer/printer_exchange.h"
#include "Printer/printer_records.h"
#include "Printer/tv_lib_usb.h"
#include "base/basic_types.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace Ui::Platform {

class UsbBackend;

// The print-job worker behind the printer session. It holds the USB
// transport and the exchange every frame goes through, the connected
// printer's record and the stop. Its job queue, task thread and status
// streams are not built yet: it prints nothing.
class doPrinting final {
public:
	// Without a backend the program's libusb one is made.
	explicit doPrinting(std::shared_ptr<UsbBackend> backend = nullptr);
	doPrinting(const doPrinting &) = delete;
	doPrinting &operator=(const doPrinting &) = delete;
	~doPrinting();

	// The task thread runs; a firmware transfer runs.
	static std::atomic<bool> isRunPrintTask;
	static std::atomic<bool> isRunUpdateTask;

	[[nodiscard]] TvLibUsb &usb() {
		return _usb;
	}
	[[nodiscard]] PrinterExchange &exchange() {
		return _exchange;
	}

	// True when the exchange FAILED; name the result at every call:
	// `const auto failed = usbWrite(...)`.
	[[nodiscard]] bool usbWrite(
		const uchar *frame,
		int length,
		int *replyLength,
		bool skipStatus);

	[[nodiscard]] bool connected() const {
		return _connected;
	}
	[[nodiscard]] PrinterBaseInfo connectedPrinter() const;
	// The end of a successful connect: the printer's record in, the
	// connected flag set.
	void setConnectedPrinter(const PrinterBaseInfo &printer);
	// Changes the connected printer's record in place, under its lock.
	void updateConnectedPrinter(Fn<void(PrinterBaseInfo&)> change);

	// Ends the connection: the flag cleared, the USB device closed, the
	// session's entry no longer marked connected, the record zeroed.
	void stop(int reason);
	// Stops only when `printer` is the connected USB device, and says so.
	bool stop(const PrinterBaseInfo &printer);

private:
	TvLibUsb _usb;
	PrinterExchange _exchange;
	std::atomic<bool> _connected = false;
	mutable std::mutex _printerMutex;
	PrinterBaseInfo _connectedPrinter;
	std::mutex _stopMutex;

};

} // namespace Ui::Platform
