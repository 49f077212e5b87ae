#pragma once

#include "Dialog/login.h"
#include "ui/widgets/buttons.h"
#include "Dialog/login_line_edit.h"

#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

class QHBoxLayout;

namespace Dialog {

// The verification-code row: the code, the button that asks for one, and
// the countdown until another may be asked for.
class Login::PasswordView final : public QWidget {
public:
	static constexpr auto kCountdownSeconds = 60;
	static constexpr auto kTickMs = 1000;

	PasswordView(
		QWidget *parent,
		int loginType,
		const QFont &font,
		Login *dialog);

	[[nodiscard]] QString text() const;
	[[nodiscard]] CustomLineEdit *edit() const {
		return _edit.data();
	}
	[[nodiscard]] Ui::PushButton *getCodeButton() const {
		return _getCode.data();
	}
	[[nodiscard]] QLabel *countdownLabel() const {
		return _countdown.data();
	}
	[[nodiscard]] QTimer *countdownTimer() {
		return &_timer;
	}
	[[nodiscard]] int secondsLeft() const {
		return _seconds;
	}

	void setUserView(UserView *view) {
		_userView = view;
	}
	void setVerificationCodeView(VerificationCodeView *view) {
		_verificationCodeView = view;
	}

	// Fires 1 when a get-code click passes the row's checks.
	[[nodiscard]] rpl::producer<int> sendCodeRequests() const {
		return _sendCodeRequests.events();
	}

	// Sixty seconds before the next code: the countdown replaces the
	// button and the edit narrows to make room for it.
	void startCountdown();

private:
	void setFocused(bool focused);
	void getCodeClicked();
	void tick();
	void fitEdit(int rightWidth);

	object_ptr<QLabel> _countdown;
	object_ptr<Ui::PushButton> _getCode;
	object_ptr<CustomLineEdit> _edit;
	QHBoxLayout *_layout = nullptr;
	object_ptr<QLabel> _separator;
	int _loginType = 0;
	QFont _font;
	QPalette _palette;
	rpl::lifetime _subscriptions;
	QTimer _timer;
	int _seconds = kCountdownSeconds;
	QPointer<UserView> _userView;
	QPointer<VerificationCodeView> _verificationCodeView;
	Login *_dialog = nullptr;
	rpl::event_stream<int> _sendCodeRequests;

};

} // namespace Dialog
