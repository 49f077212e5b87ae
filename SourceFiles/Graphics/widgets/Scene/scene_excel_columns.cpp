/*
 * Keeps the list of bound elements and the per-column types of the Excel selection in step with
 * each other. A column's types are a list of maps from element kind to code value, and the helpers
 * compare them with elements in both directions: types without an element, and elements without a
 * type. Code values changed on an element are written back through updateColSelectedType, with
 * barcodes translated to the binding's own numbering.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_qr_code.h"
#include "ui/text/text_util.h"
#include "core/graphics_type.h"

#include <algorithm>

namespace Graphics {
namespace {

constexpr auto kLastSymbology = 13;

// The binding numbers the first three symbologies differently.
[[nodiscard]] int BindingSymbology(int index) {
	switch (index) {
	case 0: return 1;
	case 1: return 2;
	case 2: return 0;
	}
	return (index > kLastSymbology || index < 0) ? 0 : index;
}

} // namespace

void Scene::addExcelTextItem(Item::Excel *item) {
	if (!item) {
		return;
	}
	// Removing first keeps the list free of duplicates and moves a known element to the end.
	// Listeners hear of both steps: adding the only listed element again fires false, then true. A
	// mirrored element is taken off the list and not put back.
	_excelItems.removeAll(item);
	_excelItemsChanged.fire(!_excelItems.isEmpty());
	if (item->getIsMirrorSelected()) {
		return;
	}
	_excelItems.push_back(item);
	_excelItemsChanged.fire(true);
}

void Scene::removeExcelItemColSelTypes(int column) {
	if (column < 0 || !_excelSelected) {
		return;
	}
	auto remaining = QList<Item::Excel*>();
	for (const auto item : _excelItems) {
		const auto excel = dynamic_cast<Item::Excel*>(item);
		if (excel
			&& excel->isMatchExcel()
			&& excel->excelColumn() == column) {
			remaining.push_back(excel);
		}
	}
	auto &types = _excelSelected->sheetColTypes;
	if (column >= types.size()) {
		return;
	}
	// No bound element is left in the column, so all its types go.
	if (remaining.isEmpty()) {
		types[column].clear();
		return;
	}
	auto copy = types[column];
	// With types {Text} and {QrCode} and only a text element remaining, the {QrCode} map is stale
	// and is erased. The work is done on a copy, which then replaces the column's types as a
	// whole.
	for (const auto &stale : noMatchExcelItemColSelTypes(copy, remaining)) {
		const auto i = std::find(copy.begin(), copy.end(), stale);
		if (i != copy.end()) {
			copy.erase(i);
		}
	}
	_excelSelected->updateColSelectedType(column, copy);
}

// A map counts as matched once any one of its kinds has an element, so a map with two kinds is not
// reported while one of them is shown. With no items, all maps come back.
auto Scene::noMatchExcelItemColSelTypes(
		const ColumnTypes &types,
		const QList<Item::Excel*> &items) const -> ColumnTypes {
	auto result = ColumnTypes();
	for (const auto &map : types) {
		const auto matched = std::any_of(
			items.begin(),
			items.end(),
			[&](Item::Excel *item) {
				return map.contains(Core::GraphicsType(item->ID()));
			});
		if (!matched) {
			result.push_back(map);
		}
	}
	return result;
}

// The reverse check: elements whose kind is in none of the maps. It only reports them; taking them
// out is left to the caller.
QList<Item::Excel*> Scene::removeNoMatchColSelTypeExcelItems(
		const ColumnTypes &types,
		const QList<Item::Excel*> &items) const {
	auto result = QList<Item::Excel*>();
	for (const auto item : items) {
		const auto kind = Core::GraphicsType(item->ID());
		const auto matched = std::any_of(
			types.begin(),
			types.end(),
			[&](const QMap<Core::GraphicsType, int> &map) {
				return map.contains(kind);
			});
		if (!matched) {
			result.push_back(item);
		}
	}
	return result;
}

bool Scene::isContainsRfidColType(const ColumnTypes &types) {
	return std::any_of(
		types.begin(),
		types.end(),
		[](const QMap<Core::GraphicsType, int> &map) {
			return map.contains(Core::GraphicsType::Rfid);
		});
}

void Scene::changeItemsCodeFormat(
		int column,
		Core::GraphicsType kind,
		int value) {
	if (!_excelSelected
		|| column < 0
		|| column >= _excelSelected->sheetColTypes.size()) {
		return;
	}
	auto copy = _excelSelected->sheetColTypes[column];
	for (auto &map : copy) {
		// Only the first map with this kind changes, and the value is stored as given, without the
		// translation that updateExcelItemCodeTypeToDataSelected applies.
		if (map.contains(kind)) {
			map[kind] = value;
			break;
		}
	}
	_excelSelected->updateColSelectedType(column, copy);
}

void Scene::updateExcelItemCodeTypeToDataSelected(
		QGraphicsItem *item,
		int value,
		const std::shared_ptr<Data::DataExcelSelected> &selected) {
	const auto excel = dynamic_cast<Item::Excel*>(item);
	if (!excel || !excel->isMatchExcel() || !selected) {
		return;
	}
	const auto column = excel->excelColumn();
	if (column < 0 || column >= selected->sheetColTypes.size()) {
		return;
	}
	auto copy = selected->sheetColTypes[column];
	const auto kind = Core::GraphicsType(excel->ID());
	const auto barcode = (dynamic_cast<Item::BarCode*>(excel) != nullptr);
	const auto code = (dynamic_cast<Item::QrCode*>(excel) != nullptr);
	for (auto &map : copy) {
		if (!map.contains(kind)) {
			continue;
		} else if (barcode) {
			// Barcode index 2 is stored as 0 and index 5 as 5.
			map[kind] = BindingSymbology(value);
			break;
		} else if (code) {
			// Values other than 1 and 2 fall back to 0.
			map[kind] = (value == 1 || value == 2) ? value : 0;
			break;
		}
	}
	selected->updateColSelectedType(column, copy);
}

void Scene::excelItemAlign(AlignDirection direction, bool vertical) {
	const auto list = selectedItemList(true);
	if (list.size() == 1) {
		const auto excel = dynamic_cast<Item::Excel*>(list.front());
		if (excel && excel->isMatchExcel()) {
			if (vertical) {
				excel->setVerticalAlign(int(direction));
			} else {
				excel->setHorizontalAlign(int(direction));
			}
		}
		return;
	}
	// With several elements selected the direction is not used; both alignments of each bound
	// element return to 0.
	for (const auto item : list) {
		const auto excel = dynamic_cast<Item::Excel*>(item);
		if (excel && excel->isMatchExcel()) {
			excel->setHorizontalAlign(0);
			excel->setVerticalAlign(0);
		}
	}
}

} // namespace Graphics
