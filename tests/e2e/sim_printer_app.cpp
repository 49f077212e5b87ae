// The program as it starts, with the printer session on the simulated bus
// and one simulated printer plugged in, for trying the road of one print
// by hand or under Xvfb. Built with the tests, never installed.
//
//   sim_printer_app [program options] [templates]
//     --no-printer          no printer on the bus
//     --model N             the USB printer's model: 1 (the default), 6,
//                           22 or 25, one of each frame family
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
//                           preview shows and, with --print,
//                           printed_<job>.png of every page the printer
//                           rebuilt; at the end the image a firmware
//                           update sent as firmware.bin and every frame
//                           the USB printer received, one hex line each,
//                           as frames.log
//     --shot FILE           grabs the screen once the dialog is painted
//                           and checks it: not blank, the dialog at its
//                           style size (with the range's room for a label
//                           of several pages) centred on the window, the preview
//                           panel and the texts painted; a failed check
//                           fails the program
//     --range-to N          sets the end of the page range to N once the
//                           dialog is painted, as typed, before --print
//     --print               pages the preview through every page of the
//                           range, presses Print and ends with the run,
//                           with status 0 only when every printed page
//                           equals the preview of its page; the wall clock
//                           stands still at the start, so that a clock
//                           element shows one time in preview and print
//     --quit                ends through the quit command, as Ctrl+Q does,
//                           instead of leaving the event loop: the status
//                           is the run's once the program has ended
//     --fault KIND          the USB printer goes silent, answers garbage
//                           or is unplugged (silence, garbage, unplug)
//                           for good, from the first frame after
//                           --fault-after-bands N bands (0 by default);
//                           with --print the run must fail and say so:
//                           status 0 only when the failure is shown with
//                           the count of the labels that printed, the
//                           print dialog is left as it was set once the
//                           progress dialog is closed, and every page
//                           printed equals its preview
//     --failure-shot FILE   grabs the screen once the failure is painted
//     --name TEXT           the name the USB printer reports (PLN01 by
//                           default): a name of a model with device
//                           settings (PLH03, PLH04) shows them, with the
//                           calibration and the self-test, in its details
//     --bluetooth NAME      a second printer that the Bluetooth scans find;
//                           each scan ends 3 s after it started
//     --serial TEXT         the serial number the USB printer reports
//     --error CODE          the USB printer reports this error code; without
//                           --fault, from --fault-after-bands N bands
//     --firmware-version TEXT  the firmware version the USB printer
//                           reports
//     --check-label         the USB printer's model checks its loaded label:
//                           the program offers to switch the open labels'
//                           stock to the one it reports, which is stored
//                           in the label list at the start (its size from
//                           a name like T50x30)
//     --rfid                the USB printer writes RFID tags; with --print
//                           the tag data each job sent is printed, one
//                           line per memory bank
//     --open-printer-list   once the window shows, presses the printer
//                           indicator in front (the tool bar's with a tab
//                           open, else the home page's) and prints where
//                           it is; with --shot grabs the screen with the
//                           list open and ends, with status 0 only when
//                           the list and the indicator paint their texts
//     --search-again        with the list open, presses its Search Again
//                           twice, each once the scan before has ended,
//                           says what each found and ends (with --shot,
//                           once the list's picture is checked)
//     --open-printer-details  with the list open, presses the connected
//                           printer's settings button, then in its details
//                           the calibration and the self-test, with status
//                           0 only when the printer received both
// When no print dialog opens after the key press, the program says so
// and ends with status 3.
#include "Database/database.h"
#include "Database/global.h"
#include "Dialog/content.h"
#include "Dialog/device_details.h"
#include "Dialog/device_details_panel.h"
#include "Dialog/printer_function_widget.h"
#include "Dialog/newbie_guide.h"
#include "Dialog/copy_line_edit.h"
#include "Dialog/offset_spin_widget.h"
#include "Dialog/print_preview.h"
#include "Dialog/progress.h"
#include "Dialog/tip_box.h"
#include "Dialog/usage_policy.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/widgets/Scene/scene.h"
#include "MainWindow/home_page.h"
#include "MainWindow/main_widget.h"
#include "MainWindow/main_window.h"
#include "Printer/bluetooth_client.h"
#include "Printer/printer_models.h"
#include "Printer/printer_protocol.h"
#include "Printer/usb_printer.h"
#include "ToolBar/device_item.h"
#include "ToolBar/device_state.h"
#include "ToolBar/device_state_view.h"
#include "ToolBar/device_view.h"
#include "ToolBar/tool_bar.h"
#include "application/application.h"
#include "crl/crl_time.h"
#include "lang_auto.h"
#include "styles/style_Dialog.h"
#include "platform/platform_launcher.h"
#include "support/find_child.h"
#include "support/sim_bluetooth.h"
#include "support/sim_printer.h"
#include "support/sim_session.h"
#include "support/sim_usb_bus.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/double_spin_box.h"
#include "ui/widgets/label.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr auto kVendor = 0xFFF0;
constexpr auto kTickMs = 100;
// Ticks a painted dialog waits before the shot and the press.
constexpr auto kSettleTicks = 5;
// Ticks after the key press without a print dialog before giving up.
constexpr auto kNoDialogTicks = 50;
constexpr auto kNoDialogStatus = 3;
// Ticks a failure that still offers Resume waits for the printer to go.
constexpr auto kFailureTicks = 30;
// Ticks the run may take before the program gives up on it.
constexpr auto kRunTicks = 1200;
// A simulated Bluetooth scan, from its start to its end.
constexpr auto kScanMs = crl::time(3000);
// Ticks a search or the printer's answer to the details may take.
constexpr auto kSearchTicks = 150;

struct Options {
	bool printer = true;
	int model = 1;
	std::optional<Tests::SimFault::Kind> fault;
	int faultAfterBands = 0;
	QString failureShot;
	int resolution = 0;
	bool printKey = false;
	bool print = false;
	int rangeTo = 0;
	bool quit = false;
	QByteArray labelId = "T40x30";
	QString answer;
	bool openList = false;
	bool rfid = false;
	bool checkLabel = false;
	QString dump;
	QString shot;
	QString bluetooth;
	QByteArray name = "PLN01";
	bool searchAgain = false;
	bool openDetails = false;
	QByteArray serial;
	QByteArray firmwareVersion;
	int error = 0;
};

Options Chosen;
// The run's status when the quit command ends the program.
int RunStatus = 0;
// The wall clock held by --print.
crl::time HeldWall = 0;

[[nodiscard]] crl::time ReadHeldWall() {
	return HeldWall;
}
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
	// A label of several pages makes room for the range under the
	// dialog's own size.
	const auto &own = st::printPreview.size;
	const auto ranged = dialog->multiRowData || dialog->hasSerialNo;
	const auto expected = ranged
		? QSize(
			own.width(),
			int(own.height() + 1.5 * dialog->cutModeBox->height()))
		: own;
	if (dialog->size() != expected) {
		fail(QString("the dialog is %1x%2, not %3x%4"
			).arg(dialog->width()
			).arg(dialog->height()
			).arg(expected.width()
			).arg(expected.height()));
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
	// What the print dialog is set to, to see it kept after a failure.
	struct Choices {
		int copies = 0;
		int darkness = 0;
		QString from;
		QString to;
		bool allPages = false;
		int horizontalOffset = 0;
		int verticalOffset = 0;

		friend bool operator==(const Choices &a, const Choices &b) {
			return a.copies == b.copies
				&& a.darkness == b.darkness
				&& a.from == b.from
				&& a.to == b.to
				&& a.allPages == b.allPages
				&& a.horizontalOffset == b.horizontalOffset
				&& a.verticalOffset == b.verticalOffset;
		}
		[[nodiscard]] QString text() const {
			return QString("copies %1, darkness %2, range %3-%4%5, "
				"offsets %6 %7"
			).arg(copies
			).arg(darkness
			).arg(from
			).arg(to
			).arg(allPages ? " (all)" : ""
			).arg(horizontalOffset
			).arg(verticalOffset);
		}
	};

	void tick();
	void pressKey();
	[[nodiscard]] bool answerBox();
	void keepPreview();
	// Steps the preview to the next page of the range that was not
	// shown yet; false once every page of it was.
	[[nodiscard]] bool pageThroughRange();
	[[nodiscard]] std::pair<int, int> range() const;
	[[nodiscard]] Choices choices() const;
	// The failure of the run, once painted: said, grabbed, and the
	// progress dialog closed; true when the run is over.
	[[nodiscard]] bool followFailure();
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
	int _pagingTicks = 0;
	int _rangeTicks = 0;
	int _runTicks = 0;
	int _failureTicks = 0;
	bool _failureClosed = false;
	bool _failed = false;
	bool _checksFailed = false;
	Choices _chosen;
	QString _failureCount;

};

// A left click as the mouse sends it, in the middle of `widget`.
void Press(QWidget *widget) {
	const auto local = QPointF(widget->rect().center());
	const auto global = QPointF(widget->mapToGlobal(widget->rect().center()));
	auto press = QMouseEvent(
		QEvent::MouseButtonPress,
		local,
		global,
		Qt::LeftButton,
		Qt::LeftButton,
		Qt::NoModifier);
	QApplication::sendEvent(widget, &press);
	auto release = QMouseEvent(
		QEvent::MouseButtonRelease,
		local,
		global,
		Qt::LeftButton,
		Qt::NoButton,
		Qt::NoModifier);
	QApplication::sendEvent(widget, &release);
}

// A fresh working folder asks for the usage-policy consent first: agree
// or keep it, as a user does, so the print dialog is the top layer.
// False while the question is still up.
[[nodiscard]] bool AnswerConsent() {
	if (Global::hasSettings()) {
		Global::settings().usagePolicyConsent = 0;
	}
	for (const auto window : QApplication::topLevelWidgets()) {
		for (const auto policy : Tests::FindChildren<Dialog::UsagePolicy>(window)) {
			if (!policy->isVisible()) {
				continue;
			}
			const auto keep = policy->keepConsentButton();
			const auto answer = (keep && keep->isVisible())
				? keep
				: policy->agreeButton();
			answer->clicked({}, Qt::LeftButton);
			return false;
		}
	}
	return true;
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
	if (!AnswerConsent() || !LeaveGuide()) {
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
		if (_pressed && ++_runTicks == kRunTicks) {
			std::fprintf(stderr, "The run did not end.\n");
			_checksFailed = true;
			finish();
			return;
		} else if (_pressed && followFailure()) {
			finish();
			return;
		} else if (!_dialog->isVisible() || ++_painted < kSettleTicks) {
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
			if (Chosen.rangeTo > 0 && _rangeTicks < kSettleTicks) {
				if (!_rangeTicks++) {
					_dialog->rangeToEdit->setText(
						QString::number(Chosen.rangeTo));
				}
				return;
			} else if (pageThroughRange()) {
				return;
			}
			_pressed = true;
			_chosen = choices();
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
		// The loaded label comes with a status reply after the connection,
		// in the standard family.
		const auto printer = Dialog::CurrentPrinter();
		const auto standard = (Ui::Platform::FamilyOf(Chosen.model)
			== Ui::Platform::FrameFamily::Standard);
		if (!printer.connected
			|| (standard
				&& Ui::Platform::GetLabelType(printer.status)
					!= QString::fromUtf8(Chosen.labelId))) {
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

std::pair<int, int> Driver::range() const {
	if (_dialog->allPagesRadio->isChecked()) {
		return { 1, _dialog->pageCount };
	} else if (_dialog->customRangeRadio->isChecked()) {
		return {
			_dialog->rangeFromEdit->text().toInt(),
			_dialog->rangeToEdit->text().toInt(),
		};
	}
	return { 1, 1 };
}

bool Driver::pageThroughRange() {
	const auto [from, to] = range();
	for (auto page = from; page <= to; ++page) {
		if (_previews.count(page)) {
			continue;
		}
		const auto next = _dialog->nextPageButton.data();
		if (++_pagingTicks > kRunTicks) {
			// Stays unpreviewed: the comparison says so.
		} else if (page == _dialog->currentPage) {
			// Shown once painted.
			return true;
		} else if (page > _dialog->currentPage && next->isVisible()) {
			Press(next);
			return true;
		}
		std::fprintf(stderr, "The preview cannot show page %d.\n", page);
		_checksFailed = true;
		return false;
	}
	return false;
}

Driver::Choices Driver::choices() const {
	auto result = Choices();
	result.copies = int(std::lround(_dialog->copiesBox->value()));
	result.darkness = int(std::lround(_dialog->darknessBox->value()));
	result.from = _dialog->rangeFromEdit->text();
	result.to = _dialog->rangeToEdit->text();
	result.allPages = _dialog->allPagesRadio->isChecked();
	result.horizontalOffset = _dialog->offsetView->horizontalSpin->value;
	result.verticalOffset = _dialog->offsetView->verticalSpin->value;
	return result;
}

bool Driver::followFailure() {
	const auto progress = _dialog->progressDialog.data();
	if (_failureClosed) {
		// Back at the print dialog, as the user set it.
		if (progress || !_dialog->isVisible()) {
			return false;
		}
		const auto now = choices();
		std::printf("Print dialog kept: %s\n", qPrintable(now.text()));
		std::fflush(stdout);
		if (!(now == _chosen)) {
			std::fprintf(stderr, "The print dialog was set to %s.\n",
				qPrintable(_chosen.text()));
			_checksFailed = true;
		}
		return true;
	} else if (!progress || !progress->failureShown()) {
		return false;
	} else if (!_failed) {
		// Resume is offered while the printer may still come back.
		if (!_dialog->runFailed && ++_failureTicks < kFailureTicks) {
			return false;
		}
		_failed = true;
		_failureTicks = 0;
		_failureCount = progress->counterLabel.text();
		std::printf("Failure shown: %s | %s | %s\n",
			qPrintable(progress->titleLabel.text()),
			qPrintable(_failureCount),
			qPrintable(progress->hintLabel.text()));
		std::fflush(stdout);
		return false;
	} else if (++_failureTicks < kSettleTicks) {
		return false;
	}
	if (!Chosen.failureShot.isEmpty()) {
		QGuiApplication::primaryScreen()->grabWindow(0).save(
			Chosen.failureShot);
	}
	// The user closes the failure.
	_failureClosed = true;
	Press(progress->closeButton.data());
	return false;
}

void Driver::finish() {
	_timer.stop();
	auto status = (_shotFailed || _checksFailed) ? 1 : 0;
	if (Printer) {
		const auto headBytes = Printer->raster().headBytes;
		const auto &pages = Printer->pages();
		if (Chosen.fault) {
			// The run fails, says so, and counts what printed.
			const auto printed = _dialog ? _dialog->printedCount : -1;
			std::printf("The printer rebuilt %d pages, the dialog counted "
				"%d printed.\n", int(pages.size()), printed);
			std::fflush(stdout);
			if (!_failed) {
				std::fprintf(stderr, "No failure was shown.\n");
				status = 1;
			} else if (printed != int(pages.size())
				|| !_failureCount.contains(QString::number(printed))) {
				std::fprintf(stderr, "The failure counts \"%s\".\n",
					qPrintable(_failureCount));
				status = 1;
			}
		} else if (_failed) {
			std::fprintf(stderr, "The run failed.\n");
			status = 1;
		} else if (pages.empty()) {
			std::fprintf(stderr, "The printer rebuilt no page.\n");
			status = 1;
		}
		for (auto i = 0; i != int(pages.size()); ++i) {
			const auto &printed = pages[i];
			// Each entry of the tag block: its bank, its length, its bytes.
			const auto &tag = printed.rfid;
			for (auto at = 0; at + 1 < tag.size();) {
				const auto length = int(uchar(tag[at + 1]));
				std::printf("Job %d tag %d: %s\n",
					i + 1,
					int(uchar(tag[at])),
					tag.mid(at + 2, length).replace('\0', "").constData());
				at += 2 + length;
			}
			std::fflush(stdout);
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
	if (Printer && !status && !Printer->pages().empty()) {
		const auto &first = Printer->pages().front();
		std::printf("Printed %d pages equal to their previews, %d x %d dots.\n",
			int(Printer->pages().size()),
			first.headBytes * 8,
			first.lines);
		std::fflush(stdout);
	}
	if (Chosen.quit) {
		RunStatus = status;
		Core::App().mainWidget()->requestQuitApp();
		return;
	}
	QCoreApplication::exit(status);
}

// Opens the printer list from the indicator in front once the window
// shows, walks its searches and the printer's details when asked, and
// checks the picture of the screen.
class ListDriver final : public QObject {
public:
	ListDriver() {
		_timer.setInterval(kTickMs);
		QObject::connect(&_timer, &QTimer::timeout, this, [=] { tick(); });
		_timer.start();
	}

private:
	void tick();
	[[nodiscard]] QWidget *indicator() const;
	[[nodiscard]] bool painted(const QImage &screen, QWidget *widget) const;
	void check(const QImage &screen);
	// Presses Search Again and waits for the scan to end; true once both
	// searches are done.
	[[nodiscard]] bool searchAgain();
	// Opens the connected printer's details and presses calibration and
	// self-test; true once the printer received both.
	[[nodiscard]] bool walkDetails();
	[[nodiscard]] QPushButton *searchControl() const;
	void fail(const char *text);

	QTimer _timer;
	QPointer<ToolBar::DeviceView> _list;
	int _ticks = 0;
	int _searches = 0;
	// Ticks since the scan was seen ended.
	int _ended = 0;
	bool _searching = false;
	bool _detailsAsked = false;
	bool _actionsPressed = false;

};

void ListDriver::fail(const char *text) {
	_timer.stop();
	std::fprintf(stderr, "%s\n", text);
	QCoreApplication::exit(1);
}

void ListDriver::tick() {
	if (!AnswerConsent()) {
		return;
	}
	const auto main = Core::App().mainWidget();
	if (!main || !main->window()->isVisible() || ++_ticks < kSettleTicks) {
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
		Press(widget);
		_list = main->window()->findChild<ToolBar::DeviceView*>();
		_ticks = 0;
		return;
	}
	if (Chosen.searchAgain && !searchAgain()) {
		return;
	} else if (Chosen.openDetails && !walkDetails()) {
		return;
	} else if (Chosen.openDetails) {
		// The details stand over the list, which they hide.
		_timer.stop();
		if (!Chosen.shot.isEmpty()) {
			QGuiApplication::primaryScreen()->grabWindow(0).save(Chosen.shot);
		}
		QCoreApplication::exit(0);
		return;
	} else if (Chosen.shot.isEmpty()) {
		// Without a shot the list stays open for the user, searched or
		// not.
		_timer.stop();
		if (Chosen.searchAgain) {
			QCoreApplication::exit(0);
		}
		return;
	} else if (_ticks < 2 * kSettleTicks) {
		return;
	}
	_timer.stop();
	const auto screen = QGuiApplication::primaryScreen()->grabWindow(0);
	screen.save(Chosen.shot);
	check(screen.toImage());
}

QPushButton *ListDriver::searchControl() const {
	// With no other printer listed, the empty row carries the search.
	if (const auto empty = _list->emptyRow(); empty && empty->isVisible()) {
		return empty->searchAgainButton();
	}
	return _list->otherDevicesHeader()->searchButton();
}

bool ListDriver::searchAgain() {
	if (_searches == 2) {
		return true;
	} else if (!_list) {
		fail("The printer list closed during the search.");
		return false;
	}
	const auto session = Ui::Platform::UsbPrinter::getInstance();
	if (!_searching) {
		const auto button = searchControl();
		if (!button || !button->isVisible() || !button->isEnabled()
			|| session->scanning()) {
			if (_ticks > kSearchTicks) {
				fail("Search Again cannot be pressed.");
			}
			return false;
		}
		Press(button);
		_searching = true;
		_ended = 0;
		_ticks = 0;
		return false;
	} else if (session->scanning()) {
		if (_ticks > kSearchTicks) {
			fail("The search did not end.");
		}
		_ended = 0;
		return false;
	} else if (++_ended < kSettleTicks) {
		// The list is rebuilt a moment after the scan's end.
		return false;
	}
	const auto button = searchControl();
	if (!button || !button->isEnabled()) {
		if (_ticks > kSearchTicks) {
			fail("The search ended, its button stayed busy.");
		}
		return false;
	}
	auto names = QStringList();
	for (const auto row : _list->rows()) {
		names.push_back(row->displayName());
	}
	++_searches;
	_searching = false;
	std::printf("Search %d ended: %s\n",
		_searches,
		qPrintable(names.join(", ")));
	std::fflush(stdout);
	_ticks = 0;
	return (_searches == 2);
}

bool ListDriver::walkDetails() {
	if (!Printer) {
		fail("No USB printer for its details.");
		return false;
	}
	const auto details = [] {
		for (const auto window : QApplication::topLevelWidgets()) {
			for (const auto dialog
				: Tests::FindChildren<Dialog::DeviceDetails>(window)) {
				if (dialog->isVisible()) {
					return dialog;
				}
			}
		}
		return static_cast<Dialog::DeviceDetails*>(nullptr);
	};
	if (!_detailsAsked) {
		if (!_list) {
			return false;
		}
		for (const auto row : _list->rows()) {
			if (row->record().connected && row->settingsButton()
				&& row->settingsButton()->isVisible()) {
				Press(row->settingsButton());
				_detailsAsked = true;
				_ticks = 0;
				return false;
			}
		}
		if (_ticks > kSearchTicks) {
			fail("The connected printer has no settings button.");
		}
		return false;
	}
	const auto dialog = details();
	if (!dialog || _ticks < kSettleTicks) {
		if (_ticks > kSearchTicks) {
			fail("The printer's details did not open.");
		}
		return false;
	}
	const auto settings = dialog->panel()->settings();
	if (!settings) {
		fail("The printer's details show no device settings.");
		return false;
	}
	const auto sent = [](const char *line) {
		return Printer->logNow().contains(QString::fromLatin1(line));
	};
	if (!_actionsPressed) {
		const auto calibration = settings->calibrationButton();
		const auto selfTest = settings->selfTestButton();
		if (!calibration->isVisible() || !selfTest->isVisible()) {
			fail("Calibration or self-test is not shown.");
			return false;
		}
		Press(calibration);
		Press(selfTest);
		_actionsPressed = true;
		_ticks = 0;
		return false;
	} else if (!sent("settings 16 1 20") || !sent("settings 16 2 255")) {
		if (_ticks > kSearchTicks) {
			fail("The printer did not receive calibration and self-test.");
		}
		return false;
	} else if (_ticks < 2 * kSettleTicks) {
		// The toast of the answer is painted for the shot.
		return false;
	}
	std::printf("Calibration sent\nSelf-test sent\n");
	std::fflush(stdout);
	return true;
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

// The stock a label-checking printer reports, as the label list keeps it
// once fetched: the switch offer names a stock the program knows. Its size
// is read from a name like "T50x30" (40 x 30 mm otherwise).
void StoreReportedStock() {
	auto label = Core::Label();
	label.labelId = "SIM-" + QString::fromUtf8(Chosen.labelId);
	label.labelName = QString::fromUtf8(Chosen.labelId);
	label.width = 40.f;
	label.height = 30.f;
	label.labelType = 2;
	const auto size = QString::fromUtf8(Chosen.labelId).mid(1).split('x');
	if (size.size() == 2) {
		auto width = false;
		auto height = false;
		const auto w = size[0].toFloat(&width);
		const auto h = size[1].toFloat(&height);
		if (width && height && w > 0.f && h > 0.f) {
			label.width = w;
			label.height = h;
		}
	}
	Global::insertOrReplaceLabel(label);
}

void StartDriving() {
	if (Chosen.checkLabel && Chosen.printer) {
		// Once the start has the settings the label list is written with.
		QTimer::singleShot(0, QCoreApplication::instance(), [] {
			Database::Database::WhenOpen(StoreReportedStock);
		});
	}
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
		} else if (arg == "--range-to" && i + 1 < argc) {
			Chosen.rangeTo = std::max(std::atoi(argv[++i]), 0);
		} else if (arg == "--quit") {
			Chosen.quit = true;
		} else if (arg == "--print") {
			Chosen.print = true;
		} else if (arg == "--dump" && i + 1 < argc) {
			// The program works in its working folder: a relative path
			// is taken from where it was started.
			Chosen.dump = QFileInfo(QString::fromLocal8Bit(argv[++i]))
				.absoluteFilePath();
			QDir().mkpath(Chosen.dump);
		} else if (arg == "--shot" && i + 1 < argc) {
			Chosen.shot = QFileInfo(QString::fromLocal8Bit(argv[++i]))
				.absoluteFilePath();
		} else if (arg == "--failure-shot" && i + 1 < argc) {
			Chosen.failureShot = QFileInfo(QString::fromLocal8Bit(argv[++i]))
				.absoluteFilePath();
		} else if (arg == "--model" && i + 1 < argc) {
			Chosen.model = std::atoi(argv[++i]);
			if (Chosen.model != 1 && Chosen.model != 6
				&& Chosen.model != 22 && Chosen.model != 25) {
				std::fprintf(stderr, "No simulated model %s.\n", argv[i]);
				return 2;
			}
		} else if (arg == "--fault" && i + 1 < argc) {
			using Kind = Tests::SimFault::Kind;
			const auto kind = QByteArray(argv[++i]);
			if (kind == "silence") {
				Chosen.fault = Kind::Hung;
			} else if (kind == "garbage") {
				Chosen.fault = Kind::Garbage;
			} else if (kind == "unplug") {
				Chosen.fault = Kind::Unplug;
			} else {
				std::fprintf(stderr, "No fault %s.\n", kind.constData());
				return 2;
			}
		} else if (arg == "--fault-after-bands" && i + 1 < argc) {
			Chosen.faultAfterBands = std::max(std::atoi(argv[++i]), 0);
		} else if (arg == "--bluetooth" && i + 1 < argc) {
			Chosen.bluetooth = QString::fromLocal8Bit(argv[++i]);
		} else if (arg == "--name" && i + 1 < argc) {
			Chosen.name = QByteArray(argv[++i]);
		} else if (arg == "--search-again") {
			Chosen.searchAgain = Chosen.openList = true;
		} else if (arg == "--open-printer-details") {
			Chosen.openDetails = Chosen.openList = true;
		} else if (arg == "--serial" && i + 1 < argc) {
			Chosen.serial = QByteArray(argv[++i]);
		} else if (arg == "--firmware-version" && i + 1 < argc) {
			Chosen.firmwareVersion = QByteArray(argv[++i]);
		} else if (arg == "--error" && i + 1 < argc) {
			Chosen.error = QByteArray(argv[++i]).toInt();
		} else if (arg == "--open-printer-list") {
			Chosen.openList = true;
		} else if (arg == "--rfid") {
			Chosen.rfid = true;
		} else if (arg == "--check-label") {
			Chosen.checkLabel = true;
		} else {
			rest.push_back(argv[i]);
		}
	}
	rest.push_back(nullptr);

	if (Chosen.print) {
		HeldWall = crl::wall_now();
		crl::details::set_test_wall_clock(&ReadHeldWall);
	}

	// The session is made on the simulated bus before the start asks for
	// it; the start's USB scan connects the printer plugged here. Its
	// table names the printers with device settings and those a Bluetooth
	// scan takes as the packed one does (which cannot be read before the
	// program's resources are).
	auto lists = Tests::SimProductLists{
		{ "deviceSettings", { "PLH03", "PLH04" } },
		{ "bluetooth", { "PLH" } },
	};
	if (Chosen.checkLabel) {
		lists.push_back({ "checkLabel", { "PLN", "PLH" } });
	}
	const auto sim = Tests::OpenSimSession({ { Chosen.model } }, lists);
	if (!sim.session) {
		std::fprintf(stderr, "The simulated printer session did not open.\n");
		return 1;
	}
	if (Chosen.printer) {
		auto config = Tests::SimPrinterConfig();
		config.model = Chosen.model;
		config.name = Chosen.name;
		config.labelId = Chosen.labelId;
		config.headVariant = Chosen.resolution;
		config.serialNumber = Chosen.serial;
		config.rfidCapable = Chosen.rfid;
		if (!Chosen.firmwareVersion.isEmpty()) {
			config.firmwareVersion = Chosen.firmwareVersion;
		}
		Printer = std::make_shared<Tests::SimPrinter>(config);
		if (Chosen.error != 0) {
			auto error = Tests::SimFault{ Tests::SimFault::Kind::Error, -1, Chosen.error };
			if (!Chosen.fault) {
				error.afterBands = Chosen.faultAfterBands;
			}
			Printer->addFault(error);
		}
		if (Chosen.fault) {
			auto fault = Tests::SimFault();
			fault.kind = *Chosen.fault;
			fault.count = -1;
			fault.afterBands = Chosen.faultAfterBands;
			Printer->addFault(fault);
		}
		auto device = Tests::SimUsbDevice();
		device.vendorId = kVendor;
		device.productId = 0x0100 + Chosen.model;
		device.serialNumber = config.name;
		sim.bus->plug(device, Printer);
	}

	if (!Chosen.bluetooth.isEmpty()) {
		Adapter = std::make_shared<Tests::SimBluetoothAdapter>();
		Adapter->setScanTime(kScanMs);
		auto device = Tests::SimBluetoothDevice();
		device.info = Tests::ClassicRecord(
			Chosen.bluetooth,
			"00:00:00:00:03:01");
		auto config = Tests::SimPrinterConfig();
		config.model = Chosen.model;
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
	return result ? result : RunStatus;
}
