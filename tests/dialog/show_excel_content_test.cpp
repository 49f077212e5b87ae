/*
 * Opens the workbook viewer as an overlay dialog over a real test window and checks its contents,
 * size, painting and input. A typical test builds rows in memory, has the fixture write them to a
 * numbered xlsx file, shows the viewer on it and waits for the layout to come to rest before
 * measuring. The fixture also records the heights the body passes through, which the snapping test
 * reads. Tests that open several viewers in a row hide each one and wait for the layer count to
 * reach zero first, because opening expects the new body to be the top dialog.
 */
#include "Dialog/show_excel_content.h"

#include "Data/data_excel_document.h"
#include "Dialog/excel_table_widget.h"
#include "Dialog/title.h"
#include "MainWindow/main_window.h"
#include "support/dialog_window.h"
#include "support/excel_workbook.h"
#include "support/fake_http_server.h"
#include "support/find_child.h"
#include "support/test_artifacts.h"
#include "Dialog/dialog_layer_widget.h"
#include "ui/abstract_button.h"
#include "styles/style_Dialog.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTableWidgetItem>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Dialog::ShowExcelContent;

// Row height and natural column width in pixels, as the test expects them. They are plain numbers
// here and not read from the style, so a changed viewer size shows up as failed checks.
constexpr auto kRow = 40;
constexpr auto kColumn = 190;

// A sheet of `rows` rows of `columns` cells, row 0 the titles.
[[nodiscard]] Tests::SheetRows Sheet(int rows, int columns) {
	auto result = Tests::SheetRows();
	for (auto r = 0; r != rows; ++r) {
		auto row = std::vector<QString>();
		for (auto c = 0; c != columns; ++c) {
			// Row 0 tests as false and takes the title branch. Sheet(3, 2) thus has one title row
			// and two data rows, the last cell being "r2c1".
			row.push_back(r ? QString("r%1c%2").arg(r).arg(c)
				: QString("Title %1").arg(c));
		}
		result.push_back(std::move(row));
	}
	return result;
}

// Records every height the body is given.
class HeightRecorder final : public QObject {
public:
	std::vector<int> heights;

protected:
	bool eventFilter(QObject *object, QEvent *e) override {
		if (e->type() == QEvent::Resize) {
			heights.push_back(static_cast<QWidget*>(object)->height());
		}
		// Returning false passes the event on, so the body still handles its own resize.
		return false;
	}
};

// The viewer over the shown main window at a size, on workbooks written
// in the test.
class ShowExcelContentTest : public Tests::DialogWindowSuite {
protected:
	std::shared_ptr<Data::DataExcelDocument> book(
			const std::vector<Tests::SheetRows> &sheets) {
		// The counter gives each workbook its own file, so a second book in one test does not
		// overwrite the first.
		const auto result = Tests::WriteWorkbook(
			_dir.filePath(QString("book%1.xlsx").arg(++_books)),
			sheets);
		// EXPECT and not ASSERT, since a function that returns a value cannot use the fatal form.
		// The caller may therefore go on with a null workbook after this failure.
		EXPECT_NE(result, nullptr);
		return result;
	}
	ShowExcelContent &open(
			std::shared_ptr<Data::DataExcelDocument> workbook,
			int sheet = 0,
			QSize windowSize = QSize(1000, 700)) {
		// The window gets its size before the body is built, because the body's preferred size
		// depends on it.
		window()->resize(windowSize);
		auto body = object_ptr<ShowExcelContent>(
			window(),
			std::move(workbook),
			sheet);
		// Show takes the body over by move, so the raw pointer has to be read before that. Tests
		// must not use the returned reference once the dialog is hidden.
		const auto raw = body.data();
		// Installed before showing, so the first resize on show is recorded along with the later
		// corrections.
		raw->installEventFilter(&_heights);
		Dialog::show(std::move(body), Dialog::LayerOption::Overlay);
		EXPECT_EQ(topDialog(), raw);
		settle(*raw);
		return *raw;
	}
	// Waits until the data rows overflow the viewport, or the viewport is
	// a whole number of rows, filled.
	void settle(ShowExcelContent &body) {
		const auto table = body.table();
		EXPECT_TRUE(Tests::SpinUntil([&] {
			const auto vh = table->viewport()->height();
			// Without the check for a positive height, a sheet with no data rows would pass at
			// once, as 0 >= 0. Two data rows in a viewport of 250 keep waiting (80 < 250, 250 % 40
			// = 10); at 280 with seven table rows the wait ends.
			return vh > 0
				&& ((body.dataRowCount() * kRow >= vh)
					|| (vh % kRow == 0 && table->rowCount() * kRow == vh));
		}));
		// Leaves time for a late resize, so that an extra step is recorded and measured rather
		// than missed.
		Tests::SpinFor(20);
	}
	// The viewer marks cells of untitled columns with a flag under UserRole. A null item gives
	// false, the same as a titled column, so a check for false does not prove that the item
	// exists.
	[[nodiscard]] static bool untitled(const QTableWidgetItem *item) {
		return item && item->data(Qt::UserRole).toBool();
	}

	QTemporaryDir _dir;
	int _books = 0;
	HeightRecorder _heights;
};

TEST_F(ShowExcelContentTest, FillsTheTableFromTheSheet) {
	// The rows differ in length on purpose. The column count must follow the longest row, so
	// "extra" gets a fourth column with no title, which is marked just like the column whose title
	// is empty.
	auto &body = open(book({ {
		{ "Name", "", "Price" },
		{ "pen", "blue", "2", "extra" },
		{ "ink" },
	} }));
	const auto table = body.table();
	ASSERT_NE(table, nullptr);
	EXPECT_EQ(body.dataRowCount(), 2);
	ASSERT_EQ(table->columnCount(), 4);
	const auto titles = std::vector<QString>{ "Name", "", "Price", "" };
	const auto blank = std::vector<bool>{ false, true, false, true };
	for (auto c = 0; c != 4; ++c) {
		SCOPED_TRACE(c);
		const auto header = table->horizontalHeaderItem(c);
		ASSERT_NE(header, nullptr);
		EXPECT_EQ(header->text(), titles[c]);
		EXPECT_EQ(untitled(header), blank[c]);
		// Runs over the table's rows and not the data rows, so filler cells must also have an
		// item, the flag and the font.
		for (auto r = 0; r != table->rowCount(); ++r) {
			const auto item = table->item(r, c);
			ASSERT_NE(item, nullptr);
			EXPECT_EQ(untitled(item), blank[c]);
			EXPECT_FALSE(item->flags() & Qt::ItemIsSelectable);
			EXPECT_EQ(
				item->data(Qt::FontRole).value<QFont>().family(),
				"PingFang SC");
		}
	}
	EXPECT_EQ(table->item(0, 1)->text(), "blue");
	EXPECT_EQ(table->item(0, 3)->text(), "extra");
	EXPECT_EQ(table->item(1, 0)->text(), "ink");
	// The "ink" row has a single cell; the rest of it must be filled with empty items.
	EXPECT_EQ(table->item(1, 2)->text(), "");
	// Filler rows below the data, empty.
	EXPECT_GT(table->rowCount(), 2);
	EXPECT_EQ(table->item(table->rowCount() - 1, 0)->text(), "");
	const auto shot = Tests::CheckWidgetShot(
		body,
		"show_excel_content_untitled",
		body.size());
	// The untitled header is drawn on its own background.
	const auto header = table->horizontalHeader();
	const auto origin = table->mapTo(&body, header->pos());
	const auto sample = [&](int column) {
		// Section positions are relative to the header's viewport, and origin moves them into the
		// body. The results index image pixels directly, which needs a shot with one pixel per
		// logical unit.
		const auto x = header->sectionViewportPosition(column) + 60;
		return shot.pixelColor(origin + QPoint(x, 4));
	};
	EXPECT_EQ(sample(1), st::excelContent.untitledHeaderBg->color);
	// Column 2 has a title and serves as the contrast: the grid colour is also the fill of titled
	// headers.
	EXPECT_EQ(sample(2), st::excelContent.gridFg->color);
}

TEST_F(ShowExcelContentTest, EmptySheetsAndSheetsOutOfRange) {
	struct Case {
		const char *name;
		std::vector<Tests::SheetRows> sheets;
		int sheet = 0;
		int dataRows = 0;
		int columns = 0;
		bool allUntitled = false;
		QString firstCell;
	};
	// A sheet with no rows at all still shows a blank grid of 19 rows and 10 columns, all
	// untitled. An index of -1 or 2 in a book of two sheets falls back to sheet 0, whose three
	// rows give two data rows.
	const auto cases = std::vector<Case>{
		{ "no rows", { {}, Sheet(3, 2) }, 0, 19, 10, true, "" },
		{ "titles only", { Sheet(1, 2) }, 0, 0, 2, false, "" },
		{ "index -1", { Sheet(3, 2), Sheet(5, 6) }, -1, 2, 2, false, "r1c0" },
		{ "index past the end", { Sheet(3, 2), Sheet(5, 6) }, 2, 2, 2, false, "r1c0" },
		{ "second sheet", { Sheet(3, 2), Sheet(5, 6) }, 1, 4, 6, false, "r1c0" },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		auto &body = open(book(entry.sheets), entry.sheet);
		const auto table = body.table();
		EXPECT_EQ(body.sheetIndex(), (entry.sheet == 1) ? 1 : 0);
		EXPECT_EQ(body.dataRowCount(), entry.dataRows);
		EXPECT_EQ(table->columnCount(), entry.columns);
		// Filler rows are added just up to the viewport's height. With no data and a viewport of
		// 280 that is 7 rows, while 19 data rows in the same space stay 19.
		EXPECT_EQ(
			table->rowCount(),
			std::max(entry.dataRows, table->viewport()->height() / kRow));
		for (auto c = 0; c != table->columnCount(); ++c) {
			EXPECT_EQ(
				untitled(table->horizontalHeaderItem(c)),
				entry.allUntitled);
		}
		ASSERT_NE(table->item(0, 0), nullptr);
		EXPECT_EQ(table->item(0, 0)->text(), entry.firstCell);
		Dialog::hideDialog();
		// Hiding completes through the event loop. Opening the next viewer earlier could find the
		// old layer still there.
		ASSERT_TRUE(Tests::SpinUntil([&] { return layers() == 0; }));
	}
}

TEST_F(ShowExcelContentTest, SizesItselfToTheSheetAndTheWindow) {
	struct Case {
		int columns = 0;
		QSize window;
		QSize size;
	};
	// Three columns give a fixed 570 by 320. Wider sheets take their columns plus 60 if that fits
	// the window: 8 * 190 + 60 = 1580 fits in 1600. Otherwise they take 70% of the window's width:
	// 10 columns need 1960, over 1400, so 980. Their height is 70% of the window's, 900 giving
	// 630.
	const auto cases = std::vector<Case>{
		{ 3, QSize(1400, 900), QSize(570, 320) },
		{ 3, QSize(800, 600), QSize(570, 320) },
		{ 5, QSize(1400, 900), QSize(5 * kColumn + 60, 630) },
		{ 10, QSize(1400, 900), QSize(980, 630) },
		{ 8, QSize(1600, 1000), QSize(8 * kColumn + 60, 700) },
		{ 6, QSize(1000, 700), QSize(700, 490) },
	};
	// Without a window: the columns and margins, the least height.
	EXPECT_EQ(
		ShowExcelContent(nullptr, book({ Sheet(2, 5) }), 0)
			.adaptiveContentSize(),
		QSize(5 * kColumn + 60, 320));
	EXPECT_EQ(
		ShowExcelContent(nullptr, nullptr, 0).adaptiveContentSize(),
		QSize(570, 320));
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.columns);
		SCOPED_TRACE(entry.window.width());
		auto &body = open(book({ Sheet(4, entry.columns) }), 0, entry.window);
		EXPECT_EQ(body.adaptiveContentSize(), entry.size);
		EXPECT_EQ(body.width(), entry.size.width());
		const auto table = body.table();
		const auto V = table->viewport()->width();
		if (entry.columns <= 3) {
			auto sum = 0;
			for (auto c = 0; c != entry.columns; ++c) {
				// Up to three columns share the viewport evenly and the last one takes the
				// remainder, so no gap is left. A viewport of 511 would give 170, 170 and 171.
				const auto expected = V / entry.columns
					+ ((c == entry.columns - 1) ? V % entry.columns : 0);
				EXPECT_EQ(table->columnWidth(c), expected);
				sum += table->columnWidth(c);
			}
			EXPECT_EQ(sum, V);
		} else {
			for (auto c = 0; c != entry.columns; ++c) {
				EXPECT_EQ(table->columnWidth(c), kColumn);
			}
		}
		if (entry.columns == 8) {
			Tests::CheckWidgetShot(
				body,
				"show_excel_content_eight_1600",
				body.size());
		}
		Dialog::hideDialog();
		ASSERT_TRUE(Tests::SpinUntil([&] { return layers() == 0; }));
	}
}

TEST_F(ShowExcelContentTest, SnapsToWholeRowsInAtMostTwoSteps) {
	// 320 high: a viewport of 250 would cut a row, and 310 is under the
	// minimum, so the body grows to 350 and shows seven rows.
	auto &small = open(book({ Sheet(3, 3) }));
	// The parts around the viewport take 320 - 250 = 70, so seven rows need 7 * 40 + 70 = 350. Two
	// of the rows hold data and five are filler.
	EXPECT_EQ(small.height(), 350);
	EXPECT_EQ(small.table()->viewport()->height(), 7 * kRow);
	EXPECT_EQ(small.table()->rowCount(), 7);
	// Three heights allow for the first one and two corrections. More would mean that resizing the
	// body and snapping it keep triggering each other.
	EXPECT_LE(_heights.heights.size(), 3u);
	Tests::CheckWidgetShot(small, "show_excel_content_three", small.size());
	Tests::CheckWidgetShot(
		*topLayer(),
		"show_excel_content_three_layer",
		topLayer()->size());
	Dialog::hideDialog();
	ASSERT_TRUE(Tests::SpinUntil([&] { return layers() == 0; }));

	for (const auto height : { 600, 777, 1000 }) {
		SCOPED_TRACE(height);
		// One recorder serves all bodies of a test, so the heights of the previous viewer have to
		// go first.
		_heights.heights.clear();
		auto &body = open(book({ Sheet(2, 6) }), 0, QSize(1400, height));
		const auto vh = body.table()->viewport()->height();
		EXPECT_EQ(vh % kRow, 0);
		EXPECT_EQ(body.table()->rowCount(), vh / kRow);
		EXPECT_GE(body.height(), 320);
		// The window keeps its minimum height, the menu bar's row above
		// the body's own, where the size asked is smaller.
		const auto shown = window()->height();
		EXPECT_GE(shown, height);
		// Apart from the 320 minimum, snapping has to round down, since growing to a whole row
		// could pass the 70% limit. A shown height of 777 allows 543.
		EXPECT_LE(body.height(), std::max(320, shown * 70 / 100));
		EXPECT_LE(_heights.heights.size(), 3u);
		Dialog::hideDialog();
		ASSERT_TRUE(Tests::SpinUntil([&] { return layers() == 0; }));
	}
}

TEST_F(ShowExcelContentTest, OverlayBarsScrollTheTableAndTheGridFollows) {
	auto &few = open(book({ Sheet(3, 4) }));
	EXPECT_FALSE(few.table()->verticalOverlayBar()->isVisible());
	EXPECT_FALSE(few.table()->horizontalOverlayBar()->isVisible());
	Dialog::hideDialog();
	ASSERT_TRUE(Tests::SpinUntil([&] { return layers() == 0; }));

	auto &body = open(book({ Sheet(200, 12) }), 0, QSize(1400, 900));
	const auto table = body.table();
	EXPECT_EQ(body.dataRowCount(), 199);
	EXPECT_EQ(table->rowCount(), 199);
	const auto vertical = table->verticalOverlayBar();
	const auto horizontal = table->horizontalOverlayBar();
	EXPECT_TRUE(vertical->isVisible());
	EXPECT_TRUE(horizontal->isVisible());
	// The overlay bar mirrors the range of the table's own scroll bar, and setting its value below
	// must move that bar in turn.
	EXPECT_EQ(vertical->maximum(), table->verticalScrollBar()->maximum());
	EXPECT_GT(vertical->maximum(), 0);

	const auto half = vertical->maximum() / 2;
	vertical->setValue(half);
	EXPECT_EQ(table->verticalScrollBar()->value(), half);
	QCoreApplication::processEvents();
	const auto shot = Tests::CheckWidgetShot(
		body,
		"show_excel_content_scrolled",
		body.size());
	// The row lines sit where the scrolled rows end, in the grid colour.
	const auto vp = table->viewport()->geometry();
	const auto origin = table->mapTo(&body, QPoint());
	const auto x = origin.x() + vp.left() + kColumn / 2;
	// A row's line is its last pixel, and scrolling is counted in pixels. With half at 3700, 3700
	// % 40 = 20, so the first line lies 40 - 1 - 20 = 19 below the viewport's top.
	const auto first = vp.top() + kRow - 1 - (half % kRow);
	const auto grid = st::excelContent.gridFg->color;
	for (auto y = first; y < vp.bottom() - kRow; y += kRow) {
		EXPECT_EQ(shot.pixelColor(x, origin.y() + y), grid) << y;
		// Half a row further down must not be grid colour, or a viewport filled entirely with that
		// colour would pass.
		EXPECT_NE(shot.pixelColor(x, origin.y() + y + kRow / 2), grid) << y;
	}
	// The top-left corner outside the rounded border is white.
	EXPECT_EQ(shot.pixelColor(origin), QColor(Qt::white));
}

TEST_F(ShowExcelContentTest, PaintsSeparatorsAndTakesNoSelectionOrEdit) {
	const auto longTitle = QString("A title far wider than its column");
	const auto longCell = QString(300, QChar('M'));
	auto &body = open(book({ {
		{ "One", longTitle, "", "Four", "Five" },
		{ longCell, "b", "c", "d", "e" },
	} }), 0, QSize(1400, 900));
	const auto table = body.table();
	const auto header = table->horizontalHeader();
	// Taken before any input, because the last check compares the clicked cell with this picture.
	auto shot = body.grab().toImage();
	const auto origin = table->mapTo(&body, header->pos());
	const auto at = [&](int x, int y) {
		return shot.pixelColor(origin + QPoint(x, y));
	};
	const auto titled = st::excelContent.gridFg->color;
	const auto middle = header->height() / 2;
	// Between sections a white line, smoothed over the pixel edge: lighter
	// than the header; at the outer ends none.
	for (auto c = 0; c != 4; ++c) {
		const auto right = header->sectionViewportPosition(c) + kColumn - 1;
		EXPECT_GT(at(right, middle).lightness(), titled.lightness()) << c;
	}
	const auto end = header->sectionViewportPosition(4) + kColumn - 1;
	EXPECT_EQ(at(end - 1, middle), titled);
	EXPECT_LE(at(end, middle).lightness(), titled.lightness());
	EXPECT_EQ(at(header->sectionViewportPosition(3) + 2, middle), titled);

	// The long cell is clipped at its cell: its ink reaches the cell's
	// right part and stops before the next cell's text.
	const auto cellTop = header->height();
	const auto cellFg = st::excelContent.cellFg->color;
	const auto cellOrigin = origin + QPoint(0, cellTop);
	EXPECT_GT(Tests::PixelsNear(
		shot,
		QRect(cellOrigin + QPoint(kColumn - 30, 8), QSize(28, kRow - 16)),
		cellFg), 0);
	// The long title ends in an ellipsis inside its section: no title ink
	// in the last pixels of the section.
	const auto titleRight = header->sectionViewportPosition(1) + kColumn;
	EXPECT_EQ(Tests::PixelsNear(
		shot,
		QRect(origin + QPoint(titleRight - 3, 4), QSize(2, kRow - 8)),
		st::excelContent.headerFg->color), 0);
	// Ink is also required 10 to 40 pixels before the edge, so a title that is missing or cut far
	// too early fails.
	EXPECT_GT(Tests::PixelsNear(
		shot,
		QRect(origin + QPoint(titleRight - 40, 4), QSize(30, kRow - 8)),
		st::excelContent.headerFg->color), 0);

	// Clicks, double clicks and keys neither select nor edit.
	const auto viewport = table->viewport();
	const auto cell = table->visualItemRect(table->item(0, 1));
	QTest::mouseClick(viewport, Qt::LeftButton, {}, cell.center());
	QTest::mouseDClick(viewport, Qt::LeftButton, {}, cell.center());
	QTest::keyClick(table, Qt::Key_X);
	QTest::keyClick(table, Qt::Key_F2);
	QTest::keyClick(table, Qt::Key_A, Qt::ControlModifier);
	EXPECT_TRUE(table->selectedItems().isEmpty());
	// The default item editor for text is a QLineEdit, so finding none means that no editor was
	// opened.
	EXPECT_EQ(Tests::FindChild<QLineEdit>(table), nullptr);
	EXPECT_EQ(table->item(0, 1)->text(), "b");
	// No focus frame on the current cell: with the pointer away it looks
	// as before the clicks.
	QTest::mouseMove(window(), QPoint(2, 2));
	QCoreApplication::processEvents();
	const auto after = body.grab().toImage();
	// The item's rectangle is relative to the viewport, so it is shifted by the viewport's place
	// in the table and the table's place in the body.
	const auto area = cell.translated(table->mapTo(&body, viewport->pos()));
	EXPECT_EQ(after.copy(area), shot.copy(area));
}

TEST_F(ShowExcelContentTest, TakesHugeCellsControlAndRightToLeftText) {
	auto rows = Sheet(400, 3);
	// Sheet row n becomes table row n - 1, as row 0 holds the titles. The cell set here is read
	// back below as item(0, 0).
	rows[1][0] = QString(10000, QChar('y'));
	rows[2][1] = QString::fromUtf8("\x01\x02\t\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7");
	rows[3][2] = QString::fromUtf8("\xe2\x80\xae") + "reversed";
	auto &body = open(book({ rows }));
	const auto table = body.table();
	EXPECT_EQ(body.dataRowCount(), 399);
	EXPECT_EQ(table->item(0, 0)->text().size(), 10000);
	EXPECT_TRUE(table->item(1, 1)->text().contains(QChar(0x05E9)));
	(void)body.grab();
	// The grabs before and after this line force painting at both ends of the table; their
	// pictures are not compared.
	table->verticalOverlayBar()->setValue(table->verticalOverlayBar()->maximum());
	(void)body.grab();
	EXPECT_EQ(
		table->verticalScrollBar()->value(),
		table->verticalScrollBar()->maximum());
}

TEST_F(ShowExcelContentTest, FollowsTheMainWindow) {
	auto &body = open(book({ Sheet(30, 6) }), 0, QSize(1400, 900));
	EXPECT_EQ(body.width(), 6 * kColumn + 60);
	window()->resize(1000, 700);
	// Six columns need 1200, which no longer fits in 1000, so the width drops to 70% of the
	// window.
	EXPECT_TRUE(Tests::SpinUntil([&] { return body.width() == 700; }));
	settle(body);
	EXPECT_EQ(body.adaptiveContentSize(), QSize(700, 490));
	EXPECT_LE(body.height(), 490);
	// The columns keep their width when the body shrinks, so the table scrolls instead of
	// squeezing them.
	EXPECT_EQ(body.table()->columnWidth(5), kColumn);
}

TEST_F(ShowExcelContentTest, BothTitleButtonsClose) {
	const auto workbook = book({ Sheet(3, 2) });
	for (const auto index : { 0, 1 }) {
		SCOPED_TRACE(index);
		(void)open(workbook);
		ASSERT_EQ(layers(), 1);
		// Looked up afresh on each pass, since the title and its buttons belong to a layer that
		// the click closes. The search starts at the layer and not at the body.
		const auto title = Tests::FindChild<Dialog::ExcelTitle>(topLayer());
		ASSERT_NE(title, nullptr);
		EXPECT_EQ(title->text(), "Preview File");
		const auto buttons = Tests::FindChildren<Ui::AbstractButton>(title);
		ASSERT_EQ(buttons.size(), 2u);
		EXPECT_TRUE(buttons[0]->isVisible());
		EXPECT_TRUE(buttons[1]->isVisible());
		QTest::mouseClick(buttons[index], Qt::LeftButton);
		EXPECT_TRUE(Tests::SpinUntil([&] { return layers() == 0; }));
	}
}

} // namespace
