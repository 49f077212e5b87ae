/*
 * Builds one row of the device list: either a device entry with picture, name, status and buttons,
 * or a "nothing found" panel with a search button. The constructor settles the name first, since
 * its length picks the form, then builds the widgets, lets the per-model rules override them and
 * only then subscribes to the printer session. Clicks don't touch the connection here; they go out
 * through fire() as a code with the row's record. One QMovie drives both the search animation and
 * the busy icon of the connect button, and one timer ends a search. Session events come back
 * through subscriptions held in _lifetime, which the destructor ends before it deletes widgets.
 */
#include "ToolBar/device_item.h"

#include "Printer/do_printing.h"
#include "Printer/printer_models.h"
#include "Printer/usb_printer.h"
#include "Workspace/prompts.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/image/image_name.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/combination_button.h"
#include "styles/palette.h"

#include <QtGui/QMovie>
#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>

namespace ToolBar {
namespace {

using namespace Ui::Platform;

// These two are compared with the first field of a printerEvents() tuple; for a connection result
// the third field tells how it went.
constexpr auto kDiscoveryFinished = 2;
constexpr auto kConnectionResult = 3;
constexpr auto kSearchEndMs = 10;
// Values that the combination button's actions() stream delivers; subscribe() turns them into row
// actions.
constexpr auto kCombinationMain = 1;
constexpr auto kCombinationOption = 2;

const auto kSpaces = QString(39, QChar(' '));

// Gives "#RRGGBB" for use inside a style sheet; the alpha of the colour is dropped.
[[nodiscard]] QString HexColor(const QColor &color) {
	return color.name(QColor::HexRgb).toUpper();
}

// A plain label's style; the text size follows the interface scale as the
// style sheet's pixels would not.
[[nodiscard]] QString TextStyle(int fontSize, const QString &color) {
	return QString("QLabel{background: transparent; font-size: %1px; "
		"color: %2; border:0px;}").arg(DevicePx(fontSize)).arg(color);
}

// Whether a one-line label centred in `height` draws its glyphs inside
// it: a line's leading may be cut, its descenders not.
[[nodiscard]] bool TitleInkFits(const QLabel &label, int height) {
	// Qt measures the ink relative to the baseline, so ink.top() is normally negative. With height
	// 16, a font height of 20 and an ascent of 15, the baseline is (16 - 20) / 2 + 15 = 13; a
	// descender with ink.bottom() 3 reaches 16, which is not below 16, so the text does not fit.
	const auto metrics = label.fontMetrics();
	const auto ink = metrics.tightBoundingRect(label.text());
	const auto baseline = (height - metrics.height()) / 2 + metrics.ascent();
	return (baseline + ink.top() >= 0) && (baseline + ink.bottom() < height);
}

// Both arguments are bare declarations without braces. The hover rule comes second, and the spaces
// between the two rules have no meaning in a style sheet.
[[nodiscard]] QString ButtonStyle(const QString &normal, const QString &hover) {
	return "QPushButton{" + normal + "}" + kSpaces
		+ "QPushButton:Hover{" + hover + "} ";
}

// Compares UTF-8 bytes, case-sensitively. An empty list matches nothing, while an empty prefix
// would match every name.
[[nodiscard]] bool StartsWithAny(
		const QString &name,
		const std::vector<QByteArray> &prefixes) {
	const auto bytes = name.toUtf8();
	for (const auto &prefix : prefixes) {
		if (bytes.startsWith(prefix)) {
			return true;
		}
	}
	return false;
}

// Text plus 8 wide; a narrow text gets 48 and keeps its margins.
void SizeButton(QPushButton *button) {
	// Call this after setText(), because the width is fixed from the current text. With an
	// unscaled DevicePx, a text 30 wide gives 38 and is raised to 48 with margins of 4; a text 60
	// wide gives 68 and loses its margins.
	const auto margin = DevicePx(4);
	button->setContentsMargins(margin, margin, margin, margin);
	const auto width = QFontMetrics(DeviceFont(12, 50)).horizontalAdvance(
		button->text()) + DevicePx(8);
	if (width < DevicePx(48)) {
		button->setFixedWidth(DevicePx(48));
	} else {
		button->setFixedWidth(width);
		button->setContentsMargins(0, 0, 0, 0);
	}
}

} // namespace

// The serial number wins and the record's name is only the fallback, so the displayed text can
// differ from _record.name. Code that matches events to this row compares the raw name instead.
QString DeviceDisplayName(const PrinterBaseInfo &record) {
	const auto serial = RecordText(record.serialNumber);
	return QString::fromUtf8(serial.isEmpty() ? RecordText(record.name) : serial);
}

DeviceView::device_item::device_item(
	bool connected,
	PrinterBaseInfo record,
	bool compact,
	QString connectingName)
: _connected(connected)
, _compact(compact)
, _record(record)
, _picture(new QLabel(this))
, _nameLabel(new QLabel(this))
, _status(new QLabel(this))
, _transport(new QLabel(this))
, _connect(new QPushButton(this))
, _settings(new QPushButton(this))
, _textContainer(new QWidget(this))
, _emptyPicture(new QLabel(this))
, _emptyTitle(new QLabel(this))
, _emptyHint(new QLabel(this))
, _waiting(new QLabel(this))
, _searchAgain(new QPushButton(this))
, _movie(std::make_unique<QMovie>(":/Create/waiting.gif"))
, _timer(new QTimer(this)) {
	_timer->setSingleShot(true);

	_badge = new CustomQLabel(this);
	_badge->hide();
	_badge->setFixedSize(DevicePx(20), DevicePx(9));

	// The container gets its layout here but stays empty; buildEntry() fetches this layout back
	// and fills it.
	_textContainer->setStyleSheet(
		"QWidget{background: transparent; border: none;}");
	_textContainer->setFixedHeight(DevicePx(40));
	const auto texts = new QVBoxLayout(_textContainer);
	texts->setContentsMargins(0, 0, 0, 0);
	texts->setSpacing(DevicePx(4));

	_name = (_record.model == kPlaceholderModel)
		? tr::lng_msg_1_9_0_41(tr::now)
		: DeviceDisplayName(_record);
	// Three or more characters make a device entry; a shorter or empty name selects the empty
	// panel. buildEntry(), the hover style and the badge all depend on this flag, so it must be
	// set before them.
	_entry = (_name.size() > 2);
	// Only a connected device that is reachable over both links gets this button; buildEntry()
	// then puts it in the place of _connect. Elsewhere _combination is tested for null before use.
	if (_connected && _record.viaBluetooth && _record.viaUsb) {
		_combination = new Ui::CombinationButton(
			(_record.usbConnected == 1)
				? tr::lng_msg_1_9_0_43(tr::now)
				: tr::lng_msg_1_9_0_44(tr::now),
			this);
	}

	const auto table = allow_dev_list();
	const auto &family = table->model21FamilyPrefixes();
	// For PrinterModel21 the picture is looked up under the first family prefix plus the name:
	// prefix "AB" and name "123" ask for "AB123". The visible name stays without the prefix.
	_picturePath = UsbPrinter::getPrinterImage(
		(_record.model == PrinterModel21 && !family.empty())
			? QString::fromUtf8(family.front()) + _name
			: _name);

	buildEmptyWidgets();
	// A push button can't play a movie, so each new frame is copied into its icon. The same movie
	// also plays in _waiting.
	QObject::connect(_movie.get(), &QMovie::frameChanged, this, [=] {
		_connect->setIcon(QIcon(_movie->currentPixmap()));
	});
	// The animation started here ends through the session's discovery-finished event, which starts
	// _timer in subscribe().
	QObject::connect(_searchAgain, &QPushButton::clicked, this, [=] {
		if (const auto session = UsbPrinter::getInstance()) {
			session->scanBluetooth(BluetoothClient::ModeAuto, false);
		}
		viewGif(kSearching);
	});

	setFixedWidth(DevicePx(405));
	_nameLabel->setStyleSheet(
		"QLabel{background: transparent; color: #1F2124; border:0px;}");

	if (_entry) {
		buildEntry();
	} else {
		buildEmptyState();
	}
	// The QWidget selector also reaches the child widgets, which is why the labels set a
	// transparent background of their own. Compact rows and the empty panel get no hover colour.
	setStyleSheet((_compact || !_entry)
		? "QWidget{background-color: #ffffff;}"
		: "QWidget{background-color: #ffffff;} "
			"QWidget:Hover {background-color: #f7f7f7;}");
	// Must follow the build step, since it hides or resizes widgets which that step has just set
	// up. subscribe() in turn needs _combination to be decided.
	applyFinalRules();
	subscribe();

	// Overrides the show() in buildEmptyState(): the search button remains only in a full-size,
	// unconnected row whose name has at most one character.
	if (_compact || _connected || _name.size() > 1) {
		_searchAgain->hide();
	}
	// Restores the busy look when the row is created while its device is already being connected.
	// The match is on the raw record name, not on the displayed one.
	if (!connectingName.isEmpty()
		&& connectingName.toUtf8() == RecordText(_record.name)) {
		setBusy();
	}
}

DeviceView::device_item::~device_item() {
	// Movie, timer and subscriptions stop first, so none of their callbacks can run against
	// widgets deleted below. Deleting a child removes it from its Qt parent, so it isn't deleted
	// twice, and _waiting goes before the movie it shows. Closing _actions last tells its
	// listeners that nothing more will come.
	_movie->stop();
	_timer->stop();
	_lifetime.destroy();
	delete std::exchange(_emptyPicture, nullptr);
	delete std::exchange(_emptyTitle, nullptr);
	delete std::exchange(_emptyHint, nullptr);
	delete std::exchange(_waiting, nullptr);
	delete std::exchange(_searchAgain, nullptr);
	_actions.fire_done();
}

QLabel *DeviceView::device_item::badge() const {
	return _badge;
}

// Runs for both forms of the row and leaves all five widgets hidden, so a device entry never shows
// them. buildEmptyState() later reveals the ones it needs.
void DeviceView::device_item::buildEmptyWidgets() {
	_emptyPicture->setStyleSheet(
		"QLabel{background: transparent; color: #181c33; border:0px;}");
	_emptyPicture->setFixedSize(DevicePx(44), DevicePx(44));
	_emptyPicture->setAlignment(Qt::AlignCenter);
	_emptyPicture->setPixmap(FitPicture(
		createImage(":/ToolBar/sPrinter"),
		_emptyPicture->width(),
		_emptyPicture->height(),
		devicePixelRatioF()));

	_emptyTitle->setStyleSheet(TextStyle(14, "#53565A"));
	_emptyTitle->setText(tr::lng_device_msgLab(tr::now));
	_emptyTitle->setFixedSize(DevicePx(200), DevicePx(16));
	_emptyTitle->setAlignment(Qt::AlignCenter);
	_emptyTitle->setFont(DeviceFont(14, 50));
	auto titlePalette = _emptyTitle->palette();
	titlePalette.setColor(QPalette::WindowText, QColor(0x53, 0x56, 0x5A));
	_emptyTitle->setPalette(titlePalette);

	const auto light = st::color159->color;
	_emptyHint->setStyleSheet(TextStyle(12, HexColor(light)));
	_emptyHint->setText(tr::lng_device_infoLab(tr::now));
	_emptyHint->setFixedSize(DevicePx(240), DevicePx(60));
	_emptyHint->setAlignment(Qt::AlignCenter);
	_emptyHint->setWordWrap(true);
	_emptyHint->setFont(DeviceFont(12, 50));
	auto hintPalette = _emptyHint->palette();
	hintPalette.setColor(QPalette::WindowText, light);
	_emptyHint->setPalette(hintPalette);

	_waiting->setFixedSize(DevicePx(56), DevicePx(56));
	// The movie is scaled to the label, so whoever resizes _waiting must rescale the movie too, as
	// the compact panel does.
	_movie->setScaledSize(_waiting->size());
	_waiting->setMovie(_movie.get());

	_searchAgain->setText(tr::lng_bottom_device_search(tr::now));
	_searchAgain->setFont(DeviceFont(12, 50));
	_searchAgain->setStyleSheet(QString("QPushButton{background: %1; "
		"color: #FFFFFF; border:0px; border-radius: 4px;}"
	).arg(HexColor(st::themeColor->color)));
	_searchAgain->setFixedSize(DevicePx(168), DevicePx(36));
	_searchAgain->setCursor(Qt::PointingHandCursor);

	for (const auto widget : std::initializer_list<QWidget*>{
			_emptyPicture, _emptyTitle, _emptyHint, _waiting, _searchAgain }) {
		widget->hide();
	}
}

void DeviceView::device_item::buildEntry() {
	for (const auto button : { _connect, _settings }) {
		button->setFont(DeviceFont(12, 50));
		button->setFixedHeight(DevicePx(24));
		button->setCursor(Qt::PointingHandCursor);
	}
	_settings->setText(tr::lng_fireware_update_msg3(tr::now));
	_settings->setStyleSheet(ButtonStyle(
		"background: transparent; color: #53565A; "
			"border: 1px solid #CCCCCC; border-radius: 4px;",
		"background: #1FABA5; color: white; border: none; border-radius: 4px;"));
	_transport->setText(QString());
	_transport->setStyleSheet("QLabel{background: transparent; border: 0px;}");
	_transport->setFixedSize(DevicePx(16), DevicePx(16));

	auto spacing = 8;
	if (!_connected) {
		_transport->hide();
		_connect->setText(tr::lng_bottom_device_connnect(tr::now));
		_connect->setStyleSheet(ButtonStyle(
			"background: transparent; color: #999999; "
				"border: 1px solid #CCCCCC; border-radius: 4px;",
			QString("background: %1; color: white; border: none; "
				"border-radius: 4px;").arg(HexColor(st::themeColor->color))));
		_status->setText(tr::lng_device_statu_dis_conneted(tr::now));
		_status->setStyleSheet(TextStyle(12, "#CCCCCC"));
		_settings->hide();
	} else {
		_connect->setText(tr::lng_bottom_device_disconnect(tr::now));
		_connect->setStyleSheet(ButtonStyle(
			"background: transparent; color: #D43030; "
				"border: 1px solid #D43030; border-radius: 4px;",
			"background: #D43030; color: white; border: none; "
				"border-radius: 4px;"));
		_status->setText(tr::lng_device_statu_conneted(tr::now));
		_status->setStyleSheet(TextStyle(12, "#1FABA5"));
		spacing = DevicePx(8);
		// The prefixes are tested against the displayed name, which may be the serial number.
		_settings->setVisible(!StartsWithAny(
			_name,
			allow_dev_list()->settingsHiddenPrefixes()));
		// The badge overlaps the corner of the settings button, so it has to lie above its
		// siblings.
		_badge->raise();
		const auto icon = createImage((_record.usbConnected == 1)
			? ":/Dialog/usb"
			: ":/Dialog/ble");
		_transport->setAlignment(Qt::AlignCenter);
		_transport->setScaledContents(false);
		_transport->setPixmap(FitPicture(
			icon,
			_transport->width(),
			_transport->height(),
			devicePixelRatioF()));
	}

	_status->setMaximumWidth(DevicePx(100));
	_status->setFont(DeviceFont(12, 50));
	// Both captions must be final here, because the fixed widths are derived from them.
	SizeButton(_connect);
	SizeButton(_settings);

	_picture->setStyleSheet("QLabel{background: transparent; border: none;}");
	_picture->setFixedSize(DevicePx(44), DevicePx(44));
	_picture->setAlignment(Qt::AlignCenter);
	_picture->setScaledContents(false);
	_picture->setPixmap(FitPicture(
		QImage(_picturePath),
		_picture->width(),
		_picture->height(),
		devicePixelRatioF()));

	// The button goes busy before the action is sent, so it is already disabled when listeners
	// react and a second click can't send the action again.
	QObject::connect(_connect, &QPushButton::clicked, this, [=] {
		setBusy();
		fire(_connected ? kDisconnect : kConnect);
	});
	QObject::connect(_settings, &QPushButton::clicked, this, [=] {
		openSettings();
	});

	_nameLabel->setFont(DeviceFont(14, 57));
	_nameLabel->setText(_name);
	_nameLabel->adjustSize();
	// Fixes the label at the full size of its text, so the name isn't elided; the container width
	// below is derived from it.
	_nameLabel->setFixedSize(_nameLabel->sizeHint());

	const auto statusLine = new QHBoxLayout();
	statusLine->setContentsMargins(0, 0, 0, 0);
	statusLine->setSpacing(DevicePx(4));
	statusLine->addWidget(_transport, 0, Qt::AlignLeft);
	statusLine->addWidget(_status);
	statusLine->addStretch();
	const auto texts = static_cast<QVBoxLayout*>(_textContainer->layout());
	texts->addWidget(_nameLabel, 0, Qt::AlignLeft);
	texts->addLayout(statusLine);

	setFixedHeight(DevicePx(60));
	// A short name must not clip the status line under it.
	const auto statusWidth = (_transport->isHidden()
		? 0
		: (_transport->width() + DevicePx(4)))
		+ std::min(_status->sizeHint().width(), DevicePx(100));
	// isHidden() is asked above because isVisible() would be false for every child while the row
	// itself isn't shown yet. With an unscaled DevicePx, an icon of 16, a gap of 4 and a status of
	// 60 make 80; a name 50 wide then yields a container of 80 + 4 = 84.
	_textContainer->setFixedWidth(
		std::max(_nameLabel->width(), statusWidth) + DevicePx(4));

	const auto main = new QHBoxLayout(this);
	main->setContentsMargins(
		DevicePx(16),
		DevicePx(10),
		DevicePx(16),
		DevicePx(10));
	main->setSpacing(spacing);
	main->addWidget(_picture);
	main->addWidget(_textContainer);
	main->addStretch();
	main->addWidget(_settings);
	// The combination button stands in for _connect, which stays out of the layout and hidden; its
	// actions arrive in subscribe() instead of through clicked().
	if (_combination) {
		_connect->hide();
		main->addWidget(_combination);
	} else {
		main->addWidget(_connect, 0, Qt::AlignRight);
	}
	main->addSpacing(DevicePx(4));
	_textContainer->show();

	if (_record.model == PrinterModel21) {
		_settings->hide();
	}
}

void DeviceView::device_item::buildEmptyState() {
	const auto layout = new QVBoxLayout(this);
	layout->setContentsMargins(0, DevicePx(16), 0, DevicePx(30));
	layout->setSpacing(DevicePx(15));
	_nameLabel->hide();
	_textContainer->hide();
	for (const auto widget : { _picture, _status, _transport }) {
		widget->hide();
	}
	for (const auto button : { _connect, _settings }) {
		button->hide();
	}
	_emptyPicture->show();
	_emptyTitle->show();
	_emptyHint->show();

	if (_compact) {
		// Compact rows use 40 instead of 44 for the picture and 40 instead of 56 for the
		// animation, so picture and movie are both fitted again.
		_emptyPicture->setFixedSize(DevicePx(40), DevicePx(40));
		_emptyPicture->setPixmap(FitPicture(
			createImage(":/ToolBar/sPrinter"),
			_emptyPicture->width(),
			_emptyPicture->height(),
			devicePixelRatioF()));
		_waiting->setFixedSize(DevicePx(40), DevicePx(40));
		_movie->setScaledSize(_waiting->size());
		_searchAgain->hide();
		_emptyTitle->setText(tr::lng_device_orther_msgLab(tr::now));
	} else {
		_searchAgain->show();
		_emptyTitle->setText(tr::lng_device_msgLab(tr::now));
	}
	// The title as high as its font, the hint in as many lines as its
	// language needs: the row grows by what they outgrow their boxes.
	_emptyTitle->ensurePolished();
	// Polishing applies the style sheet's font now; otherwise the measurements below could use the
	// font from before the style, as the row hasn't been shown yet.
	_emptyHint->ensurePolished();
	const auto titleHeight = TitleInkFits(*_emptyTitle, DevicePx(16))
		? DevicePx(16)
		: _emptyTitle->fontMetrics().height();
	const auto hintHeight = std::max(
		DevicePx(60),
		_emptyHint->fontMetrics().boundingRect(
			QRect(0, 0, _emptyHint->width(), QWIDGETSIZE_MAX),
			Qt::TextWordWrap | Qt::AlignCenter,
			_emptyHint->text()).height());
	_emptyTitle->setFixedHeight(titleHeight);
	_emptyHint->setFixedHeight(hintHeight);
	// "Nenhum dispositivo encontrado" is wider than the title's 200 px.
	_emptyTitle->setFixedWidth(std::clamp(
		_emptyTitle->fontMetrics().horizontalAdvance(_emptyTitle->text())
			+ DevicePx(8),
		DevicePx(200),
		width() - DevicePx(32)));
	// With an unscaled DevicePx, a title of 20 and a hint of 75 give 4 + 15 = 19, so the full-size
	// panel becomes 256 + 19 = 275 high. When both fit their boxes, this is 0.
	const auto grown = (titleHeight - DevicePx(16))
		+ (hintHeight - DevicePx(60));
	setFixedHeight(DevicePx(_compact ? 152 : 256) + grown);
	layout->addWidget(_emptyPicture, 0, Qt::AlignHCenter);
	layout->addWidget(_waiting, 0, Qt::AlignHCenter);
	layout->addWidget(_emptyTitle, 0, Qt::AlignHCenter);
	layout->addWidget(_emptyHint, 0, Qt::AlignHCenter);
	if (!_compact) {
		layout->addSpacing(DevicePx(30));
		layout->addWidget(_searchAgain, 0, Qt::AlignHCenter);
	}
}

void DeviceView::device_item::applyFinalRules() {
	// The badge needs all three: a device entry, a known firmware version and a pending update. A
	// firmware notice may still show it later.
	_badge->setVisible(_entry
		&& !RecordText(_record.firmwareVersionNum).isEmpty()
		&& _record.hasUpdate);
	if (_record.model == PrinterModel22 || _record.model == PrinterModel25) {
		_settings->setEnabled(false);
		_settings->hide();
	} else if (_record.model == kPlaceholderModel) {
		_settings->setEnabled(false);
		_settings->hide();
		_connect->hide();
		_transport->hide();
		_status->setStyleSheet(TextStyle(12, "#CCCCCC"));
		// A fixed width sets minimum and maximum together, which lifts the limit of 100 from
		// buildEntry(). The container is widened as well, since its width was computed for the
		// narrower status. Both must precede the eliding, which depends on the label's width.
		_status->setFixedWidth(DevicePx(240));
		_status->setMaximumWidth(DevicePx(240));
		_textContainer->setFixedWidth(DevicePx(260));
		// The 40-pixel container holds the name and one status line, so
		// the hint stays on one line, cut where it is wider than 240.
		_status->setWordWrap(false);
		_status->setTextFormat(Qt::PlainText);
		SetElidedText(_status, tr::lng_msg_1_9_0_42(tr::now));
	}
}

void DeviceView::device_item::subscribe() {
	// Without a session the row stays static: it gets neither firmware notices nor search or
	// connection results, and the combination button has no handler.
	const auto session = UsbPrinter::getInstance();
	if (!session) {
		return;
	}
	if (_connected) {
		session->firmwareInfo(
		) | rpl::with_next([=](const UsbPrinter::FirmwareInfo &info) {
			const auto &[name, version, url, machineType] = info;
			// The notice is not addressed to one row, so each row picks out its own by the raw
			// record name.
			if (QByteArray::fromStdString(name) != RecordText(_record.name)) {
				return;
			}
			_badge->show();
			const auto versionText = QByteArray::fromStdString(version);
			const auto urlText = QByteArray::fromStdString(url);
			// The record is updated along with the view because fire() sends it: later actions
			// then carry the new version and URL.
			SetRecordText(_record.firmwareVersionNum, versionText);
			SetRecordText(_record.resourceUrl, urlText);
			if (!versionText.isEmpty() && !urlText.isEmpty()) {
				_record.hasUpdate = 1;
			}
			// The conversion keeps the low eight bits: 258 would become 2.
			_record.machineType = uchar(machineType);
		}, _lifetime);
	}
	session->printerEvents(
	) | rpl::with_next([=](const std::tuple<int, QString, int> &event) {
		const auto kind = std::get<0>(event);
		if (kind == kDiscoveryFinished) {
			// Every row hears that discovery finished, but the timeout is connected only in
			// viewGif(), so in a row that never searched it does nothing. A repeated event
			// restarts the single-shot timer rather than adding a second timeout.
			_timer->start(int(crl::wait(kSearchEndMs)));
		} else if (kind == kConnectionResult
			&& std::get<2>(event) == BluetoothClient::NoConnected) {
			leaveBusy();
		}
	}, _lifetime);
	if (_combination) {
		_combination->actions(
		) | rpl::with_next([=](int action) {
			// Unlike a click on _connect, neither action puts the row into its busy state.
			if (action == kCombinationMain) {
				fire(kDisconnect);
			} else if (action == kCombinationOption) {
				fire(kSwitchLink);
			}
		}, _lifetime);
	}
}

// Clearing the caption doesn't shrink the button, as SizeButton() has fixed its width. The current
// frame is set by hand so that an icon is there before the movie reports its next frame.
void DeviceView::device_item::setBusy() {
	_connect->setEnabled(false);
	_connect->setText(QString());
	_connect->setIconSize(QSize(DevicePx(16), DevicePx(16)));
	_connect->setIcon(QIcon(_movie->currentPixmap()));
	_movie->start();
}

// Undoes setBusy() and always restores the "connect" caption. Stopping the movie also stops the
// icon updates, so the cleared icon stays cleared.
void DeviceView::device_item::leaveBusy() {
	_connect->setText(tr::lng_bottom_device_connnect(tr::now));
	_connect->setIcon(QIcon());
	_connect->setEnabled(true);
	_movie->stop();
}

void DeviceView::device_item::viewGif(int mode) {
	_searchAgain->hide();
	_emptyPicture->hide();
	// Drops the handler of an earlier search first; otherwise a second search would run
	// endSearch() twice and report kSearchEnded twice. On the first call the connection is empty
	// and this does nothing.
	QObject::disconnect(_searchEnd);
	_searchEnd = QObject::connect(_timer, &QTimer::timeout, this, [=] {
		endSearch(mode);
	});
	_waiting->show();
	_emptyTitle->setText(tr::lng_device_searching(tr::now));
	_emptyTitle->setAlignment(Qt::AlignCenter);
	// While searching, the row stays in the waiting state until the timer calls endSearch(). Any
	// other mode falls through and puts the idle picture and title back at once.
	if (mode == kSearching) {
		_movie->start();
		return;
	}
	_emptyPicture->show();
	_waiting->hide();
	_emptyTitle->setText(_compact
		? tr::lng_device_orther_msgLab(tr::now)
		: tr::lng_device_msgLab(tr::now));
}

void DeviceView::device_item::endSearch(int mode) {
	Q_UNUSED(mode);
	_movie->stop();
	// Listeners are told before the idle picture and title are restored below.
	fire(kSearchEnded);
	_emptyPicture->show();
	_waiting->hide();
	_emptyTitle->setText(_compact
		? tr::lng_device_orther_msgLab(tr::now)
		: tr::lng_device_msgLab(tr::now));
}

void DeviceView::device_item::openSettings() {
	if (const auto session = UsbPrinter::getInstance()) {
		session->worker()->getSpecialParms(nullptr);
	}
	const auto list = _list.data();
	const auto prompts = Workspace::Prompts::Current();
	// Without prompts there is nothing to open, so the list stays visible; it is hidden only after
	// the details have been requested. The list itself may be null, and the details are still
	// opened then.
	if (!prompts) {
		return;
	}
	prompts->openDeviceDetails(list);
	if (list) {
		list->hide();
	}
}

// Sends the record as it stands now, including what a firmware notice has changed since the row
// was built.
void DeviceView::device_item::fire(int code) {
	_actions.fire({ code, _record });
}

void DeviceView::device_item::resizeEvent(QResizeEvent *e) {
	QWidget::resizeEvent(e);
	const auto geometry = _settings->geometry();
	// The badge is in no layout, so it is placed by hand, centred on the top right corner of the
	// settings button. With that button's right at 300 and top at 18, a 20 by 9 badge moves to
	// (290, 14), as 9 / 2 rounds down to 4.
	_badge->move(
		geometry.right() - _badge->width() / 2,
		geometry.top() - _badge->height() / 2);
}

DeviceView::device_item::CustomQLabel::CustomQLabel(QWidget *parent)
: QLabel(parent)
, _font("PingFang SC") {
	// Only a starting value: paintEvent() picks the pixel size anew before it draws.
	_font.setPixelSize(DevicePx(2));
	_font.setWeight(50);
}

DeviceView::device_item::CustomQLabel::~CustomQLabel() = default;

// Draws everything itself without calling QLabel's painting, so a text or pixmap set on the label
// would not appear.
void DeviceView::device_item::CustomQLabel::paintEvent(QPaintEvent *e) {
	Q_UNUSED(e);
	auto p = QPainter(this);
	p.setRenderHints(QPainter::Antialiasing
		| QPainter::TextAntialiasing
		| QPainter::SmoothPixmapTransform);
	const auto radius = DevicePx(2);
	p.setPen(Qt::NoPen);
	p.setBrush(QColor(0xD4, 0x30, 0x30));
	p.drawRoundedRect(QRect(0, 0, width(), height()), radius, radius);

	const auto text = QString("new");
	// Measures the ink of the text, not its line height, and leaves one pixel spare in each
	// direction. The size is tried on a copy of the font.
	const auto fits = [&](int size) {
		auto font = _font;
		font.setPixelSize(size);
		const auto tight = QFontMetrics(font).tightBoundingRect(text);
		return tight.width() <= width() - 1 && tight.height() <= height() - 1;
	};
	auto size = 5;
	while (fits(size)) {
		++size;
	}
	// The loop stops at the first size that doesn't fit, so this takes one step below the largest
	// that does: if 9 fits and 10 doesn't, the text is drawn at 8. If even 5 is too big, it
	// becomes 3.
	_font.setPixelSize(std::max(size - 2, 1));
	const auto metrics = QFontMetrics(_font);
	const auto tight = metrics.tightBoundingRect(text);
	const auto bounding = metrics.boundingRect(text);
	const auto x = (width() - tight.width()) / 2;
	// The line box is taller than the ink, so the box starts above the badge to bring the glyphs
	// near its middle. Ink 5 high in a box of 11 gives (5 - 11) / 2 + 1 = -2.
	const auto y = (tight.height() - bounding.height()) / 2 + 1;
	p.setFont(_font);
	p.setPen(Qt::white);
	p.drawText(
		QRect(x, y, bounding.width(), bounding.height()),
		Qt::AlignLeft | Qt::AlignTop,
		text);
}

} // namespace ToolBar
