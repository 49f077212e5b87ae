/*
 * Checks how LabelListTask fetches, stores and serves its template lists: kind 1 is the cloud
 * list, 2 the print records, 3 the industry list, and 0 refreshes them together.
 * getCloudTemplate() hands out the stored text, which may come from a cache file, while a worker
 * guarded by listRefreshBusy asks the server for a newer one. Replies go into texts guarded by
 * listTextMutex, and some are announced through listRefreshEvents, 11 for the cloud list and 13
 * for the industry list. Tests hold replies at the fake server to fix the order of steps, and
 * release them before they wait for idle().
 */
#include "Dialog/label_list_task.h"

#include "Data/data_login.h"
#include "Data/data_manager.h"
#include "Storage/storage.h"
#include "core/core_settings.h"
#include "support/fake_http_server.h"
#include "support/scoped_waits.h"
#include "support/test_application.h"
#include "support/test_integration.h"
#include "support/user_info.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace label_list_task_lists_test {
namespace {

using namespace Tests;
using Dialog::LabelListTask;
using json11::Json;

constexpr auto kCloudPath = "/savedTemplate/listTemplate";
constexpr auto kPrintPath = "/printHistory/list";
constexpr auto kScenePath = "/template/listTemplate";
constexpr auto kToken = "fake-session-LISTS";
constexpr auto kUserId = 42;

// The total is independent of the rows: ListReply("cloud", 7) reports 7 but holds a single row, so
// a test can tell the reported number from a count. json11 keeps object keys sorted, so equal
// arguments give equal text and tests can compare whole replies.
[[nodiscard]] QByteArray ListReply(const char *name, int total = 1) {
	return QByteArray::fromStdString(Json(Json::object{
		{ "code", 200 },
		{ "msg", "success" },
		{ "data", Json::object{
			{ "total", total },
			{ "rows", Json::array{ Json::object{ { "templateName", name } } } },
		} },
	}).dump());
}

// The server counts the hit at once but sends nothing until release() is called for the path,
// which leaves a test time to act in between.
[[nodiscard]] FakeResponse Held(FakeResponse response) {
	response.hold = true;
	return response;
}

// Runs the call on a thread of its own while the main thread serves the
// fake server.
[[nodiscard]] QString OnWorker(const std::function<QString()> &call) {
	auto result = QString();
	auto done = std::atomic<bool>(false);
	auto worker = std::thread([&] {
		result = call();
		done = true;
	});
	// If the wait runs out, join() still blocks until the call returns: the thread refers to the
	// locals here, so it must not outlive them.
	EXPECT_TRUE(SpinUntil([&] { return done.load(); }));
	worker.join();
	return result;
}

// The session is shared by the whole process, so the fixture signs out before and after each test
// and resets the total. _lifetime has to stay behind _task, _eventsMutex and _events: its
// initializer uses them, and being destroyed first it ends the subscription while they still
// exist.
class LabelListTaskListsTest : public ::testing::Test {
protected:
	void SetUp() override {
		_server.useAsBaseUrl("/api");
		// No process-wide task joins in: this test's own is asked.
		Data::Login::SetListTask(nullptr);
		Data::Manager::SetInstanceForTests(nullptr);
		signOut();
		_session->setCloudTemplateTotal(0);
	}
	void TearDown() override {
		// The session is changed once the worker has ended, so no refresh sees the sign-out
		// halfway through.
		ASSERT_TRUE(idle());
		signOut();
	}

	void signIn() {
		_session->setToken(kToken);
		_session->setUserInfo(Tests::UserWithId(kUserId));
	}
	void signOut() {
		_session->setToken(QString());
		_session->setUserInfo({});
	}

	// No refresh worker runs.
	[[nodiscard]] bool idle() {
		return SpinUntil([&] {
			if (_task.listRefreshBusy.test_and_set()) {
				return false;
			}
			_task.listRefreshBusy.clear();
			return true;
		});
	}

	// The member pointer selects which of the task's texts to read; the copy is made under the
	// mutex the worker uses.
	[[nodiscard]] QString text(QString LabelListTask::*member) {
		const auto lock = std::lock_guard(_task.listTextMutex);
		return _task.*member;
	}
	void setText(QString LabelListTask::*member, const QString &value) {
		const auto lock = std::lock_guard(_task.listTextMutex);
		_task.*member = value;
	}

	[[nodiscard]] QString folder() const {
		return _application.settings().userFolder.current();
	}

	[[nodiscard]] std::vector<int> refreshEvents() const {
		const auto lock = std::lock_guard(_eventsMutex);
		return _events;
	}

	FakeHttpServer _server;
	TestApplication _application;
	std::shared_ptr<Data::Login> _session = Data::Login::getInstance();
	LabelListTask _task;
	// Fired on the thread of the reply.
	mutable std::mutex _eventsMutex;
	std::vector<int> _events;
	rpl::lifetime _lifetime = [&] {
		auto result = rpl::lifetime();
		_task.listRefreshEvents.events() | rpl::with_next([=](int event) {
			const auto lock = std::lock_guard(_eventsMutex);
			_events.push_back(event);
		}, result);
		return result;
	}();

};

} // namespace

TEST_F(LabelListTaskListsTest, SignedOutOnlyTheIndustryListIsAsked) {
	_server.route(kScenePath, FakeResponse::Ok(ListReply("scene")));
	// Both kinds belong to a user, so without a session they give no text and send no request.
	for (const auto kind : { 1, 2 }) {
		EXPECT_EQ(_task.getCloudTemplate(kind, QString(), false), "") << kind;
	}
	ASSERT_TRUE(idle());
	EXPECT_TRUE(_server.recorded().empty());

	// Off the main thread the industry list is waited for.
	EXPECT_EQ(OnWorker([&] {
		return _task.getCloudTemplate(3, QString(), false);
	}), QString::fromUtf8(ListReply("scene")));
	ASSERT_EQ(_server.hits(kScenePath), 1);
	const auto scene = _server.last(kScenePath);
	EXPECT_EQ(scene->method, "POST");
	EXPECT_FALSE(scene->hasHeader("Authorization"));
	EXPECT_EQ(scene->header("Content-Type"), "application/json");
	EXPECT_EQ(scene->json(), Json(Json::object{
		{ "pageNum", 1 },
		{ "pageSize", 200 },
		{ "adminFlag", 0 },
		{ "languageType", int(_application.settings().language()) },
	}));
	// Kind 3 starts no refresh; kind 0 gives no text and refreshes what a
	// signed-out user may ask: the industry list.
	SpinFor(50);
	EXPECT_EQ(_server.hits(kScenePath), 1);
	EXPECT_EQ(_task.getCloudTemplate(0, QString(), false), "");
	ASSERT_TRUE(idle());
	EXPECT_EQ(_server.hits(kScenePath), 2);
	EXPECT_EQ(_server.hits(kCloudPath) + _server.hits(kPrintPath), 0);
	EXPECT_TRUE(refreshEvents().empty());

	// A search text names the template; the text itself is not served.
	setText(&LabelListTask::sceneTemplateText, QString());
	// The quote and the backslash would break a body put together without escaping, and the last
	// two bytes are one accented letter in UTF-8. The name has to come out of the parsed body
	// unchanged.
	const auto name = QString::fromUtf8("a\"b\\c \xc3\xa9");
	EXPECT_EQ(OnWorker([&] {
		return _task.getCloudTemplate(3, name, false);
	}), "");
	EXPECT_EQ(QString::fromStdString(
		_server.last(kScenePath)->json()["templateName"].string_value()),
		name);
	EXPECT_EQ(text(&LabelListTask::sceneTemplateText),
		QString::fromUtf8(ListReply("scene")));
}

TEST_F(LabelListTaskListsTest, TheMainThreadNeverWaitsForTheIndustryList) {
	_server.route(kScenePath, Held(FakeResponse::Ok(ListReply("held"))));
	// Returns while the server still holds its answer.
	EXPECT_EQ(_task.getCloudTemplate(3, QString(), false), "");
	ASSERT_TRUE(SpinUntil([&] { return _server.hits(kScenePath) == 1; }));
	EXPECT_TRUE(text(&LabelListTask::sceneTemplateText).isEmpty());
	EXPECT_TRUE(refreshEvents().empty());
	_server.release(kScenePath);
	ASSERT_TRUE(SpinUntil([&] { return !refreshEvents().empty(); }));
	// Announced although the save dialog asked for nothing.
	EXPECT_EQ(refreshEvents(), std::vector<int>{ 13 });
	EXPECT_EQ(text(&LabelListTask::sceneTemplateText),
		QString::fromUtf8(ListReply("held")));

	// Kind 0 the same, through the refresh of all lists; a stored text
	// is served at once afterwards and announced no more.
	ASSERT_TRUE(idle());
	// The text must be empty again, since a reply that replaces a known industry text is not
	// announced.
	_task.clearCacheData();
	_server.route(kScenePath, Held(FakeResponse::Ok(ListReply("again"))));
	EXPECT_EQ(_task.getCloudTemplate(0, QString(), false), "");
	ASSERT_TRUE(SpinUntil([&] { return _server.hits(kScenePath) == 2; }));
	_server.release(kScenePath);
	ASSERT_TRUE(SpinUntil([&] { return refreshEvents().size() == 2; }));
	ASSERT_TRUE(idle());
	_server.route(kScenePath, FakeResponse::Ok(ListReply("third")));
	// The stored text is served, not the reply that the server has ready by now; the kind 0 call
	// below is what brings in "third".
	EXPECT_EQ(_task.getCloudTemplate(3, QString(), false),
		QString::fromUtf8(ListReply("again")));
	EXPECT_EQ(_task.getCloudTemplate(0, QString(), false), "");
	ASSERT_TRUE(idle());
	// Still two events: the third reply replaced a text that was already there.
	EXPECT_EQ(refreshEvents(), (std::vector<int>{ 13, 13 }));
	EXPECT_EQ(text(&LabelListTask::sceneTemplateText),
		QString::fromUtf8(ListReply("third")));
}

TEST_F(LabelListTaskListsTest, AllListsAskTheIndustryListBesideABusyWorker) {
	signIn();
	_server.route(kScenePath, FakeResponse::Ok(ListReply("scene")));
	// Another refresh holds the worker, and no industry list is known.
	ASSERT_FALSE(_task.listRefreshBusy.test_and_set());

	EXPECT_EQ(_task.getCloudTemplate(0, QString(), false), "");
	EXPECT_TRUE(SpinUntil([&] { return !refreshEvents().empty(); }));
	EXPECT_EQ(refreshEvents(), std::vector<int>{ 13 });
	EXPECT_EQ(_server.hits(kScenePath), 1);
	// The user is signed in, yet these two lists are left out, because they need the worker that
	// is taken.
	EXPECT_EQ(_server.hits(kCloudPath) + _server.hits(kPrintPath), 0);
	EXPECT_EQ(text(&LabelListTask::sceneTemplateText),
		QString::fromUtf8(ListReply("scene")));
	// Given back by hand, or idle() in TearDown would never succeed.
	_task.listRefreshBusy.clear();
}

TEST_F(LabelListTaskListsTest, SignedInListsAreRefreshedWithTheBareToken) {
	signIn();
	_server.route(kCloudPath, FakeResponse::Ok(ListReply("cloud", 7)));
	_server.route(kPrintPath, FakeResponse::Ok(ListReply("print")));
	// A stored text is returned at once, and the same call starts the refresh that replaces it.
	setText(&LabelListTask::cloudTemplateText, "{\"code\": 200}");

	EXPECT_EQ(_task.getCloudTemplate(1, QString(), false), "{\"code\": 200}");
	ASSERT_TRUE(SpinUntil([&] {
		return text(&LabelListTask::cloudTemplateText)
			== QString::fromUtf8(ListReply("cloud", 7));
	}));
	const auto cloud = _server.last(kCloudPath);
	EXPECT_EQ(cloud->method, "POST");
	// The body is compared as text, spaces included, not as parsed JSON.
	EXPECT_EQ(cloud->body, "{\"pageNum\": 1, \"pageSize\": 100}");
	// The token stands alone in the header, without a scheme such as Bearer before it.
	EXPECT_EQ(cloud->header("Authorization"), kToken);
	EXPECT_EQ(cloud->header("Content-Type"), "application/json");
	// Taken from the total field of the reply, which holds a single row.
	EXPECT_EQ(_session->cloudTemplateTotal(), 7);

	ASSERT_TRUE(idle());
	EXPECT_EQ(_task.getCloudTemplate(2, "ignored", false), "");
	ASSERT_TRUE(SpinUntil([&] { return _server.hits(kPrintPath) == 1; }));
	const auto print = _server.last(kPrintPath);
	EXPECT_EQ(print->method, "GET");
	EXPECT_EQ(print->header("Authorization"), kToken);
	EXPECT_EQ(print->queryItem("pageNum"), "1");
	EXPECT_EQ(print->queryItem("pageSize"), "30");
	// The three items are the page number, the page size and an empty queryStr: the search text
	// given for kind 2 is not sent.
	EXPECT_EQ(print->queryItems().size(), 3U);
	EXPECT_EQ(print->queryItem("queryStr"), "");
	ASSERT_TRUE(SpinUntil([&] {
		return !text(&LabelListTask::printRecordText).isEmpty();
	}));

	// Only code 200 replaces a text; 20101 ends the session besides.
	ASSERT_TRUE(idle());
	auto ended = 0;
	// Declared after the counter that the listener changes, so the subscription ends first.
	auto lifetime = rpl::lifetime();
	_session->loginEvents() | rpl::with_next([&](int event) {
		ended += (event == Data::Login::kSessionEnded) ? 1 : 0;
	}, lifetime);
	const FakeResponse refused[] = {
		FakeResponse::Code(500),
		FakeResponse::Ok("<html>"),
		FakeResponse::Reply(Json::object{ { "total", 3 } }, 401),
		FakeResponse::Drop(),
		FakeResponse::Code(20101),
	};
	for (const auto &reply : refused) {
		signIn();
		_server.route(kCloudPath, reply);
		const auto before = _server.hits(kCloudPath);
		static_cast<void>(OnWorker([&] {
			// This call returns after its request is done, so hits and text can be checked without
			// another wait.
			_task.getCloudTemplate(true);
			return QString();
		}));
		// A reset connection is sent once more by the client.
		EXPECT_GT(_server.hits(kCloudPath), before);
		EXPECT_EQ(text(&LabelListTask::cloudTemplateText),
			QString::fromUtf8(ListReply("cloud", 7)));
		EXPECT_EQ(_session->cloudTemplateTotal(), 7);
	}
	ASSERT_TRUE(SpinUntil([&] { return ended == 1; }));
	EXPECT_TRUE(_session->token().isEmpty());
}

TEST_F(LabelListTaskListsTest, OneWorkerAtATimeAndOneAnnouncedReply) {
	signIn();
	_server.route(kCloudPath, Held(FakeResponse::Ok(ListReply("cloud"))));
	_server.route(kPrintPath, FakeResponse::Ok(ListReply("print")));
	_server.route(kScenePath, FakeResponse::Ok(ListReply("scene")));
	// With an industry text already known, its reply is no news, and 13 stays out of the expected
	// events.
	setText(&LabelListTask::sceneTemplateText, "{\"code\": 200}");
	{
		const auto lock = std::lock_guard(_task.listTextMutex);
		// Asks for one announcement. The cloud reply uses it up, so the print reply that follows
		// stays silent and 11 is the single event.
		_task.notifyListRefresh = true;
	}
	// A listener that asks the task again from inside the event.
	auto served = QString();
	auto lifetime = rpl::lifetime();
	_task.listRefreshEvents.events() | rpl::with_next([&](int) {
		// The listener calls the task and then takes listTextMutex itself, so the event must not
		// be fired with that mutex held. "set" would be added to the text if the request for an
		// announcement were still open at this point.
		served = _task.getCloudTemplate(1, QString(), false);
		const auto lock = std::lock_guard(_task.listTextMutex);
		served += _task.notifyListRefresh ? "set" : "";
	}, lifetime);

	EXPECT_EQ(_task.getCloudTemplate(0, QString(), false), "");
	// The worker started by the line above is held at the server, so this call must not send a
	// second request.
	EXPECT_EQ(_task.getCloudTemplate(1, QString(), false), "");
	ASSERT_TRUE(SpinUntil([&] { return _server.hits(kCloudPath) == 1; }));
	SpinFor(50);
	EXPECT_EQ(_server.hits(kCloudPath), 1);
	_server.release(kCloudPath);
	ASSERT_TRUE(idle());
	EXPECT_EQ(_server.hits(kPrintPath), 1);
	EXPECT_EQ(_server.hits(kScenePath), 1);
	EXPECT_EQ(refreshEvents(), std::vector<int>{ 11 });
	EXPECT_EQ(served, QString::fromUtf8(ListReply("cloud")));
	// The listener's call started the next refresh; let it end.
	ASSERT_TRUE(idle());
}

// The reply is held while the user changes, so it was asked with the old token and arrives under
// the new one. It must not fill the text or the total, or the next user would see the list of the
// previous one.
TEST_F(LabelListTaskListsTest, AReplyOfAnotherSessionIsDropped) {
	struct Case {
		int kind = 0;
		const char *path = nullptr;
		QString LabelListTask::*text = nullptr;
		const char *logged = nullptr;
	};
	const Case cases[] = {
		{ 1, kCloudPath, &LabelListTask::cloudTemplateText,
			"a cloud list of another session dropped" },
		{ 2, kPrintPath, &LabelListTask::printRecordText,
			"a print list of another session dropped" },
	};
	for (const auto &entry : cases) {
		signIn();
		_server.route(
			entry.path,
			Held(FakeResponse::Ok(ListReply("old user", 9))));
		EXPECT_EQ(_task.getCloudTemplate(entry.kind, QString(), false), "");
		ASSERT_TRUE(SpinUntil([&] { return _server.hits(entry.path) == 1; }));
		_session->userLogout();
		_session->setToken("fake-session-OTHER");
		// Emptied in each round, so the message waited for belongs to this reply.
		Log().clear();
		_server.release(entry.path);
		ASSERT_TRUE(SpinUntil([&] {
			return Log().mainContains(entry.logged);
		})) << entry.kind;
		ASSERT_TRUE(idle());
		EXPECT_TRUE(text(entry.text).isEmpty()) << entry.kind;
		// The reply reports 9, which must not show up here.
		EXPECT_EQ(_session->cloudTemplateTotal(), 0) << entry.kind;
	}
}

TEST_F(LabelListTaskListsTest, CacheFilesFillEmptyTextsAndStay) {
	signIn();
	// The replies are held and carry an error code, so the texts checked below can come from the
	// cache files alone.
	_server.route(kCloudPath, Held(FakeResponse::Code(500)));
	_server.route(kPrintPath, Held(FakeResponse::Code(500)));
	_server.route(kScenePath, Held(FakeResponse::Code(500)));
	const auto cloud = QString::fromUtf8(ListReply("cached cloud"));
	const auto print = QString::fromUtf8(ListReply("cached print"));
	const auto scene = QString::fromUtf8(ListReply("cached scene"));
	// The cloud and print files carry the user id, as in print_42.data, while the industry file
	// has one fixed name for all users.
	const auto cloudFile = QString("%1temlate_%2.data").arg(folder()).arg(kUserId);
	const auto printFile = QString("%1print_%2.data").arg(folder()).arg(kUserId);
	const auto sceneFile = QString("%1scene_1.data").arg(folder());
	EXPECT_EQ(LabelListTask::cacheFilePath(1), cloudFile);
	// Kind 5 shares the file of kind 1.
	EXPECT_EQ(LabelListTask::cacheFilePath(5), cloudFile);
	EXPECT_EQ(LabelListTask::cacheFilePath(3), sceneFile);
	ASSERT_TRUE(Storage::Storage::writeTemplate(cloudFile, cloud));
	ASSERT_TRUE(Storage::Storage::writeTemplate(printFile, print));
	ASSERT_TRUE(Storage::Storage::writeTemplate(sceneFile, scene));

	// One call for kind 3 fills all three texts from their files.
	EXPECT_EQ(_task.getCloudTemplate(3, QString(), false), scene);
	EXPECT_EQ(text(&LabelListTask::cloudTemplateText), cloud);
	EXPECT_EQ(text(&LabelListTask::printRecordText), print);
	EXPECT_EQ(_task.getCloudTemplate(2, QString(), false), print);
	// The worker waits for this reply and keeps the flag until it comes, so idle() needs the
	// release first.
	_server.release(kPrintPath);
	ASSERT_TRUE(idle());

	// Empties the texts in memory but leaves the files, which are checked next.
	_task.clearCacheData();
	EXPECT_TRUE(text(&LabelListTask::cloudTemplateText).isEmpty());
	EXPECT_TRUE(text(&LabelListTask::sceneTemplateText).isEmpty());
	for (const auto &file : { cloudFile, printFile, sceneFile }) {
		EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
	}

	// Files that hold no list read as nothing and stay for the next quit.
	const auto write = [&](const QByteArray &bytes) {
		auto file = QFile(cloudFile);
		EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
		file.write(bytes);
	};
	const auto base64 = cloud.toUtf8().toBase64();
	const QByteArray broken[] = {
		"%%% not base64 %%%",
		base64.left(base64.size() / 2 / 4 * 4),
		QByteArray::fromStdString(Json(Json::object{
			{ "code", 500 },
		}).dump()).toBase64(),
		QByteArray(),
	};
	for (const auto &bytes : broken) {
		write(bytes);
		EXPECT_EQ(LabelListTask::getCloudTemplateFromFile(1), "")
			<< bytes.constData();
		EXPECT_TRUE(QFile::exists(cloudFile));
	}
	QFile::remove(cloudFile);
	EXPECT_EQ(LabelListTask::getCloudTemplateFromFile(1), "");
	// Lets go of the replies still held; the print path was released above.
	for (const auto path : { kCloudPath, kScenePath }) {
		_server.release(path);
	}
}

} // namespace label_list_task_lists_test
