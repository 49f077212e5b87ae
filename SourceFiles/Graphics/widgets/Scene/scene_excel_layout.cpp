#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_selected.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "styles/style_Graphics.h"
#include "ui/style/style_core.h"

#include <algorithm>

namespace Graphics {
namespace {

// Along a line of a turned label, and between stacked elements or lines.
constexpr auto kAlongGap = 10;
constexpr auto kStepGap = 5;

[[nodiscard]] bool Bound(Item::Excel *item) {
	return item && !item->getIsMirrorSelected();
}

[[nodiscard]] Core::GraphicsType KindOf(const Item::Excel *item) {
	return Core::GraphicsType(item->ID());
}

// Moves `item` so that its scene bounding rectangle has its left edge at
// `left` and its bottom edge at `bottom`.
void PlaceLeftBottom(Item::Excel *item, double left, double bottom) {
	const auto rect = item->sceneBoundingRect();
	item->setPos(item->pos() + QPointF(left - rect.left(), bottom - rect.bottom()));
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
	const auto along = double(style::ConvertScale(kAlongGap));
	const auto step = double(style::ConvertScale(kStepGap));
	const auto inset = double(st::itemBorder.handleSize);
	const auto height = [](Item::Excel *item) {
		return item->boundingRect().height();
	};
	const auto width = [](Item::Excel *item) {
		return item->boundingRect().width();
	};
	const auto anchor = displayedExcelImportAnchor(working);
	const auto turned = _labelTemplate
		&& (_labelTemplate->_impl->_direction == Direction::Turned);
	const auto vertical = (_excelSelected->verticalArrangement != 0);
	auto placed = QList<Item::Excel*>();
	for (const auto item : working) {
		if (!item->isRfidItem()) {
			placed.push_back(item);
		}
	}
	if (!turned) {
		auto x = 0.;
		auto y = 0.;
		// The column restarts at the top edge when the arrangement asks.
		const auto advance = [&](Item::Excel *measured) {
			y += step + (height(measured) - inset);
			if (vertical && label.bottom() <= y + height(measured)) {
				y = label.top();
			}
		};
		if (anchor) {
			x = anchor->pos().x();
			y = anchor->pos().y();
			advance(anchor);
		}
		for (const auto item : placed) {
			item->setPos(x, y);
			advance(item);
		}
	} else if (!vertical) {
		auto x = label.left();
		auto y = label.bottom();
		auto line = 0.;
		const auto newColumn = [&] {
			x += step + (line - inset);
			if (x + line >= label.right()) {
				x = label.left();
			}
			y = label.bottom();
			line = 0.;
		};
		if (anchor) {
			const auto rect = anchor->sceneBoundingRect();
			x = rect.left();
			y = rect.bottom() - along - (width(anchor) - inset);
			line = std::max(height(anchor), 0.);
			if (y <= label.top()) {
				newColumn();
			}
		}
		for (const auto item : placed) {
			PlaceLeftBottom(item, x, y);
			line = std::max(height(item), line);
			y -= along + (width(item) - inset);
			if (y <= label.top()) {
				newColumn();
			}
		}
	} else {
		auto x = label.left();
		if (anchor) {
			const auto extent = std::max(height(anchor), 0.);
			x = anchor->sceneBoundingRect().left() + step + (extent - inset);
			if (x + extent >= label.right()) {
				x = label.left();
			}
		}
		for (const auto item : placed) {
			PlaceLeftBottom(item, x, label.bottom());
			const auto next = x + step + (height(item) - inset);
			x = (next + height(item) >= label.right()) ? label.left() : next;
		}
	}
	focusView();
}

QList<Scene::ExcelItemLayoutSnapshot> Scene::captureExcelItemLayoutSnapshot(
		QList<QGraphicsItem*>::const_iterator begin,
		QList<QGraphicsItem*>::const_iterator end) const {
	auto result = QList<ExcelItemLayoutSnapshot>();
	for (auto i = begin; i != end; ++i) {
		const auto excel = dynamic_cast<Item::Excel*>(*i);
		if (Bound(excel) && excel->isVisible() && !excel->isRfidItem()) {
			result.push_back({ excel->excelColumn(), KindOf(excel), excel->pos() });
		}
	}
	return result;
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
