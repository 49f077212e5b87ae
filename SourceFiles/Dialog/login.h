#pragma once

#include "Dialog/content.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPalette>
#include <QtWidgets/QLabel>

class QHBoxLayout;
class QSpacerItem;
class QMovie;
class QPushButton;
class QVBoxLayout;

namespace Net {
class ScanToLogin;
} // namespace Net

namespace Ui {
class CheckBox;
class IconButtonOld;
} // namespace Ui

namespace Dialog {

// The sign-in dialog: the QR panel on the left (scan with the phone
// application) and the code panel on the right (account, captcha in the
// Chinese interface, verification code, agreement, login button).
class Login final : public Content {
public:
	// A busy flag of the main thread. Requests that wait in nested event
	// loops hold one, and handlers that run inside those loops test it
	// instead of waiting: a blocking lock there would never return.
	class BusyFlag final {
	public:
		// Takes the flag; false when it is held already.
		[[nodiscard]] bool tryLock();
		void unlock();
		[[nodiscard]] bool isHeld() const {
			return _held;
		}
		// Fires on every unlock, for work deferred while it was held.
		[[nodiscard]] rpl::producer<> releases() const {
			return _releases.events();
		}

	private:
		bool _held = false;
		rpl::event_stream<> _releases;

	};

	class CustomLineEdit;
	class UserView;
	class PasswordView;
	class VerificationCodeView;
	class HelpIcoView;
	class NetErrorView;
	class UserAgreement;

	explicit Login(QWidget *parent);
	~Login();

	// The login kind, a Data::Login::LoginType value: Phone for the
	// Chinese interface, else Email.
	[[nodiscard]] int loginType() const {
		return _loginType;
	}
	// Whether the interface language is Chinese.
	[[nodiscard]] static bool Chinese();
	[[nodiscard]] const QFont &dialogFont() const {
		return _font;
	}

	// Shows an error row of the code panel: kind 2 the code row's, any
	// other the captcha row's; an empty text takes the row's default.
	void viewCodeHelp(int kind, bool flag, const QString &text);
	// A scan hint wider than `maxWidth` wraps to it.
	static void FitScanHint(QLabel *label, int maxWidth);

	// Enables the login button exactly when the account and code texts
	// are both filled (the rows' rule; the agreement box is not asked).
	void updateLoginButton();

	// Probes the network and asks the server for a new QR code.
	void getQrText();
	// Draws `code` and follows its scan status.
	void setQrText(const QString &code);
	// Tells the server that the current QR code is no longer followed.
	void quitScan();

	// The QR symbol of `text`, `width` wide, light pixels transparent;
	// null when the encoder refuses the text.
	[[nodiscard]] static QImage QrSymbol(const QString &text, int width);

	[[nodiscard]] const QImage &qrImage() const {
		return _qrImage;
	}
	[[nodiscard]] const QImage &qrScannedImage() const {
		return _qrScannedImage;
	}
	// Percent-encoded, as it goes into the query.
	[[nodiscard]] const QString &qrCode() const {
		return _qrCode;
	}
	[[nodiscard]] Net::ScanToLogin *scanStream() const {
		return _scanStream;
	}
	[[nodiscard]] bool closing() const {
		return _closing;
	}

	[[nodiscard]] QWidget *qrPanel() const {
		return _qrPanel;
	}
	[[nodiscard]] QWidget *codePanel() const {
		return _codePanel;
	}
	[[nodiscard]] QWidget *qrFrame() const {
		return _qrFrame;
	}
	[[nodiscard]] QLabel *qrImageLabel() {
		return &_qrImageLabel;
	}
	[[nodiscard]] QLabel *logoLabel() const {
		return _logo.data();
	}
	[[nodiscard]] QLabel *titleLabel() const {
		return _title.data();
	}
	[[nodiscard]] QLabel *scanTitleLabel() const {
		return _scanTitle.data();
	}
	[[nodiscard]] QLabel *scanHintLabel() const {
		return _scanHint.data();
	}
	[[nodiscard]] QLabel *accountErrorLabel() const {
		return _accountError.data();
	}
	[[nodiscard]] QLabel *codeErrorLabel() const {
		return _codeError.data();
	}
	[[nodiscard]] QLabel *captchaErrorLabel() const {
		return _captchaError.data();
	}
	[[nodiscard]] QLabel *accountWarningIcon() const {
		return _accountWarning.data();
	}
	[[nodiscard]] QLabel *codeWarningIcon() const {
		return _codeWarning.data();
	}
	[[nodiscard]] QLabel *captchaWarningIcon() const {
		return _captchaWarning.data();
	}
	[[nodiscard]] QLabel *agreementLabel() const {
		return _agreement.data();
	}
	[[nodiscard]] Ui::CheckBox *agreementBox() const;
	[[nodiscard]] QPushButton *loginButton() const;
	[[nodiscard]] Ui::IconButtonOld *closeButton() const;
	[[nodiscard]] UserView *userView() const;
	[[nodiscard]] PasswordView *passwordView() const;
	[[nodiscard]] VerificationCodeView *verificationCodeView() const;
	[[nodiscard]] NetErrorView *netErrorView() const;
	[[nodiscard]] HelpIcoView *helpIcon() const;

protected:
	void prepare() override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	void showEvent(QShowEvent *e) override;
	void focusInEvent(QFocusEvent *e) override;
	void focusOutEvent(QFocusEvent *e) override;

private:
	void setupQrPanel();
	void setupCodePanel();
	[[nodiscard]] QHBoxLayout *makeErrorRow(QLabel *icon, QLabel *label);
	// Fits both panels to a window smaller than the dialog.
	void fitPanels();
	void openAgreementLink(const QString &link);
	void sendCode();
	void codeResult(int value);
	void loginClicked();
	void closeClicked();
	void failClosing();
	void loginEvent(int value);
	// Runs `steps` holding both quit flags; while another request holds
	// one, marks the dialog closing and runs them once it is released.
	void whenQuitFlagsFree(Fn<void()> steps);
	void stopScan(bool clearCaches);

	void qrTimerFired();
	void qrReply(const QByteArray &body);
	void scanStatus(Net::ScanToLogin *stream, int value);
	void askAgainAfter(Net::ScanToLogin *stream);
	void showQrPicture(const QImage &image);

	const QString _labelStyle;
	object_ptr<QLabel> _logo;
	object_ptr<QLabel> _title;
	object_ptr<QLabel> _accountError;
	object_ptr<QLabel> _codeError;
	object_ptr<QLabel> _captchaError;
	object_ptr<QLabel> _accountWarning;
	object_ptr<QLabel> _codeWarning;
	object_ptr<QLabel> _captchaWarning;
	object_ptr<QLabel> _scanTitle;
	object_ptr<QLabel> _scanHint;
	QLabel _qrImageLabel;
	object_ptr<UserView> _userView;
	object_ptr<PasswordView> _passwordView;
	object_ptr<NetErrorView> _netErrorView;
	object_ptr<VerificationCodeView> _verificationCodeView;
	object_ptr<QLabel> _agreement;
	object_ptr<Ui::CheckBox> _agreementBox;
	object_ptr<QPushButton> _loginButton;
	QVBoxLayout *_codeColumn = nullptr;
	QVBoxLayout *_qrColumn = nullptr;
	QHBoxLayout *_agreementRow = nullptr;
	QHBoxLayout *_accountErrorRow = nullptr;
	QHBoxLayout *_codeErrorRow = nullptr;
	QHBoxLayout *_captchaErrorRow = nullptr;
	QHBoxLayout *_mainRow = nullptr;
	QHBoxLayout *_helpRow = nullptr;
	QHBoxLayout *_qrFrameRow = nullptr;
	QSpacerItem *_logoGap = nullptr;
	QSpacerItem *_scanTitleGap = nullptr;
	QSpacerItem *_hintGap = nullptr;
	QSpacerItem *_titleTopGap = nullptr;
	QSpacerItem *_titleGap = nullptr;
	QSpacerItem *_agreementGap = nullptr;
	object_ptr<Ui::IconButtonOld> _close;
	int _loginType = 0;
	QFont _font;
	QPalette _palette;

	// The state of the login and scan flows.
	QMovie *_loginMovie = nullptr;
	QTimer _qrTimer;
	rpl::lifetime _subscriptions;
	Net::ScanToLogin *_scanStream = nullptr;
	rpl::lifetime _scanLifetime;
	rpl::lifetime _deferredClosing;
	QString _qrCode;
	QImage _qrImage;
	QImage _qrScannedImage;
	bool _netErrorShown = false;
	BusyFlag _busyLock;
	bool _closing = false;
	bool _scanCompleted = false;

	QPointer<QWidget> _qrPanel;
	QPointer<QWidget> _codePanel;
	QPointer<QWidget> _qrFrame;
	object_ptr<HelpIcoView> _helpIcon;
	bool _prepared = false;

};

// Held by the captcha request and by the QR code request while they wait,
// tested by the dialog's closing paths.
[[nodiscard]] Login::BusyFlag &loginQuitMutex_code();
[[nodiscard]] Login::BusyFlag &loginQuitMutex_qr();

} // namespace Dialog
