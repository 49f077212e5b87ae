/*
 * Drives the home page's header inside a shown main window, with a fake server answering its
 * requests, and checks the sign-in entry, the avatar, the search field and the user menu. An
 * account reaches a header in two ways: saveAccount() fills the settings and restored() builds a
 * new header from them, or signIn() fills the session and setUserState() makes the page's own
 * header follow it. The user menu blocks while it is open, so checks on it are queued on a timer
 * before it is opened. The settings, the user folder and the event table are shared state, which
 * is why tests compare against earlier counts or remove files first.
 */
#include "Data/data_login.h"
#include "Database/dao.h"
#include "Database/global.h"
#include "Dialog/content.h"
#include "Dialog/login.h"
#include "Dialog/login_password_view.h"
#include "Dialog/login_user_view.h"
#include "Dialog/login_verification_code_view.h"
#include "Dialog/logined_notice.h"
#include "MainWindow/home/grid_view.h"
#include "MainWindow/home/right_view.h"
#include "MainWindow/home/top_right_view.h"
#include "MainWindow/home_page.h"
#include "MainWindow/main_window.h"
#include "MainWindow/main_widget.h"
#include "Net/rest_client.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"
#include "Storage/file_download.h"
#include "ui/widgets/label.h"
#include "ui/widgets/round_image_button.h"
#include "ui/widgets/search_line_edit.h"
#include "ui/widgets/toast.h"
#include "support/editor_window.h"
#include "support/scoped_waits.h"
#include "support/shared_database.h"
#include "support/test_artifacts.h"
#include "support/test_files.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QEnterEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace home_header_test {
namespace {

using namespace Tests;
using Graphics::HomePage;
using RightView = HomePage::RightView;
using Header = RightView::topRightView;
using Menu = Header::LoginedOpt;

// Sums cNumber instead of counting rows, so a repeated event counts the same whether it is stored
// as a new row or as a higher number on an old one. The table may hold earlier events, so callers
// take a count first and compare with it.
[[nodiscard]] int Events(const std::string &type, const std::string &value) {
	auto result = 0;
	const auto rows = SharedDatabase(
	).getAllObjects<Database::Dao::EventTrackingRecord>(
		"eventTrackingRecord");
	for (const auto &row : rows) {
		if (row.cEventType == type && row.cValue == value) {
			result += row.cNumber;
		}
	}
	return result;
}

class HomeHeader : public EditorWindowSuite {
protected:
	void SetUp() override {
		// Dropped before the window is built, so that a session left by an earlier test is not the
		// one getInstance() returns below.
		Data::Login::SetInstanceForTests(nullptr);
		EditorWindowSuite::SetUp();
		_session = Data::Login::getInstance();
		_home = _main->homePage();
		ASSERT_NE(_home, nullptr);
		// The size matters to the menu test: the avatar has to sit close enough to the right edge
		// for the menu to need moving.
		_main->window()->resize(1200, 800);
		_main->window()->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(_main->window()));
		// Avatars are written into this folder; mkpath() also succeeds when it already exists.
		QDir().mkpath(Global::settings().userFolder.current());
	}
	void TearDown() override {
		auto &settings = Global::settings();
		// Without a token the next header built from the settings starts signed out. The other
		// account fields keep their values.
		settings.token = QString();
		settings.avatar = QString();
		Dialog::hideDialog();
	}

	// This header was built with the window, before a test signs in, so a test that changes the
	// session has to call setUserState() on it.
	[[nodiscard]] Header &header() {
		return *_home->rightView().topView();
	}
	// The account a past run saved, as the settings file holds it.
	void saveAccount(const QString &token, const QString &avatar) {
		auto &settings = Global::settings();
		settings.token = token;
		settings.userId = 4711;
		settings.nickname = "Ada";
		settings.avatar = avatar;
		settings.phone = "13800138000";
		settings.email = "ada@tavrio.test";
	}
	// A header built on the saved account, as at the program's start.
	[[nodiscard]] std::unique_ptr<Header> restored() {
		// The right view is the parent, but the test owns the header: deleting a QObject child
		// first takes it off its parent's list, so it is not deleted twice.
		auto result = std::make_unique<Header>(&_home->rightView());
		result->resize(900, result->height());
		return result;
	}
	// Fills the session only, not the settings, and leaves avatarPath empty. A test that wants the
	// picture must route /avatar/ada.png before the header asks for it.
	void signIn(const QString &phone, const QString &email) {
		auto user = Data::Login::UserInfo();
		user.userId = 4711;
		user.nickname = "Ada";
		user.phone = phone;
		user.email = email;
		user.avatar = _server.url("/avatar/ada.png");
		_session->setToken("fake-session-HEADER");
		_session->setUserInfo(user);
	}
	// Opens the user menu and runs `inside` while it is shown.
	void withMenu(Header &on, Fn<void(Menu*)> inside) {
		auto ran = false;
		// Queued before openUserMenu(), which has to run an event loop until the menu closes. The
		// check of `ran` after it fails if that call returns without having run the timer.
		QTimer::singleShot(0, [&] {
			const auto menu = on.userMenu();
			EXPECT_NE(menu, nullptr);
			if (menu) {
				// The timer can fire before the menu is on screen.
				EXPECT_TRUE(SpinUntil([&] { return menu->isVisible(); }));
				inside(menu);
				// Ends the blocking openUserMenu() call. Triggering an action from code does not
				// close a menu by itself.
				menu->close();
			}
			// Set even when there was no menu, so that case is reported once, by the null check.
			ran = true;
		});
		on.openUserMenu();
		EXPECT_TRUE(ran);
	}

	// The same object the headers fill in, so tests can watch avatarPath to see a download finish.
	std::shared_ptr<Data::Login> _session;
	HomePage *_home = nullptr;

};

} // namespace

TEST_F(HomeHeader, RestoresTheSavedAccountAndItsAvatar) {
	const auto png = Png(QSize(48, 48), Qt::darkCyan);
	// A reply of 32 bytes is refused in the next test, so this picture has to be longer than that.
	ASSERT_GE(png.size(), 33);
	_server.route("/avatar/fetched.png", FakeResponse::Ok(png));

	// No token: the sign-in entry, no request.
	saveAccount(QString(), _server.url("/avatar/fetched.png"));
	{
		const auto view = restored();
		EXPECT_TRUE(view->loginEntryShown());
		EXPECT_FALSE(view->avatarShown());
	}
	// A token without an avatar address: the stand-in picture, with the
	// user menu behind it.
	saveAccount("fake-session-SAVED", QString());
	{
		const auto view = restored();
		// The session was taken before the settings were filled, so these values can only have
		// come in through the header's constructor.
		EXPECT_EQ(_session->token(), "fake-session-SAVED");
		EXPECT_EQ(_session->userInfo().phone, "13800138000");
		EXPECT_TRUE(view->avatarShown());
		EXPECT_FALSE(view->loginEntryShown());
	}
	// Gives a stray request from either header above time to reach the server before the count is
	// read.
	QTest::qWait(50);
	EXPECT_EQ(_server.hits("/avatar/fetched.png"), 0);

	// The file is missing: fetched, written under a name of ours, shown.
	saveAccount("fake-session-SAVED", _server.url("/avatar/fetched.png"));
	// The name is the last part of the address with a prefix: /avatar/fetched.png becomes
	// avatar_fetched.png in the user folder.
	const auto path = Header::AvatarFile(_server.url("/avatar/fetched.png"));
	EXPECT_EQ(
		path,
		Global::settings().userFolder.current() + "avatar_fetched.png");
	// A file left by an earlier run would be shown without a request, and the hit count below
	// would be 0.
	QFile::remove(path);
	{
		const auto view = restored();
		EXPECT_TRUE(view->avatarShown());
		EXPECT_FALSE(view->loginEntryShown());
		// The file is read right after this, so avatarPath must not be set before the file is
		// completely written.
		ASSERT_TRUE(SpinUntil([&] {
			return _session->userInfo().avatarPath == path;
		}));
		auto file = QFile(path);
		ASSERT_TRUE(file.open(QIODevice::ReadOnly));
		EXPECT_EQ(file.readAll(), png);
		EXPECT_EQ(view->avatar()->image().size(), QSize(48, 48));
	}
	// Present: shown at once, no second request.
	{
		const auto view = restored();
		EXPECT_EQ(_session->userInfo().avatarPath, path);
		// No event loop runs between building the header and this check, so the picture has to be
		// loaded within the constructor.
		EXPECT_EQ(view->avatar()->image().size(), QSize(48, 48));
	}
	QTest::qWait(50);
	EXPECT_EQ(_server.hits("/avatar/fetched.png"), 1);
	QFile::remove(path);
}

TEST_F(HomeHeader, RefusesAvatarsThatAreNoPictureOfOurs) {
	auto waits = ScopedWaits(10);
	const auto png = Png(QSize(48, 48), Qt::darkCyan);
	// `requested` is false for addresses the header must turn down before asking the server; their
	// reply is never routed.
	struct Case {
		std::string name;
		QString address;
		FakeResponse reply;
		bool requested = true;
	};
	// 12 + 200 + 14 = 226 bytes, well past the 32 of the short case, so it is refused for its
	// content and not for its length.
	auto html = QByteArray("<html><body>") + QByteArray(200, 'x')
		+ "</body></html>";
	// The huge reply is one byte over the in-memory limit. The last three fail on the address
	// alone: a scheme other than HTTP, a path with no file name, and a name that decodes to "..",
	// which would point out of the folder.
	const auto cases = std::vector<Case>{
		{ "32 bytes", _server.url("/avatar/short.png"),
			FakeResponse::Ok(png.left(32)) },
		{ "404", _server.url("/avatar/gone.png"), FakeResponse::Code(404) },
		{ "html", _server.url("/avatar/page.png"), FakeResponse::Ok(html) },
		{ "huge", _server.url("/avatar/huge.png"), FakeResponse::Ok(
			QByteArray(int(Storage::kMaxFileInMemory) + 1, 'p')) },
		{ "ftp", "ftp://127.0.0.1/avatar/x.png", FakeResponse::Code(404),
			false },
		{ "no name", _server.url("/"), FakeResponse::Code(404), false },
		{ "dots", _server.url("/avatar/%2E%2E"), FakeResponse::Code(404),
			false },
	};
	for (const auto &c : cases) {
		const auto path = QUrl(c.address).path();
		if (c.requested) {
			_server.route(path, c.reply);
		}
		// The whole folder is compared, so a file written under an unexpected name is noticed too.
		const auto before = QDir(
			Global::settings().userFolder.current()).entryList(QDir::Files);
		saveAccount("fake-session-SAVED", c.address);
		const auto view = restored();
		if (c.requested) {
			ASSERT_TRUE(SpinUntil([&] { return _server.hits(path) == 1; }))
				<< c.name;
		}
		// A hit only shows that the request arrived; the header still needs time to handle the
		// answer. For addresses not requested this is the time in which nothing may appear.
		QTest::qWait(100);
		EXPECT_EQ(
			QDir(Global::settings().userFolder.current()).entryList(
				QDir::Files),
			before) << c.name;
		EXPECT_TRUE(_session->userInfo().avatarPath.isEmpty()) << c.name;
		// The round button's own fall-back picture.
		EXPECT_FALSE(view->avatar()->image().isNull()) << c.name;
	}

	// A header gone before the answer drops it.
	_server.route("/avatar/late.png", FakeResponse::Ok(png));
	saveAccount("fake-session-SAVED", _server.url("/avatar/late.png"));
	// The constructor has already started the request, so the server still sees it, while the
	// header is destroyed before any event loop can deliver the answer.
	restored().reset();
	ASSERT_TRUE(SpinUntil([&] {
		return _server.hits("/avatar/late.png") == 1;
	}));
	QTest::qWait(100);
	EXPECT_FALSE(QFileInfo::exists(
		Header::AvatarFile(_server.url("/avatar/late.png"))));
}

TEST_F(HomeHeader, SearchRecordsEveryTextAndClearingDoesNot) {
	auto &view = header();
	const auto field = view.searchField();
	// Both counts are taken before typing, as the shared table may already hold these values.
	const auto searched = Events("industry_template_search", "shelf");
	const auto emptied = Events("industry_template_search", "");
	field->setFocus();
	QTest::keyClicks(field, "shelf");
	QTest::keyClick(field, Qt::Key_Return);
	EXPECT_TRUE(SpinUntil([&] {
		return Events("industry_template_search", "shelf") == searched + 1;
	}));
	EXPECT_TRUE(_home->rightView().gridView()->searched());

	field->selectAll();
	QTest::keyClick(field, Qt::Key_Backspace);
	// No Return is pressed here: emptying the field by hand is enough to record an empty search
	// and to end the filtering.
	EXPECT_TRUE(SpinUntil([&] {
		return Events("industry_template_search", "") == emptied + 1;
	}));
	EXPECT_FALSE(_home->rightView().gridView()->searched());

	QTest::keyClicks(field, "box");
	QTest::keyClick(field, Qt::Key_Return);
	const auto boxes = Events("industry_template_search", "box");
	// Clearing from code must not take the path Backspace took above, so the count for empty text
	// stays at emptied + 1.
	view.clearSearchStr();
	EXPECT_TRUE(field->text().isEmpty());
	QTest::qWait(50);
	EXPECT_EQ(Events("industry_template_search", ""), emptied + 1);
	EXPECT_EQ(Events("industry_template_search", "box"), boxes);
}

TEST_F(HomeHeader, SignInEntryOpensTheLoginOnALeftPress) {
	auto &view = header();
	view.showLoginEntry();
	const auto entry = view.loginView();
	CheckWidgetShot(view, "home_header_signed_out", view.size(), {
		{
			"Go to Login",
			tr::lng_tabbar_login_info(tr::now),
			QColor(0x53, 0x56, 0x5A),
			entry->geometry(),
		},
	});
	// The events are sent directly, so the result does not depend on where the real pointer is.
	auto enter = QEnterEvent(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
	QCoreApplication::sendEvent(entry, &enter);
	EXPECT_TRUE(entry->hovered());
	EXPECT_TRUE(entry->styleSheet().contains("#f3faf8"));
	auto leave = QEvent(QEvent::Leave);
	QCoreApplication::sendEvent(entry, &leave);
	EXPECT_TRUE(entry->styleSheet().contains("#FFFFFF"));

	// The right button goes first, while no dialog is open, so that an empty top layer proves the
	// press was ignored.
	QTest::mouseClick(entry, Qt::RightButton);
	EXPECT_EQ(topLayer(), nullptr);
	QTest::mouseClick(entry, Qt::LeftButton);
	EXPECT_NE(topDialog<Dialog::Login>(), nullptr);
}

// A login the network fails closes the dialog; the failure stays in
// sight over the header, above the page, in its colour, once the dialog
// and its layer stack are gone.
TEST_F(HomeHeader, AFailedLoginIsToldOverTheHeaderAfterTheDialogCloses) {
	_server.route("/login/login/email", FakeResponse::Drop());
	auto &view = header();
	view.showLoginEntry();
	QTest::mouseClick(view.loginView(), Qt::LeftButton);
	const auto login = topDialog<Dialog::Login>();
	ASSERT_NE(login, nullptr);
	login->userView()->edit()->setText("ada@tavrio.test");
	login->passwordView()->edit()->setText("123456");
	login->agreementBox()->setChecked(true);
	// Brings the button in line with the fields and the agreement box before it is clicked.
	login->updateLoginButton();
	QTest::mouseClick(login->loginButton(), Qt::LeftButton);
	const auto window = static_cast<MainWindow*>(_main->window());
	// The stack is asked for anew on each round because it may be deleted meanwhile; a missing
	// stack and a hidden one both count as gone.
	ASSERT_TRUE(SpinUntil([&] {
		const auto stack = window->layerStack();
		return !topLayer() && (!stack || !stack->isVisible());
	}, 5000));

	const auto toast = Ui::Toast::Current();
	ASSERT_NE(toast, nullptr);
	EXPECT_EQ(toast->text(), "Operation Failed");
	EXPECT_EQ(toast->iconType(), Ui::Toast::Failure);
	EXPECT_EQ(toast->anchor(), &view);
	EXPECT_TRUE(toast->isVisible());
	// In window coordinates, which both childAt() and the grabbed image use.
	const auto shown = QRect(toast->mapTo(window, QPoint()), toast->size());
	// childAt() returns the topmost visible child at that point, so this fails if anything covers
	// the toast.
	EXPECT_EQ(window->childAt(shown.center()), toast);
	// Painted once it has faded in.
	auto grab = QImage();
	// Each try grabs the window again, and the last grab is the one saved as the artifact.
	EXPECT_TRUE(SpinUntil([&] {
		grab = window->grab().toImage();
		return PixelsNear(grab, shown, QColor(0xD4, 0x30, 0x30)) >= 20;
	}, 3000));
	SaveArtifact(grab, "home_header_login_failed");
}

TEST_F(HomeHeader, MaskedNames) {
	struct Case {
		QString phone;
		QString email;
		QString nickname;
		QString shown;
	};
	const auto cases = std::vector<Case>{
		{ "13800138000", "ada@tavrio.test", "Ada", "138****8000" },
		{ "1234", "", "", "123****" },
		{ "12345", "", "", "123****" },
		{ "123", "", "", "123" },
		{ "", "ada@x@tavrio.test", "Ada", "ada@x" },
		{ "", "no-at-sign", "Ada", "no-at-sign" },
		{ "", "@tavrio.test", "Ada", "Ada" },
		{ "", "", "Ada", "Ada" },
		{ "", "", "", "" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(Menu::MaskedName(c.phone, c.email, c.nickname), c.shown)
			<< c.phone.toStdString() << c.email.toStdString();
	}
}

TEST_F(HomeHeader, UserMenuShowsTheMaskedPhoneSwitchesAndLogsOut) {
	_server.route("/avatar/ada.png", FakeResponse::Ok(
		Png(QSize(40, 40), Qt::darkCyan)));
	signIn("13800138000", "ada@tavrio.test");
	auto &view = header();
	view.setUserState();
	ASSERT_TRUE(view.avatarShown());
	// The avatar counts as shown before its picture has arrived, so the screenshot waits for the
	// download.
	ASSERT_TRUE(SpinUntil([&] {
		return !_session->userInfo().avatarPath.isEmpty();
	}));
	CheckWidgetShot(view, "home_header_signed_in", view.size());
	// The menu is created on first use and then kept, as the pointer comparison further down
	// checks.
	EXPECT_EQ(view.userMenu(), nullptr);

	// Hovering the avatar opens the menu at its bottom-right corner.
	auto opened = (Menu*)nullptr;
	// Queued before the enter event, because that event opens the menu and blocks until it is
	// closed.
	QTimer::singleShot(0, [&] {
		opened = view.userMenu();
		if (!opened) {
			return;
		}
		EXPECT_TRUE(SpinUntil([&] { return opened->isVisible(); }));
		EXPECT_EQ(opened->nameLabel()->text(), "138****8000");
		const auto corner = view.mapToGlobal(
			view.avatar()->geometry().bottomRight());
		// Below the corner, moved only as far as the window (and the
		// screen) need: the avatar sits at the window's right edge.
		const auto bounds = _main->window()->geometry().intersected(
			opened->screen()->availableGeometry());
		// Makes sure the menu would really overhang; otherwise the position check below would pass
		// without any moving.
		ASSERT_GT(corner.x() + opened->width(), bounds.right() + 1);
		// QRect::right() is the last pixel inside, hence the + 1. With bounds from x 0 and 1200
		// wide, right() is 1199, so a menu 150 wide is expected at 1200 - 150 = 1050.
		const auto expected = QPoint(
			bounds.right() + 1 - opened->width(),
			std::min(corner.y(), bounds.bottom() + 1 - opened->height()));
		// Allows two pixels of difference, x and y added together.
		EXPECT_LE((opened->pos() - expected).manhattanLength(), 2)
			<< opened->pos().x() << "," << opened->pos().y() << " "
			<< corner.x() << "," << corner.y() << " "
			<< bounds.width() << "x" << bounds.height();
		EXPECT_TRUE(bounds.contains(opened->geometry()));
		CheckWidgetShot(*opened, "home_user_menu", opened->size(), {
			{
				opened->nameLabel()->text(),
				"138****8000",
				QColor(0, 0, 0),
				opened->nameLabel()->geometry(),
			},
			{
				opened->switchAction()->text(),
				"Switch Account",
				QColor(0x1F, 0x21, 0x24),
				opened->actionGeometry(opened->switchAction()),
			},
			{
				opened->exitAction()->text(),
				"Exit",
				QColor(0x1F, 0x21, 0x24),
				opened->actionGeometry(opened->exitAction()),
			},
		});
		opened->close();
	});
	auto enter = QEnterEvent(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
	QCoreApplication::sendEvent(view.avatar(), &enter);
	ASSERT_NE(opened, nullptr);

	// A click opens the same menu, its name refreshed.
	signIn("", "bob@tavrio.test");
	withMenu(view, [&](Menu *menu) {
		EXPECT_EQ(menu, opened);
		EXPECT_EQ(menu->nameLabel()->text(), "bob");
	});

	withMenu(view, [&](Menu *menu) {
		menu->switchAction()->trigger();
	});
	EXPECT_NE(topDialog<Dialog::Login>(), nullptr);
	// The action must stay usable for the next time, as the same menu object is opened again.
	EXPECT_TRUE(opened->switchAction()->isEnabled());
	// Hidden so that the top dialog found after Exit is the notice and not this login.
	Dialog::hideDialog();

	withMenu(view, [&](Menu *menu) {
		menu->exitAction()->trigger();
	});
	const auto notice = topDialog<Dialog::LoginedNotice>();
	ASSERT_NE(notice, nullptr);
	EXPECT_EQ(notice->mode(), Dialog::LoginedNotice::kLogOut);
	// Nothing logged out before the confirmation.
	EXPECT_EQ(_session->token(), "fake-session-HEADER");
	Dialog::hideDialog();
	// Dismissing the notice is not a confirmation, so the session stays signed in.
	EXPECT_EQ(_session->token(), "fake-session-HEADER");
}

// Signed in without an avatar, the user still reaches Switch Account and
// Exit behind the stand-in picture; the picture of a user before does not
// stay.
TEST_F(HomeHeader, ASignedInUserWithoutAnAvatarReachesTheMenu) {
	_server.route("/avatar/ada.png", FakeResponse::Ok(
		Png(QSize(40, 40), Qt::darkCyan)));
	signIn("13800138000", "ada@tavrio.test");
	auto &view = header();
	view.setUserState();
	ASSERT_TRUE(SpinUntil([&] {
		return view.avatar()->image().size() == QSize(40, 40);
	}));

	// A copy, so the changes reach the session only through setUserInfo(). The local path is
	// cleared along with the address, as it still names the earlier picture's file.
	auto user = _session->userInfo();
	user.avatar = QString();
	user.avatarPath = QString();
	_session->setUserInfo(user);
	view.setUserState();
	EXPECT_TRUE(view.avatarShown());
	EXPECT_FALSE(view.loginEntryShown());
	// Built with an empty path at the avatar's size, it gives the fall-back picture to compare
	// with pixel by pixel.
	const auto standIn = RoundImageButton(QString(), QSize(40, 40), nullptr);
	EXPECT_EQ(view.avatar()->image(), standIn.image());
	// The centre of the 40 by 40 picture, which was dark cyan all over before.
	EXPECT_NE(view.avatar()->image().pixelColor(20, 20), QColor(Qt::darkCyan));
	withMenu(view, [&](Menu *menu) {
		EXPECT_TRUE(menu->switchAction()->isVisible());
		EXPECT_TRUE(menu->switchAction()->isEnabled());
		EXPECT_TRUE(menu->exitAction()->isEnabled());
	});

	// Signed out, the sign-in entry comes back.
	_session->setToken(QString());
	// Only the token is emptied and the user data stays, so this shows that the header goes by the
	// token.
	view.setUserState();
	EXPECT_TRUE(view.loginEntryShown());
	EXPECT_FALSE(view.avatarShown());
}

// On a screen wider than the window the menu would hang past the
// window's right edge: it opens below the avatar, pulled in to stay inside
// the window. Runs only on a real display (the Xvfb test), whose screen
// can be wider than the window.
class HomeHeaderOnScreen : public HomeHeader {
protected:
	void SetUp() override {
		// Skipped before the window is built. TearDown() still runs after a skip, and it uses no
		// member that SetUp() fills.
		if (QGuiApplication::platformName() != "xcb") {
			GTEST_SKIP() << "needs an X display";
		}
		HomeHeader::SetUp();
	}
};

TEST_F(HomeHeaderOnScreen, TheUserMenuStaysInsideTheWindow) {
	const auto window = _main->window();
	window->setGeometry(100, 60, 900, 700);
	// Lets the pending move and resize be handled before positions are read.
	QApplication::processEvents();
	signIn("13800138000", "ada@tavrio.test");
	auto &view = header();
	view.setUserState();
	withMenu(view, [&](Menu *menu) {
		const auto corner = view.mapToGlobal(
			view.avatar()->geometry().bottomRight());
		const auto frame = window->geometry();
		const auto screen = menu->screen()->availableGeometry();
		// Only the window's edge is in the way, not the screen's.
		ASSERT_GT(corner.x() + menu->width(), frame.right() + 1);
		// A failed ASSERT leaves only this lambda, so withMenu() still closes the menu and the
		// blocking call returns.
		ASSERT_LE(corner.x() + menu->width(), screen.right() + 1);
		EXPECT_TRUE(frame.contains(menu->geometry()))
			<< menu->x() << "," << menu->y() << " in " << frame.x() << ","
			<< frame.y() << " " << frame.width() << "x" << frame.height();
		// Both values are the last pixel inside, so they compare directly: with the window at 100
		// and 900 wide, that is 999.
		EXPECT_EQ(menu->geometry().right(), frame.right());
		// Only x is pulled in; there is room below the avatar, so the menu keeps the height of the
		// corner.
		EXPECT_EQ(menu->y(), corner.y());
	});
}

} // namespace home_header_test
