// The program as it starts, with the printer session on the simulated bus
// and one simulated printer plugged in, for trying the road of one print
// by hand or under Xvfb. Built with the tests, never installed.
//
//   sim_printer_app [program options] [templates]
//     --no-printer          no printer on the bus
//     --resolution CODE     the printer's resolution code (its head
//                           variant): 0 for 203 dpi, 1 for 300 dpi
//     --label-id ID         the label stock the printer reports loaded
//                           (T40x30 by default)
//     --print-key           presses Ctrl+P on the main window once a
//                           label is open; the print command decides
//                           what follows
//     --answer TEXT         presses the button reading TEXT of the message
//                           box the print command shows, after the shot
//     --dump DIR            writes preview_<page>.png of every page the
//                           preview shows and printed_<job>.png of every
//                           page the printer rebuilt; at the end the image
//                           a firmware update sent as firmware.bin and
//                           every frame the USB printer received, one hex
//                           line each, as frames.log
//     --shot FILE           grabs the screen once the dialog is painted
//                           and checks it: not blank, the dialog at its
//                           style size centred on the window, the preview
//                           panel and the texts painted; a failed check
//                           fails the program
//     --print               presses Print; the program ends with the run,
//                           with status 0 only when every printed page
//                           equals its preview page
//     --bluetooth NAME      a second printer that the Bluetooth scan finds
//     --serial TEXT         the serial number the USB printer reports
//     --error CODE          the USB printer reports this error code
//     --firmware-version TEXT  the firmware version the USB printer
//                           reports
//     --open-printer-list   once the window shows, presses the printer
//                           indicator in front (the tool bar's with a tab
//                           open, else the home page's) and prints where
//                           it is; with --shot grabs the screen with the
//                           list open and ends, with status 0 only when
//                           the list and the indicator paint their texts
// When no print dialog opens after the key press, the program says so
// and ends with status 3.
#include "Database/global.h"
#include "Dialog/content.h"
#include "Dialog/newbie_guide.h"
#include "Dialog/print_preview.h"
#include "Dialog/tip_box.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/home_page.h"
#include "MainWindow/main_widget.h"
#include "MainWindow/main_window.h"
#include "Printer/bluetooth_client.h"
#include "Printer/printer_models.h"
#include "Printer/usb_printer.h"
#include "ToolBar/device_state.h"
#include "ToolBar/device_view.h"
#include "ToolBar/tool_bar.h"
#include "core/application.h"
#include "lang_auto.h"
#include "styles/style_Dialog.h"
#include "platform/platform_launcher.h"
#include "support/find_child.h"
#include "support/sim_bluetooth.h"
#include "support/sim_printer.h"
#include "support/sim_session.h"
#include "support/sim_usb_bus.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr auto kVendor = 0xFFF0;
constexpr auto kModel = 1;
constexpr auto kTickMs = 100;
// Ticks a painted dialog waits before the shot and the press.
constexpr auto kSettleTicks = 5;
// Ticks after the key press without a print dialog before giving up.
constexpr auto kNoDialogTicks = 50;
constexpr auto kNoDialogStatus = 3;

struct Options {
	bool printer = true;
	int resolution = 0;
	bool printKey = false;
	bool print = false;
	QByteArray labelId = "T40x30";
	QString answer;
	bool openList = false;
	QString dump;
	QString shot;
	QString bluetooth;
	QByteArray serial;
	QByteArray firmwareVersion;
	int error = 0;
};

Options Chosen;
std::shared_ptr<Tests::SimPrinter> Printer;
std::shared_ptr<Tests::SimBluetoothAdapter> Adapter;

// What the USB printer received, for a reviewer: the firmware image it
// collected and every frame.
void DumpPrinter() {
	if (Chosen.dump.isEmpty() || !Printer) {
		return;
	}
	const auto folder = QDir(Chosen.dump);
	if (!Printer->upgradeImage().isEmpty()) {
		auto image = QFile(folder.filePath("firmware.bin"));
		if (image.open(QIODevice::WriteOnly)) {
			image.write(Printer->upgradeImage());
		}
	}
	auto frames = QFile(folder.filePath("frames.log"));
	if (frames.open(QIODevice::WriteOnly | QIODevice::Text)) {
		for (const auto &frame : Printer->framesNow()) {
			frames.write(frame.toHex() + '\n');
		}
	}
}

// Pixels of `area` that differ from its most common colour: the ink of
// what is painted over a plain ground.
[[nodiscard]] int InkIn(const QImage &image, QRect area) {
	area &= image.rect();
	auto counts = std::map<QRgb, int>();
	for (auto y = area.top(); y <= area.bottom(); ++y) {
		for (auto x = area.left(); x <= area.right(); ++x) {
			++counts[image.pixel(x, y) & 0xFFFFFF];
		}
	}
	auto most = 0;
	for (const auto &[colour, count] : counts) {
		most = std::max(most, count);
	}
	return area.width() * area.height() - most;
}

// What a user sees once the dialog is painted; each failed check is
// written to the standard error.
[[nodiscard]] bool CheckShot(
		const QImage &shot,
		Dialog::PrintPreview *dialog) {
	auto good = true;
	const auto fail = [&](const QString &text) {
		std::fprintf(stderr, "Shot: %s\n", text.toLocal8Bit().constData());
		good = false;
	};
	if (shot.isNull() || InkIn(shot, shot.rect()) < shot.width()) {
		fail("the screen is blank");
		return false;
	}
	const auto window = dialog->window();
	const auto frame = QRect(dialog->mapToGlobal(QPoint()), dialog->size());
	const auto windowRect = QRect(window->mapToGlobal(QPoint()), window->size());
	if (dialog->size() != st::printPreview.size) {
		fail(QString("the dialog is %1x%2, not %3x%4"
			).arg(dialog->width()
			).arg(dialog->height()
			).arg(st::printPreview.size.width()
			).arg(st::printPreview.size.height()));
	}
	const auto off = frame.center() - windowRect.center();
	if (std::abs(off.x()) > 1 || std::abs(off.y()) > 1) {
		fail(QString("the dialog's centre is off the window's by %1, %2"
			).arg(off.x()).arg(off.y()));
	}
	// The panel's ground left of the picture, and the label's picture
	// on it.
	const auto panel = st::printPreview.previewBg->color.rgb() & 0xFFFFFF;
	const auto ground = frame.topLeft() + QPoint(8, frame.height() / 2);
	if ((shot.pixel(ground) & 0xFFFFFF) != panel) {
		fail("the preview panel is not drawn");
	}
	const auto picture = QRect(frame.topLeft() + QPoint(24, 80), QSize(312, 200));
	if (InkIn(shot, picture) < 200) {
		fail("the preview panel shows no label");
	}
	const auto painted = [&](const char *what, QRect area, int least) {
		if (InkIn(shot, area) < least) {
			fail(QString("%1 is not painted").arg(what));
		}
	};
	const auto at = [](QWidget *widget) {
		return QRect(widget->mapToGlobal(QPoint()), widget->size());
	};
	painted(
		"the title",
		QRect(frame.topLeft() + QPoint(24, 24), QSize(200, 32)),
		40);
	painted("Print", at(dialog->printButton.data()), 20);
	painted("Cancel", at(dialog->cancelButton.data()), 20);
	// One page shows no counter.
	if (dialog->pageCounterLabel->isVisible()) {
		painted("the page counter", at(dialog->pageCounterLabel.data()), 10);
	}
	return good;
}

class Driver final : public QObject {
public:
	Driver() {
		_timer.setInterval(kTickMs);
		QObject::connect(&_timer, &QTimer::timeout, this, [=] { tick(); });
		_timer.start();
	}

private:
	void tick();
	void pressKey();
	[[nodiscard]] bool answerBox();
	void keepPreview();
	void finish();

	QTimer _timer;
	QPointer<Dialog::PrintPreview> _dialog;
	QPointer<MainWindow> _window;
	bool _keyPressed = false;
	bool _answered = false;
	int _waited = 0;
	int _boxPainted = 0;
	bool _pressed = false;
	bool _shotFailed = false;
	int _painted = 0;
	int _firstPage = 0;
	int _copies = 1;
	std::map<int, QImage> _previews;
	qint64 _lastPreview = 0;

};

// A fresh working folder asks for the usage-policy consent first: keep
// it, as a user does, so the print dialog is the top layer.
void AnswerConsent() {
	if (Global::hasSettings()) {
		Global::settings().usagePolicyConsent = 0;
	}
	const auto text = tr::lng_msg_1_9_0_25(tr::now);
	for (const auto window : QApplication::topLevelWidgets()) {
		for (const auto button : window->findChildren<QPushButton*>()) {
			if (button->isVisible() && button->text() == text) {
				button->click();
				return;
			}
		}
	}
}

// A fresh working folder shows the first-use guide over the editor: leave
// it through its button, as a user does.
[[nodiscard]] bool LeaveGuide() {
	if (!Dialog::NewbieGuide::layerVisible()) {
		return true;
	}
	Dialog::NewbieGuide::leaveTutorial(
		Dialog::NewbieGuide::_newbieGuideLayer->content());
	return false;
}

void Driver::tick() {
	AnswerConsent();
	if (!LeaveGuide()) {
		return;
	}
	if (!_keyPressed) {
		pressKey();
		return;
	}
	if (!_dialog && _window) {
		_dialog = Tests::FindChild<Dialog::PrintPreview>(_window);
	}
	if (!_dialog && !_firstPage && !_pressed) {
		if (answerBox()) {
			return;
		} else if (++_waited == kNoDialogTicks) {
			_timer.stop();
			std::printf("No print dialog opened.\n");
			std::fflush(stdout);
			QCoreApplication::exit(kNoDialogStatus);
		}
		return;
	}
	if (_dialog) {
		keepPreview();
		if (_dialog->printRunStarts > 0) {
			_firstPage = _dialog->firstPage;
			_copies = std::max(_dialog->copiesPerPage, 1);
		}
		if (!_dialog->isVisible() || ++_painted < kSettleTicks) {
			return;
		}
		if (_painted == kSettleTicks && !_boxPainted) {
			const auto button = _dialog->printButton.data();
			const auto at = button->mapToGlobal(button->rect().center());
			std::printf("Print button at %d %d\n", at.x(), at.y());
			std::fflush(stdout);
			if (!Chosen.shot.isEmpty()) {
				const auto screen = QGuiApplication::primaryScreen();
				const auto shot = screen->grabWindow(0).toImage();
				shot.save(Chosen.shot);
				_shotFailed = !CheckShot(shot, _dialog.data());
			}
		}
		if (Chosen.print && !_pressed) {
			_pressed = true;
			_dialog->printButton->clicked({}, Qt::LeftButton);
		}
		return;
	}
	if (_firstPage > 0 || _pressed) {
		finish();
	}
}

// Ctrl+P as the keyboard sends it to the main window, once a label is
// open and the editor shows.
void Driver::pressKey() {
	using Graphics::Item::EditorContext;
	const auto scene = EditorContext::Installed()
		? EditorContext::Current().currentScene()
		: nullptr;
	if (!scene) {
		return;
	} else if (Printer) {
		// The loaded label comes with a status reply after the connection.
		const auto printer = Dialog::CurrentPrinter();
		if (!printer.connected
			|| Ui::Platform::GetLabelType(printer.status)
				!= QString::fromUtf8(Chosen.labelId)) {
			return;
		}
	}
	for (const auto widget : QApplication::topLevelWidgets()) {
		if (const auto window = dynamic_cast<MainWindow*>(widget)) {
			_window = window;
		}
	}
	if (!_window || !_window->isVisible()) {
		return;
	}
	_window->activateWindow();
	auto press = QKeyEvent(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier);
	auto release = QKeyEvent(
		QEvent::KeyRelease,
		Qt::Key_P,
		Qt::ControlModifier);
	QCoreApplication::sendEvent(_window, &press);
	QCoreApplication::sendEvent(_window, &release);
	_keyPressed = true;
}

// The print command's message box: shot once painted, then answered.
bool Driver::answerBox() {
	const auto box = _window ? Tests::FindChild<Dialog::TipBox>(_window) : nullptr;
	if (!box || !box->isVisible()) {
		return false;
	} else if (++_boxPainted < kSettleTicks) {
		return true;
	} else if (_boxPainted == kSettleTicks) {
		std::printf("Message box: %s\n", box->option().text.toUtf8().constData());
		std::fflush(stdout);
		if (!Chosen.shot.isEmpty()) {
			const auto screen = QGuiApplication::primaryScreen();
			screen->grabWindow(0).save(Chosen.shot);
		}
	}
	if (!Chosen.answer.isEmpty() && !_answered) {
		for (const auto push : Tests::FindChildren<Ui::PushButton>(box)) {
			if (push->text() == Chosen.answer) {
				_answered = true;
				push->clicked({}, Qt::LeftButton);
				break;
			}
		}
	}
	return true;
}

void Driver::keepPreview() {
	const auto &page = _dialog->pageRaster();
	if (page.isNull() || page.cacheKey() == _lastPreview) {
		return;
	}
	_lastPreview = page.cacheKey();
	_previews[_dialog->currentPage] = page;
	if (!Chosen.dump.isEmpty()) {
		page.save(QDir(Chosen.dump).filePath(
			QString("preview_%1.png").arg(_dialog->currentPage)));
	}
}

void Driver::finish() {
	_timer.stop();
	auto status = _shotFailed ? 1 : 0;
	if (Printer) {
		const auto headBytes = Printer->raster().headBytes;
		const auto &pages = Printer->pages();
		if (pages.empty()) {
			std::fprintf(stderr, "The printer rebuilt no page.\n");
			status = 1;
		}
		for (auto i = 0; i != int(pages.size()); ++i) {
			const auto &printed = pages[i];
			if (!Chosen.dump.isEmpty()) {
				printed.toImage().save(QDir(Chosen.dump).filePath(
					QString("printed_%1.png").arg(i + 1)));
			}
			const auto page = _firstPage + i / _copies;
			const auto preview = _previews.find(page);
			if (preview == end(_previews)) {
				std::fprintf(stderr, "Job %d: page %d was not previewed.\n",
					i + 1,
					page);
				status = 1;
			} else if (printed.rows
				!= Tests::ExpectedRows(preview->second, headBytes)) {
				std::fprintf(stderr, "Job %d: the printed page %d differs "
					"from its preview.\n", i + 1, page);
				status = 1;
			}
		}
	}
	if (Printer && !status) {
		const auto &first = Printer->pages().front();
		std::printf("Printed %d pages equal to their previews, %d x %d dots.\n",
			int(Printer->pages().size()),
			first.headBytes * 8,
			first.lines);
		std::fflush(stdout);
	}
	QCoreApplication::exit(status);
}

// Opens the printer list from the indicator in front once the window
// shows, and checks the picture of the screen.
class ListDriver final : public QObject {
public:
	ListDriver() {
		// The scan takes printers whose names have a known prefix.
		if (!Chosen.bluetooth.isEmpty()) {
			preFix.push_back(Chosen.bluetooth.left(3));
		}
		_timer.setInterval(kTickMs);
		QObject::connect(&_timer, &QTimer::timeout, this, [=] { tick(); });
		_timer.start();
	}

private:
	void tick();
	[[nodiscard]] QWidget *indicator() const;
	[[nodiscard]] bool painted(const QImage &screen, QWidget *widget) const;
	void check(const QImage &screen);

	QTimer _timer;
	QPointer<ToolBar::DeviceView> _list;
	bool _found = false;
	int _ticks = 0;

};

void ListDriver::tick() {
	AnswerConsent();
	const auto main = Core::App().mainWidget();
	if (!main || !main->window()->isVisible() || ++_ticks < kSettleTicks) {
		return;
	}
	if (Adapter && !_found) {
		// A scan of its own finds the Bluetooth printer, as Search Again.
		_found = true;
		const auto session = Ui::Platform::UsbPrinter::getInstance();
		session->scanBluetooth(BluetoothClient::ModeAuto, false);
		Adapter->report(Tests::ClassicRecord(
			Chosen.bluetooth,
			"00:00:00:00:03:01"));
		Adapter->finishDiscovery();
		_ticks = 0;
		return;
	}
	if (!_list) {
		const auto widget = indicator();
		if (!widget || !widget->isVisible()) {
			return;
		}
		const auto at = widget->mapToGlobal(widget->rect().center());
		std::printf("Printer indicator at %d %d\n", at.x(), at.y());
		std::fflush(stdout);
		const auto local = QPointF(widget->rect().center());
		auto press = QMouseEvent(
			QEvent::MouseButtonPress,
			local,
			QPointF(at),
			Qt::LeftButton,
			Qt::LeftButton,
			Qt::NoModifier);
		QApplication::sendEvent(widget, &press);
		auto release = QMouseEvent(
			QEvent::MouseButtonRelease,
			local,
			QPointF(at),
			Qt::LeftButton,
			Qt::NoButton,
			Qt::NoModifier);
		QApplication::sendEvent(widget, &release);
		_list = main->window()->findChild<ToolBar::DeviceView*>();
		_ticks = 0;
		return;
	}
	if (Chosen.shot.isEmpty() || _ticks < 2 * kSettleTicks) {
		return;
	}
	_timer.stop();
	const auto screen = QGuiApplication::primaryScreen()->grabWindow(0);
	screen.save(Chosen.shot);
	check(screen.toImage());
}

QWidget *ListDriver::indicator() const {
	const auto main = Core::App().mainWidget();
	if (main->editorShown() && main->activeToolBar()) {
		return main->activeToolBar()->deviceState();
	}
	return main->homePage()->leftView().deviceState();
}

// Something other than the widget's background shows where it is.
bool ListDriver::painted(const QImage &screen, QWidget *widget) const {
	const auto ratio = screen.devicePixelRatio();
	const auto area = QRect(
		widget->mapToGlobal(QPoint()) * ratio,
		widget->size() * ratio).intersected(screen.rect());
	if (area.isEmpty()) {
		return false;
	}
	const auto background = screen.pixelColor(area.topLeft());
	auto differing = 0;
	for (auto y = area.top(); y <= area.bottom(); ++y) {
		for (auto x = area.left(); x <= area.right(); ++x) {
			differing += (screen.pixelColor(x, y) != background) ? 1 : 0;
		}
	}
	return differing > 10;
}

void ListDriver::check(const QImage &screen) {
	auto status = _list ? 0 : 1;
	auto wanted = QStringList{ "My Device", "Other Devices", "Connected" };
	if (!Chosen.bluetooth.isEmpty()) {
		wanted.push_back("Connect");
	}
	const auto owners = std::vector<QWidget*>{ _list.data(), indicator() };
	for (const auto &text : wanted) {
		auto shown = false;
		for (const auto owner : owners) {
			if (!owner) {
				continue;
			}
			for (const auto label : owner->findChildren<QLabel*>()) {
				shown |= label->isVisible()
					&& (label->text() == text)
					&& painted(screen, label);
			}
			for (const auto button : owner->findChildren<QPushButton*>()) {
				shown |= button->isVisible()
					&& (button->text() == text)
					&& painted(screen, button);
			}
		}
		if (!shown) {
			std::fprintf(stderr, "Not painted: %s\n", qPrintable(text));
			status = 1;
		}
	}
	QCoreApplication::exit(status);
}

void StartDriving() {
	if (Chosen.openList) {
		QTimer::singleShot(0, QCoreApplication::instance(), [] {
			new ListDriver();
		});
	}
	if (Chosen.printKey) {
		QTimer::singleShot(0, QCoreApplication::instance(), [] {
			new Driver();
		});
	}
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartDriving)

int main(int argc, char *argv[]) {
	// Launchers run side by side (CTest -j): each keeps its single-instance
	// socket in a short folder of its own, or the second one would only
	// hand its arguments to the first and end.
	auto runtime = QTemporaryDir("/tmp/tavrio-sim-XXXXXX");
	if (!runtime.isValid()) {
		std::fprintf(stderr, "No runtime folder for the launcher.\n");
		return 1;
	}
	qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));

	auto rest = std::vector<char*>{ argv[0] };
	for (auto i = 1; i < argc; ++i) {
		const auto arg = QByteArray(argv[i]);
		if (arg == "--no-printer") {
			Chosen.printer = false;
		} else if (arg == "--resolution" && i + 1 < argc) {
			Chosen.resolution = std::clamp(std::atoi(argv[++i]), 0, 7);
		} else if (arg == "--print-key") {
			Chosen.printKey = true;
		} else if (arg == "--label-id" && i + 1 < argc) {
			Chosen.labelId = QByteArray(argv[++i]);
		} else if (arg == "--answer" && i + 1 < argc) {
			Chosen.answer = QString::fromLocal8Bit(argv[++i]);
		} else if (arg == "--print") {
			Chosen.print = true;
		} else if (arg == "--dump" && i + 1 < argc) {
			Chosen.dump = QString::fromLocal8Bit(argv[++i]);
			QDir().mkpath(Chosen.dump);
		} else if (arg == "--shot" && i + 1 < argc) {
			Chosen.shot = QString::fromLocal8Bit(argv[++i]);
		} else if (arg == "--bluetooth" && i + 1 < argc) {
			Chosen.bluetooth = QString::fromLocal8Bit(argv[++i]);
		} else if (arg == "--serial" && i + 1 < argc) {
			Chosen.serial = QByteArray(argv[++i]);
		} else if (arg == "--firmware-version" && i + 1 < argc) {
			Chosen.firmwareVersion = QByteArray(argv[++i]);
		} else if (arg == "--error" && i + 1 < argc) {
			Chosen.error = QByteArray(argv[++i]).toInt();
		} else if (arg == "--open-printer-list") {
			Chosen.openList = true;
		} else {
			rest.push_back(argv[i]);
		}
	}
	rest.push_back(nullptr);

	// The session is made on the simulated bus before the start asks for
	// it; the start's USB scan connects the printer plugged here.
	const auto sim = Tests::OpenSimSession({ { kModel } });
	if (!sim.session) {
		std::fprintf(stderr, "The simulated printer session did not open.\n");
		return 1;
	}
	if (Chosen.printer) {
		auto config = Tests::SimPrinterConfig();
		config.model = kModel;
		config.name = "PLN01";
		config.labelId = Chosen.labelId;
		config.headVariant = Chosen.resolution;
		config.serialNumber = Chosen.serial;
		if (!Chosen.firmwareVersion.isEmpty()) {
			config.firmwareVersion = Chosen.firmwareVersion;
		}
		Printer = std::make_shared<Tests::SimPrinter>(config);
		if (Chosen.error != 0) {
			Printer->addFault({ Tests::SimFault::Kind::Error, -1, Chosen.error });
		}
		auto device = Tests::SimUsbDevice();
		device.vendorId = kVendor;
		device.productId = 0x0100 + kModel;
		device.serialNumber = config.name;
		sim.bus->plug(device, Printer);
	}

	if (!Chosen.bluetooth.isEmpty()) {
		Adapter = std::make_shared<Tests::SimBluetoothAdapter>();
		auto device = Tests::SimBluetoothDevice();
		device.info = Tests::ClassicRecord(
			Chosen.bluetooth,
			"00:00:00:00:03:01");
		auto config = Tests::SimPrinterConfig();
		config.model = kModel;
		config.name = Chosen.bluetooth.toUtf8();
		device.printer = std::make_shared<Tests::SimPrinter>(config);
		Adapter->addDevice(std::move(device));
		sim.session->bluetooth()->setPlatform(Adapter);
	}

	auto count = int(rest.size()) - 1;
	auto launcher = Platform::Launcher(count, rest.data());
	base::Integration::Set(&launcher.baseIntegration());
	const auto result = launcher.exec();
	DumpPrinter();
	return result;
}
