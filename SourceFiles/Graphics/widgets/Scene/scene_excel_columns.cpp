#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Graphics/items/item_excel.h"

#include <algorithm>

namespace Graphics {

std::optional<QString> safeExcelDisplayText(
		const std::shared_ptr<Data::DataExcelDocument> &document,
		const std::shared_ptr<Data::DataExcelSelected> &selected,
		int row,
		int column,
		Core::GraphicsType kind) {
	if (!document || !selected || document->sheetCount < 1) {
		return std::nullopt;
	}
	const auto index = selected->selectedSheet;
	if (index < 0 || index >= document->sheetCount) {
		return std::nullopt;
	}
	const auto &sheet = document->sheetData(index);
	if (column < 0
		|| column >= sheet.columnCount
		|| sheet.rows.empty()
		|| selected->selectedRows.empty()) {
		return std::nullopt;
	}
	const auto &rows = selected->selectedRows;
	const auto position = std::clamp(row, 0, int(rows.size()) - 1);
	const auto sheetRow = *std::next(rows.begin(), position);
	if (sheetRow < 0 || sheetRow >= int(sheet.rows.size())) {
		return std::nullopt;
	}
	const auto &cells = sheet.rows[sheetRow];
	if (int(cells.size()) < column + 1) {
		return std::nullopt;
	}
	const auto &cell = cells[column];
	if (kind == Core::GraphicsType(5)
		|| kind == Core::GraphicsType(9)
		|| kind == Core::GraphicsType(14)
		|| !selected->firstRowAsHeader) {
		return cell;
	}
	const auto &titles = sheet.rows.front();
	if (int(titles.size()) < column + 1) {
		return std::nullopt;
	}
	return QString("%1:%2").arg(titles[column], cell);
}

void Scene::addExcelTextItem(Item::Excel *item) {
	if (!item) {
		return;
	}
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
			&& excel->excelColumn() == column
			&& (!_previewScene || excel->isVisible())) {
			remaining.push_back(excel);
		}
	}
	auto &types = _excelSelected->sheetColTypes;
	if (column >= types.size()) {
		return;
	}
	if (remaining.isEmpty()) {
		types[column].clear();
		return;
	}
	auto copy = types[column];
	for (const auto &stale : noMatchExcelItemColSelTypes(copy, remaining)) {
		const auto i = std::find(copy.begin(), copy.end(), stale);
		if (i != copy.end()) {
			copy.erase(i);
		}
	}
	_excelSelected->updateColSelectedType(column, copy);
}

QList<QMap<Core::GraphicsType, int>> Scene::noMatchExcelItemColSelTypes(
		const QList<QMap<Core::GraphicsType, int>> &types,
		const QList<Item::Excel*> &items) const {
	auto result = QList<QMap<Core::GraphicsType, int>>();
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

} // namespace Graphics
