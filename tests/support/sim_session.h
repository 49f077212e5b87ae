#pragma once

#include "Printer/printer_records.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace Ui::Platform {
class UsbPrinter;
} // namespace Ui::Platform

namespace Tests {

class SimPrinter;
class SimUsbBus;

// One model of the product table the simulated printers answer to: vendor
// 0xFFF0, product 0x0100 + model unless one is given, named "PLH" and the
// model in two digits.
struct SimProduct {
	int model = 0;
	int productId = 0;
};

// Prefix lists of the table ("noSerial", "shortHeartbeat", ...) by key; an
// empty list is written as one.
using SimProductLists = std::vector<std::pair<QString, QStringList>>;

// Installs as the table in force the empty row of model 0, then `products`
// and `lists`. InstallProductTable(nullptr) returns to the packed table.
// False when the table does not parse.
[[nodiscard]] bool InstallSimProducts(
	const std::vector<SimProduct> &products,
	const SimProductLists &lists = {});

// The process's printer session on the simulated bus, for a suite.
struct SimSession {
	std::shared_ptr<SimUsbBus> bus;
	std::shared_ptr<Ui::Platform::UsbPrinter> session;
};

// Installs the table of `products` and `lists` and opens the session on the
// simulated bus, its hot-plug thread running when `hotplug`. Both null when
// the table does not parse, the session was made on another backend or
// the hot-plug thread does not run. CloseSimSession() returns to the
// packed table; the session itself lives on for the process.
[[nodiscard]] SimSession OpenSimSession(
	const std::vector<SimProduct> &products,
	const SimProductLists &lists = {},
	bool hotplug = false);
void CloseSimSession();

// The session's printer records, read and changed under its list lock.
[[nodiscard]] std::vector<Ui::Platform::PrinterBaseInfo> SessionPrinters(
	Ui::Platform::UsbPrinter &session);
void AddSessionPrinter(
	Ui::Platform::UsbPrinter &session,
	const Ui::Platform::PrinterBaseInfo &entry);
// Forgets the records and the USB arrivals not resolved yet.
void ClearSessionPrinters(Ui::Platform::UsbPrinter &session);

// Plugs `printer` into `bus` as the device of `model` in the table of
// OpenSimSession() with the serial number `name`, lists it in `session`
// as the USB scan lists it and connects to it, the connection's own
// notices let through; true when the session's worker is connected.
[[nodiscard]] bool ConnectSimPrinter(
	Ui::Platform::UsbPrinter &session,
	SimUsbBus &bus,
	std::shared_ptr<SimPrinter> printer,
	int model,
	const QByteArray &name);
// Forgets the session's printers, stops its worker and empties `bus`.
void DisconnectSimPrinters(Ui::Platform::UsbPrinter &session, SimUsbBus &bus);

} // namespace Tests
