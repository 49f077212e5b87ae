/*
 * Gives the part suites rows, printers and a firmware answer to test against, on top of the rig
 * that the base class creates for each test. Rows go under a list widget supplied by the test, and
 * the actions they emit pile up in one vector, in order, until the test reads them. The USB helper
 * returns a snapshot of the session's record once it is connected. The subscriptions share one
 * lifetime, which ends in TearDown after the rig is gone.
 */
#pragma once

// The printer list's parts under a stand-in of the list, on the real
// session: the fixture the part suites share.
#include "ToolBar/device_item.h"
#include "ToolBar/device_state_view.h"
#include "ToolBar/device_warning_view.h"

#include "Data/data_machine_type.h"
#include "Data/data_manager.h"
#include "Dialog/device_details.h"
#include "Dialog/device_details_panel.h"
#include "Printer/bluetooth_client.h"
#include "Printer/do_printing.h"
#include "Printer/printer_error_handler.h"
#include "Printer/usb_printer.h"
#include "core/core_settings.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "support/fake_http_server.h"
#include "support/scoped_waits.h"
#include "support/sim_bluetooth.h"
#include "support/sim_printer.h"
#include "support/sim_usb_bus.h"
#include "support/style_guard.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "support/test_integration.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/combination_button.h"

#include "device_rig.h"

#include <QtGui/QMovie>
#include <QtGui/QFontMetrics>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

namespace Tests {

using namespace Ui::Platform;
using ToolBar::DeviceView;
using Row = DeviceView::device_item;
using Action = std::tuple<int, PrinterBaseInfo>;

const auto kRed = QColor(0xD4, 0x30, 0x30);
const auto kDark = QColor(0x1F, 0x21, 0x24);
const auto kAccent = QColor(0x1F, 0xAB, 0xA5);
const auto kGrey = QColor(0x53, 0x56, 0x5A);

[[nodiscard]] inline PrinterBaseInfo Record(
		const QByteArray &name,
		int model = 1,
		const QByteArray &serial = QByteArray()) {
	auto result = PrinterBaseInfo();
	result.model = model;
	SetRecordText(result.name, name);
	SetRecordText(result.serialNumber, serial);
	return result;
}

[[nodiscard]] inline bool SameImage(const QIcon &a, const QIcon &b) {
	// Compares the pixels drawn at size 16, not the icons' identity: two icons loaded separately
	// are equal if they draw the same, and a difference that shows only at other sizes is missed.
	return a.pixmap(16).toImage() == b.pixmap(16).toImage();
}

class DeviceParts : public DeviceSuite {
protected:
	void SetUp() override {
		// Runs first because it creates `_rig`, which the next statement uses.
		DeviceSuite::SetUp();
		_rig->application().settings().language
			= Core::Settings::Language::English;
	}
	void TearDown() override {
		// The worker's streams fire on its thread: it stops first.
		DeviceSuite::TearDown();
		// Ends the subscriptions of addRow, whose handlers hold a pointer to this fixture.
		_lifetime.destroy();
		// Set only in tests that called serveFirmware; the manager is withdrawn before its server
		// goes.
		if (_server) {
			Data::Manager::SetInstanceForTests(nullptr);
			_server = nullptr;
		}
	}

	// The server's answer to the firmware check of "PLH" printers.
	void serveFirmware(json11::Json::object reply) {
		// The rig has already set a base URL for its own server, so this must run after SetUp to
		// take its place. The route is ready before the manager is installed.
		_server = std::make_unique<Tests::FakeHttpServer>();
		_server->useAsBaseUrl("/api");
		_server->route("/version/firmware", Tests::FakeResponse::Reply(reply));
		Data::Manager::SetInstanceForTests(
			std::make_shared<Data::Manager>(Tests::TempRoot()));
		Data::Manager::instance()->machineType().setMachineTypes({
			{ 42, "Label maker", "PLH", 0, QString() },
		});
	}

	[[nodiscard]] UsbPrinter &session() const {
		return DeviceRig::session();
	}
	// A row under the list's stand-in, its actions recorded.
	Row *addRow(
			QWidget *list,
			bool connected,
			const PrinterBaseInfo &record,
			bool compact = false,
			const QString &connecting = QString()) {
		const auto row = new Row(connected, record, compact, connecting);
		// The list now owns the row and deletes it. Changing the parent also hides a widget, hence
		// the show() at the end, which comes after the subscription so that no action is missed.
		row->setParent(list);
		row->setList(list);
		row->actions() | rpl::with_next([=](const Action &action) {
			actions.push_back(action);
		}, _lifetime);
		row->show();
		return row;
	}
	[[nodiscard]] std::vector<int> codes() const {
		auto result = std::vector<int>();
		for (const auto &[code, record] : actions) {
			result.push_back(code);
		}
		return result;
	}
	// The printer on USB, connected by the session.
	PrinterBaseInfo connectedUsb(
			const QByteArray &name,
			const QByteArray &serial,
			const std::vector<SimFault> &faults = {}) {
		_printer = _rig->plugUsb(name, 1, 4, serial, faults);
		// EXPECT, because gtest's fatal assertions need a void function. After a failure the
		// helper goes on and returns a default record.
		EXPECT_NE(_printer, nullptr);
		EXPECT_TRUE(_rig->waitFor([&] {
			const auto entry = _rig->entry(name);
			return entry && entry->connected;
		}));
		return _rig->entry(name).value_or(PrinterBaseInfo());
	}

	Tests::StyleGuard _style;
	std::shared_ptr<Tests::SimPrinter> _printer;
	std::unique_ptr<Tests::FakeHttpServer> _server;
	std::vector<Action> actions;
	std::atomic<int> _code = 0;
	rpl::lifetime _lifetime;

};

} // namespace Tests
