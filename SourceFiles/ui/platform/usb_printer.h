#pragma once

#include "Printer/printer_records.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/platform/bluetooth_client.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <list>
#include <memory>
#include <mutex>

namespace Ui::Platform {

class doPrinting;
class UsbBackend;

// The printer session for USB and Bluetooth printers, one per process.
// It owns the print-job worker with its USB transport, whose hot-plug
// events fill the printer list and the pending USB arrivals. Until the
// session is built it connects to no printer and scans for nothing, so
// starting the application opens no device and no Bluetooth adapter.
class UsbPrinter final : public QObject {
	Q_OBJECT

public:
	// Without a backend the program's libusb one is made.
	explicit UsbPrinter(std::shared_ptr<UsbBackend> backend = nullptr);
	UsbPrinter(const UsbPrinter &other) = delete;
	UsbPrinter &operator=(const UsbPrinter &other) = delete;
	~UsbPrinter();

	[[nodiscard]] static std::shared_ptr<UsbPrinter> getInstance();
	// The session, made on `backend` when this call is the first: tests
	// put their simulated bus under it.
	[[nodiscard]] static std::shared_ptr<UsbPrinter> getInstanceOn(
		std::shared_ptr<UsbBackend> backend);

	// Model lookups, defined with the printer models
	// (Printer/printer_models.cpp). The model type of a printer name from
	// the local "machine_type" table: its name, or with `asId` its id as
	// decimal text; empty when no row's prefix starts the name.
	[[nodiscard]] static QString getPrinterModel(QString name, int asId);
	// The downloaded picture of the longest matching prefix, else the
	// default picture.
	[[nodiscard]] static QString getPrinterImage(QString name);
	// Whether the editor checks the loaded label stock of this printer.
	[[nodiscard]] static bool isCheckLabel(QString name);

	[[nodiscard]] doPrinting *worker() const {
		return _worker.get();
	}

	// The known printers, first preferred, and the USB printers that
	// arrived and wait for their serial-number string. Every use of
	// either holds listMutex(); it is held only briefly.
	[[nodiscard]] std::mutex &listMutex() {
		return _listMutex;
	}
	[[nodiscard]] std::list<PrinterBaseInfo> &printers() {
		return _printers;
	}
	[[nodiscard]] std::list<PrinterBaseInfo> &pendingUsbArrivals() {
		return _pendingUsbArrivals;
	}

	// 1 after a connection or resolved arrivals, 0 after a USB printer
	// left; fired on the main thread from whichever thread notifies.
	[[nodiscard]] rpl::producer<int> printerListChanged() const {
		return _printerListChanged.events();
	}
	void notifyPrinterListChanged(int value);

	// A second start while scanning is ignored.
	void scanBluetooth(BluetoothClient::ConnectionMode mode, bool autoConnect);

	[[nodiscard]] bool scanning() const {
		return _scanning;
	}

Q_SIGNALS:
	// A known USB printer arrived: bus, address, vendor and product id.
	void signalSeviceChanged(
		unsigned char busNumber,
		unsigned char deviceAddress,
		unsigned int vendorId,
		unsigned int productId);

private:
	std::unique_ptr<doPrinting> _worker;
	std::mutex _listMutex;
	std::list<PrinterBaseInfo> _printers;
	std::list<PrinterBaseInfo> _pendingUsbArrivals;
	rpl::event_stream<int> _printerListChanged;
	bool _scanning = false;

};

// The slot getInstance fills once, under its once-flag.
extern std::shared_ptr<UsbPrinter> usbprinter;
extern std::once_flag usbprinterFlag;

} // namespace Ui::Platform
