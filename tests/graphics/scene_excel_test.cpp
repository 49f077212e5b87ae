/*
 * Drives a label scene through its spreadsheet binding and checks the notices, dialogs, element
 * texts, boxes and drawn bars that follow. The fixture writes small workbooks into a temporary
 * directory, and scenes take them in by two roads: importExcel, which goes through a dialog or a
 * notice in the layer stack, and bindExcelText or initExcelText, which hand over a document and a
 * selection directly. After that previewExcelText moves the scene from row to row, counting data
 * rows from 0, while sheet rows and selectedRows count the header as 0. Dialogs close, and some
 * elements appear, only when events run, so the tests wait for them before going on.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Data/data_import.h"
#include "Data/excel_book.h"
#include "Dialog/excel_file_drop_widget.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/layer_widget.h"
#include "Dialog/select_data.h"
#include "Dialog/tip_box.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Template/template.h"
#include "graphics/excel_dialog_fixture.h"
#include "support/dialog_body.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_window.h"
#include "Util/code_symbol.h"
#include "application/application.h"
#include "lang/lang_instance.h"
#include "rpl/rpl.h"
#include "support/editor_context_for_tests.h"
#include "support/label_stock.h"
#include "support/test_application.h"
#include "support/workbook_files.h"
#include "support/scene_inner.h"
#include "support/test_artifacts.h"
#include "window/window_controller.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionGraphicsItem>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QUndoStack>
#include <QtTest/QTest>

#include <xlsxwriter.h>

#include <gtest/gtest.h>

namespace {

using Graphics::Scene;
using Kind = Core::GraphicsType;

// The label stock of this suite.
const auto kStockMm = QSizeF(60., 40.);
constexpr auto kEnglish = Core::Settings::Language::English;

// Builds by hand the selection a confirmed dialog would hand to the scene, with all three data
// rows chosen. Sheet row 0 is the header, so the data rows are 1 to 3. A column must be 0 or 1,
// since only two slots are made below.
[[nodiscard]] std::shared_ptr<Data::DataExcelSelected> Columns(
		std::vector<int> columns) {
	auto result = std::make_shared<Data::DataExcelSelected>();
	result->selectedRows = { 1, 2, 3 };
	// Both slots exist even when one column is left out, so that the index in this list stays the
	// column number. With { 1 } slot 0 is empty and slot 1 holds one text.
	result->sheetColTypes = { {}, {} };
	for (const auto column : columns) {
		result->sheetColTypes[column] = { { { Kind::Text, 0 } } };
		result->setColSelected(column);
	}
	return result;
}

// The application runs with its main window, so that message boxes and
// dialogs land in its layer stack; each test runs in its own process.
class SceneExcelTest : public Tests::ExcelDialogFixture {
protected:
	// The order matters: the application runs before the context is made, the context exists
	// before a scene is given to it, and the directory is checked before a workbook is written
	// there. A failed check here keeps the test body from running.
	void SetUp() override {
		_application.run();
		// Twins and aligned elements ask the current tab for its label.
		_context = std::make_unique<Tests::EditorContextForTests>();
		_tab.setSceneRect(Tests::Stock(kStockMm)->rect(203));
		_context->setCurrentScene(&_tab);
		_context->state(&_tab).labelSizeMm = QSizeF(60., 40.);
		ASSERT_TRUE(_dir.isValid());
		_path = workbook("people");
	}

	// Writes a header and three people to a file of the given name and returns its path. Preview
	// row 0 is therefore Anna, 1 is Ben and 2 is Cleo. The same name twice gives the same path.
	[[nodiscard]] QString workbook(const QString &name) {
		auto sheet = Data::DataSheet();
		sheet.rows = {
			{ "Name", "Code" },
			{ "Anna", "A1" },
			{ "Ben", "B2" },
			{ "Cleo", "C3" },
		};
		const auto path = _dir.filePath(name + ".xlsx");
		// The sheet is passed by pointer and has to live through the call. The writing document is
		// a temporary, gone at the end of the statement, so later readers open the file by its
		// path alone.
		Data::DataExcelDocument(path, true, kEnglish).createExcelFile(
			{ &sheet });
		return path;
	}
	// Opens a document object of its own on each call, so a scene's document can be told from
	// another on the same file by its address. The tests read the bound elements right after this
	// call, without waiting.
	void bind(Scene &scene, std::vector<int> columns) {
		scene.bindExcelText(
			std::make_shared<Data::DataExcelDocument>(_path, false),
			Columns(std::move(columns)));
	}
	// Both columns bound as texts, the name with a twin, a serial text
	// beside them and the code aligned right and selected.
	struct RowElements {
		Graphics::Item::Text *name = nullptr;
		Graphics::Item::Text *code = nullptr;
		Graphics::Item::Excel *twin = nullptr;
		Graphics::Item::Text *serial = nullptr;
	};
	// Callers check the twin for null to learn that the setup worked: a function that returns a
	// value cannot use a fatal assertion, so a failure is recorded here and the pointers stay
	// null.
	[[nodiscard]] RowElements bindWithTwinAndSerial(Scene &scene) {
		bind(scene, { 0, 1 });
		auto result = RowElements();
		if (scene.excelItems().size() != 2) {
			ADD_FAILURE() << "two bound elements expected";
			return result;
		}
		// The bound elements are taken in column order: the first shows the name column, the
		// second the code column.
		result.name = dynamic_cast<Graphics::Item::Text*>(
			scene.excelItems()[0]);
		result.code = dynamic_cast<Graphics::Item::Text*>(
			scene.excelItems()[1]);
		result.twin = dynamic_cast<Graphics::Item::Excel*>(
			scene.addMirrorItem(result.name));
		// The serial text is not bound to a column, yet it has to follow the shown row. The scene
		// owns it once it is added.
		result.serial = new Graphics::Item::Text(
			QPointF(10, 10), "1", false, true, false, false);
		scene.addItem(result.serial);
		result.code->setHorizontalAlign(3);
		// Whatever was selected until now is dropped, so that the code is the single selected
		// element and the stream of selected texts can speak of it alone.
		scene.clearSelection();
		result.code->setSelected(true);
		return result;
	}

	// Declared before the context, so it is destroyed after it: members go in reverse order, and
	// the context refers to this scene until its own end.
	QGraphicsScene _tab;
	std::unique_ptr<Tests::EditorContextForTests> _context;
	QTemporaryDir _dir;
	QString _path;

};

// Runs the files through one scene in turn. The accepted file comes last, because its dialog stays
// open and would otherwise be in the way of the next case.
TEST_F(SceneExcelTest, UnusableFilesGetANotice) {
	const auto csv = _dir.filePath("people.csv");
	{
		// The scope closes the file before the import, so that its text is on disk by then.
		auto file = QFile(csv);
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		file.write("Name,Code\nAnna,A1\n");
	}
	// A workbook padded to a size: leading bytes before its first part,
	// which a zip reader skips as it does a self-extractor's stub (bytes
	// after the directory would hide the directory itself).
	const auto padded = [&](const QString &name, qint64 size) {
		// Puts size minus the current length of zero bytes in front of the workbook and rewrites
		// the file, so the size asked for must be larger than the workbook itself.
		const auto path = workbook(name);
		auto file = QFile(path);
		EXPECT_TRUE(file.open(QIODevice::ReadWrite));
		const auto bytes = file.readAll();
		// Reading has left the position at the end. Without going back, the padding and a second
		// copy would follow the first one, and the file would be longer than asked for.
		file.seek(0);
		file.write(QByteArray(size - bytes.size(), '\0') + bytes);
		file.close();
		EXPECT_EQ(QFileInfo(path).size(), size);
		return path;
	};
	struct Case {
		QString path;
		// Empty means that the file is accepted and the selection dialog opens instead of a
		// notice.
		QString notice;
	};
	// The limit is 5 * 1024 * 1024 = 5,242,880 bytes and is itself refused: a file of exactly that
	// size gets the notice, and one byte less opens the dialog.
	const auto cases = std::vector<Case>{
		{ _dir.filePath("gone.xlsx"), "Local file deleted/moved - Load failed" },
		{ csv, "Please select Excel file" },
		{ padded("big", 5'242'880), "Excel size exceeds 5MB!" },
		{ padded("fits", 5'242'879), QString() },
	};
	auto scene = Scene(Tests::Stock(kStockMm), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	for (const auto &c : cases) {
		SCOPED_TRACE(c.path.toStdString());
		scene.importExcel("people", c.path, nullptr, nullptr, nullptr);
		if (c.notice.isEmpty()) {
			const auto dialog = top<Dialog::SelectData>();
			ASSERT_NE(dialog, nullptr);
			EXPECT_EQ(dialog->documentPath(), c.path);
			continue;
		}
		const auto box = top<Dialog::TipBox>();
		ASSERT_NE(box, nullptr);
		EXPECT_TRUE(box->option().title.contains("Notice"));
		EXPECT_EQ(box->option().text, c.notice);
		EXPECT_EQ(box->option().okText, "Confirm");
		press(box, "Confirm");
		// The box leaves the stack only when events run. Waiting here keeps the next case from
		// finding this box on top and taking it for its own.
		EXPECT_TRUE(QTest::qWaitFor([&] { return layers() == 0; }));
	}
	// An unbound scene with no path has nothing to open.
	Dialog::hideDialog();
	ASSERT_TRUE(QTest::qWaitFor([&] { return layers() == 0; }));
	// Neither a path nor a bound workbook is there to fall back on, so the notice is the same as
	// for a file that is gone.
	scene.importExcel("people", QString(), nullptr, nullptr, nullptr);
	const auto box = top<Dialog::TipBox>();
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(box->option().text, "Local file deleted/moved - Load failed");
}

TEST_F(SceneExcelTest, SheetsTooLargeToReadGetANotice) {
	// Two far corners span more cells than a sheet may keep.
	const auto path = _dir.filePath("corners.xlsx");
	const auto workbook = workbook_new(path.toUtf8().constData());
	const auto sheet = workbook_add_worksheet(workbook, nullptr);
	worksheet_write_string(sheet, 0, 0, "a", nullptr);
	// These are the last row and column of the xlsx format, counted from 0. The span is 1,048,576
	// * 16,384 = 17,179,869,184 cells, 1024 times the 16,777,216 allowed, although only two cells
	// are written.
	worksheet_write_string(sheet, 1048575, 16383, "b", nullptr);
	// Closing writes the file and frees the workbook with its sheets, so neither pointer may be
	// used afterwards.
	ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);

	auto scene = Scene(Tests::Stock(kStockMm), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	scene.importExcel("corners.xlsx", path, nullptr, nullptr, nullptr);
	const auto dialog = top<Dialog::SelectData>();
	ASSERT_NE(dialog, nullptr);
	// The file itself is small and the dialog opens for it. The refusal comes only after Confirm,
	// and not within the click, hence the wait for the box.
	press(dialog, "Confirm");
	ASSERT_TRUE(QTest::qWaitFor([&] { return top<Dialog::TipBox>() != nullptr; }));
	const auto box = top<Dialog::TipBox>();
	// The notice stands alone: the selection dialog has left the stack and does not lie under it.
	EXPECT_EQ(layers(), 1);
	EXPECT_TRUE(box->option().text.contains("16,777,216 cells"))
		<< box->option().text.toStdString();
	// A refused sheet leaves the scene as unbound as it was, with no elements and no document.
	EXPECT_TRUE(scene.excelItems().isEmpty());
	EXPECT_EQ(scene.excelDocument(), nullptr);
	press(box, "Confirm");
	EXPECT_TRUE(QTest::qWaitFor([&] { return layers() == 0; }));
}

// A workbook that opens but whose sheets give no cell says why: damaged,
// past a limit, or empty.
TEST_F(SceneExcelTest, WorkbooksWithoutACellSayWhy) {
	using Refusal = Graphics::WorkbookRefusal;
	const auto tooLarge = QString("This workbook is too large to read: a "
		"sheet may span at most 16,777,216 cells (rows times columns) and "
		"hold at most 1024 MB of text.");
	struct Case {
		const char *name;
		// Whether the file could be written at all, checked first in the loop so that a failed
		// setup is not taken for a wrong refusal.
		bool written = false;
		Refusal refusal = Refusal::None;
		QString text;
	};
	const auto at = [&](const char *name) { return _dir.filePath(name); };
	// The first sheet has a cell that refers to shared string 7, the second is tiny but is given a
	// claimed size one byte over the limit for a sheet part, and the third has no rows. The files
	// are written while this array is being filled.
	const Case cases[] = {
		{ "damaged.xlsx", Tests::WriteZip(at("damaged.xlsx"), Tests::WorkbookParts(
			"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row>")),
			Refusal::Damaged, "The workbook is damaged and cannot be read." },
		{ "claiming.xlsx", Tests::WriteZipClaimingSize(
			at("claiming.xlsx"),
			Tests::WorkbookParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"),
			"xl/worksheets/sheet1.xml",
			Data::ExcelBook::kMaxSheetPartSize + 1),
			Refusal::ContentTooLarge, tooLarge },
		{ "empty.xlsx", Tests::WriteZip(at("empty.xlsx"), Tests::WorkbookParts("")),
			Refusal::Empty, "Data is empty" },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		ASSERT_TRUE(entry.written);
		const auto refusal = Graphics::CheckWorkbook(at(entry.name));
		EXPECT_EQ(refusal, entry.refusal);
		EXPECT_EQ(Graphics::WorkbookRefusalText(refusal), entry.text);
	}
}

// The import mode tells the roads apart: 0 for a scene without a binding, 2 for a bound one, and 3
// when a relink is pending. The steps build on each other, each starting from the scene and layers
// the one before has left.
TEST_F(SceneExcelTest, DialogModesFollowTheBinding) {
	auto scene = Scene(Tests::Stock(kStockMm), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto view = Graphics::View(&scene, 0);

	// An empty scene: a new binding, replacing every layer, with the
	// workbook's name in the chooser.
	Dialog::show(
		Tests::NewDialogBody(),
		Dialog::LayerOption::Push);
	scene.importExcel("people.xlsx", _path, nullptr, nullptr, nullptr);
	auto dialog = top<Dialog::SelectData>();
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(layers(), 1);
	EXPECT_EQ(dialog->importMode(), 0);
	EXPECT_EQ(dialog->selection()->realName, "people.xlsx");
	EXPECT_TRUE(dialog->selection()->firstRowAsHeader);
	const auto chooser = Tests::FindChild<Dialog::ExcelFileDropWidget>(dialog);
	ASSERT_NE(chooser, nullptr);
	EXPECT_EQ(chooser->shownName(), "people.xlsx");

	// A bound scene and another workbook: editing, session marks cleared.
	bind(scene, { 0 });
	auto start = Columns({ 1 });
	// Marks from an earlier session, put in so that their absence from the dialog's selection
	// means they were cleared and not merely never set.
	start->sessionNewColumns = { 1 };
	start->visibleColumns = { 0, 1 };
	const auto other = workbook("other");
	scene.importExcel("other.xlsx", other, start, nullptr, nullptr);
	dialog = top<Dialog::SelectData>();
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->importMode(), 2);
	// Another path needs another document, while the scene keeps its own until the dialog is
	// confirmed.
	EXPECT_NE(dialog->document(), scene.excelDocument());
	EXPECT_EQ(dialog->selection()->selectedColumns, std::vector<int>{ 1 });
	EXPECT_TRUE(dialog->selection()->sessionNewColumns.empty());
	EXPECT_TRUE(dialog->selection()->visibleColumns.empty());
	// The caller's selection still has its marks, so the dialog has cleared them on a copy.
	EXPECT_EQ(start->sessionNewColumns, std::vector<int>{ 1 });

	// An empty path reopens the bound workbook itself.
	scene.importExcel(QString(), QString(), nullptr, nullptr, nullptr);
	dialog = top<Dialog::SelectData>();
	ASSERT_NE(dialog, nullptr);
	// The same object is expected here, not just a document on the same path.
	EXPECT_EQ(dialog->document(), scene.excelDocument());
	EXPECT_EQ(dialog->importMode(), 2);

	// Relinking replaces only the top layer, on a workbook opened anew.
	Dialog::show(
		Tests::NewDialogBody(),
		Dialog::LayerOption::Push);
	// Counted after the push: if only the top layer is replaced the number stays, while replacing
	// every layer would bring it down to one.
	const auto before = layers();
	// The flag is the only difference from the call above, with the same empty path and the same
	// binding, and it turns mode 2 into 3.
	Tests::SceneInner(scene).excelRelinkPending() = true;
	scene.importExcel(QString(), QString(), nullptr, nullptr, nullptr);
	dialog = top<Dialog::SelectData>();
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(layers(), before);
	EXPECT_EQ(dialog->importMode(), 3);
	// A different object on the same path: the file is read again instead of reusing what the
	// scene already holds.
	EXPECT_NE(dialog->document(), scene.excelDocument());
	EXPECT_EQ(dialog->document()->path, _path);
}

TEST_F(SceneExcelTest, DefaultConfirmsNameTheSelectionAndApply) {
	auto scene = Scene(Tests::Stock(kStockMm), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto view = Graphics::View(&scene, 0);
	// Receives the name the import history gives the file. It has to be filled before
	// addHistoryFile returns, as it is checked right after. The dialog's selection should later
	// carry this name and not the one passed to importExcel.
	auto named = QString();
	DataImport().addHistoryFile(
		"People list.xlsx",
		_path,
		[&](const QString &name) { named = name; },
		true);
	ASSERT_FALSE(named.isEmpty());
	auto rows = std::vector<int>();
	auto any = std::vector<bool>();
	scene.excelRowCountChanges() | rpl::with_next([&](int count) {
		rows.push_back(count);
	}, scene.lifetime());
	scene.excelItemsChanges() | rpl::with_next([&](bool value) {
		any.push_back(value);
	}, scene.lifetime());

	// A fresh dialog: its rows start over and the count is announced.
	scene.setExcelRowIndex(2);
	scene.importExcel("people.xlsx", _path, nullptr, nullptr, nullptr);
	auto dialog = top<Dialog::SelectData>();
	ASSERT_NE(dialog, nullptr);
	press(dialog, "Confirm");
	ASSERT_FALSE(rows.empty());
	// Three data rows: the header is not counted.
	EXPECT_EQ(rows.back(), 3);
	ASSERT_FALSE(any.empty());
	// At this point the click has returned but no element exists yet, so the last value announced
	// is false.
	EXPECT_FALSE(any.back());
	// The chosen column's elements are laid out off the click's turn.
	ASSERT_TRUE(QTest::qWaitFor([&] { return scene.excelSelected() != nullptr; }));
	EXPECT_EQ(scene.excelSelected()->realName, named);
	EXPECT_EQ(scene.excelRowIndex(), 0);
	EXPECT_EQ(scene.excelSelected()->selectedRows, (std::set<int>{ 1, 2, 3 }));

	// Relinking confirms at once: the columns become elements before the
	// click returns, and the shown row stays.
	scene.setExcelSelected(Columns({ 0 }));
	// Ben's row. A fresh dialog went back to row 0 above, while a relink has to leave this one as
	// it is.
	scene.setExcelRowIndex(1);
	Tests::SceneInner(scene).excelRelinkPending() = true;
	scene.importExcel(QString(), QString(), nullptr, nullptr, nullptr);
	dialog = top<Dialog::SelectData>();
	ASSERT_NE(dialog, nullptr);
	ASSERT_EQ(dialog->importMode(), 3);
	press(dialog, "Confirm");
	// Confirming uses the flag up, so the next import with an empty path is an ordinary edit
	// again.
	EXPECT_FALSE(Tests::SceneInner(scene).excelRelinkPending());
	ASSERT_EQ(scene.excelItems().size(), 1);
	EXPECT_EQ(scene.excelRowIndex(), 1);
	// A bound text shows the header, a colon and the cell: data row 1 of the first column gives
	// "Name:Ben".
	EXPECT_EQ(
		static_cast<Graphics::Item::Base*>(scene.excelItems()[0])->text(),
		"Name:Ben");
}

// Unbinding takes an element out of the bound list and empties its column's types, but leaves the
// element itself in the scene. The other column must not be touched by it.
TEST_F(SceneExcelTest, UnbindingOneElementKeepsItOnTheLabel) {
	auto scene = Scene(Tests::Stock(kStockMm), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto view = Graphics::View(&scene, 0);
	bind(scene, { 0, 1 });
	ASSERT_EQ(scene.excelItems().size(), 2);
	auto any = std::vector<bool>();
	scene.excelItemsChanges() | rpl::with_next([&](bool value) {
		any.push_back(value);
	}, scene.lifetime());
	const auto columnOf = [](QGraphicsItem *item) {
		return dynamic_cast<Graphics::Item::Excel*>(item)->excelColumn();
	};
	const auto first = scene.excelItems()[0];
	const auto second = scene.excelItems()[1];
	// Both columns are read while the elements are still bound, because they are needed to look
	// into the selection after the unbinding.
	const auto column = columnOf(first);
	const auto other = columnOf(second);
	ASSERT_NE(column, other);

	scene.unbindExcelItem(first);
	EXPECT_EQ(scene.excelItems(), QList<QGraphicsItem*>{ second });
	EXPECT_EQ(first->scene(), &scene);
	EXPECT_TRUE(scene.excelSelected()->sheetColTypes[column].isEmpty());
	EXPECT_FALSE(scene.excelSelected()->sheetColTypes[other].isEmpty());
	scene.unbindExcelItem(second);
	EXPECT_TRUE(scene.excelItems().isEmpty());
	// The stream tells whether bound elements remain: true after the first unbinding, as one is
	// left, and false after the second.
	EXPECT_EQ(any, (std::vector<bool>{ true, false }));
}

TEST_F(SceneExcelTest, RemovingTheBindingKeepsTheElementsUnbound) {
	auto scene = Scene(Tests::Stock(kStockMm), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto view = Graphics::View(&scene, 0);
	auto &stack = *view.undoStack();

	// Unbound and without Excel elements: nothing changes, history stays.
	scene.addRfid();
	view.setSaved(true);
	// A marker in the history. Removing nothing has to keep it and the saved state, while the real
	// removal below empties the history and marks the view unsaved.
	stack.push(new QUndoCommand("mark"));
	scene.removeExcel();
	EXPECT_EQ(stack.count(), 1);
	EXPECT_TRUE(view.isSaved());

	bind(scene, { 0, 1 });
	ASSERT_EQ(scene.excelItems().size(), 2);
	// A copy of the list, since the scene's own is empty after the removal and these elements are
	// still to be checked.
	const auto items = scene.excelItems();
	const auto twin = scene.addMirrorItem(
		static_cast<Graphics::Item::Base*>(items[0]));
	ASSERT_NE(twin, nullptr);
	items[1]->setSelected(true);
	auto fired = std::vector<int>();
	// The three streams write into one list, which should end as three zeros. A 1 among them would
	// mean that setting the row index further down had announced itself.
	const auto record = [&](rpl::producer<int> changes) {
		std::move(changes) | rpl::with_next([&](int value) {
			fired.push_back(value);
		}, scene.lifetime());
	};
	record(scene.excelRowCountChanges());
	record(scene.excelColumnCountChanges());
	record(scene.excelRowIndexChanges());
	auto any = std::vector<bool>();
	scene.excelItemsChanges() | rpl::with_next([&](bool value) {
		any.push_back(value);
	}, scene.lifetime());
	// Moves the index off 0, so that its reset by the removal shows.
	scene.setExcelRowIndex(1);

	scene.removeExcel();
	EXPECT_EQ(fired, (std::vector<int>{ 0, 0, 0 }));
	EXPECT_EQ(any, std::vector<bool>{ false });
	EXPECT_TRUE(scene.excelItems().isEmpty());
	EXPECT_EQ(scene.excelDocument(), nullptr);
	EXPECT_EQ(scene.excelSelected(), nullptr);
	EXPECT_EQ(scene.excelRowIndex(), 0);
	EXPECT_EQ(Tests::SceneInner(scene).excelPreviewRowMarker(), -1);
	// The twin is added by hand because excelItems does not list it, yet it has to lose its link
	// to the workbook as well.
	for (const auto item : items + QList<QGraphicsItem*>{ twin }) {
		const auto excel = dynamic_cast<Graphics::Item::Excel*>(item);
		EXPECT_EQ(item->scene(), &scene);
		EXPECT_FALSE(excel->isMatchExcel());
	}
	// Still the first person: setExcelRowIndex changed only the number and did not rewrite the
	// texts, and the removal keeps what was shown.
	EXPECT_EQ(
		static_cast<Graphics::Item::Base*>(items[0])->text(),
		"Name:Anna");
	EXPECT_TRUE(items[1]->isSelected());
	EXPECT_EQ(stack.count(), 0);
	EXPECT_FALSE(view.isSaved());
}

// One preview call has to reach four kinds of receivers: the bound text, its twin, the serial
// number beside them and the listener for the selected text.
TEST_F(SceneExcelTest, ShowingARowReachesTwinsSerialsAndTheSelection) {
	auto scene = Scene(Tests::Stock(kStockMm), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto view = Graphics::View(&scene, 0);
	const auto [name, code, twin, serial] = bindWithTwinAndSerial(scene);
	ASSERT_NE(twin, nullptr);
	auto shown = std::vector<QString>();
	scene.excelSelectedTextChanges(
	) | rpl::with_next([&](QString text) {
		shown.push_back(text);
	}, scene.lifetime());

	scene.previewExcelText(2);
	EXPECT_EQ(scene.excelRowIndex(), 2);
	EXPECT_EQ(name->text(), "Name:Cleo");
	EXPECT_EQ(twin->text(), "Name:Cleo");
	EXPECT_EQ(code->text(), "Code:C3");
	// Aligned right: the content ends at the label's right edge.
	EXPECT_NEAR(
		code->mapRectToScene(code->contentRect()).right(),
		scene.sceneRect().right(),
		1.);
	EXPECT_EQ(serial->serialIndex(), 2);
	// One entry only: the name and its twin changed too, but they are not selected.
	EXPECT_EQ(shown, std::vector<QString>{ "Code:C3" });

	// Out of range: nothing at all.
	for (const auto row : { 3, -1 }) {
		scene.previewExcelText(row);
		EXPECT_EQ(scene.excelRowIndex(), 2);
		EXPECT_EQ(name->text(), "Name:Cleo");
	}
	EXPECT_EQ(shown.size(), 1u);
	EXPECT_EQ(scene.selectExcelRowCount(), 3);
}

// Equal but for the last digits of lengths: a record written by a
// detached element rounds as the canvas's own does not always.
void ExpectSameRecord(
		const json11::Json &a,
		const json11::Json &b,
		const std::string &path) {
	// Both values must be of one kind to be compared loosely. A number against a string falls
	// through to the comparison of dumps, where 1 and "1" differ. With the tolerance, 10.0000 and
	// 10.0005 pass while 10.000 and 10.002 do not.
	if (a.is_number() && b.is_number()) {
		EXPECT_NEAR(a.number_value(), b.number_value(), 1e-3) << path;
	} else if (a.is_object() && b.is_object()) {
		const auto &x = a.object_items();
		const auto &y = b.object_items();
		// With equal sizes, finding every key of the first in the second is enough to show that
		// both have the same keys.
		EXPECT_EQ(x.size(), y.size()) << path;
		for (const auto &[key, value] : x) {
			const auto i = y.find(key);
			if (i == y.end()) {
				ADD_FAILURE() << path << "." << key << " missing";
			} else {
				ExpectSameRecord(value, i->second, path + "." + key);
			}
		}
	} else if (a.is_array() && b.is_array()) {
		// Fatal, because the loop indexes both arrays by the first one's size. It leaves this call
		// only, and the caller goes on with its other keys.
		ASSERT_EQ(a.array_items().size(), b.array_items().size()) << path;
		for (auto i = std::size_t(); i != a.array_items().size(); ++i) {
			ExpectSameRecord(
				a.array_items()[i],
				b.array_items()[i],
				path + "[" + std::to_string(i) + "]");
		}
	} else {
		EXPECT_EQ(a.dump(), b.dump()) << path;
	}
}

// Writes the documents of rows 0 and 2 while row 1 is shown, checks that the canvas noticed
// nothing, and then compares each with what the scene writes once it really shows that row.
TEST_F(SceneExcelTest, TheDocumentOfAnotherRowLeavesTheCanvasAsItShows) {
	auto scene = Scene(Tests::Stock(kStockMm), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto view = Graphics::View(&scene, 0);
	ASSERT_NE(bindWithTwinAndSerial(scene).twin, nullptr);
	scene.previewExcelText(1);

	struct Shown {
		QString text;
		QPointF pos;
		QRectF rect;
		bool operator==(const Shown &other) const {
			return text == other.text
				&& pos == other.pos
				&& rect == other.rect;
		}
	};
	// A snapshot of the elements in stacking order, so that two snapshots can be compared place by
	// place. Items that are not label elements are passed over.
	const auto shown = [&] {
		auto result = std::vector<Shown>();
		for (const auto item : scene.items(Qt::AscendingOrder)) {
			if (const auto element = dynamic_cast<Graphics::Item::Base*>(item)) {
				result.push_back({
					element->text(),
					element->pos(),
					element->boundingRect(),
				});
			}
		}
		return result;
	};
	// One counter for the selected text, the elements' changes and their geometry, as a single
	// signal from any of them would already be wrong.
	auto told = 0;
	scene.excelSelectedTextChanges(
	) | rpl::with_next([&](QString) { ++told; }, scene.lifetime());
	for (const auto item : scene.items()) {
		if (const auto element = dynamic_cast<Graphics::Item::Base*>(item)) {
			element->changes(
			) | rpl::with_next([&] { ++told; }, scene.lifetime());
			element->geometryChanges(
			) | rpl::with_next([&] { ++told; }, scene.lifetime());
		}
	}
	auto repainted = 0;
	QObject::connect(&scene, &QGraphicsScene::changed, [&] { ++repainted; });
	// The scene gathers its changes and reports them from the event loop. Those left by the setup
	// are let out here and then forgotten by setting the counter back to 0.
	QCoreApplication::processEvents();
	repainted = 0;

	// Each row the canvas does not show, written while it shows row 1.
	const auto before = shown();
	// Keeps each row's document and texts until the canvas itself has been moved to that row,
	// since moving it earlier would spoil the check that it stands still.
	auto written = std::map<int, std::pair<Graphics::LabelDocument, QStringList>>();
	for (const auto row : { 0, 2 }) {
		auto texts = QStringList();
		auto document = scene.document(row, &texts, nullptr);
		ASSERT_TRUE(document.has_value());
		written.emplace(row, std::make_pair(std::move(*document), texts));
	}
	// Gives any repaint caused by the writing its chance to be reported. Without this the counter
	// would stay 0 whatever had happened.
	QCoreApplication::processEvents();
	EXPECT_EQ(scene.excelRowIndex(), 1);
	EXPECT_TRUE(shown() == before);
	EXPECT_EQ(told, 0);
	EXPECT_EQ(repainted, 0);

	// What the canvas itself writes when it shows that row.
	for (auto &[row, document] : written) {
		scene.previewExcelText(row);
		auto texts = QStringList();
		const auto own = scene.document(row, &texts, nullptr);
		ASSERT_TRUE(own.has_value());
		EXPECT_EQ(document.second, texts) << row;
		EXPECT_EQ(document.first.rowIndex, own->rowIndex);
		EXPECT_EQ(document.first.label.width, own->label.width);
		ASSERT_EQ(document.first.layers.size(), own->layers.size());
		for (auto i = std::size_t(); i != own->layers.size(); ++i) {
			ExpectSameRecord(
				document.first.layers[i],
				own->layers[i],
				"row " + std::to_string(row) + " layer " + std::to_string(i));
		}
	}
	// Guards against both sides being equal but wrong, for example both holding row 1: row 2 must
	// have its own code, exactly once.
	EXPECT_EQ(written.at(2).second.count("Code:C3"), 1);
}

// A bound text takes the box of the row it shows the first time as every
// time after: its twin kept the box of the row before.
TEST_F(SceneExcelTest, AShownRowGivesEachTextTheSameBoxEveryTime) {
	auto scene = Scene(Tests::Stock(kStockMm), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto view = Graphics::View(&scene, 0);
	ASSERT_NE(bindWithTwinAndSerial(scene).twin, nullptr);
	const auto boxes = [&] {
		auto result = std::vector<std::pair<QString, QRectF>>();
		for (const auto item : scene.items(Qt::AscendingOrder)) {
			if (const auto element = dynamic_cast<Graphics::Item::Base*>(item)) {
				result.emplace_back(element->text(), element->rect());
			}
		}
		return result;
	};
	auto first = std::map<int, std::vector<std::pair<QString, QRectF>>>();
	// On its first visit row 2 follows row 1 and row 0 follows row 2. The second round reaches
	// each row from another neighbour, for example row 2 from row 0, so a box carried over from
	// the row before would differ.
	for (const auto row : { 1, 2, 0 }) {
		scene.previewExcelText(row);
		first.emplace(row, boxes());
	}
	for (const auto row : { 2, 1, 0, 1 }) {
		scene.previewExcelText(row);
		EXPECT_EQ(boxes(), first.at(row)) << "row " << row;
	}
}

// Where a barcode's bars lie on the canvas, in item pixels: the first and
// last dark column across the middle of the bars, and that row itself.
struct DrawnBars {
	// Stays -1 until a dark pixel is met. Both ends are found in image columns and then moved to
	// item coordinates.
	int left = -1;
	int right = -1;
	QRectF frame;
	// True for a dark pixel, starting at the frame's left edge, so that rows of differently placed
	// frames can be compared directly.
	QVector<bool> row;
};

// Calls the item's paint directly on an image of its own, in item coordinates and without a
// scene's rotation, and scans one pixel row of the result. The image is also kept as an artifact
// under the given name.
[[nodiscard]] DrawnBars DrawBars(
		Graphics::Item::BarCode *code,
		const QString &name) {
	auto result = DrawnBars();
	result.frame = code->paintRect();
	// Room around the item, so that bars drawn out of it are seen.
	constexpr auto kRoom = 32;
	// Rounded outwards to whole pixels: a width of 10.4 from 0 becomes 11, so no edge is cut off.
	const auto bounds = code->boundingRect().toAlignedRect();
	auto image = QImage(
		bounds.size() + QSize(2 * kRoom, 2 * kRoom),
		QImage::Format_ARGB32);
	// The background has to be opaque white: a fully transparent pixel has grey 0 and would be
	// counted as dark.
	image.fill(Qt::white);
	{
		// The painter lives in its own scope so that painting has ended before the image is saved
		// and read.
		auto p = QPainter(&image);
		// Moves the top left corner of the bounds to (32, 32), leaving the same room on every
		// side.
		p.translate(kRoom - bounds.x(), kRoom - bounds.y());
		auto option = QStyleOptionGraphicsItem();
		code->paint(&p, &option, nullptr);
	}
	Tests::SaveArtifact(image, name);
	// A quarter down the content: in the bars whether the text is above
	// or below them.
	const auto y = kRoom - bounds.y()
		+ int(result.frame.y() + result.frame.height() / 4.);
	for (auto x = 0; x != image.width(); ++x) {
		const auto dark = qGray(image.pixel(x, y)) < 128;
		if (dark) {
			if (result.left < 0) {
				result.left = x;
			}
			result.right = x;
		}
		result.row.push_back(dark);
	}
	// The way back from image columns to item coordinates. With bounds starting at -2 the shift is
	// 34, and a bar in column 40 lies at 6.
	const auto shift = kRoom - bounds.x();
	result.left -= shift;
	result.right -= shift;
	result.row = result.row.mid(shift + int(result.frame.x()));
	return result;
}

// A bound barcode draws its bars as an unbound one of the same content and
// frame does, inside the frame, at every row and at its first and later
// visits, its twin too: bound through the data import or read from a
// saved label. Contents of each column differ in length from row to row.
TEST_F(SceneExcelTest, ABoundBarcodeDrawsItsBarsInItsFrameAtEveryRow) {
	auto sheet = Data::DataSheet();
	sheet.rows = {
		{ "Code 128", "EAN-13", "Code 39" },
		{ "12", "590123412345", "A" },
		{ "ABC-1234567890", "4006381333931", "CODE-39 TEST" },
		{ "7731", "9780201379624", "12" },
	};
	const auto path = _dir.filePath("codes.xlsx");
	Data::DataExcelDocument(path, true, kEnglish).createExcelFile({ &sheet });
	auto selected = std::make_shared<Data::DataExcelSelected>();
	selected->selectedRows = { 1, 2, 3 };
	// One format for each column, in the order of the headers above.
	const auto formats = { 0, 4, 1 };
	for (const auto format : formats) {
		// The size before the push is the index of the column about to be added, giving 0, 1 and
		// 2. Taken after the push it would be one too high.
		selected->setColSelected(selected->sheetColTypes.size());
		selected->sheetColTypes.push_back({ { { Kind::BarCode, format } } });
	}

	// Goes through the rows on a given scene and compares each barcode with a copy made from its
	// own record. The second argument only names the road in failure traces and image files.
	const auto check = [&](Scene &scene, const QString &road) {
		SCOPED_TRACE(road.toStdString());
		auto codes = std::vector<Graphics::Item::BarCode*>();
		for (const auto item : scene.items(Qt::AscendingOrder)) {
			if (const auto code = dynamic_cast<Graphics::Item::BarCode*>(item)) {
				codes.push_back(code);
			}
		}
		// The three columns and the Code 128's twin.
		ASSERT_EQ(codes.size(), 4u);
		scene.clearSelection();
		auto plain = QGraphicsScene(scene.sceneRect());
		auto visits = std::map<int, int>();
		// Every row is visited at least twice and from different neighbours, so that a frame or
		// scale left over from a shorter or longer content would show.
		for (const auto row : { 0, 1, 2, 0, 2, 1, 0 }) {
			scene.previewExcelText(row);
			const auto visit = ++visits[row];
			for (auto i = std::size_t(); i != codes.size(); ++i) {
				const auto code = codes[i];
				const auto name = QString("%1-row%2-visit%3-code%4").arg(
					road).arg(row).arg(visit).arg(i);
				SCOPED_TRACE(name.toStdString());
				const auto column = code->excelColumn();
				ASSERT_GE(column, 0);
				ASSERT_LT(column, 3);
				// The sheet has its header at row 0, so data row 0 is found at index 1.
				EXPECT_EQ(code->text(), sheet.rows[row + 1][column]);
				ASSERT_FALSE(code->isInvalid());
				const auto bound = DrawBars(code, "bound-bars-" + name);
				ASSERT_GE(bound.left, 0);
				EXPECT_GE(bound.left, bound.frame.left());
				EXPECT_LE(bound.right, bound.frame.right());
				// The two side gaps should be equal within two pixels, except for EAN and UPC
				// codes, which are not held to this.
				if (!Util::isEanUpc(code->barCodeType())) {
					// Centred as the text under them.
					EXPECT_NEAR(
						bound.left - bound.frame.left(),
						bound.frame.right() - bound.right,
						2.);
				}

				// Made anew for each row, from the record the bound element gives while it shows
				// that row, and placed in a scene that has no workbook.
				auto same = Graphics::Item::BarCode::fromJson(
					code->serialization(),
					1.);
				ASSERT_NE(same, nullptr);
				plain.addItem(same.get());
				// Where the element lies on the label, turned as it is: the
				// bars are laid on the printer's dots.
				same->setTransformOriginPoint(code->transformOriginPoint());
				same->setRotation(code->rotation());
				same->setPos(code->pos());
				// Checked before drawing: with another position or rotation the bars could be laid
				// out differently, and the comparison below would say nothing.
				ASSERT_EQ(same->sceneTransform(), code->sceneTransform());
				EXPECT_EQ(same->paintRect().size(), bound.frame.size());
				const auto unbound = DrawBars(
					same.get(),
					"unbound-bars-" + name);
				// Removing it gives the ownership back to the pointer and leaves the plain scene
				// empty for the next copy.
				plain.removeItem(same.get());
				// Both edges are measured from the left of the item's own frame, so only the place
				// within the frame counts.
				EXPECT_EQ(
					bound.left - bound.frame.left(),
					unbound.left - unbound.frame.left());
				EXPECT_EQ(
					bound.right - bound.frame.left(),
					unbound.right - unbound.frame.left());
				EXPECT_EQ(bound.row, unbound.row);
			}
		}
	};

	auto scene = Scene(Tests::Stock(kStockMm), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto view = Graphics::View(&scene, 0);
	scene.initExcelText(
		std::make_shared<Data::DataExcelDocument>(path, false),
		selected);
	// Unlike bindExcelText, this road makes its elements later, from the event loop.
	ASSERT_TRUE(QTest::qWaitFor([&] { return scene.excelItems().size() == 3; }));
	const auto first = dynamic_cast<Graphics::Item::BarCode*>(
		scene.excelItems()[0]);
	ASSERT_NE(first, nullptr);
	ASSERT_NE(scene.addMirrorItem(first), nullptr);
	check(scene, "imported");

	// Saved while it shows the long codes, read again as a tab opens it.
	scene.previewExcelText(1);
	// Row 1 has the longest Code 128 and Code 39 contents, so the reading scene starts from their
	// frames and has to adapt when the shorter rows are shown.
	const auto saved = scene.document(1).write({});
	auto read = Scene(Tests::Stock(kStockMm), nullptr);
	read.init(saved, 1.f, 0);
	auto readView = Graphics::View(&read, 0);
	ASSERT_TRUE(QTest::qWaitFor([&] { return read.excelItems().size() == 3; }));
	// The shown row is part of what is saved and comes back with it.
	EXPECT_EQ(read.excelRowIndex(), 1);
	for (const auto item : read.items()) {
		if (const auto code = dynamic_cast<Graphics::Item::BarCode*>(item)) {
			// Index 2 in the sheet is data row 1, the row that was saved. The twin is covered too,
			// since it reports a column as well.
			EXPECT_EQ(code->text(), sheet.rows[2][code->excelColumn()]);
		}
	}
	check(read, "read");
}

TEST_F(SceneExcelTest, TheEditorContextGivesTheApplicationItsTextsBack) {
	_context = nullptr;
	// Setting null serves to learn which instance was current, as the call hands back the previous
	// one. It is put back at once, and the check then finds it to be the application's own.
	const auto pack = Lang::SetInstance(nullptr);
	Lang::SetInstance(pack);
	EXPECT_EQ(pack, &_application.app().langpack());
}

// A file can carry the right extension and still be unreadable inside, and then the import has to
// end in a notice without touching the scene.
TEST_F(SceneExcelTest, BrokenWorkbooksAreRefusedAndBindNothing) {
	auto scene = Scene(Tests::Stock(kStockMm), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	const auto junk = _dir.filePath("junk.xlsx");
	{
		auto file = QFile(junk);
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		// Starts with the signature of a zip entry, as a real xlsx does, followed by plain text,
		// so the first bytes look right and the archive cannot be read.
		file.write("PK\x03\x04 this is no workbook");
	}
	scene.importExcel("junk.xlsx", junk, nullptr, nullptr, nullptr);
	// Refused with a message before any dialog: its Confirm would bind
	// nothing.
	EXPECT_EQ(top<Dialog::SelectData>(), nullptr);
	const auto box = top<Dialog::TipBox>();
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(box->option().text, "File parsing failed");
	press(box, "Confirm");
	EXPECT_TRUE(QTest::qWaitFor([&] { return layers() == 0; }));
	EXPECT_TRUE(scene.excelItems().isEmpty());
	EXPECT_EQ(scene.excelDocument(), nullptr);
}

} // namespace
