/*
 * Keeps the state of the columns consistent: which are checked, which item kinds they carry and in
 * what order both were chosen. A change of kinds stores the new list, then brings the item order
 * and the session records in line with it; a change of the check updates the check order and the
 * record of newly checked columns. The session records are measured against the imported
 * selection, so something imported counts as added again only after it was removed.
 */
#include "Dialog/select_data.h"

#include "Data/data_excel_document.h"
#include "ui/widgets/custom_combo_box.h"

#include <algorithm>

namespace Dialog {
namespace {

[[nodiscard]] Core::GraphicsType KindOf(ButtonType type) {
	switch (type) {
	case ButtonType::Text: return Core::GraphicsType::Text;
	case ButtonType::Barcode: return Core::GraphicsType::BarCode;
	case ButtonType::QrCode: return Core::GraphicsType::QrCode;
	case ButtonType::Rfid: return Core::GraphicsType::Rfid;
	// All stands for no single kind; clearButtonsFromColumn handles it before asking here.
	case ButtonType::All: break;
	}
	return Core::GraphicsType::ExcelBase;
}

// Every map of the list that holds the kind goes.
void RemoveKind(SelectData::Kinds &kinds, Core::GraphicsType kind) {
	// erase returns the next map, so the iterator is advanced by hand only when a map stays.
	for (auto i = kinds.begin(); i != kinds.end();) {
		if (i->contains(kind)) {
			i = kinds.erase(i);
		} else {
			++i;
		}
	}
}

} // namespace

// A column is usable only when the first row of its sheet names it with more than spaces.
bool SelectData::isColumnEnabled(int column) const {
	if (!_document || _document->sheetCount < 1 || column < 0) {
		return false;
	}
	// A box with no current entry reports -1, which reads as sheet 0 here.
	const auto sheet = _sheetBox
		? std::max(_sheetBox->currentIndex(), 0)
		: (_selection ? _selection->selectedSheet : 0);
	if (sheet < 0 || sheet >= _document->sheetCount) {
		return false;
	}
	const auto &data = _document->sheetData(sheet);
	if (data.rows.empty() || column >= data.columnCount) {
		return false;
	}
	const auto &names = data.rows.front();
	return column < int(names.size()) && !names[column].trimmed().isEmpty();
}

// Returns early when the state would not change, so the order and the session records move on real
// changes only.
void SelectData::setColumnChecked(int column, bool checked) {
	if (column < 0
		|| column >= int(_columnChecked.size())
		|| !isColumnEnabled(column)
		|| _columnChecked[column] == checked) {
		return;
	}
	_columnChecked[column] = checked;
	auto &order = _columnCheckOrder;
	if (checked) {
		// A newly checked column goes to the end: from the order 2, 5, 7, unchecking 5 and
		// checking it again gives 2, 7, 5.
		if (std::find(order.begin(), order.end(), column) == order.end()) {
			order.push_back(column);
		}
	} else {
		order.erase(std::remove(order.begin(), order.end(), column), order.end());
	}
	syncSessionNewCheckedColumns(currentSheet(), column, checked);
}

// Follows the check order first, then adds checked columns it does not hold by rising index. With
// the order 4, 1 and columns 1, 2 and 4 checked, visible and enabled, the result is 4, 1, 2.
std::vector<int> SelectData::checkedColumnOrder() const {
	const auto visible = visibleSet();
	const auto count = int(_columnChecked.size());
	auto result = std::vector<int>();
	const auto consider = [&](int column) {
		if (column >= 0
			&& column < count
			&& _columnChecked[column]
			&& visible.count(column)
			&& isColumnEnabled(column)
			&& std::find(result.begin(), result.end(), column)
				== result.end()) {
			result.push_back(column);
		}
	};
	for (const auto column : _columnCheckOrder) {
		consider(column);
	}
	for (auto column = 0; column != count; ++column) {
		consider(column);
	}
	return result;
}

void SelectData::addColTypeToColumn(
		int column,
		QMap<Core::GraphicsType, int> kind) {
	if (column < 0 || column >= _columnTypes.size()) {
		return;
	}
	// An empty map would give the column an entry without a kind, so it becomes Text with the
	// value 0. The bulk update relies on this when it passes none.
	if (kind.isEmpty()) {
		kind.insert(Core::GraphicsType::Text, 0);
	}
	auto kinds = _columnTypes[column];
	kinds.push_back(kind);
	_columnTypes[column] = kinds;
	syncItemSelectedOrder(column, kinds);
	syncSessionReaddedItems(column, kinds);
}

void SelectData::updateColTypesToColumn(int column, Kinds kinds) {
	if (column < 0) {
		return;
	}
	// columnHasKinds looks only at whether the list is empty, so maps without a kind must not stay
	// in it.
	kinds.erase(
		std::remove_if(kinds.begin(), kinds.end(), [](const auto &map) {
			return map.isEmpty();
		}),
		kinds.end());
	if (column < _columnTypes.size()) {
		_columnTypes[column] = kinds;
	} else if (_columnTypes.isEmpty()) {
		// An empty list is padded so that the kinds land at their own index: column 3 gets three
		// empty entries before it.
		for (auto i = 0; i != column; ++i) {
			_columnTypes.push_back({});
		}
		_columnTypes.push_back(kinds);
	} else {
		_columnTypes.push_back(kinds);
	}
	syncItemSelectedOrder(column, kinds);
	syncSessionReaddedItems(column, kinds);
}

void SelectData::clearButtonsFromColumn(int column, const ButtonType &type) {
	if (column < 0 || column >= _columnTypes.size()) {
		return;
	}
	auto kinds = _columnTypes[column];
	if (type == ButtonType::All) {
		kinds.clear();
	} else {
		RemoveKind(kinds, KindOf(type));
	}
	_columnTypes[column] = kinds;
	// The check follows the kinds that remain, so taking one of two kinds leaves the column
	// checked.
	setColumnChecked(column, !kinds.isEmpty());
	syncItemSelectedOrder(column, kinds);
	syncSessionReaddedItems(column, kinds);
	// A bulk run recounts the box once when it finishes.
	if (!_blocked && !_bulkApplying) {
		checkAllCheckBox();
	}
}

// Leaves Rfid to the given column alone. The check of the others is set from what they have left,
// so an enabled column that carried only Rfid becomes unchecked. The check-all box is not
// recounted here.
void SelectData::clearRfidFromOtherColumn(int column) {
	for (auto j = 0; j != _columnTypes.size(); ++j) {
		if (j == column) {
			continue;
		}
		auto kinds = _columnTypes[j];
		RemoveKind(kinds, Core::GraphicsType::Rfid);
		_columnTypes[j] = kinds;
		setColumnChecked(j, !kinds.isEmpty());
		syncItemSelectedOrder(j, kinds);
		syncSessionReaddedItems(j, kinds);
	}
}

// A checked column is new to the session if it was not imported, or if it was imported and has
// been unchecked since. Entries of the unchecked set are not taken back here: imported column 3
// becomes new once it is unchecked and checked again.
void SelectData::syncSessionNewCheckedColumns(
		int sheet,
		int column,
		bool checked) {
	const auto &imported = _importedColumnsBySheet[sheet];
	auto &unchecked = _uncheckedImportedColumnsBySheet[sheet];
	auto &fresh = _newCheckedColumnsBySheet[sheet];
	if (!imported.count(column)) {
		if (checked) {
			fresh.insert(column);
		} else {
			fresh.erase(column);
		}
	} else if (!checked) {
		unchecked.insert(column);
		fresh.erase(column);
	} else if (unchecked.count(column)) {
		fresh.insert(column);
	} else {
		fresh.erase(column);
	}
}

// Entries keep their place while their kind stays. If a column had Text and QrCode and now has
// QrCode and Rfid, Text goes, QrCode stays where it was with its new value and Rfid is added at
// the end.
void SelectData::syncItemSelectedOrder(int column, const Kinds &kinds) {
	auto entries = std::vector<ItemOrder>();
	for (const auto &map : kinds) {
		for (auto i = map.cbegin(); i != map.cend(); ++i) {
			entries.push_back({ column, i.key(), i.value() });
		}
	}
	const auto listed = [&](Core::GraphicsType type) {
		return std::any_of(entries.begin(), entries.end(), [&](const auto &e) {
			return e.type == type;
		});
	};
	_itemOrder.erase(
		std::remove_if(
			_itemOrder.begin(),
			_itemOrder.end(),
			[&](const ItemOrder &entry) {
				return entry.column == column && !listed(entry.type);
			}),
		_itemOrder.end());
	for (const auto &entry : entries) {
		const auto i = std::find_if(
			_itemOrder.begin(),
			_itemOrder.end(),
			[&](const ItemOrder &existing) {
				return existing.column == column && existing.type == entry.type;
			});
		if (i != _itemOrder.end()) {
			i->value = entry.value;
		} else {
			_itemOrder.push_back(entry);
		}
	}
}

SelectData::Kinds SelectData::importedKinds(int column) const {
	return (_selection && column >= 0)
		? _selection->sheetColTypes.value(column)
		: Kinds();
}

// Tracks only kinds the import had for this column. If it had Text, clearing Text records a
// removal; adding it again records it as readded, and another clearing withdraws that. The removal
// record itself stays, as it is what tells a returned item from an untouched one.
void SelectData::syncSessionReaddedItems(int column, const Kinds &kinds) {
	const auto sheet = currentSheet();
	if (!hasImportedSelectionForSheet(sheet)) {
		return;
	}
	auto keys = std::set<int>();
	for (const auto &map : kinds) {
		for (auto i = map.cbegin(); i != map.cend(); ++i) {
			keys.insert(int(i.key()));
		}
	}
	auto &removed = _removedImportedItemsBySheet[sheet];
	auto &readded = _readdedItemsBySheet[sheet];
	for (const auto &map : importedKinds(column)) {
		for (auto i = map.cbegin(); i != map.cend(); ++i) {
			const auto pair = Pair(column, int(i.key()));
			if (keys.count(pair.second)) {
				if (removed.count(pair)) {
					readded.insert(pair);
				}
			} else {
				removed.insert(pair);
				readded.erase(pair);
			}
		}
	}
}

// Without an imported selection for the sheet all the chosen columns count as new; with one, only
// those recorded as fresh do. The result keeps the order of checkedColumnOrder.
std::vector<int> SelectData::sessionNewCheckedColumns(int sheet) const {
	const auto order = checkedColumnOrder();
	const auto list = _visibleColumnsBySheet.value(sheet);
	const auto visible = std::set<int>(list.begin(), list.end());
	const auto imported = hasImportedSelectionForSheet(sheet);
	const auto fresh = _newCheckedColumnsBySheet.value(sheet);
	auto result = std::vector<int>();
	for (const auto column : order) {
		const auto chosen = column >= 0
			&& column < int(_columnChecked.size())
			&& _columnChecked[column]
			&& visible.count(column)
			&& isColumnEnabled(column);
		if (chosen && (!imported || fresh.count(column))) {
			result.push_back(column);
		}
	}
	return result;
}

std::vector<SelectData::ItemOrder> SelectData::sessionReaddedItems(
		int sheet) const {
	auto result = std::vector<ItemOrder>();
	// The record has only the column and the kind, so the value is given as 0.
	for (const auto &[column, kind] : _readdedItemsBySheet.value(sheet)) {
		result.push_back({ column, Core::GraphicsType(kind), 0 });
	}
	return result;
}

} // namespace Dialog
