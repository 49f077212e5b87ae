/*
 * Runs cloud saves of label templates against a scripted HTTP server and checks what each reply
 * does to the open documents, the recentlyUsed rows, the published events and the loading box. The
 * main fixture signs a user in, opens two unsaved documents and records two streams: save events
 * as four-number tuples, and the values that end a waited save. A test sets the server route first
 * and starts the save second. It then polls until an event arrives, unless the save is a waited
 * one. A smaller fixture without a window covers print records and feedback.
 */
#include "Data/data_login.h"

#include "Database/dao.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Dialog/label_list_task.h"
#include "Dialog/loading.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "TabBar/tab_bar.h"
#include "support/editor_window.h"
#include "support/fake_storage_service.h"
#include "support/storage_client.h"
#include "support/fake_account.h"
#include "support/label_document.h"
#include "support/scoped_waits.h"
#include "support/shared_database.h"
#include "support/test_application.h"
#include "rpl/with_next.h"
#include "ui/widgets/toast.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace data_login_save_test {
namespace {

using namespace Tests;
using Data::Login;
using json11::Json;
using Event = std::tuple<int, int, int, int>;
using Events = std::vector<Event>;

constexpr auto kAdd = "/savedTemplate/add";
constexpr auto kUpdate = "/savedTemplate/update";
constexpr auto kCloudList = "/savedTemplate/listTemplate";
constexpr auto kPrintSave = "/printHistory/save";
constexpr auto kFeedback = "/feedback/v2/addFeedback";
constexpr auto kBody = "{\"templateName\":\"Shelf\",\"json\":\"e30=\"}";

// Takes the response by value, so the delay goes on a copy. Tests use it to switch tabs or close
// things while a request is still out.
[[nodiscard]] FakeResponse Delayed(FakeResponse response, int ms) {
	response.delayMs = ms;
	return response;
}

// Searches all widgets of the application, not the children of one window, because a save can be
// given a null parent for its box. Hidden boxes are skipped: an empty result means that none is on
// screen, not that none exists.
[[nodiscard]] std::vector<Dialog::Loading*> LoadingBoxes() {
	auto result = std::vector<Dialog::Loading*>();
	for (const auto widget : QApplication::allWidgets()) {
		if (const auto box = dynamic_cast<Dialog::Loading*>(widget)) {
			if (box->isVisible()) {
				result.push_back(box);
			}
		}
	}
	return result;
}

// Gives the live template of the view's scene, not a copy, so the setters called in SetUp change
// the document itself. The view must still be open, as the pointers are followed without a check.
[[nodiscard]] Graphics::Template &StockOf(Graphics::View *view) {
	return *view->labelScene()->labelTemplate();
}

// The editor window with a user signed in through the account script.
class CloudSaveTest : public EditorWindowSuite {
protected:
	// The order matters: old rows are gone, the time-outs are kept and the cloud list is refused
	// before the base set-up runs. The session is replaced afterwards, and the sign-in ends before
	// the save events are listened to.
	void SetUp() override {
		(void)SharedDatabase();
		ASSERT_TRUE(SharedDatabase().deleteObjects("recentlyUsed"));
		// The fixture's other waits are cut to a tenth. The two transfer time-outs stay whole, as
		// some replies here are delayed by 1000 ms and must not run into a shortened one.
		_waits.keep(Net::RestClient::kGetTimeout);
		_waits.keep(Net::RestClient::kPostTimeout);
		_server.route(kCloudList, FakeResponse::Code(500));
		EditorWindowSuite::SetUp();
		Login::SetInstanceForTests(nullptr);
		_session = Login::getInstance();
		signIn();
		_session->saveEvents() | rpl::with_next([=](Event event) {
			_events.push_back(event);
		}, _lifetime);
		Global::saveTemplateDialogClosed() | rpl::with_next([=](int value) {
			_ended.push_back(value);
		}, _lifetime);
		_first = open(CustomDocument("first"));
		_second = open(CustomDocument("second"));
		ASSERT_NE(_first, nullptr);
		ASSERT_NE(_second, nullptr);
		// Both documents start alike, with no cloud id, kind Unsaved and not saved. A test can
		// then see which of the two a reply touched.
		for (const auto view : { _first, _second }) {
			StockOf(view).setTemplateId(0);
			StockOf(view).setStorageKind(Graphics::StorageKind::Unsaved);
			view->setSaved(false);
		}
		// Tab 0 shows _first, so a save belongs to that document until a test selects the other
		// tab.
		select(0);
	}
	// The no-reply switch is static and would outlast a test that stopped halfway, so it is turned
	// off first. The task's refresh has to end before its cache is emptied.
	void TearDown() override {
		Net::RestClient::SetNoReplyForTests(false);
		EXPECT_TRUE(idle());
		Dialog::LabelListTask::getInstance()->clearCacheData();
	}

	// No list refresh of the task runs.
	[[nodiscard]] bool idle() {
		const auto task = Dialog::LabelListTask::getInstance();
		return SpinUntil([&] {
			// test_and_set gives true while a refresh holds the flag, so polling goes on. Once
			// taken here, the flag must be cleared again, or the task would look busy from then
			// on.
			if (task->listRefreshBusy.test_and_set()) {
				return false;
			}
			task->listRefreshBusy.clear();
			return true;
		});
	}

	void signIn() {
		const auto email = _account.user().email;
		auto sent = false;
		// The lambda writes to the local variable sent by reference. Its subscription therefore
		// gets a local lifetime, destroyed before sent is, and not the fixture's longer one.
		auto lifetime = rpl::lifetime();
		_session->codeEvents() | rpl::with_next([&](int event) {
			sent = (event == Login::kCodeSent);
		}, lifetime);
		_session->getVerificationCode(
			Login::LoginType::Email,
			email,
			QString(),
			QString());
		ASSERT_TRUE(SpinUntil([&] { return sent; }));
		ASSERT_EQ(_session->userLogin(
			Login::LoginType::Email,
			email,
			_account.codeFor(email)), 200);
		ASSERT_TRUE(SpinUntil([&] {
			return _session->userInfo().userId == _account.user().userId;
		}));
	}

	// Index 0 stands for _first and any other for _second, the order in which SetUp opened them.
	// The check makes sure that the editor's current view followed the tab bar.
	void select(int index) {
		_main->tabBar()->tabBar()->setCurrentIndex(index);
		ASSERT_EQ(_tabs->currentView(), (index ? _second : _first));
	}

	// A recently used row made for a new cloud template.
	[[nodiscard]] int placeholder() {
		// The cloud id is not set, so a test can see whether a save filled it in. The insert
		// leaves the new key in lastInsertedRowID, and the tests pass that key on as the row of a
		// save.
		auto row = Database::Dao::RecentlyUsed();
		row.isAutoIncrement = true;
		row.udt = 1000;
		row.templateName = "Shelf";
		row.isCloud = true;
		EXPECT_TRUE(SharedDatabase().insertObject("recentlyUsed", row));
		return int(row.lastInsertedRowID);
	}
	// Reads the database afresh on each call, so an earlier result does not follow later changes.
	// An empty result is how tests see that a placeholder was deleted.
	[[nodiscard]] std::optional<Database::Dao::RecentlyUsed> row(int id) {
		return SharedDatabase().getFirstObject<Database::Dao::RecentlyUsed>(
			"recentlyUsed",
			Database::Sql::Col("id") == int64(id));
	}

	// Short form for tests in which only the add flag, the row and the wait matter: no upload, no
	// save-as, no loading box and no parent widget.
	void save(bool add, int row, bool wait = false, int kind = 0) {
		_session->savedTemplate(
			add, row, kBody, false, false, wait, kind, false, nullptr);
	}

	ScopedWaits _waits = ScopedWaits(10);
	// _server comes from the base class, so it exists before this initialiser runs and outlives
	// the account.
	FakeAccount _account = FakeAccount(_server);
	std::shared_ptr<Login> _session;
	Graphics::View *_first = nullptr;
	Graphics::View *_second = nullptr;
	// The numbers are kind, status, row and cloud id. For example, { 10, 0, 3, 5 } is a save of
	// row 3 that succeeded and got id 5. A failed save has id 0, and the cloud copy is told with
	// 11 in the first place.
	Events _events;
	// Gets one value for each waited save that ended, whether it succeeded or failed. Saves that
	// nobody waits for add nothing.
	std::vector<int> _ended;
	// Declared after _events and _ended, so it is destroyed before them and no late event can
	// reach a vector that is gone.
	rpl::lifetime _lifetime;

};

} // namespace

// The reply must mark the document the save began with, not the one on screen when it arrives. So
// _first gets id 5 and the saved flag, while _second stays at 0 and Unsaved.
TEST_F(CloudSaveTest, NewTemplateTakesItsCloudIdWhileAnotherTabIsCurrent) {
	const auto id = placeholder();
	_server.route(kAdd, Delayed(FakeResponse::Reply(Json::object{
		{ "templateId", 5 },
	}), 1000));
	_server.route(kCloudList, FakeResponse::Reply(Json::object{
		{ "total", 1 },
		{ "rows", Json::array{ Json::object{
			{ "templateId", 5 },
			{ "templateName", "Shelf" },
			{ "createTime", "2026-03-01 10:00:00" },
		} } },
	}));
	_session->savedTemplate(
		true, id, kBody, false, false, false, 0, true, _main);
	// The box shows that the save is under way, so the tab changes within the 1000 ms before the
	// reply.
	ASSERT_TRUE(SpinUntil([&] { return LoadingBoxes().size() == 1; }));
	select(1);
	ASSERT_TRUE(SpinUntil([&] { return !_events.empty(); }));

	EXPECT_EQ(_events, (Events{ { 10, 0, id, 5 } }));
	EXPECT_TRUE(_ended.empty());
	EXPECT_EQ(StockOf(_first).templateId(), 5);
	EXPECT_EQ(StockOf(_first).storageKind(), Graphics::StorageKind::Cloud);
	EXPECT_TRUE(_first->isSaved());
	EXPECT_EQ(StockOf(_second).templateId(), 0);
	EXPECT_EQ(StockOf(_second).storageKind(), Graphics::StorageKind::Unsaved);
	EXPECT_FALSE(_second->isSaved());
	EXPECT_TRUE(SpinUntil([&] { return LoadingBoxes().empty(); }));

	// The placeholder is filled in, not replaced: the same row id now carries cloud id 5 and the
	// signed-in user's id.
	const auto stored = row(id);
	ASSERT_TRUE(stored.has_value());
	EXPECT_EQ(stored->templateId, 5u);
	EXPECT_EQ(stored->userId, _account.user().userId);
	const auto request = _server.last(kAdd);
	ASSERT_NE(request, nullptr);
	EXPECT_EQ(request->body, kBody);
	EXPECT_EQ(request->header("Authorization"), _session->token());
	EXPECT_EQ(request->header("Content-Type"), "application/json");

	// The home page's lists show it: the recent entry now has its cloud
	// id, and the cloud list the task renews holds it.
	auto recent = Login::TemplateList();
	_session->getTemplatesData(Login::kListRecent, recent);
	ASSERT_EQ(recent.size(), 1u);
	EXPECT_EQ(recent.begin()->second.templateId, 5);
	EXPECT_TRUE(recent.begin()->second.isCloud);
	// Each round reads the list anew, since the task may still be fetching it. SetUp had the list
	// refused, so a single entry with id 5 can only come from a refresh after the route was
	// changed.
	EXPECT_TRUE(SpinUntil([&] {
		_session->initCloudTemplates(QString());
		auto cloud = Login::TemplateList();
		_session->getTemplatesData(Login::kListCloud, cloud);
		return (cloud.size() == 1) && (cloud.begin()->second.templateId == 5);
	}));
}

TEST_F(CloudSaveTest, RefusedAndUnusableReplies) {
	struct Case {
		const char *what;
		bool add = false;
		FakeResponse reply;
		int status = 0;
		// False for each add and true for each update in the table: an answer without a usable id
		// drops the new placeholder, but a refused update leaves its row. A dropped connection is
		// different and keeps even the placeholder, as a later test shows.
		bool rowKept = false;
	};
	// The ids "5", -5 and 1099511627776 (2^40, beyond the int limit of 2147483647) count as no id
	// at all, so these saves fail with status 1. Only the quota code is passed on as a status of
	// its own.
	const Case cases[] = {
		{ "data no object", true,
			FakeResponse::Reply(Json("saved")), 1, false },
		{ "update refused", false,
			FakeResponse::Code(500), 1, true },
		{ "quota full", true,
			FakeResponse::Code(Login::kCloudQuotaFull), 41116, false },
		{ "update over quota", false,
			FakeResponse::Code(Login::kCloudQuotaFull), 41116, true },
		{ "id as text", true,
			FakeResponse::Reply(Json::object{ { "templateId", "5" } }),
			1, false },
		{ "negative id", true,
			FakeResponse::Reply(Json::object{ { "templateId", -5 } }),
			1, false },
		{ "id beyond int", true,
			FakeResponse::Reply(Json::object{
				{ "templateId", 1099511627776. } }),
			1, false },
		{ "data an array", true,
			FakeResponse::Reply(Json::array{ 5 }), 1, false },
		{ "no JSON", true, FakeResponse::Ok("<html>"), 1, false },
	};
	for (const auto &entry : cases) {
		// Without this the wait below would end at once on the tuple of the case before.
		_events.clear();
		const auto id = placeholder();
		_server.route(entry.add ? kAdd : kUpdate, entry.reply);
		save(entry.add, id);
		ASSERT_TRUE(SpinUntil([&] { return !_events.empty(); }))
			<< entry.what;
		EXPECT_EQ(_events, (Events{ { 10, entry.status, id, 0 } }))
			<< entry.what;
		const auto stored = row(id);
		EXPECT_EQ(stored.has_value(), entry.rowKept) << entry.what;
		if (stored) {
			EXPECT_EQ(stored->templateId, 0u) << entry.what;
		}
		EXPECT_FALSE(_first->isSaved()) << entry.what;
		EXPECT_EQ(StockOf(_first).templateId(), 0) << entry.what;
	}
	EXPECT_TRUE(_ended.empty());
}

TEST_F(CloudSaveTest, UploadCopyAndSaveAs) {
	_server.route(kAdd, FakeResponse::Reply(Json::object{
		{ "templateId", 6 },
	}));
	// The home page's upload.
	_session->savedTemplate(
		true, -1, kBody, true, false, false, 0, false, nullptr);
	ASSERT_TRUE(SpinUntil([&] { return !_events.empty(); }));
	// Status 2 tells an upload from a save of the open document, and row -1 says that no
	// placeholder belongs to it. The current tab is therefore left unsaved.
	EXPECT_EQ(_events, (Events{ { 10, 2, -1, 6 } }));
	EXPECT_FALSE(_first->isSaved());
	EXPECT_EQ(StockOf(_first).templateId(), 0);

	// The cloud copy waits, and is announced 1500 ms later.
	_events.clear();
	_waits.clear();
	// A refresh started by the upload has to be over before the hits are counted, or it could pass
	// for the one the copy causes.
	ASSERT_TRUE(idle());
	const auto lists = _server.hits(kCloudList);
	_session->savedTemplate(
		true, -1, kBody, false, false, true, Login::kCopyKind, false, nullptr);
	// On return the wait has already ended but the copy is not announced yet. Its delay was asked
	// for once, and the tuple with 11 follows when it has run out.
	EXPECT_TRUE(_events.empty());
	EXPECT_EQ(_ended, (std::vector<int>{ Login::kWaitedSaveEnded }));
	EXPECT_EQ(_waits.count(Login::kCopyEventDelayMs), 1);
	ASSERT_TRUE(SpinUntil([&] { return !_events.empty(); }));
	EXPECT_EQ(_events, (Events{ { 11, 0, -1, 6 } }));
	EXPECT_TRUE(SpinUntil([&] { return _server.hits(kCloudList) > lists; }));
	EXPECT_FALSE(_first->isSaved());

	// Save-as: the toast, no view marked and no event.
	_events.clear();
	// A toast still on screen would end the wait below too early. Deleting a null pointer does
	// nothing.
	delete Ui::Toast::Current();
	_session->savedTemplate(
		true, -1, kBody, false, true, false, 0, false, nullptr);
	ASSERT_TRUE(SpinUntil([&] { return Ui::Toast::Current() != nullptr; }));
	EXPECT_EQ(Ui::Toast::Current()->text(),
		QString::fromUtf8("\xE2\x80\x8BSaved successfully"));
	EXPECT_EQ(Ui::Toast::Current()->iconType(), Ui::Toast::Success);
	EXPECT_TRUE(_events.empty());
	EXPECT_FALSE(_first->isSaved());
}

TEST_F(CloudSaveTest, WaitedSavesEndTheWaitAndMarkTheirDocument) {
	const auto id = placeholder();
	_server.route(kAdd, FakeResponse::Reply(Json::object{
		{ "templateId", 9 },
	}));
	// With wait set, the reply has been handled when the call returns, so the checks follow
	// without polling.
	save(true, id, true);
	// No status event for a waited save; its document is saved.
	EXPECT_TRUE(_events.empty());
	EXPECT_EQ(_ended, (std::vector<int>{ 9999 }));
	EXPECT_TRUE(_first->isSaved());
	EXPECT_EQ(StockOf(_first).templateId(), 9);
	EXPECT_EQ(StockOf(_first).storageKind(), Graphics::StorageKind::Cloud);
	EXPECT_FALSE(_second->isSaved());

	// A refused one ends the wait too, and so does a network failure.
	_server.route(kUpdate, FakeResponse::Code(500));
	save(false, 0, true);
	EXPECT_EQ(_events, (Events{ { 10, 1, 0, 0 } }));
	_server.route(kUpdate, FakeResponse::Drop());
	save(false, 0, true);
	// Nothing is cleared between the saves, so two failures give two equal tuples. One success and
	// two failures give three ends of a wait.
	EXPECT_EQ(_events, (Events{ { 10, 1, 0, 0 }, { 10, 1, 0, 0 } }));
	EXPECT_EQ(_ended, (std::vector<int>{ 9999, 9999, 9999 }));
}

TEST_F(CloudSaveTest, FailuresTheLoadingBoxAndGoneTargets) {
	// A network failure: status 1, the placeholder stays, the box closes.
	const auto id = placeholder();
	_server.route(kAdd, FakeResponse::Drop());
	_session->savedTemplate(
		true, id, kBody, false, false, false, 0, true, nullptr);
	ASSERT_TRUE(SpinUntil([&] { return !_events.empty(); }));
	EXPECT_EQ(_events, (Events{ { 10, 1, id, 0 } }));
	EXPECT_TRUE(row(id).has_value());
	EXPECT_TRUE(SpinUntil([&] { return LoadingBoxes().empty(); }));

	// No request could be made: the box closes and the failure is told.
	_events.clear();
	// The switch is on for this one call only. The failure is told before the call returns, so the
	// event is read without polling.
	Net::RestClient::SetNoReplyForTests(true);
	_session->savedTemplate(
		true, id, kBody, false, false, false, 0, true, _main);
	Net::RestClient::SetNoReplyForTests(false);
	EXPECT_EQ(_events, (Events{ { 10, 1, id, 0 } }));
	EXPECT_TRUE(SpinUntil([&] { return LoadingBoxes().empty(); }));

	// The box closed meanwhile, the row deleted and the saving tab
	// closed before the reply: the others are left alone.
	_events.clear();
	const auto adds = _server.hits(kAdd);
	_server.route(kAdd, Delayed(FakeResponse::Reply(Json::object{
		{ "templateId", 12 },
	}), 1000));
	_session->savedTemplate(
		true, id, kBody, false, false, false, 0, true, _main);
	// The box must be there to be finished, and the server must have the request, so that all that
	// is removed below goes while the reply is out. The hits are compared with the earlier count
	// because the dropped save used this route too.
	ASSERT_TRUE(SpinUntil([&] {
		return (LoadingBoxes().size() == 1) && (_server.hits(kAdd) > adds);
	}));
	LoadingBoxes().front()->finish();
	ASSERT_TRUE(SharedDatabase().deleteObjects("recentlyUsed"));
	// Made after the save began, so the save does not know this row. Its cloud id must stay 0, as
	// the reply may only write to the row it was given.
	const auto other = placeholder();
	_tabs->removeTab(0);
	ASSERT_EQ(_tabs->count(), 1);
	ASSERT_TRUE(SpinUntil([&] { return !_events.empty(); }));
	EXPECT_EQ(_events, (Events{ { 10, 0, id, 12 } }));
	EXPECT_FALSE(_second->isSaved());
	EXPECT_EQ(StockOf(_second).templateId(), 0);
	EXPECT_EQ(row(other)->templateId, 0u);
	EXPECT_TRUE(LoadingBoxes().empty());

	// Signed out: nothing is sent and nothing told.
	_events.clear();
	const auto sent = _server.hits(kAdd) + _server.hits(kUpdate);
	_session->setToken(QString());
	save(true, other, false);
	save(false, 0, true);
	_session->savedPrintRecord("{}");
	EXPECT_EQ(_server.hits(kAdd) + _server.hits(kUpdate), sent);
	EXPECT_EQ(_server.hits(kPrintSave), 0);
	EXPECT_TRUE(_events.empty());
	// Without a token even the save with wait set ends no wait and reports no failure, unlike the
	// request above that could not be made.
	EXPECT_EQ(_ended, std::vector<int>());
	EXPECT_TRUE(LoadingBoxes().empty());
}

// The tool bar's save of a cloud label does not wait for the server: the
// label is marked saved, and its card rewritten, only once the server
// took the save. A refusal or a failed request leaves both as they were,
// so that closing the tab or the next login still asks about it.
TEST_F(CloudSaveTest, AToolBarCloudSaveMarksTheLabelOnlyWhenTheServerTookIt) {
	auto storage = FakeStorageService(_server);
	(void)UseStorageClient();
	auto &stock = StockOf(_first);
	stock.markStoredInCloud(41, _account.user().userId);
	// The added shape and the cleared flag make the label count as edited before the first save.
	_first->labelScene()->addShape(QPointF(5, 5));
	_first->setSaved(false);
	// The template's card, as its last save left it.
	auto card = Database::Dao::RecentlyUsed();
	card.isAutoIncrement = true;
	card.templateId = 41;
	card.isCloud = true;
	// The time 1000 and the user 99 mark the old card. A rewrite replaces both, so a card touched
	// too early shows at once.
	card.udt = 1000;
	card.templateName = "Shelf";
	card.userId = 99;
	ASSERT_TRUE(SharedDatabase().insertObject("recentlyUsed", card));
	const auto id = int(card.lastInsertedRowID);

	const struct {
		const char *name;
		FakeResponse reply;
	} failures[] = {
		{ "refused", FakeResponse::Reply(Json::object{}, 403) },
		{ "unreachable", FakeResponse::Drop() },
	};
	// The second failure starts from what the first one left, which works because a failed save
	// changes neither the label nor its card.
	for (const auto &failure : failures) {
		SCOPED_TRACE(failure.name);
		_events.clear();
		_server.route(kUpdate, failure.reply);
		_main->save();
		ASSERT_TRUE(SpinUntil([&] { return !_events.empty(); }));
		EXPECT_EQ(std::get<1>(_events.front()), Login::kSaveFailed);
		EXPECT_TRUE(_first->hasUnsavedEdits());
		EXPECT_TRUE(_first->crashRecordDirty());
		EXPECT_EQ(row(id)->udt, 1000);
		EXPECT_EQ(row(id)->userId, 99);
	}

	auto taken = FakeResponse::Reply(Json::object{ { "templateId", 41 } });
	// The server keeps a held reply until release, so the label can be examined between request
	// and answer. The 50 ms wait gives a mark set too early time to show.
	taken.hold = true;
	_server.route(kUpdate, taken);
	const auto sent = _server.hits(kUpdate);
	_main->save();
	ASSERT_TRUE(SpinUntil([&] { return _server.hits(kUpdate) > sent; }));
	QTest::qWait(50);
	EXPECT_TRUE(_first->hasUnsavedEdits());
	EXPECT_EQ(row(id)->userId, 99);
	_server.release(kUpdate);
	ASSERT_TRUE(SpinUntil([&] { return !_first->hasUnsavedEdits(); }));
	EXPECT_FALSE(_first->crashRecordDirty());
	EXPECT_GT(row(id)->udt, 1000);
	EXPECT_EQ(row(id)->userId, _account.user().userId);
	EXPECT_EQ(_server.last(kUpdate)->json()["templateId"].int_value(), 41);
}

class RecordAndFeedbackTest : public ::testing::Test {
protected:
	void SetUp() override {
		// The address is set before the session is made, so nothing a new session asks for can go
		// elsewhere.
		_server.useAsBaseUrl("/api");
		Login::SetInstanceForTests(nullptr);
		_session = Login::getInstance();
	}

	FakeHttpServer _server;
	TestApplication _application;
	std::shared_ptr<Login> _session;

};

TEST_F(RecordAndFeedbackTest, PrintRecordsGoWithTheTokenAndFailSilently) {
	constexpr auto kToken = "fake-session-PRINTREC";
	constexpr auto kRecord = "{\"templateName\":\"Shelf\",\"printCount\":3}";
	_session->setToken(kToken);
	_server.route(kPrintSave, FakeResponse::Code(200));
	_session->savedPrintRecord(kRecord);
	ASSERT_EQ(_server.hits(kPrintSave), 1);
	EXPECT_EQ(_server.last(kPrintSave)->body, kRecord);
	EXPECT_EQ(_server.last(kPrintSave)->header("Authorization"), kToken);
	// savedPrintRecord returns nothing to compare, so the checks are that all the requests went
	// out and that no bad answer cost the session its token.
	for (const auto &answer : {
			FakeResponse::Code(500),
			FakeResponse::Ok("not json"),
			FakeResponse::Drop() }) {
		_server.route(kPrintSave, answer);
		_session->savedPrintRecord(kRecord);
	}
	// Qt may send a request again once when its connection is reset.
	EXPECT_GE(_server.hits(kPrintSave), 4);
	EXPECT_FALSE(_session->token().isEmpty());
}

TEST_F(RecordAndFeedbackTest, FeedbackIsEncipheredWithoutTheToken) {
	_session->setToken("fake-session-FEEDBACK");
	// The two-byte letter and the escaped quotes would show any byte or escape lost on the way
	// through the cipher.
	const auto message = QString::fromUtf8(
		"{\"content\":\"Etiketten \xC3\xA4 \\\"quoted\\\"\",\"type\":2}");
	_server.route(kFeedback, FakeResponse::Code(200));
	EXPECT_EQ(_session->feedback_v2(message), 200);
	const auto request = _server.last(kFeedback);
	ASSERT_NE(request, nullptr);
	EXPECT_FALSE(request->hasHeader("Authorization"));
	EXPECT_EQ(request->header("Content-Type"), "application/json");
	// The server deciphers the body itself: the text must come out unchanged, while the raw body
	// must differ from it.
	ASSERT_TRUE(request->deciphered.has_value());
	EXPECT_EQ(*request->deciphered, message.toUtf8());
	EXPECT_NE(request->body, message.toUtf8());

	_session->setToken(QString());
	// A code in the answer is returned as it is, here 500. An answer that cannot be read gives -1,
	// and no answer gives -2.
	struct Case {
		FakeResponse answer;
		int result = 0;
	};
	const Case cases[] = {
		{ FakeResponse::Code(500), 500 },
		{ FakeResponse::Ok("<html>"), -1 },
		{ FakeResponse::Drop(), -2 },
	};
	for (const auto &[answer, result] : cases) {
		_server.route(kFeedback, answer);
		EXPECT_EQ(_session->feedback_v2(message), result);
	}
	EXPECT_GE(_server.hits(kFeedback), 4);
	EXPECT_FALSE(_server.last(kFeedback)->hasHeader("Authorization"));
}

} // namespace data_login_save_test
