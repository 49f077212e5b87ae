#pragma once

#include "Printer/printer_records.h"
#include "support/sim_printer.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QWidget;

namespace Ui::Platform {
class UsbPrinter;
} // namespace Ui::Platform

namespace Tests {

class FakeHttpServer;
class SimBluetoothAdapter;
class SimUsbBus;
class TestApplication;

// The process's printer session on the simulated bus, with its hot-plug
// thread and its Bluetooth link on a simulated adapter, as the printer
// list sees it: printers arrive on USB, are found by scans, connect and
// fail to connect for real.
class DeviceRig final {
public:
	// Once per process: the product table of models 1, 6, 13, 20 and 22,
	// the list's prefix lists and the session.
	[[nodiscard]] static bool Open();
	static void Close();

	DeviceRig();
	DeviceRig(const DeviceRig &other) = delete;
	DeviceRig &operator=(const DeviceRig &other) = delete;
	~DeviceRig();

	[[nodiscard]] static Ui::Platform::UsbPrinter &session();
	[[nodiscard]] static SimUsbBus &bus();
	[[nodiscard]] SimBluetoothAdapter &adapter() const {
		return *_adapter;
	}
	[[nodiscard]] TestApplication &application() const {
		return *_application;
	}

	// A printer that arrives on USB under `name`, reporting `serial` in
	// its version reply; the session lists it and connects it when
	// nothing else is connected, misbehaving as `faults` say from the
	// start (the worker polls it at once). Null when it never shows in
	// the list.
	std::shared_ptr<SimPrinter> plugUsb(
		const QByteArray &name,
		int model,
		uchar address,
		const QByteArray &serial,
		const std::vector<SimFault> &faults = {});
	// A printer that a Bluetooth scan finds; its version reply reports
	// `serial`, or the device name when that is empty.
	void discover(
		const QString &name,
		int model,
		int address,
		bool fails,
		const QByteArray &serial = QByteArray());

	[[nodiscard]] std::vector<Ui::Platform::PrinterBaseInfo> printers() const;
	[[nodiscard]] std::optional<Ui::Platform::PrinterBaseInfo> entry(
		const QByteArray &name) const;
	[[nodiscard]] static bool waitFor(std::function<bool()> condition);

	// Forgets every printer and connection.
	void reset();

private:
	// The label-stock task of the application asks it at start.
	std::unique_ptr<FakeHttpServer> _server;
	std::unique_ptr<TestApplication> _application;
	std::shared_ptr<SimBluetoothAdapter> _adapter;

};

// The base of the part suites: the session opened once per suite, a
// fresh rig for every test.
class DeviceSuite : public ::testing::Test {
protected:
	static void SetUpTestSuite() {
		ASSERT_TRUE(DeviceRig::Open());
	}
	static void TearDownTestSuite() {
		DeviceRig::Close();
	}
	void SetUp() override {
		_rig = std::make_unique<DeviceRig>();
	}
	void TearDown() override {
		_rig = nullptr;
	}

	std::unique_ptr<DeviceRig> _rig;

};

// A widget that stands for the printer list around a part under test:
// 405 wide, white, shown.
[[nodiscard]] std::unique_ptr<QWidget> ListStandIn(int height);

// The label shows its whole text when it fits, else as much as fits
// ending in "…" with the whole text as its tooltip: what it shows fits its
// width in the font it paints with.
[[nodiscard]] ::testing::AssertionResult WholeOrElided(
	QLabel *label,
	const QString &whole);

// The whole text of a label that may show it elided.
[[nodiscard]] QString WholeText(const QLabel *label);

} // namespace Tests
