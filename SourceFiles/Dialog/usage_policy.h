#pragma once

#include "Dialog/content.h"
#include "ui/widgets/buttons.h"

#include <QtGui/QFont>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTextBrowser>

namespace Dialog {

// The usage-policy question (setting usagePolicyConsent). Mode 0 asks for
// consent: -1 never answered, 0 agreed, 1 browsing only, -2 declined and
// left. Any other mode withdraws a consent given: the server is told, the
// local records and cached lists go, every tab closes and the home page
// comes back.
class UsagePolicy final : public Content {
public:
	static constexpr auto kConsent = 0;
	static constexpr auto kWithdraw = 1;

	// The waits of a confirmed withdrawal: the home page's reload, then
	// the dialog's own close.
	static constexpr auto kRefreshDelay = 100;
	static constexpr auto kCloseDelay = 1500;

	UsagePolicy(int mode, QWidget *parent);

	[[nodiscard]] int mode() const {
		return _mode;
	}
	[[nodiscard]] const QLabel &title() const {
		return _title;
	}
	[[nodiscard]] QTextBrowser *body() const {
		return _body.data();
	}
	[[nodiscard]] Ui::PushButton *userAgreementButton() const {
		return _userAgreementButton.data();
	}
	[[nodiscard]] Ui::PushButton *privacyPolicyButton() const {
		return _privacyPolicyButton.data();
	}
	[[nodiscard]] Ui::PushButton *agreeButton() const {
		return _agreeButton.data();
	}
	[[nodiscard]] Ui::PushButton *declineExitButton() const {
		return _declineExitButton.data();
	}
	[[nodiscard]] Ui::PushButton *declineBrowseButton() const {
		return _declineBrowseButton.data();
	}
	[[nodiscard]] Ui::PushButton *confirmWithdrawButton() const {
		return _confirmWithdrawButton.data();
	}
	[[nodiscard]] Ui::PushButton *keepConsentButton() const {
		return _keepConsentButton.data();
	}

protected:
	void prepare() override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	void answer(int value);
	void showAgreement(int kind);
	void withdraw();
	// Tells the server; false when it did not accept, after saying so.
	[[nodiscard]] bool revokeOnServer();
	void removeLocalData();
	void returnHome();

	int _mode = 0;
	QLabel _title;
	QFont _font;
	object_ptr<QTextBrowser> _body;
	object_ptr<Ui::PushButton> _userAgreementButton;
	object_ptr<Ui::PushButton> _privacyPolicyButton;
	object_ptr<Ui::PushButton> _agreeButton;
	object_ptr<Ui::PushButton> _declineExitButton;
	object_ptr<Ui::PushButton> _declineBrowseButton;
	object_ptr<Ui::PushButton> _confirmWithdrawButton;
	object_ptr<Ui::PushButton> _keepConsentButton;

};

} // namespace Dialog
