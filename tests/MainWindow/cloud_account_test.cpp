// Cloud labels across a change of account: Switch Account in the user
// menu, a session the server ends, and the login that follows. No edit
// goes without a question, and no save carries another account's id.
#include "Data/data_login.h"
#include "Dialog/login.h"
#include "Dialog/tip_box.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/home/right_view.h"
#include "MainWindow/home/top_right_view.h"
#include "MainWindow/home_page.h"
#include "MainWindow/main_widget.h"
#include "Net/rest_client.h"
#include "TabBar/tab_bar.h"
#include "Util/template_util.h"
#include "core/storage_kind.h"
#include "rpl/with_next.h"
#include "support/editor_window.h"
#include "support/fake_account.h"
#include "support/fake_storage_service.h"
#include "support/label_document.h"
#include "support/press_button.h"
#include "support/save_dialog.h"
#include "Dialog/save_template_views.h"
#include "support/scoped_waits.h"
#include "support/shared_database.h"
#include "support/storage_client.h"
#include "ui/widgets/buttons.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace cloud_account_test {
namespace {

using namespace Tests;
using json11::Json;
using Menu = Graphics::HomePage::RightView::topRightView::LoginedOpt;

constexpr auto kUpdate = "/savedTemplate/update";
constexpr auto kAdd = "/savedTemplate/add";
constexpr auto kList = "/savedTemplate/listTemplate";
constexpr auto kCloudId = 41;
constexpr auto kOtherUser = 5150;

[[nodiscard]] QString Question(const QString &name) {
	return QString::fromUtf8("Unsaved content in \u201C%1\u201D. Save changes?"
	).arg(name);
}

void MakeUnsaved(Graphics::View *view) {
	view->labelScene()->addShape(QPointF(5, 5));
	view->setSaved(false);
}

[[nodiscard]] Graphics::Template &StockOf(Graphics::View *view) {
	return *view->labelScene()->labelTemplate();
}

class CloudAccountTest : public EditorWindowSuite {
protected:
	void SetUp() override {
		(void)SharedDatabase();
		_waits.keep(Net::RestClient::kPostTimeout);
		_server.route(kList, FakeResponse::Reply(Json::object{
			{ "total", 1 },
			{ "rows", Json::array{ Json::object{
				{ "templateId", kCloudId },
				{ "templateName", "Shelf" },
				{ "createTime", "2026-03-01 10:00:00" },
			} } },
		}));
		// Made before the window, whose home page follows its events.
		Data::Login::SetInstanceForTests(nullptr);
		EditorWindowSuite::SetUp();
		_session = Data::Login::getInstance();
		(void)UseStorageClient();
		_server.route(kUpdate, [=](const FakeRequest &) { return _update; });
		_server.route(kAdd, [=](const FakeRequest &) { return _add; });
		_main->window()->resize(1200, 800);
		_main->window()->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(_main->window()));
		signIn(_account.user());
		_tokenA = _session->token();
	}
	void TearDown() override {
		Dialog::hideDialog();
		_session->userLogout();
		_session = nullptr;
		Data::Login::SetInstanceForTests(nullptr);
	}

	// A code login of `user`, as the login dialog makes it.
	void signIn(FakeAccount::User user) {
		_account.setUser(user);
		auto sent = false;
		auto lifetime = rpl::lifetime();
		_session->codeEvents() | rpl::with_next([&](int event) {
			sent = (event == Data::Login::kCodeSent);
		}, lifetime);
		_session->getVerificationCode(
			Data::Login::LoginType::Email,
			user.email,
			QString(),
			QString());
		ASSERT_TRUE(SpinUntil([&] { return sent; }));
		ASSERT_EQ(_session->userLogin(
			Data::Login::LoginType::Email,
			user.email,
			_account.codeFor(user.email)), 200);
		ASSERT_TRUE(SpinUntil([&] {
			return _session->userInfo().userId == user.userId;
		}));
		QApplication::processEvents();
	}
	[[nodiscard]] static FakeAccount::User OtherUser() {
		auto result = FakeAccount::User();
		result.userId = kOtherUser;
		result.nickname = "Bea";
		result.phone = "15500000002";
		result.email = "bea@tavrio.test";
		return result;
	}

	// A tab of a cloud template of the signed-in account, opened as the
	// cloud opener marks it.
	[[nodiscard]] Graphics::View *openCloud(const QString &name, int id) {
		const auto view = _main->loadTemplateFromFile(
			write(name + ".tavrio", CustomDocument()),
			-1,
			name).data();
		EXPECT_NE(view, nullptr);
		if (view) {
			StockOf(view).setTemplateId(id);
			TemplateUtil::installedEditor()->markStored(
				view,
				int(Graphics::StorageKind::Cloud));
		}
		return view;
	}
	void select(Graphics::View *view) {
		for (auto i = 0; i != _tabs->count(); ++i) {
			if (_tabs->viewAt(i) == view) {
				_main->tabBar()->tabBar()->setCurrentIndex(i);
			}
		}
		ASSERT_EQ(_tabs->currentView(), view);
	}

	[[nodiscard]] Dialog::TipBox *box() const {
		return dynamic_cast<Dialog::TipBox*>(topLayer());
	}
	// The question on top asks about `name`.
	void expectQuestion(const QString &name) {
		ASSERT_TRUE(SpinUntil([&] { return box() != nullptr; }));
		EXPECT_EQ(box()->option().text, Question(name));
	}
	// Closes the question on top with its ×, answering nothing.
	void closeQuestion() {
		ASSERT_NE(box(), nullptr);
		const auto close = box()->findChild<Ui::IconButtonOld*>();
		ASSERT_NE(close, nullptr);
		close->clicked(Qt::NoModifier, Qt::LeftButton);
		ASSERT_TRUE(SpinUntil([&] { return box() == nullptr; }));
	}

	// Switch Account, chosen in the user menu behind the avatar.
	void switchAccount() {
		auto &header = *_main->homePage()->rightView().topView();
		header.setUserState();
		ASSERT_TRUE(header.avatarShown());
		auto ran = false;
		QTimer::singleShot(0, [&] {
			const auto menu = header.userMenu();
			ASSERT_NE(menu, nullptr);
			ASSERT_TRUE(SpinUntil([&] { return menu->isVisible(); }));
			menu->switchAction()->trigger();
			ran = true;
		});
		header.openUserMenu();
		ASSERT_TRUE(ran);
		QApplication::processEvents();
	}

	// The server ends the session, as any reply of 20101 does.
	void serverEndsSession() {
		Data::parse(R"({"code": 20101})");
		ASSERT_TRUE(SpinUntil([&] { return _session->token().isEmpty(); }));
	}

	// The tokens of the saves that carried the cloud id `id`.
	[[nodiscard]] std::vector<QByteArray> tokensSaving(int id) const {
		auto result = std::vector<QByteArray>();
		for (const auto &request : _server.recorded()) {
			const auto save = request.path.endsWith(kUpdate)
				|| request.path.endsWith(kAdd);
			if (save && request.json()["templateId"].int_value() == id) {
				result.push_back(request.header("Authorization"));
			}
		}
		return result;
	}

	ScopedWaits _waits{ 10 };
	FakeAccount _account{ _server };
	FakeStorageService _storage{ _server };
	std::shared_ptr<Data::Login> _session;
	QString _tokenA;
	FakeResponse _update = FakeResponse::Reply(Json::object{
		{ "templateId", kCloudId },
	});
	FakeResponse _add = FakeResponse::Reply(Json::object{
		{ "templateId", 77 },
	});

};

} // namespace

// Switch Account asks as Exit does, while the account the label came
// from is still signed in: closed, it switches nothing; a save that the
// server refuses stops it; a save it takes goes on to the login.
TEST_F(CloudAccountTest, SwitchAccountAsksAboutEditedCloudLabelsFirst) {
	const auto edited = QPointer<Graphics::View>(openCloud("Shelf", kCloudId));
	ASSERT_NE(edited, nullptr);
	EXPECT_EQ(StockOf(edited).cloudOwnerId(), _account.user().userId);
	MakeUnsaved(edited);

	switchAccount();
	expectQuestion("Shelf");
	closeQuestion();
	EXPECT_EQ(topDialog<Dialog::Login>(), nullptr);
	EXPECT_TRUE(edited && edited->hasUnsavedEdits());
	EXPECT_EQ(_server.hits(kUpdate), 0);

	_update = FakeResponse::Reply(Json::object{}, 500);
	switchAccount();
	expectQuestion("Shelf");
	PressButton(*box(), "Save");
	EXPECT_EQ(_server.hits(kUpdate), 1);
	EXPECT_EQ(topDialog<Dialog::Login>(), nullptr);
	EXPECT_TRUE(edited && edited->hasUnsavedEdits());

	_update = FakeResponse::Reply(Json::object{ { "templateId", kCloudId } });
	switchAccount();
	expectQuestion("Shelf");
	PressButton(*box(), "Save");
	EXPECT_EQ(_server.hits(kUpdate), 2);
	EXPECT_TRUE(SpinUntil([&] { return !edited; }));
	EXPECT_NE(topDialog<Dialog::Login>(), nullptr);
	EXPECT_EQ(
		tokensSaving(kCloudId),
		(std::vector<QByteArray>(2, _tokenA.toUtf8())));
	// Still signed in until the login dialog signs someone else in.
	EXPECT_EQ(_session->token(), _tokenA);
}

// A session the server ends asks about the edited cloud label, which can
// no longer go to its account; the next login of another account asks
// again, and saving it then goes through the save dialog, as a new
// template of the new account: A's id never travels with B's token.
TEST_F(CloudAccountTest, AnEndedSessionAsksAndAnotherAccountNeverSavesOverIt) {
	const auto edited = QPointer<Graphics::View>(openCloud("Shelf", kCloudId));
	const auto clean = QPointer<Graphics::View>(openCloud("Bin", kCloudId + 1));
	ASSERT_TRUE(edited && clean);
	MakeUnsaved(edited);

	serverEndsSession();
	expectQuestion("Shelf");
	// A late reply that ends the session again does not ask twice.
	_session->endSession();
	QApplication::processEvents();
	closeQuestion();
	EXPECT_TRUE(edited && edited->hasUnsavedEdits());

	signIn(OtherUser());
	const auto tokenB = _session->token();
	expectQuestion("Shelf");
	EXPECT_TRUE(SpinUntil([&] { return !clean; }));
	closeQuestion();
	ASSERT_TRUE(edited && edited->hasUnsavedEdits());

	// The save asks where first: nothing goes before the answer.
	ASSERT_TRUE(SpinUntil([&] { return _session->cloudTemplateTotal() == 1; }));
	select(edited);
	_main->save();
	ASSERT_NE(TopSaveDialog(), nullptr);
	EXPECT_EQ(_server.hits(kUpdate) + _server.hits(kAdd), 0);
	// The cloud, offered first, once the list told its room.
	EXPECT_TRUE(TopSaveDialog()->cloudView()->chosen());
	ASSERT_TRUE(SpinUntil([&] {
		return TopSaveDialog() && TopSaveDialog()->okButton()->isEnabled();
	}));
	ASSERT_TRUE(AnswerSaveDialog(2));
	ASSERT_TRUE(SpinUntil([&] { return edited && !edited->hasUnsavedEdits(); }));
	ASSERT_EQ(_server.hits(kAdd), 1);
	EXPECT_EQ(_server.last(kAdd)->header("Authorization"), tokenB.toUtf8());
	EXPECT_EQ(_server.last(kAdd)->json().object_items().count("templateId"), 0u);
	EXPECT_EQ(StockOf(edited).templateId(), 77);
	EXPECT_EQ(StockOf(edited).cloudOwnerId(), kOtherUser);

	// Now B's own: the next save goes over it quietly.
	_update = FakeResponse::Reply(Json::object{ { "templateId", 77 } });
	MakeUnsaved(edited);
	_main->save();
	ASSERT_TRUE(SpinUntil([&] { return _server.hits(kUpdate) == 1; }));
	EXPECT_EQ(tokensSaving(77), (std::vector<QByteArray>{ tokenB.toUtf8() }));
	EXPECT_TRUE(tokensSaving(kCloudId).empty());
}

// Answered "Save" after another account signed in, the question's save
// goes through the save dialog into the new account's cloud, and the tab
// it asked about closes once the server took it, as after a local save.
TEST_F(CloudAccountTest, AnotherAccountsSaveThroughTheDialogClosesTheTab) {
	const auto edited = QPointer<Graphics::View>(openCloud("Shelf", kCloudId));
	ASSERT_NE(edited, nullptr);
	MakeUnsaved(edited);
	serverEndsSession();
	expectQuestion("Shelf");
	closeQuestion();

	signIn(OtherUser());
	const auto tokenB = _session->token();
	expectQuestion("Shelf");
	ASSERT_TRUE(SpinUntil([&] { return _session->cloudTemplateTotal() == 1; }));
	PressButton(*box(), "Save");
	ASSERT_NE(TopSaveDialog(), nullptr);
	ASSERT_TRUE(SpinUntil([&] {
		return TopSaveDialog() && TopSaveDialog()->okButton()->isEnabled();
	}));
	ASSERT_TRUE(AnswerSaveDialog(2));
	EXPECT_TRUE(SpinUntil([&] { return !edited; }));
	ASSERT_EQ(_server.hits(kAdd), 1);
	EXPECT_EQ(_server.last(kAdd)->header("Authorization"), tokenB.toUtf8());
	EXPECT_TRUE(tokensSaving(kCloudId).empty());
	EXPECT_EQ(_server.hits(kUpdate), 0);
}

// The same account signed in again keeps its edited label open, and the
// label saves over its template as before.
TEST_F(CloudAccountTest, TheSameAccountBackSavesItsEditedLabelInPlace) {
	const auto edited = QPointer<Graphics::View>(openCloud("Shelf", kCloudId));
	ASSERT_NE(edited, nullptr);
	MakeUnsaved(edited);
	serverEndsSession();
	expectQuestion("Shelf");
	closeQuestion();

	signIn(_account.user());
	EXPECT_EQ(box(), nullptr);
	ASSERT_TRUE(edited && edited->hasUnsavedEdits());
	_main->save();
	ASSERT_TRUE(SpinUntil([&] { return !edited->hasUnsavedEdits(); }));
	EXPECT_EQ(
		tokensSaving(kCloudId),
		(std::vector<QByteArray>{ _session->token().toUtf8() }));
	EXPECT_NE(_session->token(), _tokenA);
}

} // namespace cloud_account_test
