/*
 * Asks for consent to the usage policy, or in its other mode lets the user withdraw it. The answer
 * is one number in the settings, written to storage at once. A first answer is saved, the dialog
 * is hidden, and the main window then starts its guide or is asked to quit. A withdrawal goes to
 * the server first; only when that is accepted, or nobody is signed in, are the local records and
 * files removed, the tabs closed and the home page shown.
 */
#include "Dialog/usage_policy.h"

#include "Data/data_image.h"
#include "Data/data_login.h"
#include "Data/data_util.h"
#include "Data/home_data_event.h"
#include "Database/database.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Dialog/agreement_view.h"
#include "Dialog/delegate.h"
#include "Dialog/editor_window.h"
#include "Graphics/widgets/tab_widget.h"
#include "Net/rest_client.h"
#include "Storage/storage.h"
#include "base/debug_log.h"
#include "core/core_settings.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/toast.h"
#include "styles/style_Dialog.h"
#include "ui/widgets/widget_paint.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTextBrowser>

namespace Dialog {
namespace {

constexpr auto kRevokePath = "/logoff/revokePrivacy";
// These three values are saved in the settings, so renumbering them would change the meaning of
// answers already stored.
constexpr auto kAgreed = 0;
constexpr auto kBrowseOnly = 1;
constexpr auto kDeclinedAndLeft = -2;
constexpr auto kBackgroundRadius = 24; // Not scaled.
constexpr auto kMediumWeight = 57;

using Ui::px;

// The last pixel inside the widget, not the one after it: at x 100 and 80 wide this is 179. A
// neighbour placed at this value plus 16 starts at 195.
[[nodiscard]] int Right(const QWidget *widget) {
	return widget->geometry().right();
}

[[nodiscard]] int Bottom(const QWidget *widget) {
	return widget->geometry().bottom();
}

// The main widget of the main window, null while there is none.
[[nodiscard]] Dialog::EditorWindow *Editor() {
	return Dialog::EditorWindow::Current();
}

// Without a storage instance nothing is written, and the changed setting lives in memory only.
void WriteSettings() {
	if (Storage::hasInstance()) {
		Storage::instance().impl().writeSettings();
	}
}

// The interface text with its lowest placeholder, if it has one, filled
// with the family the heading uses.
[[nodiscard]] QString WithFamily(const QString &text, const QString &family) {
	// Compiled once and kept. The test spares texts without a placeholder a call to arg(), which
	// would log a warning for them.
	static const auto placeholder = QRegularExpression("%[1-9]");
	return text.contains(placeholder) ? text.arg(family) : text;
}

// Plain files only: a link is never followed, so nothing outside the
// folder can be reached through one.
void RemoveFiles(
		const QString &folder,
		const QStringList &patterns,
		const QString &failure) {
	// An empty pattern list matches every name. Subfolders are not entered, and a file that cannot
	// be removed is logged while the rest go on.
	const auto entries = QDir(folder).entryInfoList(
		patterns,
		QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
	for (const auto &entry : entries) {
		if (entry.isSymLink() || !entry.isFile()) {
			continue;
		}
		const auto path = entry.absoluteFilePath();
		if (!QFile::remove(path)) {
			LOG(("%1%2").arg(failure, path));
		}
	}
}

} // namespace

// Creates the buttons of both modes and shows only those of the current one, so the handlers and
// the layout code can address any of them without a null check.
UsagePolicy::UsagePolicy(int mode, QWidget *parent)
: Content(parent)
, _mode(mode)
, _title(this)
, _body(this)
, _userAgreementButton(
	tr::lng_AgreementView_title(tr::now),
	this,
	st::defaultAboutApp.linkButton,
	false)
, _privacyPolicyButton(
	tr::lng_AgreementView_title2(tr::now),
	this,
	st::defaultAboutApp.linkButton,
	false)
, _agreeButton(
	tr::lng_msg_1_9_0_18(tr::now),
	this,
	st::usagePolicy.agreeButton,
	false)
, _declineExitButton(
	tr::lng_msg_1_9_0_20(tr::now),
	this,
	st::usagePolicy.declineButton,
	false)
, _declineBrowseButton(
	tr::lng_msg_1_9_0_19(tr::now),
	this,
	st::usagePolicy.declineButton,
	false)
, _confirmWithdrawButton(
	tr::lng_msg_1_9_0_24(tr::now),
	this,
	st::usagePolicy.confirmWithdrawButton,
	false)
, _keepConsentButton(
	tr::lng_msg_1_9_0_25(tr::now),
	this,
	st::usagePolicy.keepConsentButton,
	false) {
	_font.setFamily("PingFang SC");
	_font.setPixelSize(px(20));
	_font.setWeight(kMediumWeight);

	_title.setMaximumHeight(px(50));
	_title.setFixedWidth(px(500));
	_title.setWordWrap(true);

	_body->setStyleSheet("QTextBrowser{background: #FFFFFF; border: none;"
		"border-radius: 0px;}");
	_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	_body->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	_body->setLineWrapMode(QTextEdit::WidgetWidth);
	_body->setContentsMargins(0, 0, 0, 0);
	_body->setOpenExternalLinks(false);
	// The summary has no font of its own: the application's, at the
	// interface scale as every other text of the dialog.
	auto bodyFont = QApplication::font();
	// A font set in points reports a pixel size of -1, so its point size is scaled instead: 9
	// points at a scale of 150 become 13.5.
	if (bodyFont.pixelSize() > 0) {
		bodyFont.setPixelSize(px(bodyFont.pixelSize()));
	} else {
		bodyFont.setPointSizeF(
			bodyFont.pointSizeF() * style::Scale() / 100.);
	}
	_body->setFont(bodyFont);

	const auto consent = (_mode == kConsent);
	_title.setText(consent
		? tr::lng_msg_1_9_0_23(tr::now)
		: tr::lng_msg_1_9_0_21(tr::now));
	_body->setText(WithFamily(
		consent
			? tr::lng_msg_1_9_0_17(tr::now)
			: (tr::lng_msg_1_9_0_15(tr::now) + tr::lng_msg_1_9_0_16(tr::now)),
		_font.family()));
	for (const auto button : {
			_userAgreementButton.data(),
			_privacyPolicyButton.data(),
			_agreeButton.data(),
			_declineExitButton.data(),
			_declineBrowseButton.data() }) {
		button->setVisible(consent);
	}
	_confirmWithdrawButton->setVisible(!consent);
	_keepConsentButton->setVisible(!consent);

	_title.setAlignment(Qt::AlignCenter);
	_title.setFont(_font);
	// Comes after the text, the font and the width are set, because resizeEvent() places the title
	// and what lies below it by the resulting size.
	_title.adjustSize();
	_title.setSizePolicy(
		QSizePolicy::Preferred,
		QSizePolicy::MinimumExpanding);
}

void UsagePolicy::prepare() {
	frame().setSize(st::usagePolicy.size);
	// Answered from the keyboard too: Tab runs along the shown buttons.
	for (const auto button : {
			_agreeButton.data(),
			_declineExitButton.data(),
			_declineBrowseButton.data(),
			_confirmWithdrawButton.data(),
			_keepConsentButton.data() }) {
		button->setFocusPolicy(Qt::StrongFocus);
	}
	// In the withdrawal mode the default is the button that changes nothing, so the consent is not
	// withdrawn by the default action.
	frame().setDefaultButton((_mode == kConsent)
		? _agreeButton.data()
		: _keepConsentButton.data());
	_userAgreementButton->setClickHandler([=] {
		showAgreement(AgreementView::kUserAgreement);
	});
	_privacyPolicyButton->setClickHandler([=] {
		showAgreement(AgreementView::kPrivacyPolicy);
	});
	_agreeButton->setClickHandler([=] {
		answer(kAgreed);
	});
	_declineExitButton->setClickHandler([=] {
		answer(kDeclinedAndLeft);
	});
	_declineBrowseButton->setClickHandler([=] {
		answer(kBrowseOnly);
	});
	_confirmWithdrawButton->setClickHandler([=] {
		withdraw();
	});
	_keepConsentButton->setClickHandler([] {
		hideDialog();
	});
}

void UsagePolicy::showAgreement(int kind) {
	AgreementView::Run(kind, _font, Ui::HostMainWindow());
}

// The answer is stored before anything else, so it is already saved when the quit request goes
// out. Browsing only needs no further step. Without a main window the answer is just saved.
void UsagePolicy::answer(int value) {
	// The dialog goes with hideDialog(): nothing of it is used after.
	const auto main = Editor();
	Global::settings().usagePolicyConsent = value;
	WriteSettings();
	hideDialog();
	if (value == kAgreed) {
		if (main) {
			main->startHomePageGuide();
		}
	} else if (value == kDeclinedAndLeft && main) {
		main->requestQuitApp();
	}
}

// The server's acceptance is the gate: after a refusal or a network error nothing local is touched
// and the dialog stays open for another try.
void UsagePolicy::withdraw() {
	if (!revokeOnServer()) {
		return;
	}
	Ui::Toast::showToast(
		Dialog::EditorWindow::CurrentWidget(),
		tr::lng_savetemplate_login_message12(tr::now),
		Ui::Toast::Success);
	removeLocalData();
	returnHome();

	const auto main = Editor();
	// Tied to the main window where there is one, so the home page data is refreshed even if this
	// dialog has closed by then.
	QTimer::singleShot(
		int(crl::wait(kRefreshDelay)),
		main ? static_cast<QObject*>(main->hostWidget()) : this,
		[] { Graphics::refreshHomeDataEvent().fire(true); });
	// Tied to this dialog: a layer opened meanwhile is not closed for it.
	QTimer::singleShot(int(crl::wait(kCloseDelay)), this, [=] {
		closeDialog();
	});
}

// True means the local part may follow. With no token there is no session to revoke, so the
// consent alone changes, without a request.
bool UsagePolicy::revokeOnServer() {
	const auto login = Data::Login::getInstance();
	const auto token = login->token();
	if (token.isEmpty()) {
		Global::settings().usagePolicyConsent = kBrowseOnly;
		WriteSettings();
		return true;
	}
	auto failed = false;
	auto code = -1;
	const auto weak = QPointer<UsagePolicy>(this);
	// The handlers write to locals by reference and the code is read right after the call, so the
	// request has to be finished when post() returns. If no reply was parsed the code stays -1.
	Net::RestClient::post(
		Data::DataUtil::url(kRevokePath),
		QByteArray(),
		true,
		{
			{ "Content-Type", "application/json" },
			{ "Authorization", token },
		},
		[&](const QByteArray &body) {
			code = Data::parse(body);
		},
		[&](QNetworkReply::NetworkError) {
			failed = true;
		});
	if (code == Data::KC.success) {
		// The server ended the session: the saved token goes with it.
		login->setToken(QString());
		Global::settings().token = QString();
		Global::settings().usagePolicyConsent = kBrowseOnly;
		WriteSettings();
		// Fired after both copies of the token are cleared, so listeners already find the session
		// ended.
		login->fireLoginEvent(Data::Login::kSessionEnded);
		// The request or a listener may have destroyed this dialog; false then stops withdraw()
		// before it uses a member.
		return weak != nullptr;
	}
	// Not accepted: the consent, the session and the data all stay.
	Ui::Toast::showToast(
		Dialog::EditorWindow::CurrentWidget(),
		failed
			? tr::lng_soft_update_tip2(tr::now)
			: tr::lng_homepae_login_fail(tr::now),
		failed ? Ui::Toast::Warning : Ui::Toast::Failure);
	return false;
}

// Runs after the server's acceptance and has no undo. In the user folder only "*.data" files go,
// while the Excel folder loses every plain file, as its pattern list is empty.
void UsagePolicy::removeLocalData() {
	auto &database = Database::Database::instance().handle();
	for (const auto table : { "recentlyUsed", "excelRecord", "templateRecord" }) {
		database.deleteObjects(table);
	}
	const auto &settings = Global::settings();
	RemoveFiles(
		settings.userFolder.current(),
		{ "*.data" },
		QString::fromUtf8("删除失败:"));
	QFile::remove(Data::Image::stickersSavePath() + "/recent");
	RemoveFiles(settings.excelFolder.current(), {}, "Failed to remove");
}

// Closes the tabs before showing the home page. Without a main window or its tab widget there is
// nothing to return to.
void UsagePolicy::returnHome() {
	const auto main = Editor();
	const auto tabs = main ? main->tabWidget() : nullptr;
	if (!tabs) {
		return;
	}
	while (tabs->count() > 0) {
		const auto view = tabs->currentView();
		// Tabs without a current view would keep the count above zero and the loop running, so it
		// ends here.
		if (!view) {
			break;
		}
		tabs->removeTabWithView(view);
	}
	main->showHomePage(true, true);
}

// Widths come from the styled size and positions from the actual one, so the contents stay
// centred. The order of moves matters, since later widgets are placed by the geometry of earlier
// ones.
void UsagePolicy::resizeEvent(QResizeEvent *e) {
	const auto w = width();
	const auto h = height();
	const auto s = st::usagePolicy.size.width();
	_title.move((w - _title.width()) / 2, px(24));
	if (_mode != kConsent) {
		// The body ends px(94) above the bottom edge, whatever the title's height: at scale 100, a
		// height of 400 and a title of 30 give a body from 73 to 306.
		_body->setFixedSize(s - px(40), h - _title.height() - px(137));
		_body->move((w - _body->width()) / 2, _title.height() + px(43));
		const auto confirm = _confirmWithdrawButton.data();
		const auto keep = _keepConsentButton.data();
		confirm->move(
			(w - confirm->width() - keep->width() - px(16)) / 2,
			h - confirm->height() - px(32));
		keep->move(Right(confirm) + px(16), h - keep->height() - px(32));
	} else {
		const auto agreement = _userAgreementButton.data();
		const auto privacy = _privacyPolicyButton.data();
		const auto exit = _declineExitButton.data();
		const auto browse = _declineBrowseButton.data();
		const auto agree = _agreeButton.data();
		agreement->move(
			(w - agreement->width() - privacy->width() - px(30)) / 2,
			Bottom(&_title) + px(16));
		privacy->move(Right(agreement) + px(30), Bottom(&_title) + px(16));
		exit->move(
			(w - exit->width() - browse->width() - px(30)) / 2,
			h - exit->height() - px(32));
		browse->move(Right(exit) + px(30), h - browse->height() - px(32));
		// Stands on top of the decline buttons, so the exit button must have been moved already.
		agree->move(
			(w - agree->width()) / 2,
			exit->y() - px(16) - agree->height());
		// The body takes what is left between the links and the agree button, with px(16) free on
		// both sides: links ending at 100 and a button at 300 give a height of 168 starting at
		// 116, which ends at 284.
		_body->setFixedSize(
			s - px(40),
			agree->y() - px(32) - Bottom(agreement));
		_body->move((w - _body->width()) / 2, Bottom(agreement) + px(16));
	}
	DEBUG_LOG(("UsagePolicy::resizeEvent: %1x%2, decline %3x%4 %5x%6, "
		"width %7, links %8 %9, x %10"
		).arg(w).arg(h
		).arg(_declineExitButton->width()).arg(_declineExitButton->height()
		).arg(_declineBrowseButton->width()
		).arg(_declineBrowseButton->height()
		).arg(w
		).arg(_userAgreementButton->width()
		).arg(_privacyPolicyButton->width()
		).arg(_userAgreementButton->x()));
	Content::resizeEvent(e);
}

void UsagePolicy::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setPen(Qt::NoPen);
	p.setBrush(Qt::white);
	// Drawn one pixel inside the widget, which leaves the smoothed edge room on each side.
	p.drawRoundedRect(
		QRect(1, 1, width() - 2, height() - 2),
		kBackgroundRadius,
		kBackgroundRadius);
}

} // namespace Dialog
