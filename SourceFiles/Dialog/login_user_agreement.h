#pragma once

#include "Dialog/login.h"
#include "ui/widgets/buttons.h"

#include <QtWidgets/QDialog>

class QVBoxLayout;

namespace Dialog {

// Asked when the login button is pressed with the agreement box
// unticked: accepts when the user agrees, here or in an agreement viewer
// opened from its links. Application-modal, deleted on close.
class Login::UserAgreement final : public QDialog {
public:
	// What the prompt adds to its style size, in plain pixels: the room
	// of its panel's shadow.
	static constexpr auto kShadowRoom = 12;

	UserAgreement(const QFont &font, QWidget *parent);

	[[nodiscard]] QWidget *panel() const {
		return _panel.data();
	}
	[[nodiscard]] QLabel *titleLabel() const {
		return _title.data();
	}
	[[nodiscard]] QLabel *textLabel() const {
		return _text.data();
	}
	[[nodiscard]] Ui::PushButton *acceptButton() const {
		return _accept.data();
	}
	[[nodiscard]] Ui::PushButton *cancelButton() const {
		return _cancel.data();
	}

	// The viewer's type for a link: the user agreement's ends "1111".
	[[nodiscard]] static int AgreementTypeFor(const QString &link);

	// Shows the prompt over `parent` and runs it; 1 when accepted.
	static int Run(const QFont &font, QWidget *parent);

private:
	void openLink(const QString &link);

	object_ptr<QWidget> _panel;
	object_ptr<QLabel> _title;
	object_ptr<QLabel> _text;
	object_ptr<Ui::PushButton> _accept;
	object_ptr<Ui::PushButton> _cancel;
	QVBoxLayout *_layout = nullptr;
	object_ptr<QLabel> _separator;
	QFont _font;
	QPalette _palette;

};

} // namespace Dialog
