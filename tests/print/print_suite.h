#pragma once

#include "support/editor_window.h"
#include "support/scoped_waits.h"
#include "support/sim_printer.h"

#include <QtCore/QByteArray>

#include <memory>
#include <vector>

namespace Ui::Platform {
class UsbPrinter;
} // namespace Ui::Platform

namespace Tests {

class SimUsbBus;

// The real editor window over the printer session on the simulated bus,
// with the product table of the print dialog's tests: models 1, 6, 21,
// 22 and 25, and prefix lists that keep the structure of the packed ones.
class PrintSuite : public EditorWindowSuite {
protected:
	static void SetUpTestSuite();
	static void TearDownTestSuite();

	void SetUp() override;
	void TearDown() override;

	// Plugs a printer of `model` whose USB name is `name` and connects
	// it; its record then reads that name. `headVariant` is the
	// resolution code its status reports. Null when it did not connect.
	std::shared_ptr<SimPrinter> connectPrinter(
		int model,
		const QByteArray &name,
		bool cutter = false,
		const QByteArray &labelId = QByteArray(),
		int headVariant = 0);
	// The same for a printer of `config`, whose name the USB name
	// replaces.
	std::shared_ptr<SimPrinter> connectPrinter(
		SimPrinterConfig config,
		const QByteArray &name);
	// Waits until the worker's newest status reports the loaded label
	// `labelId`.
	[[nodiscard]] bool waitLabel(const QByteArray &labelId);
	// Ends the connection and empties the bus.
	void disconnectPrinter();
	// Waits until the worker's newest status has `errorCode`.
	[[nodiscard]] bool waitErrorCode(int errorCode);

	static std::shared_ptr<SimUsbBus> Bus;
	static std::shared_ptr<Ui::Platform::UsbPrinter> Session;

	// The prefixes the suite's table holds.
	static constexpr auto kNoLabelType = "PLN";
	static constexpr auto kCutter = "PLR";
	static constexpr auto kCutterNoLabelType = "PLC";
	static constexpr auto kPrintMode = "PLP";
	static constexpr auto kSecondCutterNames = "PLV";
	static constexpr auto kDensityFromZero = "PLZ";
	static constexpr auto kCheckLabel = "PLH";

};

} // namespace Tests
