/*
 * Checks the state of a column and row selection: its defaults, the order of chosen columns, the
 * kinds kept per sheet, and copying. Chosen columns live in two containers, a vector that keeps
 * the order of choice and a set that doesn't, so the tests compare both after a change to see that
 * they still agree. The tests work directly on public fields of freshly constructed objects and
 * need no fixture or event loop.
 */
#include "Data/data_excel_selected.h"

#include <gtest/gtest.h>

namespace {

using Data::DataExcelSelected;
using Core::GraphicsType;

TEST(DataExcelSelectedTest, NewSelectionPrintsColumnNamesAndHoldsNothing) {
	const auto selected = DataExcelSelected();
	EXPECT_TRUE(selected.firstRowAsHeader);
	EXPECT_EQ(selected.selectedSheet, 0);
	EXPECT_TRUE(selected.realName.isEmpty());
	EXPECT_EQ(selected.verticalArrangement, 0);
	EXPECT_TRUE(selected.selectedRows.empty());
	EXPECT_TRUE(selected.selectedColumnSet.empty());
	EXPECT_TRUE(selected.selectedColumns.empty());
	EXPECT_TRUE(selected.visibleColumns.empty());
	EXPECT_TRUE(selected.sessionNewColumns.empty());
	EXPECT_TRUE(selected.sessionReaddedItems.empty());
	EXPECT_TRUE(selected.itemSelectedOrder.empty());
	EXPECT_TRUE(selected.sheetColTypes.isEmpty());
}

TEST(DataExcelSelectedTest, ChosenColumnsKeepTheirOrderOnce) {
	auto selected = DataExcelSelected();
	selected.setColSelected(3);
	selected.setColSelected(3);
	EXPECT_EQ(selected.selectedColumns, std::vector<int>{ 3 });
	EXPECT_EQ(selected.selectedColumnSet, std::set<int>{ 3 });

	selected = DataExcelSelected();
	// 5, 2, 7 isn't sorted, so the vector can show the order of choice, while the set would
	// iterate as 2, 5, 7.
	for (const auto column : { 5, 2, 7 }) {
		selected.setColSelected(column);
	}
	selected.removeColSelected(2);
	EXPECT_EQ(selected.selectedColumns, (std::vector<int>{ 5, 7 }));
	EXPECT_EQ(selected.selectedColumnSet, (std::set<int>{ 5, 7 }));

	// Removing a column that was never chosen must leave both containers as they were.
	selected.removeColSelected(4);
	EXPECT_EQ(selected.selectedColumns, (std::vector<int>{ 5, 7 }));
	EXPECT_EQ(selected.selectedColumnSet, (std::set<int>{ 5, 7 }));

	// A column appended again goes to the end.
	selected.setColSelected(2);
	EXPECT_EQ(selected.selectedColumns, (std::vector<int>{ 5, 7, 2 }));
}

TEST(DataExcelSelectedTest, SessionColumnsDropRepeats) {
	auto selected = DataExcelSelected();
	// The first occurrence decides the place: 4, 1, 4, 2, 1 becomes 4, 1, 2, not a sorted list.
	selected.setSessionNewColumns({ 4, 1, 4, 2, 1 });
	EXPECT_EQ(selected.sessionNewColumns, (std::vector<int>{ 4, 1, 2 }));

	// The input is the very field being replaced; the result must be the same list, not an emptied
	// one.
	selected.setSessionNewColumns(selected.sessionNewColumns);
	EXPECT_EQ(selected.sessionNewColumns, (std::vector<int>{ 4, 1, 2 }));

	selected.setSessionNewColumns({});
	EXPECT_TRUE(selected.sessionNewColumns.empty());
}

TEST(DataExcelSelectedTest, ColumnKindsChangeOnlyForExistingColumns) {
	const auto text = DataExcelSelected::ColumnTypes{ { { GraphicsType::Text, 0 } } };
	const auto codes = DataExcelSelected::ColumnTypes{
		{ { GraphicsType::BarCode, 4 } },
		{ { GraphicsType::QrCode, 1 } },
	};
	auto selected = DataExcelSelected();
	selected.sheetColTypes = { text, {} };

	// Two sheets make 0 and 1 the valid indexes, so -1 and 2 lie just outside both ends and
	// mustn't grow the list.
	selected.updateColSelectedType(-1, codes);
	selected.updateColSelectedType(2, codes);
	EXPECT_EQ(selected.sheetColTypes.size(), 2);
	EXPECT_EQ(selected.sheetColTypes[0], text);
	EXPECT_TRUE(selected.sheetColTypes[1].isEmpty());

	selected.updateColSelectedType(1, codes);
	EXPECT_EQ(selected.sheetColTypes[1], codes);
	EXPECT_EQ(selected.sheetColTypes[0], text);
}

TEST(DataExcelSelectedTest, CopiesAreIndependentBothWays) {
	auto source = DataExcelSelected();
	source.selectedRows = { 1, 2 };
	source.setColSelected(0);
	source.sheetColTypes = { { { { GraphicsType::Text, 0 } } } };
	source.itemSelectedOrder = { { 0, GraphicsType::Text, 0 } };
	source.realName = "book.xlsx";

	const auto copy = source.copy();
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->selectedRows, source.selectedRows);
	EXPECT_EQ(copy->realName, source.realName);
	EXPECT_EQ(copy->itemSelectedOrder, source.itemSelectedOrder);

	copy->selectedRows.insert(3);
	// Writes into the innermost level (sheet 0, column 0), which a copy sharing its nested
	// containers would pass on to the source.
	copy->sheetColTypes[0][0][GraphicsType::Text] = 7;
	copy->updateColSelectedType(0, { { { GraphicsType::Rfid, 1 } } });
	copy->setColSelected(4);
	EXPECT_EQ(source.selectedRows, (std::set<int>{ 1, 2 }));
	EXPECT_EQ(source.sheetColTypes[0][0][GraphicsType::Text], 0);
	EXPECT_EQ(source.selectedColumns, std::vector<int>{ 0 });

	// Now the other direction: the source is emptied and the copy has to keep its contents.
	const auto second = source.copy();
	source.selectedRows.clear();
	source.sheetColTypes[0].clear();
	source.itemSelectedOrder.clear();
	EXPECT_EQ(second->selectedRows, (std::set<int>{ 1, 2 }));
	EXPECT_EQ(second->sheetColTypes[0].size(), 1);
	EXPECT_EQ(second->itemSelectedOrder.size(), 1U);
}

} // namespace
