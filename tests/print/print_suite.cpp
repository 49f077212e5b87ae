#include "print_suite.h"

#include "Printer/do_printing.h"
#include "Printer/printer_models.h"
#include "Printer/usb_printer.h"
#include "support/sim_session.h"
#include "support/sim_usb_bus.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>

namespace Tests {
namespace {

constexpr auto kWaitMs = 20000;

} // namespace

std::shared_ptr<SimUsbBus> PrintSuite::Bus;
std::shared_ptr<Ui::Platform::UsbPrinter> PrintSuite::Session;

void PrintSuite::SetUpTestSuite() {
	const auto sim = OpenSimSession(
		{ { 1 }, { 6 }, { 21 }, { 22 }, { 25 } },
		{
			{ "noLabelType", {
				"PLB", "PLC", "PLD1", "PLD2", "PLE", "PLF", "PLG", "PLK",
				"PLM", "PLN", "PLP", "PLV" } },
			{ "cutter", { "PLC", "PLR", "PLS2", "PLT2", "PLV" } },
			{ "printMode", { "PLP" } },
			{ "secondCutterNames", { "PLV" } },
			{ "densityFromZero", { "PLZ" } },
			{ "highDensity", { "HD" } },
			{ "checkLabel", { "PLH" } },
		});
	ASSERT_NE(sim.session, nullptr);
	Bus = sim.bus;
	Session = sim.session;
}

void PrintSuite::TearDownTestSuite() {
	CloseSimSession();
	Bus = nullptr;
	Session = nullptr;
}

void PrintSuite::SetUp() {
	EditorWindowSuite::SetUp();
	disconnectPrinter();
}

void PrintSuite::TearDown() {
	disconnectPrinter();
}

std::shared_ptr<SimPrinter> PrintSuite::connectPrinter(
		int model,
		const QByteArray &name,
		bool cutter,
		const QByteArray &labelId,
		int headVariant) {
	auto config = SimPrinterConfig();
	config.model = model;
	config.headVariant = headVariant;
	config.cutCapable = cutter;
	config.labelId = labelId;
	return connectPrinter(config, name);
}

std::shared_ptr<SimPrinter> PrintSuite::connectPrinter(
		SimPrinterConfig config,
		const QByteArray &name) {
	disconnectPrinter();
	const auto model = config.model;
	const auto printer = std::make_shared<SimPrinter>(config);
	return ConnectSimPrinter(*Session, *Bus, printer, model, name)
		? printer
		: nullptr;
}

void PrintSuite::disconnectPrinter() {
	DisconnectSimPrinters(*Session, *Bus);
}

bool PrintSuite::waitLabel(const QByteArray &labelId) {
	const auto worker = Session->worker();
	return QTest::qWaitFor([&] {
		return worker->heartbeat_check(1)
			&& Ui::Platform::GetLabelType(worker->deviceInfo())
				== QString::fromUtf8(labelId);
	}, kWaitMs);
}

bool PrintSuite::waitErrorCode(int errorCode) {
	return QTest::qWaitFor([&] {
		return Session->worker()->deviceInfo().errorCode() == errorCode;
	}, kWaitMs);
}

} // namespace Tests
