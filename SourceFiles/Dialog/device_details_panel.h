#pragma once

#include "Dialog/device_details.h"
#include "Printer/printer_records.h"
#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "rpl/producer.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QRect>
#include <QtGui/QImage>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <array>
#include <optional>

namespace Ui {
class IconButton;
class ProgressBar;
} // namespace Ui

namespace Dialog {

// The loaded label stock of a model that reports it: its name, the
// remaining count against the total with a level bar, and the
// out-of-label warning.
class DeviceDetails::LabelInfoWidget final : public QWidget {
public:
	// What the status copy holds: the status word, the two counts and
	// the label's name up to here.
	static constexpr auto kStatusCopy = 53;

	explicit LabelInfoWidget(QWidget *parent);
	~LabelInfoWidget();

	[[nodiscard]] bool isNeedView() const;
	// Re-reads the session and fills the name and count texts.
	void refresh();

	[[nodiscard]] int remaining() const {
		return _remaining;
	}
	[[nodiscard]] int total() const {
		return _total;
	}
	[[nodiscard]] QLabel *nameLabel() {
		return &_labelName;
	}
	[[nodiscard]] QLabel *countCaption() {
		return &_countCaption;
	}
	[[nodiscard]] QLabel *countLabel() {
		return &_count;
	}
	[[nodiscard]] QLabel *warningText() {
		return &_warningText;
	}
	[[nodiscard]] Ui::ProgressBar *levelBar() const;

protected:
	void resizeEvent(QResizeEvent *e) override;

private:
	ushort _remaining = 0;
	ushort _total = 0;
	const QString _labelStyle;
	QLabel _modelCaption;
	QLabel _labelName;
	QLabel _countCaption;
	QLabel _count;
	QLabel _warningIcon;
	QLabel _warningText;
	object_ptr<Ui::ProgressBar> _levelBar;
	Ui::Platform::PrinterBaseInfo _printer;
	std::array<uchar, kStatusCopy> _status = {};

};

// The offer of newer firmware with its "Update Now" button.
class DeviceDetails::updateFirewareWidget final : public QWidget {
public:
	updateFirewareWidget(const QString &version, QWidget *parent);
	~updateFirewareWidget();

	// 1, once, on the first click of the button.
	[[nodiscard]] rpl::producer<int> requests() const {
		return _requests.events();
	}
	[[nodiscard]] QPushButton *button() {
		return &_button;
	}

protected:
	void resizeEvent(QResizeEvent *e) override;
	void mousePressEvent(QMouseEvent *e) override;

private:
	QLabel _icon;
	QLabel _title;
	QLabel _version;
	QPushButton _button;
	rpl::event_stream<int> _requests;
	bool _fired = false;

};

// The white card of the details dialog: header, label block, device
// settings, versions and the firmware offer of the connected printer as
// the session describes it when the card is built.
class DeviceDetails::CustomWidget final : public QWidget {
public:
	explicit CustomWidget(QWidget *parent);
	~CustomWidget();

	// 0 close requested, 2 firmware update requested.
	[[nodiscard]] rpl::producer<int> actions() const {
		return _actions.events();
	}

	[[nodiscard]] LabelInfoWidget *labelInfo() const {
		return _labelInfo;
	}
	[[nodiscard]] PrinterFunctionWidget *settings() const {
		return _settings;
	}
	[[nodiscard]] updateFirewareWidget *updateHint() const {
		return _updateHint;
	}
	[[nodiscard]] Ui::IconButton *closeButton() const;
	[[nodiscard]] int extraHeight() const {
		return _extraHeight;
	}
	[[nodiscard]] QLabel *nameLine() {
		return &_nameLine;
	}
	[[nodiscard]] QLabel *powerIcon() {
		return &_powerIcon;
	}
	[[nodiscard]] QLabel *separator() {
		return &_separator;
	}
	[[nodiscard]] QLabel *firmwareCaption() {
		return &_firmwareCaption;
	}
	[[nodiscard]] QLabel *firmwareValue() {
		return &_firmwareValue;
	}
	[[nodiscard]] QLabel *hardwareCaption() {
		return &_hardwareCaption;
	}
	// Where the separator line and the red dot are drawn; no dot without
	// an offer.
	[[nodiscard]] int separatorY() const;
	[[nodiscard]] std::optional<QRect> redDot() const;

protected:
	void resizeEvent(QResizeEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	int _labelInfoHeight = 0;
	int _settingsHeight = 0;
	int _extraHeight = 0;
	QLabel _picture;
	QLabel _title;
	QLabel _nameLine;
	QLabel _state;
	QLabel _powerIcon;
	QLabel _separator;
	QLabel _firmwareCaption;
	QLabel _hardwareCaption;
	QLabel _firmwareValue;
	QLabel _hardwareValue;
	object_ptr<Ui::IconButton> _close;
	updateFirewareWidget *_updateHint = nullptr;
	LabelInfoWidget *_labelInfo = nullptr;
	PrinterFunctionWidget *_settings = nullptr;
	Ui::Platform::PrinterBaseInfo _printer;
	// Declared before the lifetime, so it ends after the subscriptions.
	rpl::event_stream<int> _actions;
	rpl::lifetime _lifetime;
	bool _power = false;

};

// The session's records as copies for the main thread: the connected
// printer and its last status, zeroed while nothing is connected.
[[nodiscard]] Ui::Platform::PrinterBaseInfo ConnectedPrinterCopy();
[[nodiscard]] Ui::Platform::DeviceInfo ConnectedStatusCopy();

// Shows the picture fitted into `target` (keeping its aspect ratio) at
// the screen's pixel ratio; a null picture leaves the label empty.
void SetFittedPicture(QLabel &label, QImage image, QSize target);

} // namespace Dialog
