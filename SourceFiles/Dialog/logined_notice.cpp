#include "Dialog/logined_notice.h"

#include "Database/global.h"
#include "Dialog/delegate.h"
#include "Dialog/editor_window.h"
#include "Storage/storage.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/round_image_button.h"
#include "ui/widgets/widget_paint.h"
#include "styles/style_Dialog.h"

#include <QtCore/QFileInfo>
#include <QtGui/QPalette>
#include <QtWidgets/QVBoxLayout>

namespace Dialog {
namespace {

using Ui::px;

constexpr auto kWidth = 500;
constexpr auto kLogOutHeight = 208;
constexpr auto kDeleteHeight = 260;
constexpr auto kAvatarSize = 40;
constexpr auto kLabelWidth = 460;
constexpr auto kMargin = 20;
constexpr auto kCloseSkip = 15;
constexpr auto kButtonSkip = 20;
constexpr auto kButtonSpacing = 12;
// The phone keeps its first three digits; the next four are masked.
constexpr auto kMaskFrom = 3;
constexpr auto kMaskLength = 4;

[[nodiscard]] Dialog::EditorWindow *Editor() {
	return Dialog::EditorWindow::Current();
}

} // namespace

LoginedNotice::LoginedNotice(QWidget *parent)
: Content(parent)
, _font(QFont("PingFang SC"))
, _avatar(
	QString(":/Homepage/login40.png"),
	QSize(px(kAvatarSize), px(kAvatarSize)),
	this)
, _account(this)
, _deleteQuestion(this)
, _logoutQuestion(this)
, _deleteWarning(this)
, _cancel(
	tr::lng_restore_cancel(tr::now),
	this,
	st::loginDialog.dialogCancelButton)
, _confirm(
	tr::lng_homepae_login_quit1(tr::now),
	this,
	st::loginDialog.logoutConfirmButton)
, _close(this, st::defaultAboutApp.closeButton) {
	const auto session = Data::Login::getInstance();
	const auto info = session->userInfo();
	_account->setText(AccountText(info));
	_deleteQuestion->setText(tr::lng_homepae_login_message11(tr::now));
	_logoutQuestion->setText(tr::lng_homepae_login_message10(tr::now));
	_deleteWarning->setText(tr::lng_homepae_login_message12(tr::now));
	_deleteWarning->setWordWrap(true);
	_close->resize(
		st::defaultAboutApp.closeButton.width,
		st::defaultAboutApp.closeButton.height);
	setWindowFlags(Qt::FramelessWindowHint);
	_avatarPath = info.avatarPath;
	if (!session->token().isEmpty()
		&& !_avatarPath.isEmpty()
		&& QFileInfo::exists(_avatarPath)) {
		_avatar->setImage(_avatarPath);
	}
}

LoginedNotice::~LoginedNotice() = default;

QString LoginedNotice::AccountText(const Data::Login::UserInfo &info) {
	auto result = QString();
	if (!info.email.isEmpty()) {
		result = info.email;
		const auto at = result.lastIndexOf('@');
		if (at >= 0) {
			result = result.left(at);
		}
	}
	if (!info.phone.isEmpty()) {
		result = info.phone;
		if (result.size() >= kMaskFrom + 1) {
			result.replace(kMaskFrom, kMaskLength, QString(kMaskLength, '*'));
		}
	}
	return result;
}

void LoginedNotice::prepare() {
	const auto logOut = (_mode == kLogOut);
	frame().setSize(QSize(
		px(kWidth),
		px(logOut ? kLogOutHeight : kDeleteHeight)));
	auto palette = QPalette();
	palette.setColor(QPalette::WindowText, QColor(0x1F, 0x21, 0x24));

	_deleteQuestion->setVisible(!logOut);
	_deleteWarning->setVisible(!logOut);
	_logoutQuestion->setVisible(logOut);
	if (!logOut) {
		_confirm->setText(tr::lng_homepae_login_logoff(tr::now));
	}

	const auto sized = [&](int pixels, int weight) {
		auto font = _font;
		font.setPixelSize(px(pixels));
		font.setWeight(weight);
		return font;
	};
	_account->setFont(sized(16, 57));
	_deleteQuestion->setFont(sized(16, 57));
	_logoutQuestion->setFont(sized(14, 50));
	_deleteWarning->setFont(sized(14, 50));
	for (const auto label : {
			_account.data(),
			_deleteQuestion.data(),
			_logoutQuestion.data(),
			_deleteWarning.data() }) {
		label->setPalette(palette);
		label->setFixedWidth(px(kLabelWidth));
	}
	_deleteWarning->setFixedHeight(
		_deleteWarning->heightForWidth(_deleteWarning->width()));
	_cancel->initButtonSize();
	_confirm->initButtonSize();

	_avatar->setImage(_avatarPath);

	_layout = new QVBoxLayout(this);
	_layout->setContentsMargins(px(kMargin), px(kMargin), px(kMargin), px(kMargin));
	_layout->setSpacing(0);
	_layout->addWidget(_avatar.data());
	_layout->addSpacing(px(9));
	_layout->addWidget(_account.data());
	_layout->addSpacing(px(6));
	_layout->addWidget(_deleteQuestion.data());
	_layout->addWidget(_logoutQuestion.data());
	_layout->addSpacing(px(6));
	_layout->addWidget(_deleteWarning.data());
	_layout->addStretch();

	setStyleSheet("QWidget{background: #FFFFFF; border: none; "
		"border-radius: 8px;}");

	_close->setClickHandler([=] { closeDialog(); });
	_cancel->setClickHandler([=] { closeDialog(); });
	_confirm->setClickHandler([=] { confirm(); });
	_close->raise();
}

void LoginedNotice::paintEvent(QPaintEvent *e) {
	Content::paintEvent(e);
}

void LoginedNotice::resizeEvent(QResizeEvent *e) {
	Content::resizeEvent(e);
	_close->move(width() - _close->width() - px(kCloseSkip), px(kCloseSkip));
	_confirm->move(
		width() - _confirm->width() - px(kButtonSkip),
		height() - _confirm->height() - px(kButtonSkip));
	_cancel->move(
		_confirm->x() - px(kButtonSpacing) - _cancel->width(),
		height() - _cancel->height() - px(kButtonSkip));
}

void LoginedNotice::confirm() {
	const auto logOut = (_mode == kLogOut);
	// The layer destroys the body: nothing below touches it.
	closeDialog();
	const auto end = [=] {
		const auto session = Data::Login::getInstance();
		if (logOut) {
			session->userLogout();
		} else {
			session->userLogoff();
		}
		if (Global::hasSettings()) {
			Global::settings().token = QString();
			if (Storage::hasInstance()) {
				Storage::instance().impl().writeSettings();
			}
		}
	};
	// The cloud labels are asked about while the session can still save
	// them; a question closed unanswered keeps the user signed in.
	if (const auto main = Editor()) {
		main->closeCloudTemplatesThen(end);
	} else {
		end();
	}
}

RoundImageButton *LoginedNotice::avatar() const {
	return _avatar.data();
}

Ui::PushButton *LoginedNotice::cancelButton() const {
	return _cancel.data();
}

Ui::PushButton *LoginedNotice::confirmButton() const {
	return _confirm.data();
}

Ui::IconButtonOld *LoginedNotice::closeButton() const {
	return _close.data();
}

} // namespace Dialog
