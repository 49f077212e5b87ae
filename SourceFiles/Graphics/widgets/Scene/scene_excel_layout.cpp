/*
 * Works out where bound elements go on the label after a binding is applied. excelLayoutKeys turns
 * the bound list into plain keys, the ordering and set functions answer with indices into them,
 * and initExcelTextLayout measures the elements behind those indices, lays out the columns and
 * moves the elements. Positions saved for a preview are applied separately, on top of that result.
 */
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

// items and keys are filled together, so index i means the same element in both. Indices from the
// ordering are valid only for the keys they were computed from.
Scene::ExcelLayoutKeys Scene::excelLayoutKeys() const {
	auto result = ExcelLayoutKeys();
	for (const auto item : _excelItems) {
		const auto excel = dynamic_cast<Item::Excel*>(item);
		if (Bound(excel)) {
			result.items.push_back(excel);
			result.keys.push_back({
				excel->excelColumn(),
				KindOf(excel),
				excel->isVisible(),
			});
		}
	}
	return result;
}

std::vector<std::size_t> Scene::orderedExcelLayout(
		const ExcelLayoutKeys &keys) const {
	return OrderBoundElements(
		keys.keys,
		_excelSelected.get(),
		_excelRelayoutAll,
		false);
}

QList<Item::Excel*> Scene::buildOrderedExcelLayoutItems() const {
	const auto keys = excelLayoutKeys();
	auto result = QList<Item::Excel*>();
	for (const auto index : orderedExcelLayout(keys)) {
		result.push_back(keys.items[index]);
	}
	return result;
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
	const auto keys = excelLayoutKeys();
	auto batch = std::vector<std::size_t>();
	for (const auto item : items) {
		// Elements that are not in the bound list are left out. The distance from the start is the
		// index, so the third entry gives 2.
		const auto i = std::find(keys.items.begin(), keys.items.end(), item);
		if (i != keys.items.end()) {
			batch.push_back(std::size_t(i - keys.items.begin()));
		}
	}
	const auto set = BoundLayoutSetFor(
		keys.keys,
		orderedExcelLayout(keys),
		batch,
		allInLayoutOrder,
		keepOrder,
		false);
	auto working = QList<Item::Excel*>();
	for (const auto index : set.working) {
		working.push_back(keys.items[index]);
	}
	const auto label = sceneRect();
	// Without rows or columns there is nothing to arrange, so only the first element is centred.
	// For a label centre of (50, 30) and an element centre of (20, 10), it moves by (30, 20).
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
	const auto anchor = set.anchor ? keys.items[*set.anchor] : nullptr;
	const auto rules = ImportColumnRules(
		label,
		_labelTemplate
			&& (_labelTemplate->direction() == Direction::Turned),
		_excelSelected->verticalArrangement != 0);
	auto placed = QList<Item::Excel*>();
	auto elements = std::vector<ColumnElement>();
	// RFID elements keep their position. placed and elements grow together, so elements[i] holds
	// the position for placed[i].
	for (const auto item : working) {
		if (!item->isRfidItem()) {
			placed.push_back(item);
			elements.push_back(measured(item));
		}
	}
	// The new positions are written into `elements`; the scene items move only in the loop below.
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
	// The pending list is emptied before it is used, so each snapshot is applied once and a later
	// apply does not repeat it.
	const auto pending = std::exchange(_pendingExcelLayout, {});
	for (const auto &snapshot : pending) {
		for (const auto item : _excelItems) {
			const auto excel = dynamic_cast<Item::Excel*>(item);
			if (Bound(excel)
				&& excel->excelColumn() == snapshot.column
				&& KindOf(excel) == snapshot.kind) {
				// Only the first bound element with this column and kind moves; a snapshot without
				// a match is dropped.
				excel->setPos(snapshot.position);
				break;
			}
		}
	}
}

} // namespace Graphics
