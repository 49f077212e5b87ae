/*
 * Puts a table of simulated products in force, opens the process's printer session on the
 * simulated bus and connects printers to it. The table is installed before the session is fetched,
 * and connecting a printer looks its model up there again. A connection plugs the device, lists a
 * matching record and then connects with it; taking it down clears the records, stops the worker
 * and empties the bus. The session's list mutex is held just for the list access, not while the
 * worker connects or stops.
 */
#include "support/sim_session.h"

#include "Printer/do_printing.h"
#include "Printer/printer_models.h"
#include "Printer/tv_lib_usb.h"
#include "Printer/usb_printer.h"
#include "support/sim_usb_bus.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <memory>
#include <mutex>

namespace Tests {
namespace {

constexpr auto kVendor = 0xFFF0;
constexpr auto kFirstProduct = 0x0100;

[[nodiscard]] QJsonObject Row(
		int model,
		int vendor,
		int product,
		const QString &name) {
	return QJsonObject{
		{ "model", model },
		{ "vendorId", vendor },
		{ "productId", product },
		{ "name", name },
	};
}

} // namespace

bool InstallSimProducts(
		const std::vector<SimProduct> &products,
		const SimProductLists &lists) {
	auto rows = QJsonArray{ Row(0, 0, 0, QString()) };
	for (const auto &product : products) {
		// Model 5 without a product id of its own becomes 0x0105 and "PLH05"; model 12 becomes
		// 0x010C and "PLH12".
		rows.append(Row(
			product.model,
			kVendor,
			(product.productId
				? product.productId
				: (kFirstProduct + product.model)),
			QString("PLH%1").arg(product.model, 2, 10, QChar('0'))));
	}
	auto table = QJsonObject{ { "products", rows } };
	for (const auto &[key, prefixes] : lists) {
		table.insert(key, QJsonArray::fromStringList(prefixes));
	}
	const auto parsed = Ui::Platform::ProductTable::Parse(
		QJsonDocument(table).toJson());
	// A table that does not parse leaves the one in force untouched.
	if (!parsed) {
		return false;
	}
	Ui::Platform::InstallProductTable(
		std::make_shared<Ui::Platform::ProductTable>(*parsed));
	return true;
}

SimSession OpenSimSession(
		const std::vector<SimProduct> &products,
		const SimProductLists &lists,
		bool hotplug) {
	if (!InstallSimProducts(products, lists)) {
		return {};
	}
	auto result = SimSession{ SessionBus(), nullptr };
	if (!result.bus) {
		return {};
	}
	result.session = Ui::Platform::UsbPrinter::getInstance();
	if (hotplug) {
		auto &usb = result.session->worker()->usb();
		usb.startHotplug();
		if (!usb.hotplugRunning()) {
			return {};
		}
	}
	return result;
}

void CloseSimSession() {
	Ui::Platform::InstallProductTable(nullptr);
}

std::vector<Ui::Platform::PrinterBaseInfo> SessionPrinters(
		Ui::Platform::UsbPrinter &session) {
	const auto lock = std::lock_guard(session.listMutex());
	// The copy is made before the lock goes, so the caller can walk it while the session changes
	// its own list.
	return { session.printers().begin(), session.printers().end() };
}

void AddSessionPrinter(
		Ui::Platform::UsbPrinter &session,
		const Ui::Platform::PrinterBaseInfo &entry) {
	const auto lock = std::lock_guard(session.listMutex());
	session.printers().push_back(entry);
}

void ClearSessionPrinters(Ui::Platform::UsbPrinter &session) {
	const auto lock = std::lock_guard(session.listMutex());
	session.printers().clear();
	session.pendingUsbArrivals().clear();
}

bool ConnectSimPrinter(
		Ui::Platform::UsbPrinter &session,
		SimUsbBus &bus,
		std::shared_ptr<SimPrinter> printer,
		int model,
		const QByteArray &name) {
	auto device = SimUsbDevice();
	device.vendorId = kVendor;
	device.productId = kFirstProduct + model;
	device.serialNumber = name;
	// Plugging raises no event, so the session learns of the device from the record added below.
	bus.plug(device, std::move(printer));

	using namespace Ui::Platform;
	// The result is dereferenced at once, so the installed table must hold `model` under its
	// default product id: model 5 is looked up as 0x0105.
	auto entry = ProductTable::RecordFor(
		*allow_dev_list()->findByIds(kVendor, device.productId));
	entry.busNumber = device.busNumber;
	entry.deviceAddress = device.deviceAddress;
	entry.viaUsb = 1;
	SetRecordText(entry.name, name);
	AddSessionPrinter(session, entry);
	session.connect(&entry, 0);
	// The connection's own notices reach the main thread first.
	QCoreApplication::processEvents();
	return session.worker()->connected();
}

void DisconnectSimPrinters(Ui::Platform::UsbPrinter &session, SimUsbBus &bus) {
	ClearSessionPrinters(session);
	// The worker stops while its device is still on the bus; notices posted by then are handled at
	// the end, before the next test starts.
	session.worker()->stop(0);
	bus.reset();
	QCoreApplication::processEvents();
}

} // namespace Tests
