/*
 * Binds the scene to an Excel selection: chosen columns gain the elements they lack, elements that
 * no longer fit leave, and the change is recorded for undo. applyExcelText drives one pass and
 * carries its state in an ExcelApply, which the helpers fill with what they took out and made. The
 * old binding is read first, then replaced; after that come the columns, the release of unchosen
 * ones, the layout and the undo entry. Bound elements are listed in _excelItems, while their
 * mirror twins are reached through TwinOf. Elements taken out end up either in the undo entry or
 * in retireExcelItems.
 */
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
	// A mirrored element yields null, so a caller that starts from a twin does not get back to the
	// original through here.
	if (item->getIsMirrorSelected()) {
		return nullptr;
	}
	const auto twin = dynamic_cast<Item::Excel*>(item->mirrorPartner());
	return (twin && twin->scene()) ? twin : nullptr;
}

// The first map that holds the kind decides. A result of 0 can mean that no map has the kind or
// that 0 is stored for it; refreshExcelElements treats both as nothing to change.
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

// The result points into the plan's own list, so it is valid only while the plan lives and its
// items stay unchanged. Null covers both a missing plan and a plan without this column and kind;
// callers then fall back to the document and the column types.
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

// The sheet index counts from zero: with a sheetCount of 3, a selectedSheet of 0 to 2 passes and 3
// fails. Rows and columns must both be chosen, since without either there is no cell to show.
[[nodiscard]] bool SelectionUsable(
		const std::shared_ptr<Data::DataExcelDocument> &document,
		const std::shared_ptr<Data::DataExcelSelected> &selected) {
	return document
		&& selected
		&& document->sheetCount >= 1
		&& selected->selectedSheet >= 0
		&& selected->selectedSheet < document->sheetCount
		&& !selected->selectedRows.empty()
		&& !selected->selectedColumns.empty();
}

// The defaults describe the cautious case: shown elements stay in place and nothing is laid out
// anew beyond what was added.
struct LayoutOrder {
	bool keepOrder = true;
	bool allInOrder = false;
};

// Whether the layout keeps the shown elements where they are, and whether
// it lays every bound element out again in column order.
[[nodiscard]] LayoutOrder LayoutOrderFor(
		bool itemsEmpty,
		const Data::DataExcelSelected *oldSelected,
		const Data::DataExcelSelected &selected,
		bool anyAdded) {
	const auto &newColumns = selected.selectedColumns;
	// The comparison is by order too, so columns {1, 2} and {2, 1} count as different.
	const auto columnsDiffer = !oldSelected
		|| (oldSelected->selectedColumns != newColumns);
	if (itemsEmpty) {
		return { false, columnsDiffer };
	} else if (!oldSelected
		|| std::any_of(
			oldSelected->selectedColumns.begin(),
			oldSelected->selectedColumns.end(),
			[&](int column) { return !Contains(newColumns, column); })
		|| anyAdded) {
		// Taken when there was no earlier selection, a column has gone or an element was added.
		// Going from columns {1, 2} to {2, 3} loses column 1, so the shown order is kept.
		return {};
	} else if (selected.sessionNewColumns.empty()) {
		// Here each old column is still chosen and nothing was added. Reordering {1, 2} to {2, 1}
		// gives allInOrder true; an unchanged list gives false for both flags.
		return { false, columnsDiffer };
	}
	return {};
}

} // namespace

// Applies the binding directly and without a plan, so each text is read from the document during
// the call. The running item load is cancelled before the binding is replaced.
void Scene::bindExcelText(
		std::shared_ptr<Data::DataExcelDocument> document,
		std::shared_ptr<Data::DataExcelSelected> selected) {
	_excelRelinkPending = false;
	cancelExcelTextItemLoad();
	auto options = ExcelTextApplyOptions();
	applyExcelText(std::move(document), std::move(selected), options, nullptr);
	bindingConfirmed();
}

void Scene::initExcelText(
		std::shared_ptr<Data::DataExcelDocument> document,
		std::shared_ptr<Data::DataExcelSelected> selected) {
	initExcelTextAsync(
		std::move(document),
		std::move(selected),
		nullptr,
		-1);
	bindingConfirmed();
}

void Scene::bindingConfirmed() {
	// The undo step of an apply skips its first redo, callback and all:
	// nothing else tells the view that its file holds an old binding.
	if (_view) {
		_view->setSaved(false);
	}
}

// One apply: what it was given, what the scene held before it, and what it
// took out and made.
struct Scene::ExcelApply {
	std::shared_ptr<Data::DataExcelDocument> document;
	std::shared_ptr<Data::DataExcelSelected> selected;
	ExcelTextApplyOptions options;
	const ExcelTextApplyPlan *plan = nullptr;
	QString oldPath;
	QString newPath;
	std::shared_ptr<Data::DataExcelSelected> oldSelected;
	std::shared_ptr<Data::DataExcelSelected> newSelected;
	bool itemsWereEmpty = false;
	int oldRowIndex = 0;
	bool oldHeader = true;
	bool headerChanged = false;
	// Set when the elements of the previous file were all taken out up front. The list then holds
	// just what this apply creates for chosen columns, so the release of unchosen columns is
	// skipped.
	bool emptied = false;
	bool warnRfid = false;
	bool createdAny = false;
	// Holds mirror twins as well as bound elements. None of them is in a scene any more, so
	// something else has to take charge of them.
	QList<QGraphicsItem*> removed;
	// Bound elements only, without their twins, in order of creation; the first one receives the
	// selection once the undo entry is pushed.
	QList<Item::Excel*> added;
};

void Scene::applyExcelText(
		std::shared_ptr<Data::DataExcelDocument> document,
		std::shared_ptr<Data::DataExcelSelected> selected,
		ExcelTextApplyOptions &options,
		const ExcelTextApplyPlan *plan) {
	auto apply = ExcelApply();
	// The old state must be read before _excelDocument and _excelSelected are replaced further
	// down. The selection is copied so that the undo entry keeps it apart from the live one.
	apply.oldPath = _excelDocument ? _excelDocument->path : QString();
	apply.oldSelected = _excelSelected ? _excelSelected->copy() : nullptr;
	apply.itemsWereEmpty = _excelItems.isEmpty();
	apply.oldRowIndex = _excelRowIndex;
	// Without an earlier selection the header counts as on, so a first binding with
	// firstRowAsHeader off already sets headerChanged.
	apply.oldHeader = _excelSelected
		? _excelSelected->firstRowAsHeader
		: true;
	// Taken before the apply writes code formats into `selected`.
	apply.newSelected = selected ? selected->copy() : nullptr;
	apply.document = std::move(document);
	apply.selected = std::move(selected);
	apply.options = options;
	apply.plan = plan;

	apply.newPath = apply.document ? apply.document->path : QString();
	// This has to run while _excelDocument is still the old one, because excelFileChanged compares
	// the new path with it.
	apply.emptied = excelFileChanged(apply.newPath)
		&& options.replaceMode == 0
		&& options.replaceOnFileChange;
	if (apply.emptied) {
		for (const auto item : Copy(_excelItems)) {
			takeOutExcelElement(apply, static_cast<Item::Base*>(item));
		}
		_excelItems.clear();
		_excelItemsChanged.fire(false);
	}

	// Stored ahead of the check below, so an unusable selection still becomes the current binding.
	// initExcelTextLayout reads _excelSelected and needs the new one in place.
	_excelDocument = apply.document;
	_excelSelected = apply.selected;

	if (!SelectionUsable(apply.document, apply.selected)) {
		_pendingExcelLayout.clear();
		// No undo entry is made on this path, so the elements taken out above have to be handed
		// over here.
		retireTakenOutExcelElements(apply);
		return;
	}
	apply.headerChanged
		= (apply.oldHeader != apply.selected->firstRowAsHeader);
	const auto columns = apply.selected->selectedColumns;
	for (const auto column : columns) {
		applyExcelColumn(apply, column);
	}
	if (!apply.emptied) {
		releaseUnchosenExcelColumns(apply, columns);
	}
	const auto order = LayoutOrderFor(
		_excelItems.isEmpty(),
		apply.oldSelected.get(),
		*apply.selected,
		!apply.added.isEmpty());
	// The order matters: the layout places elements by its rules first, and the pending preview
	// positions then override it for elements of the same column and kind.
	initExcelTextLayout(apply.added, order.allInOrder, order.keepOrder);
	applyPendingExcelPreviewLayout();
	recordExcelApply(apply);
	deselectRfidAmongSeveral();
	if (apply.warnRfid) {
		Ui::Toast::showToast(
			ToastParent(),
			tr::lng_rfid_add_error_msg2(tr::now),
			Ui::Toast::Warning);
	}
	announceExcelSelection();
}

// With neither a document nor a selection, elements still in the list count as a changed file.
// Otherwise the paths decide, so the same path means the same file even if its content has
// changed.
bool Scene::excelFileChanged(const QString &newPath) const {
	if (!_excelDocument && !_excelSelected) {
		return !_excelItems.isEmpty();
	} else if (!_excelDocument || !_excelSelected) {
		return true;
	}
	return (_excelDocument->path != newPath);
}

void Scene::dropFromExcelList(QGraphicsItem *item) {
	// Listeners are told only if the element really was listed; the flag says whether any bound
	// element is left.
	if (_excelItems.removeAll(item)) {
		_excelItemsChanged.fire(!_excelItems.isEmpty());
	}
}

void Scene::takeOutExcelElement(ExcelApply &apply, Item::Base *item) {
	// Out of the scene with its twin; the undo entry keeps both.
	const auto excel = dynamic_cast<Item::Excel*>(item);
	// Looked up before anything is removed, because TwinOf gives a twin only while that twin is in
	// a scene.
	const auto twin = excel ? TwinOf(excel) : nullptr;
	for (const auto one : { item, static_cast<Item::Base*>(twin) }) {
		// removeItem passes ownership to the caller, so each element is noted in `removed` right
		// away. The scene test keeps an element that is already out from being listed twice.
		if (one && one->scene()) {
			one->setSelected(false);
			one->scene()->removeItem(one);
			apply.removed.push_back(one);
		}
	}
}

void Scene::retireTakenOutExcelElements(const ExcelApply &apply) {
	auto items = QList<Item::Base*>();
	for (const auto item : apply.removed) {
		items.push_back(static_cast<Item::Base*>(item));
	}
	retireExcelItems(items);
}

// A plan entry wins over the document. An empty optional means that no text is available: a
// refresh then leaves the element's text alone, while a creation uses an empty string.
std::optional<QString> Scene::excelTextFor(
		const ExcelApply &apply,
		int column,
		Core::GraphicsType kind) const {
	if (const auto entry = PlanEntry(apply.plan, column, kind)) {
		return std::optional<QString>(entry->text);
	}
	return safeExcelDisplayText(
		apply.document,
		apply.selected,
		_excelRowIndex,
		column,
		kind);
}

void Scene::applyExcelColumn(ExcelApply &apply, int column) {
	const auto &selected = apply.selected;
	if (column < 0 || column >= selected->sheetColTypes.size()) {
		return;
	}
	// A copy, because refreshExcelElements writes code values back into sheetColTypes while these
	// types are still in use.
	const auto types = selected->sheetColTypes[column];
	const auto rfid = getRfidItem();
	// An RFID element outside the binding makes way when the column brings its own.
	if (rfid
		&& !_excelItems.contains(rfid)
		&& isContainsRfidColType(types)) {
		takeOutExcelElement(apply, rfid);
	}
	auto elements = QList<Item::Excel*>();
	for (const auto item : _excelItems) {
		const auto excel = dynamic_cast<Item::Excel*>(item);
		if (excel
			&& excel->excelColumn() == column) {
			elements.push_back(excel);
		}
	}
	dropStaleExcelElements(apply, column, types, elements);

	// Judged after the stale elements are gone, so a kind that was dropped above but is still in
	// the column's types counts as missing and is created anew.
	const auto missing = noMatchExcelItemColSelTypes(types, elements);
	if (!elements.isEmpty() && (missing.isEmpty() || apply.headerChanged)) {
		refreshExcelElements(apply, column, types, elements);
	}
	createMissingExcelElements(apply, column, missing);
}

void Scene::dropStaleExcelElements(
		ExcelApply &apply,
		int column,
		const ColumnTypes &types,
		QList<Item::Excel*> &elements) {
	const auto &selected = apply.selected;
	const auto remove = [&](Item::Excel *excel) {
		takeOutExcelElement(apply, excel);
		dropFromExcelList(excel);
		elements.removeAll(excel);
	};
	// With replaceMode 1 the elements of a column new to this session stay. Otherwise they go,
	// except for an RFID element, which this pass spares but the two below can still remove.
	if (apply.options.replaceMode != 1
		&& Contains(selected->sessionNewColumns, column)) {
		for (const auto excel : Copy(elements)) {
			if (!excel->isRfidItem()) {
				remove(excel);
			}
		}
	}
	for (const auto excel : Copy(elements)) {
		// A kind that was removed and chosen again is matched by column and kind together, so the
		// same kind in another column is untouched.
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
}

void Scene::refreshExcelElements(
		ExcelApply &apply,
		int column,
		const ColumnTypes &types,
		const QList<Item::Excel*> &elements) {
	struct Change {
		Item::Excel *item = nullptr;
		int before = 0;
	};
	auto changes = std::map<Core::GraphicsType, std::vector<Change>>();
	auto after = std::map<Core::GraphicsType, int>();
	for (const auto excel : elements) {
		const auto kind = KindOf(excel);
		if (const auto text = excelTextFor(apply, column, kind)) {
			SetTextOn(excel, *text);
		}
		const auto entry = PlanEntry(apply.plan, column, kind);
		// A format of 0 asks for no change. With 2 wanted and the element at 1, the element moves
		// to 2; if it is already at 2, it is skipped and no undo request arises.
		const auto format = entry
			? entry->codeFormat
			: ValueIn(types, kind);
		if (format == 0
			|| format == excel->codeFormat()
			|| !IsCodeKind(kind)) {
			continue;
		}
		// The old value has to be read before setCodeFormat replaces it.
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
	// The property panel records each changed kind as its own undo entry.
	for (const auto &[kind, list] : changes) {
		auto request = CodePropertyUndoRequest();
		request.kind = int(kind);
		request.newValue = after[kind];
		request.oldSelected = apply.oldSelected;
		request.newSelected = apply.selected;
		for (const auto &change : list) {
			// Done after the element took the format, so the selection stores what the element now
			// reports.
			updateExcelItemCodeTypeToDataSelected(
				change.item,
				ElementCodeValue(change.item),
				apply.selected);
			// items and oldValues run in parallel: the same index in both belongs to one element.
			request.items.push_back(change.item);
			request.oldValues.push_back(change.before);
		}
		if (const auto rfid = dynamic_cast<Item::Rfid*>(list.front().item)) {
			// Storage area and text get equal old and new values, so the request describes a
			// change of format alone.
			request.oldStorageArea = request.newStorageArea
				= rfid->storageArea();
			request.oldText = request.newText = rfid->text();
		}
		_codePropertyUndoRequests.fire(std::move(request));
	}
}

void Scene::createMissingExcelElements(
		ExcelApply &apply,
		int column,
		const ColumnTypes &missing) {
	const auto continuous = (label().labelType == 1);
	for (const auto &map : missing) {
		for (auto i = map.begin(); i != map.end(); ++i) {
			const auto kind = i.key();
			// A label of type 1 takes no RFID element. The kind is skipped, and the flag makes
			// applyExcelText show a single toast at the end, however many columns asked for it.
			if (kind == Core::GraphicsType::Rfid && continuous) {
				apply.warnRfid = true;
				continue;
			}
			const auto entry = PlanEntry(apply.plan, column, kind);
			const auto text = excelTextFor(apply, column, kind).value_or(
				QString());
			const auto excel = addExcel(text, QPointF(), kind, false, false);
			if (!excel) {
				continue;
			}
			// Applies to the first element created in this apply, if it is a text and the scene
			// already had bound elements.
			if (!apply.itemsWereEmpty
				&& !apply.createdAny
				&& kind == Core::GraphicsType::Text) {
				if (const auto item = dynamic_cast<Item::Text*>(excel)) {
					item->setPixelSize(NewBoundTextPixelSize(
						sceneRect(),
						std::nullopt,
						text,
						true));
				}
			}
			apply.createdAny = true;
			// Column and format are set before addExcelTextItem fires _excelItemsChanged, so
			// listeners find them in place.
			excel->setExcelColumn(column);
			const auto format = entry ? entry->codeFormat : i.value();
			excel->setCodeFormat(format);
			addExcelTextItem(excel);
			apply.added.push_back(excel);
		}
	}
}

void Scene::releaseUnchosenExcelColumns(
		ExcelApply &apply,
		const std::vector<int> &columns) {
	for (const auto item : Copy(_excelItems)) {
		const auto excel = dynamic_cast<Item::Excel*>(item);
		if (!excel || Contains(columns, excel->excelColumn())) {
			continue;
		} else if (apply.options.replaceMode == 1) {
			// With replaceMode 1 the element and its twin stay on the label as unbound elements,
			// and only the link to the sheet is cut.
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
			dropFromExcelList(excel);
		} else {
			takeOutExcelElement(apply, excel);
			dropFromExcelList(excel);
		}
	}
}

void Scene::recordExcelApply(const ExcelApply &apply) {
	auto addedItems = QList<QGraphicsItem*>();
	for (const auto item : apply.added) {
		addedItems.push_back(item);
	}
	const auto record = apply.options.recordUndo;
	// Equal lists, as when both are empty, with an unchanged header leave nothing to undo.
	if (!record
		|| !_view
		|| (apply.removed == addedItems && !apply.headerChanged)) {
		retireTakenOutExcelElements(apply);
		return;
	}
	const auto held = [](const QList<QGraphicsItem*> &items) {
		auto result = QList<HeldItem>();
		for (const auto item : items) {
			result.push_back({ static_cast<Item::Base*>(item), false });
		}
		return result;
	};
	// The stack owns the command from here on. selectedItems() is evaluated before the selection
	// moves to the first new element, so the entry receives the earlier selection.
	_view->undoStack()->push(new Item::Command::ImportExcel(
		this,
		held(apply.removed),
		held(addedItems),
		apply.oldPath,
		apply.oldSelected,
		apply.oldRowIndex,
		apply.newPath,
		apply.newSelected,
		selectedItems(),
		_undoCallback));
	if (!apply.added.isEmpty()) {
		clearSelection();
		apply.added.front()->setSelected(true);
	}
}

void Scene::deselectRfidAmongSeveral() {
	const auto nowSelected = selectedItems();
	// A lone RFID element may stay selected; it is dropped only from a selection of two or more.
	if (nowSelected.size() > 1) {
		for (const auto item : nowSelected) {
			const auto base = dynamic_cast<Item::Base*>(item);
			if (base && base->isRfidItem()) {
				item->setSelected(false);
				break;
			}
		}
	}
}

void Scene::announceExcelSelection() {
	// An element kept selected may now show another workbook and cell:
	// the panels read the selection again, as after a change of it.
	if (_view) {
		Q_EMIT selectionChanged();
	}
}

} // namespace Graphics
