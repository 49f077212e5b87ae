/*
 * Runs the cloud half of the import popup against a fake HTTP server: listing, download, upload, a
 * refused delete, and downloads that fail or stall. A test first signs in, adds a local entry and
 * sets the server's routes, then calls makePopup() and showCloud(), because showing the popup is
 * what fetches the list. The results are read from several sides: the popup's remote files and
 * rows, the local history, the files on disk, the database link and the server's hit counts.
 * Login, history and database outlive a popup, so the fixture resets what would carry over.
 */
#include "Data/data_excel_network.h"
#include "Data/data_import.h"
#include "Data/data_login.h"
#include "Database/database.h"
#include "Database/sql_layer.h"
#include "Dialog/excel_import_list.h"
#include "Dialog/excel_import_list_view.h"
#include "MainWindow/main_widget.h"
#include "styles/style_Dialog.h"
#include "support/editor_window.h"
#include "support/fake_http_server.h"
#include "support/fake_storage_service.h"
#include "support/label_document.h"
#include "support/storage_client.h"
#include "support/test_artifacts.h"
#include "support/test_files.h"
#include "support/toast_recorder.h"
#include "support/working_folder.h"
#include "ui/widgets/toast.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/progress_widget.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using Dialog::ExcelImportList;
using Dialog::ExcelImportListItemView;
using json11::Json;

// The same constants set the routes and later ask for their hits and last request, so both sides
// speak of one path.
constexpr auto kList = "/userExcelFile/list";
constexpr auto kAdd = "/userExcelFile/add";
constexpr auto kDelete = "/userExcelFile/delete";
// Goes into the key of an uploaded file, where the upload test looks for it.
constexpr auto kUserId = 77;

// One file as the server describes it, used both for the list and for the answer to an upload.
// Both names are the same, and the time is fixed so that no row depends on the day of the run.
[[nodiscard]] Json Row(int id, const QString &name, const QString &url) {
	return Json::object{
		{ "fileId", id },
		{ "fileName", name.toStdString() },
		{ "fileOriginalName", name.toStdString() },
		{ "fileUrl", url.toStdString() },
		{ "createTime", "2026-12-19 10:00:00" },
	};
}

class ExcelImportListCloudTest : public Tests::EditorWindowSuite {
protected:
	void SetUp() override {
		EditorWindowSuite::SetUp();
		ASSERT_TRUE(_folder.valid());
		// Links between cloud files and local copies are kept in this table. One left from an
		// earlier test would give a row a local copy that the test never made.
		ASSERT_TRUE(Database::Database::instance().handle().deleteObjects(
			"excelRecord"));
		ASSERT_NE(open(Tests::CustomDocument()), nullptr);
		QDir().mkpath(DataImport().excelFolder);
		settleRequests();
	}
	void TearDown() override {
		// The pointer is null if the popup is already gone, and deleting null does nothing.
		delete _popup.data();
		// The login is one object for the whole process, so a token left here would sign in the
		// next test as well.
		Data::Login::getInstance()->setToken(QString());
		Data::Login::getInstance()->setUserInfo({});
	}
	// The user comes before the token, so the id is known by the time the login counts as signed
	// in.
	void signIn() {
		auto info = Data::Login::UserInfo();
		info.userId = kUserId;
		Data::Login::getInstance()->setUserInfo(info);
		Data::Login::getInstance()->setToken("cloud-token");
	}
	// Sets the answer for the list and derives the total from the rows, so the two cannot
	// disagree. It has to be called before showCloud(), which waits for the files.
	void listFiles(const std::vector<Json> &rows) {
		auto array = Json::array();
		for (const auto &row : rows) {
			array.push_back(row);
		}
		_server.route(kList, Tests::FakeResponse::Reply(Json::object{
			{ "total", int(rows.size()) },
			{ "rows", array },
		}));
	}
	ExcelImportList *makePopup() {
		_popup = new ExcelImportList(
			_main,
			true,
			std::shared_ptr<Data::DataExcelSelected>(),
			ExcelImportList::Callback(),
			QString(),
			true,
			QPoint(),
			st::excelImport);
		return _popup;
	}
	// Finds the widget through the list's item instead of the popup's children, so the index is
	// the place in the list now shown. The tests check the count first.
	ExcelImportListItemView *row(int index) const {
		const auto list = _popup->listView();
		return dynamic_cast<ExcelImportListItemView*>(
			list->itemWidget(list->item(index)));
	}
	// Needs at least one file on the server's list, as it waits for one to arrive before it
	// switches to the second segment. The last wait lets the fade end: while the effect is on, a
	// picture would show the popup half transparent.
	void showCloud() {
		_popup->showWidget();
		ASSERT_TRUE(Tests::SpinUntil([&] { return _popup->isVisible(); }));
		ASSERT_TRUE(Tests::SpinUntil([&] {
			return _popup->remoteFiles().size() > 0;
		}));
		_popup->findChildren<QPushButton*>().value(1)->click();
		ASSERT_TRUE(Tests::SpinUntil([&] {
			return !_popup->graphicsEffect();
		}));
	}

	Tests::WorkingFolder _folder;
	// Clears itself when the popup is destroyed by anyone else, such as its parent.
	QPointer<ExcelImportList> _popup;

};

TEST_F(ExcelImportListCloudTest, ListsTheCloudWithItsCountAndCachedCopies) {
	// A local entry keeps the popup from asking for a file.
	const auto copy = DataImport().excelFolder + "/cached.xlsx";
	Tests::WriteFile(copy, "bytes");
	signIn();
	// Only the id 2 gets a database link, so of the three rows below just the middle one may show
	// a local path and a storage key.
	auto cached = Data::ExcelFileParams();
	cached.fileId = 2;
	cached.fileOriginalName = "two.xlsx";
	cached.localFileName = "two.xlsx";
	cached.localFileUrl = copy;
	cached.ossPath = "business/app/excel/two.xlsx";
	Data::DataExcelNetwork::instance()->addFileParamsToDatabase(&cached);
	DataImport().addHistoryFile(copy, copy, [](const QString&) {}, true);
	listFiles({
		Row(1, "<b>one</b>.xlsx", _server.url("/files/one.xlsx")),
		Row(2, "two.xlsx", _server.url("/files/two.xlsx")),
		Row(3, "three.xlsx", _server.url("/files/three.xlsx")),
	});
	makePopup();
	showCloud();
	const auto files = _popup->remoteFiles();
	ASSERT_EQ(files.size(), 3u);
	EXPECT_TRUE(files[0]->localFileUrl.isEmpty());
	EXPECT_EQ(files[1]->localFileUrl, copy);
	EXPECT_EQ(files[1]->ossPath, "business/app/excel/two.xlsx");
	EXPECT_TRUE(files[2]->ossPath.isEmpty());
	const auto segments = _popup->findChildren<QPushButton*>();
	// The 3 is the number of files just listed; without a login the same button reads plain
	// "Cloud", as checked below.
	EXPECT_EQ(segments.value(1)->text(), "Cloud(3/20)");
	ASSERT_EQ(_popup->listView()->count(), 3);
	// Server names are plain text.
	EXPECT_EQ(row(0)->shownName(), "<b>one</b>.xlsx");
	Tests::CheckWidgetShot(*_popup, "excel_import_list_cloud", st::excelImport.size);

	// A log-out empties the cloud list and its counter.
	Data::Login::getInstance()->setToken(QString());
	// Clearing the token alone is not relied on: the popup is told to read its state again. The
	// segment buttons found above stay the same objects, and only their text changes.
	_popup->initExcelParams(true);
	EXPECT_EQ(segments.value(1)->text(), "Cloud");
	EXPECT_TRUE(_popup->remoteFiles().empty());
}

TEST_F(ExcelImportListCloudTest, ObjectKeysAndDownloadPathsFollowTheirForms) {
	const auto now = QDateTime(QDate(2026, 12, 19), QTime(8, 5, 7, 9));
	// The parts come from the arguments: the date gives 20261219, the user 42, the time 08:05:07
	// with 9 ms gives 080507009, and the number 7 is filled up to 0007. Without a suffix the key
	// still ends in its dot.
	EXPECT_EQ(
		ExcelImportList::UploadObjectKey("/x/book.xlsx", 42, now, 7),
		"excel/20261219/42_080507009_0007.xlsx");
	EXPECT_EQ(
		ExcelImportList::UploadObjectKey("/x/book", 42, now, 9999),
		"excel/20261219/42_080507009_9999.");
	DataImport().addHistoryFile("a.xlsx", "a.xlsx", [](const QString&) {}, true);
	makePopup();
	// The file name is 32 hex digits and a suffix, so nothing of the server's name but its kind
	// gets into the path.
	const auto hex = QRegularExpression("/[0-9a-f]{32}\\.(xlsx|xls)$");
	// Only the last suffix counts and it is lowered, so "LOUD.XLS" gives ".xls". No suffix, or one
	// that is not a workbook's, falls back to ".xlsx".
	const struct {
		QString name;
		QString suffix;
	} cases[] = {
		{ "report.xlsx", ".xlsx" },
		{ "a.b.xls", ".xls" },
		{ "data", ".xlsx" },
		{ "LOUD.XLS", ".xls" },
		{ "evil.x/../../y", ".xlsx" },
		{ "evil...", ".xlsx" },
	};
	for (const auto &[name, suffix] : cases) {
		const auto path = _popup->DownloadPath(name);
		EXPECT_TRUE(path.endsWith(suffix)) << name.toStdString();
		EXPECT_TRUE(hex.match(path).hasMatch()) << path.toStdString();
		// The folder must match exactly, so a name with "../" in it cannot lead the file
		// elsewhere.
		EXPECT_EQ(
			QFileInfo(path).absolutePath(),
			QFileInfo(DataImport().excelFolder).absoluteFilePath());
	}
}

TEST_F(ExcelImportListCloudTest, RowsDownloadUploadAndDelete) {
	ASSERT_NE(Tests::UseStorageClient(), nullptr);
	auto storage = Tests::FakeStorageService(_server);
	ASSERT_NE(Tests::UseStorageClient(), nullptr);
	signIn();
	const auto local = _folder.filePath("mine.xlsx");
	Tests::WriteFile(local, "local workbook");
	// The local entry gives the upload its row, and brings the history to one entry before the
	// download adds the second.
	DataImport().addHistoryFile(local, local, [](const QString&) {}, true);
	_server.route("/files/report.xlsx", Tests::FakeResponse::Ok("cloud book"));
	listFiles({ Row(5, "report.xlsx", _server.url("/files/report.xlsx")) });
	makePopup();
	showCloud();
	ASSERT_EQ(_popup->listView()->count(), 1);

	// The cloud row without a copy downloads once, then lists it locally.
	auto toasts = Tests::ToastRecorder();
	const auto cloud = row(0);
	// The signal is raised directly, so the row need not be hovered to bring its button up. The
	// download counts as running at once, before any event is handled.
	cloud->downloadButton->clicked({}, Qt::LeftButton);
	EXPECT_TRUE(_popup->downloading(5));
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return DataImport().initHistoryFileList().size() == 2;
	}));
	ASSERT_TRUE(Tests::SpinUntil([&] { return !_popup->downloading(5); }));
	EXPECT_EQ(_server.hits("/files/report.xlsx"), 1);
	// New entries come first, and each is "path|name": the part before the bar is the saved copy,
	// the part after it the name the server gave.
	const auto entry = DataImport().initHistoryFileList().first();
	EXPECT_TRUE(entry.endsWith("|report.xlsx")) << entry.toStdString();
	const auto saved = entry.section('|', 0, 0);
	auto file = QFile(saved);
	ASSERT_TRUE(file.open(QIODevice::ReadOnly));
	EXPECT_EQ(file.readAll(), "cloud book");
	ASSERT_EQ(_popup->remoteFiles().size(), 1u);
	// The listed file learns its new local copy too, without the test asking for the list again.
	EXPECT_EQ(_popup->remoteFiles()[0]->localFileUrl, saved);

	// The local row uploads its copy and registers it.
	_server.route(kAdd, Tests::FakeResponse::Reply(
		Row(6, "mine.xlsx", "https://files.tavrio.test/x")));
	_popup->findChildren<QPushButton*>().value(0)->click();
	ASSERT_EQ(_popup->listView()->count(), 2);
	// The downloaded file is newer and takes row 0, so the older local one is now at 1.
	const auto mine = row(1);
	ASSERT_EQ(mine->shownName(), "mine.xlsx");
	mine->uploadButton->clicked({}, Qt::LeftButton);
	ASSERT_TRUE(Tests::SpinUntil([&] { return _server.hits(kAdd) == 1; }));
	const auto body = _server.last(kAdd)->json();
	EXPECT_EQ(body["fileOriginalName"].string_value(), "mine.xlsx");
	EXPECT_EQ(body["replaceFlag"].string_value(), "0");
	// The key has the form checked in the test above, with the folder "business/app/" in front:
	// eight digits of date, the user's id, nine of time and four of the number.
	const auto key = QRegularExpression(
		QString("^business/app/excel/\\d{8}/%1_\\d{9}_\\d{4}\\.xlsx$").arg(
			kUserId));
	// The server is sent the full address, so the storage domain is cut off by its length before
	// the key is matched from its start.
	EXPECT_TRUE(key.match(QString::fromStdString(
		body["fileUrl"].string_value()).mid(
			int(strlen(Tests::FakeStorageService::kDomain)))).hasMatch())
		<< body["fileUrl"].string_value();
	ASSERT_TRUE(Tests::SpinUntil([&] { return !_popup->uploading(local); }));
	// The 6 is the id in the server's answer to the upload, not one the popup could know before.
	// The link under it must lead back to the local file.
	const auto link = Data::DataExcelNetwork::instance()
		->getFileParamsFromDatabase(6);
	ASSERT_TRUE(link.has_value());
	EXPECT_EQ(QString::fromStdString(link->lFileUrl), local);

	// A refused delete says so; a cloud delete never sends an empty key.
	_server.route(kDelete, Tests::FakeResponse::Code(500));
	// Counted after the upload, which used the storage too; only a call made by the delete would
	// change it.
	const auto before = storage.calls().size();
	_popup->removeExcelRemoteHistory(9, QString());
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return !toasts.shown.empty()
			&& toasts.shown.back().text == "Delete Failed";
	}));
	EXPECT_EQ(storage.calls().size(), before);
}

TEST_F(ExcelImportListCloudTest, MissingAndStalledDownloadsEndTheirRows) {
	signIn();
	// A local entry: without one the popup would open the file chooser.
	const auto local = _folder.filePath("mine.xlsx");
	Tests::WriteFile(local, "local workbook");
	DataImport().addHistoryFile(local, local, [](const QString&) {}, true);
	// The answer has a body besides its status, so a download that looked only at the bytes would
	// save "not here" as a workbook.
	auto missing = Tests::FakeResponse::Ok("not here");
	missing.status = 404;
	_server.route("/files/gone.xlsx", missing);
	auto stalled = Tests::FakeResponse::Ok(QByteArray(4000, 'x'));
	// The server stops after 1000 of the 4000 bytes and keeps the connection until release() lets
	// the rest go.
	stalled.holdAt = 1000;
	_server.route("/files/slow.xlsx", stalled);
	listFiles({
		Row(5, "gone.xlsx", _server.url("/files/gone.xlsx")),
		Row(6, "slow.xlsx", _server.url("/files/slow.xlsx")),
	});
	makePopup();
	showCloud();
	ASSERT_EQ(_popup->listView()->count(), 2);
	auto toasts = Tests::ToastRecorder();
	// Both counts are taken before the first click, as the failed download must leave neither an
	// entry nor a file.
	const auto historyBefore = DataImport().initHistoryFileList().size();
	const auto folderBefore = QDir(DataImport().excelFolder).entryList(
		QDir::Files).size();

	// A 404 keeps nothing, says so and gives the row back its buttons.
	const auto gone = row(0);
	ASSERT_EQ(gone->shownName(), "gone.xlsx");
	gone->downloadButton->clicked({}, Qt::LeftButton);
	ASSERT_TRUE(Tests::SpinUntil([&] { return !_popup->downloading(5); }));
	ASSERT_FALSE(toasts.shown.empty());
	EXPECT_EQ(toasts.shown.back().type, Ui::Toast::Failure);
	EXPECT_EQ(DataImport().initHistoryFileList().size(), historyBefore);
	EXPECT_EQ(
		QDir(DataImport().excelFolder).entryList(QDir::Files).size(),
		folderBefore);
	ASSERT_EQ(_popup->listView()->count(), 2);
	EXPECT_FALSE(row(0)->progressBar->isVisible());

	// A stalled one keeps its bar, ignores a second click and a press
	// outside, and completes once the server goes on.
	const auto slow = row(1);
	ASSERT_EQ(slow->shownName(), "slow.xlsx");
	slow->downloadButton->clicked({}, Qt::LeftButton);
	ASSERT_TRUE(Tests::SpinUntil([&] { return _server.hits("/files/slow.xlsx") == 1; }));
	// Time for the first 1000 bytes to arrive, so the bar is checked in the middle of the download
	// and not before it.
	Tests::SpinFor(200);
	EXPECT_TRUE(_popup->downloading(6));
	EXPECT_TRUE(slow->progressBar->isVisible());
	slow->downloadButton->clicked({}, Qt::LeftButton);
	QTest::mouseClick(_main, Qt::LeftButton, {}, QPoint(5, 5));
	// Longer than the popup's fade of half a second: had the press begun to close it, it would be
	// hidden by now.
	Tests::SpinFor(600);
	EXPECT_TRUE(_popup->isVisible());
	EXPECT_EQ(_server.hits("/files/slow.xlsx"), 1);
	_server.release("/files/slow.xlsx");
	ASSERT_TRUE(Tests::SpinUntil([&] { return !_popup->downloading(6); }));
	EXPECT_EQ(DataImport().initHistoryFileList().size(), historyBefore + 1);
	// Still one request, so the second click was dropped and not merely put off until the first
	// download ended.
	EXPECT_EQ(_server.hits("/files/slow.xlsx"), 1);
}

} // namespace
