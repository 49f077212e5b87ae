/*
 * Shows the details panel in a translucent window sized to fit it, and turns the panel's action
 * codes into closing the window or opening the firmware dialog. Open() places the window before
 * showing it and then raises the static isView flag. An event filter on the whole application
 * moves the window along with the anchor and closes it on presses outside. Zero from the printer
 * list's stream also closes it.
 */
#include "Dialog/device_details.h"

#include "Dialog/content.h"
#include "Dialog/device_details_panel.h"
#include "Dialog/firmware_update_dialog.h"
#include "Printer/usb_printer.h"
#include "crl/crl_on_main.h"
#include "crl/crl_wait.h"
#include "rpl/with_next.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/widget_paint.h"
#include "ui/widgets/popup_host.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QVBoxLayout>

namespace Dialog {
namespace {

// Transparent border on each side of the panel; the panel's drop shadow is drawn in it.
constexpr auto kMargin = 10;
constexpr auto kCloseDelay = crl::time(200);

enum PanelAction : int {
	kClose = 0,
	kCloseToo = 1,
	kFirmwareUpdate = 2,
};

[[nodiscard]] int px(int value) {
	return Ui::pxAtLeastOne(value);
}

} // namespace

bool DeviceDetails::isView = false;

DeviceDetails::DeviceDetails(bool unused, QWidget *parent)
: QDialog(parent ? parent : Ui::HostMainWindow())
, _panel(new CustomWidget(this)) {
	Q_UNUSED(unused);
	setAttribute(Qt::WA_TranslucentBackground);
	// The panel settles its size in its own constructor, so it can be read here.
	setFixedSize(
		_panel->width() + px(2 * kMargin),
		_panel->height() + px(2 * kMargin));
	setObjectName("DeviceDetailsClassDialog");
	setStyleSheet(
		"#DeviceDetailsClassDialog {background: transparent; border: none;}");
	setWindowFlags(windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
	hide();

	const auto layout = new QVBoxLayout(this);
	layout->addWidget(_panel, 0, Qt::AlignCenter);
	layout->setContentsMargins(
		px(kMargin),
		px(kMargin),
		px(kMargin),
		px(kMargin));

	_panel->actions() | rpl::with_next([=](int action) {
		handleAction(action);
	}, _lifetime);
	if (const auto session = Ui::Platform::UsbPrinter::getInstance()) {
		// Fired on the main thread, but posted all the same: the dialog
		// must not close under the notifier's loop.
		session->printerListChanged() | rpl::with_next([=](int value) {
			if (value != 0) {
				return;
			}
			crl::post_main(this, [=] {
				showAnchor();
				close();
			});
		}, _lifetime);
	}
	// On the application, not on this window: the anchor's moves and the presses outside go to
	// other objects.
	QCoreApplication::instance()->installEventFilter(this);
}

DeviceDetails::~DeviceDetails() {
	// Covers the ways of closing that do not clear the flag themselves.
	isView = false;
	QCoreApplication::instance()->removeEventFilter(this);
	_lifetime.destroy();
}

DeviceDetails *DeviceDetails::Open(QWidget *anchor) {
	const auto result = new DeviceDetails(
		true,
		anchor ? anchor->window() : nullptr);
	result->setAttribute(Qt::WA_DeleteOnClose);
	result->setWindowFlags(
		result->windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
	result->setModal(false);
	result->setAnchor(anchor);
	result->followAnchor();
	result->show();
	isView = true;
	return result;
}

void DeviceDetails::setAnchor(QWidget *anchor) {
	_anchor = anchor;
}

void DeviceDetails::handleAction(int action) {
	switch (action) {
	case kClose:
	case kCloseToo:
		showAnchor();
		// The list is back at once while the dialog waits; with `this` as context the timer is
		// dropped if the dialog goes first.
		QTimer::singleShot(crl::wait(kCloseDelay), this, [=] { reject(); });
		break;
	case kFirmwareUpdate:
		// The new dialog belongs to the main window, so it outlives this one; the list is not
		// shown again.
		Dialog::show(
			object_ptr<FirmwareUpdateDialog>(Ui::HostMainWindow()),
			LayerOption::ReplaceAll);
		reject();
		break;
	default:
		break;
	}
}

void DeviceDetails::followAnchor() {
	if (_anchor) {
		// Puts the panel's corner, not the transparent border, on the anchor's: an anchor at (300,
		// 200) puts the window at (290, 190) at 100% scale.
		move(_anchor->mapToGlobal(QPoint()) - QPoint(px(kMargin), px(kMargin)));
	}
}

void DeviceDetails::showAnchor() {
	if (_anchor) {
		_anchor->show();
	}
}

bool DeviceDetails::eventFilter(QObject *object, QEvent *e) {
	switch (e->type()) {
	case QEvent::Move:
		// Moves before the anchor is set, or after the list went, have
		// nothing to follow.
		followAnchor();
		break;
	case QEvent::MouseButtonPress:
		// The transparent border counts as inside. The press is swallowed, so the widget under it
		// does not react, and the flag falls now because deletion comes later.
		if (isVisible() && !rect().contains(mapFromGlobal(
				static_cast<QMouseEvent*>(e)->globalPos()))) {
			reject();
			isView = false;
			showAnchor();
			return true;
		}
		break;
	default:
		break;
	}
	return QDialog::eventFilter(object, e);
}

void DeviceDetails::paintEvent(QPaintEvent *e) {
	Q_UNUSED(e);
}

void DeviceDetails::resizeEvent(QResizeEvent *e) {
	Q_UNUSED(e);
}

} // namespace Dialog
