/*
 * Reads label documents that carry an Excel binding into a Scene and checks what gets bound, from
 * where, and what follows when the workbook cannot be used. A test takes the document from
 * Bound(), changes single keys, passes it through read() and then looks at the scene's workbook,
 * selection and shown row. A local path binds within read(); a cloud address needs the event loop
 * to turn first, and a failed binding ends in a posted dialog that has to be waited for as well.
 * Login, log, database and Excel folder are shared state, so the steps of a test build on what the
 * earlier ones left there.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_network.h"
#include "Data/data_excel_selected.h"
#include "Data/data_import.h"
#include "Data/data_login.h"
#include "Database/dao.h"
#include "Database/sql_layer.h"
#include "Dialog/excel_bind_list.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/layer_widget.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/widgets/Template/template.h"
#include "graphics/excel_dialog_fixture.h"
#include "graphics_items/element_fixture.h"
#include "MainWindow/main_window.h"
#include "application/application.h"
#include "rpl/rpl.h"
#include "support/editor_context_for_tests.h"
#include "support/fake_http_server.h"
#include "support/label_stock.h"
#include "support/shared_database.h"
#include "support/test_application.h"
#include "support/test_integration.h"
#include "support/test_files.h"
#include "support/scene_inner.h"
#include "window/window_controller.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using Graphics::Scene;
using Json = json11::Json;
using Kind = Core::GraphicsType;
using KindMap = QMap<Core::GraphicsType, int>;

// The label stock of this suite.
const auto kStockMm = QSizeF(60., 40.);
constexpr auto kEnglish = Core::Settings::Language::English;
// Must not be 0, which signIn() takes as signed out. kUser + 1 serves as the second user.
constexpr auto kUser = 42;
// The hit count of this route tells whether a fetch went through the list or straight from a
// stored record.
constexpr auto kList = "/userExcelFile/list";

// One element kind with its format, the shape of one stored entry: {"9":8} reads as
// Map(Kind::BarCode, 8).
[[nodiscard]] KindMap Map(Kind kind, int format) {
	auto result = KindMap();
	result.insert(kind, format);
	return result;
}

// The kinds of one column, one map per element it makes. The stored column [{"4":0},{"9":8}]
// compares equal to Kinds({ Map(Kind::Text, 0), Map(Kind::BarCode, 8) }).
[[nodiscard]] Data::DataExcelSelected::ColumnTypes Kinds(
		std::initializer_list<KindMap> maps) {
	return Data::DataExcelSelected::ColumnTypes(maps);
}

// One row of the list reply. The two names differ, so a reader taking "fileName" would give
// "stored-People.xlsx" where the tests expect "People.xlsx".
[[nodiscard]] Json CloudRow(int id, const QString &name, const QString &url) {
	return Json::object{
		{ "fileId", id },
		{ "fileName", "stored-" + name.toStdString() },
		{ "fileOriginalName", name.toStdString() },
		{ "fileUrl", url.toStdString() },
		{ "createTime", "2026-12-16 17:00:00" },
	};
}

// Documents bound to a workbook, one key changed per case.
[[nodiscard]] Json::object Bound(const QString &path) {
	// The column kinds are JSON text inside the JSON document: an outer array of sheet columns,
	// each an array of kind-to-format maps. Here column 0 makes one text (4) with format 0. Rows 1
	// and 2 are the first data rows, as row 0 holds the titles.
	return Json::object{
		{ "size", Json::object{} },
		{ "excelPath", path.toStdString() },
		{ "excelFirstRowAsHeader", true },
		{ "excelSelectedSheet", 0 },
		{ "excelSelectedRows", Json::array{ 1, 2 } },
		{ "excelSelectedColumns", Json::array{ 0 } },
		{ "excelSelectedSheetColTypes", "[[{\"4\":0}]]" },
		{ "layers", Json::array{} },
	};
}

// Starts each test signed out, with no Excel records and with a four-row workbook at _path. The
// dialog helpers top(), layers(), stack() and press() are inherited.
class SceneExcelReaderTest : public Tests::ExcelDialogFixture {
protected:
	SceneExcelReaderTest() {
		(void)Tests::SharedDatabase();
	}
	void SetUp() override {
		_application.run();
		_context = std::make_unique<Tests::EditorContextForTests>();
		_tab.setSceneRect(Tests::Stock(kStockMm)->rect(203));
		_context->setCurrentScene(&_tab);
		_context->state(&_tab).labelSizeMm = QSizeF(60., 40.);
		ASSERT_TRUE(_dir.isValid());
		// The folder is needed by folderFiles(), which lists it. mkpath() also succeeds when the
		// folder is already there, so later tests pass this line too.
		_folder = Graphics::ExcelFolder();
		ASSERT_TRUE(QDir().mkpath(_folder));
		// The cloud tests compare exact record counts, and records in the shared database can come
		// from an earlier test.
		ASSERT_TRUE(Tests::SharedDatabase().deleteObjects("excelRecord"));
		// Signed out: a missing file never reaches a server.
		signIn(0);
		_path = workbook("people", 4);
	}
	// The login is a singleton, so a user left signed in would carry over into the next test of
	// the same process.
	void TearDown() override {
		signIn(0);
	}

	// An id of 0 signs out and empties the token with it. Every other id gets the same token text,
	// so users differ by their id alone.
	static void signIn(int userId) {
		auto info = Data::Login::UserInfo();
		info.userId = userId;
		Data::Login::getInstance()->setUserInfo(info);
		Data::Login::getInstance()->setToken(userId ? "token" : "");
	}

	// A title row and `rows` − 1 data rows in two columns.
	[[nodiscard]] QString workbook(const QString &name, int rows) {
		// workbook("people", 4) writes the titles and the rows N1/C1 to N3/C3 into a single sheet.
		// With `rows` at 1 the loop does not run and only the titles remain.
		auto sheet = Data::DataSheet();
		sheet.rows.push_back({ "Name", "Code" });
		for (auto row = 1; row < rows; ++row) {
			sheet.rows.push_back({
				QString("N%1").arg(row),
				QString("C%1").arg(row) });
		}
		const auto path = _dir.filePath(name + ".xlsx");
		Data::DataExcelDocument(path, true, kEnglish).createExcelFile(
			{ &sheet });
		return path;
	}
	// The bind-again dialog once the posted action ran, or nullptr.
	[[nodiscard]] Dialog::ExcelBindList *relink() const {
		// The dialog is opened from a posted call, so without turning the event loop first a
		// nullptr would not show that nothing was asked.
		Tests::SpinFor(30);
		return top<Dialog::ExcelBindList>();
	}
	// Read as a tab opens a document: the binding before the elements.
	[[nodiscard]] std::unique_ptr<Scene> read(const Json &document) {
		// For a cloud address this returns with the scene still unbound. The caller has to keep
		// the scene alive and turn the event loop until the workbook arrives.
		auto result = std::make_unique<Scene>(Tests::Stock(kStockMm), nullptr);
		result->init(document, 1.f, 0);
		return result;
	}
	[[nodiscard]] static std::vector<Database::Dao::ExcelRecord> records() {
		return Tests::SharedDatabase()
			.getAllObjects<Database::Dao::ExcelRecord>("excelRecord");
	}
	[[nodiscard]] QStringList folderFiles() const {
		return QDir(_folder).entryList(QDir::Files);
	}

	// Declared before _context, which holds its address: members are destroyed in reverse order,
	// so the tab outlives the context.
	QGraphicsScene _tab;
	std::unique_ptr<Tests::EditorContextForTests> _context;
	QTemporaryDir _dir;
	QString _folder;
	QString _path;

};

TEST_F(SceneExcelReaderTest, TheShownRowAndAnUnboundPath) {
	// No text at "excelPath": nothing at all, not even the shown row.
	for (const auto &path : { Json(), Json(12) }) {
		auto object = Json::object{
			{ "excelSelectedRowIndex", 5 },
			{ "layers", Json::array() },
		};
		// Json() stands for a document without the key, Json(12) for one whose key holds no text.
		if (!path.is_null()) {
			object["excelPath"] = path;
		}
		auto scene = std::make_unique<Scene>(Tests::Stock(kStockMm), nullptr);
		// No stored value in this test leads to 7, so finding 7 afterwards means the row was left
		// alone.
		scene->setExcelRowIndex(7);
		scene->parseExcel(Graphics::LabelDocument::ReadLenient(object));
		EXPECT_EQ(scene->excelRowIndex(), 7);
		EXPECT_EQ(scene->excelSelected(), nullptr);
		EXPECT_EQ(relink(), nullptr);
	}
	// An empty path sets the row, counted from 1, and binds nothing.
	const auto cases = std::vector<std::pair<Json, int>>{
		{ Json(5), 4 },
		{ Json(1), 0 },
		{ Json(0), 0 },
		{ Json(-3), 0 },
		{ Json(1e300), 0 },
		{ Json("5"), 7 },
	};
	// A stored 5 gives index 4. Zero, a negative number and one far beyond the range of an int all
	// end at 0, while "5" as text is not taken for a number and leaves the 7 in place.
	for (const auto &[stored, expected] : cases) {
		SCOPED_TRACE(stored.dump());
		auto scene = std::make_unique<Scene>(Tests::Stock(kStockMm), nullptr);
		scene->setExcelRowIndex(7);
		scene->parseExcel(Graphics::LabelDocument::ReadLenient(Json::object{
			{ "excelPath", "" },
			{ "excelSelectedRowIndex", stored },
			{ "layers", Json::array() },
		}));
		EXPECT_EQ(scene->excelRowIndex(), expected);
		EXPECT_EQ(scene->excelSelected(), nullptr);
		EXPECT_EQ(scene->excelDocument(), nullptr);
	}
	EXPECT_EQ(relink(), nullptr);
	EXPECT_EQ(layers(), 0);
}

TEST_F(SceneExcelReaderTest, ALocalWorkbookBindsTheStoredSelection) {
	auto document = Bound(_path);
	// Entries that are no numbers are dropped from both lists. Rows end up sorted and unique, { 1,
	// 3 }, whereas columns keep the order of their first appearance: 1, "a", 0, 1 becomes { 1, 0
	// }.
	document["excelSelectedRows"] = Json::array{ 3, "x", 3, 1 };
	document["excelSelectedColumns"] = Json::array{ 1, "a", 0, 1 };
	document["excelVisibledColumns"] = Json::array{ 0, 1, true };
	document["excelVerticalArrangement"] = true;
	// Four entries, three columns: the 7 is no array and is skipped without leaving a gap, so the
	// last entry becomes column 2. Inside a column the 3 is dropped too, {"#":"#"} leaves an empty
	// map and {"x":"y"} leaves kind 0 with format 0.
	document["excelSelectedSheetColTypes"]
		= "[[{\"4\":0},{\"9\":8}],[{\"#\":\"#\"}],7,[3,{\"x\":\"y\"}]]";
	document["excelSelectedRowIndex"] = 2;
	const auto scene = read(document);
	ASSERT_NE(scene->excelDocument(), nullptr);
	ASSERT_NE(scene->excelSelected(), nullptr);
	EXPECT_EQ(scene->excelDocument()->path, _path);
	const auto &selected = *scene->excelSelected();
	EXPECT_EQ(selected.selectedRows, (std::set<int>{ 1, 3 }));
	EXPECT_EQ(selected.selectedColumns, (std::vector<int>{ 1, 0 }));
	EXPECT_EQ(selected.visibleColumns, (std::set<int>{ 0, 1 }));
	EXPECT_TRUE(selected.firstRowAsHeader);
	EXPECT_EQ(selected.verticalArrangement, 1);
	// Not imported through the history: the file's own name.
	EXPECT_EQ(selected.realName, "people.xlsx");
	ASSERT_EQ(selected.sheetColTypes.size(), 3);
	EXPECT_EQ(
		selected.sheetColTypes[0],
		Kinds({ Map(Kind::Text, 0), Map(Kind::BarCode, 8) }));
	EXPECT_EQ(selected.sheetColTypes[1], Kinds({ KindMap() }));
	// A key that is no number reads as kind 0.
	EXPECT_EQ(selected.sheetColTypes[2], Kinds({ Map(Kind(0), 0) }));
	EXPECT_EQ(scene->excelRowIndex(), 1);
	EXPECT_FALSE(Tests::SceneInner(*scene).excelRelinkPending());
	EXPECT_EQ(relink(), nullptr);

	// A workbook imported earlier shows its history name.
	auto named = false;
	// The check right after the call relies on the callback having run before addHistoryFile()
	// returns.
	DataImport().addHistoryFile("Prices.xlsx", _path, [&](const QString &) {
		named = true;
	}, true);
	ASSERT_TRUE(named);
	EXPECT_EQ(read(Bound(_path))->excelSelected()->realName, "Prices.xlsx");
}

TEST_F(SceneExcelReaderTest, KindsComeFromTheElementsWhenNotStored) {
	const auto element = [](int type, int column, bool twin, Json codes) {
		return Json::object{
			{ "type", type },
			{ "isMatchExcel", true },
			{ "excelTextColumn", column },
			{ "isMirrorSelected", twin },
			{ "codes", codes },
		};
	};
	auto document = Bound(_path);
	document.erase("excelSelectedSheetColTypes");
	document.erase("excelSelectedColumns");
	// Only the first two elements count: a text for column 2 and a bar code for column 0, whose
	// format 3 comes from "codes". The others fall out as a mirror twin, for a column of -1 or
	// 1e9, for lacking "isMatchExcel", and for not being an object.
	document["layers"] = Json::array{
		element(4, 2, false, Json()),
		element(9, 0, false, Json(3)),
		element(9, 4, true, Json(3)),
		element(5, -1, false, Json(1)),
		element(5, 1e9, false, Json(1)),
		Json::object{ { "type", 4 }, { "excelTextColumn", 3 } },
		"not an element",
	};
	const auto check = [&](const Json &document) {
		const auto scene = read(document);
		ASSERT_NE(scene->excelSelected(), nullptr);
		const auto &selected = *scene->excelSelected();
		// The chosen columns follow the order of the elements, not of the sheet. The kinds are
		// indexed by column, so they reach up to column 2 and hold an empty entry for column 1.
		EXPECT_EQ(selected.selectedColumns, (std::vector<int>{ 2, 0 }));
		ASSERT_EQ(selected.sheetColTypes.size(), 3);
		EXPECT_EQ(selected.sheetColTypes[0], Kinds({ Map(Kind::BarCode, 3) }));
		EXPECT_TRUE(selected.sheetColTypes[1].isEmpty());
		EXPECT_EQ(selected.sheetColTypes[2], Kinds({ Map(Kind::Text, 0) }));
	};
	check(document);
	// A stored text that is no JSON array leaves the kinds to the elements.
	for (const auto &bad : { "not json", "{\"4\":0}", "" }) {
		SCOPED_TRACE(bad);
		// {"4":0} does parse, but as an object instead of an array of columns, so it counts as not
		// stored.
		document["excelSelectedSheetColTypes"] = bad;
		check(document);
	}
}

TEST_F(SceneExcelReaderTest, DefaultRowsFollowTheTitleRow) {
	const auto wide = workbook("long", 2500);
	const auto few = workbook("few", 3);
	const auto single = workbook("single", 1);
	struct Case {
		QString path;
		bool header = false;
		int first = 0;
		int last = 0;
		size_t count = 0;
	};
	// The limit is on the number of rows, not on the last index: of 2500 rows a title row shifts
	// the choice to 1 to 1000, and without one it is 0 to 999. A sheet that holds nothing but its
	// titles still binds, with no rows chosen.
	const auto cases = std::vector<Case>{
		{ wide, true, 1, 1000, 1000 },
		{ wide, false, 0, 999, 1000 },
		{ few, true, 1, 2, 2 },
		{ few, false, 0, 2, 3 },
		{ single, true, 0, 0, 0 },
		{ single, false, 0, 0, 1 },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.path.toStdString() + (c.header ? " header" : ""));
		auto document = Bound(c.path);
		document.erase("excelSelectedRows");
		document["excelFirstRowAsHeader"] = c.header;
		const auto scene = read(document);
		ASSERT_NE(scene->excelSelected(), nullptr);
		const auto &rows = scene->excelSelected()->selectedRows;
		ASSERT_EQ(rows.size(), c.count);
		// An empty set has no first or last element to dereference, so for the lone title row the
		// count is the whole check.
		if (c.count) {
			EXPECT_EQ(*rows.begin(), c.first);
			EXPECT_EQ(*rows.rbegin(), c.last);
		}
	}
}

TEST_F(SceneExcelReaderTest, AnUnusableWorkbookAsksToBindAgain) {
	const auto text = _dir.filePath("notes.xlsx");
	Tests::WriteFile(text, "Name,Code\nAnna,A1\n");
	const auto plain = _dir.filePath("notes.txt");
	Tests::WriteFile(plain, "Name,Code\nAnna,A1\n");
	const auto padded = [&](const QString &name, qint64 size) {
		const auto path = workbook(name, 4);
		// Appending keeps the workbook's own bytes in front, and the zeros fill up to exactly
		// `size`. That allows both sides of the limit to be tried: 5,242,880 bytes are refused,
		// 5,242,879 pass the size check.
		auto file = QFile(path);
		EXPECT_TRUE(file.open(QIODevice::Append));
		file.write(QByteArray(size - file.size(), '\0'));
		return path;
	};
	struct Case {
		QString path;
		int sheet = 0;
		QString log;
	};
	// The workbook has one sheet, so 1 is the first index beyond it and -1 lies below the range.
	// An empty `log` means that no message is looked for, not that none is written.
	const auto cases = std::vector<Case>{
		{ _path, 3, "Excel file cannot be parsed: " + _path },
		{ _path, 1, "Excel file cannot be parsed: " + _path },
		{ _path, -1, "Excel file cannot be parsed: " + _path },
		// Named as a workbook: refused by its type or by the reader.
		{ text, 0, "Excel file cannot be " },
		{ plain, 0, "Excel file cannot be bound: " + plain },
		{ padded("big", 5'242'880), 0, "Excel file cannot be bound: " },
		{ padded("fits", 5'242'879), 0, QString() },
		{ _dir.filePath("gone.xlsx"), 0, QString() },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.path.toStdString());
		// The log is shared, and several cases expect the same text, so a message left from the
		// case before could satisfy this one.
		Tests::Log().clear();
		auto document = Bound(c.path);
		document["excelSelectedSheet"] = c.sheet;
		document["excelSelectedRows"] = Json::array{ 2, 1 };
		const auto scene = read(document);
		if (!c.log.isEmpty()) {
			EXPECT_TRUE(Tests::Log().mainContains(c.log));
		}
		if (c.path.contains("fits")) {
			// Under the size limit, though padding a zip at its end
			// leaves no readable workbook.
			EXPECT_FALSE(Tests::Log().mainContains("cannot be bound"));
			EXPECT_NE(relink(), nullptr);
			// The dialog closes over several turns of the event loop. The wait keeps it from being
			// counted in the next case, which expects exactly one layer.
			Dialog::hideDialog();
			ASSERT_TRUE(QTest::qWaitFor([&] { return layers() == 0; }));
			continue;
		}
		EXPECT_EQ(scene->excelDocument(), nullptr);
		EXPECT_EQ(scene->excelSelected(), nullptr);
		// Asked once the reading is over, with the document's selection.
		EXPECT_FALSE(Tests::SceneInner(*scene).excelRelinkPending());
		const auto box = relink();
		ASSERT_NE(box, nullptr);
		// The flag is set when the dialog opens, not when the question is posted: it is still
		// false right after read() and true once relink() has turned the loop.
		EXPECT_TRUE(Tests::SceneInner(*scene).excelRelinkPending());
		EXPECT_EQ(layers(), 1);
		// The dialog receives the sheet index as stored, even one that the workbook does not have,
		// such as 3 or -1.
		EXPECT_EQ(box->selected()->selectedSheet, c.sheet);
		EXPECT_EQ(box->selected()->selectedRows, (std::set<int>{ 1, 2 }));
		EXPECT_EQ(box->selected()->selectedColumns, std::vector<int>{ 0 });
		Dialog::hideDialog();
		ASSERT_TRUE(QTest::qWaitFor([&] { return layers() == 0; }));
	}
	// A scene gone before the question drops it.
	read(Bound(_dir.filePath("gone.xlsx"))).reset();
	EXPECT_EQ(relink(), nullptr);
}

TEST_F(SceneExcelReaderTest, TheBindAgainDialogBindsOrUnbinds) {
	auto document = Bound(_dir.filePath("gone.xlsx"));
	document["excelSelectedSheetColTypes"] = "[[{\"4\":0}],[{\"4\":0}]]";
	document["excelSelectedColumns"] = Json::array{ 0, 1 };
	auto scene = read(document);
	auto box = relink();
	ASSERT_NE(box, nullptr);

	// Closed without a choice: nothing changes.
	Dialog::hideDialog();
	EXPECT_TRUE(QTest::qWaitFor([&] { return layers() == 0; }));
	EXPECT_EQ(scene->excelDocument(), nullptr);
	// The flag outlasts the closed dialog. The next part reads the document into a new scene,
	// which asks on its own.
	EXPECT_TRUE(Tests::SceneInner(*scene).excelRelinkPending());

	// A chosen workbook and a selection without rows: default rows first.
	scene = read(document);
	box = relink();
	ASSERT_NE(box, nullptr);
	auto rowCounts = std::vector<int>();
	auto itemsChanges = std::vector<bool>();
	// Declared after the two vectors, so it is destroyed first and ends the subscriptions before
	// the vectors they write to are gone.
	auto lifetime = rpl::lifetime();
	scene->excelRowCountChanges(
	) | rpl::with_next([&](int count) {
		rowCounts.push_back(count);
	}, lifetime);
	scene->excelItemsChanges(
	) | rpl::with_next([&](bool value) {
		itemsChanges.push_back(value);
	}, lifetime);
	const auto workbook = std::make_shared<Data::DataExcelDocument>(
		_path,
		false);
	auto chosen = box->selected()->copy();
	chosen->selectedRows.clear();
	// The workbook has only sheet 0. Confirming with sheet 1 leaves the scene unbound, and the
	// same callback can then be called again with a valid sheet.
	chosen->selectedSheet = 1;
	box->confirmCallback()(workbook, chosen, true);
	EXPECT_EQ(scene->excelDocument(), nullptr);
	chosen->selectedSheet = 0;
	box->confirmCallback()(workbook, chosen, true);
	EXPECT_EQ(scene->excelDocument(), workbook);
	// The default rows are written into the selection that was passed in. Four sheet rows less the
	// titles leave 1 to 3, the same three that the row count stream reports below.
	EXPECT_EQ(chosen->selectedRows, (std::set<int>{ 1, 2, 3 }));
	// Columns 0 and 1 each make one text, and both elements exist by the time the callback
	// returns.
	EXPECT_EQ(scene->excelItems().size(), 2);
	EXPECT_FALSE(Tests::SceneInner(*scene).excelRelinkPending());
	ASSERT_FALSE(rowCounts.empty());
	EXPECT_EQ(rowCounts.back(), 3);
	ASSERT_FALSE(itemsChanges.empty());
	EXPECT_FALSE(itemsChanges.back());
	Dialog::hideDialog();
	ASSERT_TRUE(QTest::qWaitFor([&] { return layers() == 0; }));

	// A confirmed Unlink drops the binding.
	scene = read(document);
	box = relink();
	ASSERT_NE(box, nullptr);
	EXPECT_TRUE(Tests::SceneInner(*scene).excelRelinkPending());
	press(stack()->topLayer(), "Unlink");
	// "Unlink" puts a confirmation on top of the dialog, hence two layers. The wait comes first
	// because "Confirm" is looked up in whatever layer is topmost.
	ASSERT_TRUE(QTest::qWaitFor([&] { return layers() == 2; }));
	press(stack()->topLayer(), "Confirm");
	EXPECT_TRUE(QTest::qWaitFor([&] { return layers() == 0; }));
	EXPECT_FALSE(Tests::SceneInner(*scene).excelRelinkPending());
	EXPECT_EQ(scene->excelSelected(), nullptr);
}

TEST_F(SceneExcelReaderTest, CloudWorkbooksAreFetched) {
	const auto body = Tests::ReadFile(_path);
	auto server = Tests::FakeHttpServerThread([&](Tests::FakeHttpServer &s) {
		s.useAsBaseUrl("/api");
		s.route("/files/people.xlsx", Tests::FakeResponse::Ok(body));
	});
	signIn(kUser);
	const auto cloud = server.url("/files/people.xlsx");
	// The reply contains the server's own address, so it can only be routed once the server
	// exists. The wanted workbook is the second row, which a reader taking the first row would
	// miss.
	server.with([&](Tests::FakeHttpServer &s) {
		s.route(kList, Tests::FakeResponse::Reply(Json::object{
			{ "rows", Json::array{
				CloudRow(6, "Other.xlsx", server.url("/files/other.xlsx")),
				CloudRow(7, "People.xlsx", cloud),
			} },
		}));
	});
	// The count comes back through a captured local, so with() has to have run its function before
	// it returns.
	const auto hits = [&](const QString &path) {
		auto result = 0;
		server.with([&](Tests::FakeHttpServer &s) { result = s.hits(path); });
		return result;
	};

	// The elements are shown before the workbook arrives; it binds when
	// it does.
	const auto bound = [&](const std::unique_ptr<Scene> &scene) {
		return Tests::SpinUntil([&] { return scene->excelDocument() != nullptr; });
	};

	// Not recorded: found in the list, downloaded into the Excel folder,
	// listed in the history and recorded for the next opening. The bound
	// element first shows its stored text, then the shown row's cell.
	auto document = Bound(cloud);
	document["excelSelectedRowIndex"] = 2;
	auto element = Tests::ElementFixture("text_excel_fixed.json");
	element["data"] = "stored";
	element["excelTextColumn"] = 0;
	document["layers"] = Json::array{ element };
	auto scene = read(document);
	auto rowCounts = std::vector<int>();
	auto lifetime = rpl::lifetime();
	// Subscribed after read() but before the event loop turns, so the count sent when the workbook
	// binds is still caught.
	scene->excelRowCountChanges(
	) | rpl::with_next([&](int count) {
		rowCounts.push_back(count);
	}, lifetime);
	ASSERT_EQ(scene->excelItems().size(), 1);
	const auto text = dynamic_cast<Graphics::Item::Excel*>(scene->excelItems()[0]);
	ASSERT_NE(text, nullptr);
	EXPECT_EQ(scene->excelDocument(), nullptr);
	EXPECT_EQ(text->text(), "stored");
	ASSERT_TRUE(bound(scene));
	EXPECT_EQ(hits(kList), 1);
	// The stored row 2 is index 1, the second of the chosen rows 1 and 2, and so sheet row 2 with
	// "N2". The column's title goes in front of the cell.
	EXPECT_EQ(text->text(), "Name:N2");
	EXPECT_EQ(scene->excelRowIndex(), 1);
	EXPECT_EQ(rowCounts, (std::vector<int>{ 2 }));
	const auto local = scene->excelDocument()->path;
	// The downloaded copy is named by 32 lower-case hex digits and keeps the suffix. The pattern
	// joins folder and name directly, so _folder has to end with a separator.
	EXPECT_TRUE(QRegularExpression(
		"^" + QRegularExpression::escape(_folder) + "[0-9a-f]{32}\\.xlsx$"
	).match(local).hasMatch()) << local.toStdString();
	EXPECT_EQ(Tests::ReadFile(local), body);
	EXPECT_EQ(scene->excelSelected()->realName, "People.xlsx");
	EXPECT_EQ(DataImport().readExcelRealName(local), "People.xlsx");
	// The record may be written after the workbook has bound, so it needs a wait of its own.
	ASSERT_TRUE(Tests::SpinUntil([&] { return !records().empty(); }));
	auto rows = records();
	ASSERT_EQ(rows.size(), 1u);
	EXPECT_EQ(rows[0].rFileId, 7);
	EXPECT_EQ(rows[0].rFileUrl, cloud.toStdString());
	EXPECT_EQ(rows[0].lFileUrl, local.toStdString());
	EXPECT_EQ(rows[0].lFileName, "People.xlsx");
	EXPECT_EQ(rows[0].userId, kUser);

	// Recorded: fetched again into the recorded copy, without the list.
	Tests::WriteFile(local, "stale");
	// This destroys the scene that `text` points into, so `text` must not be used from here on.
	scene = read(Bound(cloud));
	ASSERT_TRUE(bound(scene));
	// The list still stands at one request while the file goes up to two: the address came from
	// the record, but the workbook was downloaded again and replaced the stale text.
	EXPECT_EQ(hits(kList), 1);
	EXPECT_EQ(hits("/files/people.xlsx"), 2);
	ASSERT_NE(scene->excelDocument(), nullptr);
	EXPECT_EQ(scene->excelDocument()->path, local);
	EXPECT_EQ(Tests::ReadFile(local), body);
	EXPECT_EQ(relink(), nullptr);

	// Another user's record is not theirs: this one goes to the list.
	signIn(kUser + 1);
	scene = read(Bound(cloud));
	ASSERT_TRUE(bound(scene));
	EXPECT_EQ(hits(kList), 2);
	ASSERT_NE(scene->excelDocument(), nullptr);
	// The second user gets a separate copy and a separate record, which leaves the first user's
	// file as it was.
	EXPECT_NE(scene->excelDocument()->path, local);
	EXPECT_EQ(Tests::ReadFile(local), body);
	ASSERT_TRUE(Tests::SpinUntil([&] { return records().size() == 2; }));
	signIn(kUser);

	// A record whose copy lies outside the Excel folder never gets that
	// file deleted or overwritten: the workbook comes anew from the list.
	const auto outside = _dir.filePath("mine.xlsx");
	Tests::WriteFile(outside, "the user's own");
	ASSERT_TRUE(Tests::SharedDatabase().deleteObjects("excelRecord"));
	auto row = Database::Dao::ExcelRecord();
	row.isAutoIncrement = true;
	row.rFileId = 7;
	row.rFileUrl = cloud.toStdString();
	row.lFileUrl = outside.toStdString();
	row.userId = kUser;
	ASSERT_TRUE(Tests::SharedDatabase().insertObject("excelRecord", row));
	scene = read(Bound(cloud));
	ASSERT_TRUE(bound(scene));
	EXPECT_EQ(hits(kList), 3);
	ASSERT_NE(scene->excelDocument(), nullptr);
	EXPECT_TRUE(scene->excelDocument()->path.startsWith(_folder));
	EXPECT_EQ(Tests::ReadFile(outside), "the user's own");
	// The table held only the inserted record, so a single row with another path means that this
	// record was replaced or rewritten, not joined by a second one.
	ASSERT_TRUE(Tests::SpinUntil([&] {
		const auto rows = records();
		return (rows.size() == 1) && (rows[0].lFileUrl != row.lFileUrl);
	}));
}

TEST_F(SceneExcelReaderTest, CloudFailuresAskToBindAgain) {
	auto server = Tests::FakeHttpServerThread([&](Tests::FakeHttpServer &s) {
		s.useAsBaseUrl("/api");
		s.route(
			"/files/good.xlsx",
			Tests::FakeResponse::Ok(Tests::ReadFile(_path)));
		s.route("/files/empty.xlsx", Tests::FakeResponse::Ok(QByteArray()));
		s.route("/files/text.xlsx", Tests::FakeResponse::Ok("a,b\n1,2\n"));
	});
	signIn(kUser);
	const auto url = [&](const char *name) {
		return server.url(QString("/files/") + name);
	};
	// Changes what the list answers for the case about to run. The file routes set up at the start
	// stay the same throughout.
	const auto list = [&](Tests::FakeResponse response) {
		server.with([&](Tests::FakeHttpServer &s) {
			s.route(kList, std::move(response));
		});
	};
	const auto listOf = [&](const QString &name, const QString &address) {
		list(Tests::FakeResponse::Reply(Json::object{
			{ "rows", Json::array{ CloudRow(9, name, address) } },
		}));
	};
	struct Case {
		const char *what;
		// Run in the loop right before the document is read, not while the table is built, because
		// all cases share one server and one login.
		std::function<void()> prepare;
		QString path;
	};
	auto failed = Tests::FakeResponse::Ok("{}");
	failed.status = 500;
	const auto cases = std::vector<Case>{
		{ "the list fails", [&] { list(failed); }, url("good.xlsx") },
		{ "not listed", [&] {
			// The name matches but the address does not, which shows that a workbook is found in
			// the list by its address.
			listOf("good.xlsx", url("other.xlsx"));
		}, url("good.xlsx") },
		{ "no suffix", [&] {
			// The address can be downloaded, so the listed name without a suffix is the only thing
			// that stops this case. The same holds for "run.sh" below.
			listOf("good", url("good.xlsx"));
		}, url("good.xlsx") },
		{ "not a workbook suffix", [&] {
			listOf("run.sh", url("good.xlsx"));
		}, url("good.xlsx") },
		{ "missing download", [&] {
			// Listed properly, but the server has no route for the file, so the failure comes from
			// the download itself.
			listOf("gone.xlsx", url("gone.xlsx"));
		}, url("gone.xlsx") },
		{ "empty download", [&] {
			listOf("empty.xlsx", url("empty.xlsx"));
		}, url("empty.xlsx") },
		{ "signed out", [&] {
			listOf("good.xlsx", url("good.xlsx"));
			// The last case leaves the user signed out, and the request count after the loop
			// relies on that.
			signIn(0);
		}, url("good.xlsx") },
	};
	// The bind-again dialog once the fetch ended.
	const auto asked = [&] {
		return Tests::SpinUntil([&] {
			return top<Dialog::ExcelBindList>() != nullptr;
		});
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		c.prepare();
		const auto scene = read(Bound(c.path));
		EXPECT_TRUE(asked());
		EXPECT_EQ(scene->excelDocument(), nullptr);
		Dialog::hideDialog();
		ASSERT_TRUE(QTest::qWaitFor([&] { return layers() == 0; }));
		// A failed fetch must leave neither a file in the Excel folder nor a record that a later
		// opening would follow.
		EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(' ').toStdString();
		EXPECT_TRUE(records().empty());
	}
	// Signed out, nothing was asked of the server.
	auto before = 0;
	// Earlier cases have already asked for the list, so only the difference between the two counts
	// says something.
	server.with([&](Tests::FakeHttpServer &s) { before = s.hits(kList); });
	(void)read(Bound(url("good.xlsx")));
	auto after = 0;
	server.with([&](Tests::FakeHttpServer &s) { after = s.hits(kList); });
	EXPECT_EQ(after, before);

	// A download that is no workbook is kept but not bound.
	signIn(kUser);
	listOf("text.xlsx", url("text.xlsx"));
	// Cleared after the failing cases, so that the message found below belongs to this download.
	Tests::Log().clear();
	const auto scene = read(Bound(url("text.xlsx")));
	EXPECT_TRUE(asked());
	EXPECT_EQ(scene->excelDocument(), nullptr);
	// The text is the common start of "cannot be bound" and "cannot be parsed", so either refusal
	// passes.
	EXPECT_TRUE(Tests::Log().mainContains("Excel file cannot be "));
}

} // namespace
