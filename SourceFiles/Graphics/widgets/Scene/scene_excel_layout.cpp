#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_selected.h"
#include "Graphics/document/bound_elements.h"
#include "Graphics/document/column_layout.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace Graphics {
namespace {

[[nodiscard]] bool Bound(Item::Excel *item) {
	return item && !item->getIsMirrorSelected();
}

[[nodiscard]] Core::GraphicsType KindOf(const Item::Excel *item) {
	return Core::GraphicsType(item->ID());
}

} // namespace

QList<Item::Excel*> Scene::buildOrderedExcelLayoutItems() const {
	auto candidates = QList<Item::Excel*>();
	const auto captured = _previewScene && _excelPreviewCaptured;
	for (const auto item : _excelItems) {
		const auto excel = dynamic_cast<Item::Excel*>(item);
		if (Bound(excel) && (!captured || excel->isVisible())) {
			candidates.push_back(excel);
		}
	}
	if (candidates.isEmpty()) {
		return candidates;
	}
	auto result = QList<Item::Excel*>();
	const auto appendRest = [&] {
		for (const auto item : candidates) {
			if (!result.contains(item)) {
				result.push_back(item);
			}
		}
	};
	if (_excelSelected && !_excelSelected->itemSelectedOrder.empty()) {
		for (const auto &order : _excelSelected->itemSelectedOrder) {
			const auto i = std::find_if(
				candidates.begin(),
				candidates.end(),
				[&](Item::Excel *item) {
					return item->excelColumn() == order.column
						&& KindOf(item) == order.type
						&& !result.contains(item);
				});
			if (i != candidates.end()) {
				result.push_back(*i);
			}
		}
		if (!result.isEmpty()) {
			appendRest();
			return result;
		}
	}
	if (_excelLoadMode == ExcelTextAsyncLayoutMode::PreviewNew
		|| _excelRelayoutAll) {
		return candidates;
	}
	if (_excelSelected) {
		const auto &types = _excelSelected->sheetColTypes;
		for (const auto column : _excelSelected->selectedColumns) {
			auto group = QList<Item::Excel*>();
			for (const auto item : candidates) {
				if (item->excelColumn() == column && !result.contains(item)) {
					group.push_back(item);
				}
			}
			if (column >= 0 && column < types.size()) {
				for (const auto &map : types[column]) {
					if (map.isEmpty()) {
						continue;
					}
					const auto kind = map.firstKey();
					const auto i = std::find_if(
						group.begin(),
						group.end(),
						[&](Item::Excel *item) { return KindOf(item) == kind; });
					if (i != group.end()) {
						result.push_back(*i);
						group.erase(i);
					}
				}
			}
			result.append(group);
		}
	}
	appendRest();
	return result;
}

Item::Excel *Scene::displayedExcelImportAnchor(
		const QList<Item::Excel*> &placed) const {
	const auto ordered = buildOrderedExcelLayoutItems();
	for (auto i = ordered.rbegin(); i != ordered.rend(); ++i) {
		const auto item = *i;
		if (item->isVisible()
			&& !item->getIsMirrorSelected()
			&& !item->isRfidItem()
			&& !placed.contains(item)) {
			return item;
		}
	}
	return nullptr;
}

void Scene::initExcelTextLayout(
		const QList<Item::Excel*> &items,
		bool allInLayoutOrder,
		bool keepOrder) {
	const auto focusView = [&] {
		if (_view) {
			_view->setFocus(Qt::OtherFocusReason);
		}
	};
	if (!_excelSelected) {
		focusView();
		return;
	}
	auto working = allInLayoutOrder ? buildOrderedExcelLayoutItems() : items;
	if (keepOrder && !items.isEmpty()) {
		working.clear();
		if (_previewScene && _excelPreviewCaptured) {
			for (const auto item : _excelItems) {
				const auto excel = dynamic_cast<Item::Excel*>(item);
				if (Bound(excel)
					&& excel->isVisible()
					&& !items.contains(excel)
					&& !_excelPreviewSource.contains(item)) {
					working.push_back(excel);
				}
			}
			working.append(items);
		} else {
			for (const auto item : buildOrderedExcelLayoutItems()) {
				if (items.contains(item)) {
					working.push_back(item);
				}
			}
		}
	}
	const auto label = sceneRect();
	if (_excelSelected->selectedRows.empty()
		|| _excelSelected->selectedColumns.empty()) {
		if (!working.isEmpty()) {
			const auto first = working.front();
			const auto shift = label.center()
				- first->sceneBoundingRect().center();
			first->setPos(first->pos() + shift);
		}
		return;
	}
	const auto measured = [](Item::Excel *item) {
		return ColumnElement{
			item->pos(),
			item->sceneBoundingRect(),
			item->boundingRect().size(),
		};
	};
	const auto anchor = displayedExcelImportAnchor(working);
	const auto rules = ImportColumnRules(
		label,
		_labelTemplate
			&& (_labelTemplate->_impl->_direction == Direction::Turned),
		_excelSelected->verticalArrangement != 0);
	auto placed = QList<Item::Excel*>();
	auto elements = std::vector<ColumnElement>();
	for (const auto item : working) {
		if (!item->isRfidItem()) {
			placed.push_back(item);
			elements.push_back(measured(item));
		}
	}
	LayOutColumns(
		elements,
		anchor ? std::make_optional(measured(anchor)) : std::nullopt,
		rules);
	for (auto i = 0; i != int(placed.size()); ++i) {
		placed[i]->setPos(elements[i].position);
	}
	focusView();
}

void Scene::applyPendingExcelPreviewLayout() {
	if (_pendingExcelLayout.isEmpty()) {
		return;
	}
	const auto pending = std::exchange(_pendingExcelLayout, {});
	for (const auto &snapshot : pending) {
		for (const auto item : _excelItems) {
			const auto excel = dynamic_cast<Item::Excel*>(item);
			if (Bound(excel)
				&& excel->excelColumn() == snapshot.column
				&& KindOf(excel) == snapshot.kind) {
				excel->setPos(snapshot.position);
				break;
			}
		}
	}
}

} // namespace Graphics
