/*
 * Shows the pop-up list of printers and carries out what its rows ask for. refresh is the centre:
 * it empties the layout, reads the session and builds new rows, and session notices, finished
 * searches and link actions lead back to it. Rows report to option(), which moves slow link work
 * to a tracked thread and returns to the main thread before touching widgets. The headers and the
 * warning line are made once and survive rebuilds, while rows are replaced. While shown, the view
 * filters the application's events to close on Escape, an outside press or a new dialog.
 */
#include "ToolBar/device_view.h"

#include "Database/global.h"
#include "Printer/do_printing.h"
#include "Printer/usb_printer.h"
#include "ToolBar/device_item.h"
#include "ToolBar/device_state_view.h"
#include "ToolBar/device_warning_view.h"
#include "Workspace/prompts.h"
#include "base/debug_log.h"
#include "base/tracked_thread.h"
#include "crl/crl_on_main.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "rpl/event_stream.h"
#include "rpl/with_next.h"
#include "ui/image/image_name.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/combination_button.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/rp_widget.h"
#include "ui/widgets/toast.h"

#include <QtCore/QMetaObject>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace ToolBar {

namespace {

using namespace Ui::Platform;

constexpr auto kWidth = 405;
constexpr auto kClearedWidth = 288;
constexpr auto kClearedHeight = 58;
constexpr auto kSeparatorWidth = 373;
constexpr auto kSeparatorGap = 18;
constexpr auto kEmptyRowGap = 36;
constexpr auto kPanelRight = 6;
constexpr auto kPanelTop = 96;
constexpr auto kLinkSwitchPauseMs = 1000;
constexpr auto kBluetoothEventDelayMs = 100;
constexpr auto kRadius = 8;

// The same values as device_item::Action, which the rows send: the two lists have to change
// together.
constexpr auto kDisconnect = 0;
constexpr auto kConnect = 1;
constexpr auto kSearchEnded = 2;
constexpr auto kSwitchLink = 4;

// The same value as state_view::kSearchRequest, fired by the header's search button.
constexpr auto kSearchAgain = 2;
constexpr auto kSearchButtonRule = 3;

// Kinds of session event, compared with the first element of the printerEvents tuple.
constexpr auto kDiscoveryFinished = 2;
constexpr auto kConnectionResult = 3;

// The empty-row modes of viewGif: the final text at once, or the search.
constexpr auto kEmptyFinal = 2;
constexpr auto kEmptySearching = 3;

// Whether a printer's details dialog is open over the list.
[[nodiscard]] bool DetailsOpen() {
	const auto prompts = Workspace::Prompts::Current();
	return prompts && prompts->deviceDetailsOpen();
}

[[nodiscard]] rpl::event_stream<bool> &OpenChanges() {
	// Built on first use, so a subscriber may come before any list exists.
	static auto result = rpl::event_stream<bool>();
	return result;
}

[[nodiscard]] PrinterBaseInfo NoPrinterRecord() {
	auto result = PrinterBaseInfo();
	result.model = DeviceView::device_item::kPlaceholderModel;
	return result;
}

} // namespace

int DeviceView::_openCount = 0;

rpl::producer<bool> DeviceView::openChanges() {
	return OpenChanges().events();
}

DeviceView::DeviceView(bool fromHome, QWidget *parent)
: QDialog(parent)
, _fromHome(fromHome) {
	// Only the step from 0 to 1 is announced, and in the destructor the step back to 0. With two
	// lists alive, the end of the first one fires nothing.
	if (++_openCount == 1) {
		OpenChanges().fire(true);
	}
	setAttribute(Qt::WA_TranslucentBackground);
	setFixedWidth(DevicePx(kWidth));
	setObjectName("DeviceViewClassDialog");

	_myDevice = new state_view(true, false);
	_myDevice->setParent(this);
	_otherDevices = new state_view(false, false);
	_otherDevices->setParent(this);
	_warning = new waringInfoView(this);
	// clear() knows the widgets it must keep by these names: without them a rebuild would delete
	// the headers and the warning line.
	_myDevice->setObjectName("state_view");
	_otherDevices->setObjectName("state_view");
	_warning->setObjectName("waring_view");
	_myDevice->hide();
	_otherDevices->hide();

	_otherDevices->requests(
	) | rpl::with_next([=](const std::tuple<int, QString> &request) {
		searchRequested(std::get<0>(request));
	}, _lifetime);

	_layout = new QVBoxLayout(this);
	_layout->setContentsMargins(0, 0, 0, 0);
	_layout->setSpacing(0);

	const auto session = UsbPrinter::getInstance();
	if (session) {
		session->printerListChanged(
		) | rpl::with_next([=](int) {
			crl::post_main(this, [=] { refresh(0); });
		}, _lifetime);
		session->worker()->connectionState(
		) | rpl::with_next([=](int) {
			// Queued even if the notice comes on the main thread, so the rebuild does not run
			// inside the notice itself.
			QMetaObject::invokeMethod(
				this,
				[=] { refresh(0); },
				Qt::QueuedConnection);
		}, _lifetime);
	}
	hide();
	if (session) {
		session->worker()->errorCode(
		) | rpl::with_next([=](int code) {
			crl::post_main(this, [=] {
				_warning->setInfoText(code, NoPrinterModel);
			});
		}, _lifetime);
		session->printerEvents(
		) | rpl::with_next([=](const std::tuple<int, QString, int> &event) {
			bluetoothEvent(std::get<0>(event), std::get<2>(event));
		}, _lifetime);
	}

	const auto shadow = new QGraphicsDropShadowEffect(this);
	shadow->setBlurRadius(10);
	shadow->setOffset(0, 0);
	shadow->setColor(QColor(0, 0, 0, 40));
	setGraphicsEffect(shadow);
}

DeviceView::~DeviceView() {
	// Subscriptions end first, so that no notice reaches a view that is partly taken down.
	_rowsLifetime.destroy();
	_lifetime.destroy();
	removeApplicationFilter();
	if (--_openCount == 0 && !Global::isQuitingApp()) {
		OpenChanges().fire(false);
	}
}

void DeviceView::setSrcPoint(QPoint anchor, QPoint offset, bool fromHome) {
	_fromHome = fromHome;
	// Kept and not just applied once: each refresh may change the height and then places the list
	// again from this same point.
	_asked = fromHome
		? QPoint(
			anchor.x() + DevicePx(kHomeShift),
			anchor.y() - DevicePx(kHomeShift))
		: QPoint(
			anchor.x() - offset.x() - DevicePx(kToolBarShiftX),
			anchor.y() - offset.y() + DevicePx(kToolBarShiftY));
	placeInWindow();
}

void DeviceView::placeInWindow() {
	const auto parent = parentWidget();
	if (!_asked) {
		return;
	} else if (!parent) {
		move(*_asked);
		return;
	}
	// A list taller than its window (a large scale on a small screen)
	// would run past its bottom, its lowest button cut.
	// The openers give the point in the window's coordinates, or on the
	// screen for a list that is a window of its own.
	const auto area = isWindow()
		? QRect(
			parent->window()->mapToGlobal(QPoint()),
			parent->window()->size())
		: QRect(QPoint(), parent->size());
	// The inner min pulls the list back from the right and bottom edges, and the outer max has the
	// last word, so the top left stays in view. In an area from 0 to 600, a list 400 high asked
	// for at 300 goes to 200; one 700 high would get -100 and is put at 0.
	move(
		std::max(
			std::min(_asked->x(), area.x() + area.width() - width()),
			area.x()),
		std::max(
			std::min(_asked->y(), area.y() + area.height() - height()),
			area.y()));
}

// Rebuilds the whole list from the session, on the main thread. Mode 0 lets an empty list show a
// scan that is running; callers pass 1 when a search has just ended or when they start the
// animation themselves.
void DeviceView::refresh(int mode) {
	clear(_layout);
	_layout->setContentsMargins(0, 0, 0, 0);
	_warning->setInfoText(0, NoPrinterModel);

	const auto session = UsbPrinter::getInstance();
	if (!session) {
		return;
	}
	const auto worker = session->worker();
	const auto connected = worker->connected();
	// The live record is asked for only while connected. Otherwise a default record stands in, and
	// the connected test below keeps it from matching an entry.
	const auto live = connected ? worker->connectedPrinter() : PrinterBaseInfo();
	const auto liveName = RecordText(live.name);
	const auto liveSerial = RecordText(live.serialNumber);

	auto known = std::vector<PrinterBaseInfo>();
	{
		// Copied under the mutex and released at once: the rows are built without holding it, and
		// the session may change its own list meanwhile.
		const auto lock = std::lock_guard(session->listMutex());
		known.assign(session->printers().begin(), session->printers().end());
	}
	auto mine = std::vector<PrinterBaseInfo>();
	auto others = std::vector<PrinterBaseInfo>();
	for (const auto &entry : known) {
		if (!entry.connected) {
			others.push_back(entry);
			continue;
		}
		// The live record carries the versions and firmware offer.
		const auto name = RecordText(entry.name);
		// An entry may carry the live printer's serial number as its name: with live name "A" and
		// serial "123", entries "A" and "123" both match. An empty serial is left out, or an entry
		// without a name would match it.
		const auto isLive = connected
			&& ((name == liveName) || (!liveSerial.isEmpty() && name == liveSerial));
		mine.push_back(isLive ? live : entry);
	}
	// Only when there are other printers to list. With nothing at all, "mine" stays empty and the
	// large empty state is shown instead.
	if (mine.empty() && !others.empty()) {
		mine.push_back(NoPrinterRecord());
	}

	// Summed by hand while the layout fills, and applied as the fixed height at the end.
	auto height = 0;
	if (!mine.empty()) {
		_layout->addWidget(_myDevice, 0, Qt::AlignHCenter);
		_myDevice->show();
		height = _myDevice->height();
		for (const auto &record : mine) {
			// The awaited printer has turned up as connected, so the rows below no longer get its
			// name as the one being connected.
			if (!_connectingName.isEmpty()
				&& _connectingName.toUtf8() == RecordText(record.name)) {
				_connectingName.clear();
			}
			const auto row = addRow(true, record, false, QString(), true);
			_layout->addWidget(row);
			row->show();
			height += row->height();
		}
		_layout->addWidget(_warning);

		_separator = new QFrame(this);
		_separator->setFrameShape(QFrame::HLine);
		_separator->setFrameShadow(QFrame::Plain);
		auto palette = _separator->palette();
		palette.setColor(QPalette::WindowText, QColor(0xEB, 0xEB, 0xEB));
		_separator->setPalette(palette);
		_separator->setFixedSize(DevicePx(kSeparatorWidth), 1);
		_layout->addWidget(_separator, 0, Qt::AlignHCenter);
		_separator->show();
		height += DevicePx(kSeparatorGap) + _separator->height();

		if (connected) {
			worker->getUpdateInfo();
		}
	}

	_layout->addWidget(_otherDevices);
	_otherDevices->show();
	height += _otherDevices->height();

	if (!others.empty()) {
		for (const auto &record : others) {
			const auto row = addRow(false, record, false, _connectingName, true);
			_layout->addWidget(row);
			row->show();
			height += row->height();
		}
	} else {
		// Under a section of connected printers the empty row takes its compact form and goes
		// straight to the final text, without the search animation.
		const auto compact = !mine.empty();
		_emptyRow = addRow(false, PrinterBaseInfo(), compact, QString(), false);
		if (compact) {
			_emptyRow->viewGif(kEmptyFinal);
		} else if (mode == 0 && session->scanning()) {
			_emptyRow->viewGif(kEmptySearching);
		}
		_layout->addWidget(_emptyRow, 0, Qt::AlignHCenter);
		_emptyRow->show();
		height += DevicePx(kEmptyRowGap) + _emptyRow->height();
	}
	// With no printer in either section the header's button hides, as the empty row has a search
	// button of its own.
	_otherDevices->searchButton()->setVisible(!mine.empty() || !others.empty());

	setFixedHeight(height);
	_layout->addStretch();
	// Placed only now, since the limit at the window's bottom depends on the height set above.
	placeInWindow();

	if (connected) {
		// The start of refresh cleared the warning, so an error that still stands is set again. A
		// code of 0 leaves the line cleared.
		const auto code = worker->deviceInfo().errorCode();
		if (code != 0) {
			_warning->setInfoText(code, TavrioPrinter(live.model));
		}
	}
	// The rows made now would lie over a toast shown on the popup.
	if (const auto toast = Ui::Toast::Current()) {
		if (toast->anchor() == this) {
			toast->raise();
		}
	}
}

DeviceView::device_item *DeviceView::addRow(
		bool connected,
		const PrinterBaseInfo &record,
		bool compact,
		const QString &connectingName,
		bool printer) {
	const auto row = new device_item(connected, record, compact, connectingName);
	row->setParent(this);
	row->setList(this);
	placeCombinationPanel(row);
	row->actions(
	) | rpl::with_next([=](const std::tuple<int, PrinterBaseInfo> &action) {
		// Tied to the rows' lifetime and not the view's, so that clear() can silence a whole
		// generation of rows at once.
		option(action);
	}, _rowsLifetime);
	// The empty row comes through here as well, but it is no printer and stays out of _rows.
	if (printer) {
		_rows.push_back(row);
	}
	return row;
}

void DeviceView::placeCombinationPanel(device_item *row) {
	const auto button = row->combinationButton();
	if (!button) {
		return;
	}
	const auto panel = button->popup();
	// As a child of the row the panel would be clipped to it; as a child of the list it can lie
	// over the other rows.
	panel->setParent(this);
	// At a scale of 1, a panel 120 wide in the list of 405 lands at x = 405 - 120 - 6 = 279.
	panel->move(
		width() - panel->width() - DevicePx(kPanelRight),
		DevicePx(kPanelTop));
	panel->raise();
	// The panel left its row: it goes with it.
	QObject::connect(row, &QObject::destroyed, panel, &QObject::deleteLater);
}

void DeviceView::clear(QLayout *layout) {
	// Also called for nested layouts, where the row bookkeeping must be left alone.
	if (layout == _layout) {
		// Rows may be inside their own click when a rebuild comes: they
		// go later, silenced now.
		_rowsLifetime.destroy();
		_rows.clear();
		_emptyRow = nullptr;
		_separator = nullptr;
	}
	// takeAt hands over the item, but deleting an item does not delete its widget, so the widget
	// is dealt with first.
	while (const auto item = layout->takeAt(0)) {
		if (const auto widget = item->widget()) {
			const auto name = widget->objectName();
			if (name == "state_view" || name == "waring_view") {
				widget->hide();
			} else if (const auto row = dynamic_cast<device_item*>(widget)) {
				row->hide();
				if (const auto button = row->combinationButton()) {
					// The popup is the list's child, so hiding the row does not hide it. It is
					// deleted later, when its row is destroyed.
					button->popup()->hide();
				}
				row->deleteLater();
			} else {
				delete widget;
			}
			delete item;
		} else if (const auto inner = item->layout()) {
			// The item is the inner layout itself, so it is emptied before it is deleted.
			clear(inner);
			delete item;
		} else {
			delete item;
		}
	}
	if (layout == _layout) {
		resize(DevicePx(kClearedWidth), DevicePx(kClearedHeight));
	}
}

void DeviceView::option(std::tuple<int, PrinterBaseInfo> action) {
	// Named apart: lambdas below capture the record.
	const auto code = std::get<0>(action);
	const auto record = std::get<1>(action);
	switch (code) {
	case kDisconnect:
		runThenRefresh([=](UsbPrinter &session) {
			// The captured record is const inside the lambda, and close takes a pointer to a
			// record that is not.
			auto copy = record;
			session.close(&copy, false);
		});
		break;
	case kConnect:
		if (record.viaUsb) {
			const auto weak = QPointer<DeviceView>(this);
			runThenRefresh([=](UsbPrinter &session) {
				auto copy = record;
				const auto failure = session.connect(&copy, 0);
				if (failure != ConnectFailure::None) {
					// The weak pointer is tested on the main thread, where the list is deleted; an
					// answer obtained on the worker could be out of date by then. The refresh that
					// runThenRefresh posts afterwards raises the toast above the new rows.
					crl::post_main([=] {
						if (weak) {
							weak->showConnectFailure(record, failure);
						}
					});
				}
			});
		} else if (const auto session = UsbPrinter::getInstance()) {
			// Only starts the Bluetooth link: the notices rebuild.
			auto copy = record;
			session->connect(&copy, 0);
		}
		break;
	case kSearchEnded:
		if (_emptyRow) {
			_emptyRow->viewGif(kEmptySearching);
		}
		break;
	case kSwitchLink: {
		const auto session = UsbPrinter::getInstance();
		if (!session) {
			break;
		}
		// Set before the refreshes below, so that rebuilt rows of printers not connected are given
		// the name until the printer shows up as connected.
		_connectingName = QString::fromUtf8(RecordText(record.name));
		// A printer now on USB goes over to Bluetooth; otherwise the same record is connected
		// again through the session.
		const auto toBluetooth = (record.usbConnected != 0);
		const auto weak = QPointer<DeviceView>(this);
		const auto refreshLater = [weak] {
			crl::post_main([weak] {
				if (weak) {
					weak->refresh(1);
				}
			});
		};
		// The copy of the session lives as long as the thread.
		base::RunTrackedThread([=] {
			auto copy = record;
			session->close(&copy, false);
			// The pause blocks only this thread. The old link is closed before it and the new one
			// is tried after it.
			crl::sleep(kLinkSwitchPauseMs);
			refreshLater();
			if (toBluetooth) {
				// The Bluetooth branch starts its link from the main thread, while the other
				// branch connects right here on the worker.
				crl::post_main([=] {
					const auto name = QString::fromLocal8Bit(
						RecordText(record.name));
					const auto client = session->bluetooth();
					const auto notStarted = !client
						|| !client->connectToDevice(
							name,
							BluetoothClient::ModeAuto);
					LOG(("connectBluetooth result: %1 device: %2"
						).arg(notStarted ? "true" : "false"
						).arg(name));
					if (weak) {
						weak->refresh(1);
					}
				});
			} else {
				auto again = record;
				session->connect(&again, 0);
				refreshLater();
			}
		});
	} break;
	default:
		break;
	}
}

// Runs the body on a worker thread and rebuilds the list once it has returned, so the body must
// not touch widgets. Without a session neither the body nor the refresh runs.
void DeviceView::runThenRefresh(Fn<void(UsbPrinter &session)> body) {
	const auto session = UsbPrinter::getInstance();
	if (!session) {
		return;
	}
	const auto weak = QPointer<DeviceView>(this);
	// The copy of the session lives as long as the thread.
	base::RunTrackedThread([=] {
		body(*session);
		crl::post_main([weak] {
			if (weak) {
				weak->refresh(1);
			}
		});
	});
}

void DeviceView::searchRequested(int request) {
	const auto session = UsbPrinter::getInstance();
	if (request == kSearchAgain) {
		if (session) {
			session->scanBluetooth(BluetoothClient::ModeAuto, false);
		}
		refresh(1);
		// Looked at only after refresh, which replaces the empty row. Exactly one place shows the
		// animation: the empty row if there is one, else the header's button.
		if (_emptyRow) {
			_emptyRow->viewGif(kEmptySearching);
		} else {
			_otherDevices->startMovie();
		}
	} else if (request == kSearchButtonRule) {
		_otherDevices->searchButton()->setVisible(
			!session || !session->worker()->connected());
	}
}

void DeviceView::bluetoothEvent(int kind, int value) {
	if (kind == kDiscoveryFinished) {
		// With this view as the context the delayed call is dropped if the list dies first.
		QTimer::singleShot(crl::wait(kBluetoothEventDelayMs), this, [=] {
			refresh(1);
		});
	} else if (kind == kConnectionResult && value == BluetoothClient::NoConnected) {
		QTimer::singleShot(crl::wait(kBluetoothEventDelayMs), this, [=] {
			Ui::Toast::showToast(
				this,
				tr::lng_homepae_login_fail(tr::now),
				Ui::Toast::Failure);
		});
	}
}

void DeviceView::showConnectFailure(
		const PrinterBaseInfo &record,
		ConnectFailure failure) {
	const auto name = DeviceDisplayName(record);
	// Any failure other than Silent and Garbled gets the "not found" text, so the caller has to
	// sort out None beforehand.
	const auto text = (failure == ConnectFailure::Silent)
		? tr::lng_device_connect_silent(tr::now, lt_printer, name)
		: (failure == ConnectFailure::Garbled)
		? tr::lng_device_connect_garbled(tr::now, lt_printer, name)
		: tr::lng_device_connect_not_found(tr::now, lt_printer, name);
	Ui::Toast::showToast(this, text, Ui::Toast::Failure);
}

// Installed on the application, so it sees the events of all its objects, not just the list's own.
// It consumes only the Escape that closes the list; an outside press still reaches the widget
// under it.
bool DeviceView::eventFilter(QObject *object, QEvent *e) {
	if (e->type() == QEvent::Show && isVisible() && object != this) {
		// A dialog opened by a key would lie under the list.
		const auto widget = object->isWidgetType()
			? static_cast<QWidget*>(object)
			: nullptr;
		if (widget
			&& ((widget->isWindow() && widget->isModal())
				|| Ui::IsDialogLayer(widget))) {
			close();
		}
	} else if (e->type() == QEvent::KeyPress
		&& isVisible()
		&& !DetailsOpen()
		&& static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
		// The list takes no focus when it opens: Escape goes to the
		// window under it, and closes the list as it closes the other
		// popups. The details dialog over the list keeps its own keys.
		close();
		return true;
	} else if (e->type() == QEvent::MouseButtonPress) {
		// Where the press is: a test's synthetic press moves no cursor.
		const auto global = static_cast<QMouseEvent*>(e)->globalPos();
		if (!rect().contains(mapFromGlobal(global))
			&& !object->objectName().isEmpty()
			&& !DetailsOpen()) {
			close();
		}
	}
	// Still valid after close(): deletion on close is deferred by Qt, so this object lives until
	// control is back in the event loop.
	return QDialog::eventFilter(object, e);
}

void DeviceView::paintEvent(QPaintEvent *e) {
	Q_UNUSED(e);
	auto p = QPainter(this);
	auto hq = PainterHighQualityEnabler(p);
	p.setPen(QPen(
		QColor(0xF8, 0xF8, 0xF8),
		2,
		Qt::SolidLine,
		Qt::SquareCap,
		Qt::BevelJoin));
	p.setBrush(QColor(0xFF, 0xFF, 0xFF));
	p.drawRoundedRect(QRect(0, 0, width(), height()), kRadius, kRadius);
}

void DeviceView::moveEvent(QMoveEvent *e) {
	Q_UNUSED(e);
}

void DeviceView::resizeEvent(QResizeEvent *e) {
	Q_UNUSED(e);
}

void DeviceView::closeEvent(QCloseEvent *e) {
	// Removed here and not left to the destructor, which comes later: a closed list must not go on
	// reacting to the application's events.
	removeApplicationFilter();
	e->accept();
}

void DeviceView::showEvent(QShowEvent *e) {
	// A list may be shown more than once, and the flag pairs one installation with one removal.
	if (!_filterInstalled) {
		qApp->installEventFilter(this);
		_filterInstalled = true;
	}
	QDialog::showEvent(e);
}

void DeviceView::removeApplicationFilter() {
	if (_filterInstalled) {
		qApp->removeEventFilter(this);
		_filterInstalled = false;
	}
}


int DevicePx(int value) {
	return style::ConvertScale(value);
}

// The weight is on Qt 5's scale, where 50 is normal and 57 is medium. The pixel size is scaled
// here, so callers pass it unscaled.
QFont DeviceFont(int pixelSize, int weight) {
	auto result = QApplication::font();
	result.setFamily("PingFang SC");
	result.setPixelSize(DevicePx(pixelSize));
	result.setWeight(weight);
	return result;
}

void SetElidedText(QLabel *label, const QString &text) {
	// The style sheet may set the font: measure with the one it paints.
	label->ensurePolished();
	// Cut to the label's width at this moment: the label needs its final width before the call,
	// and a later resize does not cut the text anew.
	const auto shown = label->fontMetrics().elidedText(
		text,
		Qt::ElideRight,
		label->contentsRect().width());
	label->setText(shown);
	// Only a shortened text gets a tooltip, and one left from an earlier, longer text is cleared.
	label->setToolTip((shown == text) ? QString() : text);
}

QIcon DeviceIcon(const QString &base) {
	return QIcon(QPixmap::fromImage(createImage(base)));
}

QPixmap FitPicture(
		const QImage &image,
		int width,
		int height,
		double ratio) {
	// The size test also keeps the divisions below from a zero divisor.
	if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
		return QPixmap();
	}
	// The smaller factor wins, so the whole picture fits. An image of 200 by 100 in a box of 50 by
	// 50 has factors 0.25 and 0.5 and becomes 50 by 25; at a ratio of 2 it is then scaled to 100
	// by 50 pixels.
	const auto factor = std::min(
		width / double(image.width()),
		height / double(image.height()));
	auto size = QSize(
		int(image.width() * factor),
		int(image.height() * factor));
	if (ratio > 2.5) {
		size *= 3;
	} else if (ratio > 1.5) {
		size *= 2;
	}
	auto scaled = image.scaled(
		size,
		Qt::KeepAspectRatio,
		Qt::SmoothTransformation);
	scaled.setDevicePixelRatio(style::DevicePixelRatio());
	return QPixmap::fromImage(std::move(scaled));
}

} // namespace ToolBar
