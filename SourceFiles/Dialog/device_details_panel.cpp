/*
 * Builds the card shown inside the details dialog from copies of the session's records. The
 * constructor first creates the optional label and settings blocks and sums their heights into
 * _extraHeight, then sizes the card, and resizeEvent and paintEvent push the lower rows down by
 * the same sum. Clicks on the close button and on the firmware offer leave as codes 0 and 2
 * through one action stream. For models with device settings, label events make the label block
 * read the session again on the main thread.
 */
#include "Dialog/device_details_panel.h"

#include "Database/global.h"
#include "Dialog/confirm.h"
#include "Dialog/dialog_font.h"
#include "Dialog/printer_function_widget.h"
#include "Printer/do_printing.h"
#include "Printer/printer_models.h"
#include "Printer/usb_printer.h"
#include "core/core_settings.h"
#include "crl/crl_on_main.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/widget_paint.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/progress_bar.h"
#include "styles/style_Dialog.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsDropShadowEffect>

#include <algorithm>
#include <cstring>

namespace Dialog {
namespace {

using namespace Ui::Platform;

// Taken off the style's size; DeviceDetails adds the same 20 back as two margins of 10.
constexpr auto kPanelSkip = 20;
// Card height before the optional blocks when there is no firmware offer at the bottom.
constexpr auto kPanelHeightWithoutOffer = 223;
constexpr auto kBlockWidth = 353;
constexpr auto kBlockHeight = 78;
constexpr auto kBlockHeightWarned = 92;
constexpr auto kHintHeight = 57;
constexpr auto kPowerBit = 0x8000u;
// The label's name starts here in the status bytes and may run to the end of the kStatusCopy bytes
// kept.
constexpr auto kLabelNameOffset = DeviceInfo::kLabelIdOffset;
// A total of exactly 1000 still has the ordinary caption; 1001 switches it.
constexpr auto kMillimetreTotals = 1000;

// One arg() call replaces both %1 marks, so the gradient runs between equal colours and looks
// flat.
const auto kBarStyle = QString(
	"QProgressBar { border-radius: 3px; background-color: #ebebeb; "
	"height: 6px; }                     QProgressBar::chunk { "
	"background-color: qlineargradient(x1:0, y1:0, x2:1, y2:0,stop:0 %1, "
	"stop:1 %1); border-radius: 3px; }");
const auto kTransparentLabel = QString(
	"QLabel{background: transparent; border: none;}");

[[nodiscard]] int px(int value) {
	return Ui::pxAtLeastOne(value);
}

void SizeToText(QLabel &label) {
	label.adjustSize();
}

// Compares bytes, case included, from the start of the name, so one entry "AB" accepts both "AB1"
// and "AB2". An empty table accepts nothing.
[[nodiscard]] bool HasDeviceSettings(const QByteArray &name) {
	const auto table = allow_dev_list();
	const auto &prefixes = table->deviceSettingsPrefixes();
	return std::any_of(prefixes.begin(), prefixes.end(), [&](
			const QByteArray &prefix) {
		return name.startsWith(prefix);
	});
}

// The bar's value and colour for the counts.
[[nodiscard]] std::pair<int, QString> Level(int remaining, int total) {
	// Also keeps the division below from a zero total.
	if (total <= 0) {
		return { 0, "#EBEBEB" };
	}
	// More remaining than total would overfill the bar.
	const auto percent = std::min(remaining * 100 / total, 100);
	// The division truncates: 119 of 200 gives 59 and the orange bar, 120 of 200 gives 60 and the
	// green one. Below one percent the bar takes the colour of its own background.
	if (percent >= 60) {
		return { percent, "#1FABA5" };
	} else if (percent >= 20) {
		return { percent, "#F59A00" };
	} else if (percent >= 1) {
		return { percent, "#D43030" };
	}
	return { 0, "#EBEBEB" };
}

} // namespace

// Without a session this gives a default record, so callers read its fields without a null test.
PrinterBaseInfo ConnectedPrinterCopy() {
	const auto session = UsbPrinter::existingInstance();
	return session ? session->worker()->connectedPrinter() : PrinterBaseInfo();
}

// The connection is tested first, so a status the worker may still hold from an earlier printer is
// not passed on.
DeviceInfo ConnectedStatusCopy() {
	const auto session = UsbPrinter::existingInstance();
	return (session && session->worker()->connected())
		? session->worker()->deviceInfo()
		: DeviceInfo();
}

void SetFittedPicture(QLabel &label, QImage image, QSize target) {
	if (image.isNull()) {
		return;
	}
	const auto screen = label.screen()
		? label.screen()
		: QGuiApplication::primaryScreen();
	const auto ratio = screen ? screen->devicePixelRatio() : 1.;
	// Both limits are exclusive: a ratio of 1.5 still gives 1, 2 gives 2 and 3 gives 3. A 16 by 16
	// target at ratio 2 is thus scaled to fit 32 by 32 pixels, which keeps it sharp.
	const auto factor = (ratio > 2.5) ? 3 : (ratio > 1.5) ? 2 : 1;
	image = image.scaled(
		target * factor,
		Qt::KeepAspectRatio,
		Qt::SmoothTransformation);
	// Makes the pixmap's logical size its pixel size divided by the style's ratio.
	image.setDevicePixelRatio(style::DevicePixelRatio());
	label.setPixmap(QPixmap::fromImage(std::move(image)));
}

DeviceDetails::LabelInfoWidget::LabelInfoWidget(QWidget *parent)
: QWidget(parent)
, _labelStyle("QLabel{background: transparent; border: none; %1}")
, _modelCaption(this)
, _labelName(this)
, _countCaption(this)
, _count(this)
, _warningIcon(this)
, _warningText(this)
, _levelBar(this) {
	_modelCaption.setText(tr::lng_device_details_msg2(tr::now));
	_countCaption.setText(tr::lng_device_details_msg7(tr::now));
	_warningText.setText(tr::lng_device_details_msg14(tr::now));
	_warningIcon.setFixedSize(px(16), px(16));
	SetFittedPicture(
		_warningIcon,
		createImage(":/Homepage/waring"),
		_warningIcon.size());
	_warningIcon.setScaledContents(true);

	for (const auto label : { &_modelCaption, &_labelName, &_countCaption, &_count }) {
		label->setFont(DefaultFont(13, 50));
	}
	_warningText.setFont(DefaultFont(12, 50));
	_modelCaption.setStyleSheet(_labelStyle.arg("color: #53565A"));
	_countCaption.setStyleSheet(_labelStyle.arg("color: #53565A"));
	_labelName.setStyleSheet(_labelStyle.arg("color: #1F2124"));
	_count.setStyleSheet(_labelStyle.arg("color: #1F2124"));
	_warningIcon.setStyleSheet(_labelStyle.arg(QString()));
	_warningText.setStyleSheet(_labelStyle.arg("color: #D43030"));
	SizeToText(_modelCaption);
	SizeToText(_countCaption);
	SizeToText(_warningText);

	// Must come before the lines below: it fills _remaining and _total, which decide the warning,
	// the height and the bar.
	refresh();

	// Also true when the status carries no label name, since refresh() then zeroes both counts.
	const auto warned = (_remaining == 0);
	_warningIcon.setVisible(warned);
	_warningText.setVisible(warned);
	// The warning row starts at 68, hence the taller block. CustomWidget adds this height to its
	// own right after construction, so it has to be final here.
	setFixedSize(
		px(kBlockWidth),
		px(warned ? kBlockHeightWarned : kBlockHeight));
	setStyleSheet(
		"QWidget {background: transparent; border: none; border-radius: 4px;}");

	_levelBar->setFixedSize(px(70), px(6));
	// Level() returns a percentage.
	_levelBar->setRange(0, 100);
	_levelBar->setTextVisible(false);
	const auto [value, colour] = Level(_remaining, _total);
	_levelBar->setValue(value);
	_levelBar->setStyleSheet(kBarStyle.arg(colour));
}

DeviceDetails::LabelInfoWidget::~LabelInfoWidget() = default;

Ui::ProgressBar *DeviceDetails::LabelInfoWidget::levelBar() const {
	return _levelBar.data();
}

// Works on the copies made by the last refresh(), not on the live session.
bool DeviceDetails::LabelInfoWidget::isNeedView() const {
	const auto name = QString::fromUtf8(RecordText(_printer.name));
	// The first four bytes form the status word, lowest byte first; the casts keep the shift by 24
	// out of signed int. The low six bits must all be clear: a first byte of 0x40 passes, 0x41
	// hides the block.
	const auto status = uint32(_status[0])
		| (uint32(_status[1]) << 8)
		| (uint32(_status[2]) << 16)
		| (uint32(_status[3]) << 24);
	return UsbPrinter::isCheckLabel(name) && ((status & 0x3F) == 0);
}

void DeviceDetails::LabelInfoWidget::refresh() {
	_printer = ConnectedPrinterCopy();
	const auto status = ConnectedStatusCopy();
	// Name bytes and counts come from this one snapshot, so they cannot belong to different
	// states. The source must hold at least kStatusCopy bytes.
	std::memcpy(_status.data(), status.bytes().data(), _status.size());
	_remaining = ushort(status.remainingCount());
	_total = ushort(status.totalCount());

	// The copy need not hold the name's end: it is read within it.
	const auto start = reinterpret_cast<const char*>(_status.data())
		+ kLabelNameOffset;
	const auto size = int(_status.size()) - kLabelNameOffset;
	const auto name = QString::fromUtf8(
		start,
		int(qstrnlen(start, uint(size)))).trimmed();
	// The name was trimmed, so one made of blanks counts as missing. The counts are then dropped
	// as well, whatever the status said.
	if (!name.isEmpty()) {
		_count.setText(QString("%1/%2").arg(_remaining).arg(_total));
		_labelName.setText(name);
	} else {
		_labelName.setText("unkonw");
		_count.setText("0/0");
		_remaining = _total = 0;
	}
	// Chosen after the counts may have been zeroed, so a missing label has the ordinary caption.
	_countCaption.setText((_total > kMillimetreTotals)
		? tr::lng_device_details_msg71(tr::now)
		: tr::lng_device_details_msg7(tr::now));
	SizeToText(_countCaption);
	SizeToText(_labelName);
	SizeToText(_count);
	// The block's size is fixed, so a new text brings no resize event, yet the right-aligned
	// labels must move with their new widths. The null event is fine because the handler ignores
	// it.
	resizeEvent(nullptr);
}

void DeviceDetails::LabelInfoWidget::resizeEvent(QResizeEvent *e) {
	Q_UNUSED(e);
	// The constant, not width(): the constructor's refresh() gets here before the size is set.
	const auto w = px(kBlockWidth);
	_modelCaption.move(px(12), px(8));
	_labelName.move(w - px(12) - _labelName.width(), px(8));
	_countCaption.move(px(12), px(42));
	_count.move(w - px(14) - _count.width(), px(42));
	// The bar stays left of the count. At 100% scale a count 50 wide starts at 289 and the bar
	// covers 213 to 283, leaving a gap of 6.
	_levelBar->move(w - _count.width() - px(70) - px(20), px(50));
	_warningIcon.move(w - _warningText.width() - px(16) - px(12), px(68));
	_warningText.move(w - px(12) - _warningText.width(), px(68));
}

DeviceDetails::updateFirewareWidget::updateFirewareWidget(
	const QString &version,
	QWidget *parent)
: QWidget(parent)
, _icon(this)
, _title(this)
, _version(this)
, _button(this) {
	setFixedSize(px(kBlockWidth), px(kHintHeight));
	// Without this attribute a QWidget subclass does not paint its style sheet background.
	setAttribute(Qt::WA_StyledBackground);
	setStyleSheet(
		"QWidget {background: #F4FBFA; border: none; border-radius: 4px;}");
	// The QWidget rule above reaches the children too; their own sheets keep the tint and the
	// radius off them.
	for (const auto label : { &_icon, &_title, &_version }) {
		label->setStyleSheet(kTransparentLabel);
	}
	_icon.setFixedSize(px(16), px(16));
	_icon.setText(QString());
	SetFittedPicture(_icon, createImage(":/ToolBar/verInfo"), _icon.size());
	_icon.setScaledContents(true);

	_title.setText(tr::lng_fireware_update_msg6(tr::now));
	StyleLabel(_title, 12, 57, QColor(0x1F, 0xAB, 0xA5));
	_version.setText(version);
	StyleLabel(_version, 12, 50, QColor(0x7B, 0xB7, 0xB5));
	SizeToText(_title);
	SizeToText(_version);
	_title.setFixedHeight(px(17));
	_version.setFixedHeight(px(17));

	const auto font = DefaultFont(12, 50);
	_button.setText(tr::lng_fireware_update_msg7(tr::now));
	_button.setFont(font);
	_button.setContentsMargins(px(8), px(4), px(8), px(4));
	_button.setFixedHeight(px(24));
	// Measured with the button's own font, so a longer translation widens the button instead of
	// being cut.
	_button.setFixedWidth(
		QFontMetrics(font).horizontalAdvance(_button.text()) + px(12));
	_button.setCursor(Qt::PointingHandCursor);
	_button.setStyleSheet(
		"QPushButton {background: #1FABA5; border: none; color: #FFFFFF}"
		"                                         "
		"QPushButton:Hover {background: #21B6AF; border: none; color: #FFFFFF}"
		"                                         "
		"QPushButton:Press {background: #1CA6A0; border: none; color: #FFFFFF}");
	connect(&_button, &QPushButton::clicked, this, [=] {
		// Stays set for the widget's life, so a double click cannot request the update twice.
		if (!_fired) {
			_fired = true;
			_requests.fire(1);
		}
	});
}

DeviceDetails::updateFirewareWidget::~updateFirewareWidget() = default;

void DeviceDetails::updateFirewareWidget::resizeEvent(QResizeEvent *e) {
	Q_UNUSED(e);
	_icon.move(px(12), px(11));
	_title.move(px(18) + _icon.width(), px(11));
	_version.move(px(12), px(30));
	_button.move(
		px(kBlockWidth) - _button.width() - px(12),
		(px(kHintHeight) - _button.height()) / 2);
}

// Not calling the base leaves the press accepted, so it stops here and does not go on to the card.
void DeviceDetails::updateFirewareWidget::mousePressEvent(QMouseEvent *e) {
	Q_UNUSED(e);
}

DeviceDetails::CustomWidget::CustomWidget(QWidget *parent)
: QWidget(parent)
, _picture(this)
, _title(this)
, _nameLine(this)
, _state(this)
, _powerIcon(this)
, _separator(this)
, _firmwareCaption(this)
, _hardwareCaption(this)
, _firmwareValue(this)
, _hardwareValue(this)
, _close(
	this,
	st::deviceDetail.backButton,
	QString(),
	Qt::AlignRight,
	Ui::RadiusPosition::All) {
	// DeviceDetails only schedules its closing on code 0, so the flag is cleared at the click
	// rather than when the window goes.
	_close->setClickHandler([=] {
		_actions.fire(0);
		DeviceDetails::isView = false;
	});

	// Built even when it stays hidden: resizeEvent and the label subscription use it without a
	// null test. Only a shown block adds to the card's height.
	_labelInfo = new LabelInfoWidget(this);
	_labelInfo->setVisible(_labelInfo->isNeedView());
	if (_labelInfo->isNeedView()) {
		_labelInfoHeight = _labelInfo->height();
		_extraHeight += _labelInfoHeight;
	}

	_printer = ConnectedPrinterCopy();
	// The settings block depends on the model's name alone, so it may appear without the label
	// block.
	if (HasDeviceSettings(RecordText(_printer.name))) {
		_settings = new PrinterFunctionWidget(this);
		_settingsHeight = _settings->height();
		_extraHeight += _settingsHeight;
		if (const auto session = UsbPrinter::existingInstance()) {
			// Fired on the worker's thread: the refresh goes to the main
			// thread and is dropped with the block.
			const auto block = _labelInfo;
			session->worker()->labelState() | rpl::with_next([=](int) {
				crl::post_main(block, [=] {
					block->refresh();
				});
			}, _lifetime);
		}
	}

	const auto shadow = new QGraphicsDropShadowEffect(this);
	shadow->setBlurRadius(10);
	shadow->setColor(QColor(0, 0, 0, 40));
	shadow->setOffset(0, 0);
	setGraphicsEffect(shadow);
	// The id selector limits the white background and the radius to the card, so child widgets do
	// not take them over.
	setObjectName("contentWidget");
	setAttribute(Qt::WA_StyledBackground);
	setStyleSheet(
		"#contentWidget {background: white; border: none; "
		"border-radius: 8px; }");

	const auto outer = st::deviceDetail.size;
	// _extraHeight is a sum of real widget heights, already scaled, so it is added without px().
	setFixedSize(
		outer.width() - px(kPanelSkip),
		outer.height() - px(kPanelSkip) + _extraHeight);

	_power = (ConnectedStatusCopy().statusWord() & kPowerBit) != 0;

	const auto dark = QColor(0x1F, 0x21, 0x24);
	const auto grey = QColor(0x53, 0x56, 0x5A);
	StyleLabel(_title, 14, 57, dark);
	StyleLabel(_nameLine, 14, 57, dark);
	StyleLabel(_firmwareCaption, 14, 50, grey);
	StyleLabel(_hardwareCaption, 14, 50, grey);
	StyleLabel(_firmwareValue, 14, 50, dark);
	StyleLabel(_hardwareValue, 14, 50, dark);
	StyleLabel(_state, 12, 50, QColor(0x1F, 0xAB, 0xA5));

	const auto serial = QString::fromUtf8(RecordText(_printer.serialNumber));
	_title.setText(tr::lng_fireware_update_msg14(tr::now));
	// The serial number identifies the printer; a record without one falls back to the model name.
	_nameLine.setText(serial.isEmpty()
		? QString::fromUtf8(RecordText(_printer.name))
		: serial);
	_state.setText(tr::lng_device_connected(tr::now));
	_firmwareCaption.setText(tr::lng_fireware_update_msg4(tr::now));
	_hardwareCaption.setText(tr::lng_fireware_update_msg5(tr::now));
	_firmwareValue.setText(
		QString::fromUtf8(RecordText(_printer.firmwareVersion)));
	_hardwareValue.setText(
		QString::fromUtf8(RecordText(_printer.hardwareVersion)));
	// Has to follow the fonts and texts: resizeEvent places the right-aligned values and the power
	// icon by these widths.
	for (const auto label : {
			&_title,
			&_nameLine,
			&_state,
			&_firmwareCaption,
			&_hardwareCaption,
			&_firmwareValue,
			&_hardwareValue }) {
		SizeToText(*label);
	}

	_powerIcon.setStyleSheet(
		"QLabel{background: transparent; border: none; color: #EBEBEB;}");
	_powerIcon.setText(QString());
	_powerIcon.setFixedSize(px(21), px(11));
	SetFittedPicture(
		_powerIcon,
		createImage(":/Dialog/power"),
		_powerIcon.size());
	_separator.setStyleSheet(_powerIcon.styleSheet());
	_separator.setText("|");
	_separator.setFixedSize(px(21), px(11));
	_separator.setAlignment(Qt::AlignCenter);
	_powerIcon.setVisible(_power);
	_separator.setVisible(_power);

	_picture.setFixedSize(px(44), px(44));
	const auto image = QImage(UsbPrinter::getPrinterImage(
		QString::fromUtf8(RecordText(_printer.name))));
	// A null picture has no width or height to divide by; the label then stays empty.
	if (!image.isNull()) {
		const auto side = double(px(44));
		const auto factor = std::min(
			side / image.width(),
			side / image.height());
		SetFittedPicture(_picture, image, QSize(
			int(image.width() * factor),
			int(image.height() * factor)));
	}
	_picture.setScaledContents(true);

	if (_printer.hasUpdate) {
		_updateHint = new updateFirewareWidget(
			QString::fromUtf8(RecordText(_printer.firmwareVersionNum)),
			this);
		_updateHint->show();
		// Measured from the bottom of the card, so it relies on the fixed size set above, extra
		// blocks included.
		_updateHint->move(
			(width() - _updateHint->width()) / 2,
			height() - _updateHint->height() - px(7));
		// The request's own value is dropped; 2 is what DeviceDetails takes as the firmware
		// update.
		_updateHint->requests() | rpl::with_next([=](int) {
			_actions.fire(2);
		}, _lifetime);
	} else {
		// Replaces the height set above, so no empty room is left for the offer. With only a label
		// block of 78 the card is 223 + 78 = 301 high at 100% scale.
		setFixedHeight(px(kPanelHeightWithoutOffer) + _extraHeight);
	}
	_close->show();
}

DeviceDetails::CustomWidget::~CustomWidget() {
	// The subscriptions end before the action stream does.
	_lifetime.destroy();
}

Ui::IconButton *DeviceDetails::CustomWidget::closeButton() const {
	return _close.data();
}

// Just under the label block, which starts at 110: a block of 78 ends at 188 and the line runs at
// 190. Without the block it stays at 112.
int DeviceDetails::CustomWidget::separatorY() const {
	return px(112) + _labelInfoHeight;
}

std::optional<QRect> DeviceDetails::CustomWidget::redDot() const {
	// The dot also needs a version text, while the hint is built on hasUpdate alone.
	if (!_printer.hasUpdate || !_printer.firmwareVersionNum[0]) {
		return std::nullopt;
	}
	return QRect(px(360), px(140) + _extraHeight, px(6), px(6));
}

void DeviceDetails::CustomWidget::resizeEvent(QResizeEvent *e) {
	Q_UNUSED(e);
	const auto w = width();
	_close->move(px(16), px(14));
	_title.move(px(40), px(14));
	_picture.move(px(16), px(56));
	_nameLine.move(px(68), px(58));
	_state.move(px(68), px(81));
	_separator.move(px(68) + _state.width(), px(85));
	_powerIcon.move(px(68) + _state.width() + _separator.width(), px(85));
	// The settings block shares this x, centred by the label block's width even when that block is
	// hidden.
	const auto blockX = (w - _labelInfo->width()) / 2;
	_labelInfo->move(blockX, px(110));
	if (_settings && _settingsHeight > 0) {
		// Below the separator line, which moves down by the same label height.
		_settings->move(
			blockX,
			px(118) + (_labelInfoHeight > 0 ? _labelInfoHeight : 0));
	}
	// Both version rows clear all optional blocks. With a label block of 78 and settings of 100,
	// the settings end at 296 and this row starts at 300, at 100% scale.
	_firmwareCaption.move(px(28), px(122) + _extraHeight);
	_firmwareValue.move(
		w - px(28) - _firmwareValue.width(),
		px(122) + _extraHeight);
	_hardwareCaption.move(px(28), px(160) + _extraHeight);
	_hardwareValue.move(
		w - px(28) - _hardwareValue.width(),
		px(160) + _extraHeight);
}

void DeviceDetails::CustomWidget::paintEvent(QPaintEvent *e) {
	QWidget::paintEvent(e);
	auto p = QPainter(this);
	p.setRenderHints(QPainter::Antialiasing
		| QPainter::TextAntialiasing
		| QPainter::SmoothPixmapTransform);
	auto pen = QPen(QColor(0xEB, 0xEB, 0xEB), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
	p.setPen(pen);
	// Line and dot are painted on the card itself, so child widgets lie above them.
	const auto y = separatorY();
	p.drawLine(px(16), y, width() - px(16), y);
	if (const auto dot = redDot()) {
		// The line's grey pen would otherwise outline the dot.
		p.setPen(Qt::NoPen);
		p.setBrush(QColor(0xD4, 0x30, 0x30));
		p.drawEllipse(*dot);
	}
}

} // namespace Dialog
