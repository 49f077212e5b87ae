#pragma once

#include "core/graphics_type.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <memory>
#include <set>
#include <vector>

namespace Data {

// What a template takes from its workbook: the sheet, the rows printed,
// the columns that feed the label and in which order, the columns the
// data selection dialog offers, and the item kinds each column feeds. A
// plain value: the dialog edits a copy() and hands it back on confirm.
class DataExcelSelected final {
public:
	// One element entry of one column: the item kind it feeds and the
	// variant chosen for that kind (symbology, code kind, RFID format; 0
	// for text).
	struct ItemSelectedOrder {
		int column = 0;
		Core::GraphicsType type = Core::GraphicsType::Text;
		int value = 0;

		friend inline bool operator==(
				const ItemSelectedOrder &a,
				const ItemSelectedOrder &b) {
			return (a.column == b.column)
				&& (a.type == b.type)
				&& (a.value == b.value);
		}
	};
	using ColumnTypes = QList<QMap<Core::GraphicsType, int>>;

	// Appends a column not chosen yet; a chosen one keeps its place.
	void setColSelected(int column);

	// Drops the column from the set and from the order.
	void removeColSelected(int column);

	// The columns checked in the last dialog run, repeats dropped.
	void setSessionNewColumns(const std::vector<int> &columns);

	// Replaces the kinds of an existing column entry; never adds one.
	void updateColSelectedType(int column, const ColumnTypes &types);

	[[nodiscard]] std::shared_ptr<DataExcelSelected> copy() const;

	bool firstRowAsHeader = true;
	int selectedSheet = 0;
	QString realName;
	int verticalArrangement = 0;
	std::set<int> selectedRows;
	std::set<int> selectedColumnSet;
	std::vector<int> selectedColumns;
	std::set<int> visibleColumns;
	std::vector<int> sessionNewColumns;
	std::vector<ItemSelectedOrder> sessionReaddedItems;
	std::vector<ItemSelectedOrder> itemSelectedOrder;
	QList<ColumnTypes> sheetColTypes;

};

} // namespace Data
