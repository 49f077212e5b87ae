#pragma once

// The printer details dialog and the firmware update in the assembled
// editor window, on the real printer session over the simulated bus.
#include "Data/data_machine_type.h"
#include "Data/data_manager.h"
#include "Dialog/device_details.h"
#include "Dialog/device_details_panel.h"
#include "Dialog/firmware_update_dialog.h"
#include "Dialog/printer_function_widget.h"
#include "MainWindow/main_widget.h"
#include "Printer/bluetooth_client.h"
#include "Printer/do_printing.h"
#include "Printer/printer_models.h"
#include "Printer/usb_printer.h"
#include "ToolBar/device_item.h"
#include "application/application.h"
#include "support/editor_window.h"
#include "support/fake_http_server.h"
#include "support/scoped_waits.h"
#include "support/sim_bluetooth.h"
#include "support/sim_printer.h"
#include "support/sim_session.h"
#include "support/sim_usb_bus.h"
#include "support/test_artifacts.h"
#include "support/test_integration.h"
#include "support/toast_recorder.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/custom_combo_box.h"
#include "ui/widgets/progress_bar.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUrlQuery>
#include <QtGui/QColor>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace Tests {

using namespace Ui::Platform;
using Dialog::DeviceDetails;
using Row = ToolBar::DeviceView::device_item;

constexpr auto kWaitMs = 20000;
inline const auto kFirmwarePath = QString("/files/fw_2.0.1.bin");
inline const auto kDark = QColor(0x1F, 0x21, 0x24);
inline const auto kGrey = QColor(0x53, 0x56, 0x5A);
inline const auto kAccent = QColor(0x1F, 0xAB, 0xA5);
inline const auto kRed = QColor(0xD4, 0x30, 0x30);
// Label-reporting models with the device settings, label-reporting ones
// without, and neither.
const auto kSettingsName = QByteArray("PLH01-SET");
const auto kLabelName = QByteArray("PLH13-LBL");
const auto kPlainName = QByteArray("PLH20-PLN");
// The prefixed family, whose transfer judges the end of the data.
const auto kPrefixedName = QByteArray("PLH06-PFX");

class DeviceDetailsWindow : public EditorWindowSuite {
protected:
	static void SetUpTestSuite() {
		const auto sim = OpenSimSession(
			{ { 1 }, { 6 }, { 13 }, { 20 } },
			{
				{ "checkLabel", { "PLH01", "PLH13" } },
				{ "deviceSettings", { "PLH01" } },
			},
			true);
		ASSERT_NE(sim.session, nullptr);
		Bus = sim.bus;
		Session = sim.session;
	}
	static void TearDownTestSuite() {
		CloseSimSession();
		Bus = nullptr;
		Session = nullptr;
	}
	void SetUp() override {
		// Polls, reply time-outs and the dialogs' timers, shortened.
		_waits.emplace(20);
		EditorWindowSuite::SetUp();
		reset();
		_main->window()->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(_main->window()));
		_list = new QWidget(_main->window());
		_list->setGeometry(300, 60, 405, 200);
		_list->show();
	}
	void TearDown() override {
		for (const auto dialog : _main->window()->findChildren<DeviceDetails*>()) {
			delete dialog;
		}
		delete _list;
		reset();
		if (_offers) {
			Data::Manager::SetInstanceForTests(nullptr);
			_offers = nullptr;
		}
		_waits.reset();
	}
	static void reset() {
		doPrinting::isRunUpdateTask = false;
		Session->worker()->stop(0);
		Bus->reset();
		ClearSessionPrinters(*Session);
		QCoreApplication::processEvents();
		DeviceDetails::isView = false;
	}

	// A printer of `name`'s model arriving on the hot-plug thread; the
	// session lists and connects it by itself.
	std::shared_ptr<SimPrinter> plug(
			const QByteArray &name,
			Fn<void(SimPrinterConfig&)> configure = nullptr,
			const std::vector<SimFault> &faults = {}) {
		const auto model = name.mid(3, 2).toInt();
		auto config = SimPrinterConfig();
		config.model = model;
		config.name = allow_dev_list()->modelName(model);
		config.serialNumber = QByteArray();
		if (configure) {
			configure(config);
		}
		auto printer = std::make_shared<SimPrinter>(config);
		for (const auto &fault : faults) {
			printer->addFault(fault);
		}
		auto device = SimUsbDevice();
		device.vendorId = 0xFFF0;
		device.productId = 0x100 + model;
		device.busNumber = 1;
		device.deviceAddress = 5;
		device.serialNumber = name;
		Bus->arrive(device, printer);
		const auto connected = QTest::qWaitFor([&] {
			return Session->worker()->connected()
				&& RecordText(Session->worker()->connectedPrinter().name)
					== name;
		}, kWaitMs);
		EXPECT_TRUE(connected) << name.toStdString();
		// The worker's first poll stored the status.
		EXPECT_TRUE(QTest::qWaitFor([&] {
			return printer->requestsAnswered() > 3;
		}, kWaitMs));
		return connected ? printer : nullptr;
	}
	// An opening's settings query gives up while a heartbeat holds the
	// exchange; with waits divided, a heartbeat comes every 150 ms and,
	// under load, can take the moment of a click. The worker's idle wait
	// at its own length leaves the next one seconds away.
	void keepHeartbeatsAway() {
		_waits->keep(doPrinting::kIdleWait);
	}
	[[nodiscard]] static PrinterBaseInfo connected() {
		return Session->worker()->connectedPrinter();
	}

	// The server offers `version` at `resourceUrl` (on itself unless it
	// is a whole address) for "PLH" printers, and the worker asks.
	void offer(const QString &version, const QString &resourceUrl) {
		if (!_offers) {
			_offers = std::make_unique<FakeHttpServer>();
			_offers->useAsBaseUrl("/api");
			Data::Manager::SetInstanceForTests(
				std::make_shared<Data::Manager>(TempRoot()));
			Data::Manager::instance()->machineType().setMachineTypes({
				{ 42, "Label maker", "PLH", 0, QString() },
			});
		}
		const auto url = resourceUrl.contains("://")
			? resourceUrl
			: resourceUrl.isEmpty()
			? QString()
			: _offers->url(resourceUrl);
		_offers->route("/version/firmware", FakeResponse::Reply(
			json11::Json::object{
				{ "firmwareVersionNum", version.toStdString() },
				{ "resourceUrl", url.toStdString() },
				{ "machineType", 42 },
			}));
		Session->worker()->getUpdateInfo();
		EXPECT_TRUE(QTest::qWaitFor([&] {
			return connected().hasUpdate != 0 || url.isEmpty();
		}, kWaitMs));
	}

	// The server offers `version` until the printer reports it.
	void offerUntilUpdated(const QString &version, const QByteArray &image) {
		offer(version, kFirmwarePath);
		const auto url = _offers->url(kFirmwarePath).toStdString();
		_offers->route("/version/firmware", [=](const FakeRequest &request) {
			const auto current = QUrlQuery(request.query).queryItemValue(
				"firmwareVersion");
			const auto offered = (current != version);
			return FakeResponse::Reply(json11::Json::object{
				{ "firmwareVersionNum", offered ? version.toStdString() : "" },
				{ "resourceUrl", offered ? url : "" },
				{ "machineType", 42 },
			});
		});
		_offers->route(kFirmwarePath, FakeResponse::Ok(image));
	}

	// One page to the connected printer, as the print dialog sends it.
	static void printPage(int index = 1) {
		auto request = PrintRequest();
		request.image = Generate(GeneratedPage::Typical, 384, 120);
		request.cutOption = CutOptionOff;
		request.density = 8;
		request.labelIndex = index;
		request.labelTotal = 1;
		request.progressIndex = index;
		request.labelSize = QSize(48, 15);
		Session->print(std::move(request));
	}

	// The printer's row in the list with the printer connected, and the
	// dialog its Settings button opens.
	Row *row() {
		if (!_row) {
			_row = new Row(true, connected(), false, QString());
			_row->setParent(_list);
			_row->setList(_list);
			_row->show();
		}
		return _row;
	}
	DeviceDetails *openDetails() {
		QTest::mouseClick(row()->settingsButton(), Qt::LeftButton);
		const auto dialogs = _main->window()->findChildren<DeviceDetails*>();
		EXPECT_EQ(dialogs.size(), 1);
		return dialogs.isEmpty() ? nullptr : dialogs.back();
	}
	[[nodiscard]] bool waitGone() {
		return QTest::qWaitFor([&] {
			return _main->window()->findChildren<DeviceDetails*>().isEmpty();
		}, kWaitMs);
	}

	// The setting frames the printer received, as hex.
	[[nodiscard]] static std::vector<QByteArray> settingFrames(
			const SimPrinter &printer) {
		auto result = std::vector<QByteArray>();
		for (const auto &frame : printer.framesNow()) {
			if (frame.size() == 8
				&& (uchar(frame[3]) == 0x14 || uchar(frame[3]) == 0x16)) {
				result.push_back(frame.toHex(' ').toUpper());
			}
		}
		return result;
	}
	[[nodiscard]] static int settingQueries(const SimPrinter &printer) {
		return int(printer.logNow().count("settings query"));
	}

	static std::shared_ptr<SimUsbBus> Bus;
	static std::shared_ptr<UsbPrinter> Session;
	std::optional<ScopedWaits> _waits;
	std::unique_ptr<FakeHttpServer> _offers;
	QWidget *_list = nullptr;
	Row *_row = nullptr;

};

inline std::shared_ptr<SimUsbBus> DeviceDetailsWindow::Bus;
inline std::shared_ptr<UsbPrinter> DeviceDetailsWindow::Session;

} // namespace Tests
