/*
 * Drives the Excel column dialog through its real widgets and checks what its column model, its
 * preview and its confirm callback give back. Tests write small workbooks, open the dialog on them
 * through the fixture's helpers or the scene's own import, edit columns by calls or clicks, and
 * compare the outcome. Sheet loads, the header step and preview refreshes run later in the event
 * loop, so a test has to wait with settle or Idle before it reads their results. The fixture's
 * confirm callback records into one shared member, and the dialog is destroyed on closing, so
 * later code watches it through a QPointer.
 */
#include "Dialog/select_data.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Data/data_import.h"
#include "Dialog/content.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/excel_file_drop_widget.h"
#include "Dialog/select_column_types.h"
#include "Dialog/select_columns.h"
#include "Dialog/text_with_close_button.h"
#include "Graphics/document/bound_elements.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_document.h"
#include "Graphics/items/item_excel.h"
#include "Dialog/excel_table_widget.h"
#include "Dialog/show_excel_content.h"
#include "Dialog/tip_box.h"
#include "Dialog/title.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "base/tracked_thread.h"
#include "Graphics/widgets/excel_preview.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "RightBar/excel.h"
#include "RightBar/right_bar.h"
#include "support/editor_window.h"
#include "support/excel_workbook.h"
#include "support/fake_http_server.h"
#include "support/find_child.h"
#include "support/label_document.h"
#include "support/press_button.h"
#include "support/test_artifacts.h"
#include "support/workbook_files.h"
#include "support/toast_recorder.h"
#include "support/scene_inner.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/custom_combo_box.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/label.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/progress_widget.h"
#include "ui/widgets/text_switch_editor.h"
#include "ui/widgets/toast.h"
#include "styles/style_Dialog.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>
#include <map>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace select_data_test {
namespace {

// The dark pixels of `a`, and the dark pixels of either picture with no
// dark pixel of the other within two pixels: glyphs placed a pixel apart
// agree, an element missing, added or moved does not.
[[nodiscard]] std::pair<int, int> InkCompare(const QImage &a, const QImage &b) {
	// The search square is 5 by 5 pixels, as the offsets run from -2 to 2 both ways. A stroke at x
	// = 10 in one picture and x = 12 in the other still matches; at x = 13 it does not.
	constexpr auto kNear = 2;
	// Points outside the image count as not dark. That lets the search square run over the edges,
	// and lets the second picture be smaller than the first, without reading invalid pixels.
	const auto dark = [](const QImage &image, int x, int y) {
		return x >= 0 && y >= 0 && x < image.width() && y < image.height()
			&& qGray(image.pixel(x, y)) < 128;
	};
	const auto near = [&](const QImage &image, int x, int y) {
		for (auto dy = -kNear; dy <= kNear; ++dy) {
			for (auto dx = -kNear; dx <= kNear; ++dx) {
				if (dark(image, x + dx, y + dy)) {
					return true;
				}
			}
		}
		return false;
	};
	// Both counters go up by at most one per position. A pixel dark in both pictures adds nothing
	// to the difference, since each search already finds the other at offset 0, so only a pixel
	// dark in one picture alone can count. The ink counts the first picture only, which makes it
	// the reference for the tolerance.
	auto ink = 0;
	auto differ = 0;
	for (auto y = 0; y != a.height(); ++y) {
		for (auto x = 0; x != a.width(); ++x) {
			if (dark(a, x, y)) {
				++ink;
				differ += near(b, x, y) ? 0 : 1;
			}
			// The search back from the second picture to the first is what catches an added
			// element. With the first direction alone, extra ink in the second picture would pass
			// unnoticed.
			if (dark(b, x, y)) {
				differ += near(a, x, y) ? 0 : 1;
			}
		}
	}
	return { ink, differ };
}

// The preview's picture is its label as a scene that opens its document
// draws it at that size: the elements the preview hides are in neither.
void ExpectPictureOfItsScene(Dialog::SelectData *dialog, const QString &name) {
	SCOPED_TRACE(name.toStdString());
	const auto picture = dialog->previewPicture().convertToFormat(
		QImage::Format_ARGB32);
	// This assertion leaves only the helper, not the test that called it. The calling test goes
	// on, and the trace name above tells which picture the failure belongs to.
	ASSERT_FALSE(picture.isNull());
	const auto &document = dialog->previewDocument();
	ASSERT_TRUE(document.has_value());
	const auto stock = std::make_shared<Graphics::Template>(
		document->label.labelName,
		document->label,
		document->direction);
	// The scene is built from the written form of the preview's own document, so both pictures
	// start from the same elements. A difference then comes from how they are drawn and not from
	// what they hold.
	const auto scene = std::make_shared<Graphics::Scene>(
		stock,
		document->write({}),
		1.f,
		1,
		nullptr,
		true,
		false,
		nullptr,
		false,
		true);
	auto drawn = QImage(picture.size(), QImage::Format_ARGB32);
	// A new QImage has undefined pixels, so it is filled before painting. White also keeps the
	// untouched area out of the dark pixel count.
	drawn.fill(Qt::white);
	{
		// The painter lives in a block of its own so that it has ended before the image is saved
		// and compared. A QImage should not be read as finished while a painter is still active on
		// it.
		auto p = QPainter(&drawn);
		scene->render(
			&p,
			QRectF(drawn.rect()),
			scene->sceneBackgroundRect(),
			Qt::KeepAspectRatio);
	}
	// Both pictures are saved before the comparison, so they are there to look at when the
	// expectation below fails.
	Tests::SaveArtifact(picture, "select_data_picture_" + name);
	Tests::SaveArtifact(drawn, "select_data_scene_" + name);
	const auto [ink, differ] = InkCompare(picture, drawn);
	// One percent of the ink may differ, and at least one pixel. With 5000 dark pixels the limit
	// is 50; with 40 the division gives 0 and the limit is 1. The ink is printed on failure so
	// that the limit can be worked out again.
	EXPECT_LE(differ, std::max(ink / 100, 1)) << ink;
}

using Dialog::SelectData;
using Document = SelectData::Document;
using Selected = SelectData::Selected;
using Kinds = SelectData::Kinds;
using Order = SelectData::ItemOrder;
using Core::GraphicsType;

// A sheet of a name row and `rows` data rows over the named columns.
[[nodiscard]] Tests::SheetRows Sheet(
		std::vector<QString> names,
		int rows) {
	// The name row is row 0, so data rows count from 1 and match the row numbers a selection
	// holds. Two names and two rows give "r1c0", "r1c1", then "r2c0", "r2c1". Zero rows leave the
	// name row alone, and the cells under a blank name are still filled. Later tests look for
	// these cell texts in the preview and on the canvas.
	auto result = Tests::SheetRows{ names };
	for (auto r = 1; r <= rows; ++r) {
		auto row = std::vector<QString>();
		for (auto c = 0; c != int(names.size()); ++c) {
			row.push_back(QString("r%1c%2").arg(r).arg(c));
		}
		result.push_back(std::move(row));
	}
	return result;
}

// Names run from Col0, so the number in a name is its column index. Tests blank single entries of
// the result to get nameless columns.
[[nodiscard]] std::vector<QString> Names(int count) {
	auto result = std::vector<QString>();
	for (auto i = 0; i != count; ++i) {
		result.push_back(QString("Col%1").arg(i));
	}
	return result;
}

// A list of kinds holds one map per chosen kind, from the kind to a number. This is the list a
// column has when it is checked without an earlier choice, which makes it the expected value in
// many tests.
[[nodiscard]] Kinds Text() {
	return { { { GraphicsType::Text, 0 } } };
}

// What the confirm callback was last handed. The count tells a confirm that was refused, which
// leaves it unchanged, from one that went through, and a test that confirms repeatedly either
// resets the whole record or expects a growing count.
struct Confirmed {
	int calls = 0;
	Document document;
	Selected selection;
	bool flag = false;
};

// Each test gets an editor with one open label and a window of known size. Opening helpers return
// a raw pointer to a dialog owned by its layer, so the pointer is good only until the dialog is
// closed or replaced; tests that look at it afterwards keep a QPointer.
class SelectDataTest : public Tests::EditorWindowSuite {
protected:
	void SetUp() override {
		EditorWindowSuite::SetUp();
		_view = open(Tests::CustomDocument());
		ASSERT_NE(_view, nullptr);
		// The window size is fixed because the dialog's layout depends on it: a test further down
		// shows that the preview panel keeps its full height at 800 and loses some at 600.
		_main->window()->resize(1200, 800);
	}
	void TearDown() override {
		Dialog::hideDialog();
		// The events are processed after the hide so that work queued by the closing runs while
		// the editor window is still there.
		QCoreApplication::processEvents();
	}

	[[nodiscard]] Graphics::Scene *scene() const {
		return _view->labelScene();
	}
	[[nodiscard]] Document book(
			const QString &name,
			const std::vector<Tests::SheetRows> &sheets) {
		// A failed write is reported here but not fatal, and the caller then receives the null
		// document. Names are relative to the fixture's directory, so two books of one test need
		// different names to coexist.
		auto result = Tests::WriteWorkbook(_dir.filePath(name), sheets);
		EXPECT_NE(result, nullptr);
		return result;
	}
	// Opened as the scene opens a first import: mode 0, no selection.
	SelectData *showNew(const Document &document) {
		// The dialog is built with its parent only and given its parts one by one, the way a first
		// import does it. The selection is empty, so the dialog itself picks the starting column.
		// A null document is allowed and gives an empty path.
		auto body = object_ptr<SelectData>(Ui::HostMainWindow());
		body->setImportMode(0);
		body->setDocument(document);
		body->setSelection(std::make_shared<Data::DataExcelSelected>());
		body->setDocumentPath(document ? document->path : QString());
		body->setConfirmCallback(confirmer());
		body->setCancelCallback([=] { ++_cancelled; });
		return show(std::move(body));
	}
	// Opened on a selection: mode 2, or 3 for the template's chooser.
	SelectData *showOn(
			const Document &document,
			const Selected &selected,
			bool chooser) {
		return show(object_ptr<SelectData>(
			document,
			selected,
			confirmer(),
			[=] { ++_cancelled; },
			Ui::HostMainWindow(),
			chooser));
	}
	SelectData *show(object_ptr<SelectData> body) {
		// The raw pointer is taken before the body is moved into the layer, as the owner is empty
		// afterwards. ReplaceAll drops an earlier dialog, so a test can open several in a row
		// without closing them by hand.
		const auto raw = body.data();
		Dialog::show(std::move(body), Dialog::LayerOption::ReplaceAll);
		EXPECT_EQ(topDialog<SelectData>(), raw);
		settle(raw);
		return raw;
	}
	// Until the deferred loads of the dialog have run.
	static void settle(SelectData *dialog) {
		// Two conditions are needed: busy tells of input being blocked, while the depth also
		// counts loads that block nothing. It does not wait for the last preview refresh to be
		// finished by generation; Idle does that.
		EXPECT_TRUE(Tests::SpinUntil([&] {
			return !dialog->busy() && dialog->loadingDepth() == 0;
		}));
		QCoreApplication::processEvents();
	}
	[[nodiscard]] SelectData::ConfirmCallback confirmer() {
		// The lambda captures the fixture, so the record outlives the dialog that reports into it.
		// It keeps the shared document and selection it is handed, which lets tests read them
		// after the dialog has gone.
		return [=](Document document, Selected selection, bool flag) {
			++_confirmed.calls;
			_confirmed.document = document;
			_confirmed.selection = selection;
			_confirmed.flag = flag;
		};
	}
	// Null both when nothing is open and when the top layer is another kind of dialog, so it also
	// serves as the condition that a notice has closed.
	[[nodiscard]] Dialog::TipBox *notice() const {
		return dynamic_cast<Dialog::TipBox*>(topLayer());
	}
	void expectNotice(const QString &text) {
		const auto box = notice();
		ASSERT_NE(box, nullptr) << text.toStdString();
		EXPECT_TRUE(box->option().title.contains("Notice"));
		EXPECT_EQ(box->option().text, text);
		EXPECT_EQ(box->option().okText, "Confirm");
		// The notice is dismissed as a user would do it, and the wait ends once it is no longer on
		// top. After this the dialog underneath is reachable again, so callers can check that it
		// stayed open.
		Tests::PressButton(*box, "Confirm");
		EXPECT_TRUE(Tests::SpinUntil([&] { return !notice(); }));
	}
	// Binds the scene to a workbook as an earlier confirm did.
	void bindScene(const Document &document, std::vector<int> columns) {
		// The columns are marked in the given order, and data row 1 is the only one bound.
		// Document and selection are set on the scene after the binding, and it is this stored
		// workbook that a dialog in mode 2 compares its own with.
		auto selected = std::make_shared<Data::DataExcelSelected>();
		selected->selectedRows = { 1 };
		for (const auto column : columns) {
			selected->setColSelected(column);
		}
		scene()->bindExcelText(document, selected);
		scene()->setExcelDocument(document);
		scene()->setExcelSelected(selected);
	}
	static void pressConfirm(SelectData *dialog) {
		Tests::PressButton(*dialog, "Confirm");
	}

	// Set by SetUp for each test; the scene accessor reads the label scene through it at each call
	// and keeps no pointer of its own.
	Graphics::View *_view = nullptr;
	Confirmed _confirmed;
	// Counts cancel callbacks only. Closing the layer with hideDialog does not run the callback,
	// so a test can tell the two ways out apart.
	int _cancelled = 0;

};

// The rows, chips, select-all box and live preview.

[[nodiscard]] std::vector<QWidget*> Rows(SelectData *dialog) {
	auto result = std::vector<QWidget*>();
	for (const auto row : dialog->columnListWidget()->findChildren<QWidget*>(
			"columnSelectionRow")) {
		// isHidden is true only for a widget hidden itself, so rows scrolled out of view or under
		// a hidden parent still count. The order is that of the children, and tests rely on it
		// matching the column index.
		if (!row->isHidden()) {
			result.push_back(row);
		}
	}
	return result;
}

[[nodiscard]] int Placeholders(SelectData *dialog) {
	auto result = 0;
	for (const auto child : dialog->columnListWidget()->findChildren<QWidget*>(
			QString(),
			Qt::FindDirectChildrenOnly)) {
		// A placeholder is recognized by having no object name, while a finished row carries one.
		// Only direct children are looked at, because the unnamed widgets inside a finished row
		// would count otherwise.
		result += (child->objectName().isEmpty() && !child->isHidden()) ? 1 : 0;
	}
	return result;
}

// A null row gives a null box, so a lookup of a missing row can be passed straight in and the
// assertion on the result reports it.
[[nodiscard]] Ui::CheckBox *RowCheck(QWidget *row) {
	return row ? row->findChild<Ui::CheckBox*>("columnSelectionCheckBox") : nullptr;
}

[[nodiscard]] Ui::DropDownController *RowDropDown(QWidget *row) {
	return row ? row->findChild<Ui::DropDownController*>("columnTypeDropDown") : nullptr;
}

// The texts of the shown chips, in layout order.
[[nodiscard]] QStringList Chips(QWidget *area) {
	auto result = QStringList();
	const auto layout = area ? area->layout() : nullptr;
	for (auto i = 0; layout && i != layout->count(); ++i) {
		// A spacer or nested layout has no widget, and the cast then gives null, so only real
		// chips add a text. The caller gets them in the order the eye sees them, which is what the
		// folding test compares.
		const auto chip = dynamic_cast<Dialog::TextWithCloseButton*>(
			layout->itemAt(i)->widget());
		if (chip) {
			result.push_back(chip->label()->text());
		}
	}
	return result;
}

// Empty for a missing row, for a row without the container and for a column without kinds. A test
// that expects no chips should therefore have made sure that the row exists.
[[nodiscard]] QStringList RowChips(QWidget *row) {
	return Chips(row ? row->findChild<QWidget*>("buttonContainer") : nullptr);
}

// A click on the check box's mark (its hit area is set by its first paint).
void ClickCheck(Ui::CheckBox *check) {
	ASSERT_NE(check, nullptr);
	check->repaint();
	// The point lies 6 pixels from the left edge at half height, on the mark and not on the text.
	// The repaint before it is synchronous, so the hit area exists when the click arrives.
	QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
}

// Spins until the dialog is idle and the refresh asked last has finished.
void Idle(SelectData *dialog) {
	EXPECT_TRUE(Tests::SpinUntil([&] {
		return !dialog->busy() && dialog->loadingDepth() == 0;
	}));
	// A newer request raises the requested generation at once, while the finished one follows only
	// when that refresh ends. Equal numbers therefore mean that the latest request is done, even
	// if several older ones were overtaken on the way.
	EXPECT_TRUE(Tests::SpinUntil([&] {
		return dialog->lastFinishedGeneration() == dialog->previewGeneration();
	}));
}

// Row counts include the name row and the limit applies to the data bound below it. 1500 rows hold
// 1499 data rows, of which 1 to 1000 are taken and the tip shows; 1000 rows hold 999, which are
// taken whole without a tip. When both limits are passed, the column tip is the one shown, yet the
// rows are still cut to 1000.
TEST_F(SelectDataTest, ConfirmTakesAtMostAThousandRowsAndShowsTheLimitTip) {
	struct Case {
		int rows; // the name row included
		int columns;
		QString tip;
		int lastRow;
	};
	const auto rowsTip = QString("Table exceeds limits (Max:1000 rows)");
	const auto columnsTip = QString("Table exceeds limits (Max:100 columns)");
	const auto cases = std::vector<Case>{
		{ 1500, 2, rowsTip, 1000 },
		{ 1000, 2, QString(), 999 },
		{ 4, 101, columnsTip, 3 },
		{ 4, 100, QString(), 3 },
		{ 1500, 101, columnsTip, 1000 },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.rows * 1000 + c.columns);
		// The record is cleared for each case, so the count expected below is always 1 and nothing
		// of the previous case can satisfy a check.
		_confirmed = {};
		const auto document = book(
			QString("limits%1_%2.xlsx").arg(c.rows).arg(c.columns),
			{ Sheet(Names(c.columns), c.rows - 1) });
		const auto dialog = showNew(document);
		EXPECT_EQ(dialog->importTipLabel()->isVisible(), !c.tip.isEmpty());
		if (!c.tip.isEmpty()) {
			EXPECT_EQ(dialog->importTipLabel()->text(), c.tip);
		}
		pressConfirm(dialog);
		ASSERT_EQ(_confirmed.calls, 1);
		EXPECT_EQ(_confirmed.document, document);
		EXPECT_FALSE(_confirmed.flag);
		const auto &rows = _confirmed.selection->selectedRows;
		// Size, first and last together prove the range has no gap: a set of distinct row numbers
		// from 1 to n with n members can only be 1, 2 and so on up to n.
		ASSERT_EQ(int(rows.size()), c.lastRow);
		EXPECT_EQ(*rows.begin(), 1);
		EXPECT_EQ(*rows.rbegin(), c.lastRow);
		EXPECT_EQ(_confirmed.selection->selectedColumns, std::vector<int>{ 0 });
		// There is one list of kinds for each column of the sheet, also when the sheet has more
		// columns than may be bound: 101 columns give 101 entries, with only the first filled.
		EXPECT_EQ(_confirmed.selection->sheetColTypes.size(), c.columns);
		EXPECT_EQ(_confirmed.selection->sheetColTypes.value(0), Text());
		EXPECT_TRUE(Tests::SpinUntil([&] { return !topLayer(); }));
	}
}

// In a window shorter than the dialog (as at 150 % on a 1080-line screen)
// the panel gives up height and its column list scrolls; the title, the
// close button and Cancel and Confirm stay inside the window.
TEST_F(SelectDataTest, ShortWindowKeepsTheTitleAndButtonsInside) {
	const auto dialog = showNew(book("tall.xlsx", { Sheet(Names(20), 3) }));
	const auto window = _main->window();
	// The height at the full window size is the reference. The run at 800 shows that nothing
	// shrinks without need, and the run at 600 that the panel does shrink.
	const auto full = dialog->previewPanel()->height();
	for (const auto height : { 800, 600 }) {
		SCOPED_TRACE(height);
		window->resize(1200, height);
		QCoreApplication::processEvents();
		const auto layer = topLayer();
		ASSERT_NE(layer, nullptr);
		// The widget's rectangle is mapped into the window's coordinates first, since its own
		// position is relative to its parent. Contains asks for the whole rectangle, so a button
		// cut off at the edge fails.
		const auto inWindow = [&](QWidget *widget) {
			return window->rect().contains(QRect(
				widget->mapTo(window, QPoint()),
				widget->size()));
		};
		EXPECT_TRUE(inWindow(layer));
		const auto title = Tests::FindChild<Dialog::Title>(layer);
		ASSERT_NE(title, nullptr);
		EXPECT_TRUE(inWindow(title));
		for (const auto name : { "selectDataConfirm", "selectDataCancel" }) {
			const auto button = dialog->findChild<QWidget*>(name);
			ASSERT_NE(button, nullptr) << name;
			EXPECT_TRUE(inWindow(button)) << name;
			EXPECT_GT(
				button->y(),
				dialog->previewPanel()->geometry().bottom()) << name;
		}
		const auto list = dialog->previewPanel()->findChild<QScrollArea*>();
		ASSERT_NE(list, nullptr);
		EXPECT_LE(
			list->geometry().bottom(),
			dialog->previewPanel()->height());
		if (height < 700) {
			EXPECT_LT(dialog->previewPanel()->height(), full);
			// A scroll bar with a maximum above 0 means the list is taller than its view. This
			// shows that the lost height is made up by scrolling and that no rows are dropped.
			EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
		} else {
			EXPECT_EQ(dialog->previewPanel()->height(), full);
		}
	}
}

// The model and the rows are limited separately. Each column of the sheet has its entry in the
// model, but only columns 0 to 99 get a row. Checking the whole sheet would bind more than the
// limit, so the click is refused with a toast and the choice stays as it was.
TEST_F(SelectDataTest, TheCheckAllBoxRefusesMoreThanAHundredColumns) {
	// The recorder has to exist before the click, as it only holds toasts shown while it is there.
	auto toasts = Tests::ToastRecorder();
	// A wide sheet loads with the limit tip; only the columns that may be
	// bound get a row, however many the sheet has.
	auto dialog = (SelectData*)nullptr;
	for (const auto columns : { 16384, 300 }) {
		SCOPED_TRACE(columns);
		dialog = showNew(book(
			QString("wide%1.xlsx").arg(columns),
			{ Sheet(Names(columns), 2) }));
		EXPECT_EQ(int(dialog->columnChecked().size()), columns);
		const auto rows = Rows(dialog);
		ASSERT_EQ(rows.size(), 100u);
		EXPECT_EQ(rows.back()->property("columnIndex").toInt(), 99);
		EXPECT_EQ(Placeholders(dialog), 0);
		EXPECT_TRUE(dialog->importTipLabel()->isVisible());
		EXPECT_EQ(
			dialog->importTipLabel()->text(),
			"Table exceeds limits (Max:100 columns)");
	}
	// The dialog left by the loop is the one with 300 columns. Its box goes through unchecked and
	// ends partly checked, because column 0 from the first load is still chosen.
	QTest::mouseClick(dialog->checkAllBox(), Qt::LeftButton);
	// Unchecked, then recomputed: one column of the 300 stays checked.
	EXPECT_EQ(dialog->checkAllBox()->checkState(), Qt::PartiallyChecked);
	ASSERT_FALSE(toasts.shown.empty());
	EXPECT_EQ(toasts.shown.back().text, "Table exceeds limits (Max:100 columns)");
	EXPECT_EQ(toasts.shown.back().type, Ui::Toast::Warning);
	EXPECT_EQ(dialog->checkedColumnOrder(), std::vector<int>{ 0 });
}

// A damaged sheet whose first cell still reads opens with no column: the
// dialog says why.
TEST_F(SelectDataTest, ASheetThatCannotBeReadIsToldAsItShows) {
	struct Case {
		const char *name;
		QByteArray sheetData;
		QString text;
	};
	const auto cell = QByteArray("<c r=\"A1\" t=\"inlineStr\"><is><t>Name</t>"
		"</is></c>");
	// The first sheet breaks off in the middle of cell B1, so its XML never closes. In the second
	// the XML is whole, but B1 is of type "s", which refers to a shared string by index, here 7.
	// Both have a readable A1, so they pass the quick check for cells and fail only when the sheet
	// is loaded.
	const Case cases[] = {
		{ "broken.xlsx", "<row r=\"1\">" + cell + "<c r=\"B1\" t=\"inlineStr\">"
			"<is><t>", "The workbook is damaged and cannot be read." },
		{ "strings.xlsx", "<row r=\"1\">" + cell + "<c r=\"B1\" t=\"s\">"
			"<v>7</v></c></row>", "The workbook is damaged and cannot be read." },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		const auto path = _dir.filePath(entry.name);
		ASSERT_TRUE(Tests::WriteZip(path, Tests::WorkbookParts(entry.sheetData)));
		const auto document = std::make_shared<Data::DataExcelDocument>(
			path,
			false,
			Core::Settings::Language::English);
		// These two assertions keep the case honest: the workbook opens with its one sheet and
		// reports cells, so the notice below comes from loading the sheet and not from a file that
		// could not be opened.
		ASSERT_EQ(document->sheetCount, 1);
		ASSERT_TRUE(document->holdsCells().found);
		const auto dialog = showNew(document);
		EXPECT_TRUE(Rows(dialog).empty());
		expectNotice(entry.text);
		EXPECT_EQ(topDialog<SelectData>(), dialog);
	}
}

// Confirm has two refusals, one for a sheet without data and one for a choice without columns.
// Each shows a notice, leaves the dialog on top and does not call the callback, which is why the
// count is still 0 after all the attempts.
TEST_F(SelectDataTest, ConfirmWithoutDataOrColumnsExplainsAndStaysOpen) {
	// A name row only.
	auto dialog = showNew(book("names.xlsx", { Sheet(Names(2), 0) }));
	pressConfirm(dialog);
	expectNotice("Data is empty");
	EXPECT_EQ(topDialog<SelectData>(), dialog);

	// Every column unchecked: the element entries stay as they were.
	auto start = std::make_shared<Data::DataExcelSelected>();
	start->selectedRows = { 1 };
	start->setColSelected(1);
	start->sheetColTypes = { {}, Text() };
	dialog = showOn(book("people.xlsx", { Sheet(Names(3), 2) }), start, false);
	// Clearing the last kind of a column also unchecks it, so the order becomes empty without a
	// separate uncheck.
	dialog->clearButtonsFromColumn(1, Dialog::ButtonType::All);
	EXPECT_TRUE(dialog->checkedColumnOrder().empty());
	pressConfirm(dialog);
	expectNotice("Select at least 1 column");
	// The working choice and the stored selection are separate. The choice is empty by now, but
	// the refused confirm has written nothing, so the selection still names column 1 with its
	// kinds as the opener gave them.
	EXPECT_EQ(dialog->selection()->sheetColTypes, start->sheetColTypes);
	EXPECT_EQ(dialog->selection()->selectedColumns, std::vector<int>{ 1 });
	EXPECT_EQ(_confirmed.calls, 0);

	// A file that does not open arrives with no sheet.
	const auto broken = _dir.filePath("broken.xlsx");
	{
		// The block closes the file before the document opens it, so the bytes are on disk by
		// then. They start with the signature of a zip archive but hold no archive, so opening
		// gets past the first bytes and fails after them.
		auto file = QFile(broken);
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		file.write("PK\x03\x04 not a workbook");
	}
	const auto none = std::make_shared<Data::DataExcelDocument>(broken, false);
	ASSERT_EQ(none->sheetCount, 0);
	dialog = showNew(none);
	EXPECT_EQ(dialog->sheetBox()->count(), 0);
	EXPECT_FALSE(dialog->previewFileButton()->isVisible());
	EXPECT_FALSE(dialog->columnConfigButton()->isVisible());
	// A sheet number of -1 marks a workbook without sheets. The sheet box is empty and both side
	// buttons are hidden, yet Confirm still answers with a notice.
	EXPECT_EQ(dialog->selection()->selectedSheet, -1);
	pressConfirm(dialog);
	expectNotice("Data is empty");

	// A sheet of rows without columns.
	dialog = showNew(book("empty.xlsx", { {} }));
	pressConfirm(dialog);
	expectNotice("Data is empty");
	EXPECT_EQ(_confirmed.calls, 0);
}

TEST_F(SelectDataTest, ModesDecideTheFlagTheSheetAndTheTitle) {
	const auto three = book("three.xlsx", {
		Sheet(Names(2), 2),
		Sheet(Names(3), 2),
		Sheet({ "A", "B", "C", "D" }, 3),
	});
	// A stored sheet beyond the workbook opens the last one.
	auto start = std::make_shared<Data::DataExcelSelected>();
	// The workbook has sheets 0 to 2, so the stored 7 is brought down to 2. Column 3 exists only
	// on that last sheet, which has four columns, so finding it checked proves which sheet was
	// loaded.
	start->selectedSheet = 7;
	start->selectedRows = { 1 };
	start->setColSelected(3);
	auto dialog = showOn(three, start, true);
	EXPECT_EQ(dialog->importMode(), 3);
	EXPECT_EQ(dialog->selection()->selectedSheet, 2);
	EXPECT_EQ(dialog->sheetBox()->currentIndex(), 2);
	EXPECT_EQ(int(dialog->columnChecked().size()), 4);
	EXPECT_EQ(dialog->checkedColumnOrder(), std::vector<int>{ 3 });
	EXPECT_FALSE(dialog->importTipLabel()->isVisible());
	// The title has no close button in this mode.
	const auto layer = dynamic_cast<Dialog::DialogLayerWidget*>(topLayer());
	ASSERT_NE(layer, nullptr);
	const auto title = Tests::FindChild<Dialog::ExcelTitle>(layer);
	ASSERT_NE(title, nullptr);
	auto closes = 0;
	for (const auto button : Tests::FindChildren<Ui::IconButtonOld>(title)) {
		closes += button->isVisible() ? 1 : 0;
	}
	EXPECT_EQ(closes, 0);
	pressConfirm(dialog);
	ASSERT_EQ(_confirmed.calls, 1);
	EXPECT_TRUE(_confirmed.flag);
	EXPECT_EQ(_confirmed.selection->selectedSheet, 2);
	// The dialog corrects its own copy: the opener's selection still says 7 although the confirmed
	// one says 2.
	EXPECT_EQ(start->selectedSheet, 7);

	// Mode 2 confirms with whether the scene's workbook is another one.
	const auto other = book("other.xlsx", { Sheet(Names(2), 2) });
	// The scene is bound to one workbook and the dialog opened on a different one, which makes it
	// a switch: the tip warns and the flag is true. Opened on the bound workbook with the same
	// selection, both are off. The call count is not reset, so it goes from 1 to 3 over the test.
	bindScene(other, { 0 });
	start = std::make_shared<Data::DataExcelSelected>();
	start->selectedRows = { 1 };
	start->setColSelected(0);
	dialog = showOn(three, start, false);
	EXPECT_TRUE(dialog->isSwitchingImportedExcelFile());
	EXPECT_TRUE(dialog->importTipLabel()->isVisible());
	EXPECT_EQ(
		dialog->importTipLabel()->text(),
		"Re-import, the editor will clear the imported Excel file");
	pressConfirm(dialog);
	ASSERT_EQ(_confirmed.calls, 2);
	EXPECT_TRUE(_confirmed.flag);

	dialog = showOn(other, start, false);
	EXPECT_FALSE(dialog->isSwitchingImportedExcelFile());
	EXPECT_FALSE(dialog->importTipLabel()->isVisible());
	pressConfirm(dialog);
	ASSERT_EQ(_confirmed.calls, 3);
	EXPECT_FALSE(_confirmed.flag);
}

TEST_F(SelectDataTest, FirstLoadChecksOnlyTheFirstNamedColumnOutsideTheSelection) {
	// Columns 0 (blank) and 1 (spaces) have no names.
	const auto document = book("blanks.xlsx", {
		Sheet({ "", "   ", "Name", "Code" }, 2),
		Sheet({ "Id", "Name", "Code" }, 2),
	});
	// Column 0 is empty and column 1 holds only spaces, so both count as nameless and the first
	// usable column is 2. It gets the text kind, and the item order holds that one entry.
	auto dialog = showNew(document);
	EXPECT_EQ(dialog->columnChecked(), (std::vector<bool>{ false, false, true, false }));
	EXPECT_EQ(
		dialog->columnTypes(),
		(QList<Kinds>{ {}, {}, Text(), {} }));
	EXPECT_EQ(dialog->itemOrder(), (std::vector<Order>{ { 2, GraphicsType::Text, 0 } }));
	// Nameless columns 0 and 1 and the indexes -1 and 4 outside the sheet are ignored by the calls
	// that edit the model. The expectations after the loop show that neither the choice nor the
	// number of entries has changed.
	for (const auto column : { 0, 1, -1, 4 }) {
		dialog->setColumnChecked(column, true);
		dialog->addColTypeToColumn(column, {});
		dialog->updateColTypesToColumn(-1, Text());
	}
	EXPECT_EQ(dialog->checkedColumnOrder(), std::vector<int>{ 2 });
	EXPECT_EQ(dialog->columnTypes().size(), 4);
	EXPECT_FALSE(dialog->importTipLabel()->isVisible());
	EXPECT_EQ(dialog->checkAllBox()->checkState(), Qt::PartiallyChecked);

	// Mode 2 on another sheet: the first named column, and the tip.
	auto start = std::make_shared<Data::DataExcelSelected>();
	// The selection was made on sheet 1, where the order 2, 1 is kept. On sheet 0 it does not
	// apply in mode 2, so that sheet starts afresh with column 2 as text, not with the stored
	// barcode.
	start->selectedSheet = 1;
	start->selectedRows = { 1 };
	start->setColSelected(2);
	start->setColSelected(1);
	start->sheetColTypes = { {}, Text(), { { { GraphicsType::BarCode, 3 } } } };
	dialog = showOn(document, start, false);
	EXPECT_EQ(dialog->checkedColumnOrder(), (std::vector<int>{ 2, 1 }));
	EXPECT_EQ(dialog->columnTypes()[2], start->sheetColTypes[2]);
	EXPECT_FALSE(dialog->importTipLabel()->isVisible());
	dialog->sheetBox()->setCurrentIndex(0);
	settle(dialog);
	EXPECT_EQ(dialog->checkedColumnOrder(), std::vector<int>{ 2 });
	EXPECT_EQ(dialog->columnTypes()[2], Text());
	EXPECT_TRUE(dialog->importTipLabel()->isVisible());

	// Mode 3 takes the selection on every sheet and shows no tip.
	dialog = showOn(document, start, true);
	dialog->sheetBox()->setCurrentIndex(0);
	settle(dialog);
	// Both stored columns are offered to sheet 0 here, but column 1 has a blank name on that sheet
	// and drops out. Column 2 stays and keeps its stored barcode, unlike in mode 2 above.
	EXPECT_EQ(dialog->checkedColumnOrder(), std::vector<int>{ 2 });
	EXPECT_EQ(dialog->columnTypes()[2], start->sheetColTypes[2]);
	EXPECT_FALSE(dialog->importTipLabel()->isVisible());
}

// The scene's own import decides the mode. A handed selection with columns gives mode 2 and is
// taken over with its kinds, without the re-import tip as there is nothing to clear; no selection
// gives mode 0 and the usual first column.
TEST_F(SelectDataTest, AnUnboundSceneStartsFromTheColumnsItIsHanded) {
	const auto document = book("handed.xlsx", { Sheet(Names(4), 2) });
	auto handed = std::make_shared<Data::DataExcelSelected>();
	handed->setColSelected(3);
	handed->sheetColTypes = { {}, {}, {}, { { { GraphicsType::QrCode, 0 } } } };
	scene()->importExcel("handed.xlsx", document->path, handed, nullptr, nullptr);
	auto dialog = topDialog<SelectData>();
	ASSERT_NE(dialog, nullptr);
	settle(dialog);
	EXPECT_EQ(dialog->importMode(), 2);
	EXPECT_EQ(dialog->checkedColumnOrder(), std::vector<int>{ 3 });
	EXPECT_EQ(dialog->columnTypes()[3], handed->sheetColTypes[3]);
	EXPECT_FALSE(dialog->importTipLabel()->isVisible());

	// Without columns it is a first import.
	scene()->importExcel("handed.xlsx", document->path, nullptr, nullptr, nullptr);
	dialog = topDialog<SelectData>();
	ASSERT_NE(dialog, nullptr);
	settle(dialog);
	EXPECT_EQ(dialog->importMode(), 0);
	EXPECT_EQ(dialog->checkedColumnOrder(), std::vector<int>{ 0 });
}

// Each case runs on a freshly opened dialog, in which column 0 is already checked as text. That is
// why most expected orders start with 0. Column 4 has a name of spaces only and serves as the one
// that cannot be chosen.
TEST_F(SelectDataTest, ColumnModelKeepsTheOrderTheKindsAndTheRfidRule) {
	auto names = Names(6);
	names[4] = "  ";
	const auto document = book("model.xlsx", { Sheet(names, 3) });
	struct Case {
		const char *name;
		std::function<void(SelectData*)> steps;
		std::vector<int> order;
		std::map<int, Kinds> kinds;
		std::vector<Order> items;
	};
	// A column that has kinds is only checked and keeps them. One without kinds is first given the
	// default, which an empty list asks for and which is text.
	const auto check = [](SelectData *d, std::vector<int> columns) {
		for (const auto column : columns) {
			if (!d->columnTypes().value(column).isEmpty()) {
				d->setColumnChecked(column, true);
			} else {
				d->addColTypeToColumn(column, {});
				d->setColumnChecked(column, true);
			}
		}
	};
	const auto barcode = [](int value) {
		return QMap<GraphicsType, int>{ { GraphicsType::BarCode, value } };
	};
	const auto rfid = QMap<GraphicsType, int>{ { GraphicsType::Rfid, 0 } };
	const auto cases = std::vector<Case>{
		{ "checked in order", [&](SelectData *d) {
			check(d, { 3, 1, 2 });
		}, { 0, 3, 1, 2 }, {}, {} },
		{ "unchecked and checked again goes last", [&](SelectData *d) {
			// Unchecking gives up the place in the order. From 0, 3, 1, 2 column 1 leaves and
			// comes back behind 2, which gives 0, 3, 2, 1.
			check(d, { 3, 1, 2 });
			d->setColumnChecked(1, false);
			d->setColumnChecked(1, true);
		}, { 0, 3, 2, 1 }, {}, {} },
		{ "a spaces-only name cannot be checked", [&](SelectData *d) {
			d->setColumnChecked(4, true);
		}, { 0 }, { { 4, {} } }, {} },
		{ "hidden columns drop out", [&](SelectData *d) {
			check(d, { 3, 1 });
			// The list is cleaned before use: the repeated 1 counts once and the -2 is dropped.
			// Columns 0 and 1 stay visible, so 3 leaves the order 0, 3, 1 and the other two keep
			// their places in it, whatever the order of the list.
			d->setVisibleColumnIndexsForSheet(0, { 1, 0, 1, -2 });
		}, { 0, 1 }, {}, {} },
		{ "item order keeps the first choice", [&](SelectData *d) {
			d->clearButtonsFromColumn(0, Dialog::ButtonType::All);
			d->updateColTypesToColumn(2, { Text()[0], barcode(7), {} });
			d->setColumnChecked(2, true);
			d->addColTypeToColumn(0, {});
			d->setColumnChecked(0, true);
			// The second list changes the barcode's number from 7 to 11 after column 0 was added.
			// The entry keeps its place in front of column 0 and takes the new number, so a
			// changed setting does not move an element to the end.
			d->updateColTypesToColumn(2, { Text()[0], barcode(11) });
		}, { 2, 0 }, { { 2, { Text()[0], barcode(11) } } }, {
			{ 2, GraphicsType::Text, 0 },
			{ 2, GraphicsType::BarCode, 11 },
			{ 0, GraphicsType::Text, 0 },
		} },
		{ "clearing the barcode keeps text", [&](SelectData *d) {
			d->updateColTypesToColumn(2, { Text()[0], barcode(7) });
			d->setColumnChecked(2, true);
			d->updateColTypesToColumn(3, { barcode(7) });
			d->setColumnChecked(3, true);
			// Column 2 has text left and stays checked; column 3 had only the barcode, so it ends
			// with no kinds and is unchecked. The indexes 6 and -1 lie outside the six columns and
			// do nothing.
			d->clearButtonsFromColumn(2, Dialog::ButtonType::Barcode);
			d->clearButtonsFromColumn(3, Dialog::ButtonType::Barcode);
			d->clearButtonsFromColumn(6, Dialog::ButtonType::All);
			d->clearButtonsFromColumn(-1, Dialog::ButtonType::All);
		}, { 0, 2 }, { { 2, Text() }, { 3, {} } }, {} },
		{ "one column carries RFID", [&](SelectData *d) {
			d->updateColTypesToColumn(2, { Text()[0], rfid });
			d->setColumnChecked(2, true);
			d->updateColTypesToColumn(3, { rfid });
			d->setColumnChecked(3, true);
			d->updateColTypesToColumn(5, { rfid });
			d->setColumnChecked(5, true);
			// Column 5 keeps its RFID and the others lose theirs. Column 2 still has text and
			// stays chosen, while column 3 had nothing else and drops out, leaving 0, 2, 5.
			d->clearRfidFromOtherColumn(5);
		}, { 0, 2, 5 }, { { 2, Text() }, { 3, {} }, { 5, { rfid } } }, {} },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		const auto dialog = showNew(document);
		c.steps(dialog);
		EXPECT_EQ(dialog->checkedColumnOrder(), c.order);
		for (const auto &[column, kinds] : c.kinds) {
			EXPECT_EQ(dialog->columnTypes().value(column), kinds) << column;
		}
		if (!c.items.empty()) {
			EXPECT_EQ(dialog->itemOrder(), c.items);
		}
		// Without a selection every chosen column is new.
		EXPECT_EQ(dialog->sessionNewCheckedColumns(0), c.order);
	}
}

// The dialog remembers which columns and kinds it was opened with and reports what was added or
// taken out and put back since. A column removed and chosen again counts as new, and its original
// kind is listed as added again. On an untouched dialog the list of new columns is empty.
TEST_F(SelectDataTest, SessionRecordsTellNewAndReaddedBindings) {
	const auto document = book("session.xlsx", { Sheet(Names(5), 3) });
	auto start = std::make_shared<Data::DataExcelSelected>();
	start->selectedRows = { 1, 2 };
	start->setColSelected(0);
	start->setColSelected(2);
	start->setColSelected(1);
	const auto code = QMap<GraphicsType, int>{ { GraphicsType::BarCode, 0 } };
	start->sheetColTypes = { Text(), { code }, Text() };
	const auto dialog = showOn(document, start, false);
	EXPECT_EQ(dialog->checkedColumnOrder(), (std::vector<int>{ 0, 2, 1 }));
	EXPECT_TRUE(dialog->sessionNewCheckedColumns(0).empty());

	dialog->addColTypeToColumn(4, {});
	dialog->setColumnChecked(4, true);
	EXPECT_EQ(dialog->sessionNewCheckedColumns(0), std::vector<int>{ 4 });
	dialog->clearButtonsFromColumn(0, Dialog::ButtonType::All);
	dialog->addColTypeToColumn(0, {});
	dialog->setColumnChecked(0, true);
	// Column 0 was there at the start, but clearing it took it out of the choice. Chosen again it
	// stands behind 4, since this list too follows the order of choosing.
	EXPECT_EQ(dialog->sessionNewCheckedColumns(0), (std::vector<int>{ 4, 0 }));

	// Column 0's imported text came back with it.
	const auto text = Order{ 0, GraphicsType::Text, 0 };
	EXPECT_EQ(dialog->sessionReaddedItems(0), std::vector<Order>{ text });

	// The imported barcode of column 1 removed and chosen again.
	dialog->clearButtonsFromColumn(1, Dialog::ButtonType::Barcode);
	EXPECT_EQ(dialog->sessionReaddedItems(0), std::vector<Order>{ text });
	dialog->updateColTypesToColumn(1, { code });
	dialog->setColumnChecked(1, true);
	EXPECT_EQ(
		dialog->sessionReaddedItems(0),
		(std::vector<Order>{ text, { 1, GraphicsType::BarCode, 0 } }));
	// Removing the kind once more also takes back its record, so the list tells the present state
	// and not a history. Choosing it again below restores the entry.
	dialog->clearButtonsFromColumn(1, Dialog::ButtonType::Barcode);
	EXPECT_EQ(dialog->sessionReaddedItems(0), std::vector<Order>{ text });
	dialog->updateColTypesToColumn(1, { code });
	dialog->setColumnChecked(1, true);

	const auto items = dialog->itemOrder();
	pressConfirm(dialog);
	ASSERT_EQ(_confirmed.calls, 1);
	const auto &result = *_confirmed.selection;
	// The order after the steps is traced like this: 0, 2, 1 gains 4; 0 leaves and returns, giving
	// 2, 1, 4, 0; then 1 leaves and returns, giving 2, 4, 0, 1.
	EXPECT_EQ(result.selectedColumns, (std::vector<int>{ 2, 4, 0, 1 }));
	EXPECT_EQ(result.sessionNewColumns, (std::vector<int>{ 4, 0, 1 }));
	EXPECT_EQ(
		result.sessionReaddedItems,
		(std::vector<Order>{ text, { 1, GraphicsType::BarCode, 0 } }));
	EXPECT_EQ(result.itemSelectedOrder, items);
	// Confirm takes the data rows of the sheet, here 1 to 3, and not the rows 1 and 2 the
	// selection came with. Likewise the empty visible list is written out as the five columns.
	EXPECT_EQ(result.selectedRows, (std::set<int>{ 1, 2, 3 }));
	EXPECT_EQ(result.visibleColumns, (std::set<int>{ 0, 1, 2, 3, 4 }));
	// The opener's selection is not the one handed back.
	EXPECT_EQ(start->selectedColumns, (std::vector<int>{ 0, 2, 1 }));
}

// Cancel, or Escape wherever the keyboard is in the dialog.
TEST_F(SelectDataTest, CancelLeavesTheOpenersSelection) {
	for (const auto escape : { false, true }) {
		SCOPED_TRACE(escape ? "Escape" : "Cancel");
		_cancelled = 0;
		auto start = std::make_shared<Data::DataExcelSelected>();
		start->selectedRows = { 1 };
		start->setColSelected(0);
		// The copy holds the values from before the edits, so the comparison further down would
		// show any change that reached the opener's object.
		const auto copy = start->copy();
		const auto dialog = showOn(
			book("cancel.xlsx", { Sheet(Names(3), 2) }),
			start,
			false);
		dialog->addColTypeToColumn(2, {});
		dialog->setColumnChecked(2, true);
		dialog->clearButtonsFromColumn(0, Dialog::ButtonType::All);
		if (escape) {
			// A blocking load moves the keyboard focus to its overlay. The key must go to a widget
			// of the dialog, so the test waits until nothing blocks and then checks where the
			// focus is.
			ASSERT_TRUE(Tests::SpinUntil([&] { return !dialog->busy(); }));
			const auto focused = QApplication::focusWidget();
			ASSERT_TRUE(focused
				&& (focused == dialog || dialog->isAncestorOf(focused)));
			QTest::keyClick(focused, Qt::Key_Escape);
		} else {
			Tests::PressButton(*dialog, "Cancel");
		}
		EXPECT_EQ(_cancelled, 1);
		EXPECT_EQ(_confirmed.calls, 0);
		EXPECT_EQ(start->selectedColumns, copy->selectedColumns);
		EXPECT_EQ(start->sheetColTypes, copy->sheetColTypes);
		EXPECT_TRUE(Tests::SpinUntil([&] { return !topLayer(); }));
	}
}

// Two counts are at work: the depth covers each load, and the blocking count only those that shut
// out input. The overlay stays up while any load runs, busy follows the blocking count, and a
// timer delays the dimming so that short loads do not flicker.
TEST_F(SelectDataTest, LoadingOverlayBlocksAtOnceAndDimsAfterHalfASecond) {
	const auto dialog = showNew(book("load.xlsx", { Sheet(Names(3), 3) }));
	const auto overlay = dialog->loadingWidget();
	ASSERT_NE(overlay, nullptr);
	EXPECT_FALSE(overlay->isVisible());
	const auto layer = overlay->parentWidget();
	// The sampled point is near the dialog's top edge at half its width, expressed in the
	// coordinates of the layer that is grabbed. The colour before the load is kept to measure the
	// dimming against.
	const auto spot = dialog->mapTo(layer, QPoint(dialog->width() / 2, 4));
	const auto before = layer->grab().toImage().pixelColor(spot);

	// Short: the overlay takes the input but never dims, as the reveal
	// goes with the load.
	const auto timers = dialog->findChildren<QTimer*>(
		QString(),
		Qt::FindDirectChildrenOnly);
	// The reveal timer has no accessor and is found as the one timer that is a direct child of the
	// dialog. A second direct timer child would fail here, and the test would then need another
	// way to pick the right one.
	ASSERT_EQ(timers.size(), 1);
	const auto reveal = timers.front();
	auto timer = QElapsedTimer();
	timer.start();
	dialog->startLoading(true);
	EXPECT_TRUE(overlay->isVisible());
	EXPECT_TRUE(overlay->hasFocus());
	EXPECT_TRUE(dialog->busy());
	EXPECT_EQ(overlay->overlayColor().alpha(), 0);
	EXPECT_TRUE(reveal->isActive());
	EXPECT_EQ(reveal->interval(), 500);
	// 300 ms lies below the 500 ms of the timer, so the overlay must still be clear. Stopping the
	// load now has to stop the timer as well, or the dimming would come after the load has ended.
	EXPECT_TRUE(Tests::SpinUntil([&] { return timer.elapsed() >= 300; }));
	EXPECT_EQ(overlay->overlayColor().alpha(), 0);
	dialog->stopLoading(true);
	EXPECT_FALSE(overlay->isVisible());
	EXPECT_FALSE(reveal->isActive());

	// Long: black at alpha 40 and the spinner at 500 ms.
	dialog->startLoading(false);
	dialog->startLoading(true);
	timer.restart();
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return overlay->overlayColor().alpha() == 40;
	}));
	// The lower bound is a little under 500 ms to allow for the timer's tolerance. There is no
	// upper bound, so a slow machine does not fail the test.
	EXPECT_GE(timer.elapsed(), 450);
	// rgb() gives the colour with full alpha, so the mask removes that byte and leaves the colour
	// alone to be compared with black.
	EXPECT_EQ(overlay->overlayColor().rgb() & 0xFFFFFF, 0u);
	ASSERT_NE(overlay->spinnerLabel(), nullptr);
	EXPECT_TRUE(overlay->spinnerLabel()->isVisible());
	const auto dimmed = layer->grab().toImage().pixelColor(spot);
	// Black at alpha 40 takes about 40 of 255 off a white pixel, leaving some 215. Asking for a
	// drop of more than 20 tells the dimming from rounding.
	EXPECT_LT(dimmed.lightness(), before.lightness() - 20);
	const auto shot = Tests::CheckWidgetShot(
		*layer,
		"select_data_loading",
		layer->size());
	EXPECT_FALSE(shot.isNull());

	// Depths balance and never go below 0.
	dialog->stopLoading(true);
	// The blocking load has ended but the other still runs, so the overlay is still shown although
	// the dialog is no longer busy.
	EXPECT_TRUE(overlay->isVisible());
	EXPECT_FALSE(dialog->busy());
	dialog->stopLoading(false);
	// These two calls have no matching start. The start that follows must bring the depth to
	// exactly 1, which it would not if the counters had gone negative.
	dialog->stopLoading(true);
	dialog->stopLoading(false);
	EXPECT_EQ(dialog->loadingDepth(), 0);
	EXPECT_EQ(dialog->blockingCount(), 0);
	EXPECT_FALSE(overlay->isVisible());
	dialog->startLoading(false);
	EXPECT_EQ(dialog->loadingDepth(), 1);
	EXPECT_FALSE(dialog->busy());
	dialog->stopLoading(false);
}

// The first toggle opens a waiting time and later toggles fall into it without starting another.
// Two clicks therefore cost one refresh, and the switch ends where it began.
TEST_F(SelectDataTest, HeaderSwitchRefreshesOnceAfterTheFirstToggle) {
	const auto dialog = showNew(book("header.xlsx", {
		Sheet(Names(2), 2),
		Sheet(Names(4), 2),
	}));
	const auto generation = dialog->previewGeneration();
	const auto was = dialog->headerSwitch()->isSwitchedOn();
	auto timer = QElapsedTimer();
	timer.start();
	QTest::mouseClick(dialog->headerSwitch(), Qt::LeftButton);
	EXPECT_TRUE(dialog->headerSwitchPending());
	EXPECT_EQ(dialog->headerSwitchGeneration(), 1);
	EXPECT_TRUE(Tests::SpinUntil([&] { return timer.elapsed() >= 100; }));
	QTest::mouseClick(dialog->headerSwitch(), Qt::LeftButton);
	EXPECT_EQ(dialog->headerSwitchGeneration(), 1);
	EXPECT_EQ(dialog->headerSwitch()->isSwitchedOn(), was);
	EXPECT_EQ(dialog->loadingDepth(), 1);

	// Busy meanwhile: confirm, the sheet box and the check-all box wait.
	pressConfirm(dialog);
	// The change of sheet must be ignored while the step is pending. The check at the end tells
	// it: sheet 0 has two columns and sheet 1 has four, and the model still has two.
	dialog->sheetBox()->setCurrentIndex(1);
	const auto state = dialog->checkAllBox()->checkState();
	QTest::mouseClick(dialog->checkAllBox(), Qt::LeftButton);
	EXPECT_EQ(dialog->checkAllBox()->checkState(), state);

	ASSERT_TRUE(Tests::SpinUntil([&] { return !dialog->headerSwitchPending(); }));
	EXPECT_GE(timer.elapsed(), 250);
	settle(dialog);
	// Exactly one more generation than before the clicks means that the two toggles asked for one
	// refresh between them, not one each.
	EXPECT_EQ(dialog->previewGeneration(), generation + 1);
	EXPECT_FALSE(dialog->previewLoading());
	EXPECT_EQ(dialog->loadingDepth(), 0);
	EXPECT_EQ(_confirmed.calls, 0);
	EXPECT_EQ(int(dialog->columnChecked().size()), 2);
	EXPECT_TRUE(topDialog<SelectData>() == dialog);
}

TEST_F(SelectDataTest, SheetSwitchShowsTheSheetButtonsByColumns) {
	const auto document = book("switch.xlsx", {
		Sheet(Names(2), 2),
		{},
		Sheet(Names(5), 1),
	});
	const auto dialog = showNew(document);
	EXPECT_TRUE(dialog->columnConfigButton()->isVisible());
	struct Case {
		int index;
		bool buttons;
		int columns;
	};
	// The cases go to the sheet without columns, then to five columns and back to two. The buttons
	// must come back after having been hidden, so the order of the cases matters.
	for (const auto &c : std::vector<Case>{ { 1, false, 0 }, { 2, true, 5 }, { 0, true, 2 } }) {
		SCOPED_TRACE(c.index);
		auto timer = QElapsedTimer();
		timer.start();
		dialog->sheetBox()->setCurrentIndex(c.index);
		EXPECT_TRUE(dialog->busy());
		settle(dialog);
		// The switch is deferred so that the overlay can show first. The dialog is busy right
		// after the index changes, and the load comes roughly a tenth of a second later, hence the
		// lower bound.
		EXPECT_GE(timer.elapsed(), 90);
		EXPECT_EQ(dialog->previewFileButton()->isVisible(), c.buttons);
		EXPECT_EQ(dialog->columnConfigButton()->isVisible(), c.buttons);
		EXPECT_EQ(int(dialog->columnChecked().size()), c.columns);
	}
	// The workbook replaced while the step waits: its end still comes.
	dialog->sheetBox()->setCurrentIndex(2);
	// The new workbook has a single sheet, so the waiting step for sheet 2 finds nothing to load.
	// It must still release the block. The model keeps the two columns from sheet 0 of the old
	// workbook; three would mean that the new one was loaded.
	dialog->setDocument(book("smaller.xlsx", { Sheet(Names(3), 1) }));
	EXPECT_TRUE(dialog->busy());
	settle(dialog);
	EXPECT_EQ(int(dialog->columnChecked().size()), 2);
	dialog->setDocument(document);

	// Out of the workbook: nothing loads, nothing stays blocked.
	dialog->sheetBoxCurrentIndexChanged(5);
	dialog->sheetBoxCurrentIndexChanged(-1);
	EXPECT_FALSE(dialog->busy());
	EXPECT_EQ(int(dialog->columnChecked().size()), 2);
}

TEST_F(SelectDataTest, ColumnConfigAndPreviewFileOpenOverTheDialog) {
	const auto document = book("side.xlsx", {
		Sheet({ "Name", "Code", "Price" }, 2),
		{},
	});
	auto start = std::make_shared<Data::DataExcelSelected>();
	start->selectedRows = { 1 };
	start->setColSelected(0);
	// Column 1 is hidden from the start, so the chooser has to show three boxes with two of them
	// checked.
	start->visibleColumns = { 0, 2 };
	const auto dialog = showOn(document, start, false);
	EXPECT_EQ(dialog->checkedColumnOrder(), std::vector<int>{ 0 });

	QTest::mouseClick(dialog->columnConfigButton(), Qt::LeftButton);
	auto chooser = topDialog<Dialog::SelectColumns>();
	ASSERT_NE(chooser, nullptr);
	EXPECT_TRUE(dialog->isVisible());
	// Confirm hands back what is checked: the visible columns given.
	auto boxes = Tests::FindChildren<Ui::CheckBox>(chooser->grid());
	auto checked = 0;
	for (const auto box : boxes) {
		checked += box->isChecked() ? 1 : 0;
	}
	EXPECT_EQ(boxes.size(), 3);
	EXPECT_EQ(checked, 2);
	// Closing the chooser without its Confirm must lead back to the same dialog, which stayed open
	// beneath it. The second pass then goes through Confirm.
	Dialog::hideDialog();
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return topDialog<SelectData>() == dialog;
	}));

	QTest::mouseClick(dialog->columnConfigButton(), Qt::LeftButton);
	chooser = topDialog<Dialog::SelectColumns>();
	ASSERT_NE(chooser, nullptr);
	QTest::mouseClick(chooser->confirmButton(), Qt::LeftButton);
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return topDialog<SelectData>() == dialog;
	}));
	settle(dialog);
	EXPECT_EQ(dialog->selection()->visibleColumns, (std::set<int>{ 0, 2 }));

	// A result naming a sheet beyond the workbook loads sheet 0 again.
	dialog->columnConfigChosen(9, { 1, 1 });
	settle(dialog);
	EXPECT_EQ(dialog->selection()->visibleColumns, (std::set<int>{ 1 }));
	EXPECT_TRUE(dialog->checkedColumnOrder().empty());
	EXPECT_EQ(dialog->normalizedVisibleColumnIndexsForSheet(0, 3), std::vector<int>{ 1 });
	// Stored columns beyond the sheet leave every column shown.
	dialog->setVisibleColumnIndexsForSheet(0, { 7 });
	EXPECT_EQ(dialog->normalizedVisibleColumnIndexsForSheet(0, 3), (std::vector<int>{ 0, 1, 2 }));
	dialog->columnConfigChosen(0, { 0, 2 });
	settle(dialog);

	QTest::mouseClick(dialog->previewFileButton(), Qt::LeftButton);
	const auto content = topDialog<Dialog::ShowExcelContent>();
	ASSERT_NE(content, nullptr);
	ASSERT_NE(content->table(), nullptr);
	EXPECT_EQ(content->table()->columnCount(), 3);
	Dialog::hideDialog();
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return topDialog<SelectData>() == dialog;
	}));

	// Neither opens for a sheet without columns.
	dialog->sheetBox()->setCurrentIndex(1);
	settle(dialog);
	// The buttons are hidden for this sheet, so the click is sent as a signal and not with the
	// mouse. This reaches the handlers themselves, which have to refuse too.
	dialog->columnConfigButton()->clicked(Qt::NoModifier, Qt::LeftButton);
	dialog->previewFileButton()->clicked(Qt::NoModifier, Qt::LeftButton);
	EXPECT_EQ(topDialog<SelectData>(), dialog);
}

// A selection that stores no visible columns shows them all, and the
// chooser says so: a first import's Confirm there keeps every column.
TEST_F(SelectDataTest, ColumnConfigOfAFirstImportStartsWithEveryColumnChecked) {
	const auto document = book("fresh.xlsx", {
		Sheet({ "Name", "Code", "Price" }, 2),
	});
	const auto dialog = showNew(document);
	// An empty set stands for every column, not for none. The chooser has to translate it into
	// checked boxes, and its Confirm then stores the columns by number.
	ASSERT_TRUE(dialog->selection()->visibleColumns.empty());
	QTest::mouseClick(dialog->columnConfigButton(), Qt::LeftButton);
	const auto chooser = topDialog<Dialog::SelectColumns>();
	ASSERT_NE(chooser, nullptr);
	const auto boxes = Tests::FindChildren<Ui::CheckBox>(chooser->grid());
	ASSERT_EQ(boxes.size(), 3);
	for (const auto box : boxes) {
		EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
	}
	EXPECT_EQ(chooser->selectAllBox()->checkState(), Qt::Checked);
	EXPECT_TRUE(chooser->confirmButton()->isEnabled());
	QTest::mouseClick(chooser->confirmButton(), Qt::LeftButton);
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return topDialog<SelectData>() == dialog;
	}));
	settle(dialog);
	EXPECT_EQ(dialog->selection()->visibleColumns, (std::set<int>{ 0, 1, 2 }));
	EXPECT_EQ(Rows(dialog).size(), 3u);
}

TEST_F(SelectDataTest, APickedWorkbookReplacesTheDialogWithTheColumnsCarried) {
	const auto first = book("first.xlsx", { Sheet(Names(4), 2) });
	const auto second = book("second.xlsx", { Sheet(Names(4), 2) });
	bindScene(first, { 0 });
	auto start = std::make_shared<Data::DataExcelSelected>();
	start->selectedRows = { 1 };
	start->setColSelected(0);
	start->setColSelected(1);
	start->realName = "first.xlsx";
	const auto dialog = showOn(first, start, false);
	ASSERT_NE(dialog->fileDropWidget(), nullptr);
	EXPECT_EQ(dialog->fileDropDown()->currentText(), "first.xlsx");
	// After these edits the dialog's choice is 0 and 3, while the opener's selection still says 0
	// and 1. The difference shows which of the two is carried over.
	dialog->clearButtonsFromColumn(1, Dialog::ButtonType::All);
	dialog->addColTypeToColumn(3, {});
	dialog->setColumnChecked(3, true);

	const auto pick = dialog->fileDropWidget()->callback();
	ASSERT_TRUE(bool(pick));
	// The callback is handed the old selection, with columns 0 and 1, but the new dialog must
	// start with 0 and 3, the choice made in the dialog. The old dialog is replaced by this call,
	// so its pointer is only compared afterwards and not used.
	pick("Second list.xlsx", second->path, start);
	const auto next = topDialog<SelectData>();
	ASSERT_NE(next, nullptr);
	EXPECT_NE(next, dialog);
	EXPECT_EQ(next->documentPath(), second->path);
	EXPECT_EQ(next->selection()->realName, "Second list.xlsx");
	EXPECT_EQ(next->selection()->selectedColumns, (std::vector<int>{ 0, 3 }));
	const auto &types = next->selection()->sheetColTypes;
	// The list of kinds has one entry per column of the sheet. The removed column 1 has an empty
	// one, and column 3 has the default text it was given.
	ASSERT_EQ(types.size(), 4);
	EXPECT_EQ(types[0], Text());
	EXPECT_TRUE(types[1].isEmpty());
	EXPECT_EQ(types[3], Text());
	settle(next);
}

// A step delayed by a timer must not run on a dialog that is gone. There is little to compare, so
// the test waits past the time at which each step would have come and passes if nothing happens.
TEST_F(SelectDataTest, StepsPendingWhenTheDialogClosesDoNothing) {
	const auto dialog = showNew(book("close.xlsx", {
		Sheet(Names(2), 2),
		Sheet(Names(3), 2),
	}));
	const auto guard = QPointer<SelectData>(dialog);
	QTest::mouseClick(dialog->headerSwitch(), Qt::LeftButton);
	Dialog::hideDialog();
	ASSERT_TRUE(Tests::SpinUntil([&] { return !guard; }));
	// Past the header switch's 260 ms step.
	auto timer = QElapsedTimer();
	timer.start();
	EXPECT_TRUE(Tests::SpinUntil([&] { return timer.elapsed() >= 400; }));

	const auto again = showNew(book("close2.xlsx", {
		Sheet(Names(2), 2),
		Sheet(Names(3), 2),
	}));
	const auto second = QPointer<SelectData>(again);
	again->sheetBox()->setCurrentIndex(1);
	Tests::PressButton(*again, "Cancel");
	ASSERT_TRUE(Tests::SpinUntil([&] { return !second; }));
	timer.restart();
	EXPECT_TRUE(Tests::SpinUntil([&] { return timer.elapsed() >= 200; }));
	// Only the second dialog was left through Cancel. The first was closed with hideDialog, which
	// does not count, so the total is 1.
	EXPECT_EQ(_cancelled, 1);
}

// The lock on the workbook makes the timing certain: as long as the test holds it, the worker
// cannot finish reading. The test can then look at the waiting dialog, close it and only
// afterwards let the read go on.
TEST_F(SelectDataTest, TheSheetIsReadOffTheMainThreadAndKeptToTheBoundRows) {
	const auto document = book("worker.xlsx", { Sheet(Names(3), 1500) });
	const auto open = [&] {
		// As showNew, without waiting for the load.
		auto body = object_ptr<SelectData>(Ui::HostMainWindow());
		body->setImportMode(0);
		body->setDocument(document);
		body->setSelection(std::make_shared<Data::DataExcelSelected>());
		body->setDocumentPath(document->path);
		body->setConfirmCallback(confirmer());
		body->setCancelCallback([=] { ++_cancelled; });
		const auto result = QPointer<SelectData>(body.data());
		Dialog::show(std::move(body), Dialog::LayerOption::ReplaceAll);
		return result;
	};

	// The read's worker shares the workbook until it ends.
	const auto idle = document->impl.use_count();

	// The book held: the read waits on its worker while the window turns
	// and the overlay takes the input.
	auto hold = std::unique_lock(document->impl->bookLock);
	const auto closed = open();
	auto turns = 0;
	// The condition counts its own evaluations, so it gives the event loop some twenty turns. If
	// the read ran on this thread, it would wait for a lock the same thread holds, and the test
	// would never get here.
	EXPECT_TRUE(Tests::SpinUntil([&] { return ++turns > 20; }));
	ASSERT_TRUE(closed);
	EXPECT_TRUE(closed->busy());
	EXPECT_TRUE(closed->loadingWidget()->isVisible());
	EXPECT_TRUE(Rows(closed).empty());
	// A wait of 0 ms only asks whether tracked threads are still running. False means that one is,
	// which fits the worker held up by the lock.
	EXPECT_FALSE(base::WaitForTrackedThreads(std::chrono::milliseconds(0)));

	// Closed before the read ends: nothing comes back to it.
	Dialog::hideDialog();
	ASSERT_TRUE(Tests::SpinUntil([&] { return !closed; }));
	// The lock is released only after the dialog has been destroyed, so the read is sure to end
	// without a receiver.
	hold.unlock();
	// Its own worker, not every thread of the program: the window's list
	// refreshes may still wait on the server.
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return document->impl.use_count() == idle;
	}));
	QCoreApplication::processEvents();
	// The result of the abandoned read is not stored in the document either, so the next dialog
	// has to read the sheet itself.
	EXPECT_FALSE(document->sheetLoaded(0));
	EXPECT_EQ(_confirmed.calls, 0);

	// Read whole: the name row and the thousand rows it binds are kept,
	// as the sheet has them.
	const auto dialog = open();
	ASSERT_TRUE(dialog);
	settle(dialog);
	ASSERT_TRUE(document->sheetLoaded(0));
	const auto &sheet = document->sheets[0];
	// The count tells the size of the whole sheet, 1500 data rows and the name row, while the kept
	// rows are the name row and the first 1000. The tip about the limit can therefore still be
	// right although the rest is not in memory.
	EXPECT_EQ(sheet.rowCount, 1501);
	EXPECT_EQ(sheet.columnCount, 3);
	const auto expected = Sheet(Names(3), 1000);
	EXPECT_EQ(sheet.rows, expected);
	EXPECT_EQ(Rows(dialog).size(), 3U);
	pressConfirm(dialog);
	ASSERT_EQ(_confirmed.calls, 1);
	EXPECT_EQ(_confirmed.selection->selectedRows.size(), 1000U);
	EXPECT_EQ(*_confirmed.selection->selectedRows.rbegin(), 1000);
}

TEST_F(SelectDataTest, ShowsItsFrameOnAThreeSheetWorkbook) {
	const auto document = book("shot.xlsx", {
		Sheet({ "Name", "Code", "Price" }, 4),
		Sheet(Names(2), 1500),
		Sheet(Names(3), 2),
	});
	// The scene is bound to a workbook other than the one the dialog shows, which is what brings
	// up the re-import tip in the first picture.
	bindScene(book("bound.xlsx", { Sheet(Names(2), 2) }), { 0 });
	auto start = std::make_shared<Data::DataExcelSelected>();
	start->selectedRows = { 1 };
	start->setColSelected(0);
	start->realName = "shot.xlsx";
	const auto dialog = showOn(document, start, false);
	const auto &st = st::selectData;
	// Only a visible label with exactly this text is taken, so a hidden tip does not count. Its
	// position is mapped into the dialog, whose picture is compared. A missing label is reported
	// and gives an empty entry, so the remaining texts are still checked.
	const auto text = [&](const QString &expected) {
		for (const auto label : Tests::FindChildren<Ui::Label>(dialog)) {
			if (label->isVisible() && label->text() == expected) {
				return Tests::ShotText{
					label->text(),
					expected,
					label->st().textFg->color,
					QRect(label->mapTo(dialog, QPoint()), label->size()),
				};
			}
		}
		ADD_FAILURE() << "no label " << expected.toStdString();
		return Tests::ShotText{};
	};
	const auto button = [&](const QString &expected, QColor color) {
		for (const auto raw : Tests::FindChildren<Ui::PushButton>(dialog)) {
			if (raw->text() == expected) {
				return Tests::ShotText{
					raw->text(),
					expected,
					color,
					raw->geometry(),
				};
			}
		}
		ADD_FAILURE() << "no button " << expected.toStdString();
		return Tests::ShotText{};
	};
	// The list is built anew for each picture because its entries are snapshots of text, colour
	// and place, and these may change with the sheet.
	const auto common = [&] {
		return std::vector<Tests::ShotText>{
			text("Data Source:"),
			text("Table:"),
			text("Print Column Names"),
			text("Label Preview"),
			{
				dialog->checkAllBox()->text(),
				"Excel Column",
				QColor(0x1F, 0x21, 0x24),
				dialog->checkAllBox()->geometry(),
			},
			button("Confirm", st.confirmButton.textFg->color),
			button("Cancel", st.cancelButton.textFg->color),
		};
	};
	// Another workbook than the scene's: the re-import tip.
	auto texts = common();
	texts.push_back(text(
		"Re-import, the editor will clear the imported Excel file"));
	Tests::CheckWidgetShot(*dialog, "select_data_reimport", st.dialogSize, texts);

	dialog->sheetBox()->setCurrentIndex(1);
	settle(dialog);
	texts = common();
	// Sheet 1 has 1500 data rows. Its limit tip now has to stand where the re-import tip stood,
	// although the workbook is still another one than the scene's.
	texts.push_back(text("Table exceeds limits (Max:1000 rows)"));
	Tests::CheckWidgetShot(*dialog, "select_data_limit", st.dialogSize, texts);
}

TEST_F(SelectDataTest, ParentOnlyDialogTakesItsPartsLater) {
	auto body = object_ptr<SelectData>(Ui::HostMainWindow());
	EXPECT_EQ(body->importMode(), 0);
	const auto document = book("later.xlsx", { Sheet(Names(2), 2) });
	// An optional tells three outcomes apart: no confirm, a confirm with false and one with true.
	// A plain bool could not show that the callback ran.
	auto bound = std::optional<bool>();
	body->setImportMode(3);
	body->setDocument(document);
	body->setSelection(std::make_shared<Data::DataExcelSelected>());
	body->setDocumentPath(document->path);
	body->setConfirmCallback([&](Document given, Selected selected, bool flag) {
		EXPECT_EQ(given, document);
		EXPECT_EQ(selected->selectedRows, (std::set<int>{ 1, 2 }));
		bound = flag;
	});
	// The dialog has to accept a missing cancel callback; this test leaves through Confirm and
	// only sets it.
	body->setCancelCallback(nullptr);
	const auto dialog = show(std::move(body));
	EXPECT_EQ(dialog->fileDropWidget()->path(), document->path);
	// Mode 3 starts from the (empty) selection: nothing is checked.
	EXPECT_TRUE(dialog->checkedColumnOrder().empty());
	dialog->addColTypeToColumn(1, {});
	dialog->setColumnChecked(1, true);
	pressConfirm(dialog);
	EXPECT_EQ(bound, std::optional<bool>(true));
}


// Rows are built in batches of 8, one for each turn of the event loop, so a wide sheet does not
// freeze the window. Placeholders hold the space until then, and the load counts as blocking until
// the last batch is in.
TEST_F(SelectDataTest, RowsComeEightAPerTurnBehindPlaceholders) {
	auto names = Names(20);
	names[3] = "   ";
	const auto document = book("rows.xlsx", {
		Sheet(names, 2),
		Sheet(Names(5), 2),
		Sheet({}, 0),
	});
	const auto dialog = showNew(document);
	ASSERT_EQ(Rows(dialog).size(), 20u);
	const auto &st = st::selectData;
	const auto height = dialog->columnListWidget()->minimumHeight();

	// A reload builds again: 8, 8 and 4 rows, one batch a turn, and the
	// blocking level lasts to the last.
	dialog->loadSheet(0, document->sheetData(0));
	EXPECT_EQ(Rows(dialog).size(), 0u);
	EXPECT_EQ(Placeholders(dialog), 20);
	// The list has its final height before any row exists, so the scroll range does not change
	// while rows replace placeholders.
	EXPECT_EQ(dialog->columnListWidget()->minimumHeight(), height);
	// A zero-delay chain of its own runs between the batches.
	auto seen = std::vector<int>();
	auto placeholders = std::vector<int>();
	auto probe = std::function<void()>();
	// Each run records the state and queues itself again. As it was queued after the dialog's
	// first batch, and the two chains take turns, it sees the result of each batch: 8, 16 and 20
	// rows with 12, 4 and 0 placeholders. The limit of ten samples ends the chain if rows never
	// arrive.
	probe = [&] {
		seen.push_back(int(Rows(dialog).size()));
		placeholders.push_back(Placeholders(dialog));
		if (seen.back() < 20 && seen.size() < 10) {
			QTimer::singleShot(0, dialog, probe);
		}
	};
	QTimer::singleShot(0, dialog, probe);
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return !seen.empty() && (seen.back() == 20 || seen.size() >= 10);
	}));
	EXPECT_EQ(placeholders, (std::vector<int>{ 12, 4, 0 }));
	EXPECT_EQ(seen, (std::vector<int>{ 8, 16, 20 }));
	for (const auto row : Rows(dialog)) {
		EXPECT_EQ(row->height(), st.columnRowHeight);
	}

	// The blank name: no choice, a notice instead of chips.
	const auto blank = dialog->findColumnSelectionRow(3);
	ASSERT_NE(blank, nullptr);
	EXPECT_EQ(RowCheck(blank)->text(), "Empty column name");
	EXPECT_FALSE(RowCheck(blank)->isEnabled());
	EXPECT_FALSE(RowDropDown(blank)->isEnabled());
	EXPECT_TRUE(blank->findChild<QWidget*>("buttonContainer")->isHidden());
	const auto notice = blank->findChild<QWidget*>("columnTypeDisabledTips");
	ASSERT_NE(notice, nullptr);
	EXPECT_FALSE(notice->isHidden());
	auto texts = QStringList();
	for (const auto label : notice->findChildren<Ui::Label*>()) {
		texts.push_back(label->text());
	}
	EXPECT_EQ(texts, QStringList{ "Empty column name, unable to select" });
	// The first named column is checked with its text chip.
	EXPECT_EQ(RowChips(dialog->findColumnSelectionRow(0)), QStringList{ "Text" });
	EXPECT_EQ(
		RowDropDown(dialog->findColumnSelectionRow(1))->currentText(),
		"Please choose format");

	// Another sheet after the first batch: no row of the old one stays.
	dialog->loadSheet(0, document->sheetData(0));
	// One turn of the loop builds one batch, so the reload is caught with 8 of 20 rows done. The
	// next load must then drop these and stop the batches still to come.
	QCoreApplication::processEvents();
	ASSERT_EQ(Rows(dialog).size(), 8u);
	{
		// The blocked signal keeps the box from starting its own delayed switch. The box only has
		// to name the sheet that is loaded by hand right after it.
		const auto blocker = QSignalBlocker(dialog->sheetBox());
		dialog->sheetBox()->setCurrentIndex(1);
	}
	dialog->loadSheet(1, document->sheetData(1));
	Idle(dialog);
	// Zero here means that the abandoned build has given back its blocking level too, and not just
	// the one that ran to the end.
	EXPECT_EQ(dialog->blockingCount(), 0);
	const auto rows = Rows(dialog);
	ASSERT_EQ(rows.size(), 5u);
	for (auto i = 0; i != 5; ++i) {
		EXPECT_EQ(rows[i]->property("columnIndex").toInt(), i);
	}
	EXPECT_EQ(Placeholders(dialog), 0);

	// A sheet without columns builds nothing and ends the load at once.
	{
		const auto blocker = QSignalBlocker(dialog->sheetBox());
		dialog->sheetBox()->setCurrentIndex(2);
	}
	dialog->loadSheet(2, document->sheetData(2));
	EXPECT_EQ(dialog->blockingCount(), 0);
	EXPECT_TRUE(Rows(dialog).empty());
	EXPECT_EQ(Placeholders(dialog), 0);
}

TEST_F(SelectDataTest, ChipsKeepTheirOrderAndFoldIntoAPlusChip) {
	const auto dialog = showNew(book("chips.xlsx", { Sheet(Names(3), 2) }));
	// Listed backwards: the chips still run text, barcode, 2-D, RFID.
	dialog->updateColTypesToColumn(1, {
		{ { GraphicsType::Rfid, 0 } },
		{ { GraphicsType::QrCode, 0 } },
		{ { GraphicsType::BarCode, 0 } },
		{ { GraphicsType::Text, 0 } },
		{},
		{ { GraphicsType::Picture, 0 } },
	});
	const auto &st = st::selectData;
	// A chip is built just to measure it, so the expected room follows the style and the font
	// instead of fixed numbers. The plus chip is made with its last argument false, unlike the
	// others.
	const auto width = [&](const QString &text, Dialog::ButtonType type) {
		return Dialog::TextWithCloseButton(
			nullptr,
			type,
			st::defaultTextWithCloseButton,
			text,
			type != Dialog::ButtonType::All).width();
	};
	using Dialog::ButtonType;
	const auto text = width(QString(), ButtonType::Text);
	const auto barcode = width(QString(), ButtonType::Barcode);
	const auto qr = width(QString(), ButtonType::QrCode);
	const auto rfid = width(QString(), ButtonType::Rfid);
	const auto gap = st.typeChipSpacing;
	// What the drop-down keeps for its arrow and the chips' inset.
	const auto reserved = st.columnTypeDropDown.arrowSize.width()
		+ st.columnTypeDropDown.arrowMargin
		+ 2
		+ st.typeInset
		+ gap;
	struct Case {
		int room;
		QStringList chips;
	};
	// Room is given exactly. With all four chips and three gaps nothing folds. The second case
	// holds two chips and "+2". The third has room for text and barcode alone, but two kinds would
	// then go unannounced, so the barcode folds too and "+3" stands in its place. One pixel less
	// than the text chip leaves only "+4".
	const auto cases = std::vector<Case>{
		{ text + barcode + qr + rfid + 3 * gap,
			{ "Text", "Barcode", "QR code", "RFID" } },
		{ text + barcode + width("+2", ButtonType::All) + 2 * gap,
			{ "Text", "Barcode", "+2" } },
		{ text + barcode + gap, { "Text", "+3" } },
		{ text - 1, { "+4" } },
	};
	for (const auto &[room, chips] : cases) {
		// The area lives on the stack and owns the drop-down and the holder as children, so they
		// go with it at the end of each case. The chips are built into this detached layout from
		// the model of column 1.
		auto area = QWidget();
		const auto dropDown = new Ui::DropDownController(
			&area,
			true,
			false,
			st.columnTypeDropDown);
		// The width adds back what is reserved for arrow and insets, so that exactly the room of
		// the case remains for chips.
		dropDown->setFixedWidth(room + reserved);
		const auto holder = new QWidget(&area);
		const auto layout = new QHBoxLayout(holder);
		dialog->populateColumnTypeButtons(layout, dropDown, 1);
		EXPECT_EQ(Chips(holder), chips) << room;
		EXPECT_EQ(dropDown->currentText(), QString());
	}

	// The real row shows all four, and a closed chip takes its kind away.
	dialog->refreshBuiltColumnSelectionRows();
	const auto row = dialog->findColumnSelectionRow(1);
	EXPECT_EQ(RowChips(row), (QStringList{ "Text", "Barcode", "QR code", "RFID" }));
	Tests::CheckWidgetShot(*row, "select_data_row_chips", row->size(), {});

	// Closing the last chip of the first column unchecks it.
	const auto first = dialog->findColumnSelectionRow(0);
	const auto chip = first->findChild<Dialog::TextWithCloseButton*>();
	ASSERT_NE(chip, nullptr);
	// The button is painted once before the click, as with the check boxes, so that its hit area
	// is known.
	chip->closeButton()->repaint();
	QTest::mouseClick(chip->closeButton(), Qt::LeftButton);
	EXPECT_TRUE(dialog->columnTypes()[0].isEmpty());
	EXPECT_FALSE(dialog->columnChecked()[0]);
	const auto again = dialog->findColumnSelectionRow(0);
	EXPECT_FALSE(RowCheck(again)->isChecked());
	EXPECT_EQ(RowDropDown(again)->currentText(), "Please choose format");
	EXPECT_TRUE(RowChips(again).isEmpty());
	Idle(dialog);
}

TEST_F(SelectDataTest, RowClicksEditTheKindsAndRefreshOnceAfterABurst) {
	const auto dialog = showNew(book("clicks.xlsx", { Sheet(Names(6), 3) }));
	// Column 2 gets a barcode but stays unchecked. Checking it by a click must then keep that kind
	// and not replace it with text.
	dialog->updateColTypesToColumn(2, { { { GraphicsType::BarCode, 1 } } });
	dialog->refreshBuiltColumnSelectionRows();
	const auto refreshes = dialog->previewRefreshes();
	const auto generation = dialog->previewGeneration();

	// Five edits within 80 ms: one refresh, with the last token.
	ClickCheck(RowCheck(dialog->findColumnSelectionRow(1)));
	EXPECT_TRUE(dialog->previewLoading());
	EXPECT_GT(dialog->loadingDepth(), 0);
	ClickCheck(RowCheck(dialog->findColumnSelectionRow(2)));
	ClickCheck(RowCheck(dialog->findColumnSelectionRow(3)));
	ClickCheck(RowCheck(dialog->findColumnSelectionRow(3)));
	ClickCheck(RowCheck(dialog->findColumnSelectionRow(0)));
	EXPECT_EQ(dialog->previewGeneration(), generation + 5);
	Idle(dialog);
	EXPECT_EQ(dialog->previewRefreshes(), refreshes + 1);
	EXPECT_FALSE(dialog->previewLoading());

	EXPECT_EQ(dialog->columnTypes()[1], Text());
	EXPECT_EQ(dialog->columnTypes()[2], (Kinds{ { { GraphicsType::BarCode, 1 } } }));
	// Unchecking by a click also removes the kinds. Column 3, checked and unchecked within the
	// burst, and column 0, checked since the load, both end with an empty list.
	EXPECT_TRUE(dialog->columnTypes()[3].isEmpty());
	EXPECT_TRUE(dialog->columnTypes()[0].isEmpty());
	EXPECT_EQ(dialog->checkedColumnOrder(), (std::vector<int>{ 1, 2 }));
	EXPECT_EQ(RowChips(dialog->findColumnSelectionRow(2)), QStringList{ "Barcode" });
	EXPECT_EQ(dialog->checkAllBox()->checkState(), Qt::PartiallyChecked);

	// The chooser opens on the column's kinds; a kind chosen there checks
	// the column, and RFID leaves every other column.
	dialog->updateColTypesToColumn(4, {
		{ { GraphicsType::Text, 0 } },
		{ { GraphicsType::Rfid, 0 } },
	});
	dialog->setColumnChecked(4, true);
	dialog->updateColTypesToColumn(5, { { { GraphicsType::Rfid, 1 } } });
	dialog->setColumnChecked(5, true);
	dialog->refreshBuiltColumnSelectionRows();
	const auto dropDown = RowDropDown(dialog->findColumnSelectionRow(3));
	QTest::mouseClick(dropDown, Qt::LeftButton);
	const auto chooser = dynamic_cast<Dialog::SelectColumnTypes*>(
		dropDown->dropDownWidget());
	ASSERT_NE(chooser, nullptr);
	ASSERT_TRUE(chooser->isVisible());
	// The window must be exposed and painted once before its boxes can be clicked; the grab that
	// follows does the painting. Without it the click could miss, as the hit areas are not set
	// yet.
	ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser));
	(void)chooser->grab();
	EXPECT_FALSE(chooser->rowCheck(0)->isChecked());
	QTest::mouseClick(
		chooser->rowCheck(3),
		Qt::LeftButton,
		{},
		chooser->rowCheck(3)->rect().center());
	// Row 3 of the chooser is RFID. Choosing it for column 3 takes it from 4 and 5: column 4 still
	// has its text and stays checked, while 5 had nothing else and is unchecked. The rows on
	// screen have to follow the model in both.
	EXPECT_EQ(dialog->columnTypes()[3].size(), 1);
	EXPECT_TRUE(dialog->columnTypes()[3][0].contains(GraphicsType::Rfid));
	EXPECT_TRUE(dialog->columnChecked()[3]);
	EXPECT_EQ(dialog->columnTypes()[4], Text());
	EXPECT_TRUE(dialog->columnChecked()[4]);
	EXPECT_TRUE(dialog->columnTypes()[5].isEmpty());
	EXPECT_FALSE(dialog->columnChecked()[5]);
	EXPECT_FALSE(RowCheck(dialog->findColumnSelectionRow(5))->isChecked());
	EXPECT_EQ(RowChips(dialog->findColumnSelectionRow(4)), QStringList{ "Text" });
	chooser->hide();
	Idle(dialog);

	// Opening the drop-down of the RFID column reports RFID again: every
	// row refreshes and a refresh comes.
	dialog->updateColTypesToColumn(0, { { { GraphicsType::Rfid, 0 } } });
	dialog->setColumnChecked(0, true);
	// The counter is read after the model calls and before the click, so the one refresh expected
	// at the end is the one caused by opening the drop-down.
	const auto before = dialog->previewRefreshes();
	QTest::mouseClick(RowDropDown(dialog->findColumnSelectionRow(3)), Qt::LeftButton);
	EXPECT_TRUE(dialog->previewLoading());
	EXPECT_TRUE(dialog->columnTypes()[0].isEmpty());
	EXPECT_FALSE(RowCheck(dialog->findColumnSelectionRow(0))->isChecked());
	chooser->hide();
	Idle(dialog);
	EXPECT_EQ(dialog->previewRefreshes(), before + 1);
}

// Escape in the column-type chooser, at the field that opened it or in
// the chooser itself, closes the chooser alone; the next one cancels.
TEST_F(SelectDataTest, EscapeClosesTheColumnTypeChooserAlone) {
	const auto dialog = showNew(book("escape.xlsx", { Sheet(Names(3), 2) }));
	// The kinds are kept to show that Escape discards nothing and chooses nothing: the same lists
	// must be there after both ways of closing.
	const auto kinds = dialog->columnTypes();
	for (const auto inChooser : { false, true }) {
		SCOPED_TRACE(inChooser ? "in the chooser" : "at the focus");
		const auto dropDown = RowDropDown(dialog->findColumnSelectionRow(1));
		ASSERT_NE(dropDown, nullptr);
		QTest::mouseClick(dropDown, Qt::LeftButton);
		const auto chooser = dynamic_cast<Dialog::SelectColumnTypes*>(
			dropDown->dropDownWidget());
		ASSERT_NE(chooser, nullptr);
		ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser));
		// In the first round the key goes to whatever has the focus after the click, in the second
		// straight to a check box inside the chooser. Both have to reach the code that closes the
		// popup, and neither may reach the dialog.
		const auto target = inChooser
			? static_cast<QWidget*>(chooser->rowCheck(1))
			: QApplication::focusWidget();
		ASSERT_NE(target, nullptr);
		QTest::keyClick(target, Qt::Key_Escape);
		QCoreApplication::processEvents();
		EXPECT_FALSE(chooser->isVisible());
		EXPECT_FALSE(dropDown->isPopupShown());
		EXPECT_EQ(topDialog<SelectData>(), dialog);
		EXPECT_EQ(_cancelled, 0);
		EXPECT_EQ(dialog->columnTypes(), kinds);
	}
	// The window manager gives the window its focus back as the chooser
	// closes; the offscreen platform leaves that to the test.
	QApplication::setActiveWindow(dialog->window());
	const auto focused = QApplication::focusWidget();
	ASSERT_TRUE(focused
		&& (focused == dialog || dialog->isAncestorOf(focused)));
	QTest::keyClick(focused, Qt::Key_Escape);
	EXPECT_EQ(_cancelled, 1);
}

TEST_F(SelectDataTest, CheckAllWorksInBatchesAndRefreshesOnce) {
	auto names = Names(100);
	// The last of the hundred columns is nameless, so 99 can be checked. The sheet stays within
	// the limit of a hundred, which lets the check-all box work here instead of refusing.
	names[99] = " ";
	const auto document = book("all.xlsx", {
		Sheet(names, 2),
		Sheet(Names(3), 2),
	});
	const auto dialog = showNew(document);
	dialog->updateColTypesToColumn(5, { { { GraphicsType::QrCode, 2 } } });
	const auto box = dialog->checkAllBox();
	EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
	const auto refreshes = dialog->previewRefreshes();

	// 99 enabled columns, the first already checked: 13 batches of 8.
	QTest::mouseClick(box, Qt::LeftButton);
	EXPECT_TRUE(dialog->bulkUpdating());
	EXPECT_EQ(box->checkState(), Qt::Checked);
	// The rows show the new state at once while the model follows batch by batch. Row 50 is
	// already checked on screen, but its column is not yet in the choice.
	EXPECT_TRUE(RowCheck(dialog->findColumnSelectionRow(50))->isChecked());
	EXPECT_FALSE(dialog->columnChecked()[50]);
	const auto serial = dialog->bulkSerial();
	// Ignored while the bulk runs.
	QTest::mouseClick(box, Qt::LeftButton);
	EXPECT_EQ(dialog->bulkSerial(), serial);
	auto batches = 0;
	auto last = int(dialog->checkedColumnOrder().size());
	// Each turn of the loop handles one batch, and a batch counts when the number of chosen
	// columns grows. It goes from 1 to 8 with the first, as column 0 was checked already, then in
	// steps of 8 to 96 and at last to 99: 13 changes.
	while (dialog->bulkUpdating()) {
		QCoreApplication::processEvents();
		const auto now = int(dialog->checkedColumnOrder().size());
		batches += (now != last) ? 1 : 0;
		last = now;
	}
	EXPECT_EQ(batches, 13);
	Idle(dialog);
	EXPECT_EQ(dialog->previewRefreshes(), refreshes + 1);
	EXPECT_EQ(dialog->checkedColumnOrder().size(), 99u);
	EXPECT_EQ(dialog->columnTypes()[7], Text());
	// Column 5 had a kind before the bulk and keeps it with its number. Only columns without
	// kinds, like 7, are given text.
	EXPECT_EQ(dialog->columnTypes()[5], (Kinds{ { { GraphicsType::QrCode, 2 } } }));
	EXPECT_FALSE(dialog->columnChecked()[99]);
	// Only the nameless column is left: the box shows part, and a click
	// unchecks every column with its kinds.
	EXPECT_EQ(box->checkState(), Qt::PartiallyChecked);
	QTest::mouseClick(box, Qt::LeftButton);
	Idle(dialog);
	EXPECT_TRUE(dialog->checkedColumnOrder().empty());
	EXPECT_TRUE(dialog->columnTypes()[5].isEmpty());
	EXPECT_EQ(box->checkState(), Qt::Unchecked);
	EXPECT_FALSE(RowCheck(dialog->findColumnSelectionRow(5))->isChecked());

	// Nothing to change: the load ends at once, no refresh.
	const auto quiet = dialog->previewRefreshes();
	// Both columns are unchecked already. The load is still opened and has to close again by
	// itself, but as nothing changes, the preview is left alone.
	dialog->startBulkColumnSelectionUpdate({ 1, 2 }, false);
	EXPECT_EQ(dialog->loadingDepth(), 1);
	Idle(dialog);
	EXPECT_EQ(dialog->previewRefreshes(), quiet);

	// Rows but no visible column: the box shows checked, and a click
	// only recomputes it and refreshes.
	dialog->setVisibleColumnIndexsForSheet(0, {});
	dialog->checkAllCheckBox();
	EXPECT_EQ(box->checkState(), Qt::Checked);
	QTest::mouseClick(box, Qt::LeftButton);
	EXPECT_FALSE(dialog->bulkUpdating());
	EXPECT_EQ(box->checkState(), Qt::Checked);
	EXPECT_EQ(dialog->loadingDepth(), 0);
	Idle(dialog);
	EXPECT_EQ(dialog->previewRefreshes(), quiet + 1);
}

TEST_F(SelectDataTest, PreviewTakesTheDialogsChoice) {
	const auto document = book("preview.xlsx", {
		Sheet({ "Name", "Code", "Price" }, 1499),
		Sheet(Names(2), 0),
	});
	const auto dialog = showNew(document);
	Idle(dialog);
	ASSERT_TRUE(dialog->previewDocument().has_value());
	ASSERT_NE(dialog->lastPreviewSelection(), nullptr);
	auto selected = dialog->lastPreviewSelection();
	// The sheet has 1499 data rows. The preview's selection is cut to the first 1000, like the one
	// handed over at Confirm.
	EXPECT_EQ(selected->selectedRows.size(), 1000u);
	EXPECT_EQ(*selected->selectedRows.begin(), 1);
	EXPECT_EQ(*selected->selectedRows.rbegin(), 1000);

	// Three edits before the dialog's loop turns again, the refreshes the
	// first two asked for already due then: one refresh of the last state.
	// The edits are not spaced by spinning the loop: on a loaded machine a
	// spin can outlast the edit delay, and an edit that comes after its
	// refresh rightly refreshes again.
	const auto refreshes = dialog->previewRefreshes();
	const auto pause = [] {
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
	};
	ClickCheck(RowCheck(dialog->findColumnSelectionRow(2)));
	pause();
	ClickCheck(RowCheck(dialog->findColumnSelectionRow(1)));
	pause();
	ClickCheck(RowCheck(dialog->findColumnSelectionRow(1)));
	Idle(dialog);
	EXPECT_EQ(dialog->previewRefreshes(), refreshes + 1);
	selected = dialog->lastPreviewSelection();
	ASSERT_NE(selected, nullptr);
	// Column 2 was checked once; column 1 was checked and unchecked again. With column 0 from the
	// load this leaves 0 and 2.
	EXPECT_EQ(selected->selectedColumns, (std::vector<int>{ 0, 2 }));
	EXPECT_TRUE(selected->firstRowAsHeader);
	EXPECT_EQ(selected->selectedSheet, 0);
	// One kind list per column: empty for the unchecked and the hidden.
	dialog->setVisibleColumnIndexsForSheet(0, { 0, 1 });
	dialog->schedulePreviewRefresh(0, false);
	Idle(dialog);
	selected = dialog->lastPreviewSelection();
	ASSERT_NE(selected, nullptr);
	// Column 1 is visible but unchecked, and column 2 is checked but hidden. Both have an empty
	// list, so position and column index stay the same throughout the list.
	EXPECT_EQ(selected->sheetColTypes, (QList<Kinds>{ Text(), {}, {} }));
	EXPECT_EQ(selected->visibleColumns, (std::set<int>{ 0, 1 }));

	// The label shows as a picture fitted in the preview area.
	const auto widget = dialog->previewWidget();
	const auto picture = dialog->previewPicture();
	ASSERT_FALSE(picture.isNull());
	// The picture may hold more pixels than its size on screen, so its size is divided by the
	// device pixel ratio before it is compared with the widget. One unit of rounding is allowed on
	// each side.
	const auto shown = QSizeF(picture.size()) / picture.devicePixelRatio();
	EXPECT_TRUE(std::abs(shown.width() - widget->width()) <= 1.
		&& std::abs(shown.height() - widget->height()) <= 1.)
		<< shown.width() << "x" << shown.height() << " in "
		<< widget->width() << "x" << widget->height();
	// The preview takes no input.
	QTest::mouseClick(widget, Qt::LeftButton);
	QTest::mouseDClick(widget, Qt::LeftButton);
	EXPECT_EQ(dialog->previewPicture(), picture);

	ExpectPictureOfItsScene(dialog, "columns");

	// A sheet without data rows shows the label without data.
	dialog->sheetBox()->setCurrentIndex(1);
	Idle(dialog);
	// No selection at all is handed to the preview when the sheet has no data rows, not one with
	// an empty set of rows. Readers of this value therefore have to check it for null.
	EXPECT_EQ(dialog->lastPreviewSelection(), nullptr);
	ExpectPictureOfItsScene(dialog, "no_rows");

	// The panel's border and its tinted area.
	EXPECT_EQ(SelectData::PreviewBorderWidth(100), 1);
	EXPECT_EQ(SelectData::PreviewBorderWidth(150), 1);
	EXPECT_EQ(SelectData::PreviewBorderWidth(200), 2);
	EXPECT_EQ(SelectData::PreviewBorderWidth(300), 3);
	EXPECT_EQ(dialog->previewLeftAreaWidth(), st::selectData.previewWidth);
	// The width is held between 0 and the width of the panel: -5 becomes 0 and 100000 becomes the
	// panel's width. The style's own value is put back at the end.
	dialog->setPreviewLeftAreaWidth(-5);
	EXPECT_EQ(dialog->previewLeftAreaWidth(), 0);
	dialog->setPreviewLeftAreaWidth(100000);
	EXPECT_EQ(dialog->previewLeftAreaWidth(), dialog->previewPanel()->width());
	dialog->setPreviewLeftAreaWidth(st::selectData.previewWidth);
}

// Editing a binding, a sheet without data rows hides the bound elements
// in the preview's scene: its picture leaves them out too.
TEST_F(SelectDataTest, ThePictureLeavesOutTheElementsThePreviewHides) {
	const auto document = book("hide.xlsx", {
		Sheet({ "Name", "Code" }, 3),
		Sheet(Names(2), 0),
	});
	// The scene is bound first, so that the dialog edits an existing binding. Only then does the
	// label already have an element that the preview may have to hide.
	bindScene(document, { 0 });
	auto handed = std::make_shared<Data::DataExcelSelected>();
	handed->selectedRows = { 1, 2, 3 };
	handed->setColSelected(0);
	handed->sheetColTypes = { Text(), {} };
	scene()->importExcel("hide.xlsx", document->path, handed, nullptr, nullptr);
	const auto dialog = topDialog<SelectData>();
	ASSERT_NE(dialog, nullptr);
	settle(dialog);
	Idle(dialog);
	ASSERT_GE(dialog->importMode(), 2);
	ExpectPictureOfItsScene(dialog, "bound");

	// A layer without the key gives a null JSON value, which reads as false, so elements of the
	// label itself are not counted. The lambda reads the preview document without a check; the
	// assertions before its calls make sure that there is one.
	const auto bound = [&] {
		const auto &layers = dialog->previewDocument()->layers;
		return std::count_if(layers.begin(), layers.end(), [](const auto &entry) {
			return entry["isMatchExcel"].bool_value();
		});
	};
	ASSERT_TRUE(dialog->previewDocument().has_value());
	EXPECT_EQ(bound(), 1);
	dialog->sheetBox()->setCurrentIndex(1);
	Idle(dialog);
	ASSERT_TRUE(dialog->previewDocument().has_value());
	EXPECT_EQ(bound(), 0);
	ExpectPictureOfItsScene(dialog, "hidden");
}

TEST_F(SelectDataTest, APreviewThatFinishesLateOrAfterTheCloseDoesNothing) {
	const auto document = book("late.xlsx", { Sheet(Names(4), 300) });
	const auto dialog = showNew(document);
	const auto guard = QPointer<SelectData>(dialog);
	// A refresh overtaken by a newer one: only the newer finishes.
	dialog->schedulePreviewRefresh(0, true);
	QCoreApplication::processEvents();
	dialog->schedulePreviewRefresh(0, false);
	Idle(dialog);
	EXPECT_FALSE(dialog->previewLoading());
	EXPECT_EQ(dialog->loadingDepth(), 0);

	// Closed with a refresh and its scene load on the way.
	ClickCheck(RowCheck(dialog->findColumnSelectionRow(1)));
	dialog->schedulePreviewRefresh(0, true);
	QCoreApplication::processEvents();
	Dialog::hideDialog();
	ASSERT_TRUE(Tests::SpinUntil([&] { return !guard; }));
	auto timer = QElapsedTimer();
	timer.start();
	EXPECT_TRUE(Tests::SpinUntil([&] { return timer.elapsed() >= 200; }));
}

TEST_F(SelectDataTest, CheckingAColumnShowsItInThePreviewAndConfirmBindsIt) {
	const auto document = book("end.xlsx", { Sheet({ "Name", "Code", "Price" }, 3) });
	bindScene(document, { 0 });
	auto handed = std::make_shared<Data::DataExcelSelected>();
	handed->selectedRows = { 1, 2, 3 };
	handed->setColSelected(0);
	handed->sheetColTypes = { Text(), {}, {} };
	scene()->importExcel("end.xlsx", document->path, handed, nullptr, nullptr);
	const auto dialog = topDialog<SelectData>();
	ASSERT_NE(dialog, nullptr);
	settle(dialog);
	Idle(dialog);
	// Searches the data of the preview's elements. Comparing the end of the text covers both
	// "Name:r1c0" and a bare "r1c0", and a missing preview counts as not showing the text.
	const auto shows = [&](const QString &text) {
		if (!dialog->previewDocument()) {
			return false;
		}
		for (const auto &entry : dialog->previewDocument()->layers) {
			// "Name:r1c0": the column name is printed with the value.
			const auto data = QString::fromStdString(entry["data"].string_value());
			if (data.endsWith(text)) {
				return true;
			}
		}
		return false;
	};
	EXPECT_TRUE(shows("r1c0"));
	EXPECT_FALSE(shows("r1c1"));
	ClickCheck(RowCheck(dialog->findColumnSelectionRow(1)));
	Idle(dialog);
	EXPECT_TRUE(shows("r1c0"));
	EXPECT_TRUE(shows("r1c1"));
	EXPECT_EQ(RowChips(dialog->findColumnSelectionRow(1)), QStringList{ "Text" });

	const auto &st = st::selectData;
	auto texts = std::vector<Tests::ShotText>{
		{
			RowCheck(dialog->findColumnSelectionRow(1))->text(),
			"Code",
			st.columnCheckBox.textFg->color,
			QRect(
				RowCheck(dialog->findColumnSelectionRow(1))->mapTo(dialog, QPoint()),
				RowCheck(dialog->findColumnSelectionRow(1))->size()),
		},
	};
	Tests::CheckWidgetShot(*dialog, "select_data_rows_preview", st.dialogSize, texts);
	// The preview area holds the painted label.
	const auto preview = dialog->previewWidget()->grab().toImage();
	// Every second pixel both ways is sampled, which is enough here. An empty area would have a
	// background and perhaps a border colour, so more than two colours mean that a label was
	// painted.
	auto colours = std::set<QRgb>();
	for (auto y = 0; y < preview.height(); y += 2) {
		for (auto x = 0; x < preview.width(); x += 2) {
			colours.insert(preview.pixel(x, y));
		}
	}
	EXPECT_GT(colours.size(), 2u);
	// The picture is the label as the preview's scene draws it, the
	// elements it hides left out: an unchecked column's element hides.
	ExpectPictureOfItsScene(dialog, "both");
	// Column 0 was bound before, so its element exists in the label. Unchecking hides it in the
	// preview, and checking it again must bring it back. The rest of the test then confirms with
	// two columns.
	ClickCheck(RowCheck(dialog->findColumnSelectionRow(0)));
	Idle(dialog);
	EXPECT_FALSE(shows("r1c0"));
	ExpectPictureOfItsScene(dialog, "second");
	ClickCheck(RowCheck(dialog->findColumnSelectionRow(0)));
	Idle(dialog);
	EXPECT_TRUE(shows("r1c0"));

	EXPECT_FALSE(dialog->busy());
	ASSERT_TRUE(dialog->previewDocument().has_value());
	// The positions are taken from the preview before Confirm, because the dialog and its document
	// are destroyed with it. They are compared with the canvas at the end.
	const auto shown = Graphics::BoundPositions(*dialog->previewDocument());
	ASSERT_EQ(shown.size(), 2u);
	const auto guard = QPointer<SelectData>(dialog);
	pressConfirm(dialog);
	EXPECT_TRUE(Tests::SpinUntil([&] { return !guard; }));
	// The label's document holds the new column's element.
	const auto saved = [&] {
		return QString::fromStdString(
			_view->contentsJson(nullptr, QString(), false, 0).dump());
	};
	EXPECT_TRUE(Tests::SpinUntil([&] { return saved().contains("r1c1"); }))
		<< saved().left(600).toStdString();
	// Each element lands where the preview showed it, once the load
	// that makes them has ended.
	EXPECT_TRUE(Tests::SpinUntil([&] {
		return !scene()->hasPendingExcelLayout();
	}));
	for (const auto &place : shown) {
		SCOPED_TRACE(place.column);
		const auto items = scene()->excelItems();
		// A canvas element is matched by its column and kind, not by its place in the list, so the
		// order in which the load creates the elements does not matter.
		const auto i = std::find_if(items.begin(), items.end(), [&](auto item) {
			const auto excel = dynamic_cast<Graphics::Item::Excel*>(item);
			return excel
				&& excel->excelColumn() == place.column
				&& Core::GraphicsType(excel->ID()) == place.kind;
		});
		ASSERT_NE(i, items.end());
		EXPECT_EQ((*i)->pos(), place.position);
	}
}

// A continuous label of adaptive length shows in the preview as long as
// its chosen columns make it, and the canvas takes that length at
// Confirm.
TEST_F(SelectDataTest, AnAdaptiveLabelPreviewsTheLengthTheCanvasTakes) {
	// The label is copied, changed and set back. Its width is kept in this copy, so it still tells
	// the length from before the import when the preview's length is checked.
	auto label = scene()->label();
	label.labelType = 1;
	scene()->setCurrentLabel(label);
	scene()->setAdaptiveLength(true);
	// Forty wide letters in the first column make the text longer than the label, so the adaptive
	// length has to grow.
	const auto document = book("long.xlsx", {
		{ { "Name", "Code" }, { QString(40, QChar('W')), "B2" } },
	});
	scene()->importExcel("long.xlsx", document->path, nullptr, nullptr, nullptr);
	const auto dialog = topDialog<SelectData>();
	ASSERT_NE(dialog, nullptr);
	settle(dialog);
	Idle(dialog);
	ASSERT_EQ(dialog->importMode(), 0);
	ASSERT_TRUE(dialog->previewDocument().has_value());
	// The length is copied out while the dialog still exists. After Confirm the canvas has to
	// reach the same number exactly, without a tolerance, once its pending layout is done.
	const auto length = dialog->previewDocument()->label.width;
	EXPECT_GT(length, label.width);

	const auto guard = QPointer<SelectData>(dialog);
	pressConfirm(dialog);
	EXPECT_TRUE(Tests::SpinUntil([&] {
		return !guard && !scene()->hasPendingExcelLayout();
	}));
	EXPECT_TRUE(Tests::SpinUntil([&] {
		return scene()->label().width == length;
	})) << scene()->label().width << " against " << length;
}

// On a label turned by its direction the canvas turns a new bound text a
// quarter: the preview shows it turned, and an adaptive label as long as
// the canvas makes it at Confirm.
TEST_F(SelectDataTest, ATurnedLabelPreviewsItsNewTextsAsTheCanvasTurnsThem) {
	auto label = scene()->label();
	label.labelType = 1;
	scene()->setCurrentLabel(label);
	scene()->setAdaptiveLength(true);
	_view->toggleDirection();
	// The test depends on the label really being turned, since an unturned one would make the
	// comparison of angles pass with 0 on both sides. The check for a rotation other than 0
	// further down guards against the same.
	ASSERT_EQ(
		Graphics::Direction(scene()->printDirection()),
		Graphics::Direction::Turned);
	const auto document = book("turned.xlsx", {
		{ { "Name", "Code" }, { QString(40, QChar('W')), "B2" } },
	});
	scene()->importExcel("turned.xlsx", document->path, nullptr, nullptr, nullptr);
	const auto dialog = topDialog<SelectData>();
	ASSERT_NE(dialog, nullptr);
	settle(dialog);
	Idle(dialog);
	ASSERT_TRUE(dialog->previewDocument().has_value());
	// The layers are copied, so the angle can still be read from them after the dialog has closed.
	const auto shown = dialog->previewDocument()->layers;
	ASSERT_EQ(shown.size(), 1u);
	const auto turn = shown.front()["rotationAngle"].number_value();
	const auto length = dialog->previewDocument()->label.width;

	const auto guard = QPointer<SelectData>(dialog);
	pressConfirm(dialog);
	EXPECT_TRUE(Tests::SpinUntil([&] {
		return !guard && !scene()->hasPendingExcelLayout();
	}));
	ASSERT_EQ(scene()->excelItems().size(), 1);
	const auto made = dynamic_cast<Graphics::Item::Base*>(
		scene()->excelItems().front());
	ASSERT_NE(made, nullptr);
	EXPECT_NE(made->rotation(), 0.);
	// The angle is compared in the form in which both are written to a document, so the preview's
	// record and the canvas element's use the same convention.
	EXPECT_EQ(turn, made->writtenObject()["rotationAngle"].number_value());
	EXPECT_TRUE(Tests::SpinUntil([&] {
		return scene()->label().width == length;
	})) << scene()->label().width << " against " << length;
}

// Columns checked one after another on an unbound label: each text shows
// in the preview at the size the canvas gives it at Confirm, where the
// one load makes them all at once.
TEST_F(SelectDataTest, ColumnsCheckedOneByOnePreviewTheSizesTheCanvasGives) {
	const auto document = book("sizes.xlsx", {
		{ { "Name", "Code", "City" }, { "Anna", "A-1001", "Paris" } },
	});
	scene()->importExcel("sizes.xlsx", document->path, nullptr, nullptr, nullptr);
	const auto dialog = topDialog<SelectData>();
	ASSERT_NE(dialog, nullptr);
	settle(dialog);
	Idle(dialog);
	using Sizes = std::map<int, int>;
	// Collects the font size by column number from the bound elements and leaves out the rest. The
	// same function reads the preview's layers and the canvas elements, so the two maps compare
	// directly and regardless of order.
	const auto sizesOf = [](const std::vector<json11::Json> &records) {
		auto result = Sizes();
		for (const auto &record : records) {
			const auto &object = record.object_items();
			if (Graphics::Item::ElementValue(object, "isMatchExcel").bool_value()) {
				result[Graphics::Item::ElementValue(object, "excelTextColumn")
					.int_value()] = Graphics::Item::ElementValue(
						object,
						"textAttribution")["fontSize"].int_value();
			}
		}
		return result;
	};
	// The first column comes checked; the others one refresh each.
	for (const auto column : { 1, 2 }) {
		// Waiting after each click gives every column a refresh of its own. Without the wait the
		// clicks would merge into one refresh, and the case of texts arriving one by one would not
		// be tested.
		ClickCheck(RowCheck(dialog->findColumnSelectionRow(column)));
		Idle(dialog);
	}
	ASSERT_TRUE(dialog->previewDocument().has_value());
	const auto previewed = sizesOf(dialog->previewDocument()->layers);
	ASSERT_EQ(previewed.size(), 3u);
	// A missing JSON number reads as 0. This check keeps two maps full of zeros from passing as
	// equal sizes.
	ASSERT_GT(previewed.begin()->second, 0);

	const auto guard = QPointer<SelectData>(dialog);
	pressConfirm(dialog);
	EXPECT_TRUE(Tests::SpinUntil([&] {
		return !guard
			&& !scene()->hasPendingExcelLayout()
			&& scene()->excelItems().size() == 3;
	}));
	auto records = std::vector<json11::Json>();
	for (const auto item : scene()->excelItems()) {
		if (const auto element = dynamic_cast<Graphics::Item::Base*>(item)) {
			records.push_back(json11::Json(element->writtenObject()));
		}
	}
	EXPECT_EQ(sizesOf(records), previewed);
}

// An element that a re-import keeps selected shows another workbook or
// another text: the property panel shows it as it is now, and the row
// navigator counts the rows bound now.
TEST_F(SelectDataTest, AReimportLeavesThePanelAndTheRowsOnWhatItBound) {
	// The workbooks differ in their first column name and in the number of rows, 3 against 6, so
	// the expected text and count show which one the panel and the navigator are on.
	const auto first = book("three.xlsx", { Sheet({ "Name", "Code" }, 3) });
	const auto second = book("other.xlsx", { Sheet({ "Product", "Price" }, 6) });
	for (const auto &document : { first, second }) {
		const auto name = QFileInfo(document->path).fileName();
		DataImport().addHistoryFile(name, document->path, [](const QString&) {}, true);
	}
	const auto right = _main->activeRightBar();
	ASSERT_NE(right, nullptr);
	const auto page = dynamic_cast<RightBar::Excel*>(
		right->getPage(RightBar::ExcelPage));
	ASSERT_NE(page, nullptr);
	const auto navigator = _view->excelPreview();
	ASSERT_NE(navigator, nullptr);
	struct Case {
		const char *name;
		bool switchWorkbook = false;
		QString source;
		QString content;
		int rows = 0;
		int row = 0;
	};
	// A new workbook starts the navigator at its first row: "Product:r1c0", 6 rows, index 0.
	// Turning the header off keeps the workbook and the row: the element stays on index 1, and its
	// text "Name:r2c0" loses the name and becomes "r2c0".
	for (const auto &c : std::vector<Case>{
			{ "other workbook", true, "other.xlsx", "Product:r1c0", 6, 0 },
			{ "header off", false, "three.xlsx", "r2c0", 3, 1 },
		}) {
		SCOPED_TRACE(c.name);
		auto selected = std::make_shared<Data::DataExcelSelected>();
		selected->selectedRows = { 1, 2, 3 };
		selected->setColSelected(0);
		selected->sheetColTypes = { Text(), {} };
		selected->realName = "three.xlsx";
		// The binding left by the previous case is removed and made again, so each case begins
		// with one fresh element on the first workbook.
		scene()->removeExcel();
		scene()->bindExcelText(first, selected);
		// As the confirm that bound it tells the navigator.
		Tests::SceneInner(*scene()).excelRowCountChanged().fire(3);
		const auto items = scene()->excelItems();
		ASSERT_EQ(items.size(), 1);
		const auto element = dynamic_cast<Graphics::Item::Base*>(items.front());
		ASSERT_NE(element, nullptr);
		scene()->clearSelection();
		element->setSelected(true);
		// The panel follows the selection a little later, so the test waits until it shows the old
		// text. Only then does a changed text at the end prove an update.
		ASSERT_TRUE(Tests::SpinUntil([&] {
			return right->currentType() == RightBar::ExcelPage
				&& page->inner()->contentText() == "Name:r1c0";
		}));
		// On the second row, as the navigator's arrow leaves it.
		navigator->showRow(1);
		ASSERT_EQ(element->text(), "Name:r2c0");

		// Nothing is named here, neither file nor selection, so the dialog opens on what the scene
		// is bound to.
		scene()->importExcel(QString(), QString(), nullptr, nullptr, nullptr);
		auto dialog = topDialog<SelectData>();
		ASSERT_NE(dialog, nullptr);
		settle(dialog);
		Idle(dialog);
		if (c.switchWorkbook) {
			dialog->openSwitchedExcelFile("other.xlsx", second->path);
			// Switching the file replaces the dialog, so the pointer has to be fetched again. The
			// guard further down is set on this last one.
			dialog = topDialog<SelectData>();
			ASSERT_NE(dialog, nullptr);
			settle(dialog);
		} else {
			QTest::mouseClick(dialog->headerSwitch(), Qt::LeftButton);
			settle(dialog);
		}
		Idle(dialog);
		const auto guard = QPointer<SelectData>(dialog);
		pressConfirm(dialog);
		// The dialog closes before the canvas has finished loading. The wait therefore also asks
		// for an empty list of items being loaded and for the new text on the element.
		ASSERT_TRUE(Tests::SpinUntil([&] {
			return !guard
				&& Tests::SceneInner(*scene()).excelLoadItems().isEmpty()
				&& element->text() == c.content;
		}));
		// The element is the one kept and still the one selected.
		ASSERT_EQ(
			scene()->excelItems(),
			(QList<QGraphicsItem*>{ static_cast<QGraphicsItem*>(element) }));
		ASSERT_TRUE(element->isSelected());
		EXPECT_TRUE(Tests::SpinUntil([&] {
			return page->inner()->contentText() == c.content;
		})) << page->inner()->contentText().toStdString();
		EXPECT_EQ(page->inner()->sourceBox()->text(), c.source);
		EXPECT_EQ(right->currentType(), RightBar::ExcelPage);
		EXPECT_EQ(navigator->rowCount(), c.rows);
		EXPECT_EQ(navigator->currentRow(), c.row);
		EXPECT_EQ(scene()->excelRowIndex(), c.row);
	}
}

// The chooser's fourth row is RFID, and for this label type it must not be on offer. The test
// accepts either way of leaving it out, no box at all or a hidden one. The first row, text, is
// checked, as column 0 starts with it.
TEST_F(SelectDataTest, ALabelTypeOneStockOffersNoRfid) {
	auto label = scene()->label();
	label.labelType = 1;
	scene()->setCurrentLabel(label);
	const auto dialog = showNew(book("norfid.xlsx", { Sheet(Names(2), 2) }));
	const auto dropDown = RowDropDown(dialog->findColumnSelectionRow(0));
	QTest::mouseClick(dropDown, Qt::LeftButton);
	const auto chooser = dynamic_cast<Dialog::SelectColumnTypes*>(
		dropDown->dropDownWidget());
	ASSERT_NE(chooser, nullptr);
	EXPECT_TRUE(chooser->rowCheck(0)->isChecked());
	EXPECT_TRUE(chooser->rowCheck(3) == nullptr || chooser->rowCheck(3)->isHidden());
	Tests::CheckWidgetShot(*chooser, "select_data_chooser_without_rfid", chooser->size(), {});
	chooser->hide();
}

// The tip under the preview tells the texts reach past the label, and only
// then: the scene's selection frame is not content.
TEST_F(SelectDataTest, TheContentTipShowsOnlyForTextsPastTheLabel) {
	const auto tip = [](SelectData *dialog) {
		for (const auto label : dialog->findChildren<QLabel*>()) {
			if (label->text().startsWith("Content exceeds label")) {
				// Visibility is asked relative to the dialog, so the answer does not depend on
				// whether the window itself is on screen.
				return label->isVisibleTo(dialog);
			}
		}
		ADD_FAILURE() << "no content tip";
		return false;
	};
	struct Case {
		const char *name;
		QString value;
		bool shown;
	};
	// "A1" fits on the label, while two hundred wide letters run past its edge. The other two
	// columns hold short values in both cases, so the first column alone decides.
	const auto cases = std::vector<Case>{
		{ "fit", "A1", false },
		{ "wide", QString(200, QChar('W')), true },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		const auto document = book(QString("%1.xlsx").arg(c.name), {
			{ { "Name", "Code", "Price" }, { c.value, "B2", "C3" } },
		});
		const auto dialog = showNew(document);
		Idle(dialog);
		// Column 0 is checked by the load, so only 1 and 2 are clicked. Three texts are on the
		// label when the tip is read, after one wait for the refresh.
		for (auto column = 1; column != 3; ++column) {
			ClickCheck(RowCheck(dialog->findColumnSelectionRow(column)));
		}
		Idle(dialog);
		ASSERT_TRUE(dialog->previewDocument().has_value());
		EXPECT_EQ(tip(dialog), c.shown);
		Dialog::hideDialog();
		QCoreApplication::processEvents();
	}
}

} // namespace
} // namespace select_data_test

