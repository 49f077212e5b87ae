// The printer indicators and the printer list in the assembled editor
// window, on the real printer session over the simulated bus.
#include "MainWindow/home_page.h"
#include "MainWindow/main_widget.h"
#include "Printer/do_printing.h"
#include "Printer/printer_models.h"
#include "Printer/usb_printer.h"
#include "ToolBar/device_item.h"
#include "ToolBar/device_state.h"
#include "ToolBar/device_view.h"
#include "ToolBar/tool_bar.h"
#include "Dialog/content.h"
#include "Dialog/layer_widget.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/view.h"
#include "ui/platform/rp_window.h"
#include "support/editor_window.h"
#include "support/label_document.h"
#include "support/sim_printer.h"
#include "support/sim_session.h"
#include "support/sim_usb_bus.h"
#include "support/test_artifacts.h"
#include "base/event_filter.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace Tests {
namespace {

using namespace Ui::Platform;

constexpr auto kWaitMs = 20000;
constexpr auto kModel = 1;

const auto kDocument = Tests::CustomDocument();

class DeviceWindow : public EditorWindowSuite {
protected:
	static void SetUpTestSuite() {
		const auto sim = OpenSimSession({ { kModel } }, {}, true);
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
		EditorWindowSuite::SetUp();
		reset();
	}
	void TearDown() override {
		reset();
	}

	static void reset() {
		Session->worker()->stop(0);
		Bus->reset();
		ClearSessionPrinters(*Session);
		QCoreApplication::processEvents();
	}
	// A printer arriving on the hot-plug thread; the session lists and
	// connects it by itself.
	void plug(const QByteArray &name, const QByteArray &serial) {
		auto config = SimPrinterConfig();
		config.model = kModel;
		config.name = allow_dev_list()->modelName(kModel);
		config.serialNumber = serial;
		_printer = std::make_shared<SimPrinter>(config);
		auto device = SimUsbDevice();
		device.vendorId = 0xFFF0;
		device.productId = 0x100 + kModel;
		device.busNumber = 1;
		device.deviceAddress = 5;
		device.serialNumber = name;
		Bus->arrive(device, _printer);
	}
	[[nodiscard]] ToolBar::DeviceState *tile() const {
		return _main->activeToolBar()->deviceState();
	}
	[[nodiscard]] ToolBar::LeftBarDeviceState *card() const {
		return dynamic_cast<ToolBar::LeftBarDeviceState*>(
			_main->homePage()->leftView().deviceState());
	}
	[[nodiscard]] bool waitShown(bool connected) {
		const auto text = connected ? "Connected" : "Disconnected";
		return QTest::qWaitFor([&] {
			return tile()->textLabel()->text() == text
				&& card()->connected() == connected;
		}, kWaitMs);
	}
	[[nodiscard]] ToolBar::DeviceView *list() const {
		return _main->window()->findChild<ToolBar::DeviceView*>();
	}

	static std::shared_ptr<SimUsbBus> Bus;
	static std::shared_ptr<UsbPrinter> Session;
	std::shared_ptr<SimPrinter> _printer;

};

std::shared_ptr<SimUsbBus> DeviceWindow::Bus;
std::shared_ptr<UsbPrinter> DeviceWindow::Session;

TEST_F(DeviceWindow, PlugPressDisconnectAndUnplug) {
	ASSERT_NE(open(kDocument), nullptr);
	const auto window = _main->window();
	ASSERT_NE(tile(), nullptr);
	ASSERT_NE(card(), nullptr);
	EXPECT_TRUE(tile()->isVisible());
	ASSERT_TRUE(waitShown(false));
	SaveArtifact(window->grab().toImage(), "device_window_disconnected");

	plug("PLH01-WIN", "SN-WIN");
	ASSERT_TRUE(waitShown(true));
	EXPECT_EQ(card()->nameLabel()->text(), "SN-WIN");
	SaveArtifact(window->grab().toImage(), "device_window_connected");

	// A press on the tool bar's tile opens the list in the window, under
	// the tile, moved left as far as it would run past the window's edge.
	QTest::mousePress(tile(), Qt::LeftButton, {}, QPoint(10, 10));
	QTest::mouseRelease(tile(), Qt::LeftButton, {}, QPoint(10, 10));
	const auto view = list();
	ASSERT_NE(view, nullptr);
	EXPECT_TRUE(view->isVisible());
	EXPECT_TRUE(_main->deviceListOpen());
	const auto corner = tile()->mapTo(window, QPoint());
	EXPECT_EQ(view->pos(), QPoint(
		std::min(corner.x() - 166, window->width() - view->width()),
		corner.y() + 72));
	EXPECT_LT(window->width() - view->width(), corner.x() - 166);
	ASSERT_EQ(view->rows().size(), 1u);
	const auto row = view->rows()[0];
	EXPECT_EQ(row->displayName(), "SN-WIN");
	SaveArtifact(window->grab().toImage(), "device_window_list_open");

	QTest::mouseClick(row->connectButton(), Qt::LeftButton);
	ASSERT_TRUE(waitShown(false));
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return view->rows().size() == 2u;
	}, kWaitMs));
	EXPECT_EQ(view->rows()[1]->connectButton()->text(), "Connect");
	SaveArtifact(window->grab().toImage(), "device_window_disconnected_listed");

	Bus->depart(1, 5);
	ASSERT_TRUE(QTest::qWaitFor([&] { return view->rows().empty(); }, kWaitMs));
	EXPECT_NE(view->emptyRow(), nullptr);
	SaveArtifact(window->grab().toImage(), "device_window_unplugged");

	view->close();
	ASSERT_TRUE(QTest::qWaitFor([&] { return list() == nullptr; }, kWaitMs));
	EXPECT_FALSE(_main->deviceListOpen());
}

TEST_F(DeviceWindow, TheHomeCardOpensTheListBesideIt) {
	_main->window()->show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(_main->window()));
	ASSERT_TRUE(waitShown(false));
	EXPECT_TRUE(card()->isVisible());
	QTest::mousePress(card(), Qt::LeftButton, {}, QPoint(10, 10));
	const auto view = list();
	ASSERT_NE(view, nullptr);
	EXPECT_TRUE(view->fromHome());
	const auto corner = card()->mapTo(_main->window(), QPoint(card()->width() - 1, 0));
	EXPECT_EQ(view->pos(), corner + QPoint(16, -16));
	EXPECT_NE(view->emptyRow(), nullptr);
	SaveArtifact(_main->window()->grab().toImage(), "device_window_home_list");
	delete view;
	EXPECT_FALSE(_main->deviceListOpen());
}

// The list takes no focus when it opens: Escape typed into the window
// under it closes it, from the home card as from the tool bar, and goes
// no further.
TEST_F(DeviceWindow, EscapeWithoutFocusClosesTheList) {
	const auto window = _main->window();
	window->show();
	QApplication::setActiveWindow(window);
	ASSERT_TRUE(QTest::qWaitForWindowActive(window));
	ASSERT_TRUE(waitShown(false));
	auto passed = false;
	// Filters run newest first: the list's own, installed when it shows,
	// sees a key before this one.
	const auto counter = base::install_event_filter(qApp, [&](
			gsl::not_null<QEvent*> e) {
		if (e->type() == QEvent::KeyPress
			&& static_cast<QKeyEvent*>(e.get())->key() == Qt::Key_Escape) {
			passed = true;
		}
		return base::EventFilterResult::Continue;
	});
	const auto removeCounter = std::unique_ptr<QObject>(counter.get());
	// Whether the key went on past the list.
	const auto escape = [&] {
		const auto focus = QApplication::focusWidget();
		const auto target = focus ? focus : window;
		EXPECT_NE(target->window(), list());
		passed = false;
		QTest::keyClick(target, Qt::Key_Escape);
		return passed;
	};

	QTest::mousePress(card(), Qt::LeftButton, {}, QPoint(10, 10));
	ASSERT_NE(list(), nullptr);
	ASSERT_TRUE(list()->isVisible());
	EXPECT_FALSE(escape());
	EXPECT_TRUE(QTest::qWaitFor([&] { return list() == nullptr; }, kWaitMs));
	EXPECT_FALSE(_main->deviceListOpen());

	ASSERT_NE(open(kDocument), nullptr);
	QTest::mousePress(tile(), Qt::LeftButton, {}, QPoint(10, 10));
	QTest::mouseRelease(tile(), Qt::LeftButton, {}, QPoint(10, 10));
	ASSERT_NE(list(), nullptr);
	ASSERT_TRUE(list()->isVisible());
	EXPECT_FALSE(escape());
	EXPECT_TRUE(QTest::qWaitFor([&] { return list() == nullptr; }, kWaitMs));
	EXPECT_FALSE(_main->deviceListOpen());

	// With no list open, Escape is the window's again.
	EXPECT_TRUE(escape());
}

// The list is a window of its own kind above the main window: a dialog a
// key opens there closes it, else the list would cover the dialog.
TEST_F(DeviceWindow, ADialogOpenedByAKeyClosesTheList) {
	const auto view = open(kDocument);
	ASSERT_NE(view, nullptr);
	view->labelScene()->addShape(QPointF(5, 5));
	view->setSaved(false);
	const auto window = _main->window();
	window->show();
	QApplication::setActiveWindow(window);
	ASSERT_TRUE(QTest::qWaitForWindowActive(window));
	ASSERT_TRUE(waitShown(false));
	for (const auto key : { Qt::Key_S, Qt::Key_O }) {
		SCOPED_TRACE(key);
		if (const auto main = dynamic_cast<Ui::RpWindow*>(window)) {
			// As the editor tells the menu bar of an edit.
			main->updateTitleMenuBar(view);
		}
		QTest::mousePress(tile(), Qt::LeftButton, {}, QPoint(10, 10));
		QTest::mouseRelease(tile(), Qt::LeftButton, {}, QPoint(10, 10));
		ASSERT_NE(list(), nullptr);
		ASSERT_TRUE(list()->isVisible());
		QTest::keyClick(window, key, Qt::ControlModifier);
		ASSERT_NE(topLayer(), nullptr);
		EXPECT_TRUE(QTest::qWaitFor([&] { return list() == nullptr; }, kWaitMs));
		EXPECT_FALSE(_main->deviceListOpen());
		Dialog::hideDialog();
		QCoreApplication::processEvents();
	}
}

} // namespace
} // namespace Tests
