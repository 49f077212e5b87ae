/*
 * Runs the multiple-result dialog inside an editor window and checks both what the user sees and
 * what is stored. The fixture opens a label document, show() puts a dialog built from a list of
 * records on top, and the tests act through its boxes and buttons. Pressing Next with ticked rows
 * closes the dialog, stores a workbook in the folder _excel, records its visible name in the
 * history and, after a short delay, opens the data selection dialog. Much of this happens in the
 * event loop, so the tests process events or wait before they look.
 */
#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Data/data_import.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/hover_event_table_widget.h"
#include "Dialog/identify_images.h"
#include "Dialog/select_data.h"
#include "Dialog/show_multiple_result.h"
#include "Dialog/tip_box.h"
#include "Dialog/title.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "ui/widgets/tooltip.h"
#include "styles/style_Dialog.h"

#include "support/code_images.h"
#include "support/editor_window.h"
#include "support/find_child.h"
#include "support/label_document.h"
#include "support/press_button.h"
#include "support/test_artifacts.h"
#include "support/test_integration.h"
#include "support/toast_recorder.h"
#include "support/zip_part.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtGui/QCursor>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>
#include <zint.h>

namespace show_multiple_result_test {

using Dialog::BarcodeResult;
using Dialog::ShowMultipleResult;
using Records = std::vector<BarcodeResult>;

// Gives every record its own file name and content, so a row can be told from its neighbours:
// Supported(3) yields f0.png to f2.png with the contents "0" to "2". The default format is one the
// dialog accepts, so the rows start out tickable.
[[nodiscard]] Records Supported(int count, int format = 8192) {
	auto result = Records();
	for (auto i = 0; i != count; ++i) {
		result.push_back({ QString("f%1.png").arg(i), QString::number(i), format });
	}
	return result;
}

// Holds the open label document, the folder for stored workbooks and the toast recorder that the
// tests share.
class MultipleResultTest : public Tests::EditorWindowSuite {
protected:
	// The base part comes first, since open() works on the window it sets up. If the assertion
	// fails, GoogleTest skips the test body, so the tests may take _view as given.
	void SetUp() override {
		EditorWindowSuite::SetUp();
		_view = open(Tests::CustomDocument());
		ASSERT_NE(_view, nullptr);
		_excel = Graphics::ExcelFolder();
	}
	// Runs before the members are destroyed, so a toast or callback still queued finds the
	// recorder alive.
	void TearDown() override {
		Dialog::hideDialog();
		QCoreApplication::processEvents();
	}

	// ReplaceAll lets a test call this more than once; it must then go on with the newly returned
	// pointer. The result is null if the dialog did not come up on top, hence the assertions in
	// the callers.
	[[nodiscard]] ShowMultipleResult *show(Records records) {
		Dialog::show(
			object_ptr<ShowMultipleResult>(
				Dialog::IdentifyParent(),
				std::move(records)),
			Dialog::LayerOption::ReplaceAll);
		QCoreApplication::processEvents();
		return topDialog<ShowMultipleResult>();
	}

	// Null if the row has no cell widgets at the moment, which is normal for rows far from the
	// view. Callers that use the result directly must have the row in view.
	[[nodiscard]] Ui::Label *cellLabel(
			ShowMultipleResult *dialog,
			int row,
			int column) const {
		const auto cell = dialog->table()->cellWidget(row, column);
		return cell ? Tests::FindChild<Ui::Label>(cell) : nullptr;
	}

	// The tick box of `row`, scrolled into view: rows far from the view
	// have no cell widgets.
	[[nodiscard]] static QCheckBox *boxOf(ShowMultipleResult *dialog, int row) {
		const auto table = dialog->table();
		table->scrollTo(table->model()->index(row, 0));
		return dialog->rowCheckBox(row);
	}

	// Covers all toasts since the test began or the list was last cleared. Comparing it with a
	// list of one therefore also proves that the toast came only once.
	[[nodiscard]] QStringList toastTexts() const {
		auto result = QStringList();
		for (const auto &shown : _toasts.shown) {
			result.push_back(shown.text);
		}
		return result;
	}

	// Bare file names without the folder; put _excel in front to open one.
	[[nodiscard]] QStringList storedFiles() const {
		return QDir(_excel).entryList(QDir::Files);
	}

	// Waits until the data selection dialog is on top.
	[[nodiscard]] Dialog::SelectData *waitSelectData() {
		// Returns as soon as the dialog is there and gives up after 30 seconds with null, so
		// callers assert before using the result. The loop has to process events itself, or the
		// delayed opening would not get its turn.
		auto timer = QElapsedTimer();
		timer.start();
		while (!topDialog<Dialog::SelectData>() && timer.elapsed() < 30000) {
			QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
		}
		return topDialog<Dialog::SelectData>();
	}

	Graphics::View *_view = nullptr;
	// Ends in a separator: the tests append file names to it directly.
	QString _excel;
	Tests::ToastRecorder _toasts;

};

TEST_F(MultipleResultTest, RowsShowTheKindOfEachRecord) {
	const auto dialog = show({
		{ "qr.png", "qr text", 8192 },
		{ "ean.png", "5901234123457", 512 },
		{ "dm.png", "dm", 128 },
		{ "none.png", QString(), 0 },
		{ "aztec.png", "aztec", 1 },
		{ "maxi.png", "maxi", 2048 },
	});
	ASSERT_NE(dialog, nullptr);
	// The last two records do carry a text, "aztec" and "maxi", but a format the dialog does not
	// support leaves the content cell empty. The row with neither text nor format is told apart as
	// "empty".
	const struct {
		QString type;
		QString content;
		bool enabled = false;
	} rows[] = {
		{ "QR code", "qr text", true },
		{ "Barcode", "5901234123457", true },
		{ "QR code", "dm", true },
		{ "empty", QString(), false },
		{ "Unsupported Format", QString(), false },
		{ "Unsupported Format", QString(), false },
	};
	ASSERT_EQ(dialog->table()->rowCount(), 6);
	for (auto r = 0; r != 6; ++r) {
		const auto &row = rows[r];
		EXPECT_EQ(dialog->getCellText(r, 2), row.type) << r;
		EXPECT_EQ(dialog->getCellText(r, 3), row.content) << r;
		EXPECT_EQ(dialog->rowCheckBox(r)->isEnabled(), row.enabled) << r;
		EXPECT_EQ(dialog->rowCheckBox(r)->isChecked(), row.enabled) << r;
		// A disabled row marks its two columns differently: red for the type, which gives the
		// reason, and grey for the file name.
		const auto type = cellLabel(dialog, r, 2)->textColor;
		const auto name = cellLabel(dialog, r, 1)->textColor;
		EXPECT_EQ(type, row.enabled ? QColor("#1F2124") : QColor("#D43030")) << r;
		EXPECT_EQ(name, row.enabled ? QColor("#1F2124") : QColor("#53565A")) << r;
		// Inside its cell, where its own elision shows, not cut by the
		// cell's edge.
		for (auto column = 1; column != 4; ++column) {
			const auto label = cellLabel(dialog, r, column);
			EXPECT_LE(label->x() + label->width(),
				dialog->table()->columnWidth(column) - st::identifyImages.cellInset)
				<< r << "," << column;
		}
	}
	// The total counts disabled rows too: three of the six records can be ticked, and those start
	// ticked. As the other three stay unticked, the box for all rows is only partially checked.
	EXPECT_EQ(dialog->countLabel()->text(), "Selected: 3/6");
	EXPECT_EQ(dialog->selectAll()->checkState(), Qt::PartiallyChecked);
	EXPECT_EQ(dialog->nameField()->text(), "Identify File");
	// Only a few rows: no overflow shadow.
	EXPECT_FALSE(dialog->overflowShadow()->isVisible());

	const auto layer = topLayer();
	// The shot is taken of the whole layer, so the label's rectangle is mapped from its own
	// coordinates into those of the layer.
	Tests::CheckWidgetShot(*layer, "identify_multiple_result", layer->size(), {
		{ dialog->getCellText(3, 2), "empty", QColor("#D43030"),
			cellLabel(dialog, 3, 2)->rect().translated(
				cellLabel(dialog, 3, 2)->mapTo(layer, QPoint())) },
	});
}

TEST_F(MultipleResultTest, NoMoreThanAThousandTicks) {
	const auto dialog = show(Supported(1500));
	ASSERT_NE(dialog, nullptr);
	// Ticks are handed out from the top: rows 0 to 999 get one, and row 1000 is the first without.
	EXPECT_TRUE(boxOf(dialog, 999)->isChecked());
	EXPECT_FALSE(boxOf(dialog, 1000)->isChecked());
	EXPECT_EQ(dialog->countLabel()->text(), "Selected: 1000/1500");
	// Fully checked although 500 rows have no tick: once the limit is reached, there is nothing
	// more to select.
	EXPECT_EQ(dialog->selectAll()->checkState(), Qt::Checked);
	EXPECT_TRUE(dialog->overflowShadow()->isVisible());

	// A click beyond the limit is undone and answered with a toast. The row can be read again
	// without boxOf(), which has already scrolled to it.
	boxOf(dialog, 1200)->click();
	EXPECT_FALSE(dialog->rowCheckBox(1200)->isChecked());
	EXPECT_EQ(dialog->countLabel()->text(), "Selected: 1000/1500");
	EXPECT_EQ(toastTexts(), QStringList({ "Maximum 1000 entries selectable" }));

	// Scrolled to row 1000 with the pointer resting over the table.
	const auto table = dialog->table();
	// Starts from a known place, with the pointer over row 0. The enter event is sent by hand, so
	// the table learns of the pointer without real mouse movement.
	table->verticalScrollBar()->setValue(0);
	QCursor::setPos(table->mapToGlobal(QPoint(100, 60)));
	QEvent enter(QEvent::Enter);
	QCoreApplication::sendEvent(table, &enter);
	EXPECT_EQ(table->tableHoverRow(), 0);
	// The scroll bar counts pixels, so 1000 row heights bring row 1000 to where row 0 was. No
	// mouse event follows; the hovered row has to be worked out again from the scrolling alone.
	table->verticalScrollBar()->setValue(1000 * st::identifyImages.rowHeight);
	EXPECT_EQ(table->tableHoverRow(), 1000);

	// Only the rows in view and a page around them have cells, and those
	// in view are shown, each on its row.
	const auto viewport = table->viewport();
	// The made rows run from first up to, but not including, first + count. The second check thus
	// says that row 1001 is among them, and the third that the number of widgets stays small
	// however long the list is.
	const auto [first, count] = dialog->madeRows();
	EXPECT_LE(first, 1000);
	EXPECT_GT(first + count, 1001);
	EXPECT_LT(count, 100);
	// Takes both ends of the list and the rows around the scroll position. A row has a cell
	// exactly when it lies in the made range.
	for (const auto row : { 0, 999, 1000, 1001, 1499 }) {
		const auto cell = table->cellWidget(row, 1);
		ASSERT_EQ(cell != nullptr, row >= first && row < first + count)
			<< row;
		if (!cell) {
			continue;
		}
		const auto place = table->visualRect(table->model()->index(row, 1));
		// Rows of the spare page have cells too, but hidden ones, so the position is compared only
		// for cells that are visible.
		EXPECT_EQ(cell->isVisible(), viewport->rect().intersects(place))
			<< row;
		if (cell->isVisible()) {
			EXPECT_EQ(cell->geometry(), place) << row;
		}
	}
	// Guards against a loop that passed by skipping everything: the target row must have a cell,
	// and row 0, left far behind, must have lost its own.
	EXPECT_TRUE(table->cellWidget(1000, 1)->isVisible());
	EXPECT_EQ(table->cellWidget(0, 1), nullptr);
	const auto layer = topLayer();
	Tests::CheckWidgetShot(*layer, "identify_multiple_result_1500", layer->size());
	// Sent after the shot, so the picture still has the hovered row. Leaving resets the hover to
	// -1, meaning no row.
	QEvent leave(QEvent::Leave);
	QCoreApplication::sendEvent(table, &leave);
	EXPECT_EQ(table->tableHoverRow(), -1);
}

// A thousand pictures of ten codes each: built whole, the tick limit
// holds and the last row is reached and removed like any other.
TEST_F(MultipleResultTest, TenThousandRecordsKeepTheLimitToTheEnd) {
	auto records = Records();
	// Code c of picture p lands in row 10 * p + c. Row 9999 is therefore "999-9", and its odd code
	// number gives it format 512, shown as "Barcode".
	for (auto image = 0; image != 1000; ++image) {
		for (auto code = 0; code != 10; ++code) {
			records.push_back({
				QString("p%1.png").arg(image),
				QString("%1-%2").arg(image).arg(code),
				(code % 2) ? 512 : 8192,
			});
		}
	}
	const auto dialog = show(std::move(records));
	ASSERT_NE(dialog, nullptr);
	const auto table = dialog->table();
	ASSERT_EQ(table->rowCount(), 10000);
	EXPECT_EQ(dialog->countLabel()->text(), "Selected: 1000/10000");
	EXPECT_EQ(dialog->getCheckedRowCount(), 1000);
	EXPECT_TRUE(boxOf(dialog, 999)->isChecked());
	EXPECT_FALSE(boxOf(dialog, 1000)->isChecked());
	// Read while the view is still near row 1000: getCellText() must answer for rows that have no
	// cell widgets.
	EXPECT_EQ(dialog->getCellText(9999, 3), "999-9");
	EXPECT_EQ(dialog->getCellText(9999, 2), "Barcode");

	// Cells are made as rows come into view, so the last row has to be scrolled to before its
	// widgets can be used.
	table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
	QCoreApplication::processEvents();
	ASSERT_NE(table->cellWidget(9999, 1), nullptr);
	EXPECT_TRUE(table->cellWidget(9999, 1)->isVisible());
	EXPECT_EQ(
		Tests::FindChild<Ui::Label>(table->cellWidget(9999, 3))->text(),
		"999-9");
	EXPECT_FALSE(dialog->rowCheckBox(9999)->isChecked());
	dialog->rowCheckBox(9999)->click();
	EXPECT_FALSE(dialog->rowCheckBox(9999)->isChecked());
	EXPECT_EQ(toastTexts(), QStringList({ "Maximum 1000 entries selectable" }));

	// The last row removed from the end: the rows above come into its
	// place, and the count follows.
	dialog->rowRemoveButton(9999)->clicked(Qt::NoModifier, Qt::LeftButton);
	QCoreApplication::processEvents();
	EXPECT_EQ(table->rowCount(), 9999);
	// The removed row had no tick, so only the total falls. Removing a ticked row lowers both
	// numbers.
	EXPECT_EQ(dialog->countLabel()->text(), "Selected: 1000/9999");
	EXPECT_EQ(dialog->getCellText(9998, 3), "999-8");
	ASSERT_NE(table->cellWidget(9998, 3), nullptr);
	EXPECT_EQ(
		Tests::FindChild<Ui::Label>(table->cellWidget(9998, 3))->text(),
		"999-8");
}

TEST_F(MultipleResultTest, SelectAllTicksTheFirstThousand) {
	// Kept in a variable and passed on as a copy, because the second half of the test adds a row
	// to the same list.
	auto records = Supported(1200);
	auto dialog = show(records);
	ASSERT_NE(dialog, nullptr);
	// Checked: a click clears everything.
	dialog->selectAll()->click();
	// Counts rows without widgets as well, so it shows that clearing reached the whole list and
	// not just the visible part.
	EXPECT_EQ(dialog->getCheckedRowCount(), 0);
	EXPECT_EQ(dialog->selectAll()->checkState(), Qt::Unchecked);
	EXPECT_TRUE(toastTexts().isEmpty());
	// Unchecked: a click ticks the first 1000, with one toast.
	dialog->selectAll()->click();
	EXPECT_EQ(dialog->getCheckedRowCount(), 1000);
	EXPECT_FALSE(boxOf(dialog, 1000)->isChecked());
	EXPECT_TRUE(boxOf(dialog, 999)->isChecked());
	EXPECT_EQ(dialog->selectAll()->checkState(), Qt::Checked);
	EXPECT_EQ(toastTexts(), QStringList({ "Maximum 1000 entries selectable" }));

	// The last row disabled: no toast.
	_toasts.shown.clear();
	// There are now 1201 rows and still 200 tickable ones that get no tick, yet the same two
	// clicks raise no toast. What decides is whether the last row could have been ticked, not how
	// many were left out.
	records.push_back({ "none.png", QString(), 0 });
	dialog = show(records);
	dialog->selectAll()->click();
	dialog->selectAll()->click();
	EXPECT_EQ(dialog->getCheckedRowCount(), 1000);
	EXPECT_TRUE(toastTexts().isEmpty());
}

TEST_F(MultipleResultTest, SelectAllCyclesAroundADisabledRow) {
	const auto dialog = show({
		{ "a.png", "a", 8192 },
		{ "b.png", "b", 16 },
		{ "c.png", "c", 1 },
	});
	ASSERT_NE(dialog, nullptr);
	// The row with format 1 cannot be ticked, so the box for all rows does not get beyond
	// partially checked here. A click in that state must clear the ticks; if it tried to tick the
	// rest, the user could not get back to none.
	EXPECT_EQ(dialog->selectAll()->checkState(), Qt::PartiallyChecked);
	dialog->selectAll()->click();
	EXPECT_EQ(dialog->selectAll()->checkState(), Qt::Unchecked);
	EXPECT_EQ(dialog->getCheckedRowCount(), 0);
	dialog->selectAll()->click();
	EXPECT_EQ(dialog->selectAll()->checkState(), Qt::PartiallyChecked);
	EXPECT_EQ(dialog->getCheckedRowCount(), 2);
	EXPECT_EQ(dialog->countLabel()->text(), "Selected: 2/3");
}

TEST_F(MultipleResultTest, RemovingRenumbersAndNothingTickedStays) {
	const auto dialog = show({
		{ "a.png", "a", 8192 },
		{ "b.png", "b", 8192 },
		{ "c.png", "c", 8192 },
	});
	ASSERT_NE(dialog, nullptr);
	// All three rows start ticked, so removing the middle one turns 3/3 into 2/2. The former row 2
	// moves up to index 1, and its button and box must then act on the new index.
	dialog->rowRemoveButton(1)->clicked(Qt::NoModifier, Qt::LeftButton);
	ASSERT_EQ(dialog->table()->rowCount(), 2);
	EXPECT_EQ(dialog->getCellText(1, 1), "c.png");
	EXPECT_EQ(dialog->countLabel()->text(), "Selected: 2/2");

	dialog->selectAll()->click();
	EXPECT_EQ(dialog->getCheckedRowCount(), 0);
	// With nothing ticked, Next only shows a toast: the same dialog stays on top and no workbook
	// is stored.
	dialog->nextButton()->clicked(Qt::NoModifier, Qt::LeftButton);
	EXPECT_EQ(toastTexts(), QStringList({ "Select at least 1 row" }));
	EXPECT_EQ(topDialog<ShowMultipleResult>(), dialog);
	EXPECT_TRUE(storedFiles().isEmpty());
}

TEST_F(MultipleResultTest, HostileTextsStayPlainAndWholeAndLongNamesGetTips) {
	const auto longText = QString(40000, QChar('x'));
	// Joined from parts because a plain C string would end at the null character and lose the "b".
	const auto nul = QString("a") + QChar(0) + QString("b");
	const auto markup = QString("<b>bold</b>");
	const auto rtl = QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D 123");
	const auto longName = QString(60, QChar('n')) + ".png";
	const auto dialog = show({
		{ longName, longText, 8192 },
		{ "b.png", nul, 8192 },
		{ "c.png", markup, 8192 },
		{ "d.png", rtl, 8192 },
	});
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->getCellText(0, 3), longText);
	EXPECT_EQ(dialog->getCellText(1, 3), nul);
	EXPECT_EQ(dialog->getCellText(2, 3), markup);
	EXPECT_EQ(dialog->getCellText(3, 3), rtl);
	// The label must keep the whole text even though only a part fits its cell; shortening
	// concerns the drawing alone.
	EXPECT_EQ(cellLabel(dialog, 0, 3)->text(), longText);
	EXPECT_EQ(cellLabel(dialog, 1, 3)->text(), nul);
	EXPECT_EQ(cellLabel(dialog, 2, 3)->text(), markup);
	// A tip exists only where the name does not fit: the 64 characters of the first name get one,
	// "b.png" gets none.
	const auto tip = cellLabel(dialog, 0, 1)->toolTip();
	ASSERT_NE(tip, nullptr);
	EXPECT_EQ(tip->tipText(), longName);
	EXPECT_EQ(cellLabel(dialog, 1, 1)->toolTip(), nullptr);
	const auto layer = topLayer();
	Tests::CheckWidgetShot(*layer, "identify_multiple_result_hostile", layer->size());
}

TEST_F(MultipleResultTest, DefaultNameSkipsNamesInTheHistory) {
	// Must be recorded before the dialog is shown, as the name field is already filled when it
	// opens. The suggestion avoids names in the history and here moves on to "Identify File-1".
	DataImport().addHistoryFile(
		"Identify File.xlsx",
		_excel + "x.xlsx",
		nullptr,
		true);
	const auto dialog = show(Supported(3));
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->nameField()->text(), "Identify File-1");
	const auto layer = topLayer();
	Tests::CheckWidgetShot(*layer, "identify_multiple_result_name", layer->size());

	// Back: a fresh recognition dialog.
	const auto title = Tests::FindChild<Dialog::IdentifySubTitle>(layer);
	ASSERT_NE(title, nullptr);
	const auto buttons = Tests::FindChildren<Ui::IconButton>(title);
	ASSERT_FALSE(buttons.empty());
	buttons.front()->clicked(Qt::NoModifier, Qt::LeftButton);
	QCoreApplication::processEvents();
	EXPECT_NE(topDialog<Dialog::IdentifyImages>(), nullptr);
}

TEST_F(MultipleResultTest, ExportWritesTextCellsUnderAUuidName) {
	const auto dialog = show({
		{ "a.png", "=1+1", 8192 },
		{ "b.png", "skip", 8192 },
		{ "c.png", "5901234123457", 512 },
		{ "d.png", QString(40000, QChar('y')), 8192 },
	});
	ASSERT_NE(dialog, nullptr);
	// Unticks the second row. It is left out of the workbook, but the others keep their numbers
	// from the dialog, so the "No." column goes from 1 to 3.
	dialog->rowCheckBox(1)->click();
	dialog->nameField()->setText("Codes");
	// Started before the click, so the time measured later cannot come out shorter than the real
	// delay.
	auto timer = QElapsedTimer();
	timer.start();
	dialog->nextButton()->clicked(Qt::NoModifier, Qt::LeftButton);
	// Closed at once; the binding waits 100 ms.
	EXPECT_EQ(topDialog<ShowMultipleResult>(), nullptr);
	EXPECT_EQ(topDialog<Dialog::SelectData>(), nullptr);

	const auto files = storedFiles();
	// The name on disk is 32 hex digits, a UUID without its dashes. The name the user typed is
	// kept in the history instead, from where readExcelRealName() gets it back.
	ASSERT_EQ(files.size(), 1);
	EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}\\.xlsx$").match(
		files.front()).hasMatch()) << files.front().toStdString();
	const auto path = _excel + files.front();
	auto document = Data::DataExcelDocument(path, false);
	ASSERT_EQ(document.sheetCount, 1);
	EXPECT_EQ(document.sheetNames[0], "Sheet1");
	const auto rows = document.sheetData(0).rows;
	// One header row and the three ticked records.
	ASSERT_EQ(rows.size(), 4);
	EXPECT_EQ(rows[0], (std::vector<QString>{ "No.", "Filename", "Type", "Content" }));
	EXPECT_EQ(rows[1], (std::vector<QString>{ "1", "a.png", "QR code", "=1+1" }));
	EXPECT_EQ(rows[2], (std::vector<QString>{ "3", "c.png", "Barcode", "5901234123457" }));
	// A workbook cell holds at most 32,767 characters.
	EXPECT_EQ(rows[3][3], QString(32767, QChar('y')));

	const auto sheet = Tests::ZipPart(path, "xl/worksheets/sheet1.xml");
	// Four rows of four cells make 16, and all of them must be stored as strings. Otherwise "=1+1"
	// would become a formula and the 13 digits a number.
	EXPECT_EQ(sheet.count("<c "), 16);
	EXPECT_EQ(sheet.count("t=\"s\"") + sheet.count("t=\"inlineStr\""), 16);
	EXPECT_FALSE(sheet.contains("<f>"));
	const auto styles = Tests::ZipPart(path, "xl/styles.xml");
	// The centred cell format names a font that is black, not bold.
	const auto centred = QRegularExpression(
		"<xf [^>]*fontId=\"(\\d+)\"[^>]*><alignment horizontal=\"center\"/>"
	).match(QString::fromUtf8(styles));
	ASSERT_TRUE(centred.hasMatch()) << styles.toStdString();
	const auto fonts = QRegularExpression("<font>(.*?)</font>");
	auto font = QString();
	// A fontId is the position of a font in the list, counted from 0, so the fonts are walked in
	// order until the index matches. If none does, the text stays empty and the colour check below
	// fails.
	auto index = 0;
	for (auto i = fonts.globalMatch(QString::fromUtf8(styles)); i.hasNext(); ++index) {
		const auto match = i.next();
		if (index == centred.captured(1).toInt()) {
			font = match.captured(1);
		}
	}
	EXPECT_TRUE(font.contains("<color rgb=\"FF000000\"/>")) << font.toStdString();
	EXPECT_FALSE(font.contains("<b/>")) << font.toStdString();

	EXPECT_EQ(DataImport().readExcelRealName(path), "Codes.xlsx");

	const auto select = waitSelectData();
	ASSERT_NE(select, nullptr);
	EXPECT_GE(timer.elapsed(), 100);
	EXPECT_EQ(select->documentPath(), path);
	const auto selection = select->selection();
	ASSERT_NE(selection, nullptr);
	// Column 3, counted from 0, is "Content". It comes preselected, and it is the only one to
	// carry kinds: both of those found among the ticked rows.
	EXPECT_EQ(selection->selectedColumns, std::vector<int>{ 3 });
	using Types = Data::DataExcelSelected::ColumnTypes;
	EXPECT_EQ(selection->sheetColTypes, (QList<Types>{
		Types(),
		Types(),
		Types(),
		Types{
			{ { Core::GraphicsType::QrCode, 0 } },
			{ { Core::GraphicsType::BarCode, 0 } },
		},
	}));
}

TEST_F(MultipleResultTest, KindsOfTheContentColumnAndNamesInTheHistory) {
	using Types = Data::DataExcelSelected::ColumnTypes;
	// The order matters: the second case expects "Same-1.xlsx" because the first has already put
	// "Same.xlsx" into the history. An empty name is accepted and leaves just the extension, and
	// of "../up/../x:y" only the part after the last slash remains. The 300 letters would be too
	// long for a file name on common file systems, but they are stored only as the visible name.
	const struct {
		Records records;
		QString name;
		QString recorded;
		Types types;
	} cases[] = {
		{ Supported(2, 512), "Same", "Same.xlsx",
			Types{ { { Core::GraphicsType::BarCode, 0 } } } },
		{ Supported(2, 8192), "Same", "Same-1.xlsx",
			Types{ { { Core::GraphicsType::QrCode, 0 } } } },
		{ { { "a", "1", 16 }, { "b", "2", 4096 } }, "", ".xlsx",
			Types{
				{ { Core::GraphicsType::BarCode, 0 } },
				{ { Core::GraphicsType::QrCode, 0 } } } },
		{ Supported(2), "../up/../x:y", "x:y.xlsx",
			Types{ { { Core::GraphicsType::QrCode, 0 } } } },
		{ Supported(2), QString(300, QChar('l')),
			QString(300, QChar('l')) + ".xlsx",
			Types{ { { Core::GraphicsType::QrCode, 0 } } } },
	};
	// Taken before the first export and compared at the end, to show that a name with "../" puts
	// nothing beside the folder.
	const auto outside = QDir(_excel + "..").entryList(QDir::Files);
	auto count = 0;
	for (const auto &[records, name, recorded, types] : cases) {
		const auto dialog = show(records);
		ASSERT_NE(dialog, nullptr);
		dialog->nameField()->setText(name);
		dialog->nextButton()->clicked(Qt::NoModifier, Qt::LeftButton);
		const auto select = waitSelectData();
		ASSERT_NE(select, nullptr) << recorded.toStdString();
		const auto path = select->documentPath();
		EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(_excel).absolutePath());
		EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}\\.xlsx$").match(
			QFileInfo(path).fileName()).hasMatch());
		EXPECT_EQ(DataImport().readExcelRealName(path), recorded);
		// The last entry belongs to the content column.
		EXPECT_EQ(select->selection()->sheetColTypes.back(), types)
			<< recorded.toStdString();
		// Every round adds exactly one file, so an export does not replace an earlier one, even
		// under the same typed name.
		EXPECT_EQ(storedFiles().size(), ++count);
		// Closes this round's selection dialog before the next round waits for its own.
		Dialog::hideDialog();
		QCoreApplication::processEvents();
	}
	EXPECT_EQ(QDir(_excel + "..").entryList(QDir::Files), outside);
}

TEST_F(MultipleResultTest, UnusableFolderKeepsTheHistoryAndTellsTheUser) {
	// A file where the folder should be: no one, not even the superuser,
	// writes into it.
	ASSERT_TRUE(QDir(_excel).removeRecursively());
	{
		// cleanPath() drops the trailing separator, with which the path could not be opened as a
		// file. The block ends the life of the QFile and so closes it before the export starts.
		auto blocker = QFile(QDir::cleanPath(_excel));
		ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
	}
	// The failure is recognised by a debug line, so these must be let through before Next is
	// pressed. They are switched off again once the line has come or the wait is over.
	Tests::Log().setSkipDebug(false);
	const auto dialog = show(Supported(2));
	ASSERT_NE(dialog, nullptr);
	dialog->nameField()->setText("Locked");
	dialog->nextButton()->clicked(Qt::NoModifier, Qt::LeftButton);
	auto timer = QElapsedTimer();
	timer.start();
	while (Tests::Log().debugLines().filter("create excel file failed").isEmpty()
		&& timer.elapsed() < 30000) {
		QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
	}
	Tests::Log().setSkipDebug(true);
	EXPECT_FALSE(Tests::Log().debugLines().filter(
		"create excel file failed").isEmpty());
	auto names = QStringList();
	// The name follows the first '|' of an entry. section() with only a start returns everything
	// from there on, so a name that itself contains a '|' stays whole.
	for (const auto &entry : DataImport().initHistoryFileList()) {
		names.push_back(entry.section('|', 1));
	}
	EXPECT_TRUE(names.contains("Locked.xlsx"));
	// The scene finds no file: its own message, no data selection.
	timer.restart();
	// Looks at the top layer anew on each call, since it changes while events run. Any other
	// layer, or none at all, gives null and the wait goes on.
	const auto tip = [&] {
		return dynamic_cast<Dialog::TipBox*>(topLayer());
	};
	while (!tip() && timer.elapsed() < 30000) {
		QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
	}
	ASSERT_NE(tip(), nullptr);
	EXPECT_EQ(tip()->option().text, "Local file deleted/moved - Load failed");
	EXPECT_EQ(topDialog<Dialog::SelectData>(), nullptr);
}

TEST_F(MultipleResultTest, NoLabelLeftWhenTheBindingComesKeepsTheWorkbook) {
	const auto dialog = show(Supported(2));
	ASSERT_NE(dialog, nullptr);
	dialog->nameField()->setText("Orphan");
	dialog->nextButton()->clicked(Qt::NoModifier, Qt::LeftButton);
	// The only tab goes before the binding's turn.
	ASSERT_EQ(_tabs->count(), 1);
	_tabs->removeTab(0);
	ASSERT_EQ(_tabs->currentView(), nullptr);
	// Something that must not happen cannot be waited for, so this runs the event loop for a fixed
	// time, well beyond the 100 ms of the binding.
	QTest::qWait(400);

	EXPECT_EQ(topDialog<Dialog::SelectData>(), nullptr);
	const auto files = storedFiles();
	ASSERT_EQ(files.size(), 1);
	// Only the binding is dropped: the workbook and its history entry remain, so the user can
	// still pick the file later.
	EXPECT_EQ(DataImport().readExcelRealName(_excel + files.front()), "Orphan.xlsx");
	auto names = QStringList();
	for (const auto &entry : DataImport().initHistoryFileList()) {
		names.push_back(entry.section('|', 1));
	}
	EXPECT_TRUE(names.contains("Orphan.xlsx"));
}

} // namespace show_multiple_result_test
