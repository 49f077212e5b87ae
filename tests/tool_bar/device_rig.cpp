/*
 * Keeps one printer session on a simulated bus for the whole suite and gives each test a clean
 * state of it. Open fills the globals and Close empties them; a DeviceRig uses them unchecked, so
 * it may exist only between the two. plugUsb and discover bring devices in, and the session's list
 * is read back as copies, which waitFor can poll while events keep running. The label helpers at
 * the end judge elided text.
 */
#include "device_rig.h"

#include "Printer/bluetooth_client.h"
#include "Printer/do_printing.h"
#include "Printer/printer_models.h"
#include "Printer/usb_printer.h"
#include "support/fake_http_server.h"
#include "support/sim_bluetooth.h"
#include "support/sim_printer.h"
#include "support/sim_session.h"
#include "support/sim_usb_bus.h"
#include "support/test_application.h"
#include "ui/style/style_core_scale.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

namespace Tests {
namespace {

using namespace Ui::Platform;

// An upper limit, not a delay: the wait ends as soon as its condition holds.
constexpr auto kWaitMs = 20000;

std::shared_ptr<SimUsbBus> Bus;
std::shared_ptr<UsbPrinter> Session;
QList<QString> SavedPrefixes;

[[nodiscard]] SimPrinterConfig Config(int model, const QByteArray &serial) {
	auto result = SimPrinterConfig();
	result.model = model;
	// The product table's model name, not the name under which plugUsb or discover presents the
	// device.
	result.name = allow_dev_list()->modelName(model);
	result.serialNumber = serial;
	return result;
}

} // namespace

bool DeviceRig::Open() {
	const auto sim = OpenSimSession(
		{ { 1 }, { 6 }, { 13 }, { 20 }, { 22 } },
		{
			{ "settingsHidden", { "PLXA", "PLXB" } },
			{ "model21Family", { "PLH21" } },
		},
		true);
	Bus = sim.bus;
	Session = sim.session;
	// `preFix` is a global that Close puts back, so each Open needs its Close before the next one.
	SavedPrefixes = preFix;
	preFix = { "PLH", "PLX" };
	return Session != nullptr;
}

void DeviceRig::Close() {
	preFix = SavedPrefixes;
	// The globals let go of the session and the bus first, so they do not keep them alive past
	// CloseSimSession.
	Session = nullptr;
	Bus = nullptr;
	CloseSimSession();
}

DeviceRig::DeviceRig()
: _server([] {
	// Members are built in declaration order, so the base URL is set before the application
	// starts, and the application is destroyed before the server.
	auto result = std::make_unique<FakeHttpServer>();
	result->useAsBaseUrl("/api");
	return result;
}())
, _application(std::make_unique<TestApplication>())
, _adapter(std::make_shared<SimBluetoothAdapter>()) {
	Session->bluetooth()->setPlatform(_adapter);
	reset();
}

DeviceRig::~DeviceRig() {
	// Printers go while the adapter is still attached. The members outlive this body, so events
	// handled at its end still find the application and the adapter.
	reset();
	Session->bluetooth()->setPlatform(nullptr);
	QCoreApplication::processEvents();
}

UsbPrinter &DeviceRig::session() {
	return *Session;
}

SimUsbBus &DeviceRig::bus() {
	return *Bus;
}

void DeviceRig::reset() {
	doPrinting::isRunUpdateTask = false;
	// The worker stops before the bus and the records are cleared, so it does not poll devices
	// that are being taken away.
	Session->worker()->stop(0);
	Bus->reset();
	ClearSessionPrinters(*Session);
	QCoreApplication::processEvents();
}

std::shared_ptr<SimPrinter> DeviceRig::plugUsb(
		const QByteArray &name,
		int model,
		uchar address,
		const QByteArray &serial,
		const std::vector<SimFault> &faults) {
	// The product id is 0x100 plus the model, so model 22 is 0x116. A model without a row in the
	// table returns null before anything is plugged in.
	const auto row = allow_dev_list()->findByIds(
		0xFFF0,
		0x100 + uint32(model));
	if (!row) {
		return nullptr;
	}
	auto device = SimUsbDevice();
	device.vendorId = 0xFFF0;
	device.productId = 0x100 + model;
	device.busNumber = 1;
	device.deviceAddress = address;
	// The USB serial number carries the name that the session lists; the `serial` argument goes
	// into the printer's own configuration.
	device.serialNumber = name;
	auto printer = std::make_shared<SimPrinter>(Config(model, serial));
	for (const auto &fault : faults) {
		printer->addFault(fault);
	}
	Bus->arrive(device, printer);
	// Waits for the entry only; a caller that needs the connection waits for `connected` itself.
	if (!waitFor([&] { return entry(name).has_value(); })) {
		return nullptr;
	}
	return printer;
}

void DeviceRig::discover(
		const QString &name,
		int model,
		int address,
		bool fails,
		const QByteArray &serial) {
	auto device = SimBluetoothDevice();
	// The number is written in decimal and padded to two digits, 4 as 04 and 20 as 20, so it has
	// to stay below 100.
	device.info = ClassicRecord(
		name,
		QString("00:00:00:00:02:%1").arg(address, 2, 10, QChar('0')));
	device.printer = std::make_shared<SimPrinter>(
		Config(model, serial.isEmpty() ? name.toUtf8() : serial));
	device.connectFails = fails;
	// Copied here because the device is moved into the adapter on the next line, and the report
	// still needs it.
	const auto info = device.info;
	_adapter->addDevice(std::move(device));
	// The scan has to be running before the adapter reports the device and ends the discovery.
	Session->scanBluetooth(BluetoothClient::ModeAuto, false);
	_adapter->report(info);
	_adapter->finishDiscovery();
}

std::vector<PrinterBaseInfo> DeviceRig::printers() const {
	return SessionPrinters(*Session);
}

std::optional<PrinterBaseInfo> DeviceRig::entry(const QByteArray &name) const {
	for (const auto &entry : printers()) {
		if (RecordText(entry.name) == name) {
			return entry;
		}
	}
	return std::nullopt;
}

bool DeviceRig::waitFor(std::function<bool()> condition) {
	return QTest::qWaitFor(condition, kWaitMs);
}

std::unique_ptr<QWidget> ListStandIn(int height) {
	auto result = std::make_unique<QWidget>();
	result->setFixedSize(style::ConvertScale(405), height);
	result->setStyleSheet("QWidget{background: #ffffff;}");
	result->show();
	return result;
}

::testing::AssertionResult WholeOrElided(
		QLabel *label,
		const QString &whole) {
	label->ensurePolished();
	const auto shown = label->text();
	const auto room = label->contentsRect().width();
	const auto metrics = label->fontMetrics();
	const auto trace = QString("\"%1\" for \"%2\" in %3 px").arg(
		shown,
		whole,
		QString::number(room)).toStdString();
	// Overflow is tested first, for whole and elided texts alike. An elided one must then be a
	// prefix: "Search Ag…" without its last character begins "Search Again". It also needs the
	// tooltip and a whole text that really does not fit.
	if (metrics.horizontalAdvance(shown) > room) {
		return ::testing::AssertionFailure() << "cut off: " << trace;
	} else if (shown == whole) {
		return label->toolTip().isEmpty()
			? ::testing::AssertionSuccess()
			: (::testing::AssertionFailure() << "tooltip on whole: " << trace);
	} else if (!shown.endsWith(QChar(0x2026))
		|| !whole.startsWith(shown.chopped(1))) {
		return ::testing::AssertionFailure() << "not elided: " << trace;
	} else if (label->toolTip() != whole) {
		return ::testing::AssertionFailure() << "no tooltip: " << trace;
	} else if (metrics.horizontalAdvance(whole) <= room) {
		return ::testing::AssertionFailure() << "elided though it fits: "
			<< trace;
	}
	return ::testing::AssertionSuccess();
}

QString WholeText(const QLabel *label) {
	// Relies on the rule checked above, that only an elided label has a tooltip.
	return label->toolTip().isEmpty() ? label->text() : label->toolTip();
}

} // namespace Tests
