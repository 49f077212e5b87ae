/*
 * Builds the header strip over the template grid, with a search field on the left and, on the
 * right, either a login prompt or an avatar button that opens the user menu. The session decides
 * which of the two shows, and a change between them has to be followed by a new fit of the search
 * field, whose room depends on the one shown. The avatar picture comes from the user folder when
 * the file is there, otherwise it is downloaded, checked, written and only then shown. A submitted
 * search goes to the grid and to event tracking. Dialogs open through hooks that may be unset.
 */
#include "MainWindow/home/top_right_view.h"

#include "Data/data_login.h"
#include "Database/global.h"
#include "Dialog/content.h"
#include "Dialog/editor_window.h"
#include "Dialog/logined_notice.h"
#include "MainWindow/home/grid_view.h"
#include "Graphics/widgets/label_action.h"
#include "MainWindow/home/right_view.h"
#include "Net/event_tracking.h"
#include "Net/rest_client.h"
#include "Storage/file_download.h"
#include "base/base_file_utilities.h"
#include "base/debug_log.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"
#include "rpl/filter.h"
#include "rpl/with_next.h"
#include "ui/image/image_prepare.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/label.h"
#include "ui/widgets/round_image_button.h"
#include "ui/widgets/search_line_edit.h"
#include "ui/widgets/widget_paint.h"
#include "styles/style_Dialog.h"
#include "styles/style_Graphics.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QSaveFile>
#include <QtCore/QUrl>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidgetAction>

#include <algorithm>

namespace Graphics {
namespace {

using topRightView = HomePage::RightView::topRightView;

// The search field's width where the header has room, the least it
// keeps, and its gap to the account button.
constexpr auto kSearchWidth = 400;
constexpr auto kSearchLeast = 120;
constexpr auto kSearchGap = 16;
// A reply this short holds no picture.
constexpr auto kMinAvatarBytes = 33;
// The sheets of the header and the login prompt select a bare QWidget, so they reach child labels
// too; without this each label in the prompt would draw the border again.
constexpr auto kTransparentLabel
	= "QLabel{background: transparent; border: 0px;}";

[[nodiscard]] int S(int value) {
	return style::ConvertScale(value);
}

// Falls back to Qt's default font while there are no application settings to read.
[[nodiscard]] QFont SettingsFont() {
	return Global::hasApplication()
		? Global::applicationSettings().defaultFont
		: QFont();
}

// A path that gives no picture still yields a label of the full size, just blank, so the row
// around it keeps its spacing.
[[nodiscard]] QLabel *PictureLabel(
		QWidget *parent,
		const QString &path,
		int size) {
	const auto result = new QLabel(parent);
	result->setFixedSize(size, size);
	const auto ratio = style::DevicePixelRatio();
	auto picture = QPixmap(path);
	if (!picture.isNull()) {
		picture = picture.scaled(
			QSize(size, size) * ratio,
			Qt::KeepAspectRatio,
			Qt::SmoothTransformation);
		// At ratio 2 a label of 30 holds a 60 pixel picture; without the ratio set on it, the
		// picture would be drawn at 60 and cut off by the label.
		picture.setDevicePixelRatio(ratio);
		result->setPixmap(picture);
	}
	result->setStyleSheet(kTransparentLabel);
	return result;
}

} // namespace

topRightView::LoginView::LoginView(QWidget *parent)
: RpWidget(parent)
, _normalStyle("QWidget{background: #FFFFFF; border: 1px solid #E6EBE9;"
	" border-radius: 4px;}")
, _hoverStyle("QWidget{background: #f3faf8; border: 1px solid #E6EBE9;"
	" border-radius: 4px;}") {
	// A QWidget subclass does not paint the background and border of its sheet by itself; this
	// attribute makes Qt draw them.
	setAttribute(Qt::WA_StyledBackground);
	setStyleSheet(_normalStyle);
	setFixedHeight(st::homePage.loginPromptHeight);
}

void topRightView::LoginView::enterEventHook(QEvent *e) {
	_hovered = true;
	setCursor(Qt::PointingHandCursor);
	setStyleSheet(_hoverStyle);
	RpWidget::enterEventHook(e);
}

void topRightView::LoginView::leaveEventHook(QEvent *e) {
	_hovered = false;
	unsetCursor();
	setStyleSheet(_normalStyle);
	RpWidget::leaveEventHook(e);
}

void topRightView::LoginView::mousePressEvent(QMouseEvent *e) {
	if (e->button() != Qt::LeftButton) {
		return;
	}
	if (const auto &login = HomePage::dialogs().login) {
		login(1);
	}
}

topRightView::LoginedOpt::LoginedOpt(QWidget *parent) : QMenu(parent) {
	// Adds to the flags QMenu has set for itself; replacing them would lose its popup window type.
	setWindowFlags(windowFlags()
		| Qt::FramelessWindowHint
		| Qt::NoDropShadowWindowHint);
	Ui::PrepareRoundedMenu(this, S(8), S(1));
	setFixedWidth(st::homePage.userMenuWidth);
	// Each arg() fills the lowest-numbered place left, so the values follow %1 to %7 and not the
	// order in the text: %7 comes first in the sheet but takes the last value, S(13), as the font
	// size.
	setStyleSheet(QString("QMenu {   background: #FFFFFF;   color: #1F2124;   font-size: %7px;   border:%1px solid #EEEEEE;   border-radius: %5px;   padding: %4px %4px %4px %4px;}QMenu::icon {   padding: 0px 0px 0px %3px;}QMenu::item {   padding: 0px %3px 0px %3px;   height: %6px;}QMenu::item:enabled {color: #1F2124 !important;}QMenu::item:disabled {color: #949596 !important;}QMenu::item:selected {color: #1F2124; background-color: #f7f7f7;}QMenu::separator {   height: 1px;   background-color: transparent;    background-position: center;   background-repeat: no-repeat;   margin: %2px 0 %2px 0;   border-top: 1px solid #E6EBE9;}"
	).arg(S(1)).arg(S(3)).arg(S(10)).arg(S(6)).arg(S(8)).arg(S(32)).arg(
		S(13)));

	_name = new LabelAction(this, QString(), st::homePage.userNameLabel);
	_name->label()->setFixedHeight(S(36));
	addAction(_name);
	// Must come after _name is created, as nameLabel() goes through it.
	setUserName();
	addSeparator();

	auto font = SettingsFont();
	font.setPixelSize(S(13));
	const auto &st = st::homePage;
	_switch = addAction(
		QIcon(QPixmap::fromImage(st.switchAccountButton.icon.ensureImage())),
		tr::lng_homepae_login_switch(tr::now));
	_switch->setFont(font);
	connect(_switch, &QAction::triggered, this, [=] {
		switchAccount();
	});
	_exit = addAction(
		QIcon(QPixmap::fromImage(st.exitButton.icon.ensureImage())),
		tr::lng_homepae_login_quit(tr::now));
	_exit->setFont(font);
	connect(_exit, &QAction::triggered, this, [=] {
		logOut();
	});
}

topRightView::LoginedOpt::~LoginedOpt() = default;

Ui::Label *topRightView::LoginedOpt::nameLabel() const {
	return _name->label();
}

// The phone wins over the email, and the nickname serves only when those two give nothing. The
// phone 12345678901 shows as 123****8901, the email ann@mail as ann. A phone under four characters
// stays unmasked, and one of five, 12345, becomes 123****, as only two characters are left to
// replace.
QString topRightView::LoginedOpt::MaskedName(
		const QString &phone,
		const QString &email,
		const QString &nickname) {
	auto result = QString();
	if (!email.isEmpty()) {
		const auto at = email.lastIndexOf('@');
		result = (at >= 0) ? email.left(at) : email;
	}
	if (!phone.isEmpty()) {
		result = phone;
		if (phone.size() >= 4) {
			result.replace(3, 4, QStringLiteral("****"));
		}
	}
	if (result.isEmpty()) {
		result = nickname;
	}
	return result;
}

// Runs before each opening of the menu, so a change of account shows in a menu that is kept; an
// unchanged name skips the resize.
void topRightView::LoginedOpt::setUserName() {
	const auto user = Data::Login::getInstance()->userInfo();
	const auto name = MaskedName(user.phone, user.email, user.nickname);
	const auto label = nameLabel();
	if (label->text() != name) {
		label->setText(name);
		label->resizeWidget();
		label->update();
	}
}

void topRightView::LoginedOpt::switchAccount() {
	close();
	_switch->setEnabled(false);
	// Captures nothing of the menu, so it stays valid whenever the editor runs it, and it looks up
	// the login hook only then.
	const auto login = [] {
		if (const auto &show = HomePage::dialogs().login) {
			show(1);
		}
	};
	// As before a log-out: the edited cloud labels are asked about while
	// the account they came from can still save them.
	if (const auto editor = Dialog::EditorWindow::Current()) {
		editor->closeCloudTemplatesThen(login);
	} else {
		login();
	}
	_switch->setEnabled(true);
}

// Only puts up the notice; the session is not touched here.
void topRightView::LoginedOpt::logOut() {
	close();
	auto notice = object_ptr<Dialog::LoginedNotice>(window());
	notice->setMode(Dialog::LoginedNotice::kLogOut);
	Dialog::show(std::move(notice), Dialog::LayerOption::ReplaceAll);
}

topRightView::topRightView(RightView *parent)
: RpWidget(parent)
, right(parent)
, _menuParent(parent) {
	const auto &st = st::homePage;
	_avatar = new RoundImageButton(
		RoundImageButton::kFallback,
		QSize(st.avatarButton.width, st.avatarButton.height),
		this);
	_search = new Ui::SearchLineEdit(this, st::LabelList.search);
	setFixedHeight(st.headerHeight);
	setAttribute(Qt::WA_StyledBackground);
	setStyleSheet("QWidget{background: #FFFFFF; border: 0px;}");

	_login = new LoginView(this);
	const auto icon = PictureLabel(_login, ":/Homepage/login30", S(30));
	auto font = SettingsFont();
	font.setWeight(50);
	font.setPixelSize(S(14));
	const auto text = new QLabel(tr::lng_tabbar_login_info(tr::now), _login);
	text->setFont(font);
	text->setStyleSheet(
		"QLabel{background: transparent; border: 0px; color: #53565A;}");
	text->adjustSize();
	const auto arrow = PictureLabel(_login, ":/Homepage/leftArrow", S(16));
	const auto row = new QHBoxLayout(_login);
	row->setContentsMargins(st.loginPromptMargins);
	row->setSpacing(0);
	row->addWidget(icon, 0, Qt::AlignVCenter);
	row->addSpacing(S(8));
	row->addWidget(text, 0, Qt::AlignVCenter);
	row->addWidget(arrow, 0, Qt::AlignVCenter);
	row->addStretch();

	_search->setFixedSize(S(kSearchWidth), S(40));
	_avatar->show();
	_avatar->setCursor(Qt::PointingHandCursor);

	_layout = new QHBoxLayout(this);
	_layout->setContentsMargins(0, 0, 0, 18);
	_layout->setSpacing(0);
	_layout->addWidget(_search, 0, Qt::AlignLeft | Qt::AlignVCenter);
	_layout->addStretch();
	_layout->addWidget(_avatar, 0, Qt::AlignRight | Qt::AlignVCenter);
	_layout->addWidget(_login, 0, Qt::AlignRight | Qt::AlignVCenter);

	// A click opens the menu as well as a hover, so it can be opened again while the pointer has
	// not left the avatar.
	connect(_avatar, &QAbstractButton::clicked, this, [=] {
		openUserMenu();
	});
	_search->setPlaceholderText(tr::lng_homepae_login_message27(tr::now));
	_search->submitted(
	) | rpl::with_next([=](const QString &text) {
		search(text);
	}, _lifetime);
	// The filter lets only the pointer's entry through; without it, leaving the avatar would open
	// the menu too.
	_avatar->hovers(
	) | rpl::filter([](bool entered) {
		return entered;
	}) | rpl::with_next([=] {
		openUserMenu();
	}, _lifetime);

	// Both start hidden and restoreAccount() shows the right one. Its path without a saved account
	// does not fit the search field, hence the call after it.
	_login->hide();
	_avatar->hide();
	restoreAccount();
	fitSearchField();
}

topRightView::~topRightView() = default;

void topRightView::resizeEvent(QResizeEvent *e) {
	RpWidget::resizeEvent(e);
	fitSearchField();
}

// Before scaling, with an account widget 150 wide: a header of 600 leaves 434, cut to 400; one of
// 500 leaves 334, used as it is; one of 200 leaves 34, raised to 120.
void topRightView::fitSearchField() {
	// isHidden() tells what was set on the widget itself, while isVisible() would be false for
	// both until the window is on screen.
	const auto account = !_login->isHidden()
		? static_cast<QWidget*>(_login)
		: !_avatar->isHidden()
		? static_cast<QWidget*>(_avatar)
		: nullptr;
	const auto margins = _layout->contentsMargins();
	const auto room = width()
		- margins.left()
		- margins.right()
		- (account ? (account->sizeHint().width() + S(kSearchGap)) : 0);
	// The size hint is used above because the account widget may not have been laid out yet, so
	// its current width could be stale.
	const auto fitted = std::clamp(room, S(kSearchLeast), S(kSearchWidth));
	if (_search->width() != fitted) {
		_search->setFixedWidth(fitted);
	}
}

void topRightView::restoreAccount() {
	if (!Data::Login::getInstance()->restoreSavedAccount()) {
		_login->show();
		return;
	}
	setUserState();
}

QString topRightView::AvatarFile(const QString &address) {
	// The server names the picture: only a web address, and a name of our
	// own under the user folder, so it cannot replace another file.
	if (!Global::hasSettings() || !Storage::IsWebAddress(QUrl(address))) {
		return QString();
	}
	const auto name = base::FileNameFromUrl(address);
	if (name.isEmpty()) {
		return QString();
	}
	// The two parts are joined without a separator, so the folder setting has to end in one. The
	// two-argument arg() replaces both places in one pass, so a percent sign in the name is not
	// taken for a place.
	return QString("%1%2").arg(
		Global::settings().userFolder.current(),
		"avatar_" + name);
}

void topRightView::setUserState() {
	const auto session = Data::Login::getInstance();
	auto user = session->userInfo();
	// A signed-in user reaches the user menu behind the avatar, a picture
	// of theirs or the stand-in.
	const auto signedIn = !session->token().isEmpty();
	_login->setVisible(!signedIn);
	_avatar->setVisible(signedIn);
	fitSearchField();
	if (user.avatar.isEmpty()) {
		_avatar->setImage(QString());
		return;
	}
	const auto path = AvatarFile(user.avatar);
	if (path.isEmpty()) {
		LOG(("Avatar Error: the avatar address names no file of ours."));
		_avatar->setImage(QString());
	} else if (QFileInfo(path).isFile()) {
		// `user` is a local copy, so the path reaches the session only through setUserInfo().
		user.avatarPath = path;
		session->setUserInfo(user);
		_avatar->setImage(path);
	} else {
		// The reply may come after the header is destroyed, so the callback tests a weak pointer
		// first; the path is captured by value.
		const auto weak = QPointer<topRightView>(this);
		Net::RestClient::get(
			user.avatar,
			false,
			{},
			{},
			[=](QByteArray body) {
				if (weak) {
					weak->avatarArrived(body, path);
				}
			},
			[=](QNetworkReply::NetworkError error) {
				// Too large, refused or unreachable: the picture stays.
				LOG(("Avatar Error: the avatar download failed, error %1."
					).arg(int(error)));
			},
			Storage::kMaxFileInMemory);
	}
}

// Checks come before the write, and the session and button change only after it succeeds. A body
// of 32 bytes is dropped and one of 33 goes on to decoding.
void topRightView::avatarArrived(
		const QByteArray &body,
		const QString &path) {
	if (body.size() < kMinAvatarBytes) {
		return;
	}
	if (body.size() > Storage::kMaxFileInMemory) {
		LOG(("Avatar Error: the avatar is too large."));
		return;
	}
	// Decoded before it is stored, because setUserState() later shows a file at this path without
	// looking into it.
	auto args = Images::ReadArgs();
	args.bytes = body;
	if (Images::Read(std::move(args)).image.isNull()) {
		LOG(("Avatar Error: the avatar is no picture."));
		_avatar->setImage(QString());
		return;
	}
	// QSaveFile does not create missing folders.
	QDir().mkpath(QFileInfo(path).absolutePath());
	// The data goes to a temporary file that takes the final name on commit(), so a failed write
	// leaves no partial picture to be found as the avatar next time.
	auto file = QSaveFile(path);
	if (!file.open(QIODevice::WriteOnly)
		|| file.write(body) != body.size()
		|| !file.commit()) {
		LOG(("Avatar Error: could not write the avatar file."));
		return;
	}
	const auto session = Data::Login::getInstance();
	// Read anew instead of carried over from the request, so changes made to the user info
	// meanwhile are kept.
	auto user = session->userInfo();
	user.avatarPath = path;
	session->setUserInfo(user);
	if (Global::hasSettings()) {
		Global::settings().extraUserText = path;
	}
	_avatar->setImage(path);
}

// Changes only what the header shows; the session stays as it is.
void topRightView::showLoginEntry() {
	_login->show();
	_avatar->hide();
	fitSearchField();
}

bool topRightView::avatarShown() const {
	return !_avatar->isHidden();
}

bool topRightView::loginEntryShown() const {
	return !_login->isHidden();
}

void topRightView::clearSearchStr() {
	// The earlier state is put back instead of plain false, so a block set by a caller survives
	// this one.
	const auto blocked = _search->blockSignals(true);
	_search->setText(QString());
	_search->blockSignals(blocked);
}

// The event is recorded even when there is no grid to search.
void topRightView::search(const QString &text) {
	if (right && right->gridView()) {
		right->gridView()->searchTemplate(text);
	}
	Network::EventTracking::instance().addEvent(
		Network::EventTrackingKey::EVENT_INDUSTRY_TEMPLATE_SEARCH,
		text,
		QString(),
		QString());
}

void topRightView::openUserMenu() {
	// Made on first use and kept; the right view is its parent and so owns it.
	if (!_menu) {
		_menu = new LoginedOpt(_menuParent);
	}
	_menu->setUserName();
	// Below the avatar's corner, moved left and up as far as the window's
	// edges need.
	const auto corner = mapToGlobal(_avatar->geometry().bottomRight());
	const auto frame = window();
	const auto bounds = QRect(
		frame->mapToGlobal(QPoint()),
		frame->size());
	// The width is fixed in the constructor, but the height is only known from the hint until the
	// menu has been shown.
	const auto size = QSize(_menu->width(), _menu->sizeHint().height());
	// With a window from 0 to 1000 and a menu 200 wide, a corner at 950 moves to 800. In a window
	// 150 wide the inner minimum gives -50 and the outer maximum brings it back to 0, so the left
	// and top edges win when the menu does not fit.
	const auto position = QPoint(
		std::max(
			std::min(corner.x(), bounds.x() + bounds.width() - size.width()),
			bounds.x()),
		std::max(
			std::min(corner.y(), bounds.y() + bounds.height() - size.height()),
			bounds.y()));
	// Runs its own event loop and returns once the menu has closed.
	_menu->exec(position);
}

} // namespace Graphics
