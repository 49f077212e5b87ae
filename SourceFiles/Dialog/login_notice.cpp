/*
 * Builds a modal card with a title, a message and two buttons, and turns the user's choice into
 * the dialog's result. The login button accepts; the cancel and close buttons reject. Title,
 * message and button row sit in one column, while the close button is placed by hand whenever the
 * dialog is resized. The window is frameless and translucent, so the white card is painted here.
 */
#include "Dialog/login_notice.h"

#include "lang/lang_keys.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/widget_paint.h"
#include "styles/style_Dialog.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace Dialog {
namespace {

using Ui::px;

constexpr auto kTextColor = 0x1F2124;

} // namespace

// The button row is made without a widget because _column is already the dialog's layout and a
// widget can have just one; addLayout() below makes the row part of the column.
LoginNotice::LoginNotice(QFont font, QWidget *parent)
: QDialog(parent)
, _title(this)
, _message(this)
, _login(
	tr::lng_savetemplate_login_now(tr::now),
	this,
	st::saveTemplate.confirmButton)
, _cancel(
	tr::lng_cancel(tr::now),
	this,
	st::loginDialog.dialogCancelButton)
, _close(this, st::defaultAboutApp.closeButton)
, _column(this)
, _buttons(static_cast<QWidget*>(nullptr))
, _font(font) {
	// The close button needs its size before the first resize event, which uses its width to place
	// it.
	_title->setText(tr::lng_savetemplate_dialog_title(tr::now));
	_message->setText(tr::lng_savetemplate_login_message2(tr::now));
	_close->resize(
		st::defaultAboutApp.closeButton.width,
		st::defaultAboutApp.closeButton.height);

	setFixedSize(st::saveTemplate.loginNoticeSize);
	// The object is gone once exec() returns, so create it on the heap and go by exec()'s return
	// value instead of asking the notice afterwards.
	setAttribute(Qt::WA_DeleteOnClose);
	setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
	setWindowModality(Qt::ApplicationModal);
	setAttribute(Qt::WA_TranslucentBackground);

	// The colour is set for all three groups so that the texts look the same when the window is
	// inactive or disabled.
	for (const auto group : {
			QPalette::Active,
			QPalette::Inactive,
			QPalette::Disabled }) {
		_palette.setColor(group, QPalette::Text, QColor(kTextColor));
		_palette.setColor(group, QPalette::WindowText, QColor(kTextColor));
	}
	auto titleFont = _font;
	titleFont.setWeight(57);
	titleFont.setPixelSize(px(16));
	_title->setFont(titleFont);
	_title->setPalette(_palette);
	_title->setFixedHeight(px(22));
	auto messageFont = _font;
	messageFont.setWeight(50);
	messageFont.setPixelSize(px(14));
	_message->setFont(messageFont);
	_message->setPalette(_palette);
	_message->setFixedHeight(px(20));

	_buttons->setContentsMargins(0, 0, 0, 0);
	_buttons->setSpacing(px(12));
	_buttons->addStretch();
	_buttons->addWidget(_cancel.data(), 0, Qt::AlignRight);
	_buttons->addWidget(_login.data(), 0, Qt::AlignRight);

	const auto &margins = st::saveTemplate.margins;
	_column->setContentsMargins(margins);
	_column->setSpacing(px(6));
	_column->addWidget(_title.data(), 0, Qt::AlignLeft);
	_column->addWidget(_message.data(), 0, Qt::AlignLeft);
	_column->addStretch();
	_column->addLayout(_buttons.data());
	setLayout(_column.data());

	_close->setClickHandler([=] { reject(); });
	_login->setClickHandler([=] { accept(); });
	_cancel->setClickHandler([=] { reject(); });
}

// The header only forward-declares the button and layout types; here the includes supply them.
LoginNotice::~LoginNotice() = default;

QLabel *LoginNotice::title() const {
	return _title.data();
}

QLabel *LoginNotice::message() const {
	return _message.data();
}

Ui::PushButton *LoginNotice::loginButton() const {
	return _login.data();
}

Ui::PushButton *LoginNotice::cancelButton() const {
	return _cancel.data();
}

Ui::IconButtonOld *LoginNotice::closeButton() const {
	return _close.data();
}

void LoginNotice::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	// Without a pen the card has no outline, and the area outside its rounded corners stays
	// transparent.
	p.setPen(Qt::NoPen);
	p.setBrush(Qt::white);
	const auto radius = px(8);
	p.drawRoundedRect(QRectF(0, 0, width(), height()), radius, radius);
}

void LoginNotice::resizeEvent(QResizeEvent *e) {
	// Keeps the button 15 scaled pixels from the top and right edges: a card 400 wide with a
	// button 24 wide puts it at x = 361, unscaled.
	_close->move(width() - _close->width() - px(15), px(15));
	QDialog::resizeEvent(e);
}

} // namespace Dialog
