#include "Dialog/select_columns.h"

#include "Data/data_excel_document.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/layer_stack_widget.h"
#include "MainWindow/main_window.h"
#include "support/dialog_window.h"
#include "support/excel_workbook.h"
#include "support/fake_http_server.h"
#include "support/find_child.h"
#include "support/press_button.h"
#include "support/test_artifacts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/label.h"
#include "ui/widgets/scroll_area.h"
#include "ui/widgets/search_line_edit.h"
#include "styles/style_Dialog.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using Dialog::SelectColumns;

// The chooser over the shown main window, as the data selection dialog
// opens it, with what its result callback received.
class SelectColumnsTest : public Tests::DialogWindowSuite {
protected:
	SelectColumns &open(
			std::vector<QString> names,
			std::vector<int> visible,
			int sheet = 0) {
		auto body = object_ptr<SelectColumns>(
			window(),
			std::move(names),
			sheet,
			std::move(visible),
			[=](int sheet, std::vector<int> columns) {
				results.push_back({ sheet, std::move(columns) });
			});
		const auto raw = body.data();
		Dialog::show(std::move(body), Dialog::LayerOption::Overlay);
		EXPECT_EQ(topDialog(), raw);
		QCoreApplication::processEvents();
		(void)raw->grab();
		return *raw;
	}
	// The names in the first row of a real workbook's sheet.
	std::vector<QString> namesFromWorkbook(const Tests::SheetRows &rows) {
		const auto book = Tests::WriteWorkbook(
			_dir.filePath("columns.xlsx"),
			{ rows });
		EXPECT_NE(book, nullptr);
		if (!book || book->sheetCount < 1) {
			return {};
		}
		const auto &sheet = book->sheetData(0);
		return sheet.rows.empty() ? std::vector<QString>() : sheet.rows[0];
	}
	[[nodiscard]] static std::vector<Ui::CheckBox*> boxes(
			const SelectColumns &dialog) {
		auto result = Tests::FindChildren<Ui::CheckBox>(dialog.grid());
		std::sort(begin(result), end(result), [](auto a, auto b) {
			return std::make_pair(a->y(), a->x())
				< std::make_pair(b->y(), b->x());
		});
		return result;
	}
	[[nodiscard]] static std::vector<QString> shownNames(
			const SelectColumns &dialog) {
		auto result = std::vector<QString>();
		for (const auto box : boxes(dialog)) {
			result.push_back(box->text());
		}
		return result;
	}
	[[nodiscard]] static std::vector<bool> shownChecked(
			const SelectColumns &dialog) {
		auto result = std::vector<bool>();
		for (const auto box : boxes(dialog)) {
			result.push_back(box->isChecked());
		}
		return result;
	}
	// A box takes presses once it was painted, as a shown one was.
	static void toggle(Ui::CheckBox *box) {
		(void)box->grab();
		QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(
			st::selectColumns.columnCheckBox.margins.left() + 4,
			box->height() / 2));
	}
	static void type(const SelectColumns &dialog, const QString &text) {
		const auto field = dialog.searchField();
		field->setFocus();
		field->selectAll();
		if (text.isEmpty()) {
			QTest::keyClick(field, Qt::Key_Backspace);
		} else {
			QTest::keyClicks(field, text);
		}
	}
	// The height the body asked its layer for.
	[[nodiscard]] int dialogHeight(const SelectColumns &dialog) const {
		return dialog.requestedSize().height();
	}

	struct Result {
		int sheet = 0;
		std::vector<int> columns;
	};
	std::vector<Result> results;
	QTemporaryDir _dir;
};

TEST_F(SelectColumnsTest, OpensWithTheVisibleColumnsChecked) {
	const auto names = namesFromWorkbook({
		{ "Name", "Code", "Price", "Stock", "Place" },
		{ "a", "1", "2", "3", "b" },
	});
	ASSERT_EQ(names.size(), 5u);
	// 7 and -1 lie outside the sheet and are ignored.
	auto &dialog = open(names, { 1, 3, 7, -1 }, 2);
	EXPECT_EQ(shownNames(dialog), names);
	EXPECT_EQ(
		shownChecked(dialog),
		(std::vector<bool>{ false, true, false, true, false }));
	EXPECT_EQ(dialog.selectAllBox()->checkState(), Qt::PartiallyChecked);
	EXPECT_TRUE(dialog.selectAllBox()->isEnabled());
	ASSERT_NE(dialog.confirmButton(), nullptr);
	EXPECT_TRUE(dialog.confirmButton()->isEnabled());
	EXPECT_EQ(dialog.requestedSize(), QSize(600, 295));
	EXPECT_EQ(dialog.grid()->height(), 136);

	const auto layer = topLayer();
	ASSERT_NE(layer, nullptr);
	Tests::CheckWidgetShot(
		*layer,
		"select_columns_five",
		layer->size(),
		{
			{ boxes(dialog)[1]->text(), "Code",
			  st::selectColumns.columnCheckBox.textFg->color,
			  boxes(dialog)[1]->geometry().translated(
				  dialog.grid()->mapTo(layer, QPoint())) },
			{ dialog.selectAllBox()->text(), "Select All",
			  QColor(0x1F, 0x21, 0x24),
			  dialog.selectAllBox()->geometry().translated(
				  dialog.mapTo(layer, QPoint())) },
		});
	EXPECT_EQ(layer->width(), 600);

	Tests::PressButton(*layer, "Confirm");
	ASSERT_EQ(results.size(), 1u);
	EXPECT_EQ(results[0].sheet, 2);
	EXPECT_EQ(results[0].columns, (std::vector<int>{ 1, 3 }));
	EXPECT_TRUE(Tests::SpinUntil([&] { return layers() == 0; }));
}

TEST_F(SelectColumnsTest, FiltersTrimmedAndWithoutCaseAndSelectsAllShown) {
	auto &dialog = open(
		{ "AB", "Price", "xaby", "Tab", "Other", "ba" },
		{ 4 });
	type(dialog, " ab ");
	EXPECT_EQ(shownNames(dialog), (std::vector<QString>{ "AB", "xaby", "Tab" }));
	EXPECT_EQ(dialog.selectAllBox()->checkState(), Qt::Unchecked);

	// Select All over the shown columns only, then off again.
	QTest::mouseClick(dialog.selectAllBox(), Qt::LeftButton);
	EXPECT_EQ(shownChecked(dialog), std::vector<bool>(3, true));
	EXPECT_EQ(dialog.selectAllBox()->checkState(), Qt::Checked);
	toggle(boxes(dialog)[1]);
	EXPECT_EQ(dialog.selectAllBox()->checkState(), Qt::PartiallyChecked);
	QTest::mouseClick(dialog.selectAllBox(), Qt::LeftButton);
	EXPECT_EQ(shownChecked(dialog), std::vector<bool>(3, true));
	QTest::mouseClick(dialog.selectAllBox(), Qt::LeftButton);
	EXPECT_EQ(shownChecked(dialog), std::vector<bool>(3, false));
	EXPECT_EQ(dialog.selectAllBox()->checkState(), Qt::Unchecked);
	QTest::mouseClick(dialog.selectAllBox(), Qt::LeftButton);

	// Nothing matches: the no-match state, Select All off, Confirm still
	// on for the checked columns.
	type(dialog, "zz");
	EXPECT_TRUE(boxes(dialog).empty());
	const auto label = Tests::FindChild<Ui::Label>(dialog.grid());
	ASSERT_NE(label, nullptr);
	EXPECT_TRUE(label->isVisible());
	EXPECT_EQ(label->text(), "No matching column found");
	const auto icon = Tests::FindChild<Ui::IconButton>(dialog.grid());
	ASSERT_NE(icon, nullptr);
	EXPECT_TRUE(icon->isVisible());
	EXPECT_LT(icon->geometry().bottom(), label->y());
	EXPECT_FALSE(dialog.selectAllBox()->isEnabled());
	EXPECT_EQ(dialog.selectAllBox()->checkState(), Qt::Unchecked);
	EXPECT_TRUE(dialog.confirmButton()->isEnabled());
	Tests::CheckWidgetShot(
		*topLayer(),
		"select_columns_no_match",
		topLayer()->size(),
		{ { label->text(), "No matching column found",
			st::selectColumns.emptyLabel.textFg->color,
			label->geometry().translated(
				label->parentWidget()->mapTo(topLayer(), QPoint())) } });

	// The clear action restores every column, states kept.
	QTest::mouseClick(dialog.searchField()->clearButton(), Qt::LeftButton);
	EXPECT_TRUE(dialog.searchField()->text().isEmpty());
	EXPECT_FALSE(label->isVisible());
	EXPECT_EQ(shownNames(dialog).size(), 6u);
	EXPECT_EQ(
		shownChecked(dialog),
		(std::vector<bool>{ true, false, true, true, true, false }));

	// Confirm returns every checked column, shown or filtered out.
	type(dialog, "price");
	EXPECT_EQ(shownNames(dialog), std::vector<QString>{ "Price" });
	Tests::PressButton(*topLayer(), "Confirm");
	ASSERT_EQ(results.size(), 1u);
	EXPECT_EQ(results[0].columns, (std::vector<int>{ 0, 2, 3, 4 }));
}

TEST_F(SelectColumnsTest, ConfirmNeedsACheckedColumnAndCancelReportsNothing) {
	auto &dialog = open({ "One", "Two" }, { 1 });
	const auto confirm = dialog.confirmButton();
	EXPECT_TRUE(confirm->isEnabled());
	toggle(boxes(dialog)[1]);
	EXPECT_FALSE(confirm->isEnabled());
	EXPECT_EQ(dialog.selectAllBox()->checkState(), Qt::Unchecked);
	toggle(boxes(dialog)[0]);
	EXPECT_TRUE(confirm->isEnabled());
	Tests::PressButton(*topLayer(), "Cancel");
	EXPECT_TRUE(Tests::SpinUntil([&] { return layers() == 0; }));
	EXPECT_TRUE(results.empty());

	// A sheet without columns: nothing to choose or confirm.
	auto &empty = open({}, { 0, 1 });
	EXPECT_FALSE(empty.selectAllBox()->isEnabled());
	EXPECT_EQ(empty.selectAllBox()->checkState(), Qt::Unchecked);
	EXPECT_FALSE(empty.confirmButton()->isEnabled());
	EXPECT_TRUE(boxes(empty).empty());
	EXPECT_EQ(empty.requestedSize(), QSize(600, 295));
}

TEST_F(SelectColumnsTest, GrowsWithItsGridUpToTheLimitThenScrolls) {
	const auto &st = st::selectColumns;
	const auto inner = 600 - st.gridLeft - st.gridRight - 2 * st.gridPadding;
	// Long names fill their rows alone: how many make a grid of a height.
	const auto longName = QString(80, QChar('W'));
	auto tall = std::vector<QString>{ longName, "B" };
	auto &two = open(tall, {});
	const auto rows = boxes(two);
	ASSERT_EQ(rows.size(), 2u);
	EXPECT_EQ(rows[0]->x(), st.gridPadding);
	EXPECT_EQ(rows[1]->x(), st.gridPadding);
	EXPECT_GT(rows[1]->y(), rows[0]->y());
	EXPECT_LE(rows[0]->width(), inner);
	const auto gridHeight = two.grid()->height();
	const auto visible = std::clamp(gridHeight, 136, 221);
	EXPECT_EQ(dialogHeight(two), 295 + visible - 136);
	EXPECT_EQ(two.scrollArea()->height(), visible);
	Dialog::hideDialog();
	ASSERT_TRUE(Tests::SpinUntil([&] { return layers() == 0; }));

	// A long name after a short one takes the rest of that row; the box
	// after it starts a new row.
	auto &mixed = open({ "A", longName, "B" }, {});
	const auto three = boxes(mixed);
	ASSERT_EQ(three.size(), 3u);
	EXPECT_EQ(three[0]->y(), three[1]->y());
	EXPECT_GT(three[1]->x(), three[0]->geometry().right());
	EXPECT_LE(three[1]->geometry().right(), st.gridPadding + inner);
	EXPECT_GT(three[2]->y(), three[1]->y());
	EXPECT_EQ(three[2]->x(), st.gridPadding);
	Dialog::hideDialog();
	ASSERT_TRUE(Tests::SpinUntil([&] { return layers() == 0; }));

	// Sixty columns: the grid scrolls inside the largest area.
	auto names = std::vector<QString>();
	for (auto i = 0; i != 60; ++i) {
		names.push_back(QString("Column %1").arg(i + 1));
	}
	auto &sixty = open(names, { 0, 59 });
	EXPECT_GT(sixty.grid()->height(), 221);
	EXPECT_EQ(sixty.scrollArea()->height(), 221);
	EXPECT_EQ(sixty.requestedSize(), QSize(600, 380));
	EXPECT_GT(sixty.scrollArea()->scrollTopMax(), 0);
	Tests::CheckWidgetShot(*topLayer(), "select_columns_sixty", topLayer()->size());
	sixty.scrollArea()->scrollToY(sixty.scrollArea()->scrollTopMax());
	EXPECT_GT(sixty.scrollArea()->scrollTop(), 0);
	Tests::CheckWidgetShot(
		*topLayer(),
		"select_columns_sixty_scrolled",
		topLayer()->size());
}

TEST_F(SelectColumnsTest, GridHeightsGiveTheDialogHeights) {
	const auto &st = st::selectColumns;
	EXPECT_EQ(st.minSize, QSize(600, 295));
	EXPECT_EQ(st.maxHeight, 380);
	// Rows of short names: the grid's content height grows by rows.
	for (const auto count : { 1, 12, 18, 30 }) {
		SCOPED_TRACE(count);
		auto names = std::vector<QString>();
		for (auto i = 0; i != count; ++i) {
			names.push_back(QString("Col %1").arg(i));
		}
		auto &dialog = open(names, {});
		const auto grid = dialog.grid()->height();
		const auto visible = std::clamp(grid, st.gridMinHeight, st.gridMaxHeight);
		EXPECT_EQ(dialogHeight(dialog), std::clamp(
			st.minSize.height() + visible - st.gridMinHeight,
			st.minSize.height(),
			st.maxHeight));
		EXPECT_EQ(dialog.scrollArea()->height(), visible);
		Dialog::hideDialog();
		ASSERT_TRUE(Tests::SpinUntil([&] { return layers() == 0; }));
	}
}

TEST_F(SelectColumnsTest, TakesAThousandColumnsAndMarkupAsPlainText) {
	auto names = std::vector<QString>();
	for (auto i = 0; i != 1200; ++i) {
		names.push_back(QString("<b>col</b> %1").arg(i));
	}
	names[7] = QString(5000, QChar('x'));
	auto &dialog = open(names, { 3, 1199 });
	EXPECT_EQ(boxes(dialog).size(), 1200u);
	EXPECT_EQ(boxes(dialog)[0]->text(), "<b>col</b> 0");
	type(dialog, "<b>col</b> 119");
	EXPECT_EQ(shownNames(dialog).size(), 11u); // 119 and 1190 to 1199.
	EXPECT_EQ(dialog.selectAllBox()->checkState(), Qt::PartiallyChecked);
	type(dialog, "<b>col</b> 5");
	EXPECT_EQ(dialog.selectAllBox()->checkState(), Qt::Unchecked);
	type(dialog, "col</b> 1199");
	EXPECT_EQ(shownChecked(dialog), std::vector<bool>{ true });
	type(dialog, "");
	Tests::PressButton(*topLayer(), "Confirm");
	ASSERT_EQ(results.size(), 1u);
	EXPECT_EQ(results[0].columns, (std::vector<int>{ 3, 1199 }));
}

} // namespace
