/*
 * Drives TemplateUtil against a fake HTTP server, a fake storage service and the shared database:
 * opening industry templates and print records, fetching a cloud template into a file, copying
 * cloud and local templates, and deleting entries of several sources. TemplateServicesTest holds
 * the row and file helpers; TemplateCopyTest and TemplateDeleteTest derive from it and add their
 * own routes and listeners. A test routes a canned reply, makes the call, then compares the
 * request sent, the rows, the files on disk, the tabs and the toasts. Rows, files, tabs and hit
 * counts pile up within a test, so many checks compare with a value read just before the call.
 */
#include "Util/template_util.h"

#include "Data/data_login.h"
#include "Database/dao.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "Storage/storage.h"
#include "base/json.h"
#include "core/core_settings.h"
#include "core/settings.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "support/fake_http_server.h"
#include "support/fake_storage_service.h"
#include "support/scoped_waits.h"
#include "support/storage_client.h"
#include "support/test_artifacts.h"
#include "support/test_files.h"
#include "support/toast_recorder.h"
#include "util/template_suite.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <gsl/gsl>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace template_services_test {
namespace {

using namespace template_tests;
using Language = Core::Settings::Language;
using Result = TemplateUtil::Result;
using Results = std::vector<Result>;

// These paths serve both as route keys and as the keys for hits() and last(), so the answer set up
// for a path and the check on its requests have to use the same constant.
constexpr auto kScenePath = "/template/getTemplateById";
constexpr auto kPrintPath = "/printHistory/queryInfo";
constexpr auto kCatalogue = "/label/getPreciseLabel";
constexpr auto kAdd = "/savedTemplate/add";
constexpr auto kDeleteCloud = "/savedTemplate/delete";
constexpr auto kDeletePrint = "/printHistory/deleteHistory";
constexpr auto kCloudList = "/savedTemplate/listTemplate";
constexpr auto kPrintList = "/printHistory/list";
// Two different ids, so a recordId() check tells which request's id reached the opened document.
constexpr auto kSceneId = 3301;
constexpr auto kPrintId = 5501;

// An industry template's detail: its stock list and its document.
[[nodiscard]] Json::object SceneDetail(
		Json::array labels,
		const Json &json) {
	// `json` goes in unchanged: a usable document must already be Base64 text, while a case for a
	// bad reply can pass 5 or an empty string.
	return Json::object{
		{ "labelList", std::move(labels) },
		{ "json", json },
	};
}

// Width and height are Json instead of text so that a case can send "50" or 50 and show that the
// type changes the result. A null size leaves the labelSize key out, which gives another outcome
// than a labelSize that is present but not used.
[[nodiscard]] Json::object SceneStock(
		int type,
		const Json &size,
		const Json &width,
		const Json &height) {
	auto result = Json::object{
		{ "labelType", type },
		{ "width", width },
		{ "height", height },
	};
	if (!size.is_null()) {
		result["labelSize"] = size;
	}
	return result;
}

// A document whose "size" is `size`, dropped when null.
[[nodiscard]] Json::object DocumentWithSize(const Json &size) {
	// A null becomes a missing key and not a "size" that holds null, since a reader can tell those
	// two documents apart.
	auto result = Document();
	if (size.is_null()) {
		result.erase("size");
	} else {
		result["size"] = size;
	}
	return result;
}

// Base fixture for the tests here. Its read helpers query the database or the disk at the moment
// of the call and return copies, so a result kept in a variable is a snapshot that later calls do
// not change.
class TemplateServicesTest : public TemplateSuite {
protected:
	// The base runs first, so these two settings override whatever it leaves. English is needed
	// because "-Copy" and the toasts are compared as literal text, and the marker "start" lets a
	// test see the current label id being replaced.
	void SetUp() override {
		TemplateSuite::SetUp();
		_application.settings().language = Language::English;
		_application.settings().currentLabelId = QString("start");
	}

	// Callers depend on the ascending ids: back() is taken as the row inserted last, and rows[1]
	// as the copy of rows[0].
	[[nodiscard]] std::vector<TemplateRecord> templates() const {
		return SharedDatabase().getAllObjects<TemplateRecord>(
			"templateRecord",
			{},
			{ { "id", Database::Sql::Order::Ascending } });
	}
	// Callers append a file name directly, so the setting has to end with a separator. The same
	// goes for labelFolder().
	[[nodiscard]] QString userFolder() const {
		return _application.settings().userFolder.current();
	}
	[[nodiscard]] QString labelFolder() const {
		return _application.settings().labelFolder.current();
	}
	// Every file below the working folder's "Tavrio/File/".
	[[nodiscard]] std::set<QString> files() const {
		// Hidden entries are listed too, so a leftover with a dot name would show in a before and
		// after comparison. The paths begin with gWorkingDir as spelled, and have to match the
		// spelling stored in the rows for the set comparisons to hold.
		auto result = std::set<QString>();
		auto it = QDirIterator(
			gWorkingDir + "Tavrio/File/",
			QDir::Files | QDir::Hidden | QDir::System,
			QDirIterator::Subdirectories);
		while (it.hasNext()) {
			result.insert(it.next());
		}
		return result;
	}
	// The files of `after` that `before` lacks, and the other way.
	[[nodiscard]] static std::set<QString> Minus(
			const std::set<QString> &a,
			const std::set<QString> &b) {
		// One-sided: (after, before) gives the files made and (before, after) those removed. A
		// test needs both directions to show that nothing else changed.
		auto result = std::set<QString>();
		for (const auto &path : a) {
			if (!b.count(path)) {
				result.insert(path);
			}
		}
		return result;
	}

	// A local template as the program saves one, with its preview (empty
	// when `preview` is empty); the row's id.
	[[nodiscard]] int storeWithPreview(
			const QString &name,
			const QByteArray &preview) {
		// The counter keeps file stems apart when names repeat within a test: "Shelf" and then
		// "Bare" give the stems Shelf1 and Bare2, while the template name itself stays without a
		// number.
		const auto stem = name + QString::number(++_stored);
		const auto path = userFolder() + stem + ".tavrio";
		const auto id = storeLocal(path, name);
		// 0 stands for failure here and in the return below, so a caller's check for an id above 0
		// covers both the insert and the update.
		if (id <= 0) {
			return 0;
		}
		const auto image = labelFolder() + stem + ".png";
		WriteFile(image, preview);
		// The row just inserted is read back and changed, not built anew, so the columns
		// storeLocal() filled in survive the update. The dereference relies on that insert having
		// succeeded.
		auto row = *SharedDatabase().getFirstObject<TemplateRecord>(
			"templateRecord",
			Col("id") == int64(id));
		row.image = image.toStdString();
		row.labelName = "Shelf stock";
		row.msgKey = "keys";
		return SharedDatabase().updateObject(
			"templateRecord",
			row,
			Col("id") == int64(id)) ? id : 0;
	}
	// The result is the recent row's own key, which MakeEntry() takes as `id` for a recent entry;
	// the template behind it is named by `templateId`. The latter is stored as uint32, so it must
	// not be negative.
	int recentRow(
			int templateId,
			bool cloud,
			const QString &image) {
		auto row = RecentlyUsed();
		row.isAutoIncrement = true;
		row.templateId = uint32(templateId);
		row.isCloud = cloud;
		row.image = image.toStdString();
		row.cdt = row.udt = 100;
		EXPECT_TRUE(SharedDatabase().insertObject("recentlyUsed", row));
		return int(row.lastInsertedRowID);
	}

	// The stored stock of that id, or a record with an empty name.
	[[nodiscard]] Database::Dao::Label labelRow(const QString &id) const {
		// A missing row reads like a default record, so an expected empty or false field does not
		// prove that the row exists. Check a field with a value beside it, or query the table
		// directly.
		const auto row = SharedDatabase().getFirstObject<Database::Dao::Label>(
			"label",
			Col("labelId") == id.toStdString());
		return row.value_or(Database::Dao::Label());
	}

	int _stored = 0;

};

} // namespace

// Follows one industry template from the detail request through the catalogue lookup by label name
// to the stored stock row and the new, unsaved tab.
TEST_F(TemplateServicesTest, AnIndustryTemplateOpensUnsavedFromTheLanguagesCollection) {
	auto document = Document(QString(), { TextElement(0, "Sans", "") });
	// previewUrl and sceneType are missing here but present in the catalogue's reply, and
	// elementSelectColor is the other way round, so the stored row shows which reply a field was
	// taken from.
	document["size"] = Json::object{
		{ "labelId", kStockId },
		{ "labelName", "Shelf" },
		{ "width", 50 },
		{ "height", 30 },
		{ "editTop", 1.5 },
		{ "editLeft", 2 },
		{ "elementSelectColor", "#ff0000" },
	};
	_server.route(kScenePath, FakeResponse::Reply(SceneDetail(
		{ SceneStock(2, "ignored", "50", "30") },
		Base64(document))));
	_server.route(kCatalogue, FakeResponse::Reply(Json::object{
		{ "labelId", 880 },
		{ "labelName", "Shelf" },
		{ "labelType", 2 },
		{ "width", "50" },
		{ "height", "30" },
		{ "previewUrl", "https://img.tavrio.test/shelf.png" },
		{ "sceneType", "1,10" },
	}));

	auto util = TemplateUtil();
	auto events = Results();
	auto lifetime = rpl::lifetime();
	// Subscribed before the call so that an event fired during it would be caught. The list must
	// still be empty at the end: opening reports through its return value and toasts.
	util.events() | rpl::with_next([&](Result value) {
		events.push_back(value);
	}, lifetime);
	auto toasts = ToastRecorder();
	ASSERT_TRUE(util.openFromSceneRecord("Shelf (industry)", kSceneId));

	const auto request = _server.last(kScenePath);
	// An ASSERT and not an EXPECT, because the lines below dereference the pointer.
	ASSERT_NE(request, nullptr);
	EXPECT_EQ(request->queryItem("languageType"), "3");
	EXPECT_EQ(request->queryItem("templateId"), QString::number(kSceneId));
	// The industry detail is asked for without the token, unlike a print record, whose request
	// must carry it.
	EXPECT_FALSE(request->hasHeader("Authorization"));
	EXPECT_EQ(_server.last(kCatalogue)->queryItem("labelName"), "Shelf");

	ASSERT_EQ(_tabs->count(), 1);
	const auto view = _tabs->currentView();
	EXPECT_FALSE(view->isSaved());
	// The document keeps the template's id although nothing is saved, so a set recordId() must not
	// be read as a sign of a saved document.
	EXPECT_EQ(stockOf(view)->recordId(), kSceneId);
	EXPECT_EQ(stockOf(view)->storageKind(), Graphics::StorageKind::Unsaved);
	const auto stored = labelRow(kStockId);
	// Joined from the list's texts: "50", "*", "30" and "mm". The list's own labelSize, "ignored",
	// is not used for type 2.
	EXPECT_EQ(stored.labelSize, "50*30mm");
	// The document's editTop of 1.5 is stored as 0 while its editLeft of 2 is kept as 2, so the
	// fraction does not carry over to the row.
	EXPECT_EQ(stored.editTop, 0.);
	EXPECT_EQ(stored.editLeft, 2.);
	EXPECT_EQ(stored.previewUrl, "https://img.tavrio.test/shelf.png");
	EXPECT_EQ(stored.sceneType, "1,10");
	EXPECT_EQ(stored.elementSelectColor, "#ff0000");
	EXPECT_EQ(_application.settings().currentLabelId.current(), kStockId);
	EXPECT_TRUE(recent().empty());
	EXPECT_TRUE(events.empty());
	EXPECT_TRUE(Shown(toasts).empty());

	const auto window = _main->window();
	window->show();
	// Waiting for the window to be exposed and then draining the event queue lets the new tab lay
	// itself out before grab() takes the picture.
	ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
	QCoreApplication::processEvents();
	SaveArtifact(window->grab().toImage(), "industry_template_opened");

	// Another interface language asks for that language's template.
	_application.settings().language = Language::Japanese;
	// Opening the same id again adds a second tab instead of switching to the first.
	ASSERT_TRUE(util.openFromSceneRecord("Shelf", kSceneId));
	EXPECT_EQ(_server.last(kScenePath)->queryItem("languageType"), "9");
	EXPECT_EQ(_tabs->count(), 2);
}

// The size text is made in two steps. Type 1 takes labelSize without its first "mm", so
// "50mm*30mm" becomes "50*30mm", and type 2 joins width and height, but a stock without labelSize
// gets no text. Then the catalogue's labelSize, if it has one, replaces the result.
TEST_F(TemplateServicesTest, IndustryStocksTakeTheirSizeFromTheListAndTheCatalogue) {
	struct Case {
		const char *name;
		Json stock;
		Json catalogueSize; // null: the catalogue does not know the label
		QString labelSize;
	};
	// The number 50 read as text gives an empty string, so joining "", "*", "" and "mm" leaves
	// "*mm". The case after it sends the same stock and shows the catalogue's "60*40mm" taking
	// over.
	const Case cases[] = {
		{ "type 1 drops the first mm",
			SceneStock(1, "50mm*30mm", "9", "9"), Json(), "50*30mm" },
		{ "other types join width and height",
			SceneStock(2, "ignored", "50", "30"), Json(), "50*30mm" },
		{ "numbers read as text are empty",
			SceneStock(2, "ignored", 50, 30), Json(), "*mm" },
		{ "the catalogue's size replaces it",
			SceneStock(2, "ignored", 50, 30), "60*40mm", "60*40mm" },
		{ "no size text without labelSize",
			SceneStock(2, Json(), "50", "30"), Json(), "" },
		{ "unless the catalogue has one",
			SceneStock(2, Json(), "50", "30"), "70*20mm", "70*20mm" },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		// The cases store their stock under one label id, so the row of the case before has to go
		// or its labelSize could pass for this one's.
		ASSERT_TRUE(SharedDatabase().deleteObjects("label"));
		_server.route(kScenePath, FakeResponse::Reply(SceneDetail(
			{ entry.stock },
			Base64(Document()))));
		// A refusal stands for an unknown label. The open must still succeed and keep the size
		// made from the list.
		_server.route(kCatalogue, entry.catalogueSize.is_null()
			? FakeResponse::Code(500)
			: FakeResponse::Reply(Json::object{
				{ "labelType", 1 },
				{ "labelSize", entry.catalogueSize },
			}));
		// Counted from before the call because hits add up over the loop; one open makes one
		// catalogue request, answered or not.
		const auto asked = _server.hits(kCatalogue);
		ASSERT_TRUE(TemplateUtil().openFromSceneRecord("Shelf", kSceneId));
		EXPECT_EQ(_server.hits(kCatalogue), asked + 1);
		EXPECT_EQ(QString::fromStdString(labelRow(kStockId).labelSize),
			entry.labelSize);
	}

	// Without a label name the catalogue is asked for "Custom Label",
	// and the type comes from the document when the list has none.
	auto unnamed = Document();
	unnamed["labelType"] = 4;
	// The size names a label id but no label name, which triggers the "Custom Label" fallback. The
	// type of 4 sits at the top of the document, since the list entry below holds just a width.
	unnamed["size"] = Json::object{ { "labelId", "881" } };
	_server.route(kScenePath, FakeResponse::Reply(SceneDetail(
		{ Json::object{ { "width", "50" } } },
		Base64(unnamed))));
	ASSERT_TRUE(TemplateUtil().openFromSceneRecord("Shelf", kSceneId));
	EXPECT_EQ(_server.last(kCatalogue)->queryItem("labelName"), "Custom Label");
	// Filed under the document's "881", as the list entry has no id of its own.
	const auto row = labelRow("881");
	EXPECT_EQ(row.labelName, "Custom Label");
	EXPECT_EQ(row.labelType, 4);
}

// A dropped connection is told apart from a reply that arrived: the first shows "Network error" as
// a warning, while a refusal, a missing or empty labelList and a missing or empty json are shown
// as a deleted template. The call returns false with one toast and no tab in both groups.
TEST_F(TemplateServicesTest, UnusableIndustryRepliesSayWhyAndOpenNothing) {
	const auto stock = SceneStock(2, "x", "50", "30");
	const auto document = Base64(Document());
	struct Case {
		const char *name;
		FakeResponse response;
		QString toast;
		Ui::Toast::IconType type = Ui::Toast::Failure;
	};
	const auto deleted = QString("This template has been deleted");
	const Case cases[] = {
		{ "network error", FakeResponse::Drop(),
			"Network error", Ui::Toast::Warning },
		{ "refused", FakeResponse::Code(500), deleted },
		{ "data no object", FakeResponse::Reply(Json::array{ 1 }), deleted },
		{ "no labelList", FakeResponse::Reply(
			Json::object{ { "json", document } }), deleted },
		{ "empty labelList", FakeResponse::Reply(
			SceneDetail({}, document)), deleted },
		{ "labelList no array", FakeResponse::Reply(Json::object{
			{ "labelList", "x" }, { "json", document } }), deleted },
		{ "empty json", FakeResponse::Reply(SceneDetail({ stock }, "")),
			deleted },
		{ "json no text", FakeResponse::Reply(SceneDetail({ stock }, 5)),
			deleted },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		_server.route(kScenePath, entry.response);
		auto toasts = ToastRecorder();
		EXPECT_FALSE(TemplateUtil().openFromSceneRecord("Shelf", kSceneId));
		const auto shown = Shown(toasts);
		ASSERT_EQ(shown.size(), 1u);
		EXPECT_EQ(shown[0].text, entry.toast);
		EXPECT_EQ(shown[0].type, entry.type);
		EXPECT_EQ(_tabs->count(), 0);
	}
	// The stock row must not be written before the reply is found usable, so the table is still
	// empty after the whole loop.
	EXPECT_TRUE(SharedDatabase().getAllObjects<Database::Dao::Label>(
		"label").empty());

	// A failed catalogue still opens; a document sent as plain JSON is
	// still Base64-decoded, and opens nothing.
	_server.route(kCatalogue, FakeResponse::Drop());
	_server.route(kScenePath, FakeResponse::Reply(SceneDetail(
		{ stock },
		document)));
	auto toasts = ToastRecorder();
	EXPECT_TRUE(TemplateUtil().openFromSceneRecord("Shelf", kSceneId));
	EXPECT_EQ(_tabs->count(), 1);
	// The return value says that the reply was accepted, not that a tab appeared: decoding plain
	// JSON as Base64 yields no document, so the call gives true while the count stays at 1.
	_server.route(kScenePath, FakeResponse::Reply(SceneDetail(
		{ stock },
		Json(Document()).dump())));
	EXPECT_TRUE(TemplateUtil().openFromSceneRecord("Shelf", kSceneId));
	EXPECT_EQ(_tabs->count(), 1);
	EXPECT_TRUE(Shown(toasts).empty());
}

// Unlike an industry template, a print record is fetched with the token, asks the catalogue
// nothing, opens as saved and takes its stock from the document alone.
TEST_F(TemplateServicesTest, APrintRecordOpensSavedOnTheStockOfItsDocument) {
	auto document = DocumentWithSize(Json::object{
		{ "labelId", kStockId },
		{ "labelName", "Shelf" },
		{ "width", 50 },
		{ "height", 30 },
		{ "editRight", 3 },
		{ "isCustom", true },
		{ "sceneType", "10" },
	});
	// Set so that the stored labelType of 2 below can be told from the 3 expected at the end of
	// the test, where the document is left without this change.
	document["editorType"] = 2;
	document["layers"] = Json::array{ TextElement(0, "Sans", "") };
	_server.route(kPrintPath, FakeResponse::Reply(Json::object{
		{ "json", Base64(document) },
	}));
	auto toasts = ToastRecorder();
	TemplateUtil().openFromPrintRecord("Printed shelf", kPrintId);

	const auto request = _server.last(kPrintPath);
	ASSERT_NE(request, nullptr);
	EXPECT_EQ(request->header("Authorization"), kToken);
	// The id is the sole query item; no languageType goes along as it does for an industry
	// template.
	ASSERT_EQ(request->queryItems().size(), 1u);
	EXPECT_EQ(request->queryItem("id"), QString::number(kPrintId));
	EXPECT_EQ(_server.hits(kCatalogue), 0);

	ASSERT_EQ(_tabs->count(), 1);
	const auto view = _tabs->currentView();
	EXPECT_TRUE(view->isSaved());
	EXPECT_EQ(stockOf(view)->recordId(), kPrintId);
	const auto stored = labelRow(kStockId);
	EXPECT_EQ(stored.labelType, 2);
	EXPECT_TRUE(stored.isCustom);
	EXPECT_EQ(stored.editRight, 3.);
	EXPECT_EQ(stored.sceneType, "10");
	// Width 50 and height 30 are not joined into a size text on this path, so labelSize stays
	// empty although both numbers are known.
	EXPECT_EQ(stored.labelSize, "");
	EXPECT_TRUE(recent().empty());
	EXPECT_TRUE(Shown(toasts).empty());

	const auto window = _main->window();
	window->show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
	QCoreApplication::processEvents();
	SaveArtifact(window->grab().toImage(), "print_record_opened");

	// "isCustom" 1 is no boolean; without "size" the name stays empty.
	auto numbered = DocumentWithSize(Json::object{
		{ "labelId", "882" },
		{ "isCustom", 1 },
	});
	_server.route(kPrintPath, FakeResponse::Reply(Json::object{
		{ "json", Base64(numbered) },
	}));
	TemplateUtil().openFromPrintRecord("Printed", kPrintId);
	ASSERT_EQ(_tabs->count(), 2);
	EXPECT_FALSE(labelRow("882").isCustom);
	// The fallback name applies when "size" is there but has no labelName. When "size" itself is
	// missing, as in the next reply, the name stays empty.
	EXPECT_EQ(labelRow("882").labelName, "Custom Label");
	_server.route(kPrintPath, FakeResponse::Reply(Json::object{
		{ "json", Base64(DocumentWithSize(Json())) },
	}));
	TemplateUtil().openFromPrintRecord("Printed", kPrintId);
	// Without "size" there is no label id, so the row is filed under the empty one. It is read
	// directly because labelRow() would return the same blank fields for a row that does not
	// exist.
	const auto bare = SharedDatabase().getFirstObject<Database::Dao::Label>(
		"label",
		Col("labelId") == std::string());
	ASSERT_TRUE(bare.has_value());
	EXPECT_EQ(bare->labelName, "");
	EXPECT_FALSE(bare->isCustom);
	EXPECT_EQ(bare->labelType, 3);
}

// Trouble with the workbook does not keep these records from opening. A missing or undecodable
// document does, and without a toast, unless the request itself was refused or dropped.
TEST_F(TemplateServicesTest, PrintRecordsWithoutTheirWorkbookOrDocument) {
	const auto document = Base64(Document());
	struct Case {
		const char *name;
		FakeResponse response;
		QStringList toasts;
		int tabs = 0;
	};
	// A fileId of 5 with an empty fileUrl is the workbook case that shows a toast. A record
	// without a fileId and a fileId of 1 both count as having no workbook and open without one.
	const Case cases[] = {
		{ "a workbook the cloud lost", FakeResponse::Reply(Json::object{
			{ "json", document },
			{ "excelFile", Json::object{
				{ "fileId", 5 },
				{ "fileUrl", "" },
				{ "fileOriginalName", "data.xlsx" } } } }),
			{ "Excel source file deleted" }, 1 },
		{ "a workbook record without its id", FakeResponse::Reply(
			Json::object{
				{ "json", document },
				{ "excelFile", Json::object{ { "fileUrl", "https://x/a.xlsx" } } } }),
			{}, 1 },
		{ "workbook 1 is none", FakeResponse::Reply(Json::object{
			{ "json", document },
			{ "excelFile", Json::object{ { "fileId", 1 } } } }),
			{}, 1 },
		{ "plain JSON is still decoded", FakeResponse::Reply(Json::object{
			{ "json", Json(Document()).dump() } }), {}, 0 },
		{ "no document", FakeResponse::Reply(Json::object{}), {}, 0 },
		{ "data no object", FakeResponse::Reply(Json::array{}), {}, 0 },
		{ "refused", FakeResponse::Code(404),
			{ "This template has been deleted" }, 0 },
		{ "network error", FakeResponse::Drop(), { "Network error" }, 0 },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		// Tabs opened by earlier cases stay open, so the expected count is relative to this one.
		const auto before = _tabs->count();
		_server.route(kPrintPath, entry.response);
		auto toasts = ToastRecorder();
		TemplateUtil().openFromPrintRecord("Printed", kPrintId);
		auto texts = QStringList();
		for (const auto &shown : Shown(toasts)) {
			texts.push_back(shown.text);
		}
		EXPECT_EQ(texts, entry.toasts);
		ASSERT_EQ(_tabs->count(), before + entry.tabs);
		if (entry.tabs) {
			EXPECT_TRUE(_tabs->currentView()->isSaved());
			// Nothing of an unusable workbook may stay bound: the scene has no Excel document
			// here, and the table checked after the loop has no row.
			EXPECT_EQ(_tabs->currentView()->labelScene()->excelDocument(),
				nullptr);
		}
	}
	EXPECT_TRUE(excelRows().empty());
}

// getCloudTemplateToFile() returns nothing and answers through events(), with one Result per call
// that carries the status in its second field. The three cases that aim at `kept` must leave it
// untouched.
TEST_F(TemplateServicesTest, ACloudTemplateGoesToAFileWithOneEventPerCall) {
	const auto text = QString::fromStdString(Json(Document()).dump());
	const auto path = userFolder() + "download.tavrio";
	const auto kept = userFolder() + "kept.tavrio";
	WriteFile(kept, "before");
	struct Case {
		const char *name;
		FakeResponse response;
		QString path;
		int status = 0;
	};
	// On Linux no folder can be made under /proc, even by root, so the unwritable case also fails
	// to write where the tests run with full rights.
	const Case cases[] = {
		{ "written", FakeResponse::Reply(Detail(Base64(Document()))),
			path, TemplateUtil::kDone },
		{ "network error", FakeResponse::Drop(), path,
			TemplateUtil::kNetworkFailed },
		{ "data an array", FakeResponse::Reply(Json::array{ 1 }), path,
			TemplateUtil::kNoDetail },
		{ "empty document", FakeResponse::Reply(Detail("")), kept,
			TemplateUtil::kEmptyDocument },
		{ "plain JSON is decoded too", FakeResponse::Reply(
			Detail(text.toStdString())), kept,
			TemplateUtil::kEmptyDocument },
		{ "an unwritable place", FakeResponse::Reply(
			Detail(Base64(Document()))), "/proc/tavrio/x.tavrio",
			TemplateUtil::kNotWritten },
		{ "refused", FakeResponse::Code(500), kept,
			TemplateUtil::kRefused },
	};
	auto util = TemplateUtil();
	auto events = Results();
	auto lifetime = rpl::lifetime();
	util.events() | rpl::with_next([&](Result value) {
		events.push_back(value);
	}, lifetime);
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		// Cleared before the call, since the wait below ends on the first event and one left from
		// the last case would end it at once.
		events.clear();
		_server.route(kDetailPath, entry.response);
		util.getCloudTemplateToFile(kTemplateId, entry.path);
		ASSERT_TRUE(SpinUntil([&] { return !events.empty(); }));
		// The extra 50 ms leave room for a second event, which the comparison with a list of one
		// would then catch.
		QTest::qWait(50);
		EXPECT_EQ(events, (Results{ { 1, entry.status, 0 } }));
		EXPECT_EQ(_server.last(kDetailPath)->header("Authorization"), kToken);
	}
	// The first case wrote this file and the next two aimed failing replies at it, so the match
	// also shows that they left it alone. It is compared with what templateBytes() makes of the
	// JSON text, not with the Base64 that was sent.
	EXPECT_EQ(ReadFile(path), Storage::Storage::templateBytes(text));
	EXPECT_EQ(ReadFile(kept), "before");
	EXPECT_FALSE(QFileInfo::exists("/proc/tavrio/x.tavrio"));

	// Replies in flight fire as they arrive, and one that arrives after
	// its object went still writes but fires nowhere.
	events.clear();
	auto slow = FakeResponse::Reply(Detail(Base64(Document())));
	slow.delayMs = 300;
	// With the query in the route, two calls on one object get different answers: id 1 a usable
	// document after 300 ms, id 2 an empty one at once.
	_server.route(QString(kDetailPath) + "?templateId=1", slow);
	_server.route(QString(kDetailPath) + "?templateId=2",
		FakeResponse::Reply(Detail("")));
	util.getCloudTemplateToFile(1, userFolder() + "slow.tavrio");
	util.getCloudTemplateToFile(2, userFolder() + "quick.tavrio");
	ASSERT_TRUE(SpinUntil([&] { return events.size() == 2; }));
	// Id 2 was asked second but answers first, so its status 3 for an empty document comes before
	// the 0 of the written one. Events follow the order of the replies, not of the calls.
	EXPECT_EQ(events, (Results{ { 1, 3, 0 }, { 1, 0, 0 } }));

	auto gone = std::make_unique<TemplateUtil>();
	auto ended = false;
	// start() is used for its last handler, which tells when the stream ends. The stream has to
	// end as the object goes, while the delayed reply is still on its way and writes late.tavrio
	// afterwards.
	gone->events().start(
		[](Result) {},
		[](rpl::no_error) {},
		[&] { ended = true; },
		lifetime);
	gone->getCloudTemplateToFile(1, userFolder() + "late.tavrio");
	gone = nullptr;
	EXPECT_TRUE(ended);
	ASSERT_TRUE(SpinUntil([&] {
		return QFileInfo::exists(userFolder() + "late.tavrio");
	}));
}

namespace {

using SaveEvent = std::tuple<int, int, int, int>;

// The cloud copies: the storage service and the session's save events.
class TemplateCopyTest : public TemplateServicesTest {
protected:
	// Routes a copy that succeeds from end to end; tests replace single routes to break one step.
	// The storage client has to be there before a copy can upload its preview, so setup stops
	// without it.
	void SetUp() override {
		TemplateServicesTest::SetUp();
		ASSERT_NE(UseStorageClient(), nullptr);
		// The id 77 comes back as the last field of the save event, which ties the event to this
		// reply.
		_server.route(kAdd, FakeResponse::Reply(
			Json::object{ { "templateId", 77 } }));
		_server.route(kCloudList, FakeResponse::Code(200));
		_server.route("/pics/shelf.png", FakeResponse::Ok(_picture));
		// A cached preview would keep the copy from fetching the picture, and the hit counts in
		// the tests would no longer fit.
		QFile::remove(labelFolder() + "shelf.png");
		// The events come from the login singleton and not from an object of this fixture, so the
		// subscription is tied to _lifetime; otherwise the handler could run with a `this` that is
		// gone.
		Data::Login::getInstance()->saveEvents(
		) | rpl::with_next([=](SaveEvent event) {
			_saved.push_back(event);
		}, _lifetime);
		_util.events() | rpl::with_next([=](Result value) {
			_results.push_back(value);
		}, _lifetime);
	}

	// The detail's own 70 by 20 differs from the 50 by 30 and 60 by 40 that the tests expect, so a
	// body that took its size from here would stand out.
	[[nodiscard]] Json::object source(
			Json document = Document(),
			Json::array labels = { Stock() }) const {
		auto result = Detail(Base64(document), std::move(labels));
		result["templateName"] = "Shelf";
		result["templateKeys"] = "shelf,keys";
		result["labelType"] = 2;
		result["imageUrl"] = _server.url("/pics/shelf.png").toStdString();
		result["width"] = 70;
		result["height"] = 20;
		return result;
	}
	// Copies the cloud template the server now answers with and returns
	// the body of the add it made, null when none came; without `adds`
	// it gives the copy its time to fail.
	[[nodiscard]] Json copy(const Json &detail, bool adds = true) {
		// The counters are read before the call so that requests of an earlier copy are not taken
		// for this one's. Where no add is expected there is nothing to wait for, so the detail
		// request is awaited and then 500 ms are given for an unwanted add to turn up.
		answer(detail);
		const auto before = _server.hits(kAdd);
		const auto asked = _server.hits(kDetailPath);
		_util.copyCloudTemplate(kTemplateId);
		if (adds) {
			EXPECT_TRUE(SpinUntil([&] { return _server.hits(kAdd) > before; }));
		} else {
			EXPECT_TRUE(SpinUntil([&] {
				return _server.hits(kDetailPath) > asked;
			}));
			QTest::qWait(500);
		}
		// A wait that ran out also ends in null, so callers check is_object() before they read
		// fields.
		return (_server.hits(kAdd) > before)
			? _server.last(kAdd)->json()
			: Json();
	}

	FakeStorageService _storage = FakeStorageService(_server);
	ScopedWaits _waits = ScopedWaits(20);
	// Plain bytes and no real image: the preview is passed on as it is and compared byte for byte.
	QByteArray _picture = QByteArray(100, 'p');
	TemplateUtil _util;
	std::vector<SaveEvent> _saved;
	Results _results;
	// Declared last so that it is destroyed first: both subscriptions end before the vectors they
	// fill and the TemplateUtil they listen to.
	rpl::lifetime _lifetime;

};

} // namespace

// Traces one copy to its end: detail request, picture fetched into the label folder, upload under
// a fresh name, add request, then a save event with the new id.
TEST_F(TemplateCopyTest, ACloudCopyUploadsThePreviewAgainAndAddsTheCopy) {
	auto body = copy(source());
	ASSERT_TRUE(body.is_object());
	EXPECT_EQ(body["templateName"].string_value(), "Shelf-Copy");
	EXPECT_EQ(body["templateKeys"].string_value(), "shelf,keys");
	EXPECT_EQ(body["labelId"], Json(880));
	EXPECT_EQ(body["labelType"], Json(2));
	// The sizes go out as text while the label's id and type are numbers, so the expected values
	// have to be of the matching Json type.
	EXPECT_EQ(body["labelWidth"], Json("50"));
	EXPECT_EQ(body["labelHeight"], Json("30"));
	EXPECT_EQ(body["json"].string_value(), Base64(Document()));
	EXPECT_EQ(body["customLabelName"], Json(""));
	EXPECT_EQ(body["customLabelSize"], Json(""));
	// No workbook is written as flag 0 together with id -1; the two have to agree.
	EXPECT_EQ(body["excelFileFlag"], Json(0));
	EXPECT_EQ(body["excelFileId"], Json(-1));
	EXPECT_EQ(_server.last(kAdd)->header("Authorization"), kToken);

	const auto imageUrl = QString::fromStdString(body["imageUrl"].string_value());
	// The upload's name differs from run to run, so the address is matched by its shape: the
	// domain, a folder of eight digits compared with today's date below, and 32 hex digits.
	const auto pattern = QRegularExpression(
		"^" + QRegularExpression::escape(FakeStorageService::kDomain)
		+ "business/app/template/(\\d{8})/[0-9a-f]{32}\\.png$");
	const auto match = pattern.match(imageUrl);
	ASSERT_TRUE(match.hasMatch()) << imageUrl.toStdString();
	EXPECT_EQ(match.captured(1), QDate::currentDate().toString("yyyyMMdd"));
	// Cutting off the domain leaves the key under which the fake service holds the object.
	const auto stored = _storage.object(
		imageUrl.mid(int(strlen(FakeStorageService::kDomain))));
	ASSERT_NE(stored, nullptr);
	EXPECT_EQ(stored->body, _picture);
	ASSERT_TRUE(SpinUntil([&] { return !_saved.empty(); }));
	// The second field is the status, 0 for a copy that worked, and the last is the id from the
	// add's reply. Success is told to the session, while the TemplateUtil's own events stay
	// silent.
	EXPECT_EQ(_saved[0], SaveEvent(Data::Login::kCopyKind, 0, -1, 77));
	EXPECT_TRUE(_results.empty());

	// The copy of a copy; the cached picture is not fetched again unless
	// it is empty.
	auto again = source();
	// The suffix is added without looking for an earlier one, so "Shelf-Copy" turns into
	// "Shelf-Copy-Copy".
	again["templateName"] = "Shelf-Copy";
	body = copy(again);
	EXPECT_EQ(body["templateName"].string_value(), "Shelf-Copy-Copy");
	EXPECT_EQ(_server.hits("/pics/shelf.png"), 1);
	// A cached file of zero bytes counts as absent: the third copy fetches the picture a second
	// time and fills the file again.
	WriteFile(labelFolder() + "shelf.png", QByteArray());
	EXPECT_TRUE(copy(source()).is_object());
	EXPECT_EQ(_server.hits("/pics/shelf.png"), 2);
	EXPECT_EQ(ReadFile(labelFolder() + "shelf.png"), _picture);
}

// Changes one input at a time and checks the fields of the add's body that depend on it. The size
// comes from the document if it can be read, else from the stock.
TEST_F(TemplateCopyTest, TheCopysBodyFollowsTheStockAndTheDocument) {
	auto tall = Stock();
	tall["width"] = "60";
	tall["height"] = "40";
	// A labelId of 0 makes the copy a custom stock: it sends a customLabelName, made from the
	// label name or "Custom Label" plus "-Copy", and leaves customLabelSize empty.
	auto unnamed = Stock();
	unnamed["labelId"] = 0;
	unnamed["labelName"] = "";
	auto named = unnamed;
	named["labelName"] = "Roll";
	// "isCustom" in the document is the second way to a custom stock, and this one fills
	// customLabelSize too. This document has no width or height, so "50*30mm" comes from the stock
	// entry and not from the detail's 70 and 20.
	auto custom = Document();
	custom["size"] = Json::object{ { "isCustom", true } };
	auto customSized = Document();
	customSized["size"] = Json::object{
		{ "isCustom", true },
		{ "labelSize", "40*20mm" },
	};
	// The blank keeps this valid JSON, but the decoded text no longer begins with "{". The
	// document's size is then passed over and the stock's 60 and 40 are sent.
	const auto spaced = QByteArray::fromStdString(" " + Json(Document()).dump())
		.toBase64().toStdString();
	const auto withExcel = [&](Json excel) {
		auto result = source();
		result["excelFile"] = excel;
		return result;
	};
	auto nameless = source();
	nameless["templateName"] = "";
	auto leading = source(Document(), { tall });
	leading["json"] = spaced;
	struct Case {
		const char *name;
		Json detail;
		std::map<std::string, Json> expected;
	};
	const Case cases[] = {
		{ "no stock", source(Document(), {}),
			{ { "labelId", -1 }, { "labelWidth", "50" } } },
		{ "the document's size wins over the stock's",
			source(Document(), { tall }),
			{ { "labelWidth", "50" }, { "labelHeight", "30" } } },
		{ "a document not opening with { leaves the stock's", leading,
			{ { "labelWidth", "60" }, { "labelHeight", "40" } } },
		{ "custom stock without a name", source(Document(), { unnamed }),
			{ { "labelId", 0 }, { "customLabelName", "Custom Label-Copy" } } },
		{ "custom stock with a name", source(Document(), { named }),
			{ { "customLabelName", "Roll-Copy" }, { "customLabelSize", "" } } },
		{ "custom size from width and height", source(custom),
			{ { "customLabelName", "Shelf-Copy" },
				{ "customLabelSize", "50*30mm" } } },
		{ "custom size as given", source(customSized),
			{ { "customLabelSize", "40*20mm" } } },
		{ "a bound workbook", withExcel(Json::object{ { "fileId", 12 } }),
			{ { "excelFileFlag", 1 }, { "excelFileId", 12 } } },
		{ "a workbook record without its id", withExcel(Json::object{
				{ "fileUrl", "https://x/a.xlsx" } }),
			{ { "excelFileFlag", 0 }, { "excelFileId", -1 } } },
		{ "no name stays without one", nameless,
			{ { "templateName", "" } } },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		const auto body = copy(entry.detail);
		ASSERT_TRUE(body.is_object());
		// A case lists just the keys it is about; the other fields of the body are not compared
		// here.
		for (const auto &[key, value] : entry.expected) {
			EXPECT_EQ(body[key], value) << key;
		}
		// The document goes out exactly as it was received, even where the copy's name or size
		// differs from the source.
		EXPECT_EQ(body["json"], entry.detail["json"]);
	}
}

// Of these failures the dropped connection and the unparsable document are reported, both as { 1,
// 2, 0 }. The others end without an event, and none of them shows a toast.
TEST_F(TemplateCopyTest, CloudCopiesThatCannotBeMadeAddNothing) {
	auto noPicture = source();
	noPicture.erase("imageUrl");
	auto missingPicture = source();
	missingPicture["imageUrl"] = _server.url("/pics/gone.png").toStdString();
	_server.route("/pics/gone.png", FakeResponse::Code(404));
	auto notJson = source();
	// Proper Base64 whose text begins with "{" but does not parse, so it gets past decoding and
	// fails at the JSON itself.
	notJson["json"] = QByteArray("{oops").toBase64().toStdString();
	struct Case {
		const char *name;
		FakeResponse response;
		Results results;
	};
	const Case cases[] = {
		{ "network error", FakeResponse::Drop(), { { 1, 2, 0 } } },
		{ "refused", FakeResponse::Code(500), {} },
		{ "data no object", FakeResponse::Reply(Json::array{}), {} },
		{ "no preview address", FakeResponse::Reply(noPicture), {} },
		{ "no preview to fetch", FakeResponse::Reply(missingPicture), {} },
		{ "a document of no JSON", FakeResponse::Reply(notJson),
			{ { 1, 2, 0 } } },
	};
	auto toasts = ToastRecorder();
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		_results.clear();
		_server.route(kDetailPath, entry.response);
		const auto asked = _server.hits(kDetailPath);
		_util.copyCloudTemplate(kTemplateId);
		ASSERT_TRUE(SpinUntil([&] {
			return _server.hits(kDetailPath) > asked;
		}));
		// The silent cases give nothing to wait for, so a set pause after the detail request lets
		// a late result or an unwanted add appear.
		QTest::qWait(200);
		EXPECT_EQ(_results, entry.results);
	}
	// Totals over the whole loop: no case may have sent an add or left an uploaded object behind.
	EXPECT_EQ(_server.hits(kAdd), 0);
	EXPECT_EQ(_storage.objectCount(), 0);

	// A failed upload stops it quietly.
	_storage.failNext(2, [](const FakeRequest &) {
		return FakeStorageService::Error(500, "InternalError", "Down.");
	});
	EXPECT_TRUE(copy(source(), false).is_null());
	EXPECT_EQ(_storage.objectCount(), 0);
	EXPECT_TRUE(Shown(toasts).empty());
	EXPECT_TRUE(_saved.empty());
}

// The add is sent in these cases and its reply decides the status: the quota code is passed on as
// it is, another refusal becomes kSaveFailed and a dropped connection kCopyNetworkFailed.
TEST_F(TemplateCopyTest, TheAddsAnswerReachesTheSessionsSaveEvents) {
	struct Case {
		const char *name;
		FakeResponse response;
		int status = 0;
	};
	const Case cases[] = {
		{ "full", FakeResponse::Code(Data::Login::kCloudQuotaFull),
			Data::Login::kCloudQuotaFull },
		{ "refused", FakeResponse::Code(500), Data::Login::kSaveFailed },
		{ "network error", FakeResponse::Drop(),
			Data::Login::kCopyNetworkFailed },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		// The fixture keeps collecting over the cases, so without this _saved[0] would be the
		// event of the case before.
		_saved.clear();
		_server.route(kAdd, entry.response);
		EXPECT_TRUE(copy(source()).is_object());
		ASSERT_TRUE(SpinUntil([&] { return !_saved.empty(); }));
		EXPECT_EQ(std::get<0>(_saved[0]), Data::Login::kCopyKind);
		EXPECT_EQ(std::get<1>(_saved[0]), entry.status);
	}

	// A copy whose holder went goes on; only its events have nobody.
	_server.route(kAdd, FakeResponse::Reply(
		Json::object{ { "templateId", 78 } }));
	auto slow = FakeResponse::Reply(source());
	// The delay makes the reply arrive after the object is gone, so the picture, the upload and
	// the add have to run without it.
	slow.delayMs = 200;
	_server.route(kDetailPath, slow);
	auto gone = std::make_unique<TemplateUtil>();
	const auto adds = _server.hits(kAdd);
	gone->copyCloudTemplate(kTemplateId);
	gone = nullptr;
	EXPECT_TRUE(SpinUntil([&] { return _server.hits(kAdd) > adds; }));
}

// A local copy either makes a file, a preview where there is one to duplicate, and a row, or
// leaves files and rows as they were. The steps below break it at the file, at the insert and at
// the lookup.
TEST_F(TemplateServicesTest, ALocalCopyDuplicatesTheFileThePreviewAndTheRow) {
	// With this language the copy is expected as "Shelf-副本"; the cloud copies above run in English
	// and expect "-Copy".
	_application.settings().language = Language::Japanese;
	const auto id = storeWithPreview("Shelf", "preview bytes");
	ASSERT_GT(id, 0);
	const auto source = templates()[0];
	const auto before = files();
	auto toasts = ToastRecorder();
	// Seconds taken right before and after the call bracket the copy's times, so the check needs
	// no clock of its own.
	const auto start = QDateTime::currentSecsSinceEpoch();
	TemplateUtil::copyLocalTemplate(id);
	const auto end = QDateTime::currentSecsSinceEpoch();

	const auto after = files();
	EXPECT_TRUE(Minus(before, after).empty());
	const auto made = Minus(after, before);
	ASSERT_EQ(made.size(), 2u);
	const auto rows = templates();
	ASSERT_EQ(rows.size(), 2u);
	const auto &copy = rows[1];
	EXPECT_NE(copy.id, source.id);
	EXPECT_EQ(copy.templateName, u8"Shelf-副本");
	EXPECT_GE(copy.cdt, start);
	EXPECT_LE(copy.cdt, end);
	EXPECT_EQ(copy.cdt, copy.udt);
	EXPECT_EQ(copy.labelName, "Shelf stock");
	EXPECT_EQ(copy.msgKey, "keys");
	const auto file = QString::fromStdString(copy.json);
	const auto image = QString::fromStdString(copy.image);
	// The new files are exactly the two the new row names, which rules out both a stray file and a
	// row that points elsewhere.
	EXPECT_EQ(made, (std::set<QString>{ file, image }));
	EXPECT_TRUE(QRegularExpression(
		"^" + QRegularExpression::escape(userFolder())
		+ "[0-9a-f]{32}\\.tavrio$").match(file).hasMatch()) << copy.json;
	EXPECT_TRUE(QRegularExpression(
		"^" + QRegularExpression::escape(labelFolder())
		+ "[0-9a-f]{32}\\.png$").match(image).hasMatch()) << copy.image;
	EXPECT_EQ(ReadFile(file), ReadFile(QString::fromStdString(source.json)));
	EXPECT_EQ(ReadFile(image), "preview bytes");
	EXPECT_TRUE(recent().empty());
	ASSERT_EQ(Shown(toasts).size(), 1u);
	EXPECT_EQ(Shown(toasts)[0].text, "Operation Succeeded");
	EXPECT_EQ(Shown(toasts)[0].type, Ui::Toast::Success);

	// An empty preview is shared; a missing file copies nothing.
	const auto bare = storeWithPreview("Bare", QByteArray());
	// The copy will hold this same path, so one preview file then belongs to two rows. Deleting
	// one of the templates therefore has to look for other rows before it removes the preview.
	const auto bareImage = templates().back().image;
	const auto beforeBare = files();
	TemplateUtil::copyLocalTemplate(bare);
	const auto madeBare = Minus(files(), beforeBare);
	ASSERT_EQ(madeBare.size(), 1u);
	EXPECT_EQ(templates().back().image, bareImage);
	EXPECT_EQ(QString::fromStdString(templates().back().json),
		*madeBare.begin());

	const auto lost = storeWithPreview("Lost", "picture");
	// The row and its preview remain, so the copy gets as far as the missing file. The equal
	// listings below show that the preview was not duplicated on the way.
	ASSERT_TRUE(QFile::remove(QString::fromStdString(templates().back().json)));
	const auto rowsBefore = templates().size();
	const auto beforeLost = files();
	// The recorder covers the whole test, so the count so far marks where this step's toasts
	// begin.
	const auto shown = toasts.shown.size();
	TemplateUtil::copyLocalTemplate(lost);
	EXPECT_EQ(templates().size(), rowsBefore);
	EXPECT_EQ(files(), beforeLost);
	ASSERT_EQ(Shown(toasts, shown).size(), 1u);
	EXPECT_EQ(Shown(toasts, shown)[0].text, "Operation Failed");
	EXPECT_EQ(Shown(toasts, shown)[0].type, Ui::Toast::Failure);

	// A refused insert takes its copies back.
	const auto refused = storeWithPreview("Refused", "picture");
	// Aborts inserts into templateRecord, so the copy fails at its row, and files it has made by
	// then must be gone again. The template to copy has to be stored before this, since storing
	// one is an insert too.
	ASSERT_TRUE(SharedDatabase().execute(
		"CREATE TEMP TRIGGER refuse_copies BEFORE INSERT ON templateRecord "
		"BEGIN SELECT RAISE(ABORT, 'refused'); END",
		{}));
	// Runs at the end of the scope, also when an ASSERT returns early; the trigger would otherwise
	// go on refusing inserts on the shared database's connection.
	const auto restore = gsl::finally([] {
		(void)SharedDatabase().execute("DROP TRIGGER refuse_copies", {});
	});
	const auto beforeRefused = files();
	const auto rowsRefused = templates().size();
	const auto shownRefused = toasts.shown.size();
	TemplateUtil::copyLocalTemplate(refused);
	EXPECT_EQ(templates().size(), rowsRefused);
	EXPECT_EQ(files(), beforeRefused);
	ASSERT_EQ(Shown(toasts, shownRefused).size(), 1u);
	EXPECT_EQ(Shown(toasts, shownRefused)[0].text, "Operation Failed");

	// No such row: nothing at all.
	const auto shownBefore = toasts.shown.size();
	// Lies beyond the ids given out in this test. A missing row is passed over without a toast,
	// unlike a missing file, which shows "Operation Failed".
	TemplateUtil::copyLocalTemplate(lost + 100);
	EXPECT_EQ(templates().size(), rowsRefused);
	EXPECT_EQ(toasts.shown.size(), shownBefore);
}

namespace {

using Entry = Data::Login::TemplateRecord;

// `id` is the key within the entry's own source: the template's id for local and cloud entries,
// the record's id for prints and the recent row's key for recent ones. For a recent entry
// `templateId` and `isCloud` name the template behind it.
[[nodiscard]] Entry MakeEntry(
		int source,
		int id,
		int templateId = 0,
		bool cloud = false) {
	auto result = Entry();
	result.source = source;
	result.id = id;
	result.templateId = templateId;
	result.isCloud = cloud;
	return result;
}

// The deletes: the server's delete paths and the lists' reloads answered.
class TemplateDeleteTest : public TemplateServicesTest {
protected:
	void SetUp() override {
		TemplateServicesTest::SetUp();
		_server.route(kDeleteCloud, FakeResponse::Code(200));
		_server.route(kDeletePrint, FakeResponse::Code(200));
		// A delete on the server can be followed by a reload of its list, so the lists need an
		// answer as well.
		_server.route(kCloudList, FakeResponse::Code(200));
		_server.route(kPrintList, FakeResponse::Code(200));
		// The tests count the deletes' list reloads after the window's own.
		settleRequests();
	}

	// A preview file of a recent entry in the label folder.
	[[nodiscard]] QString picture(const QString &name) const {
		const auto path = labelFolder() + name;
		WriteFile(path, "picture");
		return path;
	}
	[[nodiscard]] QStringList texts(const ToastRecorder &toasts) const {
		auto result = QStringList();
		for (const auto &shown : Shown(toasts)) {
			result.push_back(shown.text);
		}
		return result;
	}
	// Summed over both server paths, so a delete meant to stay local shows up whichever path it
	// reached.
	[[nodiscard]] int deletes() const {
		return _server.hits(kDeleteCloud) + _server.hits(kDeletePrint);
	}

};

} // namespace

// The two recent rows share the template's id and differ in isCloud. A local delete must take the
// local row with its picture and leave the cloud one, whose id means another template.
TEST_F(TemplateDeleteTest, ALocalTemplateGoesWithItsFilesAndLocalRecentRows) {
	const auto id = storeWithPreview("Shelf", "preview");
	ASSERT_GT(id, 0);
	const auto row = templates()[0];
	const auto local = picture("recent.png");
	const auto cloud = picture("cloud.png");
	recentRow(id, false, local);
	recentRow(id, true, cloud);
	const auto before = files();
	auto toasts = ToastRecorder();

	// After the entry come the widget that a failure is shown over, whether a recent entry takes
	// its template along, and whether the call stays quiet.
	EXPECT_TRUE(TemplateUtil::deleteItem(
		MakeEntry(Data::Login::kSourceLocal, id),
		nullptr,
		false,
		false));
	EXPECT_EQ(Minus(before, files()), (std::set<QString>{
		QString::fromStdString(row.json),
		QString::fromStdString(row.image),
		local,
	}));
	EXPECT_TRUE(Minus(files(), before).empty());
	EXPECT_TRUE(templates().empty());
	const auto rows = recent();
	ASSERT_EQ(rows.size(), 1u);
	EXPECT_TRUE(rows[0].isCloud);
	EXPECT_EQ(deletes(), 0);
	ASSERT_EQ(Shown(toasts).size(), 1u);
	EXPECT_EQ(Shown(toasts)[0].text, "Operation Succeeded");
	// A finished delete shows a toast of the Normal type, where a finished local copy shows
	// Success.
	EXPECT_EQ(Shown(toasts)[0].type, Ui::Toast::Normal);

	// Rows and files already gone are no failure.
	EXPECT_TRUE(TemplateUtil::deleteItem(
		MakeEntry(Data::Login::kSourceLocal, id),
		nullptr,
		false,
		false));
	EXPECT_EQ(texts(toasts).back(), "Operation Succeeded");
}

TEST_F(TemplateDeleteTest, RecentEntriesGoAloneOrWithTheirTemplate) {
	// A local entry with its template: the entry's preview, the template
	// and both its files.
	const auto id = storeWithPreview("Shelf", "preview");
	const auto row = templates()[0];
	const auto entryPicture = picture("entry.png");
	const auto entry = recentRow(id, false, entryPicture);
	auto before = files();
	auto toasts = ToastRecorder();
	// `entry` is the recent row's key and `id` the template's; swapping them would make the call
	// look for another row.
	EXPECT_TRUE(TemplateUtil::deleteItem(
		MakeEntry(Data::Login::kSourceRecent, entry, id, false),
		nullptr,
		true,
		false));
	EXPECT_EQ(Minus(before, files()), (std::set<QString>{
		entryPicture,
		QString::fromStdString(row.json),
		QString::fromStdString(row.image),
	}));
	EXPECT_TRUE(templates().empty());
	EXPECT_TRUE(recent().empty());
	EXPECT_EQ(deletes(), 0);

	// A cloud entry with its template: the entry goes, then the server
	// is asked.
	const auto cloudPicture = picture("cloud.png");
	const auto cloudEntry = recentRow(kTemplateId, true, cloudPicture);
	const auto lists = _server.hits(kCloudList);
	EXPECT_TRUE(TemplateUtil::deleteItem(
		MakeEntry(Data::Login::kSourceRecent, cloudEntry, kTemplateId, true),
		nullptr,
		true,
		false));
	const auto request = _server.last(kDeleteCloud);
	ASSERT_NE(request, nullptr);
	// The server gets the id of the template and not the key of the recent row, which means
	// nothing to it.
	EXPECT_EQ(request->json(), Json(Json::object{
		{ "idList", Json::array{ kTemplateId } },
	}));
	EXPECT_EQ(request->header("Authorization"), kToken);
	EXPECT_FALSE(QFileInfo::exists(cloudPicture));
	EXPECT_TRUE(recent().empty());
	EXPECT_EQ(_server.hits(kCloudList), lists + 1);

	// An entry alone: its row goes, its picture stays (the template may
	// still show it), and that counts as done.
	const auto alonePicture = picture("alone.png");
	const auto alone = recentRow(kTemplateId, true, alonePicture);
	EXPECT_TRUE(TemplateUtil::deleteItem(
		MakeEntry(Data::Login::kSourceRecent, alone, kTemplateId, true),
		nullptr,
		false,
		false));
	EXPECT_TRUE(recent().empty());
	EXPECT_TRUE(QFileInfo::exists(alonePicture));
	// Still the one request of the step before, so removing the entry alone sent nothing.
	EXPECT_EQ(_server.hits(kDeleteCloud), 1);
	EXPECT_EQ(texts(toasts), (QStringList{
		"Operation Succeeded",
		"Operation Succeeded",
		"Operation Succeeded",
	}));

	// No such entry: nothing went.
	EXPECT_FALSE(TemplateUtil::deleteItem(
		MakeEntry(Data::Login::kSourceRecent, alone + 5, kTemplateId, true),
		nullptr,
		false,
		false));
	EXPECT_EQ(texts(toasts).back(), "Operation Failed");
}

// The return value and the local rows follow different rules: true needs the server's acceptance,
// but the cloud rows go after a refusal too. Without a reply they stay.
TEST_F(TemplateDeleteTest, ACloudTemplateGoesOnTheServerAndItsCloudRowsAfterAnyReply) {
	struct Case {
		const char *name;
		FakeResponse response;
		bool deleted = false;
		bool rowsGo = false;
	};
	const Case cases[] = {
		{ "accepted", FakeResponse::Code(200), true, true },
		{ "refused", FakeResponse::Code(500), false, true },
		{ "no code", FakeResponse::Ok("{}"), false, true },
		{ "network error", FakeResponse::Drop(), false, false },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		// Rows that a case kept would otherwise add to the next one's count.
		ASSERT_TRUE(SharedDatabase().deleteObjects("recentlyUsed"));
		const auto first = picture("first.png");
		const auto second = picture("second.png");
		recentRow(kTemplateId, true, first);
		recentRow(kTemplateId, true, second);
		// A local template that happens to have the same id.
		recentRow(kTemplateId, false, QString());
		_server.route(kDeleteCloud, entry.response);
		const auto lists = _server.hits(kCloudList);
		auto toasts = ToastRecorder();

		EXPECT_EQ(TemplateUtil::deleteItem(
			MakeEntry(Data::Login::kSourceCloud, kTemplateId, kTemplateId, true),
			nullptr,
			false,
			false), entry.deleted);
		EXPECT_EQ(_server.last(kDeleteCloud)->json(), Json(Json::object{
			{ "idList", Json::array{ kTemplateId } },
		}));
		const auto rows = recent();
		// Three rows went in, two cloud and one local. If the cloud rows go, the local one
		// remains, and as the last inserted it is also what back() gives.
		ASSERT_EQ(rows.size(), entry.rowsGo ? 1u : 3u);
		EXPECT_FALSE(rows.back().isCloud);
		EXPECT_EQ(QFileInfo::exists(first), !entry.rowsGo);
		// Of the two cloud rows just the first one's picture is removed; the second picture stays
		// even where its row goes.
		EXPECT_TRUE(QFileInfo::exists(second));
		// The cloud list is loaded again after a failure too, unlike the print list, which is
		// asked again after a success.
		EXPECT_EQ(_server.hits(kCloudList), lists + 1);
		EXPECT_EQ(texts(toasts), QStringList{ entry.deleted
			? "Operation Succeeded"
			: "Operation Failed" });
	}

	// An ended session is a refusal, and the session ends.
	_server.route(kDeleteCloud, FakeResponse::Code(20101));
	EXPECT_FALSE(TemplateUtil::deleteItem(
		MakeEntry(Data::Login::kSourceCloud, kTemplateId),
		nullptr,
		false,
		true));
	// The token is polled because the session may end some time after the call has returned.
	EXPECT_TRUE(SpinUntil([] {
		return Data::Login::getInstance()->token().isEmpty();
	}));
}

TEST_F(TemplateDeleteTest, APrintRecordGoesOnTheServerAndFailuresShowOverTheCard) {
	// Lives on the stack with a parent. It is destroyed before _main and takes itself off the
	// parent's list of children, so it is not deleted twice.
	auto card = QWidget(_main);
	card.setGeometry(10, 10, 200, 120);
	card.show();
	const auto remove = [&](bool quiet) {
		return TemplateUtil::deleteItem(
			MakeEntry(Data::Login::kSourcePrint, kPrintId),
			&card,
			false,
			quiet);
	};
	auto toasts = ToastRecorder();
	auto lists = _server.hits(kPrintList);
	EXPECT_TRUE(remove(false));
	const auto request = _server.last(kDeletePrint);
	ASSERT_NE(request, nullptr);
	// Print records go under "historyIdList", while cloud templates use "idList".
	EXPECT_EQ(request->json(), Json(Json::object{
		{ "historyIdList", Json::array{ kPrintId } },
	}));
	EXPECT_EQ(request->header("Authorization"), kToken);
	EXPECT_EQ(_server.hits(kPrintList), lists + 1);
	EXPECT_EQ(texts(toasts), QStringList{ "Operation Succeeded" });

	struct Case {
		const char *name;
		FakeResponse response;
		bool quiet = false;
		QStringList toasts;
	};
	// Quiet drops the closing "Operation Failed" but not the "Delete Failed" of a lost connection,
	// so a noisy network error gives two toasts and a quiet one still gives one.
	const Case cases[] = {
		{ "refused", FakeResponse::Code(500), false,
			{ "Operation Failed" } },
		{ "refused quietly", FakeResponse::Code(500), true, {} },
		{ "network error", FakeResponse::Drop(), false,
			{ "Delete Failed", "Operation Failed" } },
		{ "network error quietly", FakeResponse::Drop(), true,
			{ "Delete Failed" } },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		_server.route(kDeletePrint, entry.response);
		lists = _server.hits(kPrintList);
		auto shown = ToastRecorder();
		EXPECT_FALSE(remove(entry.quiet));
		EXPECT_EQ(texts(shown), entry.toasts);
		EXPECT_EQ(_server.hits(kPrintList), lists);
		for (const auto &one : Shown(shown)) {
			if (one.text == "Delete Failed") {
				EXPECT_EQ(one.anchor.data(), &card);
				EXPECT_EQ(one.type, Ui::Toast::Failure);
			}
		}
	}

	// Entries of no kind and without an id delete nothing.
	auto other = ToastRecorder();
	const auto sent = deletes();
	EXPECT_FALSE(TemplateUtil::deleteItem(
		MakeEntry(Data::Login::kSourceScene, kSceneId),
		nullptr,
		false,
		false));
	EXPECT_FALSE(TemplateUtil::deleteItem(
		MakeEntry(Data::Login::kSourcePrint, 0),
		nullptr,
		false,
		false));
	EXPECT_FALSE(TemplateUtil::deleteItem(
		MakeEntry(Data::Login::kSourceCloud, -3),
		nullptr,
		false,
		true));
	EXPECT_EQ(deletes(), sent);
	// Three calls but two toasts, as the last one is quiet. The ids 0 and -3 are turned down
	// before a request is made, which the unchanged count shows.
	EXPECT_EQ(texts(other), (QStringList{
		"Operation Failed",
		"Operation Failed",
	}));
}

// A row's paths are plain text and can name anything, so what they point to decides whether it is
// removed. A file outside the folder, a symbolic link, a folder and a path that climbs out must
// stay, while the template's row still goes.
TEST_F(TemplateDeleteTest, OnlyPlainFilesOfTheFileFolderThatNoRowNamesAreRemoved) {
	const auto outside = _dir.filePath("outside.tavrio");
	WriteFile(outside, "not ours");
	const auto target = _dir.filePath("target.png");
	WriteFile(target, "not ours either");
	const auto link = labelFolder() + "link.png";
	ASSERT_TRUE(QFile::link(target, link));
	const auto folder = labelFolder() + "folder.png";
	ASSERT_TRUE(QDir().mkpath(folder));
	// Three steps up from the label folder lead to gWorkingDir, so this path and the one written
	// below are two spellings of the same file.
	const auto climbing = labelFolder() + "../../../escape.png";
	WriteFile(gWorkingDir + "escape.png", "above");

	const auto hostile = storeWithPreview("Hostile", "x");
	auto row = templates().back();
	const auto ownFile = QString::fromStdString(row.json);
	row.json = outside.toStdString();
	row.image = link.toStdString();
	ASSERT_TRUE(SharedDatabase().updateObject(
		"templateRecord",
		row,
		Col("id") == int64(hostile)));
	recentRow(hostile, false, folder);
	const auto climbingEntry = recentRow(kTemplateId, true, climbing);

	EXPECT_TRUE(TemplateUtil::deleteItem(
		MakeEntry(Data::Login::kSourceLocal, hostile),
		nullptr,
		false,
		true));
	EXPECT_TRUE(templates().empty());
	EXPECT_EQ(ReadFile(outside), "not ours");
	EXPECT_EQ(ReadFile(target), "not ours either");
	EXPECT_TRUE(QFileInfo(link).isSymLink());
	EXPECT_TRUE(QFileInfo(folder).isDir());
	// Deletion goes by the paths in the row, and the row was changed to name other files, so the
	// template's first file is left in place.
	EXPECT_TRUE(QFileInfo::exists(ownFile));
	EXPECT_TRUE(TemplateUtil::deleteItem(
		MakeEntry(Data::Login::kSourceRecent, climbingEntry, kTemplateId, true),
		nullptr,
		true,
		true));
	EXPECT_EQ(ReadFile(gWorkingDir + "escape.png"), "above");

	// A preview two templates share stays until the last one goes.
	const auto first = storeWithPreview("First", "shared");
	const auto shared = templates().back().image;
	const auto second = storeWithPreview("Second", "own");
	auto secondRow = templates().back();
	const auto ownPreview = QString::fromStdString(secondRow.image);
	// From here both rows name the first template's preview, and no row names the second one's
	// own.
	secondRow.image = shared;
	ASSERT_TRUE(SharedDatabase().updateObject(
		"templateRecord",
		secondRow,
		Col("id") == int64(second)));
	ASSERT_TRUE(TemplateUtil::deleteItem(
		MakeEntry(Data::Login::kSourceLocal, first),
		nullptr,
		false,
		true));
	// The first template is gone, but the second row still names this file. Deleting the second
	// removes the last mention and with it the file.
	EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(shared)));
	ASSERT_TRUE(TemplateUtil::deleteItem(
		MakeEntry(Data::Login::kSourceLocal, second),
		nullptr,
		false,
		true));
	EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(shared)));
	// Named by no row when the second template was deleted, so that delete did not touch it.
	EXPECT_TRUE(QFileInfo::exists(ownPreview));
}

} // namespace template_services_test
