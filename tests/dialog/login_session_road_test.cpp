/*
 * Follows one saved session from program start to account deletion against a fake server. SetUp
 * plants the same token in the fake account and in the settings file, then makes the session and
 * subscribes to its events before the base SetUp brings up the window. The test waits for the
 * sign-in events, opens a document whose workbook is found through the cloud file list, and logs
 * off. Log lines gathered all the while are searched at the end for the token.
 */
#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Data/data_login.h"
#include "Database/dao.h"
#include "Database/sql_layer.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/view.h"
#include "Storage/storage.h"
#include "core/core_settings.h"
#include "support/editor_window.h"
#include "support/fake_account.h"
#include "support/label_document.h"
#include "support/scoped_waits.h"
#include "support/shared_database.h"
#include "support/test_integration.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace login_session_road_test {
namespace {

using namespace Tests;
using json11::Json;

constexpr auto kSavedToken = "fake-session-ROADTOKEN";
constexpr auto kList = "/userExcelFile/list";
constexpr auto kWorkbook = "/files/people.xlsx";

// Sheet 0, row 1 and column 0 all exist in the small workbook the test writes. The column types
// are JSON text inside a string, not a nested array.
[[nodiscard]] QByteArray BoundDocument(const QString &excelPath) {
	auto document = CustomDocumentObject();
	document["excelPath"] = excelPath.toStdString();
	document["excelFirstRowAsHeader"] = true;
	document["excelSelectedSheet"] = 0;
	document["excelSelectedRows"] = Json::array{ 1 };
	document["excelSelectedColumns"] = Json::array{ 0 };
	document["excelSelectedSheetColTypes"] = "[[{\"4\":0}]]";
	return QByteArray::fromStdString(Json(document).dump());
}

// The program started with a token saved by an earlier run.
class LoginSessionRoad : public EditorWindowSuite {
protected:
	void SetUp() override {
		(void)SharedDatabase();
		// The database is shared between tests, so workbook records left by others are removed
		// first.
		ASSERT_TRUE(SharedDatabase().deleteObjects("excelRecord"));
		// The network timeouts keep their full length while other waits are divided by 10;
		// shortened, they could cut off a reply that is merely slow.
		_waits.keep(Net::RestClient::kGetTimeout);
		_waits.keep(Net::RestClient::kPostTimeout);
		_waits.keep(Net::RestClient::kDownloadTimeout);
		// The server has to know the token before the program presents it.
		_account.acceptToken(kSavedToken);
		_application.settings().token = QString(kSavedToken);
		_application.storage().impl().writeSettings();
		(void)_application.readSavedSettings();

		// Drops a session left by an earlier test, so that getInstance makes a new one.
		Data::Login::SetInstanceForTests(nullptr);
		_session = Data::Login::getInstance();
		// Subscribed before the base SetUp, so the sign-in events are recorded from the first.
		_session->loginEvents() | rpl::with_next([=](int event) {
			_events.push_back(event);
		}, _lifetime);
		// Cleared and switched to keep debug lines before the window starts, so the search at the
		// end covers the start as well.
		Log().clear();
		Log().setSkipDebug(false);
		EditorWindowSuite::SetUp();
	}
	void TearDown() override {
		// The log outlives the fixture, so the setting is put back for the next test.
		Log().setSkipDebug(true);
	}

	ScopedWaits _waits = ScopedWaits(10);
	FakeAccount _account = FakeAccount(_server);
	std::shared_ptr<Data::Login> _session;
	std::vector<int> _events;
	// Declared last and so destroyed first: the subscription ends before the vector it writes to
	// is gone.
	rpl::lifetime _lifetime;

};

} // namespace

TEST_F(LoginSessionRoad, ASavedTokenSignsInFindsCloudWorkbooksAndLogsOff) {
	// The header put the saved account into the session at start.
	EXPECT_EQ(_session->token(), kSavedToken);
	ASSERT_TRUE(SpinUntil([&] { return _events.size() >= 2; }));
	// Compares the whole list, so an extra or reordered event fails too.
	EXPECT_EQ(_events, (std::vector<int>{ 1, 101 }));
	EXPECT_TRUE(_session->isLogin());
	EXPECT_EQ(_session->userInfo().userId, _account.user().userId);
	EXPECT_EQ(_server.hits(FakeAccount::kUserInfo), 1);
	EXPECT_EQ(_server.last(FakeAccount::kUserInfo)->header("Authorization"),
		kSavedToken);

	// A document bound to a workbook of the user's cloud space finds it.
	auto sheet = Data::DataSheet();
	sheet.rows = { { "Name" }, { "Ada" } };
	const auto local = _dir.filePath("people.xlsx");
	Data::DataExcelDocument(
		local,
		true,
		Core::Settings::Language::English).createExcelFile({ &sheet });
	auto file = QFile(local);
	ASSERT_TRUE(file.open(QIODevice::ReadOnly));
	_server.route(kWorkbook, FakeResponse::Ok(file.readAll()));
	// This address links the two sides: it is both the document's excelPath and the fileUrl of the
	// list entry.
	const auto cloud = _server.url(kWorkbook);
	_server.route(kList, FakeResponse::Reply(Json::object{
		{ "rows", Json::array{ Json::object{
			{ "fileId", 7 },
			{ "fileName", "stored-people.xlsx" },
			{ "fileOriginalName", "People.xlsx" },
			{ "fileUrl", cloud.toStdString() },
			{ "createTime", "2026-12-16 17:00:00" },
		} } },
	}));
	// Count only the document's own request.
	const auto before = _server.hits(kList);
	const auto view = open(BoundDocument(cloud));
	ASSERT_NE(view, nullptr);
	// The workbook binds when it arrives, after the document is shown.
	ASSERT_TRUE(SpinUntil([&] {
		return view->labelScene()->excelDocument() != nullptr;
	}));
	EXPECT_EQ(_server.hits(kList) - before, 1);
	// Stops the test before the next line would dereference a null request.
	ASSERT_NE(_server.last(kList), nullptr);
	EXPECT_EQ(_server.last(kList)->header("Authorization"), kSavedToken);
	// The stored name, the original name and the name in the address all differ, so this shows
	// that the original one is taken.
	EXPECT_EQ(view->labelScene()->excelSelected()->realName, "People.xlsx");

	// The account deleted: the saved token leaves the settings file.
	_session->userLogoff();
	// back() is valid here, as at least two events were recorded above.
	ASSERT_TRUE(SpinUntil([&] { return _events.back() == 7; }));
	EXPECT_TRUE(_session->token().isEmpty());
	EXPECT_TRUE(_application.readSavedSettings()->token.current().isEmpty());

	const auto lines = Log().mainLines() + Log().debugLines();
	// With no lines at all the loop below would pass without checking anything.
	ASSERT_FALSE(lines.isEmpty());
	for (const auto &line : lines) {
		EXPECT_FALSE(line.contains(kSavedToken)) << line.toStdString();
		EXPECT_FALSE(line.contains(FakeAccount::kTokenMark))
			<< line.toStdString();
	}
	// Still the single request from signing in: neither opening the document nor logging off asked
	// for the user again.
	EXPECT_EQ(_server.hits(FakeAccount::kUserInfo), 1);
}

} // namespace login_session_road_test
