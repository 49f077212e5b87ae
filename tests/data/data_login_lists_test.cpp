/*
 * Fills the template lists of the Login session and checks the records, their keys and the change
 * events. Local and recently used templates come from database rows, the cloud, print and scene
 * lists from reply texts cached in the list task, and the searches from a fake HTTP server. A test
 * prepares one of these sources, calls the matching init or search method, and then copies the
 * list out by its kind. Lists are keyed by seconds, newest first, and can hold several records
 * under one key. The cloud and print lists and the cloud rows among the recent ones need a
 * signed-in session, so many expectations depend on the token at the moment of the call.
 */
#include "Data/data_login.h"

#include "Database/dao.h"
#include "Database/sql_layer.h"
#include "Dialog/label_list_task.h"
#include "support/fake_http_server.h"
#include "support/scoped_env.h"
#include "support/shared_database.h"
#include "support/test_application.h"
#include "support/user_info.h"
#include "rpl/with_next.h"

#include <QtCore/QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include <time.h>

namespace data_login_lists_test {
namespace {

using namespace Tests;
using Data::Login;
using json11::Json;
using List = Login::TemplateList;

constexpr auto kToken = "fake-session-LISTS95";
constexpr auto kUserId = 4711;
constexpr auto kCloudPath = "/savedTemplate/listTemplate";
constexpr auto kPrintPath = "/printHistory/list";
constexpr auto kScenePath = "/template/listTemplate";
constexpr auto kSearchPath = "/template/search";
// 2026-03-01 10:00:00 in local time, as the server writes it.
constexpr auto kTime = "2026-03-01 10:00:00";

// Reads the text in the time zone in force at the moment of the call, so a key computed under one
// TZ must not be compared with a list filled under another.
[[nodiscard]] uint32 LocalKey(const char *text) {
	return uint32(QDateTime::fromString(
		text,
		"yyyy-MM-dd HH:mm:ss").toSecsSinceEpoch());
}

[[nodiscard]] uint32 NowKey() {
	return uint32(QDateTime::currentSecsSinceEpoch());
}

// Wraps data the way a server reply does. The result serves as cached text, so it goes through the
// same parsing as a reply without any request being made.
[[nodiscard]] QByteArray Envelope(const Json &data, int code = 200) {
	return QByteArray::fromStdString(Json(Json::object{
		{ "code", code },
		{ "msg", "ok" },
		{ "data", data },
	}).dump());
}

// The names come in list order, newest key first, so comparing them checks the sorting as well.
[[nodiscard]] std::vector<std::string> Names(const List &list) {
	auto result = std::vector<std::string>();
	for (const auto &[key, record] : list) {
		result.push_back(record.templateName);
	}
	return result;
}

[[nodiscard]] std::vector<uint32> Keys(const List &list) {
	auto result = std::vector<uint32>();
	for (const auto &[key, record] : list) {
		result.push_back(key);
	}
	return result;
}

// Tests fill this by position, as in { 10, "a4", "", "A4", 210, 297, 0 }, so a new field belongs
// at the end; one put in between would shift the values that follow.
struct LocalRow {
	int64 udt = 0;
	std::string name;
	std::string msgKey;
	std::string labelSize = "50mm*30mm";
	int width = 50;
	int height = 30;
	int labelType = 1;
};

// Filled by position too. The userId belongs to the row and can differ from that of the signed-in
// user.
struct RecentRow {
	int64 udt = 0;
	std::string name;
	bool isCloud = false;
	int userId = 0;
	std::string msgKey;
};

class TemplateListsTest : public ::testing::Test {
protected:
	void SetUp() override {
		_server.useAsBaseUrl("/api");
		// The database is shared between tests, so both tables are emptied before a session reads
		// them.
		ASSERT_TRUE(SharedDatabase().deleteObjects("templateRecord"));
		ASSERT_TRUE(SharedDatabase().deleteObjects("recentlyUsed"));
		// Dropping the held instance first gives the test a session whose lists and empty state do
		// not come from an earlier test.
		Login::SetInstanceForTests(nullptr);
		_session = Login::getInstance();
		_task = Dialog::LabelListTask::getInstance();
		ASSERT_TRUE(idle());
		// Refreshes that the task starts answer with nothing it stores.
		for (const auto path : { kCloudPath, kPrintPath, kScenePath }) {
			_server.route(path, FakeResponse::Code(500));
		}
		// The subscriptions start before a test loads anything, so the event vectors hold the
		// changes from the first refresh on.
		_session->recentEmptyChanged() | rpl::with_next([=](bool empty) {
			_emptyEvents.push_back(empty);
		}, _lifetime);
		_session->cloudCountChanged() | rpl::with_next([=](int count) {
			_countEvents.push_back(count);
		}, _lifetime);
	}
	void TearDown() override {
		// The cache is cleared only after the task is idle; a refresh still running could
		// otherwise store its reply after the clearing and leave it for the next test.
		EXPECT_TRUE(idle());
		_task->clearCacheData();
	}

	// Both parts are needed: the token makes the session signed in, and the user id decides which
	// cloud rows of the recent list belong to it. User info alone still counts as signed out.
	void signIn() {
		_session->setToken(kToken);
		_session->setUserInfo(Tests::UserWithId(kUserId));
	}

	// No refresh of the task runs.
	[[nodiscard]] bool idle() {
		return SpinUntil([&] {
			// test_and_set returns the old value, so true means that a refresh holds the flag. On
			// false the probe has just set it itself and must clear it, or the task would look
			// busy from then on.
			if (_task->listRefreshBusy.test_and_set()) {
				return false;
			}
			_task->listRefreshBusy.clear();
			return true;
		});
	}

	// The task's cached reply of a list kind, as its own request stores it.
	void cache(QString Dialog::LabelListTask::*text, const QByteArray &body) {
		// Waiting first keeps a running refresh from replacing the text afterwards; the mutex
		// guards the text during the write.
		ASSERT_TRUE(idle());
		const auto lock = std::lock_guard(_task->listTextMutex);
		(*_task).*text = QString::fromUtf8(body);
	}

	void insertLocal(const LocalRow &row) {
		auto record = Database::Dao::TemplateRecord();
		record.isAutoIncrement = true;
		record.udt = row.udt;
		record.templateName = row.name;
		record.msgKey = row.msgKey;
		record.labelSize = row.labelSize;
		record.width = row.width;
		record.height = row.height;
		record.labelType = row.labelType;
		ASSERT_TRUE(SharedDatabase().insertObject("templateRecord", record));
	}
	// Returns the id the database gave the row, so a test can spare it when deleting others. The
	// insert is checked with EXPECT because ASSERT works only in methods that return nothing.
	int insertRecent(const RecentRow &row) {
		auto record = Database::Dao::RecentlyUsed();
		record.isAutoIncrement = true;
		record.udt = row.udt;
		record.templateName = row.name;
		record.isCloud = row.isCloud;
		record.userId = row.userId;
		record.msgKey = row.msgKey;
		EXPECT_TRUE(SharedDatabase().insertObject("recentlyUsed", record));
		return int(record.lastInsertedRowID);
	}

	// The result is a copy, which later refreshes do not change. The call itself can change the
	// session: asking for the cloud kind while signed out empties the print list.
	[[nodiscard]] List list(int kind) {
		auto result = List();
		_session->getTemplatesData(kind, result);
		return result;
	}

	FakeHttpServer _server;
	TestApplication _application;
	std::shared_ptr<Login> _session;
	std::shared_ptr<Dialog::LabelListTask> _task;
	std::vector<bool> _emptyEvents;
	std::vector<int> _countEvents;
	// Declared last and so destroyed first: the subscriptions end before the vectors they write to
	// are gone.
	rpl::lifetime _lifetime;

};

} // namespace

TEST_F(TemplateListsTest, LocalListLooksAtTheFiftyNewestRows) {
	// 55 rows, one per second; the oldest matches the search text too.
	for (auto i = 0; i != 55; ++i) {
		insertLocal({
			1000 + i,
			"t" + std::to_string(i),
			(i == 0 || i == 54) ? "has NEEDLE inside" : "plain",
		});
	}
	// The keys run from 1000 to 1054, so the 50 newest are 1054 down to 1005 and the five oldest
	// rows drop out.
	_session->initLocalTemplates(QString());
	auto local = list(Login::kListLocal);
	ASSERT_EQ(local.size(), 50u);
	EXPECT_EQ(local.begin()->first, 1054u);
	EXPECT_EQ(local.rbegin()->first, 1005u);
	const auto &first = local.begin()->second;
	EXPECT_EQ(first.source, Login::kSourceLocal);
	// A local record takes its own row id as template id. Its labelType is -1, although the rows
	// were stored with 1.
	EXPECT_EQ(first.templateId, first.id);
	EXPECT_FALSE(first.isCloud);
	EXPECT_EQ(first.labelType, -1);

	// Case is ignored; the oldest match lies beyond the 50 looked at.
	_session->initLocalTemplates("needle");
	// Both t0 and t54 contain the text, but the limit applies before the search, and t0 with key
	// 1000 is not among the rows looked at.
	EXPECT_EQ(Names(list(Login::kListLocal)),
		(std::vector<std::string>{ "t54" }));
}

TEST_F(TemplateListsTest, LocalSizesCustomFlagAndOneSecondRows) {
	// The size text is rebuilt from the stored width and height: "A4" with 210 and 297 becomes
	// "210*297mm", and "50mm*30mm" becomes "50*30mm". A labelType of 0 marks a record as custom, 2
	// does not.
	insertLocal({ 10, "a4", "", "A4", 210, 297, 0 });
	insertLocal({ 20, "stock", "", "50mm*30mm", 50, 30, 2 });
	insertLocal({ 30, "twin1", "" });
	insertLocal({ 30, "twin2", "" });
	_session->initLocalTemplates(QString());
	const auto local = list(Login::kListLocal);
	ASSERT_EQ(local.size(), 4u);
	// Both rows of one second stay, in the order they were read.
	EXPECT_EQ(Names(local), (std::vector<std::string>{
		"twin1", "twin2", "stock", "a4" }));
	const auto a4 = local.find(10)->second;
	EXPECT_EQ(a4.labelSize, "210*297mm");
	EXPECT_TRUE(a4.isCustom);
	const auto stock = local.find(20)->second;
	EXPECT_EQ(stock.labelSize, "50*30mm");
	EXPECT_FALSE(stock.isCustom);
}

TEST_F(TemplateListsTest, BrokenLocalAndRecentRowsAreListedWithDefaults) {
	auto &db = SharedDatabase();
	// NULL texts, numbers stored as text, sizes that are no numbers.
	ASSERT_TRUE(db.execute(
		"INSERT INTO templateRecord(udt, labelType, width, height, "
		"labelSize, templateName, isExcel, image, msgKey, labelName) "
		"VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
		{ int64(50), std::string("0"), std::string("abc"), int64(-5),
			nullptr, nullptr, std::string("1"), nullptr, nullptr,
			nullptr }));
	ASSERT_TRUE(db.execute(
		"INSERT INTO templateRecord(udt, width, height, labelSize) "
		"VALUES(?, ?, ?, ?)",
		{ std::string("40"), int64(-3), int64(-4), std::string("abc") }));
	ASSERT_TRUE(db.execute(
		"INSERT INTO recentlyUsed(udt, templateId, isCloud, userId, "
		"labelSize, templateName) VALUES(?, ?, ?, ?, ?, ?)",
		{ std::string("60"), std::string("x"), nullptr, nullptr, nullptr,
			nullptr }));
	// A NULL name and a NULL msgKey match no search text, so both rows disappear under a filter
	// and return without one.
	_session->initLocalTemplates("anything");
	EXPECT_TRUE(list(Login::kListLocal).empty());
	_session->initLocalTemplates(QString());
	const auto local = list(Login::kListLocal);
	ASSERT_EQ(local.size(), 2u);
	const auto &broken = local.find(50)->second;
	// The width "abc" reads as 0, while the negative height stays as it is. The texts "0" and "1"
	// still count as numbers for the custom and the Excel flag.
	EXPECT_EQ(broken.labelSize, "0*-5mm");
	EXPECT_TRUE(broken.isCustom);
	EXPECT_TRUE(broken.isExcel);
	EXPECT_EQ(broken.templateName, "");
	EXPECT_EQ(local.find(40)->second.labelSize, "-3*-4mm");

	_session->initRecentlyUsed(QString());
	const auto recent = list(Login::kListRecent);
	ASSERT_EQ(recent.size(), 1u);
	// The time "60" is read as the number 60, the template id "x" as 0, and the NULL isCloud as
	// false, so the row is listed as a local one.
	EXPECT_EQ(recent.begin()->first, 60u);
	EXPECT_EQ(recent.begin()->second.templateId, 0);
	EXPECT_FALSE(recent.begin()->second.isCloud);
}

TEST_F(TemplateListsTest, RecentListKeepsThisUsersAndThisComputersRows) {
	// The user id matters for cloud rows only: a local row is listed whatever its id, a cloud row
	// only if it belongs to the signed-in user.
	insertRecent({ 100, "local", false, 0, "" });
	insertRecent({ 110, "mine", true, kUserId, "" });
	insertRecent({ 120, "others", true, 99, "" });
	insertRecent({ 130, "local-of-another", false, 99, "" });

	// Signed out: no cloud row, not even with the user id of the record.
	_session->setUserInfo(Tests::UserWithId(kUserId));
	_session->initRecentlyUsed(QString());
	EXPECT_EQ(Names(list(Login::kListRecentAll)),
		(std::vector<std::string>{ "local-of-another", "local" }));

	signIn();
	_session->initRecentlyUsed(QString());
	const auto recent = list(Login::kListRecent);
	// Newest first by 130, 110 and 100; the cloud row at 120 carries the user id 99 and stays out.
	EXPECT_EQ(Names(recent),
		(std::vector<std::string>{ "local-of-another", "mine", "local" }));
	EXPECT_EQ(recent.find(110)->second.source, Login::kSourceRecent);
	EXPECT_TRUE(recent.find(110)->second.isCloud);
}

TEST_F(TemplateListsTest, RecentSearchAndLimit) {
	struct Case {
		std::string name;
		std::string msgKey;
		bool found = false;
	};
	// The name matches in any case, but msgKey only in the exact one: "abc" finds "n4 aBc" and
	// misses "xx ABC yy". The local search differs, as it finds "has NEEDLE inside" in msgKey for
	// "needle".
	const Case cases[] = {
		{ "n1", "xx abc yy", true },
		{ "n2", "xx ABC yy", false },
		{ "n3 ABC", "", true },
		{ "n4 aBc", "", true },
		{ "n5", "ab c", false },
	};
	auto udt = int64(200);
	for (const auto &entry : cases) {
		insertRecent({ udt++, entry.name, false, 0, entry.msgKey });
	}
	_session->initRecentlyUsed("abc");
	const auto found = Names(list(Login::kListRecent));
	for (const auto &entry : cases) {
		EXPECT_EQ(
			std::count(found.begin(), found.end(), entry.name),
			entry.found ? 1 : 0) << entry.name;
	}

	for (auto i = 0; i != 60; ++i) {
		insertRecent({ 300 + i, "many abc", false, 0, "" });
	}
	_session->initRecentlyUsed("abc");
	const auto many = list(Login::kListRecent);
	// With the three matches from above 63 rows fit the search; 50 stay, starting at the newest,
	// 300 + 59.
	EXPECT_EQ(many.size(), 50u);
	EXPECT_EQ(many.begin()->first, 359u);
}

TEST_F(TemplateListsTest, RecentEmptyChangesFireOnlyAtTheEdges) {
	_session->initRecentlyUsed(QString());
	// A new session counts as empty already, so a refresh that finds no rows is no change.
	EXPECT_TRUE(_emptyEvents.empty());
	const auto row = insertRecent({ 10, "first", false, 0, "" });
	_session->initRecentlyUsed(QString());
	_session->initRecentlyUsed(QString());
	insertRecent({ 20, "second", false, 0, "" });
	_session->initRecentlyUsed(QString());
	// Three refreshes ran with rows in the table, but only the first went from empty to filled.
	EXPECT_EQ(_emptyEvents, (std::vector<bool>{ false }));
	// A search that matches nothing empties the list too.
	_session->initRecentlyUsed("zzz");
	EXPECT_EQ(_emptyEvents, (std::vector<bool>{ false, true }));
	_session->initRecentlyUsed(QString());
	// Deletes all rows but the first one. Shrinking from two rows to one is no edge and must not
	// fire.
	ASSERT_TRUE(SharedDatabase().deleteObjects(
		"recentlyUsed",
		Database::Sql::Col("id") != int64(row)));
	_session->initRecentlyUsed(QString());
	ASSERT_TRUE(SharedDatabase().deleteObjects("recentlyUsed"));
	_session->initRecentlyUsed(QString());
	_session->initRecentlyUsed(QString());
	// The last false comes from dropping the search, the last true from the emptied table; the
	// repeated refresh at the end adds nothing.
	EXPECT_EQ(_emptyEvents, (std::vector<bool>{ false, true, false, true }));
}

TEST_F(TemplateListsTest, LoadersFromAWorkerChangeTheListsOnTheMainThread) {
	insertLocal({ 10, "local", "" });
	insertRecent({ 20, "recent", false, 0, "" });
	auto worker = std::thread([&] {
		_session->initLocalTemplates(QString());
		_session->initRecentlyUsed(QString());
	});
	// After the join both loaders have returned, so lists that are still empty show that the
	// change itself waits for the main thread.
	worker.join();
	// Nothing changed before the main thread ran the posted refreshes.
	EXPECT_TRUE(list(Login::kListLocal).empty());
	EXPECT_TRUE(list(Login::kListRecent).empty());
	EXPECT_TRUE(_emptyEvents.empty());
	ASSERT_TRUE(SpinUntil([&] {
		return !list(Login::kListLocal).empty()
			&& !list(Login::kListRecent).empty();
	}));
	EXPECT_EQ(_emptyEvents, (std::vector<bool>{ false }));

	// Many refreshes from a worker while the main thread reads: every
	// read sees a whole list.
	for (auto i = 0; i != 30; ++i) {
		insertLocal({ 100 + i, "more", "" });
	}
	auto done = std::atomic<bool>(false);
	auto readings = 0;
	worker = std::thread([&] {
		for (auto i = 0; i != 200; ++i) {
			_session->initLocalTemplates(QString());
		}
		done = true;
	});
	ASSERT_TRUE(SpinUntil([&] {
		const auto size = list(Login::kListLocal).size();
		// 1 is the old list and 31 the new one; another size would mean a read in the middle of a
		// refresh.
		EXPECT_TRUE(size == 1 || size == 31) << size;
		++readings;
		return done.load();
	}));
	worker.join();
	// The worker being done means only that its last refresh was posted. The main thread may still
	// have to run it, so the final size gets its own wait.
	ASSERT_TRUE(SpinUntil([&] {
		return list(Login::kListLocal).size() == 31;
	}));
	// Guards the loop above: without a single reading its size check would have proved nothing.
	EXPECT_GT(readings, 0);
}

TEST_F(TemplateListsTest, CopyOutByKind) {
	signIn();
	insertLocal({ 10, "local", "" });
	insertRecent({ 20, "recent", false, 0, "" });
	_session->initLocalTemplates(QString());
	_session->initRecentlyUsed(QString());
	// The same row shape serves all three cached replies, so the name alone tells which list a
	// record ended up in.
	const auto row = [](const char *name, const char *time) {
		return Json::object{
			{ "templateId", 1 },
			{ "id", 2 },
			{ "templateName", name },
			{ "createTime", time },
		};
	};
	cache(&Dialog::LabelListTask::cloudTemplateText, Envelope(Json::object{
		{ "total", 1 },
		{ "rows", Json::array{ row("cloud", kTime) } },
	}));
	cache(&Dialog::LabelListTask::printRecordText, Envelope(Json::object{
		{ "rows", Json::array{ row("print", kTime) } },
	}));
	cache(&Dialog::LabelListTask::sceneTemplateText, Envelope(Json::object{
		{ "rows", Json::array{ row("scene", kTime) } },
	}));
	_session->initCloudTemplates(QString());
	_session->initPrintTemplates(QString());
	_session->initSceneTemplates(QString());
	struct Case {
		int kind = 0;
		std::vector<std::string> names;
	};
	// -1 and 0 give the same recent list. The kinds 4 to 6 have no list and leave the result
	// empty.
	const Case cases[] = {
		{ -1, { "recent" } },
		{ 0, { "recent" } },
		{ 1, { "local" } },
		{ 2, { "cloud" } },
		{ 3, { "print" } },
		{ 7, { "scene" } },
		{ 4, {} },
		{ 5, {} },
		{ 6, {} },
	};
	for (const auto &[kind, names] : cases) {
		EXPECT_EQ(Names(list(kind)), names) << kind;
	}
	EXPECT_EQ(list(7).begin()->second.source, Login::kSourceScene);

	// Signed out: kind 2 gives nothing and empties the print list.
	_session->setToken(QString());
	EXPECT_TRUE(list(2).empty());
	// The print list is read with the token back in place, so its emptiness comes from the
	// signed-out read before. The cloud list was only withheld by that read and is there again.
	_session->setToken(kToken);
	EXPECT_TRUE(list(3).empty());
	EXPECT_EQ(Names(list(2)), (std::vector<std::string>{ "cloud" }));
	EXPECT_EQ(Names(list(7)), (std::vector<std::string>{ "scene" }));
}

TEST_F(TemplateListsTest, CloudListTotalCountAndSpreading) {
	signIn();
	auto rows = Json::array();
	// The first three rows share one second, the other two lie one and two hours earlier.
	for (auto i = 0; i != 5; ++i) {
		rows.push_back(Json::object{
			{ "templateId", 10 + i },
			{ "templateName", "c" + std::to_string(i) },
			{ "createTime", (i < 3)
				? kTime
				: (i == 3)
				? "2026-03-01 09:00:00"
				: "2026-03-01 08:00:00" },
		});
	}
	// The total of 7 differs from the five rows on purpose: cloudTemplateTotal comes from the
	// reply, cloudCount from the rows.
	const auto reply = Envelope(Json::object{ { "total", 7 }, { "rows", rows } });
	cache(&Dialog::LabelListTask::cloudTemplateText, reply);
	_session->initCloudTemplates(QString());
	EXPECT_EQ(_session->cloudTemplateTotal(), 7);
	EXPECT_EQ(_session->cloudCount(), 5);
	EXPECT_EQ(_countEvents, (std::vector<int>{ 5 }));
	const auto t = LocalKey(kTime);
	const auto cloud = list(Login::kListCloud);
	// One second spread over t, t + 20 and t + 39: reverse reply order.
	EXPECT_EQ(Keys(cloud), (std::vector<uint32>{
		t + 39, t + 20, t, t - 3600, t - 7200 }));
	EXPECT_EQ(Names(cloud), (std::vector<std::string>{
		"c2", "c1", "c0", "c3", "c4" }));
	EXPECT_EQ(cloud.begin()->second.source, Login::kSourceCloud);
	EXPECT_EQ(cloud.begin()->second.createTime, kTime);
	EXPECT_EQ(cloud.begin()->second.templateId, 12);

	// The same count again fires nothing; a filter keeps total and count.
	cache(&Dialog::LabelListTask::cloudTemplateText, reply);
	// The same five rows are parsed again, and as the count stays 5 the events must not grow.
	_session->initCloudTemplates(QString());
	EXPECT_EQ(_countEvents, (std::vector<int>{ 5 }));
	EXPECT_EQ(_session->cloudFilter(), "");

	// Twenty-two templates of one second: the last two share t + 210.
	auto same = Json::array();
	for (auto i = 0; i != 22; ++i) {
		same.push_back(Json::object{
			{ "templateId", 100 + i },
			{ "createTime", kTime },
		});
	}
	cache(&Dialog::LabelListTask::cloudTemplateText, Envelope(Json::object{
		{ "total", 22 },
		{ "rows", same },
	}));
	_session->initCloudTemplates(QString());
	const auto spread = list(Login::kListCloud);
	ASSERT_EQ(spread.size(), 22u);
	// The distance between neighbours shrinks by one second per row: 20, 19, 18 and so on, which
	// gives the offsets 20, 39, 57. After six steps it is 105, after nineteen 209, after twenty
	// 210. The next step is 0, so the twenty-second row lands on the key of the twenty-first.
	EXPECT_EQ(spread.count(t + 210), 2u);
	EXPECT_EQ(spread.count(t + 209), 1u);
	EXPECT_EQ(spread.count(t + 105), 1u);
	EXPECT_EQ(_countEvents, (std::vector<int>{ 5, 22 }));

	// "data" no object: an empty list, total 0 and one count event.
	cache(
		&Dialog::LabelListTask::cloudTemplateText,
		Envelope(Json("nothing")));
	_session->initCloudTemplates(QString());
	EXPECT_TRUE(list(Login::kListCloud).empty());
	EXPECT_EQ(_session->cloudTemplateTotal(), 0);
	EXPECT_EQ(_countEvents, (std::vector<int>{ 5, 22, 0 }));

	// Signed out the list empties and nothing is parsed.
	cache(&Dialog::LabelListTask::cloudTemplateText, reply);
	_session->initCloudTemplates(QString());
	// The list is filled again first, so that the empty list below can only come from the
	// signed-out call.
	ASSERT_EQ(list(Login::kListCloud).size(), 5u);
	_session->setToken(QString());
	_session->initCloudTemplates(QString());
	// A signed-out read of the cloud list gives nothing in any case. With the token back, an empty
	// result shows that the list itself was cleared.
	_session->setToken(kToken);
	EXPECT_TRUE(list(Login::kListCloud).empty());
}

TEST_F(TemplateListsTest, CloudRowSizesAndCustomFlag) {
	signIn();
	struct Case {
		const char *what;
		Json::object row;
		std::string labelSize;
		std::string labelName;
		int labelType = 0;
		bool isCustom = false;
	};
	// A catalogue entry with its sizes as texts; it supplies size, name and type where the row has
	// no custom name.
	const auto stock = Json::array{ Json::object{
		{ "labelType", 3 },
		{ "width", "70" },
		{ "height", "20" },
		{ "labelName", "Stock 70" },
	} };
	// A custom size text wins over the catalogue size, while name and type still come from the
	// catalogue. A custom name with labelType 1 sets the catalogue entry aside, so size and type
	// stay empty. Width and height count only together and only as texts: the numbers 60 and 40
	// give no size. The labelType of the row itself does not reach the record, which holds 0
	// without a catalogue entry.
	const Case cases[] = {
		{ "custom size text", {
			{ "customLabelSize", "60mm*40mm" },
			{ "labelType", 1 },
		}, "60*40mm", "", 0, false },
		{ "width and height", {
			{ "labelWidth", "60" },
			{ "labelHeight", "40" },
			{ "labelType", 2 },
		}, "60*40mm", "", 0, false },
		{ "one of them", {
			{ "labelWidth", "60" },
			{ "labelType", 5 },
		}, "", "", 0, true },
		{ "catalogue label", {
			{ "labelList", stock },
		}, "70*20mm", "Stock 70", 3, false },
		{ "catalogue label with a size", {
			{ "labelList", stock },
			{ "customLabelSize", "10mm*10mm" },
		}, "10*10mm", "Stock 70", 3, false },
		{ "named custom label", {
			{ "labelList", stock },
			{ "customLabelName", "Mine" },
			{ "labelType", 1 },
		}, "", "Mine", 0, true },
		{ "sizes and ids as numbers or texts", {
			{ "labelWidth", 60 },
			{ "labelHeight", 40 },
			{ "templateId", "12" },
			{ "labelType", "1" },
		}, "", "", 0, true },
	};
	for (const auto &entry : cases) {
		auto row = entry.row;
		row.emplace("createTime", kTime);
		cache(&Dialog::LabelListTask::cloudTemplateText, Envelope(
			Json::object{
				{ "total", 1 },
				{ "rows", Json::array{ row, 7, "text", Json() } },
			}));
		_session->initCloudTemplates(QString());
		const auto cloud = list(Login::kListCloud);
		// The reply has four entries, but the number, the text and the null are no objects and are
		// skipped.
		ASSERT_EQ(cloud.size(), 1u) << entry.what;
		const auto &record = cloud.begin()->second;
		EXPECT_EQ(record.labelSize, entry.labelSize) << entry.what;
		EXPECT_EQ(record.labelName, entry.labelName) << entry.what;
		EXPECT_EQ(record.labelType, entry.labelType) << entry.what;
		EXPECT_EQ(record.isCustom, entry.isCustom) << entry.what;
		EXPECT_TRUE(record.isCloud) << entry.what;
	}
	// The list still holds the last case, whose template id was the text "12"; only a number is
	// taken, so it reads 0.
	EXPECT_EQ(list(Login::kListCloud).begin()->second.templateId, 0);
}

TEST_F(TemplateListsTest, PrintRecordsAndTheirKeys) {
	signIn();
	// The first two rows share a second. The next three have times that give no key: a 30th of
	// February, a date before 1970, and one past the range of unsigned 32-bit seconds, which ends
	// in February 2106. The last entry is no object.
	const auto reply = Envelope(Json::object{ { "rows", Json::array{
		Json::object{ { "id", 1 }, { "templateName", "" },
			{ "createTime", kTime }, { "labelSize", "40*30mm" },
			{ "viewUrl", "https://x.test/1.png" } },
		Json::object{ { "id", 2 }, { "templateName", "twin" },
			{ "createTime", kTime }, { "labelName", "Stock" } },
		Json::object{ { "id", 3 }, { "templateName", "undated" },
			{ "createTime", "2026-02-30 10:00:00" } },
		Json::object{ { "id", 4 }, { "templateName", "old" },
			{ "createTime", "1969-12-31 10:00:00" } },
		Json::object{ { "id", 5 }, { "templateName", "far" },
			{ "createTime", "2107-01-01 00:00:00" } },
		Json::array{ 1 },
	} } });
	cache(&Dialog::LabelListTask::printRecordText, reply);
	// The current time is taken on both sides of the call, because the fallback key can be any
	// second in between.
	const auto before = NowKey();
	_session->initPrintTemplates(QString());
	const auto after = NowKey();
	const auto print = list(Login::kListPrint);
	ASSERT_EQ(print.size(), 5u);
	const auto t = LocalKey(kTime);
	// Print records are not spread like cloud ones: both keep the exact second, in reply order.
	ASSERT_EQ(print.count(t), 2u);
	const auto first = print.find(t);
	EXPECT_EQ(first->second.templateName, "Untitled Template");
	EXPECT_EQ(first->second.image, "https://x.test/1.png");
	EXPECT_EQ(first->second.labelSize, "40*30mm");
	// The row without a labelName counts as custom although it has a size; the twin with a name
	// does not.
	EXPECT_TRUE(first->second.isCustom);
	EXPECT_EQ(first->second.source, Login::kSourcePrint);
	// The time text is not copied into a print record, while a cloud record does keep it.
	EXPECT_EQ(first->second.createTime, "");
	EXPECT_EQ(std::next(first)->second.templateName, "twin");
	EXPECT_FALSE(std::next(first)->second.isCustom);
	// What does not parse, or lies outside the unsigned seconds, sorts
	// under now.
	for (const auto &[key, record] : print) {
		if (record.id >= 3) {
			EXPECT_GE(key, before) << record.templateName;
			EXPECT_LE(key, after) << record.templateName;
		}
	}

	// A reply whose data is no object leaves the list.
	cache(&Dialog::LabelListTask::printRecordText, Envelope(Json::array{}));
	// This differs from the cloud list, which empties on such a reply.
	_session->initPrintTemplates(QString());
	EXPECT_EQ(list(Login::kListPrint).size(), 5u);
}

TEST_F(TemplateListsTest, ServerTimesAreReadInLocalTime) {
	signIn();
	// Winter and summer dates cover both offsets of a zone with daylight saving, and 03:30 on
	// March 29 follows the change in Berlin. The outer two stay inside the unsigned 32-bit seconds
	// in all zones below.
	const char *times[] = {
		"2026-01-15 00:00:01",
		"2026-03-29 03:30:00",
		"2026-07-15 12:34:56",
		"2026-11-01 23:59:59",
		"1970-01-02 00:00:00",
		"2105-12-31 23:00:00",
	};
	// Each zone with its offset in July, which shows the zone is in use.
	const std::pair<const char*, int> zones[] = {
		{ "UTC", 0 },
		{ "Europe/Berlin", 7200 },
		{ "America/New_York", -14400 },
		{ "Asia/Shanghai", 28800 },
		{ "Australia/Lord_Howe", 37800 },
	};
	for (const auto &[zone, july] : zones) {
		const auto scoped = ScopedEnv("TZ", QByteArray(zone));
		// The C library may keep the zone it read earlier, so it has to be told to look at TZ
		// again after the change.
		tzset();
		// Noon in UTC minus local noon gives the offset: in Berlin local noon is 10:00 UTC, so
		// 7200. Without this check a zone that did not take effect would go unnoticed, as both
		// sides of the key comparison would use the same wrong zone.
		ASSERT_EQ(
			QDateTime(QDate(2026, 7, 15), QTime(12, 0), Qt::UTC
				).toSecsSinceEpoch() - LocalKey("2026-07-15 12:00:00"),
			july) << zone;
		auto rows = Json::array();
		auto id = 0;
		for (const auto time : times) {
			// The ids count from 1 in the order of the times, so a record finds its source text
			// again at id - 1, whatever the sorting did.
			rows.push_back(Json::object{
				{ "id", ++id },
				{ "createTime", time },
			});
		}
		cache(&Dialog::LabelListTask::printRecordText, Envelope(Json::object{
			{ "rows", rows },
		}));
		_session->initPrintTemplates(QString());
		const auto print = list(Login::kListPrint);
		ASSERT_EQ(print.size(), std::size(times)) << zone;
		for (const auto &[key, record] : print) {
			const auto time = times[record.id - 1];
			EXPECT_EQ(key, LocalKey(time)) << zone << " " << time;
		}
	}
	// The last scoped TZ ended with the loop; this makes the C library read the variable once more
	// for the tests that follow.
	tzset();
}

TEST_F(TemplateListsTest, IndustryListAndSearch) {
	const auto row = Json::object{
		{ "templateId", 8 },
		{ "templateName", "" },
		{ "typeName", "Office" },
		{ "createTime", kTime },
		{ "labelList", Json::array{ Json::object{
			{ "width", "50" },
			{ "height", "0" },
			{ "labelName", "Stock" },
		} } },
	};
	cache(&Dialog::LabelListTask::sceneTemplateText, Envelope(Json::object{
		{ "rows", Json::array{ row } },
	}));
	// The cached reply and the search below parse the same row differently. From the cache a
	// height of "0" gives no size text and the type name stays empty; the search yields "50*0mm"
	// and "Office".
	_session->initSceneTemplates(QString());
	auto scene = list(Login::kListScene);
	ASSERT_EQ(scene.size(), 1u);
	EXPECT_EQ(scene.begin()->second.labelSize, "");
	EXPECT_EQ(scene.begin()->second.typeName, "");
	EXPECT_EQ(scene.begin()->second.labelName, "Stock");
	EXPECT_EQ(scene.begin()->second.templateName, "Untitled Template");
	EXPECT_EQ(scene.begin()->second.labelType, -1);

	_server.route(kScenePath, FakeResponse::Reply(Json::object{
		{ "rows", Json::array{ row } },
	}));
	// The tuple starts with type id, width and height. A width of "-1" stands for no filter and is
	// left out of the body, as is the empty name.
	_session->searchSceneTemplates(
		QString(),
		std::make_tuple(3, QString("-1"), QString("40"), QString("x")));
	scene = list(Login::kListScene);
	ASSERT_EQ(scene.size(), 1u);
	EXPECT_EQ(scene.begin()->second.labelSize, "50*0mm");
	EXPECT_EQ(scene.begin()->second.typeName, "Office");
	const auto body = _server.last(kScenePath)->json();
	EXPECT_EQ(body["typeId"], Json(3));
	EXPECT_EQ(body["height"], Json("40"));
	// A key missing from the body reads as null here, so this shows that the width was not sent.
	EXPECT_TRUE(body["width"].is_null());
	EXPECT_TRUE(body["templateName"].is_null());
	EXPECT_EQ(body["pageSize"], Json(999));
	EXPECT_EQ(body["pageNum"], Json(1));
	EXPECT_EQ(body["adminFlag"], Json(0));
	EXPECT_TRUE(body["languageType"].is_number());
	EXPECT_FALSE(_server.last(kScenePath)->hasHeader("Authorization"));

	// A text sends only the name, whatever the filter.
	_session->searchSceneTemplates(
		"labels",
		std::make_tuple(3, QString("30"), QString("40"), QString()));
	const auto named = _server.last(kScenePath)->json();
	EXPECT_EQ(named["templateName"], Json("labels"));
	EXPECT_TRUE(named["typeId"].is_null());
	EXPECT_TRUE(named["width"].is_null());
	EXPECT_TRUE(named["height"].is_null());

	// 999 rows, some of them no objects.
	auto many = Json::array();
	// Every hundredth entry, from 0 to 900, is a plain number. These ten are skipped, which leaves
	// 989 records.
	for (auto i = 0; i != 999; ++i) {
		many.push_back((i % 100 == 0) ? Json(i) : Json(row));
	}
	_server.route(kScenePath, FakeResponse::Reply(Json::object{
		{ "rows", many },
	}));
	_session->searchSceneTemplates("x", {});
	EXPECT_EQ(list(Login::kListScene).size(), 989u);

	// Refused and failed searches keep the list.
	_server.route(kScenePath, FakeResponse::Code(500));
	_session->searchSceneTemplates("x", {});
	_server.route(kScenePath, FakeResponse::Drop());
	_session->searchSceneTemplates("x", {});
	EXPECT_EQ(list(Login::kListScene).size(), 989u);
}

TEST_F(TemplateListsTest, SearchesSignedOutAndSignedIn) {
	const auto cloudRow = Json::object{
		{ "templateId", 5 },
		{ "templateName", "found" },
		{ "createTime", kTime },
	};
	// The cloud search reads its rows from "saved", the print search from "rows".
	_server.route(kSearchPath, FakeResponse::Reply(Json::object{
		{ "saved", Json::array{ cloudRow } },
	}));
	_server.route(kPrintPath, FakeResponse::Reply(Json::object{
		{ "rows", Json::array{ cloudRow } },
	}));

	// Signed out: the cloud search sends nothing, the print search
	// empties its list.
	_session->searchCloudTemplates("found");
	EXPECT_EQ(_server.hits(kSearchPath), 0);

	signIn();
	// These characters would break a query if left bare: & and = split it, # ends it, + reads as a
	// space, and the accented letter needs its UTF-8 bytes encoded.
	const auto text = QString::fromUtf8("a&b+c #d=\xC3\xA9");
	_session->searchCloudTemplates(text);
	ASSERT_EQ(_server.hits(kSearchPath), 1);
	const auto search = _server.last(kSearchPath);
	EXPECT_EQ(search->queryItem("searchKeys"), text);
	// The decoded item alone would not show how the plus travelled; it must go out as %2B, so that
	// a server decoding a form does not turn it into a space.
	EXPECT_TRUE(search->query.contains("%2B"));
	EXPECT_EQ(search->header("Authorization"), kToken);
	EXPECT_FALSE(search->queryItem("languageType").isEmpty());
	EXPECT_EQ(Names(list(Login::kListCloud)),
		(std::vector<std::string>{ "found" }));
	// The search changes neither the total nor the count.
	EXPECT_TRUE(_countEvents.empty());

	_session->searchPrintTemplates(text);
	const auto print = _server.last(kPrintPath);
	ASSERT_NE(print, nullptr);
	EXPECT_EQ(print->queryItem("queryStr"), text);
	EXPECT_EQ(print->queryItem("pageNum"), "1");
	EXPECT_EQ(print->queryItem("pageSize"), "30");
	EXPECT_EQ(print->header("Authorization"), kToken);
	EXPECT_EQ(list(Login::kListPrint).size(), 1u);

	// Refused or failed: the lists stay.
	_server.route(kSearchPath, FakeResponse::Code(500));
	_server.route(kPrintPath, FakeResponse::Drop());
	// One search is refused and the other gets no reply; neither may touch the record found
	// before.
	_session->searchCloudTemplates("x");
	_session->searchPrintTemplates("x");
	EXPECT_EQ(list(Login::kListCloud).size(), 1u);
	EXPECT_EQ(list(Login::kListPrint).size(), 1u);

	_session->setToken(QString());
	_session->searchPrintTemplates("x");
	// The token returns before the list is read, so the empty list comes from the signed-out
	// search.
	_session->setToken(kToken);
	EXPECT_TRUE(list(Login::kListPrint).empty());

	// 20101 ends the session and keeps the list.
	auto events = std::vector<int>();
	// Declared after the vector its callback writes to, so the subscription ends before the vector
	// is gone.
	auto lifetime = rpl::lifetime();
	_session->loginEvents() | rpl::with_next([&](int event) {
		events.push_back(event);
	}, lifetime);
	_server.route(kSearchPath, FakeResponse::Code(20101));
	_session->searchCloudTemplates("x");
	// The token is dropped as a result of the reply code, and the test waits for that before it
	// looks at the events.
	ASSERT_TRUE(SpinUntil([&] { return _session->token().isEmpty(); }));
	EXPECT_EQ(events, (std::vector<int>{ Login::kSessionEnded }));
	// Signed out the cloud list reads as empty in any case, so the token has to be back to show
	// that the record was kept.
	_session->setToken(kToken);
	EXPECT_EQ(list(Login::kListCloud).size(), 1u);
}

} // namespace data_login_lists_test
