/*
 * Runs the verification code row: an edit on the left, and on the right either the button that
 * asks for a code or a countdown in its place. A click passes through the checks in
 * getCodeClicked() and, if they hold, fires a request on a stream; sending is left to the
 * subscriber. startCountdown() then swaps the button for the seconds, and tick() swaps it back at
 * zero. The edit's width is fitted again at each swap. The dialog pointer may be null, and the row
 * then sends no requests.
 */
#include "Dialog/login_password_view.h"

#include "Data/data_login.h"
#include "Dialog/login_line_edit.h"
#include "Dialog/login_user_view.h"
#include "Dialog/login_verification_code_view.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/widget_paint.h"
#include "styles/style_Dialog.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QHBoxLayout>

#include <algorithm>

namespace Dialog {
namespace {

using Ui::px;

constexpr auto kRowWidth = 400;
constexpr auto kRowHeight = 50;
constexpr auto kEditHeight = 24;
constexpr auto kSeparatorHeight = 22;
constexpr auto kMargin = 15;
constexpr auto kSpacing = 15;
// What the row keeps beside the edit and the button or countdown.
constexpr auto kEditReserve = 54;

[[nodiscard]] QString CountdownText(int seconds) {
	return QString("%1s").arg(seconds);
}

} // namespace

Login::PasswordView::PasswordView(
	QWidget *parent,
	int loginType,
	const QFont &font,
	Login *dialog)
: QWidget(parent)
, _countdown(this)
, _getCode(
	tr::lng_homepae_login_getCode(tr::now),
	this,
	st::loginDialog.codeButton)
, _edit(this)
, _layout(new QHBoxLayout(this))
, _separator(this)
, _loginType(loginType)
, _font(font)
, _dialog(dialog) {
	setObjectName("LoginPasswordView");
	setAttribute(Qt::WA_StyledBackground);
	setFixedSize(px(kRowWidth), px(kRowHeight));
	_font.setWeight(50);
	_font.setPixelSize(px(16));
	_palette.setColor(QPalette::WindowText, LoginFocusColor());

	_layout->setContentsMargins(kMargin, 0, kMargin, 0);
	_layout->setSpacing(px(kSpacing));

	_edit->setFont(_font);
	_edit->setFrame(false);
	_edit->setTextMargins(0, 0, 0, 0);
	_edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	// Focus comes by mouse click; the Tab key does not stop here.
	_edit->setFocusPolicy(Qt::ClickFocus);
	_edit->setFixedHeight(px(kEditHeight));
	_edit->setPlaceholderText(tr::lng_homepae_login_info3(tr::now));
	ApplyLoginEditColor(_edit.data());

	_separator->setFixedSize(1, px(kSeparatorHeight));
	_separator->setStyleSheet("QLabel{background: #EBEBEB; border: none}");

	_countdown->setText(CountdownText(kCountdownSeconds));
	_countdown->setFont(_font);
	_countdown->setFixedHeight(px(kEditHeight));
	_countdown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
	_countdown->setStyleSheet(QString(
		"QLabel{background: #FFFFFF; border: none; color: %1;}").arg(
			LoginFocusColor().name()));
	_countdown->hide();

	_getCode->initButtonSize();
	_getCode->setCursor(Qt::PointingHandCursor);

	_layout->addWidget(_edit.data(), 1);
	_layout->addWidget(_separator.data(), 0, Qt::AlignVCenter);
	_layout->addWidget(_countdown.data(), 0, Qt::AlignRight);
	_layout->addWidget(
		_getCode.data(),
		0,
		Qt::AlignRight | Qt::AlignVCenter);
	// Needs the button's final width, so it follows initButtonSize().
	fitEdit(_getCode->width());
	// Draws the idle frame. The style is built from the object name, so setObjectName() has to
	// come earlier.
	setFocused(false);

	_timer.setSingleShot(false);
	connect(&_timer, &QTimer::timeout, this, [=] { tick(); });
	connect(_edit.data(), &QLineEdit::textChanged, this, [=] {
		ApplyLoginEditColor(_edit.data());
	});
	_edit->focusEvents(
	) | rpl::with_next([=](int value) {
		setFocused(value == CustomLineEdit::kFocusIn);
		// The value for losing focus is also fired on each edit, which keeps the login button in
		// step with the typing. Gaining focus changes no text, so it is skipped.
		if (value != CustomLineEdit::kFocusIn && _dialog) {
			_dialog->updateLoginButton();
		}
		if (_dialog) {
			_dialog->update();
		}
	}, _subscriptions);
	_getCode->setClickHandler([=] { getCodeClicked(); });
}

QString Login::PasswordView::text() const {
	return _edit->text();
}

void Login::PasswordView::setFocused(bool focused) {
	setStyleSheet(LoginRowFrameStyle(
		objectName(),
		focused ? LoginFocusColor() : QColor(0xEB, 0xEB, 0xEB)));
}

// For a row 400 wide and a button 100 wide the edit gets 400 - 100 - 54 = 246, unscaled. The floor
// of 1 keeps the width positive when the right side takes nearly everything.
void Login::PasswordView::fitEdit(int rightWidth) {
	_edit->setFixedWidth(
		std::max(width() - rightWidth - px(kEditReserve), 1));
}

// Checks in order and stops at the first failure, showing one message: account filled, captcha
// filled (Chinese interface only), account without an error. The code and captcha errors of the
// last try are hidden first, but the account error is left alone because the last check reads it.
void Login::PasswordView::getCodeClicked() {
	if (!_dialog) {
		return;
	}
	_dialog->codeErrorLabel()->hide();
	_dialog->codeWarningIcon()->hide();
	_dialog->captchaErrorLabel()->hide();
	_dialog->captchaWarningIcon()->hide();

	// A missing account view counts as an empty account, just as a missing captcha view counts as
	// an empty captcha below.
	const auto account = _userView ? _userView->text() : QString();
	if (account.isEmpty()) {
		_dialog->viewCodeHelp(2, false, Login::Chinese()
			? tr::lng_homepae_login_message100(tr::now)
			: tr::lng_homepae_login_message0(tr::now));
		return;
	}
	if (Login::Chinese()
		&& (!_verificationCodeView
			|| _verificationCodeView->text().isEmpty())) {
		_dialog->viewCodeHelp(3, false, QString());
		return;
	}
	// The account row's error label serves as the verdict on the account. isHidden() reads the
	// label's own state, whether or not its parents are on screen.
	if (!_dialog->accountErrorLabel()->isHidden()) {
		_dialog->viewCodeHelp(2, false,
			(_loginType == int(Data::Login::LoginType::Phone))
				? tr::lng_homepae_login_message1(tr::now)
				: tr::lng_homepae_login_message2(tr::now));
		return;
	}
	// The button stays in place here; it gives way only when startCountdown() is called.
	_sendCodeRequests.fire(1);
}

// A call during a running countdown starts it over, since both the seconds and the timer are
// reset.
void Login::PasswordView::startCountdown() {
	_seconds = kCountdownSeconds;
	_countdown->setText(CountdownText(_seconds));
	_getCode->hide();
	_countdown->show();
	// Gives the label the width of its new text, which fitEdit() reads below. The edit is not
	// fitted again while the digits shrink.
	_countdown->adjustSize();
	_edit->setEnabled(true);
	fitEdit(_countdown->width());
	_timer.start(int(crl::wait(kTickMs)));
}

void Login::PasswordView::tick() {
	--_seconds;
	_countdown->setText(CountdownText(_seconds));
	// From 2, the first tick shows "1s" and the second reaches 0, where the label is hidden at
	// once, so "0s" is not seen.
	if (_seconds <= 0) {
		_timer.stop();
		_countdown->hide();
		_getCode->show();
		fitEdit(_getCode->width());
	}
}

} // namespace Dialog
