#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Graphics/items/commands/import_excel.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/view.h"
#include "core/graphics_type.h"
#include "lang/lang_keys.h"
#include "ui/widgets/toast.h"

#include <QtWidgets/QUndoStack>

#include <algorithm>

namespace Graphics {
namespace {

using HeldItem = Item::Command::HeldItem;

// Loops that take elements out walk a copy of the list.
template <typename List>
[[nodiscard]] List Copy(const List &list) {
	return list;
}

[[nodiscard]] Core::GraphicsType KindOf(const Item::Excel *item) {
	return Core::GraphicsType(item->ID());
}

[[nodiscard]] bool IsCodeKind(Core::GraphicsType kind) {
	return kind == Core::GraphicsType::QrCode
		|| kind == Core::GraphicsType::BarCode
		|| kind == Core::GraphicsType::Rfid;
}

// The twin of `item` while it lives in a scene.
[[nodiscard]] Item::Excel *TwinOf(Item::Excel *item) {
	if (item->getIsMirrorSelected()) {
		return nullptr;
	}
	const auto twin = dynamic_cast<Item::Excel*>(item->mirrorPartner());
	return (twin && twin->scene()) ? twin : nullptr;
}

[[nodiscard]] int ValueIn(
		const Scene::ColumnTypes &types,
		Core::GraphicsType kind) {
	for (const auto &map : types) {
		if (map.contains(kind)) {
			return map.value(kind);
		}
	}
	return 0;
}

[[nodiscard]] const Scene::ExcelTextLoadItem *PlanEntry(
		const Scene::ExcelTextApplyPlan *plan,
		int column,
		Core::GraphicsType kind) {
	if (!plan) {
		return nullptr;
	}
	for (const auto &entry : plan->items) {
		if (entry.column == column && entry.kind == kind) {
			return &entry;
		}
	}
	return nullptr;
}

[[nodiscard]] bool Contains(const std::vector<int> &list, int value) {
	return std::find(list.begin(), list.end(), value) != list.end();
}

// The code value in the numbering the binding writer expects.
[[nodiscard]] int ElementCodeValue(Item::Excel *item) {
	if (const auto barcode = dynamic_cast<Item::BarCode*>(item)) {
		return int(barcode->barCodeType());
	}
	return item->codeFormat();
}

void SetTextOn(Item::Excel *item, const QString &text) {
	item->setText(text);
	if (const auto twin = TwinOf(item)) {
		twin->setText(text);
	}
}

} // namespace

void Scene::bindExcelText(
		std::shared_ptr<Data::DataExcelDocument> document,
		std::shared_ptr<Data::DataExcelSelected> selected) {
	_excelRelinkPending = false;
	cancelExcelTextItemLoad();
	auto options = ExcelTextApplyOptions();
	applyExcelText(std::move(document), std::move(selected), options, nullptr);
}

void Scene::initExcelText(
		std::shared_ptr<Data::DataExcelDocument> document,
		std::shared_ptr<Data::DataExcelSelected> selected) {
	initExcelTextAsync(
		std::move(document),
		std::move(selected),
		nullptr,
		-1,
		ExcelTextAsyncLayoutMode::Import);
}

void Scene::applyExcelText(
		std::shared_ptr<Data::DataExcelDocument> document,
		std::shared_ptr<Data::DataExcelSelected> selected,
		ExcelTextApplyOptions &options,
		const ExcelTextApplyPlan *plan) {
	const auto oldPath = _excelDocument ? _excelDocument->path : QString();
	const auto oldSelected = _excelSelected
		? _excelSelected->copy()
		: nullptr;
	const auto itemsWereEmpty = _excelItems.isEmpty();
	const auto oldRowIndex = _excelRowIndex;
	const auto oldHeader = _excelSelected
		? _excelSelected->firstRowAsHeader
		: true;
	const auto newSelected = selected ? selected->copy() : nullptr;
	const auto record = options.recordUndo && !_previewScene;
	const auto newPath = document ? document->path : QString();

	auto removed = QList<QGraphicsItem*>();
	auto added = QList<Item::Excel*>();
	const auto dropFromList = [&](QGraphicsItem *item) {
		if (_excelItems.removeAll(item)) {
			_excelItemsChanged.fire(!_excelItems.isEmpty());
		}
	};
	// Out of the scene with its twin; the undo entry keeps both.
	const auto takeOut = [&](Item::Base *item) {
		const auto excel = dynamic_cast<Item::Excel*>(item);
		const auto twin = excel ? TwinOf(excel) : nullptr;
		for (const auto one : { static_cast<Item::Base*>(item), static_cast<Item::Base*>(twin) }) {
			if (one && one->scene()) {
				one->setSelected(false);
				one->scene()->removeItem(one);
				removed.push_back(one);
			}
		}
	};

	auto fileChanged = false;
	if (!_excelDocument && !_excelSelected) {
		fileChanged = !_excelItems.isEmpty();
	} else if (!_excelDocument || !_excelSelected) {
		fileChanged = true;
	} else {
		fileChanged = (oldPath != newPath);
	}
	const auto emptied = fileChanged
		&& options.replaceMode == 0
		&& options.replaceOnFileChange;
	if (emptied) {
		for (const auto item : Copy(_excelItems)) {
			takeOut(static_cast<Item::Base*>(item));
		}
		_excelItems.clear();
		_excelItemsChanged.fire(false);
	}

	_excelDocument = document;
	_excelSelected = selected;

	const auto freeUnrecorded = [&] {
		auto items = QList<Item::Base*>();
		for (const auto item : removed) {
			items.push_back(static_cast<Item::Base*>(item));
		}
		retireExcelItems(items);
	};
	if (!document
		|| !selected
		|| document->sheetCount < 1
		|| selected->selectedSheet < 0
		|| selected->selectedSheet >= document->sheetCount
		|| selected->selectedRows.empty()
		|| selected->selectedColumns.empty()) {
		_pendingExcelLayout.clear();
		freeUnrecorded();
		return;
	}

	const auto continuous = (label().labelType == 1);
	const auto headerChanged = (oldHeader != selected->firstRowAsHeader);
	const auto textFor = [&](int column, Core::GraphicsType kind) {
		if (const auto entry = PlanEntry(plan, column, kind)) {
			return std::optional<QString>(entry->text);
		}
		return safeExcelDisplayText(
			document,
			selected,
			_excelRowIndex,
			column,
			kind);
	};
	auto warnRfid = false;
	auto createdAny = false;
	const auto columns = selected->selectedColumns;
	for (const auto column : columns) {
		if (column < 0 || column >= selected->sheetColTypes.size()) {
			continue;
		}
		const auto types = selected->sheetColTypes[column];
		const auto rfid = getRfidItem();
		if (rfid
			&& !_excelItems.contains(rfid)
			&& isContainsRfidColType(types)) {
			takeOut(rfid);
		}
		auto elements = QList<Item::Excel*>();
		for (const auto item : _excelItems) {
			const auto excel = dynamic_cast<Item::Excel*>(item);
			if (excel
				&& excel->excelColumn() == column
				&& (!_previewScene || excel->isVisible())) {
				elements.push_back(excel);
			}
		}
		const auto remove = [&](Item::Excel *excel) {
			takeOut(excel);
			dropFromList(excel);
			elements.removeAll(excel);
		};
		if (options.replaceMode != 1
			&& Contains(selected->sessionNewColumns, column)) {
			for (const auto excel : Copy(elements)) {
				if (!excel->isRfidItem()) {
					remove(excel);
				}
			}
		}
		for (const auto excel : Copy(elements)) {
			const auto &dropped = selected->sessionReaddedItems;
			const auto gone = std::any_of(
				dropped.begin(),
				dropped.end(),
				[&](const Data::DataExcelSelected::ItemSelectedOrder &pair) {
					return pair.column == column && pair.type == KindOf(excel);
				});
			if (gone) {
				remove(excel);
			}
		}
		for (const auto excel : removeNoMatchColSelTypeExcelItems(types, elements)) {
			remove(excel);
		}

		const auto missing = noMatchExcelItemColSelTypes(types, elements);
		if (!elements.isEmpty() && (missing.isEmpty() || headerChanged)) {
			struct Change {
				Item::Excel *item = nullptr;
				int before = 0;
			};
			auto changes = std::map<Core::GraphicsType, std::vector<Change>>();
			auto after = std::map<Core::GraphicsType, int>();
			for (const auto excel : elements) {
				const auto kind = KindOf(excel);
				if (const auto text = textFor(column, kind)) {
					SetTextOn(excel, *text);
				}
				const auto entry = PlanEntry(plan, column, kind);
				const auto format = entry
					? entry->codeFormat
					: ValueIn(types, kind);
				if (format == 0
					|| format == excel->codeFormat()
					|| !IsCodeKind(kind)) {
					continue;
				}
				changes[kind].push_back({ excel, ElementCodeValue(excel) });
				excel->setCodeFormat(format);
				_excelCodeTypeChanged.fire({ kind, format });
				if (kind != Core::GraphicsType::Rfid) {
					if (const auto twin = TwinOf(excel)) {
						twin->setCodeFormat(format);
					}
				}
				after[kind] = ElementCodeValue(excel);
			}
			for (const auto &[kind, list] : changes) {
				auto request = CodePropertyUndoRequest();
				request.kind = int(kind);
				request.newValue = after[kind];
				request.oldSelected = oldSelected;
				request.newSelected = selected;
				for (const auto &change : list) {
					updateExcelItemCodeTypeToDataSelected(
						change.item,
						ElementCodeValue(change.item),
						selected);
					request.items.push_back(change.item);
					request.oldValues.push_back(change.before);
				}
				if (const auto rfid = dynamic_cast<Item::Rfid*>(list.front().item)) {
					request.oldStorageArea = request.newStorageArea
						= rfid->storageArea();
					request.oldText = request.newText = rfid->text();
				}
				_codePropertyUndoRequests.fire(std::move(request));
			}
		}

		for (const auto &map : missing) {
			for (auto i = map.begin(); i != map.end(); ++i) {
				const auto kind = i.key();
				if (kind == Core::GraphicsType::Rfid && continuous) {
					warnRfid = true;
					continue;
				}
				const auto entry = PlanEntry(plan, column, kind);
				const auto text = textFor(column, kind).value_or(QString());
				const auto excel = addExcel(text, QPointF(), kind, false, false);
				if (!excel) {
					continue;
				}
				if (!itemsWereEmpty && !createdAny && kind == Core::GraphicsType::Text) {
					if (const auto item = dynamic_cast<Item::Text*>(excel)) {
						item->setPixelSize(initialTextPixelSize(text, false));
					}
				}
				createdAny = true;
				excel->setExcelColumn(column);
				const auto format = entry ? entry->codeFormat : i.value();
				excel->setCodeFormat(format);
				addExcelTextItem(excel);
				added.push_back(excel);
			}
		}
	}

	if (!(emptied && !_previewScene)) {
		for (const auto item : Copy(_excelItems)) {
			const auto excel = dynamic_cast<Item::Excel*>(item);
			if (!excel || Contains(columns, excel->excelColumn())) {
				continue;
			} else if (options.replaceMode == 1) {
				for (const auto one : { excel, TwinOf(excel) }) {
					if (!one) {
						continue;
					}
					one->setMatchExcel(false);
					if (const auto text = dynamic_cast<Item::Text*>(one)) {
						text->refreshSize();
					}
					one->update();
				}
				dropFromList(excel);
			} else {
				takeOut(excel);
				dropFromList(excel);
			}
		}
	}

	const auto &newColumns = selected->selectedColumns;
	const auto columnsDiffer = !oldSelected
		|| (oldSelected->selectedColumns != newColumns);
	auto keepOrder = true;
	auto allInOrder = false;
	if (_excelItems.isEmpty()) {
		keepOrder = false;
		allInOrder = columnsDiffer;
	} else if (!oldSelected
		|| std::any_of(
			oldSelected->selectedColumns.begin(),
			oldSelected->selectedColumns.end(),
			[&](int column) { return !Contains(newColumns, column); })
		|| !added.isEmpty()) {
	} else if (selected->sessionNewColumns.empty()) {
		keepOrder = false;
		allInOrder = columnsDiffer;
	}
	initExcelTextLayout(added, allInOrder, keepOrder);
	applyPendingExcelPreviewLayout();

	auto addedItems = QList<QGraphicsItem*>();
	for (const auto item : added) {
		addedItems.push_back(item);
	}
	if (record && _view && (removed != addedItems || headerChanged)) {
		auto held = [](const QList<QGraphicsItem*> &items) {
			auto result = QList<HeldItem>();
			for (const auto item : items) {
				result.push_back({ static_cast<Item::Base*>(item), false });
			}
			return result;
		};
		_view->undoStack()->push(new Item::Command::ImportExcel(
			this,
			held(removed),
			held(addedItems),
			oldPath,
			oldSelected,
			oldRowIndex,
			newPath,
			newSelected,
			selectedItems(),
			_undoCallback));
		if (!added.isEmpty()) {
			clearSelection();
			added.front()->setSelected(true);
		}
	} else {
		freeUnrecorded();
	}

	const auto nowSelected = selectedItems();
	if (nowSelected.size() > 1) {
		for (const auto item : nowSelected) {
			const auto base = dynamic_cast<Item::Base*>(item);
			if (base && base->isRfidItem()) {
				item->setSelected(false);
				break;
			}
		}
	}
	if (warnRfid) {
		Ui::Toast::showToast(
			ToastParent(),
			tr::lng_rfid_add_error_msg2(tr::now),
			Ui::Toast::Warning);
	}
	announceExcelSelection();
}

void Scene::announceExcelSelection() {
	// An element kept selected may now show another workbook and cell:
	// the panels read the selection again, as after a change of it.
	if (_view) {
		Q_EMIT selectionChanged();
	}
}

} // namespace Graphics
