// The signed-in account popup over the running editor window, and the
// round avatar button it shows.
#include "Dialog/logined_notice.h"

#include "base/platform/base_platform_file_utilities.h"
#include "core/core_settings.h"
#include "Data/data_login.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "MainWindow/main_window.h"
#include "MainWindow/menu_bar.h"
#include "Net/rest_client.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "Storage/storage.h"
#include "application/application.h"
#include "support/editor_window.h"
#include "Dialog/tip_box.h"
#include "support/fake_account.h"
#include "support/fake_storage_service.h"
#include "support/label_document.h"
#include "support/press_button.h"
#include "support/scoped_waits.h"
#include "support/storage_client.h"
#include "support/test_artifacts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/round_image_button.h"
#include "window/window_controller.h"

#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QResource>
#include <QtCore/QSize>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <gsl/gsl>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace logined_notice_test {
namespace {

using Dialog::LoginedNotice;
using Info = Data::Login::UserInfo;

// signIn() plants this one value in three places, the fake account, the saved settings and the
// session, so a test can tell by comparing with it which of them still remembers the user.
constexpr auto kToken = "fake-session-NOTICE";

// The id is fixed at 7 because openTab() asks this helper for the owner of a cloud label: a tab
// marked that way belongs to the same user that signIn() puts into the session.
[[nodiscard]] Info Account(QString phone, QString email) {
	auto result = Info();
	result.userId = 7;
	result.nickname = "Nick";
	result.phone = std::move(phone);
	result.email = std::move(email);
	return result;
}

// Gives each test a session of its own and a log of the login events it raises. Tests call
// signIn() first if they need a user, then openTab() for labels, then show() for the popup, and
// read the outcome from _events, the session's token and the settings read back from storage.
class LoginedNoticeTest : public Tests::EditorWindowSuite {
protected:
	void SetUp() override {
		_waits.keep(Net::RestClient::kPostTimeout);
		EditorWindowSuite::SetUp();
		// The instance is cleared before it is asked for again, so the fixture does not pick up
		// the session that the application's start or an earlier test was using.
		Data::Login::SetInstanceForTests(nullptr);
		_session = Data::Login::getInstance();
		// Events are stored in the order they come, so a test can compare the whole vector and
		// catch an extra event as well as a missing one.
		_session->loginEvents() | rpl::with_next([=](int event) {
			_events.push_back(event);
		}, _lifetime);
	}
	void TearDown() override {
		// The account script goes before the application, whose end still
		// answers the session's last requests.
		for (const auto path : {
				Tests::FakeAccount::kUserInfo,
				Tests::FakeAccount::kLogoff }) {
			// The server belongs to the base class and outlives _account, a member of this class.
			// A plain 500 needs nothing from the account, so late requests still get an answer.
			_server.route(path, Tests::FakeResponse::Code(500));
		}
		// The subscription ends before the session is let go, so nothing the session raises on its
		// way out is pushed into _events.
		_lifetime.destroy();
		// The fixture's own reference has to go too, or the session would live on after the
		// instance is cleared.
		_session = nullptr;
		Data::Login::SetInstanceForTests(nullptr);
	}

	// The body is moved into the layer stack, so the caller gets a plain pointer it does not own
	// and must not use once the popup closes. The result is null if the top dialog is of another
	// type, which is why callers assert on it first. ReplaceAll lets a loop call this again
	// without closing the popup before.
	LoginedNotice *show(int mode) {
		auto body = object_ptr<LoginedNotice>(_main->window());
		body->setMode(mode);
		Dialog::show(std::move(body), Dialog::LayerOption::ReplaceAll);
		const auto notice = topDialog<LoginedNotice>();
		// Pending show and layout events run here, so that callers can read sizes and positions
		// straight away.
		QApplication::processEvents();
		return notice;
	}

	// A tab of the template on a file, marked as a cloud one or not.
	void openTab(const QString &name, bool cloud) {
		_main->loadTemplateFromFile(
			write(name + ".tavrio", Tests::CustomDocument()),
			-1,
			name);
		// Relies on a freshly loaded label becoming the current tab. The assertion below leaves
		// only this helper, so callers check the tab count themselves where it matters.
		const auto view = _tabs->currentView();
		ASSERT_NE(view, nullptr);
		const auto stock = view->labelScene()->labelTemplate();
		// The count already includes the new tab, which keeps the cloud ids apart: a cloud label
		// opened as the second tab gets 40 + 2 = 42, one opened as the fourth gets 44.
		if (cloud) {
			// The signed-in account's own.
			stock->markStoredInCloud(
				40 + _tabs->count(),
				Account(QString(), QString()).userId);
		}
	}

	// Signed in as a saved token's confirmation leaves the session, so
	// that its own check sends nothing more.
	void signIn() {
		// The server has to know the token before getUserInfo() sends it, or the request would be
		// turned down and the wait below would run out.
		_account.acceptToken(kToken);
		_application.settings().token = QString(kToken);
		_application.storage().impl().writeSettings();
		_session->getUserInfo(false, kToken);
		// Both conditions are needed: with a request still pending, its answer could come later
		// and replace the record that is set by hand below.
		ASSERT_TRUE(Tests::SpinUntil([&] {
			return _session->isLogin() && !_session->userInfoPending();
		}));
		_session->setToken(kToken);
		_session->setUserInfo(Account("13800138000", "ada@tavrio.test"));
		// Tests that expect the saved token to be gone would prove nothing if it had never reached
		// the storage, so its presence is asserted here.
		ASSERT_EQ(_application.readSavedSettings()->token.current(), kToken);
		QApplication::processEvents();
		// Signing in may raise events of its own. They are dropped after the queue has run, so
		// _events holds just what the test itself causes.
		_events.clear();
	}

	Tests::ScopedWaits _waits{ 100 };
	Tests::FakeAccount _account{ _server };
	std::shared_ptr<Data::Login> _session;
	std::vector<int> _events;
	// Declared after _events and so destroyed before it: the subscription writes into that vector.
	rpl::lifetime _lifetime;
};

// A phone number wins over the address whenever it is not empty. AccountText() is called without
// an object, so this test needs no window and no fixture.
TEST(LoginedNoticeAccount, MasksThePhoneElseCutsTheAddress) {
	struct Case {
		QString phone;
		QString email;
		QString shown;
	};
	const Case cases[] = {
		{ "13800138000", "ada@tavrio.test", "138****8000" },
		{ "13800138000", "", "138****8000" },
		{ "", "ada@tavrio.test", "ada" },
		{ "", "a@b@tavrio.test", "a@b" },
		{ "", "no-at-sign", "no-at-sign" },
		{ "138", "ada@tavrio.test", "138" },
		{ "1380", "", "138****" },
		{ "1380013", "", "138****" },
		{ "", "", "" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(LoginedNotice::AccountText(Account(c.phone, c.email)), c.shown)
			<< c.phone.toStdString() << " " << c.email.toStdString();
	}
}

// Signs in once and shows both modes in turn, each replacing the one before. The mode decides the
// height, the question, the warning and the confirm text, while the margins are the same for both.
TEST_F(LoginedNoticeTest, ModesDifferInSizeAndTexts) {
	signIn();
	struct Case {
		int mode;
		QSize size;
		QString confirm;
		const char *shot;
	};
	const Case cases[] = {
		{ LoginedNotice::kLogOut, QSize(500, 208), "Log Out", "logined_notice_logout" },
		{ LoginedNotice::kDeleteAccount, QSize(500, 260), "Delete Account", "logined_notice_delete" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.shot);
		const auto notice = show(c.mode);
		ASSERT_NE(notice, nullptr);
		EXPECT_EQ(notice->size(), c.size);
		const auto logOut = (c.mode == LoginedNotice::kLogOut);
		EXPECT_EQ(notice->logoutQuestion()->isVisible(), logOut);
		EXPECT_EQ(notice->deleteQuestion()->isVisible(), !logOut);
		EXPECT_EQ(notice->deleteWarning()->isVisible(), !logOut);
		EXPECT_EQ(notice->accountLabel()->text(), "138****8000");
		EXPECT_EQ(notice->confirmButton()->text(), c.confirm);
		EXPECT_EQ(notice->avatar()->size(), QSize(40, 40));
		// The 500 wide box less a margin of 20 on each side. The width holds in both modes, also
		// in the one where the warning is hidden.
		EXPECT_EQ(notice->deleteWarning()->width(), 460);

		const auto close = notice->closeButton();
		const auto confirm = notice->confirmButton();
		const auto cancel = notice->cancelButton();
		// The buttons are checked by their right and lower edges, as their widths follow their
		// texts: the confirm button ends at 500 - 20 = 480, and Cancel ends 12 before the confirm
		// button starts.
		EXPECT_EQ(close->y(), 15);
		EXPECT_EQ(close->x() + close->width(), notice->width() - 15);
		EXPECT_EQ(confirm->x() + confirm->width(), notice->width() - 20);
		EXPECT_EQ(confirm->y() + confirm->height(), notice->height() - 20);
		EXPECT_EQ(cancel->x() + cancel->width(), confirm->x() - 12);
		EXPECT_EQ(cancel->y() + cancel->height(), notice->height() - 20);
		// The account line sits below the avatar, the question below it.
		const auto account = notice->accountLabel()->geometry();
		// A top margin of 20, the avatar's 40 and a gap of 9 put the account line at 69.
		EXPECT_EQ(account.top(), 20 + 40 + 9);
		const auto question = logOut
			? notice->logoutQuestion()
			: notice->deleteQuestion();
		// QRect::bottom() is the last row inside the rectangle, so one is added to reach the first
		// row below it before the gap of 6.
		EXPECT_EQ(question->y(), account.bottom() + 1 + 6);

		Tests::CheckWidgetShot(*notice, c.shot, c.size, {
			{ notice->accountLabel()->text(), "138****8000",
				QColor(0x1F, 0x21, 0x24), account },
			{ question->text(), logOut
					? "Are you sure to log out of current account?"
					: "Are you sure to delete current account?",
				QColor(0x1F, 0x21, 0x24), question->geometry() },
			{ confirm->text(), c.confirm, QColor(Qt::white),
				confirm->geometry() },
		});
		// The nickname is never shown here.
		EXPECT_FALSE(notice->accountLabel()->text().contains("Nick"));
	}
}

// The cross and the Cancel button must do the same: take the popup away and leave events, session
// token and saved token untouched.
TEST_F(LoginedNoticeTest, CloseAndCancelOnlyClose) {
	signIn();
	for (const auto close : { true, false }) {
		const auto notice = show(LoginedNotice::kLogOut);
		ASSERT_NE(notice, nullptr);
		if (close) {
			// The signal is raised directly, so this half does not depend on where the cross is
			// placed.
			notice->closeButton()->clicked(Qt::NoModifier, Qt::LeftButton);
		} else {
			Tests::PressButton(*notice, "Cancel");
		}
		QApplication::processEvents();
		EXPECT_EQ(topLayer(), nullptr);
	}
	EXPECT_TRUE(_events.empty());
	EXPECT_EQ(_session->token(), kToken);
	EXPECT_EQ(_application.readSavedSettings()->token.current(), kToken);
}

// Cloud and local tabs alternate on purpose. Closing the tab at index 1 moves "kept" from 2 to 1
// and "cloud2" from 3 to 2, so a walk that ignores the shift would miss a tab.
TEST_F(LoginedNoticeTest, LogOutClosesCloudTabsAndForgetsTheToken) {
	signIn();
	openTab("local", false);
	openTab("cloud", true);
	openTab("kept", false);
	openTab("cloud2", true);
	ASSERT_EQ(_tabs->count(), 4);

	const auto notice = show(LoginedNotice::kLogOut);
	ASSERT_NE(notice, nullptr);
	Tests::PressButton(*notice, "Log Out");
	QApplication::processEvents();

	EXPECT_EQ(topDialog<LoginedNotice>(), nullptr);
	ASSERT_EQ(_tabs->count(), 2);
	for (auto i = 0; i != _tabs->count(); ++i) {
		const auto view = _tabs->viewAt(i);
		ASSERT_NE(view, nullptr);
		EXPECT_EQ(
			view->labelScene()->labelTemplate()->storageKind(),
			Graphics::StorageKind::Local);
	}
	// One event for the whole log-out, although two tabs were closed on the way.
	EXPECT_EQ(_events, std::vector<int>{ Data::Login::kLoggedOut });
	EXPECT_TRUE(_session->token().isEmpty());
	EXPECT_TRUE(_application.readSavedSettings()->token.current().isEmpty());
}

// An edited cloud label is asked about before the log-out, while the
// session can still save it: the question closed keeps the user signed in
// and the label open; "Save" puts it on the account before the session
// ends, and a save the server refuses stops there; "Don't Save" lets it go.
TEST_F(LoginedNoticeTest, LogOutAsksAboutAnEditedCloudLabelFirst) {
	constexpr auto kUpdate = "/savedTemplate/update";
	auto storage = Tests::FakeStorageService(_server);
	(void)Tests::UseStorageClient();
	auto update = Tests::FakeResponse::Reply(json11::Json::object{}, 500);
	// The handler reads the variable by reference at each request, so assigning a new reply to it
	// further down changes the server's answer without a new route.
	_server.route(kUpdate, [&](const Tests::FakeRequest &) { return update; });
	_server.route("/savedTemplate/listTemplate", Tests::FakeResponse::Code(200));
	signIn();
	openTab("local", false);
	openTab("cloud", true);
	const auto view = _tabs->currentView();
	ASSERT_NE(view, nullptr);
	// The same id comes back as templateId in the successful reply below.
	view->labelScene()->labelTemplate()->setTemplateId(41);
	view->labelScene()->addShape(QPointF(5, 5));
	// The label is marked as edited explicitly, so the question does not depend on what adding a
	// shape does to the saved state.
	view->setSaved(false);
	const auto question = QString::fromUtf8(
		"Unsaved content in \u201Ccloud\u201D. Save changes?");
	// Looked up anew at each use, since every log-out brings a new box. It is null when the top
	// layer is something else or there is none.
	const auto box = [&] {
		return dynamic_cast<Dialog::TipBox*>(topLayer());
	};
	const auto logOut = [&] {
		const auto notice = show(LoginedNotice::kLogOut);
		ASSERT_NE(notice, nullptr);
		Tests::PressButton(*notice, "Log Out");
		QApplication::processEvents();
		ASSERT_NE(box(), nullptr);
		EXPECT_EQ(box()->option().text, question);
	};
	// The state that a log-out which stopped half-way must leave behind. The step's name goes into
	// each message, as two rounds share these checks.
	const auto stillSignedIn = [&](const char *step) {
		EXPECT_EQ(_tabs->count(), 2) << step;
		EXPECT_TRUE(_events.empty()) << step;
		EXPECT_EQ(_session->token(), kToken) << step;
		EXPECT_EQ(_application.readSavedSettings()->token.current(), kToken)
			<< step;
	};

	logOut();
	const auto close = box()->findChild<Ui::IconButtonOld*>();
	ASSERT_NE(close, nullptr);
	close->clicked(Qt::NoModifier, Qt::LeftButton);
	ASSERT_TRUE(Tests::SpinUntil([&] { return box() == nullptr; }));
	stillSignedIn("closed");
	EXPECT_EQ(_server.hits(kUpdate), 0);

	logOut();
	Tests::PressButton(*box(), "Save");
	// Nothing waits between the press and these checks, so the save and its refusal have to be
	// over by the time PressButton() returns.
	stillSignedIn("refused");
	EXPECT_EQ(_server.hits(kUpdate), 1);
	// The label has to stay marked as edited, or the next round would log out without asking.
	EXPECT_TRUE(view->hasUnsavedEdits());

	update = Tests::FakeResponse::Reply(json11::Json::object{
		{ "templateId", 41 },
	});
	logOut();
	// The view is deleted together with its tab, so from here on it is followed through a guarded
	// pointer and the plain one is not used again.
	const auto closed = QPointer<Graphics::View>(view);
	Tests::PressButton(*box(), "Save");
	ASSERT_EQ(_server.hits(kUpdate), 2);
	// The token in the header shows that the save went out before the session forgot it.
	EXPECT_EQ(_server.last(kUpdate)->header("Authorization"), kToken);
	EXPECT_EQ(_tabs->count(), 1);
	EXPECT_EQ(_events, std::vector<int>{ Data::Login::kLoggedOut });
	EXPECT_TRUE(_session->token().isEmpty());
	// The menu bar, told of the label it saved, lets it go with its tab:
	// the next label opened makes it read its view again.
	ASSERT_TRUE(Tests::SpinUntil([&] { return !closed; }));
	const auto bar = _application.app().windowController()->widget()
		->menuBar();
	ASSERT_NE(bar, nullptr);
	// Either answer shows that the bar has let go of the closed view: it holds none, or the one in
	// front now.
	EXPECT_TRUE(!bar->currentView()
		|| bar->currentView() == _tabs->currentView());

	// Edited again after signing back in: "Don't Save" logs out at once.
	signIn();
	openTab("cloud", true);
	_tabs->currentView()->labelScene()->addShape(QPointF(5, 5));
	_tabs->currentView()->setSaved(false);
	logOut();
	Tests::PressButton(*box(), "Don't Save");
	EXPECT_EQ(_tabs->count(), 1);
	EXPECT_EQ(_events, std::vector<int>{ Data::Login::kLoggedOut });
	EXPECT_EQ(_server.hits(kUpdate), 2);
}

// The token is put into the settings but not into the session, since signIn() is not called.
// Deleting then fails inside the session, and the stale saved token is still cleared.
TEST_F(LoginedNoticeTest, DeleteWithoutATokenFailsAndForgetsTheSavedToken) {
	_application.settings().token = QString("fake-session-SAVED");
	_application.storage().impl().writeSettings();
	const auto notice = show(LoginedNotice::kDeleteAccount);
	ASSERT_NE(notice, nullptr);
	Tests::PressButton(*notice, "Delete Account");
	// At once, before anything reaches the server.
	ASSERT_FALSE(_events.empty());
	EXPECT_EQ(_events.front(), Data::Login::kLogoffFailed);
	EXPECT_EQ(_server.hits(Tests::FakeAccount::kLogoff), 0);
	EXPECT_TRUE(_application.readSavedSettings()->token.current().isEmpty());
}

// The counterpart with a token: one request reaches the server, and its success is reported as
// kSessionEnded rather than as the kLoggedOut of a plain log-out. The wait is needed because the
// answer comes from the server.
TEST_F(LoginedNoticeTest, DeleteWithATokenEndsTheSession) {
	signIn();
	const auto notice = show(LoginedNotice::kDeleteAccount);
	ASSERT_NE(notice, nullptr);
	Tests::PressButton(*notice, "Delete Account");
	ASSERT_TRUE(Tests::SpinUntil([&] { return !_events.empty(); }));
	EXPECT_EQ(_events, std::vector<int>{ Data::Login::kSessionEnded });
	EXPECT_EQ(_server.hits(Tests::FakeAccount::kLogoff), 1);
	EXPECT_TRUE(_session->token().isEmpty());
	EXPECT_TRUE(_application.readSavedSettings()->token.current().isEmpty());
}

TEST_F(LoginedNoticeTest, AvatarShowsTheRecordsFile) {
	const auto path = _dir.filePath("avatar.png");
	auto picture = QImage(80, 80, QImage::Format_ARGB32);
	picture.fill(Qt::blue);
	ASSERT_TRUE(picture.save(path));
	auto info = Account("13800138000", "");
	info.avatarPath = path;
	_session->setUserInfo(info);

	_session->setToken(kToken);
	const auto notice = show(LoginedNotice::kLogOut);
	ASSERT_NE(notice, nullptr);
	// The pixel at (40, 40) lies outside a 40 × 40 image, whose last one is (39, 39). Reading it
	// as blue therefore also shows that image() keeps the 80 × 80 picture unscaled.
	EXPECT_EQ(notice->avatar()->image().pixelColor(40, 40), QColor(Qt::blue));
}

// The avatar button: its fall-backs and its round clip.
TEST(RoundImageButtonTest, FallsBackAndClipsToACircle) {
	const auto fallback = QImage(RoundImageButton::kFallback);
	ASSERT_FALSE(fallback.isNull());
	auto folder = QTemporaryDir();
	const auto directory = folder.path();
	const auto noImage = folder.filePath("text.png");
	{
		auto file = QFile(noImage);
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		file.write("<html>not a picture</html>");
	}
	const auto huge = folder.filePath("huge.png");
	{
		// A PNG head declaring 30000 x 30000 pixels.
		auto file = QFile(huge);
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		file.write(QByteArray::fromHex(
			"89504e470d0a1a0a0000000d49484452000075300000753008060000"
			"00000000000000000000000000000000"));
	}
	// Five ways for a path to give no picture: empty, missing, a folder, a file that is no image,
	// and a size that would take 30000 × 30000 × 4 bytes, or 3.6 GB, to decode. Each must end in
	// the same packed image.
	for (const auto &path : {
			QString(), folder.filePath("missing.png"), directory, noImage,
			huge }) {
		auto button = RoundImageButton(path, QSize(40, 40), nullptr);
		EXPECT_EQ(button.image(), fallback) << path.toStdString();
	}

	const auto good = folder.filePath("red.png");
	auto red = QImage(60, 30, QImage::Format_ARGB32);
	red.fill(Qt::red);
	ASSERT_TRUE(red.save(good));
	auto button = RoundImageButton(good, QSize(40, 40), nullptr);
	auto hovers = std::vector<bool>();
	auto lifetime = rpl::lifetime();
	button.hovers() | rpl::with_next([&](bool over) {
		hovers.push_back(over);
	}, lifetime);
	auto enter = QEvent(QEvent::Enter);
	auto leave = QEvent(QEvent::Leave);
	// The events are sent by hand, so the result does not depend on where the real pointer is.
	QApplication::sendEvent(&button, &enter);
	QApplication::sendEvent(&button, &leave);
	EXPECT_EQ(hovers, (std::vector<bool>{ true, false }));

	auto shot = QImage(40, 40, QImage::Format_ARGB32_Premultiplied);
	shot.fill(Qt::transparent);
	// DrawChildren alone leaves out the window background, which would otherwise fill the corners
	// that are tested for transparency below.
	button.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
	Tests::SaveArtifact(shot, "round_image_button");
	EXPECT_EQ(shot.pixelColor(20, 20), QColor(Qt::red));
	// A corner is about 28 pixels from the centre of the 40 × 40 button and its circle reaches 20,
	// so all four corners must stay clear.
	for (const auto corner : {
			QPoint(0, 0), QPoint(39, 0), QPoint(0, 39), QPoint(39, 39) }) {
		EXPECT_EQ(shot.pixelColor(corner).alpha(), 0);
	}

	// Without the packed resources the fall-back is a grey disc.
	const auto resources = base::Platform::BundledResourcesPath()
		+ "/Editor.rcc";
	ASSERT_TRUE(QResource::unregisterResource(resources));
	// Puts the resources back even when an assertion leaves the test early, as later tests in the
	// process need them.
	const auto restore = gsl::finally([&] {
		QResource::registerResource(resources);
	});
	auto grey = RoundImageButton(QString(), QSize(40, 40), nullptr);
	EXPECT_EQ(grey.image().size(), QSize(40, 40));
	EXPECT_EQ(grey.image().pixelColor(20, 20), QColor(Qt::gray));
}

} // namespace
} // namespace logined_notice_test
