#include "Dialog/excel_upload.h"
#include "Dialog/label_list_task.h"

#include "Data/data_login.h"
#include "Data/data_machine_type.h"
#include "Data/data_manager.h"
#include "Data/excel_book.h"
#include "Database/dao.h"
#include "Database/sql_layer.h"
#include "Storage/alibaba_oss.h"
#include "base/tracked_thread.h"
#include "core/core_settings.h"
#include "rpl/rpl.h"
#include "support/fake_account.h"
#include "support/fake_storage_service.h"
#include "support/shared_database.h"
#include "support/storage_client.h"
#include "support/test_application.h"
#include "support/test_integration.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace print_record_upload_test {
namespace {

using namespace Tests;
using Dialog::BoundWorkbook;
using Dialog::LabelListTask;
using Dialog::PrintRecordConect;
using Dialog::PrintRecordContext;
using json11::Json;

constexpr auto kRegister = "/userExcelFile/add";
constexpr auto kPrintLog = "/printLog";
constexpr auto kHistory = "/printHistory/save";
constexpr auto kCloudBook = "https://files.tavrio.test/business/app/excel/cloud/data.xlsx";
constexpr auto kFileId = 77;

// Runs the call on a thread of its own while the main thread serves the
// fake server, as the print dialog's worker does.
void OnWorker(const std::function<void()> &call) {
	auto done = std::atomic<bool>(false);
	auto worker = std::thread([&] {
		call();
		done = true;
	});
	EXPECT_TRUE(SpinUntil([&] { return done.load(); }, 60000));
	worker.join();
}

[[nodiscard]] Json ParseBody(const QByteArray &body) {
	auto error = std::string();
	return Json::parse(body.toStdString(), error);
}

[[nodiscard]] QByteArray ReadAll(const QString &path) {
	auto file = QFile(path);
	return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PrintRecordUploadTest : public ::testing::Test {
protected:
	void SetUp() override {
		ASSERT_TRUE(_folder.isValid());
		_server.useAsBaseUrl("/api");
		Data::Login::SetListTask(nullptr);
		Data::Manager::SetInstanceForTests(nullptr);
		(void)SharedDatabase();
		SharedDatabase().deleteObjects("excelRecord");
		(void)UseStorageClient();
		_server.route(kRegister, [=](const FakeRequest &) {
			return _registerReply;
		});
		_server.route(kPrintLog, FakeResponse::Code(200));
		_server.route(kHistory, FakeResponse::Code(200));
		_application.settings().privacySwitch = 1;
		Log().clear();
		signOut();
	}
	void TearDown() override {
		signOut();
		const auto lines = Log().mainLines() + Log().debugLines();
		for (const auto &line : lines) {
			EXPECT_FALSE(line.contains(FakeAccount::kTokenMark))
				<< line.toStdString();
			EXPECT_FALSE(line.contains(FakeStorageService::kSecretMark))
				<< line.toStdString();
		}
	}

	// The account script's user, as its record request gives it.
	void signIn(int userId = 4711) {
		auto user = FakeAccount::User();
		user.userId = userId;
		_account.setUser(user);
		_token = QString("%1user-%2").arg(FakeAccount::kTokenMark).arg(userId);
		_account.acceptToken(_token);
		_session->setToken(_token);
		_session->setUserInfo(
			{ userId, user.nickname, QString(), QString(), QString(), QString() });
	}
	void signOut() {
		_token.clear();
		_session->setToken(QString());
		_session->setUserInfo({});
	}

	[[nodiscard]] QString makeWorkbook(const QString &name) {
		auto book = Data::ExcelBook(Data::ExcelBook::Kind::Xlsx);
		const auto sheet = book.addSheet("Stock");
		book.writeStr(sheet, 0, 0, "Name");
		book.writeStr(sheet, 1, 0, QString::fromUtf8("Ölfilter"));
		const auto path = _folder.filePath(name);
		EXPECT_TRUE(book.save(path));
		return path;
	}

	[[nodiscard]] BoundWorkbook workbook(
			const QString &path,
			const QString &name = "data.xlsx") const {
		return { _token, _session->userInfo().userId, path, name };
	}

	[[nodiscard]] std::vector<Database::Dao::ExcelRecord> rows() const {
		return SharedDatabase().getAllObjects<Database::Dao::ExcelRecord>(
			"excelRecord",
			Database::Sql::Expr(),
			{ { "id", Database::Sql::Order::Ascending } });
	}

	[[nodiscard]] int puts() const {
		auto result = 0;
		for (const auto &call : _storage.calls()) {
			result += (call.method == "PUT" && call.verdict.isEmpty()) ? 1 : 0;
		}
		return result;
	}

	// The upload of the label-stock task, from a worker.
	[[nodiscard]] bool upload(
			const BoundWorkbook &bound,
			int &fileId,
			QString &uploadedUrl) {
		auto result = false;
		OnWorker([&] {
			result = _task.uploadExcel(bound, fileId, uploadedUrl);
		});
		return result;
	}

	[[nodiscard]] static FakeResponse Registered(
			int fileId = kFileId,
			const char *url = kCloudBook) {
		return FakeResponse::Reply(Json::object{
			{ "fileId", fileId },
			{ "fileUrl", url },
			{ "fileOriginalName", "data.xlsx" },
		});
	}

	QTemporaryDir _folder;
	TestApplication _application;
	FakeHttpServer _server;
	FakeStorageService _storage = FakeStorageService(_server);
	FakeAccount _account = FakeAccount(_server);
	std::shared_ptr<Data::Login> _session = Data::Login::getInstance();
	LabelListTask _task;
	FakeResponse _registerReply = Registered();
	QString _token;

};

} // namespace

TEST(PrintRecordUploadKeys, WorkbookKeysTakeTheStemAndTheLastSuffix) {
	const auto now = QDateTime(QDate(2026, 3, 7), QTime(23, 59));
	const struct {
		const char *path;
		const char *stem;
		const char *key;
	} cases[] = {
		{ "/w/book.xlsx", "S", "business/app/excel/20260307/S.xlsx" },
		{ "/w/data.backup.xlsx", "", "business/app/excel/20260307/data.xlsx" },
		{ "/w/plain", "", "business/app/excel/20260307/plain." },
		{ "/w.v2/plain", "S", "business/app/excel/20260307/S." },
		{ "/w/Stock list ü.xlsx", "", "business/app/excel/20260307/Stock list ü.xlsx" },
	};
	for (const auto &entry : cases) {
		EXPECT_EQ(
			Dialog::WorkbookObjectKey(
				QString::fromUtf8(entry.path),
				entry.stem,
				now),
			QString::fromUtf8(entry.key)) << entry.path;
	}
}

TEST(PrintRecordUploadKeys, MachineTypeTakesTheLongerPrefixThenTheName) {
	const auto prefixes = std::map<int, QString>{
		{ 1, "AB" },
		{ 2, "ABC" },
		{ 3, "" },
		{ 4, "ABC" },
		{ 5, "zq" },
	};
	const auto names = std::map<int, QString>{
		{ 7, "" },
		{ 8, "Tiny" },
		{ 9, "TINY" },
	};
	const struct {
		const char *serial;
		int type;
	} cases[] = {
		{ "XABC9", 2 }, // ABC sorts before AB; 2 is its smallest id
		{ "xab1", 1 },
		{ "ZQ-17", 5 },
		{ "my tiny one", 8 },
		{ "NONE", -1 },
		{ "", -1 },
		{ "\xe9\xe8", -1 },
	};
	for (const auto &entry : cases) {
		EXPECT_EQ(
			LabelListTask::MachineTypeOfSerial(
				QString::fromLatin1(entry.serial),
				prefixes,
				names),
			entry.type) << entry.serial;
	}
	EXPECT_EQ(LabelListTask::MachineTypeOfSerial("AB", {}, {}), -1);
}

TEST_F(PrintRecordUploadTest, RegistersOnceThenReusesTheUsersRow) {
	signIn(4711);
	const auto path = makeWorkbook(QString::fromUtf8("Stock list ü.xlsx"));
	const auto name = QString::fromUtf8("Q\"\\\nlist ü.xlsx");
	auto fileId = 0;
	auto uploadedUrl = QString("untouched");
	auto unused = QString("unused");
	ASSERT_TRUE(upload(workbook(path, name), fileId, uploadedUrl));
	EXPECT_EQ(fileId, kFileId);
	EXPECT_EQ(uploadedUrl, kCloudBook);
	EXPECT_EQ(unused, "unused");

	const auto key = Dialog::WorkbookObjectKey(
		path,
		QString(),
		QDateTime::currentDateTime());
	const auto stored = _storage.object(key);
	ASSERT_NE(stored, nullptr);
	EXPECT_EQ(stored->body, ReadAll(path));

	ASSERT_EQ(_server.hits(kRegister), 1);
	const auto request = _server.last(kRegister);
	EXPECT_EQ(request->header("Authorization"), _token.toUtf8());
	EXPECT_EQ(request->header("Content-Type"), "application/json");
	const auto expected = QString(
		"{\"fileOriginalName\": \"Q\\\"\\\\\\nlist ü.xlsx\", "
		"\"fileUrl\": \"%1%2\", \"replaceFlag\": 0}"
	).arg(FakeStorageService::kDomain, key);
	EXPECT_EQ(QString::fromUtf8(request->body), expected);
	EXPECT_EQ(ParseBody(request->body)["fileOriginalName"].string_value(),
		name.toStdString());

	auto saved = rows();
	ASSERT_EQ(saved.size(), 1u);
	EXPECT_EQ(saved[0].rFileName, "data.xlsx");
	EXPECT_EQ(saved[0].rFileUrl, kCloudBook);
	EXPECT_EQ(saved[0].rOssPath, key.toStdString());
	EXPECT_EQ(saved[0].rFileId, kFileId);
	EXPECT_EQ(saved[0].lFileName, name.toStdString());
	EXPECT_EQ(saved[0].lFileUrl, path.toStdString());
	EXPECT_EQ(saved[0].userId, 4711);
	EXPECT_LE(
		std::abs(saved[0].dt - QDateTime::currentSecsSinceEpoch()),
		int64(60));

	// Again for the same user: no put, no post, the url left as it was.
	const auto requests = _server.requests().size();
	fileId = 0;
	uploadedUrl = "untouched";
	ASSERT_TRUE(upload(workbook(path, name), fileId, uploadedUrl));
	EXPECT_EQ(fileId, kFileId);
	EXPECT_EQ(uploadedUrl, "untouched");
	EXPECT_EQ(_server.requests().size(), requests);
	// The save's twin hands the stored address back.
	auto reused = Dialog::UploadedWorkbook();
	OnWorker([&] {
		reused = Dialog::UploadBoundWorkbook(workbook(path, name), "S");
	});
	EXPECT_TRUE(reused.ok);
	EXPECT_FALSE(reused.uploaded);
	EXPECT_EQ(reused.fileUrl, kCloudBook);
	EXPECT_EQ(_server.requests().size(), requests);

	// Another user on this computer uploads it under their own id.
	signIn(4712);
	_registerReply = Registered(78, "https://files.tavrio.test/other.xlsx");
	ASSERT_TRUE(upload(workbook(path, name), fileId, uploadedUrl));
	EXPECT_EQ(fileId, 78);
	EXPECT_EQ(uploadedUrl, "https://files.tavrio.test/other.xlsx");
	EXPECT_EQ(_server.hits(kRegister), 2);
	saved = rows();
	ASSERT_EQ(saved.size(), 2u);
	EXPECT_EQ(saved[1].userId, 4712);
}

TEST_F(PrintRecordUploadTest, NothingIsSentForAMissingFileOrWithoutAToken) {
	const auto path = makeWorkbook("data.xlsx");
	auto fileId = -5;
	auto uploadedUrl = QString("untouched");
	const auto before = _server.requests().size();

	// Signed out and no earlier upload.
	EXPECT_FALSE(upload(workbook(path), fileId, uploadedUrl));

	signIn();
	EXPECT_FALSE(upload(
		workbook(_folder.filePath("gone.xlsx")),
		fileId,
		uploadedUrl));
	EXPECT_FALSE(upload(workbook(QString()), fileId, uploadedUrl));

	EXPECT_EQ(_server.requests().size(), before);
	EXPECT_EQ(fileId, -5);
	EXPECT_EQ(uploadedUrl, "untouched");
	EXPECT_TRUE(rows().empty());
}

TEST_F(PrintRecordUploadTest, UnregisteredUploadsKeepNoRow) {
	signIn();
	const auto path = makeWorkbook("data.xlsx");
	const struct {
		const char *name;
		FakeResponse reply;
	} cases[] = {
		{ "refused", FakeResponse::Reply(Json::object{
			{ "fileId", 1 },
			{ "fileUrl", "x" },
		}, 500) },
		{ "data no object", FakeResponse::Reply(Json::array{ 1, 2 }) },
		{ "id as text", FakeResponse::Reply(Json::object{
			{ "fileId", "77" },
			{ "fileUrl", kCloudBook },
		}) },
		{ "no url", FakeResponse::Reply(Json::object{ { "fileId", 77 } }) },
		{ "no data", FakeResponse::Code(200) },
		{ "html page", FakeResponse::Ok("<html><body>502</body></html>") },
		{ "reset", FakeResponse::Drop() },
	};
	auto registrations = 0;
	for (const auto &entry : cases) {
		_registerReply = entry.reply;
		auto fileId = -5;
		auto uploadedUrl = QString("untouched");
		EXPECT_FALSE(upload(workbook(path), fileId, uploadedUrl)) << entry.name;
		// A reset connection may be tried again by the network layer.
		EXPECT_GT(_server.hits(kRegister), registrations) << entry.name;
		registrations = _server.hits(kRegister);
		EXPECT_EQ(fileId, -5) << entry.name;
		EXPECT_EQ(uploadedUrl, "untouched") << entry.name;
		EXPECT_TRUE(rows().empty()) << entry.name;
	}
	EXPECT_TRUE(Log().mainContains("the server did not register the file"));
}

TEST_F(PrintRecordUploadTest, AFailedPutRegistersNothing) {
	signIn();
	const auto path = makeWorkbook("data.xlsx");
	// The client retries once with fresh credentials.
	_storage.failNext(2, [](const FakeRequest &) {
		return FakeStorageService::Error(500, "InternalError", "Down.");
	});
	auto fileId = -5;
	auto uploadedUrl = QString();
	EXPECT_FALSE(upload(workbook(path), fileId, uploadedUrl));
	EXPECT_EQ(_server.hits(kRegister), 0);
	EXPECT_TRUE(rows().empty());
	EXPECT_TRUE(uploadedUrl.isEmpty());
}

namespace {

// What the print dialog hands over, for a stock 40 mm wide.
[[nodiscard]] PrintRecordConect SampleRecord(
		const QString &preview,
		const QString &book) {
	auto result = PrintRecordConect();
	result.labelType = 5;
	result.labelSize = "30mm*40mm";
	result.labelName = "Shelf 40x30";
	result.templateName = "Shelf";
	result.picturePath = preview;
	const auto document = Json(Json::object{
		{ "excelPath", book.toStdString() },
		{ "layers", Json::array{ Json::object{
			{ "type", 4 },
			{ "content", "Shelf" },
		} } },
	}).dump();
	result.document = QString::fromLatin1(
		QByteArray::fromStdString(document).toBase64());
	result.workbookPath = book;
	result.printContent = "Shelf#4006381333931";
	result.excelFlag = 0;
	result.excelFileId = -1;
	result.rangeStart = 1;
	result.rangeEnd = 1;
	result.width = 40;
	result.printCount = 3;
	return result;
}

[[nodiscard]] Json DocumentOf(const Json &entry) {
	const auto bytes = QByteArray::fromBase64(
		QByteArray::fromStdString(entry["json"].string_value()));
	return ParseBody(bytes);
}

} // namespace

class PrintRecordRunTest : public PrintRecordUploadTest {
protected:
	void SetUp() override {
		PrintRecordUploadTest::SetUp();
		Data::Manager::instance()->machineType().setMachineTypes({
			{ 1, "Alpha", "AB", 0, QString() },
			{ 2, "Beta", "ABC", 0, QString() },
		});
		auto image = QImage(320, 240, QImage::Format_RGB32);
		image.fill(Qt::white);
		for (auto x = 0; x != 320; x += 8) {
			image.setPixel(x, x * 240 / 320, qRgb(0, 0, 0));
		}
		_previewImage = image;
		_preview = _folder.filePath("0123456789abcdef0123456789abcdef.png");
		ASSERT_TRUE(image.save(_preview, "PNG"));
	}
	void TearDown() override {
		for (const auto id : _markRows) {
			SharedDatabase().deleteObjects(
				"recentlyUsed",
				Database::Sql::Col("id") == int64(id));
		}
		_session->initRecentlyUsed(QString());
		PrintRecordUploadTest::TearDown();
	}

	// A recently used row that only a reload of the lists shows: the
	// record posts that reload to the main thread once it went out.
	[[nodiscard]] QString markReload() {
		auto record = Database::Dao::RecentlyUsed();
		record.isAutoIncrement = true;
		record.udt = QDateTime::currentSecsSinceEpoch() + 1000
			+ int64(_markRows.size());
		const auto mark = QString("reload mark %1").arg(_markRows.size());
		record.templateName = mark.toStdString();
		EXPECT_TRUE(SharedDatabase().insertObject("recentlyUsed", record));
		_markRows.push_back(int(record.lastInsertedRowID));
		return mark;
	}
	[[nodiscard]] bool reloaded(const QString &mark) const {
		auto list = Data::Login::TemplateList();
		_session->getTemplatesData(Data::Login::kListRecent, list);
		for (const auto &[key, entry] : list) {
			if (entry.templateName == mark.toStdString()) {
				return true;
			}
		}
		return false;
	}

	[[nodiscard]] PrintRecordContext context(const QString &book) const {
		auto result = PrintRecordContext();
		result.token = _token;
		result.userId = _session->userInfo().userId;
		result.language = 3;
		result.privacySwitch = 1;
		result.editorType = 1;
		result.serialNumber = "XABC9";
		result.workbook = workbook(book, "Stock.xlsx");
		return result;
	}

	void run(PrintRecordConect record, PrintRecordContext context) {
		OnWorker([&] {
			_task.saveToUserPrintRecordTask(record, context);
		});
	}

	// The requests from `from` on, by what they carried, in order.
	[[nodiscard]] std::vector<QString> road(size_t from = 0) const {
		auto result = std::vector<QString>();
		const auto bucket = QString("/") + FakeStorageService::kBucket;
		const auto &recorded = _server.recorded();
		for (auto i = from; i < recorded.size(); ++i) {
			const auto &path = recorded[i].path;
			if (path.startsWith(bucket + "/business/app/template/")) {
				result.push_back("preview");
			} else if (path.startsWith(bucket + "/business/app/excel/")) {
				result.push_back("workbook");
			} else if (path.endsWith(kPrintLog)) {
				result.push_back("log");
			} else if (path.endsWith(kRegister)) {
				result.push_back("register");
			} else if (path.endsWith(kHistory)) {
				result.push_back("history");
			}
		}
		return result;
	}

	QImage _previewImage;
	QString _preview;
	std::vector<int> _markRows;

};

TEST_F(PrintRecordRunTest, SignedInRecordReachesTheHistoryWithItsWorkbook) {
	signIn();
	// A path the document can only hold escaped.
	const auto book = makeWorkbook("we\"ird\\book.xlsx");
	const auto record = SampleRecord(_preview, book);
	const auto mark = markReload();
	run(record, context(book));
	ASSERT_TRUE(SpinUntil([&] { return reloaded(mark); }));

	EXPECT_EQ(road(), (std::vector<QString>{
		"preview", "log", "workbook", "register", "history" }));

	// The preview, under a dated key with a new hyphenated id.
	auto previewKey = QString();
	for (const auto &call : _storage.calls()) {
		if (call.method == "PUT" && call.key.contains("/template/")) {
			previewKey = call.key;
		}
	}
	const auto pattern = QRegularExpression(QString(
		"^business/app/template/%1/"
		"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.png$"
	).arg(QDate::currentDate().toString("yyyyMMdd")));
	EXPECT_TRUE(pattern.match(previewKey).hasMatch())
		<< previewKey.toStdString();
	const auto stored = _storage.object(previewKey);
	ASSERT_NE(stored, nullptr);
	EXPECT_EQ(QImage::fromData(stored->body, "PNG").convertToFormat(
		QImage::Format_RGB32), _previewImage);
	const auto previewUrl = QString(FakeStorageService::kDomain) + previewKey;

	// The log, with the model of the longer prefix.
	const auto log = _server.last(kPrintLog);
	ASSERT_NE(log, nullptr);
	ASSERT_TRUE(log->deciphered.has_value());
	const auto item = log->json();
	EXPECT_EQ(item["machineType"].int_value(), 2);
	EXPECT_EQ(item["machineSn"].string_value(), "XABC9");
	EXPECT_EQ(item["mileage"].int_value(), 120);
	EXPECT_EQ(item["printCount"].int_value(), 3);
	EXPECT_EQ(item["printStatus"].int_value(), 1);
	EXPECT_EQ(item["printSource"].int_value(), 1);
	EXPECT_EQ(item["languageType"].int_value(), 3);
	EXPECT_EQ(item["labelName"].string_value(), "Shelf 40x30");
	EXPECT_EQ(item["printContent"].string_value(), "Shelf#4006381333931");
	EXPECT_EQ(item["printPreviewUrl"].string_value(), previewUrl.toStdString());
	EXPECT_EQ(log->header("Authorization"), _token.toUtf8());

	// The history entry, keys in order, with the cloud workbook.
	const auto history = _server.last(kHistory);
	ASSERT_NE(history, nullptr);
	EXPECT_EQ(history->header("Authorization"), _token.toUtf8());
	const auto text = QString::fromUtf8(history->body);
	auto last = -1;
	for (const auto key : {
			"appVersion", "excelFileFlag", "excelFileId", "json",
			"labelName", "labelSize", "labelType", "machineType",
			"printRange", "templateName", "viewUrl" }) {
		const auto at = text.indexOf(QString("\"%1\": ").arg(key));
		EXPECT_GT(at, last) << key;
		last = at;
	}
	const auto entry = ParseBody(history->body);
	ASSERT_TRUE(entry.is_object()) << text.toStdString();
	EXPECT_EQ(entry.object_items().size(), 11u);
	EXPECT_EQ(entry["appVersion"].string_value(), "1.9.0");
	EXPECT_EQ(entry["excelFileFlag"].int_value(), 1);
	EXPECT_EQ(entry["excelFileId"].int_value(), kFileId);
	EXPECT_EQ(entry["labelName"].string_value(), "Shelf 40x30");
	EXPECT_EQ(entry["labelSize"].string_value(), "30mm*40mm");
	EXPECT_EQ(entry["labelType"].int_value(), 5);
	EXPECT_EQ(entry["machineType"].int_value(), 2);
	EXPECT_EQ(entry["printRange"].string_value(), "1-1");
	EXPECT_EQ(entry["templateName"].string_value(), "Shelf");
	EXPECT_EQ(entry["viewUrl"].string_value(), previewUrl.toStdString());
	const auto document = DocumentOf(entry);
	ASSERT_TRUE(document.is_object());
	EXPECT_EQ(document["excelPath"].string_value(), kCloudBook);
	EXPECT_FALSE(QByteArray::fromBase64(QByteArray::fromStdString(
		entry["json"].string_value())).contains("ird"));
	EXPECT_EQ(document["layers"][0]["content"].string_value(), "Shelf");

	// The workbook was registered under the tab's display name.
	EXPECT_EQ(ParseBody(_server.last(kRegister)->body)["fileOriginalName"]
		.string_value(), "Stock.xlsx");
	// The local preview stays.
	EXPECT_TRUE(QFile::exists(_preview));
	EXPECT_EQ(_task.printRecords().size(), 1u);
}

TEST_F(PrintRecordRunTest, TheSessionAndThePrivacySwitchChooseTheRequests) {
	const auto book = makeWorkbook("data.xlsx");
	const struct {
		bool signedIn;
		int privacy;
		std::vector<QString> road;
	} cases[] = {
		{ false, 1, { "preview", "log" } },
		{ false, 0, { "preview" } },
		{ true, 2, { "preview", "workbook", "register", "history" } },
		{ true, 1, { "preview", "log", "history" } }, // the row is reused
	};
	for (const auto &entry : cases) {
		if (entry.signedIn) {
			signIn();
		} else {
			signOut();
		}
		const auto before = _server.recorded().size();
		auto context = this->context(book);
		context.privacySwitch = entry.privacy;
		_application.settings().privacySwitch = entry.privacy;
		const auto mark = markReload();
		run(SampleRecord(_preview, book), context);
		if (entry.signedIn) {
			EXPECT_TRUE(SpinUntil([&] { return reloaded(mark); }));
		} else {
			SpinFor(50);
			EXPECT_FALSE(reloaded(mark));
		}
		EXPECT_EQ(road(before), entry.road)
			<< entry.signedIn << " " << entry.privacy;
		if (!entry.signedIn && entry.privacy == 1) {
			// Signed out, the log goes with an empty "Authorization".
			const auto log = _server.last(kPrintLog);
			ASSERT_NE(log, nullptr);
			EXPECT_TRUE(log->hasHeader("Authorization"));
			EXPECT_EQ(log->header("Authorization"), "");
		}
	}
}

TEST_F(PrintRecordRunTest, AFailedPreviewUploadEndsTheRecord) {
	signIn();
	const auto book = makeWorkbook("data.xlsx");
	_storage.failNext(2, [](const FakeRequest &) {
		return FakeStorageService::Error(403, "AccessDenied", "No.");
	});
	const auto before = _server.recorded().size();
	const auto mark = markReload();
	run(SampleRecord(_preview, book), context(book));
	SpinFor(50);
	// The put and its one retry with fresh credentials, nothing else.
	EXPECT_EQ(road(before), (std::vector<QString>{ "preview", "preview" }));
	EXPECT_EQ(_server.hits(kPrintLog), 0);
	EXPECT_EQ(_server.hits(kRegister), 0);
	EXPECT_EQ(_server.hits(kHistory), 0);
	EXPECT_FALSE(reloaded(mark));
	EXPECT_TRUE(QFile::exists(_preview));
	// The log blames the storage, not the picture, which is there.
	EXPECT_TRUE(Log().mainContains(
		"the object storage did not take the preview '" + _preview + "'"));

	// A preview that is gone is not put at all, and the log says so.
	const auto gone = _folder.filePath("gone.png");
	const auto puts = _server.recorded().size();
	run(SampleRecord(gone, book), context(book));
	SpinFor(50);
	EXPECT_TRUE(road(puts).empty());
	EXPECT_TRUE(Log().mainContains("the preview '" + gone + "' is missing"));
}

TEST_F(PrintRecordRunTest, CustomStockAndAFailedWorkbookKeepTheHandedFields) {
	signIn();
	const auto book = makeWorkbook("data.xlsx");
	_registerReply = FakeResponse::Code(500);
	auto record = SampleRecord(_preview, book);
	record.labelType = 0;
	record.rangeStart = 2;
	record.rangeEnd = 7;
	auto context = this->context(book);
	context.editorType = 2;
	context.serialNumber = "unknown";
	// Garbage answers change nothing: they are not read.
	_server.route(kHistory, FakeResponse::Ok("<html>oops</html>"));
	const auto mark = markReload();
	run(record, context);
	ASSERT_TRUE(SpinUntil([&] { return reloaded(mark); }));

	const auto item = _server.last(kPrintLog)->json();
	EXPECT_EQ(item["printSource"].int_value(), 6);
	EXPECT_EQ(item["machineType"].int_value(), -1);
	EXPECT_EQ(item["labelName"].string_value(), "Shelf 40x30");
	const auto entry = ParseBody(_server.last(kHistory)->body);
	EXPECT_EQ(entry["labelType"].int_value(), 0);
	EXPECT_EQ(entry["labelName"].string_value(), "");
	EXPECT_EQ(entry["machineType"].int_value(), -1);
	EXPECT_EQ(entry["printRange"].string_value(), "2-7");
	EXPECT_EQ(entry["excelFileFlag"].int_value(), 0);
	EXPECT_EQ(entry["excelFileId"].int_value(), -1);
	EXPECT_EQ(entry["json"].string_value(), record.document.toStdString());
	EXPECT_TRUE(rows().empty());

	// A document that is no Base64 goes as it was handed.
	_registerReply = Registered();
	record.document = "not*base64";
	const auto secondMark = markReload();
	run(record, context);
	ASSERT_TRUE(SpinUntil([&] { return reloaded(secondMark); }));
	const auto second = ParseBody(_server.last(kHistory)->body);
	EXPECT_EQ(second["excelFileFlag"].int_value(), 1);
	EXPECT_EQ(second["excelFileId"].int_value(), kFileId);
	EXPECT_EQ(second["json"].string_value(), "not*base64");
}

TEST_F(PrintRecordRunTest, TwoUploadsAtOnceBothFinish) {
	signIn();
	const auto book = makeWorkbook("data.xlsx");
	const auto mark = markReload();
	auto finished = std::atomic<int>(0);
	auto workers = std::vector<std::thread>();
	for (auto i = 0; i != 2; ++i) {
		workers.emplace_back([&] {
			_task.saveToUserPrintRecordTask(
				SampleRecord(_preview, book),
				context(book));
			++finished;
		});
	}
	EXPECT_TRUE(SpinUntil([&] { return finished.load() == 2; }, 60000));
	for (auto &worker : workers) {
		worker.join();
	}
	EXPECT_TRUE(SpinUntil([&] { return reloaded(mark); }));
	EXPECT_EQ(_server.hits(kHistory), 2);
	EXPECT_EQ(_server.hits(kPrintLog), 2);
	EXPECT_EQ(_task.printRecords().size(), 2u);
	// Both found no row at first or one found the other's: never more
	// rows than registrations.
	EXPECT_EQ(int(rows().size()), _server.hits(kRegister));
}

// The print dialog's hand-off: the upload runs on a thread that the
// application's end waits for, and finishPrintRecordTasks waits for it
// while the main thread still answers.
TEST_F(PrintRecordRunTest, AStartedRecordHoldsTheEndUntilItIsDone) {
	using std::chrono::milliseconds;
	const auto book = makeWorkbook("data.xlsx");
	auto held = FakeResponse::Code(200);
	held.hold = true;
	_server.route(kPrintLog, held);
	ASSERT_TRUE(base::WaitForTrackedThreads(milliseconds(10000)));

	_task.startPrintRecordTask(SampleRecord(_preview, book));
	ASSERT_TRUE(SpinUntil([&] { return _server.hits(kPrintLog) == 1; }));
	EXPECT_FALSE(base::WaitForTrackedThreads(milliseconds(0)));
	_server.release(kPrintLog);
	_task.finishPrintRecordTasks();
	EXPECT_EQ(_task.printRecords().size(), 1u);
	EXPECT_TRUE(base::WaitForTrackedThreads(milliseconds(10000)));
}

TEST_F(PrintRecordRunTest, TheContextIsTakenFromTheSessionAndTheSettings) {
	signIn(4713);
	_application.settings().privacySwitch = 0;
	auto record = PrintRecordConect();
	record.workbookPath = _folder.filePath("Stock list.xlsx");
	const auto taken = LabelListTask::TakePrintRecordContext(record);
	EXPECT_EQ(taken.token, _token);
	EXPECT_EQ(taken.userId, 4713);
	EXPECT_EQ(taken.privacySwitch, 0);
	EXPECT_EQ(taken.language, int(_application.settings().language()));
	// No printer is connected, no tab is open.
	EXPECT_EQ(taken.serialNumber, "");
	EXPECT_EQ(taken.workbook.token, _token);
	EXPECT_EQ(taken.workbook.userId, 4713);
	EXPECT_EQ(taken.workbook.path, record.workbookPath);
	EXPECT_EQ(taken.workbook.displayName, "Stock list.xlsx");
}

} // namespace print_record_upload_test
