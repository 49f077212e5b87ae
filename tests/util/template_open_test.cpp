/*
 * Opens label templates through TemplateUtil, from a local record or a cloud detail reply, and
 * checks the tabs, database rows, toasts and files that result. A test stores records or routes
 * replies on the fake server first, then runs the open, then reads the state back. The cloud open
 * waits inside its call, so most checks follow it directly. Rows, tabs and files stay from one
 * step of a test to the next, so counts build up unless a step clears a table. The last tests use
 * delayed replies and timers to change the tabs in the middle of an open.
 */
#include "Util/template_util.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_network.h"
#include "Data/data_import.h"
#include "Data/data_login.h"
#include "Database/dao.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Net/rest_client.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "Storage/file_download.h"
#include "Storage/storage.h"
#include "TabBar/tab_bar.h"
#include "core/core_settings.h"
#include "support/editor_window.h"
#include "support/fake_account.h"
#include "support/shared_database.h"
#include "support/test_artifacts.h"
#include "support/test_files.h"
#include "support/toast_recorder.h"
#include "util/template_suite.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QFontInfo>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace template_open_test {
namespace {

using namespace template_tests;
using TemplateOpenTest = TemplateSuite;

} // namespace

// The three recent rows differ from one another in template id or cloud flag. The local open may
// renew the time of just the one that matches in both.
TEST_F(TemplateOpenTest, LocalOpenTouchesItsRowsAndOpensSavedTabs) {
	const auto path = _dir.filePath("shelf.tavrio");
	const auto id = storeLocal(path, "Shelf copy");
	ASSERT_GT(id, 0);
	const auto row = [&](uint32 templateId, bool cloud) {
		auto result = RecentlyUsed();
		result.isAutoIncrement = true;
		result.templateId = templateId;
		// The time 100 lies far in the past, so a row that still has it after the open was not
		// touched.
		result.cdt = result.udt = 100;
		result.isCloud = cloud;
		EXPECT_TRUE(SharedDatabase().insertObject("recentlyUsed", result));
	};
	row(uint32(id), false);
	row(uint32(id), true);
	row(uint32(id + 1), false);

	// Clock readings on both sides of the open give a range in whole seconds. Comparing with a
	// single reading would fail whenever the second changed during the call.
	const auto before = QDateTime::currentSecsSinceEpoch();
	TemplateUtil::openFromLocal(id, 0);
	const auto after = QDateTime::currentSecsSinceEpoch();

	ASSERT_EQ(_tabs->count(), 1);
	const auto view = _tabs->currentView();
	EXPECT_TRUE(view->isSaved());
	EXPECT_EQ(stockOf(view)->linkedFilePath(), path);
	EXPECT_EQ(stockOf(view)->storageKind(), Graphics::StorageKind::Local);
	EXPECT_EQ(_main->tabBar()->tabBar()->tabText(0), "Shelf copy");
	const auto stored = SharedDatabase().getFirstObject<TemplateRecord>(
		"templateRecord",
		Col("id") == int64(id));
	ASSERT_TRUE(stored.has_value());
	EXPECT_GE(stored->udt, before);
	EXPECT_LE(stored->udt, after);
	const auto rows = recent();
	ASSERT_EQ(rows.size(), 3u);
	// The template record and its recent row must carry the same time, not merely two close ones.
	EXPECT_EQ(rows[0].udt, stored->udt);
	EXPECT_EQ(rows[1].udt, 100);
	EXPECT_EQ(rows[2].udt, 100);

	// Opening the same record again makes a second tab instead of going back to the first, and
	// adds no recent row.
	TemplateUtil::openFromLocal(id, 0);
	EXPECT_EQ(_tabs->count(), 2);
	EXPECT_TRUE(_tabs->currentView()->isSaved());
	EXPECT_EQ(recent().size(), 3u);

	// A record that is gone opens nothing and says nothing.
	auto toasts = ToastRecorder();
	TemplateUtil::openFromLocal(id + 50, 0);
	EXPECT_EQ(_tabs->count(), 2);
	EXPECT_TRUE(toasts.shown.empty());
}

TEST_F(TemplateOpenTest, TheEleventhTabIsRefusedWithoutTouchingTheOthers) {
	const auto path = _dir.filePath("shelf.tavrio");
	const auto id = storeLocal(path, "Shelf copy");
	ASSERT_GT(id, 0);
	// The tabs are loaded straight from the file, not through openFromLocal, so the later call is
	// the first to go through TemplateUtil and the first to meet the limit.
	for (auto i = 0; i != 10; ++i) {
		ASSERT_NE(_main->loadTemplateFromFile(path, -1, QString()).data(), nullptr);
	}
	ASSERT_EQ(_tabs->count(), 10);
	// The marks are noted before the refused open, because an open that succeeds marks its tab as
	// saved and a refused one must not change any mark.
	auto saved = std::vector<bool>();
	for (auto i = 0; i != 10; ++i) {
		saved.push_back(_tabs->viewAt(i)->isSaved());
	}
	auto toasts = ToastRecorder();
	TemplateUtil::openFromLocal(id, 0);
	EXPECT_EQ(_tabs->count(), 10);
	ASSERT_EQ(toasts.shown.size(), 1u);
	EXPECT_EQ(toasts.shown[0].text, "Maximum 10 tabs allowed!");
	EXPECT_EQ(toasts.shown[0].type, Ui::Toast::Warning);
	for (auto i = 0; i != 10; ++i) {
		EXPECT_EQ(_tabs->viewAt(i)->isSaved(), saved[i]);
	}

	// The cloud open is refused alike, after writing its rows.
	answer(Detail(Json(Json(Document()).dump())));
	TemplateUtil().openFromCloud(kTemplateId, 0, QString(), QString());
	EXPECT_EQ(_tabs->count(), 10);
	// The recorder still holds the toast of the local open, so the cloud open's toast is the
	// second one, at index 1.
	ASSERT_EQ(toasts.shown.size(), 2u);
	EXPECT_EQ(toasts.shown[1].text, "Maximum 10 tabs allowed!");
	// The refused cloud open still leaves its recent row and its cached stock, since both are
	// written before a tab is asked for.
	EXPECT_EQ(recent().size(), 1u);
	EXPECT_TRUE(Global::findLabelById(kStockId).has_value());
}

// Two opens of the same template through one TemplateUtil. The first checks what is written, the
// second that this user's recent row is updated in place.
TEST_F(TemplateOpenTest, CloudOpenCachesTheStockOpensASavedTabAndKeepsOneRecentRow) {
	answer(Detail(Base64(Document())));
	auto util = TemplateUtil();
	util.openFromCloud(kTemplateId, 0, "/previews/p.png", "unused");

	ASSERT_EQ(_server.hits(kDetailPath), 1);
	const auto request = _server.last(kDetailPath);
	EXPECT_EQ(request->queryItem("templateId"), QString::number(kTemplateId));
	EXPECT_EQ(request->header("Authorization"), kToken);
	EXPECT_EQ(request->header("Content-Type"), "application/json");
	// The stock must come from the detail reply itself, without a second request for the label.
	EXPECT_EQ(_server.hits("/label/getPreciseLabel"), 0);

	const auto stock = Global::findLabelById(kStockId);
	ASSERT_TRUE(stock.has_value());
	EXPECT_EQ(stock->labelSize, "50*30mm");
	EXPECT_EQ(stock->labelName, "Custom Label");
	EXPECT_EQ(stock->direction, 0);
	EXPECT_EQ(stock->width, 50.f);
	EXPECT_EQ(stock->editRight, 4.);

	ASSERT_EQ(_tabs->count(), 1);
	const auto view = _tabs->currentView();
	EXPECT_TRUE(view->isSaved());
	EXPECT_EQ(stockOf(view)->storageKind(), Graphics::StorageKind::Cloud);
	EXPECT_EQ(stockOf(view)->templateId(), kTemplateId);
	EXPECT_EQ(_main->tabBar()->tabBar()->tabText(0), "Cloud shelf");

	auto rows = recent();
	ASSERT_EQ(rows.size(), 1u);
	EXPECT_EQ(rows[0].templateId, uint32(kTemplateId));
	EXPECT_TRUE(rows[0].isCloud);
	EXPECT_FALSE(rows[0].isCustom);
	EXPECT_FALSE(rows[0].isExcel);
	EXPECT_EQ(rows[0].labelType, 2);
	EXPECT_EQ(rows[0].image, "/previews/p.png");
	EXPECT_EQ(rows[0].msgKey, "shelf,cloud");
	EXPECT_EQ(rows[0].userId, kUser);
	EXPECT_EQ(rows[0].labelSize, "50*30mm");
	EXPECT_EQ(rows[0].templateName, "Cloud shelf");

	// Another user's row of the same template stays theirs.
	auto other = rows[0];
	// The copy keeps the template, size and name of this user's row, so the user id is what must
	// tell the two apart on the next open.
	other.isAutoIncrement = true;
	other.userId = 99;
	other.cdt = other.udt = 5;
	other.image = "theirs.png";
	ASSERT_TRUE(SharedDatabase().insertObject("recentlyUsed", other));
	auto older = rows[0];
	// A creation time of 7 is planted in this user's row. If the next open deleted the row and
	// wrote a new one, the 7 would be lost.
	older.cdt = 7;
	ASSERT_TRUE(SharedDatabase().updateObject(
		"recentlyUsed",
		older,
		Col("id") == int64(rows[0].id)));

	util.openFromCloud(kTemplateId, 0, "/previews/q.png", QString());
	EXPECT_EQ(_tabs->count(), 2);
	rows = recent();
	// Still two rows after the second open. This user's row takes the new image and keeps its
	// creation time, and the row of user 99 keeps its own image.
	ASSERT_EQ(rows.size(), 2u);
	EXPECT_EQ(rows[0].cdt, 7);
	EXPECT_EQ(rows[0].image, "/previews/q.png");
	EXPECT_EQ(rows[1].userId, 99);
	EXPECT_EQ(rows[1].image, "theirs.png");
}

TEST_F(TemplateOpenTest, CloudStocksFollowTheDetail) {
	auto typeOne = Stock();
	typeOne["labelType"] = 1;
	typeOne["labelSize"] = "50mm*8m";
	typeOne["labelName"] = "Roll";
	typeOne["direction"] = 2;
	// This document describes a custom label with id "0" and an empty name. With no stock in the
	// reply, the label row has to be made from these numbers: 44 by 22 gives the size text
	// "44*22mm", and the empty name becomes "Custom Label".
	auto custom = Document();
	custom["size"] = Json::object{
		{ "width", 44 },
		{ "height", 22 },
		{ "editTop", 1 },
		{ "editLeft", 2 },
		{ "editBottom", 3 },
		{ "editRight", 4 },
		{ "labelName", "" },
		{ "labelId", "0" },
		{ "isCustom", true },
	};
	// One detail reply with what it must leave behind: the label row found under stockId, and
	// recentType as the labelType of the recent row.
	struct Case {
		const char *name;
		Json detail;
		QString stockId;
		QString labelSize;
		QString labelName;
		int direction = 0;
		bool isCustom = false;
		int recentType = 0;
	};
	const Case cases[] = {
		{
			"type 1 keeps its size text",
			Detail(Base64(Document()), { typeOne }),
			kStockId, "50mm*8m", "Roll", 2, false, 1,
		},
		{
			"a document text starting with { is used as it is",
			Detail(Json(Document()).dump()),
			kStockId, "50*30mm", "Custom Label", 0, false, 2,
		},
		{
			"no stock: the custom label of the document's size",
			Detail(Base64(custom), {}),
			"0", "44*22mm", "Custom Label", 0, true, 0,
		},
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		// Both tables are emptied for each case. The first two cases share kStockId, so a label
		// row left by the first could satisfy the lookup of the second, and the recent row count
		// must start at zero.
		ASSERT_TRUE(SharedDatabase().deleteObjects("recentlyUsed"));
		ASSERT_TRUE(SharedDatabase().deleteObjects("label"));
		// Tabs are not closed between cases, so the check is for one more than before.
		const auto tabs = _tabs->count();
		answer(entry.detail);
		TemplateUtil().openFromCloud(kTemplateId, 0, QString(), QString());
		ASSERT_EQ(_tabs->count(), tabs + 1);
		EXPECT_TRUE(_tabs->currentView()->isSaved());
		const auto stock = Global::findLabelById(entry.stockId);
		ASSERT_TRUE(stock.has_value());
		EXPECT_EQ(stock->labelSize, entry.labelSize);
		EXPECT_EQ(stock->labelName, entry.labelName);
		EXPECT_EQ(stock->direction, entry.direction);
		EXPECT_EQ(stock->isCustom, entry.isCustom);
		// Width and left edge are compared for the custom case alone, as they must equal the
		// numbers put in the document above.
		if (entry.isCustom) {
			EXPECT_EQ(stock->width, 44.f);
			EXPECT_EQ(stock->editLeft, 2.);
		}
		const auto rows = recent();
		ASSERT_EQ(rows.size(), 1u);
		EXPECT_EQ(rows[0].isCustom, entry.isCustom);
		EXPECT_EQ(rows[0].labelType, entry.recentType);
	}
	// The count covers all the cases, including the one whose reply has no stock.
	EXPECT_EQ(_server.hits("/label/getPreciseLabel"), 0);
}

// The replies fall into three groups: those that raise a toast, those that are dropped without a
// word, and those with a broken stock or workbook part whose document can still be opened.
TEST_F(TemplateOpenTest, BrokenCloudRepliesOpenNothingOrWhatIsUsable) {
	auto notObject = Json::array{ "x" };
	auto letters = Stock();
	letters["width"] = "abc";
	// An empty toast means that silence is expected, and opens stays false unless a case says
	// otherwise.
	struct Case {
		const char *name;
		FakeResponse response;
		QString toast;
		Ui::Toast::IconType type = Ui::Toast::Plain;
		bool opens = false;
	};
	const Case cases[] = {
		{ "network error", FakeResponse::Drop(),
			"Network error", Ui::Toast::Warning },
		{ "refused", FakeResponse::Code(500),
			"This template has been deleted", Ui::Toast::Failure },
		{ "not JSON", FakeResponse::Ok("<html>"),
			"This template has been deleted", Ui::Toast::Failure },
		{ "data an array", FakeResponse::Reply(Json::array{ 1 }), QString() },
		{ "invalid Base64", FakeResponse::Reply(Detail("%%not base64%%")),
			QString() },
		{ "a document of no JSON", FakeResponse::Reply(
			Detail(QByteArray("{oops").toBase64().toStdString())), QString() },
		{ "labelList element no object", FakeResponse::Reply(
			Detail(Base64(Document()), { notObject })),
			QString(), Ui::Toast::Plain, true },
		{ "width letters", FakeResponse::Reply(
			Detail(Base64(Document()), { letters })),
			QString(), Ui::Toast::Plain, true },
		{ "workbook without keys", FakeResponse::Reply(
			Detail(Base64(Document()), { Stock() }, Json::object{})),
			QString(), Ui::Toast::Plain, true },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		const auto tabs = _tabs->count();
		_server.route(kDetailPath, entry.response);
		// A new recorder for each case keeps the toasts of earlier cases out of the count.
		auto toasts = ToastRecorder();
		TemplateUtil().openFromCloud(kTemplateId, 0, QString(), QString());
		EXPECT_EQ(_tabs->count(), tabs + (entry.opens ? 1 : 0));
		if (entry.toast.isEmpty()) {
			EXPECT_TRUE(toasts.shown.empty());
		} else {
			ASSERT_EQ(toasts.shown.size(), 1u);
			EXPECT_EQ(toasts.shown[0].text, entry.toast);
			EXPECT_EQ(toasts.shown[0].type, entry.type);
		}
	}
	// The cases that open leave recent rows. A workbook object without keys must not mark such a
	// row as having a workbook.
	for (const auto &row : recent()) {
		EXPECT_FALSE(row.isExcel);
	}
}

// One long sequence in which later steps rely on the file and the excelRecord rows left by earlier
// ones, so the order of the steps matters.
TEST_F(TemplateOpenTest, BoundWorkbooksAreReusedFetchedOrReported) {
	const auto bytes = workbook();
	const auto address = _server.url(
		"/oss/business/app/excel/20261218/cloud.xlsx");
	_server.route(
		"/oss/business/app/excel/20261218/cloud.xlsx",
		FakeResponse::Ok(bytes));
	const auto excel = [&](int fileId, const QString &url) {
		return Json::object{
			{ "fileId", fileId },
			{ "fileUrl", url.toStdString() },
			{ "fileOriginalName", "data.xlsx" },
		};
	};
	// The url goes into the workbook part of the detail, while the document text names address in
	// every call. That is why a failed download of url can still end with the document's own
	// workbook bound.
	const auto open = [&](int fileId, const QString &url) {
		answer(Detail(Base64(Document(address)), { Stock() }, excel(fileId, url)));
		TemplateUtil().openFromCloud(kTemplateId, 0, QString(), QString());
		return _tabs->currentView();
	};
	// A view without a workbook gives an empty string, so the waits below can poll this until the
	// path appears.
	const auto boundPath = [&](Graphics::View *view) {
		const auto document = view->labelScene()->excelDocument();
		return document ? document->path : QString();
	};
	auto toasts = ToastRecorder();

	// A workbook the cloud lost: said once, the template still opens.
	auto view = open(5, QString());
	ASSERT_EQ(_tabs->count(), 1);
	ASSERT_EQ(Shown(toasts).size(), 1u);
	EXPECT_EQ(Shown(toasts)[0].text, "Excel source file deleted");
	EXPECT_EQ(Shown(toasts)[0].type, Ui::Toast::Failure);
	// The recent row is marked as having a workbook even though its file could not be had.
	EXPECT_TRUE(recent()[0].isExcel);

	// Another user's copy is not this user's: fetched anew.
	auto theirs = ExcelRecord();
	theirs.isAutoIncrement = true;
	// The file id is the same as in the reply, 5, and only the user differs. A lookup by file id
	// alone would bind the other user's path and fetch nothing.
	theirs.rFileId = 5;
	theirs.userId = 99;
	theirs.lFileUrl = "/elsewhere/theirs.xlsx";
	ASSERT_TRUE(SharedDatabase().insertObject("excelRecord", theirs));
	// The recorder lives through the whole test, so the number of toasts so far marks where those
	// of the next open begin.
	const auto shownFirst = toasts.shown.size();
	view = open(5, address);
	ASSERT_EQ(_tabs->count(), 2);
	EXPECT_TRUE(Shown(toasts, shownFirst).empty());
	EXPECT_EQ(_server.hits("/oss/business/app/excel/20261218/cloud.xlsx"), 1);
	const auto files = excelFiles();
	ASSERT_EQ(files.size(), 1);
	// The local name is made up of 32 lowercase hex digits, not taken from cloud.xlsx or
	// data.xlsx.
	EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}\\.xlsx$").match(
		files[0]).hasMatch()) << files[0].toStdString();
	const auto local = _excelFolder + files[0];
	EXPECT_TRUE(local.contains("Tavrio/File/Excel/"));
	EXPECT_EQ(ReadFile(local), bytes);
	EXPECT_EQ(boundPath(view), local);
	auto rows = excelRows();
	ASSERT_EQ(rows.size(), 2u);
	// The order of the two rows is not assumed, so this user's row is picked by its user id.
	const auto &mine = (rows[0].userId == kUser) ? rows[0] : rows[1];
	EXPECT_EQ(mine.userId, kUser);
	EXPECT_EQ(mine.rFileId, 5);
	EXPECT_EQ(mine.rFileName, "data.xlsx");
	EXPECT_EQ(mine.rFileUrl, address.toStdString());
	// The stored path is the address without host and leading "/oss/":
	// ".../oss/business/app/excel/20261218/cloud.xlsx" becomes
	// "business/app/excel/20261218/cloud.xlsx".
	EXPECT_EQ(mine.rOssPath, "business/app/excel/20261218/cloud.xlsx");
	EXPECT_EQ(mine.lFileUrl, local.toStdString());
	EXPECT_EQ(
		DataImport().readExcelRealName(local),
		QString::fromStdString(mine.lFileName));
	// Without this check, two empty names would pass the comparison above.
	EXPECT_FALSE(mine.lFileName.empty());

	// This user's copy is used again without a request.
	view = open(5, address);
	ASSERT_EQ(_tabs->count(), 3);
	// The hit count stays at one and the path is the same, so the copy was found through this
	// user's excelRecord row.
	EXPECT_EQ(_server.hits("/oss/business/app/excel/20261218/cloud.xlsx"), 1);
	EXPECT_EQ(boundPath(view), local);
	EXPECT_EQ(excelRows().size(), 2u);

	// A failed download: one toast, nothing left behind, still opened.
	_server.route("/oss/business/app/excel/cut.xlsx", [&] {
		auto response = FakeResponse::Ok(bytes);
		// The reply announces twice the bytes it sends, so the download ends short of its length.
		// The lambda is called on the spot, which makes the route a fixed reply and not a handler.
		response.announcedLength = bytes.size() * 2;
		return response;
	}());
	const auto before = toasts.shown.size();
	view = open(6, _server.url("/oss/business/app/excel/cut.xlsx"));
	ASSERT_EQ(_tabs->count(), 4);
	const auto failed = Shown(toasts, before);
	ASSERT_EQ(failed.size(), 1u);
	EXPECT_EQ(failed[0].text, "Excel file download failed");
	EXPECT_EQ(failed[0].type, Ui::Toast::Failure);
	// The document's own cloud workbook is fetched again, into the recorded
	// copy, and binds when it arrives.
	ASSERT_TRUE(SpinUntil([&] { return boundPath(view) == local; }));
	// Still one file and two rows: the repeated fetch went into the copy already recorded and
	// added nothing new.
	EXPECT_EQ(excelFiles(), QStringList{ files[0] });
	EXPECT_EQ(excelRows().size(), 2u);

	// A local file named as the workbook is not copied in.
	const auto secret = _dir.filePath("secret.xlsx");
	// The file holds the bytes of a good workbook, so the refusal can only be due to its address
	// and not to its content.
	WriteFile(secret, bytes);
	const auto beforeLocal = toasts.shown.size();
	view = open(7, QUrl::fromLocalFile(secret).toString());
	ASSERT_EQ(_tabs->count(), 5);
	const auto refused = Shown(toasts, beforeLocal);
	ASSERT_FALSE(refused.empty());
	EXPECT_EQ(refused[0].text, "Excel file download failed");
	ASSERT_TRUE(SpinUntil([&] { return boundPath(view) == local; }));
	EXPECT_EQ(excelFiles(), QStringList{ files[0] });
	EXPECT_EQ(excelRows().size(), 2u);

	// Workbook id 1 is no workbook.
	ASSERT_TRUE(SharedDatabase().deleteObjects("recentlyUsed"));
	// The table was emptied just before, so row 0 comes from this open. The earlier opens had
	// marked the template's row as having a workbook.
	open(1, address);
	EXPECT_FALSE(recent()[0].isExcel);
}

TEST_F(TemplateOpenTest, PreviewPicturesAreFetchedOnceAndOnlyWhole) {
	const auto folder = _application.settings().labelFolder.current();
	QDir().mkpath(folder);
	// Pictures left by an earlier run must go first. A whole.png already in the folder would be
	// returned without a request, and the hit count below would be wrong.
	QFile::remove(folder + "short.png");
	QFile::remove(folder + "whole.png");
	// The two bodies lie on either side of the smallest accepted size: 63 bytes are refused, 64
	// are kept.
	_server.route("/pics/short.png", FakeResponse::Ok(QByteArray(63, 'p')));
	_server.route("/pics/whole.png", FakeResponse::Ok(QByteArray(64, 'p')));
	auto util = TemplateUtil();

	EXPECT_EQ(util.downImage(_server.url("/pics/short.png"), true), QString());
	EXPECT_FALSE(QFileInfo::exists(folder + "short.png"));

	const auto whole = util.downImage(_server.url("/pics/whole.png"), true);
	EXPECT_EQ(whole, folder + "whole.png");
	EXPECT_EQ(ReadFile(whole), QByteArray(64, 'p'));
	// The query is not part of the file name, so "whole.png?v=2" leads to the whole.png already
	// saved. The same path comes back and the server sees no second request.
	EXPECT_EQ(util.downImage(_server.url("/pics/whole.png?v=2"), true), whole);
	EXPECT_EQ(_server.hits("/pics/whole.png"), 1);

	// Over the in-memory cap: refused, nothing written.
	QFile::remove(folder + "huge.png");
	// The body is one byte longer than Storage::kMaxFileInMemory, the smallest size that is over
	// the cap.
	_server.route(
		"/pics/huge.png",
		FakeResponse::Ok(QByteArray(Storage::kMaxFileInMemory + 1, 'p')));
	EXPECT_EQ(util.downImage(_server.url("/pics/huge.png"), true), QString());
	EXPECT_FALSE(QFileInfo::exists(folder + "huge.png"));

	// An address that ends in a slash gives no file name to save under, so it is turned down
	// before a request is made. A file address is turned down too.
	EXPECT_EQ(util.downImage(_server.url("/pics/"), true), QString());
	EXPECT_EQ(util.downImage("file:///etc/hostname", true), QString());
	EXPECT_EQ(_server.hits("/pics/"), 0);
}

// Needs no fixture, because ReplaceAddress is static and is tested here on plain strings.
TEST(TemplateUtilAddress, TheCloudAddressGivesWayToTheLocalPath) {
	const auto url = QString("https://h.test/business/app/a.xlsx");
	struct Case {
		const char *name;
		QString json;
		QString from;
		QString to;
		QString expected;
	};
	// JSON may write a slash as "/" or "\/", so the address must be found in both forms. The new
	// path is escaped as it goes in: /w/"q\/x.xlsx is written as /w/\"q\\/x.xlsx. An empty address
	// leaves the text as it is.
	const Case cases[] = {
		{ "plain", "{\"excelPath\":\"" + url + "\"}", url, "/w/x.xlsx",
			"{\"excelPath\":\"/w/x.xlsx\"}" },
		{ "escaped slashes",
			"{\"excelPath\":\"https:\\/\\/h.test\\/business\\/app\\/a.xlsx\"}",
			url, "/w/x.xlsx", "{\"excelPath\":\"/w/x.xlsx\"}" },
		{ "a folder with quote and backslash",
			"{\"excelPath\":\"" + url + "\"}", url, "/w/\"q\\/x.xlsx",
			"{\"excelPath\":\"/w/\\\"q\\\\/x.xlsx\"}" },
		{ "not in the text", "{\"a\":1}", url, "/w/x.xlsx", "{\"a\":1}" },
		{ "empty text", QString(), url, "/w/x.xlsx", QString() },
		{ "empty address", "{\"a\":\"b\"}", QString(), "/w", "{\"a\":\"b\"}" },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		const auto result = TemplateUtil::ReplaceAddress(
			entry.json,
			entry.from,
			entry.to);
		EXPECT_EQ(result, entry.expected);
		// The name is a char pointer, so it is compared through std::string to match the text and
		// not the pointer. Parsing the result shows that it is still valid JSON and decodes to the
		// exact path.
		if (entry.name == std::string("a folder with quote and backslash")) {
			auto error = std::string();
			const auto parsed = Json::parse(result.toStdString(), error);
			EXPECT_TRUE(error.empty());
			EXPECT_EQ(parsed["excelPath"].string_value(), "/w/\"q\\/x.xlsx");
		}
	}
}

} // namespace template_open_test

namespace template_open_test {
namespace {

// The text element of a shown label, null when there is none.
[[nodiscard]] Graphics::Item::Text *FirstText(Graphics::View *view) {
	for (const auto item : view->labelScene()->items()) {
		// The cast gives null for items of other kinds, so the search passes over them. The result
		// belongs to the scene and must not be deleted by the caller.
		if (const auto text = dynamic_cast<Graphics::Item::Text*>(item)) {
			return text;
		}
	}
	return nullptr;
}

} // namespace

// Opens the same text twice, once with a font it can download and once with a name that cannot be
// found, and then compares the pictures of both tabs.
TEST_F(TemplateOpenTest, ACloudTemplateShowsItsDownloadedFontAndWorkbook) {
	const auto sans = ReadFile(
		"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
	// The test needs the DejaVu Sans file at this path on the machine. It stops here if the file
	// could not be read.
	ASSERT_FALSE(sans.isEmpty());
	const auto fonts = QTemporaryDir();
	ASSERT_TRUE(fonts.isValid());
	// The font is served under a name unlike its family. The checks can thus tell the saved file
	// name, "Sans One.ttf", from the family read out of the font, "DejaVu Sans".
	WriteFile(fonts.filePath("Sans One.ttf"), sans);
	_server.serveFolder("/fonts", fonts.path());
	const auto fontUrl = _server.url("/fonts/Sans%20One.ttf");
	const auto bytes = workbook();
	_server.route("/oss/business/app/excel/shelf.xlsx", FakeResponse::Ok(bytes));
	const auto address = _server.url("/oss/business/app/excel/shelf.xlsx");

	// Both details are alike but for the font id and name. The second still carries the font's
	// address, so the address by itself must not bring DejaVu Sans into the text.
	const auto detail = [&](int fontId, const QString &name) {
		return Detail(
			Base64(Document(address, { TextElement(fontId, name, fontUrl) })),
			{ Stock() },
			Json::object{
				{ "fileId", 8 },
				{ "fileUrl", address.toStdString() },
				{ "fileOriginalName", "shelf.xlsx" },
			});
	};
	answer(detail(77, "Sans One"));
	TemplateUtil().openFromCloud(kTemplateId, 0, QString(), QString());
	ASSERT_EQ(_tabs->count(), 1);
	// A QPointer turns null if the view is destroyed, which a plain pointer would not show after
	// the second open has run its event loop.
	const auto view = QPointer<Graphics::View>(_tabs->currentView());
	EXPECT_TRUE(view->isSaved());
	EXPECT_EQ(stockOf(view)->storageKind(), Graphics::StorageKind::Cloud);

	const auto font = SharedDatabase().getFirstObject<Database::Dao::RemoteFont>(
		"remote_font",
		Col("fontID") == int64(77));
	ASSERT_TRUE(font.has_value());
	EXPECT_EQ(font->fontDatabaseName, "DejaVu Sans");
	EXPECT_EQ(font->fontSavedName, "Sans One.ttf");
	const auto text = FirstText(view);
	ASSERT_NE(text, nullptr);
	EXPECT_EQ(text->fontModel().family(), "DejaVu Sans");
	// QFont keeps the name it was asked for even when another font stands in for it. QFontInfo
	// gives the family really used, so both are checked.
	EXPECT_EQ(QFontInfo(text->fontModel().font()).family(), "DejaVu Sans");

	const auto files = excelFiles();
	ASSERT_EQ(files.size(), 1);
	const auto document = view->labelScene()->excelDocument();
	ASSERT_NE(document, nullptr);
	EXPECT_EQ(document->path, _excelFolder + files[0]);

	// The same text in a font this machine lacks, in a tab of its own.
	answer(detail(0, "Missing Family"));
	TemplateUtil().openFromCloud(kTemplateId, 0, QString(), QString());
	ASSERT_EQ(_tabs->count(), 2);
	const auto fallback = QPointer<Graphics::View>(_tabs->currentView());
	ASSERT_NE(FirstText(fallback), nullptr);
	EXPECT_NE(
		QFontInfo(FirstText(fallback)->fontModel().font()).family(),
		"DejaVu Sans");

	const auto window = _main->window();
	window->show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
	// Switches to the tab of the given view and lets pending events run, so that the change is
	// shown before the grab. The whole window goes to the artifact, but only the viewport is
	// returned, as the tab bar would make the two pictures differ whatever the font.
	const auto shot = [&](Graphics::View *target, const QString &name) {
		auto result = QImage();
		for (auto i = 0; i != _tabs->count(); ++i) {
			if (_tabs->viewAt(i) == target) {
				_main->tabBar()->tabBar()->setCurrentIndex(i);
			}
		}
		EXPECT_EQ(_tabs->currentView(), target);
		QCoreApplication::processEvents();
		SaveArtifact(window->grab().toImage(), name);
		result = target->viewport()->grab().toImage();
		return result;
	};
	const auto downloaded = shot(view, "cloud_template_downloaded_font");
	const auto missing = shot(fallback, "cloud_template_fallback_font");
	// Images of different size compare as unequal, so without this check the next one could pass
	// for a reason other than the font.
	ASSERT_EQ(downloaded.size(), missing.size());
	EXPECT_NE(downloaded, missing);
}

} // namespace template_open_test

namespace template_open_test {

// The waits of an open run nested event loops in which the user keeps
// working: every open acts on the tab it made and on no other.
TEST_F(TemplateOpenTest, TabsOpenedAndClosedDuringTheWaitsKeepTheirOwnMarks) {
	const auto path = _dir.filePath("shelf.tavrio");
	const auto localId = storeLocal(path, "Shelf copy");
	ASSERT_GT(localId, 0);
	const auto kept = QPointer<Graphics::View>(
		_main->loadTemplateFromFile(path, -1, QString()));
	const auto closed = QPointer<Graphics::View>(
		_main->loadTemplateFromFile(path, -1, QString()));
	ASSERT_TRUE(kept && closed);
	// This tab is made unsaved so that an open that marks the wrong tab shows up as a changed
	// mark.
	kept->setSaved(false);
	const auto keptKind = stockOf(kept)->storageKind();

	const auto bytes = workbook();
	const auto address = _server.url("/oss/business/app/excel/slow.xlsx");
	auto slowBook = FakeResponse::Ok(bytes);
	// The replies take 300 ms and the timers fire after 100 ms, so the timers run while the open
	// is still waiting.
	slowBook.delayMs = 300;
	auto slowDetail = FakeResponse::Reply(Detail(
		Base64(Document(address)),
		{ Stock() },
		Json::object{
			{ "fileId", 12 },
			{ "fileUrl", address.toStdString() },
			{ "fileOriginalName", "slow.xlsx" },
		}));
	slowDetail.delayMs = 300;
	_server.route(kDetailPath, slowDetail);

	// In the detail's wait a tab goes and a local template comes; in the
	// workbook's wait another cloud template opens in full.
	auto local = QPointer<Graphics::View>();
	auto inner = QPointer<Graphics::View>();
	// The value -1 remains if a timer did not run, and then the count checks fail.
	auto tabsInDetailWait = -1;
	auto tabsInWorkbookWait = -1;
	// The lambdas hold references to locals of this test, so they must run before it returns. They
	// do so within the openFromCloud call below, which keeps the event loop going while it waits.
	QTimer::singleShot(100, _main, [&] {
		tabsInDetailWait = _tabs->count();
		// One tab goes and one comes, so the count is two before and after this step.
		_tabs->removeTabWithView(closed);
		TemplateUtil::openFromLocal(localId, 0);
		local = _tabs->currentView();
	});
	_server.route("/oss/business/app/excel/slow.xlsx", [&](const FakeRequest &) {
		// The timer starts when the workbook is asked for, which places the second interruption in
		// the workbook's wait and not in the detail's.
		QTimer::singleShot(100, _main, [&] {
			tabsInWorkbookWait = _tabs->count();
			auto quick = Detail(Base64(Document()));
			quick["templateId"] = kTemplateId + 1;
			quick["templateName"] = "Opened meanwhile";
			// This replaces the reply on the detail path. The outer open is not disturbed, as it
			// has its detail by the time it asks for the workbook.
			answer(quick);
			TemplateUtil().openFromCloud(kTemplateId + 1, 0, QString(), QString());
			inner = _tabs->currentView();
		});
		return slowBook;
	});
	auto outerUtil = TemplateUtil();
	outerUtil.openFromCloud(kTemplateId, 0, QString(), QString());

	EXPECT_EQ(tabsInDetailWait, 2);
	// Two tabs, the kept one and the local one: the outer open has not made its own tab yet while
	// its workbook is loading.
	EXPECT_EQ(tabsInWorkbookWait, 2);
	ASSERT_TRUE(local && inner);
	for (auto i = 0; i != _tabs->count(); ++i) {
		// If the closed view is already destroyed, closed.data() is null and this checks that no
		// tab has a null view.
		EXPECT_NE(_tabs->viewAt(i), closed.data()) << i;
	}
	// The sum is two at the start, minus the closed tab, plus the local, the inner and the outer
	// one.
	ASSERT_EQ(_tabs->count(), 4);
	const auto outer = _tabs->currentView();
	ASSERT_NE(outer, nullptr);
	EXPECT_NE(outer, inner.data());
	EXPECT_NE(outer, local.data());

	EXPECT_FALSE(kept->isSaved());
	EXPECT_EQ(stockOf(kept)->storageKind(), keptKind);
	EXPECT_TRUE(local->isSaved());
	EXPECT_EQ(stockOf(local)->storageKind(), Graphics::StorageKind::Local);
	EXPECT_TRUE(inner->isSaved());
	EXPECT_EQ(stockOf(inner)->storageKind(), Graphics::StorageKind::Cloud);
	EXPECT_EQ(stockOf(inner)->templateId(), kTemplateId + 1);
	// The inner template names no workbook, so one bound here would have come from the outer open.
	EXPECT_EQ(inner->labelScene()->excelDocument(), nullptr);
	EXPECT_TRUE(outer->isSaved());
	EXPECT_EQ(stockOf(outer)->storageKind(), Graphics::StorageKind::Cloud);
	EXPECT_EQ(stockOf(outer)->templateId(), kTemplateId);
	const auto document = outer->labelScene()->excelDocument();
	ASSERT_NE(document, nullptr);
	EXPECT_EQ(ReadFile(document->path), bytes);
}

// An open whose wait ends at ten tabs is refused and marks none of them.
TEST_F(TemplateOpenTest, AnOpenRefusedAfterItsWaitMarksNoOtherTab) {
	const auto path = _dir.filePath("shelf.tavrio");
	ASSERT_GT(storeLocal(path, "Shelf copy"), 0);
	// Nine tabs leave room for one more, so the open starts below the limit and reaches it only
	// because of the tab added in its wait.
	for (auto i = 0; i != 9; ++i) {
		ASSERT_NE(_main->loadTemplateFromFile(path, -1, QString()).data(), nullptr);
	}
	auto slow = FakeResponse::Reply(Detail(Base64(Document())));
	slow.delayMs = 300;
	_server.route(kDetailPath, slow);
	auto last = QPointer<Graphics::View>();
	QTimer::singleShot(100, _main, [&] {
		last = _main->loadTemplateFromFile(path, -1, QString());
		if (last) {
			// The tenth tab is current and unsaved when the wait ends. An open that marked the
			// current tab without having made one of its own would turn this mark to saved.
			last->setSaved(false);
		}
	});
	auto toasts = ToastRecorder();
	TemplateUtil().openFromCloud(kTemplateId, 0, QString(), QString());

	ASSERT_TRUE(last);
	EXPECT_EQ(_tabs->count(), 10);
	EXPECT_EQ(_tabs->currentView(), last.data());
	EXPECT_FALSE(last->isSaved());
	for (auto i = 0; i != 10; ++i) {
		// The ten tabs came from a local file, so the Cloud kind on one of them would be a trace
		// of the refused open.
		EXPECT_NE(
			stockOf(_tabs->viewAt(i))->storageKind(),
			Graphics::StorageKind::Cloud) << i;
	}
	ASSERT_EQ(Shown(toasts).size(), 1u);
	EXPECT_EQ(Shown(toasts)[0].text, "Maximum 10 tabs allowed!");
}

} // namespace template_open_test
