#include "Dialog/login.h"

#include "Data/data_login.h"
#include "Dialog/delegate.h"
#include "lang/lang_keys.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace Dialog {

Login::Login(QWidget *parent)
: Content(parent)
, _title(new QLabel(tr::lng_homepae_login_login(tr::now), this))
, _close(new QPushButton(tr::lng_cancel(tr::now), this)) {
	connect(_close, &QPushButton::clicked, this, [] {
		hideDialog();
		Data::Login::getInstance()->fireLoginEvent(
			Data::Login::kLoginDialogClosed);
	});
}

void Login::resizeEvent(QResizeEvent */*e*/) {
	_title->setGeometry(20, 16, width() - 40, 28);
	_close->setGeometry(width() - 100, height() - 52, 80, 32);
}

void Login::prepare() {
	frame().setSize(QSize(400, 140));
}

} // namespace Dialog
