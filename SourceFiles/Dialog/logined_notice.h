#pragma once

#include "Data/data_login.h"
#include "Dialog/content.h"

#include <QtGui/QFont>
#include <QtWidgets/QLabel>

class QVBoxLayout;
class RoundImageButton;

namespace Ui {
class IconButtonOld;
class PushButton;
} // namespace Ui

namespace Dialog {

// The signed-in user's confirmation before logging out or deleting the
// account: the avatar, the masked account and the question.
class LoginedNotice final : public Content {
public:
	static constexpr auto kDeleteAccount = 0;
	static constexpr auto kLogOut = 1;

	explicit LoginedNotice(QWidget *parent);
	~LoginedNotice();

	// Before the body is shown; log-out unless told otherwise.
	void setMode(int mode) {
		_mode = mode;
	}
	[[nodiscard]] int mode() const {
		return _mode;
	}

	// The account as the popup shows it: the phone with its middle four
	// digits masked, else the e-mail address before its last "@".
	[[nodiscard]] static QString AccountText(
		const Data::Login::UserInfo &info);

	[[nodiscard]] RoundImageButton *avatar() const;
	[[nodiscard]] QLabel *accountLabel() const {
		return _account.data();
	}
	[[nodiscard]] QLabel *deleteQuestion() const {
		return _deleteQuestion.data();
	}
	[[nodiscard]] QLabel *logoutQuestion() const {
		return _logoutQuestion.data();
	}
	[[nodiscard]] QLabel *deleteWarning() const {
		return _deleteWarning.data();
	}
	[[nodiscard]] Ui::PushButton *cancelButton() const;
	[[nodiscard]] Ui::PushButton *confirmButton() const;
	[[nodiscard]] Ui::IconButtonOld *closeButton() const;

protected:
	void prepare() override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	void confirm();

	int _mode = kLogOut;
	QFont _font;
	object_ptr<RoundImageButton> _avatar;
	object_ptr<QLabel> _account;
	object_ptr<QLabel> _deleteQuestion;
	object_ptr<QLabel> _logoutQuestion;
	object_ptr<QLabel> _deleteWarning;
	object_ptr<Ui::PushButton> _cancel;
	object_ptr<Ui::PushButton> _confirm;
	object_ptr<Ui::IconButtonOld> _close;
	QVBoxLayout *_layout = nullptr;
	QString _avatarPath;

};

} // namespace Dialog
