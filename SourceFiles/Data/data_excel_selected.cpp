/*
 * Keeps the set of chosen columns and their order in step, and guards the edits to a selection's
 * other column lists.
 */
#include "Data/data_excel_selected.h"

#include <algorithm>

namespace Data {

void DataExcelSelected::setColSelected(int column) {
	// insert() reports false for a column already present, so 3, 5, 3 leaves the order 3, 5.
	if (selectedColumnSet.insert(column).second) {
		selectedColumns.push_back(column);
	}
}

void DataExcelSelected::removeColSelected(int column) {
	selectedColumnSet.erase(column);
	selectedColumns.erase(
		std::remove(begin(selectedColumns), end(selectedColumns), column),
		end(selectedColumns));
}

void DataExcelSelected::setSessionNewColumns(
		const std::vector<int> &columns) {
	auto seen = std::set<int>();
	auto result = std::vector<int>();
	for (const auto column : columns) {
		if (seen.insert(column).second) {
			result.push_back(column);
		}
	}
	sessionNewColumns = std::move(result);
}

void DataExcelSelected::updateColSelectedType(
		int column,
		const ColumnTypes &types) {
	if (column < 0 || column >= sheetColTypes.size()) {
		return;
	}
	auto &entry = sheetColTypes[column];
	// Lists that share their data are already equal and need no assignment.
	if (!entry.isSharedWith(types)) {
		entry = types;
	}
}

std::shared_ptr<DataExcelSelected> DataExcelSelected::copy() const {
	return std::make_shared<DataExcelSelected>(*this);
}

} // namespace Data
