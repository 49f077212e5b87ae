#pragma once

#include "Dialog/device_details.h"
#include "Printer/printer_records.h"
#include "rpl/lifetime.h"
#include "ui/widgets/rp_widget.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

namespace Ui {
class CustomComboBox;
class PushButton;
class SwitchButton;
} // namespace Ui

namespace Dialog {

// The device settings of the connected printer inside the details card:
// auto power-off time, power on/off sound, label calibration and the
// self-test. Every change goes to the printer at once and its answer
// shows in a toast; the controls start from the settings the session
// read just before the dialog opened.
class DeviceDetails::PrinterFunctionWidget final : public QWidget {
public:
	explicit PrinterFunctionWidget(QWidget *parent);
	~PrinterFunctionWidget();

	[[nodiscard]] Ui::CustomComboBox *powerOffBox() const;
	[[nodiscard]] Ui::SwitchButton *soundSwitch() const;
	[[nodiscard]] Ui::PushButton *calibrationButton() const;
	[[nodiscard]] Ui::PushButton *selfTestButton() const;
	[[nodiscard]] const Ui::Platform::PrinterBaseInfo &record() const {
		return _printer;
	}

protected:
	void resizeEvent(QResizeEvent *e) override;

private:
	void soundChanged(bool on);
	void calibrate();
	void selfTest();
	void powerOffChanged(int index);

	QLabel _warningIcon;
	QLabel _soundHint;
	QLabel _powerOffCaption;
	QLabel _calibrationCaption;
	QLabel _soundsCaption;
	QLabel _selfTestCaption;
	object_ptr<Ui::PushButton> _calibration;
	object_ptr<Ui::PushButton> _selfTest;
	object_ptr<Ui::SwitchButton> _sound;
	object_ptr<Ui::CustomComboBox> _powerOff;
	rpl::lifetime _lifetime;
	Ui::Platform::PrinterBaseInfo _printer;
	// Set while the switch is put back after a refusal.
	bool _reverting = false;

};

} // namespace Dialog
