#include "Dialog/printer_function_widget.h"

#include "Database/global.h"
#include "Dialog/confirm.h"
#include "Dialog/device_details_panel.h"
#include "Printer/do_printing.h"
#include "Printer/usb_printer.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/style/style_core_font.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/widget_paint.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/custom_combo_box.h"
#include "ui/widgets/toast.h"
#include "styles/style_Dialog.h"

#include <QtWidgets/QLineEdit>

namespace Dialog {
namespace {

using namespace Ui::Platform;

constexpr auto kWidth = 353;
constexpr auto kHeight = 162;
constexpr auto kSettingCommand = uchar(0x14);
constexpr auto kActionCommand = uchar(0x16);
constexpr auto kSoundId = uchar(1);
constexpr auto kPowerOffId = uchar(2);
constexpr auto kCalibrationId = uchar(1);
constexpr auto kCalibrationValue = uchar(20);
constexpr auto kSelfTestId = uchar(2);
constexpr auto kSelfTestValue = uchar(255);

[[nodiscard]] int px(int value) {
	return Ui::pxAtLeastOne(value);
}

[[nodiscard]] int MinutesOf(int index) {
	return (index == 1) ? 20 : (index == 2) ? 30 : 10;
}

// One setting exchange with the connected printer: true when confirmed.
bool Send(uchar command, uchar id, uchar value) {
	const auto session = UsbPrinter::getInstance();
	return session && session->worker()->setSpecialParms(command, id, value);
}

void Toast(QWidget *from, const QString &text, bool success) {
	// The card is a window of its own over the main window.
	const auto window = from->window();
	const auto target = window->parentWidget()
		? window->parentWidget()->window()
		: window;
	Ui::Toast::showToast(
		target,
		text,
		success ? Ui::Toast::Success : Ui::Toast::Failure);
}

} // namespace

DeviceDetails::PrinterFunctionWidget::PrinterFunctionWidget(QWidget *parent)
: QWidget(parent)
, _warningIcon(this)
, _soundHint(this)
, _powerOffCaption(this)
, _calibrationCaption(this)
, _soundsCaption(this)
, _selfTestCaption(this)
, _calibration(
	tr::lng_device_details_msg11(tr::now),
	this,
	st::deviceDetail.calibrateButton)
, _selfTest(
	tr::lng_device_details_msg13(tr::now),
	this,
	st::deviceDetail.selfTestButton)
, _sound(this, st::deviceDetail.switchButton)
, _powerOff(this) {
	setFixedSize(px(kWidth), px(kHeight));
	setStyleSheet(
		"QWidget {background: transparent; border: none; border-radius: 4px;}");

	const auto style = QString(
		"QLabel{background: transparent; border: none; %1}");
	auto font = Global::hasSettings()
		? Global::settings().defaultFont
		: QFont("PingFang SC");
	font.setWeight(50);
	const auto caption = [&](QLabel &label, const QString &text) {
		auto captionFont = font;
		captionFont.setPixelSize(px(13));
		label.setFont(captionFont);
		label.setStyleSheet(style.arg("color: #53565A"));
		label.setText(text);
		label.adjustSize();
	};
	_warningIcon.setStyleSheet(style.arg(QString()));
	caption(_powerOffCaption, tr::lng_device_details_msg3(tr::now));
	caption(_calibrationCaption, tr::lng_device_details_msg10(tr::now));
	caption(_soundsCaption, tr::lng_device_details_msg8(tr::now));
	caption(_selfTestCaption, tr::lng_device_details_msg12(tr::now));
	auto hintFont = font;
	hintFont.setPixelSize(px(12));
	_soundHint.setFont(hintFont);
	_soundHint.setStyleSheet(style.arg("color: #1FABA5"));
	_soundHint.setText(tr::lng_device_details_msg9(tr::now));
	_soundHint.adjustSize();

	_warningIcon.setFixedSize(px(14), px(14));
	SetFittedPicture(
		_warningIcon,
		createImage(":/Homepage/waring2"),
		_warningIcon.size());

	for (const auto button : { _calibration.data(), _selfTest.data() }) {
		button->setFont(QFont(font.family()));
		button->setFontOverride(style::font(px(11), 0, font.family()));
		button->initButtonSize();
	}

	_powerOff->setFixedSize(px(116), px(20));
	_powerOff->setItemAlignment(Qt::AlignCenter);
	_powerOff->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
	if (const auto edit = _powerOff->lineEdit()) {
		edit->setTextMargins(0, 0, px(2), 0);
	}
	_powerOff->addItem(tr::lng_device_details_msg4(tr::now));
	_powerOff->addItem(tr::lng_device_details_msg5(tr::now));
	_powerOff->addItem(tr::lng_device_details_msg6(tr::now));

	_printer = ConnectedPrinterCopy();
	const auto minutes = _printer.specialParam2;
	_powerOff->setCurrentIndex((minutes == 30) ? 2 : (minutes == 20) ? 1 : 0);
	_sound->setChecked(_printer.specialParam1 == 0);

	// Only now: the starting values above send nothing.
	_sound->checkedChanges() | rpl::with_next([=](bool on) {
		soundChanged(on);
	}, _lifetime);
	_calibration->setClickHandler([=] { calibrate(); });
	_selfTest->setClickHandler([=] { selfTest(); });
	connect(
		_powerOff.data(),
		&Ui::CustomComboBox::currentIndexChanged,
		this,
		[=](int index) { powerOffChanged(index); });
}

DeviceDetails::PrinterFunctionWidget::~PrinterFunctionWidget() = default;

Ui::CustomComboBox *DeviceDetails::PrinterFunctionWidget::powerOffBox() const {
	return _powerOff.data();
}

Ui::SwitchButton *DeviceDetails::PrinterFunctionWidget::soundSwitch() const {
	return _sound.data();
}

Ui::PushButton *DeviceDetails::PrinterFunctionWidget::calibrationButton(
) const {
	return _calibration.data();
}

Ui::PushButton *DeviceDetails::PrinterFunctionWidget::selfTestButton() const {
	return _selfTest.data();
}

void DeviceDetails::PrinterFunctionWidget::soundChanged(bool on) {
	if (_reverting) {
		return;
	}
	if (Send(kSettingCommand, kSoundId, on ? 0 : 1)) {
		Toast(this, on
			? tr::lng_device_details_msg15(tr::now)
			: tr::lng_device_details_msg16(tr::now), true);
		return;
	}
	_reverting = true;
	_sound->setChecked(!on);
	_reverting = false;
	Toast(this, tr::lng_savetemplate_login_message13(tr::now), false);
}

void DeviceDetails::PrinterFunctionWidget::calibrate() {
	const auto ok = Send(kActionCommand, kCalibrationId, kCalibrationValue);
	Toast(this, ok
		? tr::lng_savetemplate_login_message12(tr::now)
		: tr::lng_savetemplate_login_message13(tr::now), ok);
}

void DeviceDetails::PrinterFunctionWidget::selfTest() {
	// The printer's answer is its printout.
	Send(kActionCommand, kSelfTestId, kSelfTestValue);
}

void DeviceDetails::PrinterFunctionWidget::powerOffChanged(int index) {
	const auto minutes = uchar(MinutesOf(index));
	if (!Send(kSettingCommand, kPowerOffId, minutes)) {
		Toast(this, tr::lng_savetemplate_login_message13(tr::now), false);
		return;
	}
	Toast(this, tr::lng_savetemplate_login_message12(tr::now), true);
	_printer.specialParam2 = minutes;
	if (const auto session = UsbPrinter::getInstance()) {
		session->worker()->updateConnectedPrinter([=](PrinterBaseInfo &record) {
			record.specialParam2 = minutes;
		});
	}
}

void DeviceDetails::PrinterFunctionWidget::resizeEvent(QResizeEvent *e) {
	Q_UNUSED(e);
	const auto w = px(kWidth);
	_powerOffCaption.move(px(12), px(8));
	_powerOff->move(w - _powerOff->width() - px(6), px(8));
	_soundsCaption.move(px(12), px(42));
	_sound->move(w - _sound->width() - px(6), px(42));
	_warningIcon.move(px(12), px(66));
	_soundHint.move(px(30), px(64));
	_calibrationCaption.move(px(12), px(98));
	_calibration->move(w - _calibration->width() - px(6), px(98));
	_selfTestCaption.move(px(12), px(134));
	_selfTest->move(w - _selfTest->width() - px(6), px(134));
}

} // namespace Dialog
