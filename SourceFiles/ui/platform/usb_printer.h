#pragma once

#include "ui/platform/bluetooth_client.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>
#include <mutex>

namespace Ui::Platform {

// The printer session for USB and Bluetooth printers, one per process.
// Until the printer link is built it knows no printers and scans nothing,
// so starting the application touches no USB bus and no Bluetooth adapter.
class UsbPrinter final : public QObject {
public:
	UsbPrinter();
	UsbPrinter(const UsbPrinter &other) = delete;
	UsbPrinter &operator=(const UsbPrinter &other) = delete;
	~UsbPrinter();

	[[nodiscard]] static std::shared_ptr<UsbPrinter> getInstance();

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

	// A second start while scanning is ignored.
	void scanBluetooth(BluetoothClient::ConnectionMode mode, bool autoConnect);

	[[nodiscard]] bool scanning() const {
		return _scanning;
	}

private:
	bool _scanning = false;

};

// The slot getInstance fills once, under its once-flag.
extern std::shared_ptr<UsbPrinter> usbprinter;
extern std::once_flag usbprinterFlag;

} // namespace Ui::Platform
