#include "Dialog/firmware_update_dialog.h"

#include "Data/data_base_url.h"
#include "Data/data_font.h"
#include "Database/global.h"
#include "Dialog/confirm.h"
#include "Dialog/dialog_font.h"
#include "Dialog/delegate.h"
#include "Dialog/device_details_panel.h"
#include "Dialog/title.h"
#include "Printer/do_printing.h"
#include "Printer/usb_printer.h"
#include "base/base_file_utilities.h"
#include "base/debug_log.h"
#include "core/core_settings.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/widget_paint.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/progress_bar.h"
#include "styles/palette.h"
#include "styles/style_Dialog.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtCore/QUrl>

namespace Dialog {
namespace {

using namespace Ui::Platform;

constexpr auto kStartDelay = crl::time(1000);
constexpr auto kPrintTaskLook = crl::time(1000);
constexpr auto kPrintTaskLooks = 40;
constexpr auto kEndHeight = 224;
constexpr auto kTransferStart = 30;
constexpr auto kTransferSpan = 60;
constexpr auto kProgressDone = 999999;
constexpr auto kProgressFailed = 100000;
constexpr auto kProgressWaiting = -1;
const auto kFixedFileName = QString("firmware.bin");

[[nodiscard]] int px(int value) {
	return Ui::pxAtLeastOne(value);
}

// A page where an image should be: a server's error or login page.
[[nodiscard]] bool LooksLikeMarkup(const QString &path) {
	auto file = QFile(path);
	if (!file.open(QIODevice::ReadOnly)) {
		return false;
	}
	const auto head = file.read(512).trimmed().toLower();
	return head.startsWith("<!doctype html")
		|| head.startsWith("<html")
		|| head.startsWith("<?xml");
}

} // namespace

FirmwareUpdateDialog::FirmwareUpdateDialog(QWidget *parent)
: Content(parent)
, _progress(this)
, _main(
	tr::lng_device_close(tr::now),
	this,
	st::firmwareUpdate.closeButton)
, _exit(
	tr::lng_homepae_login_quit(tr::now),
	this,
	st::firmwareUpdate.exitButton)
, _icon(this)
, _successIcon(this)
, _failureIcon(this)
, _title(this)
, _hint(this)
, _successText(this)
, _failureText(this)
, _percent(this) {
	_progress->setRange(0, 100);
	_progress->setValue(0);
	_progress->setFixedSize(px(452), px(10));
	_progress->setTextVisible(false);
	_progress->setStyleSheet(
		"QProgressBar { border-radius: 5px; background-color: #F7F7F7; "
		"height: 10px; }                     QProgressBar::chunk { "
		"background-color: qlineargradient(x1:0, y1:0, x2:1, y2:0,stop:0 "
		"#1CA6A0, stop:1 #1FABA5); border-radius: 5px; }");

	_main->initButtonSize();
	_exit->initButtonSize();
	_main->setClickHandler([=] {
		if (!_succeeded) {
			start();
		} else {
			Dialog::hideDialog();
		}
	});
	_exit->setClickHandler([] { Dialog::hideDialog(); });
	_main->hide();
	_exit->hide();

	for (const auto label : {
			&_icon,
			&_successIcon,
			&_failureIcon,
			&_title,
			&_hint,
			&_successText,
			&_failureText,
			&_percent }) {
		label->setStyleSheet("QLabel{background: transparent; border: none;}");
	}
	const auto text = [](
			QLabel &label,
			const QString &value,
			int size,
			int weight,
			QColor color,
			int height) {
		label.setText(value);
		StyleLabel(label, size, weight, color);
		label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
		label.setFixedHeight(px(height));
		label.setFixedWidth(label.sizeHint().width());
	};
	text(
		_title,
		tr::lng_fireware_update_msg8(tr::now),
		18,
		57,
		st::themeFontColor->color,
		25);
	text(
		_hint,
		tr::lng_fireware_update_msg9(tr::now),
		12,
		50,
		QColor(0x53, 0x56, 0x5A),
		17);
	text(
		_failureText,
		tr::lng_fireware_update_msg11(tr::now),
		12,
		57,
		QColor(0xD4, 0x30, 0x30),
		17);
	text(
		_successText,
		tr::lng_fireware_update_msg10(tr::now),
		12,
		57,
		QColor(0x1F, 0xAB, 0xA5),
		17);
	_percent.setText("0%");
	StyleLabel(_percent, 14, 57, QColor(0x53, 0x56, 0x5A));
	_percent.setFixedSize(px(50), px(20));
	_percent.setAlignment(Qt::AlignRight | Qt::AlignVCenter);

	const auto picture = [](QLabel &label, int side, const char *path) {
		label.setFixedSize(px(side), px(side));
		label.setText(QString());
		SetFittedPicture(label, createImage(path), label.size());
		label.setScaledContents(true);
	};
	picture(_icon, 52, ":/update/fwUpdate");
	picture(_successIcon, 16, ":/update/update_complated16");
	picture(_failureIcon, 16, ":/update/waring");

	_successText.hide();
	_failureText.hide();
	_successIcon.hide();
	_failureIcon.hide();

	_printer = ConnectedPrinterCopy();
}

FirmwareUpdateDialog::~FirmwareUpdateDialog() {
	_lifetime.destroy();
	// A run the transfer never took over would keep the session from
	// printing for good.
	if (_running && !_transferring) {
		doPrinting::isRunUpdateTask = false;
		removeFile();
	}
}

Ui::ProgressBar *FirmwareUpdateDialog::progressBar() const {
	return _progress.data();
}

Ui::PushButton *FirmwareUpdateDialog::mainButton() const {
	return _main.data();
}

Ui::PushButton *FirmwareUpdateDialog::exitButton() const {
	return _exit.data();
}

QString FirmwareUpdateDialog::LocalFileName(const QString &url) {
	const auto name = base::FileNameFromUrl(url);
	return name.isEmpty() ? kFixedFileName : name;
}

bool FirmwareUpdateDialog::IsAllowedAddress(const QString &url) {
	const auto parsed = QUrl(url, QUrl::StrictMode);
	if (!parsed.isValid() || parsed.host().isEmpty()) {
		return false;
	}
	const auto scheme = parsed.scheme().toLower();
	if (scheme == QLatin1String("https")) {
		return true;
	}
	const auto base = QUrl(Data::baseUrl()).scheme().toLower();
	return (scheme == QLatin1String("http"))
		&& (base == QLatin1String("http"));
}

void FirmwareUpdateDialog::setSize(int height) {
	const auto size = QSize(st::firmwareUpdate.size.width(), height);
	if (delegate()) {
		frame().setSize(size);
	}
	resize(size);
}

void FirmwareUpdateDialog::prepare() {
	auto title = object_ptr<EmptyTitle>(this);
	title->resize(0, 0);
	frame().setTitle(std::move(title));
	setSize(st::firmwareUpdate.size.height());
	Global::updateFirmwareProgress(
	) | rpl::with_next([=](const std::tuple<int, int, int> &value) {
		const auto &[a, b, c] = value;
		setProgress(a, b, c);
	}, _lifetime);
	QTimer::singleShot(crl::wait(kStartDelay), this, [=] { start(); });
}

void FirmwareUpdateDialog::start() {
	_title.setText(tr::lng_fireware_update_msg8(tr::now));
	_title.setFixedWidth(_title.sizeHint().width());
	_succeeded = false;
	setSize(st::firmwareUpdate.size.height());
	_failureText.hide();
	_successText.hide();
	_successIcon.hide();
	_failureIcon.hide();
	_hint.show();
	_main->hide();
	_exit->hide();

	_running = true;
	_transferring = false;
	doPrinting::isRunUpdateTask = true;
	_filePath = QString();
	setProgress(0, 0, 0);

	if (!_printer.resourceUrl[0]) {
		updateFinshed(false);
		return;
	}
	const auto weak = QPointer<FirmwareUpdateDialog>(this);
	const auto downloaded = downUpdateFile();
	if (!weak) {
		// The layer went while the download ran; the destructor cleaned.
		return;
	} else if (!downloaded) {
		updateFinshed(false);
		return;
	}
	setProgress(5, 0, 0);
	_printTaskLooks = 0;
	waitForPrintTask();
}

bool FirmwareUpdateDialog::downUpdateFile() {
	const auto url = QString::fromUtf8(RecordText(_printer.resourceUrl));
	if (!IsAllowedAddress(url)) {
		LOG(("Firmware Error: refused to download '%1'.").arg(url));
		return false;
	}
	const auto folder = Global::hasSettings()
		? Global::settings().updateFolder.current()
		: QString();
	if (folder.isEmpty()) {
		return false;
	}
	QDir().mkpath(folder);
	_filePath = QDir(folder).filePath(LocalFileName(url));
	if (QFile::exists(_filePath) && !QFile::remove(_filePath)) {
		LOG(("Firmware Error: could not delete the old '%1'.").arg(_filePath));
		return false;
	}
	auto ok = false;
	Data::Font::downloadFontFile([&](bool done, QFile &) {
		ok = done;
	}, url, _filePath);
	if (!ok) {
		LOG(("Firmware Error: downloading '%1' failed.").arg(url));
		return false;
	}
	const auto size = QFileInfo(_filePath).size();
	if (size <= 0 || LooksLikeMarkup(_filePath)) {
		LOG(("Firmware Error: '%1' is no firmware image.").arg(url));
		return false;
	}
	return true;
}

void FirmwareUpdateDialog::waitForPrintTask() {
	// The main thread keeps running while the print task leaves: a
	// Bluetooth exchange it is in needs the main thread to end.
	if (!doPrinting::isRunPrintTask) {
		startTransfer();
		return;
	} else if (_printTaskLooks++ == kPrintTaskLooks) {
		updateFinshed(false);
		return;
	}
	if (!_printTaskWait) {
		_printTaskWait = new QTimer(this);
		_printTaskWait->setSingleShot(true);
		connect(_printTaskWait, &QTimer::timeout, this, [=] {
			waitForPrintTask();
		});
	}
	_printTaskWait->start(crl::wait(kPrintTaskLook));
}

void FirmwareUpdateDialog::startTransfer() {
	const auto session = UsbPrinter::existingInstance();
	const auto connected = session
		? session->worker()->connectedPrinter()
		: PrinterBaseInfo();
	// The offer was made for one printer; another one may be connected
	// by now.
	if (!session
		|| !session->worker()->connected()
		|| RecordText(connected.name) != RecordText(_printer.name)) {
		LOG(("Firmware Error: the offered printer is no longer connected."));
		updateFinshed(false);
		return;
	}
	setProgress(15, 0, 0);
	_transferring = true;
	const auto path = QFile::encodeName(_filePath);
	QtConcurrent::run(QThreadPool::globalInstance(), [=] {
		session->worker()->updateFireware(path.constData());
	});
}

void FirmwareUpdateDialog::setProgress(int a, int b, int c) {
	DEBUG_LOG(("FirmwareUpdateDialog::setProgress %1 %2 %3"
		).arg(a).arg(b).arg(c));
	const auto show = [&](int value) {
		_progress->setValue(value);
		_percent.setText(QString("%1%").arg(value));
	};
	if (a >= 0) {
		show(a);
	} else if (b == kProgressDone) {
		show(100);
		updateFinshed(true);
	} else if (b == kProgressFailed) {
		updateFinshed(false);
	} else if (b == kProgressWaiting) {
		show(kTransferStart);
	} else if (c < 0) {
		updateFinshed(false);
	} else if (b > 0) {
		show(kTransferStart + int(int64(c) * kTransferSpan / b));
	}
}

void FirmwareUpdateDialog::updateFinshed(bool ok) {
	_succeeded = ok;
	setSize(px(kEndHeight));
	_hint.hide();
	const auto text = ok
		? tr::lng_device_close(tr::now)
		: tr::lng_fireware_update_msg12(tr::now);
	if (ok) {
		_successText.show();
		_successIcon.show();
	} else {
		_failureText.show();
		_failureIcon.show();
		_exit->show();
	}
	if (_main->text() != text) {
		_main->setText(text);
		_main->initButtonSize();
		_main->update();
	}
	_title.setText(tr::lng_fireware_update_msg15(tr::now));
	_title.setFixedWidth(_title.sizeHint().width());
	_main->show();
	_running = false;
	_transferring = false;
	doPrinting::isRunUpdateTask = false;
	removeFile();
	resizeEvent(nullptr);
}

void FirmwareUpdateDialog::removeFile() {
	if (!_filePath.isEmpty()) {
		QFile::remove(_filePath);
	}
}

bool FirmwareUpdateDialog::eventFilter(QObject *object, QEvent *e) {
	return QObject::eventFilter(object, e);
}

void FirmwareUpdateDialog::paintEvent(QPaintEvent *e) {
	Content::paintEvent(e);
}

void FirmwareUpdateDialog::resizeEvent(QResizeEvent *e) {
	if (e) {
		Content::resizeEvent(e);
	}
	const auto w = width();
	_icon.move(px(24), px(24));
	_title.move(px(91), px(26));
	_hint.move(px(91), px(57));
	_successIcon.move(px(91), px(58));
	_failureIcon.move(px(91), px(58));
	_successText.move(px(112), px(57));
	_failureText.move(px(112), px(57));
	_progress->move(px(24), px(98));
	_percent.move(w - _percent.width() - px(19), px(120));
	_exit->move(px(288), px(166));
	_main->move(px(388), px(166));
}

} // namespace Dialog
