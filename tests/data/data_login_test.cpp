/*
 * Exercises the login session against a scripted account server: restoring a saved token, logging
 * in by code, logging out, deleting the account and parsing replies. A session runs a repeating
 * check by itself, which asks for the user record of a saved token and for catalogues that are not
 * loaded yet. The tests shorten the waits of that check, and hold or refuse its requests where
 * they would mix with the ones examined. An EventRecorder attached to the new session gathers its
 * events as numbers. Many tests then compare the places where a token lives: the session, the
 * settings in memory and the settings file.
 */
#include "Data/data_login.h"

#include "Data/data_util.h"
#include "Dialog/label_list_task.h"
#include "Net/qaes_encryption.h"
#include "Storage/storage.h"
#include "core/core_settings.h"
#include "support/child_check.h"
#include "support/fake_account.h"
#include "support/fake_http_server.h"
#include "support/scoped_env.h"
#include "support/scoped_waits.h"
#include "support/test_application.h"
#include "support/test_integration.h"
#include "support/user_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace data_login_test {
namespace {

using namespace Tests;
using Data::Login;
using json11::Json;
using Events = std::vector<int>;

constexpr auto kSavedToken = "fake-session-SAVEDTOKEN42";
constexpr auto kSceneTypes = "/template/listType";
constexpr auto kSceneSizes = "/template/listShowSize";
constexpr auto kLabelTypes = "/label/listLabelType";
constexpr auto kCloudList = "/savedTemplate/listTemplate";
constexpr auto kSceneList = "/template/listTemplate";
constexpr auto kPrintList = "/printHistory/list";
// The check's waits shrink to a fiftieth: 10 ms and 100 ms.
constexpr auto kWaitDivisor = 50;

// One entry for each of the three routes is enough for the task to count the catalogues as loaded,
// which is what lets the session's check stop.
void ServeCatalogues(FakeHttpServer &server) {
	server.route(kLabelTypes, FakeResponse::Reply(Json::array{
		Json::object{ { "labelType", 2 }, { "typeId", 11 } },
	}));
	server.route(kSceneTypes, FakeResponse::Reply(Json::array{
		Json::object{ { "typeId", 7 }, { "typeName", "Office" } },
	}));
	server.route(kSceneSizes, FakeResponse::Reply(Json::array{
		Json::object{ { "width", "50" }, { "height", "30" } },
	}));
}

// Session events and code events while it lives.
class EventRecorder final {
public:
	// Both lambdas capture this, so a recorder must stay where it was built. The form auto events
	// = EventRecorder(session) builds it in place under C++17, without a move.
	explicit EventRecorder(const std::shared_ptr<Login> &session) {
		session->loginEvents() | rpl::with_next([=](int event) {
			login.push_back(event);
		}, _lifetime);
		session->codeEvents() | rpl::with_next([=](int event) {
			code.push_back(event);
		}, _lifetime);
	}

	Events login;
	Events code;

private:
	// Declared after the two vectors, so the subscriptions end before the vectors are destroyed.
	rpl::lifetime _lifetime;

};

// Main log lines of the session written since the last clear().
[[nodiscard]] QStringList SessionLines() {
	auto result = QStringList();
	for (const auto &line : Log().mainLines()) {
		if (line.startsWith("Login ")) {
			result.push_back(line);
		}
	}
	return result;
}

// The same without the lines of the check's record requests.
[[nodiscard]] QStringList LoginLines() {
	// Record requests of the check come at their own pace. Counting their lines would make the
	// number of lines for one login depend on timing.
	auto result = SessionLines();
	result.erase(std::remove_if(result.begin(), result.end(), [](
			const QString &line) {
		return line.contains("user record");
	}), result.end());
	return result;
}

// Gives valid Base64 over whole, padded blocks, so a reply made with a foreign key fails at the
// deciphering and not earlier.
[[nodiscard]] QByteArray EncipherWith(
		const QByteArray &plain,
		const QByteArray &key) {
	return QAESEncryption(
		QAESEncryption::AES_128,
		QAESEncryption::ECB,
		QAESEncryption::PKCS7).encode(plain, key).toBase64();
}

// Whole blocks enciphered as they are, without padding.
[[nodiscard]] QByteArray RawEnciphered(const QByteArray &plain) {
	// Uses the server's own key, so only the content of the text is at fault, not the cipher. The
	// caller must pass a multiple of 16 bytes.
	return QAESEncryption(
		QAESEncryption::AES_128,
		QAESEncryption::ECB,
		QAESEncryption::ZERO).encode(
			plain,
			QByteArray(FakeHttpServer::kBodyKey)).toBase64();
}

// Only the check's waits shrink; requests keep their time-outs.
void KeepTransferTimeouts(ScopedWaits &waits) {
	waits.keep(Net::RestClient::kGetTimeout);
	waits.keep(Net::RestClient::kPostTimeout);
}

class LoginSessionTest : public ::testing::Test {
protected:
	// The address must be set before a session exists, because a new session starts asking by
	// itself. The log is emptied so that tests count only their own lines.
	void SetUp() override {
		KeepTransferTimeouts(waits);
		server.useAsBaseUrl("/api");
		Log().clear();
	}

	// A session made now, as the program makes it at start.
	[[nodiscard]] std::shared_ptr<Login> freshSession() {
		// Without forgetting the old instance first, getInstance would hand back the session of
		// the test or case before.
		Login::SetInstanceForTests(nullptr);
		return Login::getInstance();
	}

	// A session restored from a saved token the server accepts.
	[[nodiscard]] std::shared_ptr<Login> savedSession() {
		// The token has to be in the settings file and known to the account before the session is
		// made, as the session's first check soon asks for the record of that token.
		application.settings().token = QString(kSavedToken);
		application.storage().impl().writeSettings();
		account.acceptToken(kSavedToken);
		return freshSession();
	}

	[[nodiscard]] QString fileToken() const {
		// Reads the file, not the settings in memory, so it shows what the next start would find.
		// The two can differ until the settings are written.
		return application.readSavedSettings()->token.current();
	}

	// Counts requests that reached the server, so one whose reply is still held counts too.
	[[nodiscard]] int records() const {
		return server.hits(FakeAccount::kUserInfo);
	}

	// Constructed first and destroyed last, so the shortened waits hold for as long as the server,
	// the account and the application live.
	ScopedWaits waits = ScopedWaits(kWaitDivisor);
	FakeHttpServer server;
	FakeAccount account = FakeAccount(server);
	TestApplication application;

};

} // namespace

// In a fresh process, where neither the session nor the task exists yet.
TEST(LoginCheck, WithoutSavedTokenAsksNoRecordAndStopsWithTheCatalogues) {
	// The block runs in a child process that ends itself through std::_Exit, without running
	// destructors. The parent compares only the exit code.
	EXPECT_EXIT({
		auto waits = ScopedWaits(kWaitDivisor);
		KeepTransferTimeouts(waits);
		auto server = FakeHttpServer();
		server.useAsBaseUrl("/api");
		auto application = TestApplication();
		CHILD_CHECK(Dialog::labelListTask == nullptr);
		const auto session = Login::getInstance();

		// The catalogues answer 404: the check asks again every 5 s.
		CHILD_CHECK(SpinUntil([&] {
			// Three waits show that the check repeats, and two hits on each route show that a 404
			// does not stop it from asking again.
			return waits.count(Login::kCheckPeriodMs) >= 3
				&& server.hits(kSceneTypes) >= 2
				&& server.hits(kSceneSizes) >= 2;
		}));
		CHILD_CHECK(server.hits(FakeAccount::kUserInfo) == 0);

		ServeCatalogues(server);
		const auto task = Dialog::LabelListTask::getInstance();
		CHILD_CHECK(SpinUntil([&] {
			// Once all three are loaded, the count of waits must stop growing. A period is 5000 /
			// 50 = 100 ms here, so the 400 ms below leave room for about four more checks that
			// must not come.
			return task->sceneTypesLoaded()
				&& task->sceneSizesLoaded()
				&& task->labelTypesLoaded();
		}));
		// One more check at most sees them loaded, then none runs.
		SpinFor(300);
		const auto checks = waits.count(Login::kCheckPeriodMs);
		SpinFor(400);
		CHILD_CHECK(waits.count(Login::kCheckPeriodMs) == checks);
		CHILD_CHECK(server.hits(FakeAccount::kUserInfo) == 0);
		CHILD_CHECK(session->token().isEmpty());
		CHILD_CHECK(!session->isLogin());
		std::_Exit(0);
	}, ::testing::ExitedWithCode(0), "");
}

TEST_F(LoginSessionTest, SavedTokenTheServerAcceptsIsConfirmedOnce) {
	const auto session = savedSession();
	auto events = EventRecorder(session);
	ASSERT_TRUE(SpinUntil([&] { return events.login.size() >= 2; }));
	// A restored session publishes 1 and then 101. The record of a fresh login gives 0 in place of
	// the 1, as a later test shows.
	EXPECT_EQ(events.login, (Events{ 1, 101 }));
	EXPECT_TRUE(session->isLogin());
	EXPECT_EQ(session->token(), kSavedToken);
	EXPECT_EQ(session->userInfo().userId, account.user().userId);
	EXPECT_EQ(session->userInfo().email, account.user().email);
	const auto request = server.last(FakeAccount::kUserInfo);
	ASSERT_NE(request, nullptr);
	EXPECT_EQ(request->method, "POST");
	EXPECT_EQ(request->header("Authorization"), kSavedToken);
	EXPECT_EQ(request->header("Content-Type"), "application/json");
	EXPECT_TRUE(request->body.isEmpty());

	// The catalogues are still missing, so the check goes on, but it
	// never asks for the record again.
	const auto checks = waits.count(Login::kCheckPeriodMs);
	ASSERT_TRUE(SpinUntil([&] {
		return waits.count(Login::kCheckPeriodMs) >= checks + 3;
	}));
	EXPECT_EQ(records(), 1);
	EXPECT_EQ(events.login, (Events{ 1, 101 }));
}

// The bad replies fall into two groups. Without a usable code 200, or with a userId of the wrong
// type, the saved token stays in the file and the check asks again. With code 200 but data that is
// no object, the token is dropped from the settings and the file, and no further request follows.
TEST_F(LoginSessionTest, RefusedOrOddRecordRepliesLeaveTheSessionSignedOut) {
	const auto record = Json(account.record());
	// Copies the good record and replaces one member, so the case can only fail on the type of
	// userId.
	auto withUserId = [&](Json value) {
		auto result = account.record();
		result["userId"] = std::move(value);
		return Json(result);
	};
	struct Case {
		const char *name;
		FakeResponse reply;
		bool savedTokenDropped;
	};
	// The code "200" as text and the code 2^40, beyond the int range, both come with a good
	// record. They are refused all the same, so the code must be a number that fits.
	const Case cases[] = {
		{ "refused", FakeResponse::Code(500), false },
		{ "not JSON", FakeResponse::Ok("<html>busy</html>"), false },
		{ "JSON array", FakeResponse::Ok("[200]"), false },
		{ "code as text", FakeResponse::Ok(QByteArray::fromStdString(
			Json(Json::object{ { "code", "200" }, { "data", record } }).dump())),
			false },
		{ "code 2^40", FakeResponse::Ok(QByteArray::fromStdString(
			Json(Json::object{
				{ "code", std::int64_t(1) << 40 },
				{ "data", record },
			}).dump())), false },
		{ "userId as text", FakeResponse::Reply(withUserId("4711")), false },
		{ "data a string", FakeResponse::Reply("record"), true },
		{ "data null", FakeResponse::Reply(Json()), true },
		{ "data a number", FakeResponse::Reply(4711), true },
		{ "data an array", FakeResponse::Reply(Json::array{ record }), true },
		{ "data a bool", FakeResponse::Reply(true), true },
	};
	for (const auto &[name, reply, savedTokenDropped] : cases) {
		account.answerNextRecord(reply);
		if (!savedTokenDropped) {
			// The check's next request waits until the test lets it go.
			auto held = FakeResponse::Reply(account.record());
			// Queued behind the bad reply, so it answers the second request. Without the hold, the
			// check could confirm the session 100 ms later, while the signed-out state is still
			// being examined.
			held.hold = true;
			account.answerNextRecord(held);
		}
		// Requests add up over all the cases, so each one counts from here and expects exactly one
		// more.
		const auto before = records();
		const auto session = savedSession();
		auto events = EventRecorder(session);
		Log().clear();
		// Both parts are needed: a session that has not asked yet has no record pending either, so
		// the second part alone could end the wait too soon.
		ASSERT_TRUE(SpinUntil([&] {
			return records() > before && !session->userInfoPending();
		})) << name;
		const auto first = records();
		EXPECT_EQ(first, before + 1) << name;
		EXPECT_TRUE(events.login.empty()) << name;
		EXPECT_FALSE(session->isLogin()) << name;
		EXPECT_TRUE(session->token().isEmpty()) << name;
		EXPECT_EQ(session->userInfo().userId, 0) << name;
		EXPECT_EQ(SessionLines().size(), 1) << name;
		for (const auto &line : Log().mainLines()) {
			EXPECT_FALSE(line.contains(kSavedToken)) << name;
		}
		if (savedTokenDropped) {
			EXPECT_TRUE(application.settings().token.current().isEmpty())
				<< name;
			EXPECT_TRUE(fileToken().isEmpty()) << name;
			// 300 ms are about three periods of the shortened check, enough for a second request
			// to show if there were one.
			SpinFor(300);
			EXPECT_EQ(records(), first) << name;
		} else {
			// Only the session forgot the token. The copy in the file is what the next check uses
			// for its second try.
			EXPECT_EQ(fileToken(), kSavedToken) << name;
			// The check asks again 5 s later, and now it is accepted.
			ASSERT_TRUE(SpinUntil([&] { return records() == first + 1; }))
				<< name;
			EXPECT_TRUE(events.login.empty()) << name;
			server.release(FakeAccount::kUserInfo);
			ASSERT_TRUE(SpinUntil([&] {
				return events.login.size() >= 2;
			})) << name;
			EXPECT_EQ(events.login, (Events{ 1, 101 })) << name;
			EXPECT_EQ(records(), first + 1) << name;
		}
	}
}

TEST_F(LoginSessionTest, RecordOfALoginSavesTheTokenAndRefreshesTheLists) {
	constexpr auto kToken = "fake-session-OFALOGIN";
	account.acceptToken(kToken);
	// Read before anything here can make the task. Only a task made by this test still has its
	// first refresh to do, and the wait below must then see that refresh begin as well as end.
	const auto fresh = (Dialog::labelListTask == nullptr);
	const auto session = freshSession();
	const auto task = Dialog::LabelListTask::getInstance();
	// The task's own first refresh (the industry list only, signed out)
	// has gone by; another test of this process may have made the task.
	ASSERT_TRUE(SpinUntil([&] {
		if ((fresh && server.hits(kSceneList) == 0)
			|| task->listRefreshBusy.test_and_set()) {
			return false;
		}
		task->listRefreshBusy.clear();
		return true;
	}));
	EXPECT_EQ(server.hits(kCloudList), 0);
	auto events = EventRecorder(session);

	// The flag true marks the record of a login: the first event is 0, and the token passed in
	// goes to the session, the settings and the file.
	session->getUserInfo(true, kToken);
	ASSERT_TRUE(SpinUntil([&] { return events.login.size() >= 2; }));
	EXPECT_EQ(events.login, (Events{ 0, 101 }));
	EXPECT_TRUE(session->isLogin());
	EXPECT_EQ(session->token(), kToken);
	EXPECT_EQ(application.settings().token.current(), kToken);
	EXPECT_EQ(fileToken(), kToken);
	EXPECT_EQ(server.last(FakeAccount::kUserInfo)->header("Authorization"),
		kToken);
	// The task refreshes all three lists with the new token.
	ASSERT_TRUE(SpinUntil([&] {
		// The hit shows that the refresh began and the free flag that it ended. Either one alone
		// could be true before the lists were asked for or halfway through.
		if (server.hits(kCloudList) == 0
			|| task->listRefreshBusy.test_and_set()) {
			return false;
		}
		task->listRefreshBusy.clear();
		return true;
	}));
	EXPECT_EQ(server.last(kCloudList)->header("Authorization"), kToken);
	EXPECT_EQ(server.last(kPrintList)->header("Authorization"), kToken);
}

TEST_F(LoginSessionTest, UserBlocksChangeOnlyWithTheirValues) {
	auto &settings = application.settings();
	// Set beforehand and counted as avatarPath below. No record may change it, although the
	// session's own avatarPath is empty.
	settings.extraUserText = QString("/avatars/kept.png");
	auto heard = std::map<QString, int>();
	auto lifetime = rpl::lifetime();
	// The subscriptions outlive each call of listen, so name is captured by value: the parameter
	// itself is gone when the call returns. The counters are reached by reference and must live as
	// long as lifetime.
	const auto listen = [&](auto &variable, const char *name) {
		variable.changes() | rpl::with_next([&, name](const auto &) {
			++heard[name];
		}, lifetime);
	};
	listen(settings.email, "email");
	listen(settings.phone, "phone");
	listen(settings.nickname, "nickname");
	listen(settings.userId, "userId");
	listen(settings.avatar, "avatar");
	listen(settings.extraUserText, "avatarPath");

	const auto session = savedSession();
	auto events = EventRecorder(session);
	ASSERT_TRUE(SpinUntil([&] { return events.login.size() == 2; }));
	const auto once = std::map<QString, int>{
		{ "avatar", 1 },
		{ "email", 1 },
		{ "nickname", 1 },
		{ "phone", 1 },
		{ "userId", 1 },
	};
	EXPECT_EQ(heard, once);
	EXPECT_EQ(settings.email.current(), account.user().email);
	EXPECT_EQ(settings.userId.current(), account.user().userId);

	// The same record again: nobody hears anything.
	session->getUserInfo(false, QString());
	// The second record publishes its two events again, four in all, while each setting still
	// counts one change. Setting an equal value tells nobody.
	ASSERT_TRUE(SpinUntil([&] { return events.login.size() == 4; }));
	EXPECT_EQ(heard, once);
	EXPECT_EQ(settings.extraUserText.current(), "/avatars/kept.png");
	EXPECT_EQ(session->userInfo().avatarPath, QString());
}

TEST_F(LoginSessionTest, ManagerAccountsComeFromTheSetting) {
	EXPECT_TRUE(Login::ManagerAccounts().isEmpty());
	struct Case {
		const char *setting;
		QString phone;
		QString email;
		bool manager;
	};
	const Case cases[] = {
		{ "155,ada@tavrio.test", "155", "", true },
		{ "155,ada@tavrio.test", "", "ada@tavrio.test", true },
		{ " 155 , x@y ", "155", "", true },
		{ "155", "1550", "", false },
		{ "155", "15", "", false },
		{ "ADA@tavrio.test", "", "ada@tavrio.test", false },
		// Empty entries never stand for an empty phone or e-mail.
		{ ",", "", "", false },
		{ "155,,", "", "", false },
		{ "", "", "", false },
	};
	for (const auto &[setting, phone, email, manager] : cases) {
		// Lives for one round of the loop, so each case is judged by its own setting only.
		const auto env = ScopedEnv("TAVRIO_MANAGER_ACCOUNTS", setting);
		EXPECT_EQ(Login::IsManagerAccount(phone, email), manager) << setting;
	}

	// A record of a listed account marks the user a manager.
	const auto env = ScopedEnv(
		"TAVRIO_MANAGER_ACCOUNTS",
		account.user().phone.toUtf8());
	const auto session = savedSession();
	auto events = EventRecorder(session);
	ASSERT_TRUE(SpinUntil([&] { return events.login.size() == 2; }));
	EXPECT_TRUE(session->userInfo().isManager);
}

TEST_F(LoginSessionTest, LogoutAndAccountDeletion) {
	const auto task = Dialog::LabelListTask::getInstance();
	// Signs in by hand, without a login request: the token and a user go into the session, the
	// token also into the settings and the file, and the account learns to accept it.
	const auto signIn = [&](const std::shared_ptr<Login> &session) {
		session->setToken(kSavedToken);
		session->setUserInfo(Tests::UserWithId(42));
		application.settings().token = QString(kSavedToken);
		application.storage().impl().writeSettings();
		account.acceptToken(kSavedToken);
	};

	// Log-out, twice.
	{
		const auto session = freshSession();
		signIn(session);
		{
			// The inner block gives the lock back before userLogout runs, which has to empty these
			// same texts.
			const auto lock = std::lock_guard(task->listTextMutex);
			task->cloudTemplateText = "{\"code\": 200}";
			task->printRecordText = "{\"code\": 200}";
			task->sceneTemplateText = "{\"code\": 200}";
		}
		auto events = EventRecorder(session);
		session->userLogout();
		session->userLogout();
		// The second call finds nobody signed in and still publishes its 8.
		EXPECT_EQ(events.login, (Events{ 8, 8 }));
		EXPECT_EQ(session->userInfo().userId, -1);
		EXPECT_TRUE(session->token().isEmpty());
		// A log-out clears the token in the session but leaves the one in the file, unlike an
		// account deletion the server answered.
		EXPECT_EQ(fileToken(), kSavedToken);
		const auto lock = std::lock_guard(task->listTextMutex);
		EXPECT_TRUE(task->cloudTemplateText.isEmpty());
		EXPECT_TRUE(task->printRecordText.isEmpty());
		EXPECT_TRUE(task->sceneTemplateText.isEmpty());
	}

	// Deletion without a token sends nothing. The saved token goes too:
	// the session's first check would ask for its record, and a request
	// still on its way at the block's end takes the held answer below.
	{
		application.settings().token = QString();
		application.storage().impl().writeSettings();
		const auto session = freshSession();
		auto events = EventRecorder(session);
		session->userLogoff();
		// With no request to wait for, the failure event 6 is out before the call returns. The 50
		// ms that follow give a request that must not be sent time to show.
		EXPECT_EQ(events.login, (Events{ 6 }));
		SpinFor(50);
		EXPECT_EQ(server.hits(FakeAccount::kLogoff), 0);
	}

	// A record of the saved token still on its way when the account is
	// deleted does not sign the ended session back in.
	{
		auto held = FakeResponse::Reply(account.record());
		held.hold = true;
		account.answerNextRecord(held);
		const auto session = freshSession();
		// The block before removed the saved token, so this session has nothing to ask for until
		// signIn saves it again. The count is taken in between.
		const auto asked = records();
		signIn(session);
		ASSERT_TRUE(SpinUntil([&] { return records() > asked; }));
		auto events = EventRecorder(session);
		session->userLogoff();
		ASSERT_TRUE(SpinUntil([&] { return !events.login.empty(); }));
		server.release(FakeAccount::kUserInfo);
		// The log line is the sign that the late record came and was dropped. Without waiting for
		// it, the checks below could pass before the record arrived.
		ASSERT_TRUE(SpinUntil([&] {
			return SessionLines().join('\n').contains("ended session");
		}));
		EXPECT_EQ(events.login, (Events{ 7 }));
		EXPECT_EQ(session->userInfo().userId, -1);
		EXPECT_TRUE(session->token().isEmpty());
		EXPECT_FALSE(session->isLogin());
	}

	// The replies leave the confirmed state alone; a network failure
	// clears it.
	struct Case {
		const char *name;
		// An empty value leaves the account's usual answer in place, which deletes the account.
		// Any other value replaces that answer, either for one request or, for a dropped
		// connection, by making the account unreachable.
		std::optional<FakeResponse> reply;
		int event;
		bool savedTokenCleared;
		bool confirmedAfter;
	};
	// Only a real deletion gives 7, the rest give 6. The saved token goes whenever the server
	// answered, even with a refusal. A network failure keeps it in the file, but the session no
	// longer counts as confirmed.
	const Case cases[] = {
		{ "deleted", std::nullopt, 7, true, true },
		{ "refused", FakeResponse::Code(500), 6, true, true },
		{ "200 without data", FakeResponse::Code(200), 6, true, true },
		{ "network failure", FakeResponse::Drop(), 6, false, false },
	};
	for (const auto &[name, reply, event, savedTokenCleared, confirmedAfter]
			: cases) {
		const auto session = freshSession();
		signIn(session);
		// The fresh session's first check asks for the record of the
		// saved token: its answer is not the deletion's.
		ASSERT_TRUE(SpinUntil([&] { return session->isLogin(); })) << name;
		// Set for all requests and not queued for one: the client sends a reset request once more,
		// and that second try has to fail as well.
		account.setUnreachable(reply && reply->drop);
		if (reply && !reply->drop) {
			account.answerNextLogoff(*reply);
		}
		auto events = EventRecorder(session);
		const auto before = server.hits(FakeAccount::kLogoff);
		session->userLogoff();
		ASSERT_TRUE(SpinUntil([&] { return !events.login.empty(); })) << name;
		EXPECT_EQ(events.login, (Events{ event })) << name;
		// A reset connection is sent once more by the client.
		EXPECT_GT(server.hits(FakeAccount::kLogoff), before) << name;
		EXPECT_EQ(server.last(FakeAccount::kLogoff)->header("Authorization"),
			kSavedToken) << name;
		EXPECT_TRUE(session->token().isEmpty()) << name;
		EXPECT_EQ(session->userInfo().userId, -1) << name;
		EXPECT_EQ(session->isLogin(), confirmedAfter) << name;
		EXPECT_EQ(fileToken().isEmpty(), savedTokenCleared) << name;
	}
}

TEST_F(LoginSessionTest, CodeLoginByEmailAndByPhone) {
	const auto session = freshSession();
	auto events = EventRecorder(session);
	const auto &user = account.user();

	session->getVerificationCode(
		Login::LoginType::Email,
		user.email,
		"ignored-uuid",
		"ignored-text");
	ASSERT_TRUE(SpinUntil([&] { return !events.code.empty(); }));
	EXPECT_EQ(events.code, (Events{ 1 }));
	const auto emailCode = server.last(FakeAccount::kSendCodeEmail);
	ASSERT_NE(emailCode, nullptr);
	// The last two arguments belong to phone codes. The request for an e-mail code carries the
	// address alone.
	EXPECT_EQ(emailCode->json(), Json(Json::object{
		{ "emailAddress", user.email.toStdString() },
	}));
	EXPECT_EQ(emailCode->header("Content-Type"), "application/json");

	const auto code = account.codeFor(user.email);
	ASSERT_FALSE(code.isEmpty());
	EXPECT_EQ(session->userLogin(Login::LoginType::Email, user.email, code),
		200);
	ASSERT_EQ(account.tokens().size(), 1U);
	const auto token = account.tokens().back();
	// userLogin publishes the first 0 itself, before it returns. The record it asks for then
	// brings another 0 and the 101, which makes { 0, 0, 101 } below.
	EXPECT_EQ(events.login, (Events{ 0 }));
	EXPECT_EQ(session->token(), token);
	EXPECT_EQ(session->userInfo().userId, user.userId);
	EXPECT_EQ(fileToken(), token);
	const auto login = server.last(FakeAccount::kLoginEmail);
	ASSERT_NE(login, nullptr);
	EXPECT_EQ(login->json(), Json(Json::object{
		{ "username", user.email.toStdString() },
		{ "credentials", code.toStdString() },
	}));
	ASSERT_TRUE(SpinUntil([&] { return events.login.size() >= 3; }));
	EXPECT_EQ(events.login, (Events{ 0, 0, 101 }));
	EXPECT_EQ(records(), 1);
	EXPECT_EQ(server.last(FakeAccount::kUserInfo)->header("Authorization"),
		token);
	EXPECT_EQ(session->userInfo().phone, user.phone);

	// A used code is refused.
	EXPECT_EQ(session->userLogin(Login::LoginType::Email, user.email, code),
		FakeAccount::kWrongCode);

	// Both lists are emptied so that the phone login is counted from zero. It must give three
	// login events again.
	events.login.clear();
	events.code.clear();
	session->getVerificationCode(
		Login::LoginType::Phone,
		user.phone,
		"captcha-uuid",
		"x7k2");
	ASSERT_TRUE(SpinUntil([&] { return !events.code.empty(); }));
	EXPECT_EQ(server.last(FakeAccount::kSendCodePhone)->json(), Json(
		Json::object{
			{ "phoneNumber", user.phone.toStdString() },
			{ "captchaCode", "x7k2" },
			{ "uuid", "captcha-uuid" },
		}));
	EXPECT_EQ(session->userLogin(
		Login::LoginType::Phone,
		user.phone,
		account.codeFor(user.phone)), 200);
	EXPECT_EQ(server.hits(FakeAccount::kLoginPhone), 1);
	ASSERT_TRUE(SpinUntil([&] { return events.login.size() >= 3; }));
	EXPECT_EQ(session->token(), account.tokens().back());
}

TEST_F(LoginSessionTest, CodeRequestOutcomes) {
	const auto session = freshSession();
	struct Case {
		const char *name;
		FakeResponse reply;
		// The event is 1 when the code was sent, 2 for an answer that is a refusal or unreadable,
		// and 3 when no answer came.
		int event;
	};
	const Case cases[] = {
		{ "sent", FakeResponse::Reply(Json()), 1 },
		{ "refused", FakeResponse::Code(40001), 2 },
		{ "unreadable", FakeResponse::Ok("<html>"), 2 },
		{ "dropped", FakeResponse::Drop(), 3 },
	};
	for (const auto &[name, reply, event] : cases) {
		account.setUnreachable(reply.drop);
		if (!reply.drop) {
			account.answerNextCode(reply);
		}
		// A new recorder for each round starts empty, although all the rounds share one session.
		auto events = EventRecorder(session);
		session->getVerificationCode(
			Login::LoginType::Email,
			"ada@tavrio.test",
			QString(),
			QString());
		ASSERT_TRUE(SpinUntil([&] { return !events.code.empty(); })) << name;
		EXPECT_EQ(events.code, (Events{ event })) << name;
		EXPECT_TRUE(events.login.empty()) << name;
	}
}

TEST_F(LoginSessionTest, LoginReplyOutcomes) {
	const auto user = Json::object{
		{ "userId", 9 },
		{ "nickname", "N" },
		{ "avatar", "A" },
	};
	// The JSON has 30 bytes and the leading NUL makes 31. The case below then adds 16 - 31 % 16 =
	// 1 more NUL, which gives two whole blocks that decipher well but do not hold a readable
	// object.
	auto nulInside = QByteArray("{\"userInfo\": {}, \"token\": \"t\"}");
	nulInside.prepend('\0');
	// Unchanged goes with replies that brought no enciphered login data, such as a refusal or a
	// lost connection. Once such data came but was of no use, the old session is given up, and
	// only a good userInfo is kept.
	enum class After {
		Unchanged,
		Cleared, // tokens and record
		NoToken, // tokens only: the record came
	};
	struct Case {
		const char *name;
		FakeResponse reply;
		// The return value and the event can differ. Unusable data returns the server's 200 but
		// publishes -2, an unreadable body gives -1 for both, and a lost connection returns -1 and
		// publishes -3.
		int result;
		Events events;
		After after;
	};
	// A token is sent as a header value, so one with a line break counts as missing. The 15 bytes
	// of "not whole blocks" are one short of an AES block.
	const Case cases[] = {
		{ "40205", FakeResponse::Code(40205), 40205, { 40205 }, After::Unchanged },
		{ "40203", FakeResponse::Code(40203), 40203, { 40203 }, After::Unchanged },
		{ "data a number", FakeResponse::Reply(42), 200, { -2 }, After::Unchanged },
		{ "data null", FakeResponse::Reply(Json()), 200, { -2 }, After::Unchanged },
		{ "no token", FakeAccount::LoginReply(Json::object{
			{ "userInfo", user },
		}), 200, { -2 }, After::NoToken },
		{ "token with a line break", FakeAccount::LoginReply(Json::object{
			{ "userInfo", user },
			{ "token", "fake-session-X\r\nX-Injected: 1" },
		}), 200, { -2 }, After::NoToken },
		{ "userInfo not an object", FakeAccount::LoginReply(Json::object{
			{ "userInfo", "9" },
			{ "token", "fake-session-X" },
		}), 200, { -2 }, After::Cleared },
		{ "no userInfo", FakeAccount::LoginReply(Json::object{
			{ "token", "fake-session-X" },
		}), 200, { -2 }, After::Cleared },
		{ "bad Base64", FakeAccount::LoginData("%%%%@@@@"), 200, { -2 },
			After::Cleared },
		{ "not whole blocks", FakeAccount::LoginData(
			QByteArray(15, 'x').toBase64()), 200, { -2 }, After::Cleared },
		{ "wrong key", FakeAccount::LoginData(EncipherWith(
			"{\"userInfo\": {}, \"token\": \"t\"}",
			"another-test-key")), 200, { -2 }, After::Cleared },
		{ "NUL first", FakeAccount::LoginData(RawEnciphered(
			nulInside + QByteArray(16 - nulInside.size() % 16, '\0'))),
			200, { -2 }, After::Cleared },
		{ "invalid UTF-8", FakeAccount::LoginData(FakeHttpServer::Encipher(
			"{\"userInfo\": {\"userId\": 9}, \"token\": \"\xff\xfe\"}")),
			200, { -2 }, After::NoToken },
		{ "empty", FakeResponse::Ok(QByteArray()), -1, { -1 }, After::Unchanged },
		{ "HTML", FakeResponse::Ok("<html><body>502</body></html>"), -1, { -1 },
			After::Unchanged },
		{ "dropped", FakeResponse::Drop(), -1, { -3 }, After::Unchanged },
	};
	// The check of each fresh session asks for the saved token's record:
	// refused without ending anything.
	account.refuseUnknownTokensWith(401);
	for (const auto &[name, reply, result, expected, after] : cases) {
		const auto session = freshSession();
		// Every case starts from the same old session, with its token in memory and in the file
		// and with user 5. That is what tells a session left alone from one that was cleared.
		session->setToken("fake-session-OLD");
		session->setUserInfo(Tests::UserWithId(5));
		application.settings().token = QString("fake-session-OLD");
		application.storage().impl().writeSettings();
		account.setUnreachable(reply.drop);
		if (!reply.drop) {
			account.answerNextLogin(reply);
		}
		auto events = EventRecorder(session);
		Log().clear();

		EXPECT_EQ(session->userLogin(
			Login::LoginType::Email,
			"ada@tavrio.test",
			"C0DE"), result) << name;
		EXPECT_EQ(events.login, expected) << name;
		if (after == After::Unchanged) {
			EXPECT_EQ(session->token(), "fake-session-OLD") << name;
			EXPECT_EQ(session->userInfo().userId, 5) << name;
			EXPECT_EQ(fileToken(), "fake-session-OLD") << name;
		} else {
			EXPECT_TRUE(session->token().isEmpty()) << name;
			// User 9 comes from the reply and stays even though its token was of no use. Otherwise
			// the id is -1, as after a log-out.
			EXPECT_EQ(session->userInfo().userId,
				(after == After::NoToken) ? 9 : -1) << name;
			EXPECT_TRUE(fileToken().isEmpty()) << name;
		}
		EXPECT_EQ(LoginLines().size(), 1) << name;
		// The account must be reachable again for the session's check to get its request through.
		// The first check comes after about 10 ms, so 20 ms are enough for it to be recorded.
		account.setUnreachable(false);
		SpinFor(20);
		// No record is asked for with anything but the saved token.
		for (const auto &request : server.recorded()) {
			// Recorded paths carry the base "/api" in front, so only the end is compared.
			if (request.path.endsWith(FakeAccount::kUserInfo)) {
				EXPECT_EQ(request.header("Authorization"), "fake-session-OLD")
					<< name;
			}
		}
	}
}

TEST_F(LoginSessionTest, AnExpiredSessionReplyToALoginEndsTheSession) {
	// The session's own check stays out of it (see the next test).
	account.refuseUnknownTokensWith(401);
	const auto session = freshSession();
	session->setToken("fake-session-OLD");
	application.settings().token = QString("fake-session-OLD");
	account.answerNextLogin(FakeResponse::Code(20101));
	auto events = EventRecorder(session);
	EXPECT_EQ(session->userLogin(Login::LoginType::Phone, "155", "C0DE"),
		20101);
	// Only the login's own event is out when userLogin returns. The end of the session is
	// published later as 7, so it takes a wait to see it.
	EXPECT_EQ(events.login, (Events{ 20101 }));
	ASSERT_TRUE(SpinUntil([&] { return events.login.size() == 2; }));
	EXPECT_EQ(events.login, (Events{ 20101, 7 }));
	EXPECT_TRUE(session->token().isEmpty());
	EXPECT_TRUE(fileToken().isEmpty());
}

// Replies that cross (a login and the session check) end it once.
TEST_F(LoginSessionTest, ExpiredRepliesThatCrossEndTheSessionOnce) {
	account.refuseUnknownTokensWith(401);
	const auto session = freshSession();
	session->setToken("fake-session-OLD");
	auto events = EventRecorder(session);
	const auto expired = QByteArray("{\"code\": 20101, \"data\": null}");
	// Handing the same reply to the parser twice stands for two requests answered at nearly the
	// same time. The second call comes before the first has ended the session, and must not end it
	// again.
	EXPECT_FALSE(Data::DataUtil::parseJson(expired));
	EXPECT_FALSE(Data::DataUtil::parseJson(expired));
	ASSERT_TRUE(SpinUntil([&] { return !events.login.empty(); }));
	// Gives a second end time to show before the events are compared.
	SpinFor(300);
	EXPECT_EQ(events.login, (Events{ Login::kSessionEnded }));

	// A later expiry ends the next session again.
	session->setToken("fake-session-NEW");
	// The rule of ending once holds for one session only: with a new token set, another expired
	// reply publishes a second event and clears that token.
	EXPECT_FALSE(Data::DataUtil::parseJson(expired));
	ASSERT_TRUE(SpinUntil([&] { return events.login.size() == 2; }));
	EXPECT_TRUE(session->token().isEmpty());
}

TEST_F(LoginSessionTest, AccountTextsStayOneJsonMemberEach) {
	const auto session = freshSession();
	// Holds a quote, a backslash, a line end, a two-byte letter and a piece that looks like a
	// member of its own, followed by 10000 letters. Put into the body without escaping, it would
	// break the JSON or add a member.
	const auto hostile = QString::fromUtf8(
		"a\"b\\c\", \"credentials\": \"x\n\xc3\xa9") + QString(10000, 'z');
	// No code was issued for this name, so the login has to fail. What counts is the request body,
	// which must have two members that read back unchanged.
	EXPECT_EQ(session->userLogin(Login::LoginType::Email, hostile, hostile),
		FakeAccount::kWrongCode);
	const auto login = server.last(FakeAccount::kLoginEmail);
	ASSERT_NE(login, nullptr);
	const auto body = login->json();
	ASSERT_TRUE(body.is_object()) << login->body.left(200).constData();
	EXPECT_EQ(body.object_items().size(), 2U);
	EXPECT_EQ(QString::fromStdString(body["username"].string_value()), hostile);
	EXPECT_EQ(QString::fromStdString(body["credentials"].string_value()),
		hostile);

	auto events = EventRecorder(session);
	session->getVerificationCode(
		Login::LoginType::Phone,
		hostile,
		hostile,
		hostile);
	ASSERT_TRUE(SpinUntil([&] { return !events.code.empty(); }));
	const auto code = server.last(FakeAccount::kSendCodePhone)->json();
	EXPECT_EQ(code.object_items().size(), 3U);
	for (const auto key : { "phoneNumber", "captchaCode", "uuid" }) {
		EXPECT_EQ(QString::fromStdString(code[key].string_value()), hostile)
			<< key;
	}
}

TEST_F(LoginSessionTest, NoSecretReachesTheLogs) {
	// Debug lines are switched on for this test, or a secret written to them would not be found.
	// The last line switches them off again.
	Log().setSkipDebug(false);
	const auto session = savedSession();
	auto events = EventRecorder(session);
	ASSERT_TRUE(SpinUntil([&] { return events.login.size() == 2; }));

	const auto &user = account.user();
	session->getVerificationCode(Login::LoginType::Email, user.email, {}, {});
	ASSERT_TRUE(SpinUntil([&] { return events.code.size() == 1; }));
	const auto emailCode = account.codeFor(user.email);
	EXPECT_EQ(session->userLogin(Login::LoginType::Email, user.email, emailCode),
		200);
	session->getVerificationCode(
		Login::LoginType::Phone,
		user.phone,
		"uuid-7",
		"cap7");
	ASSERT_TRUE(SpinUntil([&] { return events.code.size() == 2; }));
	const auto phoneCode = account.codeFor(user.phone);
	EXPECT_EQ(session->userLogin(Login::LoginType::Phone, user.phone, phoneCode),
		200);
	// One record belongs to the saved token and one to each of the two logins. All have arrived
	// before the account is deleted.
	ASSERT_TRUE(SpinUntil([&] { return records() == 3; }));
	SpinFor(50);
	session->userLogoff();
	ASSERT_TRUE(SpinUntil([&] { return events.login.back() == 7; }));

	// Gathers what must not be logged: tokens, codes, the bodies of login and deletion requests,
	// and the login data the server sent, both enciphered and plain.
	auto secrets = QStringList{ kSavedToken, emailCode, phoneCode };
	for (const auto &token : account.tokens()) {
		secrets.push_back(token);
	}
	for (const auto &request : server.recorded()) {
		if (request.path.contains("/login/")
			|| request.path.contains("/logoff/")) {
			// An empty body has to be left out, because every line contains the empty string and
			// would then count as holding a secret.
			if (!request.body.isEmpty()) {
				secrets.push_back(QString::fromUtf8(request.body));
			}
		}
	}
	// What the server sent: the Base64 "data" and the deciphered record.
	ASSERT_EQ(account.loginData().size(), 2U);
	for (const auto &data : account.loginData()) {
		secrets.push_back(QString::fromLatin1(data));
	}
	for (const auto &record : account.loginRecords()) {
		secrets.push_back(QString::fromUtf8(record));
	}
	auto lines = Log().mainLines() + Log().debugLines();
	ASSERT_FALSE(lines.isEmpty());
	auto respone = 0;
	for (const auto &line : lines) {
		for (const auto &secret : secrets) {
			EXPECT_FALSE(line.contains(secret))
				<< line.toStdString() << " holds a secret";
		}
		// Spelled as the session writes it. Two such lines, one for each login, prove that the
		// replies were logged at all, so the search above did not pass on an empty log.
		respone += line.contains("Login Respone: ") ? 1 : 0;
	}
	EXPECT_EQ(respone, 2);
	Log().setSkipDebug(true);
}

TEST(ReplyParse, CodesAndTheDataHandler) {
	struct Case {
		QByteArray body;
		int code;
		// Empty means that the handler was not called. That is not the same as a handler called
		// with a JSON null, which happens for "data": null.
		std::optional<Json> data; // handed to the handler
	};
	// The handler runs only for code 200 with a data member present. A missing code or one given
	// as text yields -1, and 1e300 is held at the int maximum of 2147483647 and does not wrap
	// round.
	const Case cases[] = {
		{ "", -1, std::nullopt },
		{ "[]", -1, std::nullopt },
		{ "not json", -1, std::nullopt },
		{ "{\"code\": \"200\"}", -1, std::nullopt },
		{ "{\"msg\": \"ok\"}", -1, std::nullopt },
		{ "{\"code\": 200}", 200, std::nullopt },
		{ "{\"code\": 200, \"data\": null}", 200, Json() },
		{ "{\"code\": 200, \"data\": [1]}", 200, Json(Json::array{ 1 }) },
		{ "{\"code\": 500, \"data\": 1}", 500, std::nullopt },
		{ "{\"code\": 1e300, \"data\": 1}", 2147483647, std::nullopt },
	};
	for (const auto &[body, code, data] : cases) {
		auto handed = std::optional<Json>();
		EXPECT_EQ(Data::parse(body, [&](const Json &value) {
			handed = value;
		}), code) << body.constData();
		EXPECT_EQ(handed, data) << body.constData();
	}
}

} // namespace data_login_test
