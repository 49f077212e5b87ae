#pragma once

#include "Dialog/content.h"
#include "rpl/lifetime.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"

#include <QtWidgets/QLabel>

namespace Dialog {

// The privacy switch: whether usage data may be used (the setting
// privacySwitch, on only at 1). The switch acts at once; the settings file
// is written by the close button, and also when the dialog goes another
// way with a value it did not open with, so an opt-out survives a restart.
class PrivacySettings final : public Content {
public:
	explicit PrivacySettings(QWidget *parent);
	~PrivacySettings();

	[[nodiscard]] QLabel *title() const {
		return _title.data();
	}
	[[nodiscard]] QLabel *caption() const {
		return _caption.data();
	}
	[[nodiscard]] QLabel *description() const {
		return _description.data();
	}
	[[nodiscard]] Ui::IconButtonOld *closeButton() const {
		return _closeButton.data();
	}
	[[nodiscard]] Ui::SwitchButton *switchButton() const {
		return _switchButton.data();
	}

protected:
	void prepare() override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	void writeSettings();

	object_ptr<QLabel> _title;
	object_ptr<QLabel> _caption;
	object_ptr<QLabel> _description;
	object_ptr<Ui::IconButtonOld> _closeButton;
	object_ptr<Ui::SwitchButton> _switchButton;
	rpl::lifetime _lifetime;
	int _written = 0;
	int _captionExtra = 0;

};

} // namespace Dialog
