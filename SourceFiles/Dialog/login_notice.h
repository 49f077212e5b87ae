#pragma once

#include "ui/widgets/rp_widget.h"

#include <QtGui/QFont>
#include <QtGui/QPalette>
#include <QtWidgets/QDialog>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace Ui {
class IconButtonOld;
class PushButton;
} // namespace Ui

namespace Dialog {

// Tells that a cloud action needs a login: a white rounded card without a
// title bar, run with exec(). Accepted when the user chose "Log In Now";
// the caller opens the login dialog. Deletes itself once closed.
class LoginNotice final : public QDialog {
public:
	LoginNotice(QFont font, QWidget *parent);
	~LoginNotice();

	[[nodiscard]] QLabel *title() const;
	[[nodiscard]] QLabel *message() const;
	[[nodiscard]] Ui::PushButton *loginButton() const;
	[[nodiscard]] Ui::PushButton *cancelButton() const;
	[[nodiscard]] Ui::IconButtonOld *closeButton() const;

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	object_ptr<QLabel> _title;
	object_ptr<QLabel> _message;
	object_ptr<Ui::PushButton> _login;
	object_ptr<Ui::PushButton> _cancel;
	object_ptr<Ui::IconButtonOld> _close;
	object_ptr<QVBoxLayout> _column;
	object_ptr<QHBoxLayout> _buttons;
	QFont _font;
	QPalette _palette;

};

} // namespace Dialog
