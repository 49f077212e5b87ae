#include "Data/data_excel_network.h"

#include "Data/data_login.h"
#include "Data/data_manager.h"
#include "Database/dao.h"
#include "core/core_settings.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "support/fake_http_server.h"
#include "support/shared_database.h"
#include "support/test_application.h"
#include "support/test_files.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <QtCore/QUrl>

#include <gtest/gtest.h>

namespace {

using namespace Tests;
using Data::DataExcelNetwork;
using Data::ExcelFileParams;
using Data::ExcelFileParamsPtr;
using json11::Json;

constexpr auto kToken = "token-of-the-session";
constexpr auto kList = "/userExcelFile/list";
constexpr auto kAdd = "/userExcelFile/add";
constexpr auto kDelete = "/userExcelFile/delete";

[[nodiscard]] DataExcelNetwork &Client() {
	return *DataExcelNetwork::instance();
}

[[nodiscard]] Json Row(int id, const char *name) {
	return Json::object{
		{ "fileId", id },
		{ "fileName", std::string("stored-") + name },
		{ "fileOriginalName", name },
		{ "fileUrl", std::string("https://oss.example/business/app/excel/") + name },
		{ "createTime", "2026-12-16 17:00:00" },
	};
}

[[nodiscard]] FakeResponse Status(int status) {
	auto result = FakeResponse::Ok("{}");
	result.status = status;
	return result;
}

struct ListAnswer {
	int calls = 0;
	bool ok = false;
	std::vector<ExcelFileParamsPtr> files;

	[[nodiscard]] DataExcelNetwork::ListCallback callback() {
		return [=](bool ok, std::vector<ExcelFileParamsPtr> files) {
			++calls;
			this->ok = ok;
			this->files = std::move(files);
		};
	}
};

struct UploadAnswer {
	int calls = 0;
	bool ok = false;
	ExcelFileParamsPtr file;

	[[nodiscard]] DataExcelNetwork::UploadCallback callback() {
		return [=](bool ok, ExcelFileParamsPtr file) {
			++calls;
			this->ok = ok;
			this->file = std::move(file);
		};
	}
};

struct DownloadAnswer {
	int calls = 0;
	int successes = 0;
	QString path;
	QString key;
	qint64 doneAt = 0;

	[[nodiscard]] DataExcelNetwork::DownloadCallback callback() {
		return [=](bool ok, const QString &path, const QString &key) {
			++calls;
			successes += ok ? 1 : 0;
			this->path = path;
			this->key = key;
			doneAt = QDateTime::currentMSecsSinceEpoch();
		};
	}
};

class ExcelNetworkTest : public ::testing::Test {
protected:
	ExcelNetworkTest() {
		(void)SharedDatabase();
	}
	void SetUp() override {
		ASSERT_TRUE(SharedDatabase().deleteObjects("excelRecord"));
		server.useAsBaseUrl("/api");
		Data::Manager::SetInstanceForTests(std::make_shared<Data::Manager>(
			application.settings().fontFolder.current()));
		signIn(42);
		ASSERT_TRUE(folder.isValid());
	}
	void TearDown() override {
		signIn(0);
		Data::Manager::SetInstanceForTests(nullptr);
	}

	static void signIn(int userId) {
		auto info = Data::Login::UserInfo();
		info.userId = userId;
		Data::Login::getInstance()->setUserInfo(info);
	}

	[[nodiscard]] ListAnswer list(bool sync = true) {
		auto result = ListAnswer();
		Client().requestExcelFileList(
			kToken,
			result.callback(),
			1,
			Client().maxFileCount,
			QString(),
			sync);
		EXPECT_TRUE(SpinUntil([&] { return result.calls > 0; }));
		SpinFor(20);
		EXPECT_EQ(result.calls, 1);
		return result;
	}

	[[nodiscard]] UploadAnswer upload(const QString &name) {
		auto result = UploadAnswer();
		EXPECT_TRUE(Client().requestUploadFile(
			kToken,
			result.callback(),
			name,
			"https://oss.example/business/app/excel/42/a.xlsx",
			"0",
			false));
		EXPECT_TRUE(SpinUntil([&] { return result.calls > 0; }));
		SpinFor(20);
		EXPECT_EQ(result.calls, 1);
		return result;
	}

	[[nodiscard]] DownloadAnswer download(
			const QString &path,
			const QString &target,
			bool sync) {
		auto result = DownloadAnswer();
		EXPECT_TRUE(Client().requestDownloadFile(
			server.url(path),
			target,
			result.callback(),
			nullptr,
			nullptr,
			sync));
		EXPECT_TRUE(SpinUntil([&] { return result.calls > 0; }));
		SpinFor(50);
		EXPECT_EQ(result.calls, 1);
		return result;
	}

	[[nodiscard]] QStringList folderEntries() const {
		return QDir(folder.path()).entryList(
			QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
	}

	TestApplication application;
	FakeHttpServer server;
	QTemporaryDir folder;

};

[[nodiscard]] ExcelFileParams Record(int fileId, const QString &local) {
	auto result = ExcelFileParams();
	result.fileId = fileId;
	result.fileName = "stored.xlsx";
	result.fileOriginalName = QString::fromUtf8("Bestand ü.xlsx");
	result.fileUrl = "https://oss.example/business/app/excel/k.xlsx";
	result.ossPath = "business/app/excel/k.xlsx";
	result.localFileName = "copy.xlsx";
	result.localFileUrl = local;
	return result;
}

} // namespace

TEST_F(ExcelNetworkTest, WithoutATokenNothingIsSentOrCalled) {
	auto calls = 0;
	Client().requestExcelFileList(
		QString(),
		[&](bool, std::vector<ExcelFileParamsPtr>) { ++calls; },
		1,
		20,
		QString(),
		true);
	EXPECT_FALSE(Client().requestUploadFile(
		QString(),
		[&](bool, ExcelFileParamsPtr) { ++calls; },
		"a.xlsx",
		"https://oss.example/business/app/a.xlsx",
		"0",
		true));
	Client().requestDeleteFileList(
		QString(),
		[&](bool) { ++calls; },
		{ 1 },
		true);
	SpinFor(100);
	EXPECT_EQ(calls, 0);
	EXPECT_TRUE(server.requests().empty());
	EXPECT_EQ(Client().maxFileCount, 20);
	EXPECT_EQ(DataExcelNetwork::instance(), &Client());
}

TEST_F(ExcelNetworkTest, ListSendsItsQueryAndReadsEveryRow) {
	server.route(kList, FakeResponse::Reply(Json::object{
		{ "total", 4 },
		{ "rows", Json::array{
			Row(7, "Prices.xlsx"),
			Json::object{ { "fileName", 12 }, { "fileUrl", "u" } },
			Json::object{ { "fileId", "9" }, { "fileOriginalName", "中文.xls" } },
			Json::object{ { "fileId", 1e30 } },
			"not a row",
		} },
	}));
	for (const auto sync : { true, false }) {
		const auto answer = list(sync);
		EXPECT_TRUE(answer.ok);
		ASSERT_EQ(answer.files.size(), 5u);
		const auto &first = *answer.files[0];
		EXPECT_EQ(first.fileId, 7);
		EXPECT_EQ(first.fileName, "stored-Prices.xlsx");
		EXPECT_EQ(first.fileOriginalName, "Prices.xlsx");
		EXPECT_EQ(
			first.fileUrl,
			"https://oss.example/business/app/excel/Prices.xlsx");
		EXPECT_EQ(first.createTime, "2026-12-16 17:00:00");
		EXPECT_TRUE(first.ossPath.isEmpty());
		EXPECT_TRUE(first.localFileName.isEmpty());
		EXPECT_TRUE(first.localFileUrl.isEmpty());
		EXPECT_EQ(answer.files[1]->fileId, 0);
		EXPECT_EQ(answer.files[1]->fileName, QString());
		EXPECT_EQ(answer.files[1]->fileUrl, "u");
		EXPECT_EQ(answer.files[2]->fileId, 0);
		EXPECT_EQ(answer.files[2]->fileOriginalName, QString::fromUtf8("中文.xls"));
		EXPECT_EQ(answer.files[3]->fileId, 0);
		EXPECT_EQ(answer.files[4]->fileId, 0);
	}

	const auto request = server.last(kList);
	ASSERT_NE(request, nullptr);
	EXPECT_EQ(request->method, "GET");
	EXPECT_EQ(request->path, "/api/userExcelFile/list");
	EXPECT_EQ(request->queryItems(), (std::vector<std::pair<QString, QString>>{
		{ "fileName", "" },
		{ "pageNum", "1" },
		{ "pageSize", "20" },
	}));
	EXPECT_EQ(request->header("Authorization"), kToken);
	EXPECT_EQ(request->header("Content-Type"), "application/json");

	server.route(kList, FakeResponse::Reply(Json::object{
		{ "rows", Json::array() },
	}));
	const auto empty = list();
	EXPECT_TRUE(empty.ok);
	EXPECT_TRUE(empty.files.empty());
}

// Every answer that is no list reaches the caller once, as a failure.
TEST_F(ExcelNetworkTest, ListAndUploadReportEveryBadReplyAsAFailure) {
	const auto rows = Json::object{ { "rows", Json::array() } };
	const auto cases = std::vector<std::pair<const char*, FakeResponse>>{
		{ "not JSON", FakeResponse::Ok("<html>busy</html>") },
		{ "empty body", FakeResponse::Ok("") },
		{ "code 500", FakeResponse::Reply(rows, 500) },
		{ "code as text", FakeResponse::Ok("{\"code\": \"200\", \"data\": {\"rows\": []}}") },
		{ "no data", FakeResponse::Code(200) },
		{ "data not an object", FakeResponse::Reply(Json::array{ 1, 2 }) },
		{ "HTTP 500", Status(500) },
		{ "connection dropped", FakeResponse::Drop() },
	};
	for (const auto &[name, response] : cases) {
		server.route(kList, response);
		const auto listed = list();
		EXPECT_FALSE(listed.ok) << name;
		EXPECT_TRUE(listed.files.empty()) << name;

		server.route(kAdd, response);
		const auto uploaded = upload("a.xlsx");
		EXPECT_FALSE(uploaded.ok) << name;
		EXPECT_EQ(uploaded.file, nullptr) << name;
	}

	// Shapes that only one of the two refuses.
	for (const auto &data : { Json(Json::object{}), Json(Json::object{ { "rows", "x" } }) }) {
		server.route(kList, FakeResponse::Reply(data));
		EXPECT_FALSE(list().ok) << data.dump();
	}
	server.route(kAdd, FakeResponse::Reply(Json::object{}));
	EXPECT_EQ(upload("a.xlsx").file, nullptr);
}

TEST_F(ExcelNetworkTest, AnExpiredSessionFailsTheListAndEndsTheSession) {
	auto events = std::vector<int>();
	auto lifetime = rpl::lifetime();
	Data::Login::getInstance()->loginEvents(
	) | rpl::with_next([&](int event) {
		events.push_back(event);
	}, lifetime);
	Data::Login::getInstance()->setToken(QString(kToken));

	server.route(kList, FakeResponse::Code(20101));
	const auto answer = list();
	EXPECT_FALSE(answer.ok);
	ASSERT_TRUE(SpinUntil([&] { return !events.empty(); }));
	EXPECT_EQ(events, std::vector<int>{ Data::Login::kSessionEnded });
	EXPECT_TRUE(Data::Login::getInstance()->token().isEmpty());
	EXPECT_EQ(Data::Login::getInstance()->userInfo().userId, -1);
}

TEST_F(ExcelNetworkTest, UploadSendsJsonElevenTextAndReturnsTheRecord) {
	server.route(kAdd, FakeResponse::Reply(Row(31, "Prices.xlsx")));
	const auto answer = upload(QString::fromUtf8("Prijs \"ü\".xlsx"));
	ASSERT_TRUE(answer.ok);
	ASSERT_NE(answer.file, nullptr);
	EXPECT_EQ(answer.file->fileId, 31);
	EXPECT_EQ(answer.file->fileOriginalName, "Prices.xlsx");
	EXPECT_TRUE(answer.file->ossPath.isEmpty());

	const auto request = server.last(kAdd);
	ASSERT_NE(request, nullptr);
	EXPECT_EQ(request->method, "POST");
	EXPECT_EQ(request->path, "/api/userExcelFile/add");
	EXPECT_EQ(request->header("Authorization"), kToken);
	EXPECT_EQ(request->header("Content-Type"), "application/json");
	EXPECT_EQ(
		QString::fromUtf8(request->body),
		QString::fromUtf8("{\"fileOriginalName\": \"Prijs \\\"ü\\\".xlsx\", "
			"\"fileUrl\": \"https://oss.example/business/app/excel/42/a.xlsx\", "
			"\"replaceFlag\": \"0\"}"));

	// Synchronous: answered before the call returns.
	auto sync = UploadAnswer();
	EXPECT_TRUE(Client().requestUploadFile(
		kToken,
		sync.callback(),
		"b.xlsx",
		"https://oss.example/business/app/b.xlsx",
		"0",
		true));
	EXPECT_EQ(sync.calls, 1);
	EXPECT_TRUE(sync.ok);
}

TEST_F(ExcelNetworkTest, DeleteSendsTheIdsAndReportsTheReplyCheck) {
	const auto cases = std::vector<std::tuple<QList<int>, FakeResponse, QByteArray, bool>>{
		{ { 3, 5 }, FakeResponse::Reply(nullptr), "{\"idList\": [3, 5]}", true },
		{ {}, FakeResponse::Reply(true), "{\"idList\": []}", true },
		{ { 1 }, FakeResponse::Code(200), "{\"idList\": [1]}", false },
		{ { 1 }, FakeResponse::Reply(true, 500), "{\"idList\": [1]}", false },
		{ { 1 }, FakeResponse::Ok("nonsense"), "{\"idList\": [1]}", false },
		{ { 1 }, Status(502), "{\"idList\": [1]}", false },
	};
	for (const auto &[ids, response, body, expected] : cases) {
		server.route(kDelete, response);
		auto calls = 0;
		auto ok = !expected;
		Client().requestDeleteFileList(kToken, [&](bool result) {
			++calls;
			ok = result;
		}, ids, false);
		ASSERT_TRUE(SpinUntil([&] { return calls > 0; })) << body.data();
		SpinFor(20);
		EXPECT_EQ(calls, 1) << body.data();
		EXPECT_EQ(ok, expected) << body.data();
		const auto request = server.last(kDelete);
		ASSERT_NE(request, nullptr);
		EXPECT_EQ(request->body, body);
		EXPECT_EQ(request->header("Authorization"), kToken);
	}
}

TEST_F(ExcelNetworkTest, ObjectKeyRunsFromTheFirstStoragePrefix) {
	const auto cases = std::vector<std::pair<QString, QString>>{
		{ "https://h/business/app/excel/1/a.xlsx", "business/app/excel/1/a.xlsx" },
		{ "https://h/x/business/app/a/business/app/b", "business/app/a/business/app/b" },
		{ "https://h/files/a.xlsx", "https://h/files/a.xlsx" },
		{ "", "" },
	};
	for (const auto &[url, key] : cases) {
		EXPECT_EQ(DataExcelNetwork::ObjectKey(url), key) << url.toStdString();
	}
}

TEST_F(ExcelNetworkTest, DownloadWritesTheFileAndCallsBackOnTime) {
	auto body = QByteArray();
	for (auto i = 0; i != 5000; ++i) {
		body += char('A' + (i % 26));
	}
	auto dripping = FakeResponse::Ok(body);
	dripping.chunkSize = 1000;
	dripping.chunkDelayMs = 10;
	server.route("/business/app/excel/42/book.xlsx", dripping);
	const auto target = folder.filePath("book.xlsx");

	// Synchronous: done has run when the call returns.
	auto answer = DownloadAnswer();
	auto last = std::pair<qint64, qint64>();
	auto size = qint64(-1);
	ASSERT_TRUE(Client().requestDownloadFile(
		server.url("/business/app/excel/42/book.xlsx"),
		target,
		answer.callback(),
		[&](qint64 received, qint64 total) { last = { received, total }; },
		[&](qint64 value) { size = value; },
		true));
	EXPECT_EQ(answer.calls, 1);
	EXPECT_EQ(answer.successes, 1);
	EXPECT_EQ(answer.path, target);
	EXPECT_EQ(answer.key, "business/app/excel/42/book.xlsx");
	EXPECT_EQ(Tests::ReadFile(target), body);
	EXPECT_EQ(last, std::make_pair(qint64(5000), qint64(5000)));
	EXPECT_EQ(size, 5000);
	EXPECT_EQ(folderEntries(), QStringList{ "book.xlsx" });

	// Asynchronous: over an older copy, done comes 300 ms after the end.
	Tests::WriteFile(target, "older copy");
	server.route("/plain.xlsx", FakeResponse::Ok("new copy"));
	auto transferEnded = qint64(0);
	auto later = DownloadAnswer();
	ASSERT_TRUE(Client().requestDownloadFile(
		server.url("/plain.xlsx"),
		target,
		later.callback(),
		[&](qint64 received, qint64 total) {
			if (received == total) {
				transferEnded = QDateTime::currentMSecsSinceEpoch();
			}
		},
		nullptr,
		false));
	EXPECT_EQ(later.calls, 0);
	ASSERT_TRUE(SpinUntil([&] { return later.calls > 0; }));
	EXPECT_EQ(later.successes, 1);
	EXPECT_EQ(later.key, server.url("/plain.xlsx"));
	ASSERT_GT(transferEnded, 0);
	EXPECT_GE(later.doneAt - transferEnded, 290);
	EXPECT_EQ(Tests::ReadFile(target), "new copy");
}

// A failed download reports once and leaves what was at the target alone.
TEST_F(ExcelNetworkTest, FailedDownloadsKeepTheOldFileAndReportOnce) {
	auto cut = FakeResponse::Ok(QByteArray(3000, 'x'));
	cut.announcedLength = 100000;
	server.route("/cut.xlsx", cut);
	server.route("/empty.xlsx", FakeResponse::Ok(""));
	server.route("/drop.xlsx", FakeResponse::Drop());

	const auto target = folder.filePath("kept.xlsx");
	for (const auto sync : { true, false }) {
		for (const auto path : { "/cut.xlsx", "/empty.xlsx", "/drop.xlsx", "/missing.xlsx" }) {
			Tests::WriteFile(target, "saved before");
			const auto answer = download(path, target, sync);
			EXPECT_EQ(answer.successes, 0) << path << sync;
			EXPECT_TRUE(answer.path.isEmpty()) << path;
			EXPECT_TRUE(answer.key.isEmpty()) << path;
			EXPECT_EQ(Tests::ReadFile(target), "saved before") << path << sync;
			EXPECT_EQ(folderEntries(), QStringList{ "kept.xlsx" }) << path;
		}
	}

	// An empty download creates no file at all.
	const auto fresh = folder.filePath("fresh.xlsx");
	EXPECT_EQ(download("/empty.xlsx", fresh, true).successes, 0);
	EXPECT_FALSE(QFile::exists(fresh));

	// Into a folder that does not exist: one failure, never a success.
	server.route("/big.xlsx", [](const FakeRequest &) {
		auto result = FakeResponse::Ok(QByteArray(4000, 'y'));
		result.chunkSize = 500;
		result.chunkDelayMs = 10;
		return result;
	});
	auto answer = DownloadAnswer();
	ASSERT_TRUE(Client().requestDownloadFile(
		server.url("/big.xlsx"),
		folder.filePath("no/such/folder/a.xlsx"),
		answer.callback(),
		nullptr,
		nullptr,
		false));
	ASSERT_TRUE(SpinUntil([&] { return server.hits("/big.xlsx") > 0; }));
	SpinFor(500);
	EXPECT_EQ(answer.calls, 1);
	EXPECT_EQ(answer.successes, 0);
	EXPECT_FALSE(QDir(folder.filePath("no")).exists());
}

TEST_F(ExcelNetworkTest, CacheKeepsOneRowPerUserAndFile) {
	auto first = Record(5, "/home/u/Tavrio/File/Excel/a.xlsx");
	const auto before = QDateTime::currentSecsSinceEpoch();
	Client().addFileParamsToDatabase(&first);
	const auto written = Client().getFileParamsFromDatabase(5);
	ASSERT_TRUE(written.has_value());
	EXPECT_GE(written->dt, before);
	EXPECT_LE(written->dt, QDateTime::currentSecsSinceEpoch());
	EXPECT_EQ(written->rFileName, "Bestand ü.xlsx");
	EXPECT_EQ(written->rFileUrl, "https://oss.example/business/app/excel/k.xlsx");
	EXPECT_EQ(written->rOssPath, "business/app/excel/k.xlsx");
	EXPECT_EQ(written->rFileId, 5);
	EXPECT_EQ(written->lFileName, "copy.xlsx");
	EXPECT_EQ(written->lFileUrl, "/home/u/Tavrio/File/Excel/a.xlsx");
	EXPECT_EQ(written->userId, 42);

	// The later values win, in a new row.
	auto second = Record(5, "/home/u/Tavrio/File/Excel/b.xlsx");
	second.localFileName = "second.xlsx";
	Client().addFileParamsToDatabase(&second);
	const auto rewritten = Client().getFileParamsFromDatabase(5);
	ASSERT_TRUE(rewritten.has_value());
	EXPECT_EQ(rewritten->lFileName, "second.xlsx");
	EXPECT_GT(rewritten->id, written->id);
	EXPECT_FALSE(Client().getFileParamsFromDatabase(
		QString("/home/u/Tavrio/File/Excel/a.xlsx")).has_value());
	const auto byPath = Client().getFileParamsFromDatabase(
		QString("/home/u/Tavrio/File/Excel/b.xlsx"));
	ASSERT_TRUE(byPath.has_value());
	EXPECT_EQ(byPath->id, rewritten->id);
	EXPECT_FALSE(Client().getFileParamsFromDatabase(
		QString("/home/u/Tavrio/File/Excel/B.xlsx")).has_value());

	// Another user: own row for the same id, neither sees the other's.
	signIn(77);
	EXPECT_FALSE(Client().getFileParamsFromDatabase(5).has_value());
	EXPECT_FALSE(Client().getFileParamsFromDatabase(
		QString("/home/u/Tavrio/File/Excel/b.xlsx")).has_value());
	auto theirs = Record(5, "/home/v/b.xlsx");
	Client().addFileParamsToDatabase(&theirs);
	Client().deleteFileParamsFromDatabase(5);
	EXPECT_FALSE(Client().getFileParamsFromDatabase(5).has_value());

	signIn(42);
	const auto kept = Client().getFileParamsFromDatabase(5);
	ASSERT_TRUE(kept.has_value());
	EXPECT_EQ(kept->id, rewritten->id);
	const auto rows = SharedDatabase().getAllObjects<Database::Dao::ExcelRecord>(
		"excelRecord");
	EXPECT_EQ(rows.size(), 1u);
	Client().deleteFileParamsFromDatabase(5);
	EXPECT_FALSE(Client().getFileParamsFromDatabase(5).has_value());
}

TEST_F(ExcelNetworkTest, DownloadsTakeOnlyWebAddressesAndStopPastTheCap) {
	const auto target = folder.filePath("kept.xlsx");
	const auto source = folder.filePath("source.xlsx");
	Tests::WriteFile(source, "local bytes");
	for (const auto &url : {
			QUrl::fromLocalFile(source).toString(),
			QString(":/excel_templates/import_template_en.xlsx"),
			QString("qrc:/excel_templates/import_template_en.xlsx") }) {
		Tests::WriteFile(target, "saved before");
		auto answer = DownloadAnswer();
		EXPECT_FALSE(Client().requestDownloadFile(
			url,
			target,
			answer.callback(),
			nullptr,
			nullptr,
			true)) << url.toStdString();
		EXPECT_EQ(answer.calls, 1) << url.toStdString();
		EXPECT_EQ(answer.successes, 0);
		EXPECT_EQ(Tests::ReadFile(target), "saved before");
	}

	// A body announced past the workbook cap fails before it arrives.
	auto huge = FakeResponse::Ok(QByteArray(1000, 'z'));
	huge.announcedLength = qint64(64) * 1024 * 1024 + 1;
	huge.holdBody = true;
	server.route("/huge.xlsx", huge);
	Tests::WriteFile(target, "saved before");
	auto answer = DownloadAnswer();
	ASSERT_TRUE(Client().requestDownloadFile(
		server.url("/huge.xlsx"),
		target,
		answer.callback(),
		nullptr,
		nullptr,
		false));
	ASSERT_TRUE(SpinUntil([&] { return answer.calls > 0; }));
	EXPECT_EQ(answer.successes, 0);
	server.release("/huge.xlsx");
	SpinFor(100);
	EXPECT_EQ(answer.calls, 1);
	EXPECT_EQ(Tests::ReadFile(target), "saved before");
}
