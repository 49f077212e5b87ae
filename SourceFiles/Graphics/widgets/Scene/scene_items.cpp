/*
 * Adds, removes and restores the scene's elements and keeps the Excel binding in step with them. A
 * deletion by the user enters removeElem(bool), which copies the binding, lets removeElem(list)
 * take out the unlocked elements and prune their columns, and then pushes an undo command holding
 * the earlier state. doAddOldItem() works the other way and puts back elements, columns and row.
 * Both directions share _excelItems, _excelSelected and _excelRowIndex. Mirror twins, stacking
 * values and the tracking of unsaved changes are handled here as well.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Database/global.h"
#include "Graphics/items/commands/delete.h"
#include "Graphics/items/commands/lock_item.h"
#include "Graphics/items/item_address.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_image.h"
#include "Graphics/items/item_line.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_serial_number.h"
#include "Graphics/items/item_shape.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_text.h"
#include "Graphics/items/item_time.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "core/graphics_type.h"
#include "rpl/rpl.h"
#include "Workspace/canvas_factory.h"

#include <QtCore/QScopedValueRollback>
#include <QtGui/QImage>
#include <QtCore/QFileInfo>
#include <QtCore/QUuid>
#include <QtGui/QPainter>
#include <QtWidgets/QUndoStack>

#include <algorithm>

namespace Graphics {
namespace {

constexpr auto kMaxTemplateName = 30;
constexpr auto kCableEditor = int(Workspace::EditorKind::Cable);

[[nodiscard]] bool IsUpdatingClock(Item::Base *item) {
	const auto time = dynamic_cast<Item::Time*>(item);
	return time && time->isClockUpdating();
}

// An element of the Excel type counts as bound only while its match flag is set; otherwise it is
// treated like any plain element.
[[nodiscard]] Item::Excel *BoundExcel(QGraphicsItem *item) {
	const auto excel = dynamic_cast<Item::Excel*>(item);
	return (excel && excel->isMatchExcel()) ? excel : nullptr;
}

[[nodiscard]] bool Contains(const std::vector<int> &list, int value) {
	return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

Item::Base *AsElement(QGraphicsItem *item) {
	return dynamic_cast<Item::Base*>(item);
}

// For a rotated element this is the upright rectangle around it: one painted 100 by 20 and turned
// by 90 degrees gives 20 by 100.
QRectF PaintedInScene(const Item::Base *item) {
	return item->mapRectToScene(item->paintRect());
}

void Scene::selectAll() {
	for (const auto item : itemList(false)) {
		item->setSelected(true);
	}
}

Item::Rfid *Scene::getRfidItem() const {
	for (const auto item : itemList(false)) {
		if (static_cast<Item::Base*>(item)->ID() == Core::GraphicsType::Rfid) {
			return dynamic_cast<Item::Rfid*>(item);
		}
	}
	return nullptr;
}

// Returns null when the label already has an RFID element, so the result has to be checked.
// Otherwise the scene owns the new element.
Item::Rfid *Scene::addRfid() {
	if (getRfidItem()) {
		return nullptr;
	}
	clearSelection();
	const auto result = new Item::Rfid();
	result->setZValue(generateNextZValue(Core::GraphicsType::Rfid));
	addItem(result);
	result->resetRect(sceneRect());
	clearSaved(result);
	result->setSelected(true);
	if (_view) {
		_view->setSaved(false);
	}
	return result;
}

void Scene::removeRfidItemByUndo() {
	// An RFID element refuses to join a selection, so the others go first,
	// whatever the stacking order.
	const auto items = itemList(false);
	for (const auto item : items) {
		if (static_cast<Item::Base*>(item)->ID() != Core::GraphicsType::Rfid) {
			item->setSelected(false);
		}
	}
	for (const auto item : items) {
		if (static_cast<Item::Base*>(item)->ID() == Core::GraphicsType::Rfid) {
			item->setSelected(true);
		}
	}
	removeElem(false);
}

void Scene::refreshRfidItemSize(QRectF rect) {
	if (_refreshingRfid) {
		return;
	}
	// A nested call made while resetRect() runs returns at once. The guard resets the flag on
	// every way out, including the return inside the loop.
	const auto guard = QScopedValueRollback<bool>(_refreshingRfid, true);
	for (const auto item : itemList(false)) {
		const auto base = static_cast<Item::Base*>(item);
		if (base->ID() != Core::GraphicsType::Rfid) {
			continue;
		} else if (const auto rfid = dynamic_cast<Item::Rfid*>(base)) {
			rfid->resetRect(rect);
			return;
		}
	}
}

bool Scene::isPrintScene() const {
	return _printScene;
}

void Scene::removeElem(bool keepEditing) {
	const auto stack = undoStack();
	// The cable-label editor deletes nothing from its canvas.
	if (!stack || editorKind() == kCableEditor) {
		return;
	}
	auto items = QList<QGraphicsItem*>();
	for (const auto item : selectedItemList(false)) {
		const auto base = static_cast<Item::Base*>(item);
		if (!(keepEditing && base->isEditingText())) {
			items.push_back(item);
		}
	}
	// Undo restores the binding as it is before the columns are pruned.
	const auto path = _excelDocument ? _excelDocument->path : QString();
	// A copy is needed because removeElem(items) drops columns from the shared object in place.
	const auto selected = _excelSelected ? _excelSelected->copy() : nullptr;
	const auto row = _excelRowIndex;
	removeElem(items);
	auto removed = QList<QGraphicsItem*>();
	for (const auto item : items) {
		// Locked elements are passed over and stay in the scene. Only those that really left it
		// may go into the command, or undo would restore something that was never removed.
		if (!item->scene()) {
			removed.push_back(item);
		}
	}
	if (removed.isEmpty()) {
		return;
	}
	// removeItem() has handed the elements to the caller, and the command now keeps them for undo.
	// Its first redo(), run by push(), finds them already out of the scene.
	stack->push(new Item::Command::Delete(
		this,
		removed,
		QStringLiteral("Delete item"),
		path,
		selected,
		row,
		_undoCallback));
}

void Scene::removeElem(const QList<QGraphicsItem*> &items) {
	auto columnsChanged = false;
	auto removed = false;
	for (const auto item : items) {
		const auto base = dynamic_cast<Item::Base*>(item);
		if (!base || base->isLocked()) {
			continue;
		}
		auto column = -1;
		if (const auto excel = BoundExcel(item)) {
			// Taken off the list before the count below, so that the element being removed does
			// not keep its own column alive.
			_excelItems.removeAll(item);
			_excelItemsChanged.fire(!_excelItems.isEmpty());
			column = excel->excelColumn();
			removeExcelItemColSelTypes(column);
		}
		if (item->scene()) {
			item->scene()->removeItem(item);
			removed = true;
		}
		// Counts the other elements bound to the same column. With two elements on column 2,
		// removing the first leaves 1 and the column stays selected; removing the second leaves 0
		// and the column is dropped.
		auto left = 0;
		if (column >= 0) {
			for (const auto other : _excelItems) {
				const auto excel = BoundExcel(other);
				if (excel && excel->excelColumn() == column) {
					++left;
				}
			}
		}
		if (!left) {
			columnsChanged = true;
			if (_excelSelected) {
				_excelSelected->removeColSelected(column);
			}
		}
		--_pasteCount;
	}
	// The counter goes down for every unlocked element, pasted or not, so it can fall below zero
	// and is brought back here.
	_pasteCount = std::max(_pasteCount, 0);
	if (columnsChanged) {
		_excelColumnCountChanged.fire(_excelSelected
			? int(_excelSelected->selectedColumns.size())
			: 0);
	}
	if (removed && _view) {
		_view->setSaved(false);
	}
}

void Scene::doDeleteNewItem(const QList<QGraphicsItem*> &items) {
	if (items.isEmpty()) {
		return;
	}
	removeElem(items);
	if (!_excelSelected || _excelSelected->selectedRows.empty()) {
		_excelRowCountChanged.fire(0);
	}
}

// With restoreBinding the workbook, selection and row are put back before the elements, because
// their texts are read from that state. Without it the current binding stays and only the elements
// return.
void Scene::doAddOldItem(
		const QList<QGraphicsItem*> &items,
		const QString &path,
		std::shared_ptr<Data::DataExcelSelected> selected,
		int row,
		bool restoreBinding) {
	auto list = items;
	if (restoreBinding) {
		// If the workbook is no longer on disk, the document already loaded stays in use.
		if (!path.isEmpty() && QFileInfo(path).isFile()) {
			_excelDocument = std::make_shared<Data::DataExcelDocument>(path, false);
		}
		const auto wasHeader = _excelSelected
			? _excelSelected->firstRowAsHeader
			: true;
		const auto isHeader = selected ? selected->firstRowAsHeader : true;
		// Copied, so that later changes to the live selection do not reach the state the caller
		// keeps.
		_excelSelected = selected ? selected->copy() : nullptr;
		// Remembers the row being left for previousDataRow(), so it has to come before the new
		// index is set.
		_excelPreviewRowMarker = _excelRowIndex;
		_excelRowIndex = std::max(0, row);
		// No elements were passed, but a different header setting can change the cell texts, so
		// every Excel element on the scene is refreshed.
		if (list.isEmpty() && wasHeader != isHeader) {
			for (const auto item : itemList(false)) {
				if (dynamic_cast<Item::Excel*>(item)) {
					list.push_back(item);
				}
			}
		}
	}
	for (const auto item : list) {
		if (!item) {
			continue;
		}
		const auto excel = BoundExcel(item);
		if (excel && _excelDocument && _excelSelected) {
			const auto column = excel->excelColumn();
			// An empty result leaves the element with the text it has.
			if (const auto text = safeExcelDisplayText(
					_excelDocument,
					_excelSelected,
					_excelRowIndex,
					column,
					Core::GraphicsType(excel->ID()))) {
				excel->setText(*text);
			}
			// Undoes the pruning done by removeElem(). The check keeps a column used by two
			// elements from being selected twice.
			if (column >= 0
				&& !Contains(_excelSelected->selectedColumns, column)) {
				_excelSelected->setColSelected(column);
			}
			addExcelTextItem(excel);
		} else if (excel && _excelSelected) {
			// No workbook to read the cell from: the element keeps its
			// text rather than being lost from the label.
			addExcelTextItem(excel);
		}
		// Elements gathered only for a refresh are already in the scene and must not be added
		// again.
		if (!item->scene()) {
			addItem(item);
		}
	}
	_excelRowCountChanged.fire(_excelSelected
		? int(_excelSelected->selectedRows.size())
		: 0);
	_excelRowIndexChanged.fire_copy(_excelRowIndex);
}

// The twin is built from the serialized element, and the two are linked both ways by pointer and
// by a fresh common id. Returns null for a null element or when the twin cannot be created.
Item::Base *Scene::addMirrorItem(Item::Base *item) {
	if (!item) {
		return nullptr;
	}
	const auto twin = newItem(
		item->serialization(),
		1.f,
		_excelRowIndex + 1,
		false,
		false,
		true);
	if (!twin) {
		return nullptr;
	}
	const auto id = QUuid::createUuid().toString();
	item->setMirrorId(id);
	twin->setMirrorId(id);
	item->setMirrorPartner(twin);
	twin->setMirrorPartner(item);
	twin->setIsMirrorSelected(true);
	// The origin is in the twin's own coordinates, so its position is subtracted from the label's
	// centre. With the centre at (200, 100) and the twin at (50, 40) the origin is (150, 60), and
	// a half turn carries the twin's corner to (350, 160), opposite the original.
	twin->setTransformOriginPoint(sceneRect().center() - twin->pos());
	twin->setRotation(item->rotation() + 180.);
	addItem(twin);
	twin->moveMirrorItem();
	twin->setSelected(true);
	twin->setZValue(item->zValue());
	twin->setFlag(QGraphicsItem::ItemIsMovable, false);
	itemZValueChanged(twin);
	wireElement(twin, false);
	clearSaved(twin);
	return twin;
}

int Scene::previousDataRow() const {
	return _excelPreviewRowMarker;
}

QUndoStack *Scene::undoStack() const {
	return _view ? _view->undoStack() : nullptr;
}

void Scene::setExcelSelected(
		std::shared_ptr<Data::DataExcelSelected> selected) {
	_excelSelected = std::move(selected);
}

double Scene::generateNextZValue(int kind) const {
	auto elements = std::vector<std::pair<int, double>>();
	for (const auto item : itemList(false)) {
		elements.emplace_back(
			static_cast<Item::Base*>(item)->ID(),
			item->zValue());
	}
	return NextZValue(kind, elements);
}

// Subscribes to the element's changes for as long as the scene's lifetime. A running clock, or the
// twin of one, changes by itself, and that must not mark the label as unsaved.
void Scene::clearSaved(Item::Base *item) {
	item->changes() | rpl::with_next([=] {
		if (Global::isQuitingApp() || !_view) {
			return;
		} else if (IsUpdatingClock(item)
			|| IsUpdatingClock(item->mirrorPartner())) {
			return;
		} else if (item->scene() == this) {
			_view->elementChanged();
		} else {
			_view->setSaved(false);
		}
	}, _lifetime);
}

// Locked elements are left alone, as are twins on request. `finish` runs once at the end, even if
// nothing was changed.
void Scene::apply(
		Fn<void(Item::Base*)> change,
		bool excludeTwins,
		Fn<void()> finish) {
	for (const auto item : selectedItemList(false)) {
		const auto base = static_cast<Item::Base*>(item);
		if (base->isLocked()
			|| (excludeTwins && base->getIsMirrorSelected())) {
			continue;
		}
		change(base);
	}
	if (finish) {
		finish();
	}
}

void Scene::setCurrentLabel(Core::Label label) {
	if (label.templateName.size() > kMaxTemplateName) {
		label.templateName = label.templateName.left(kMaxTemplateName);
	}
	// Read before the label is replaced, so the background is updated only when the preview really
	// differs.
	const auto previewUrl = _currentLabel.previewUrl;
	const auto previewLocalPath = _currentLabel.previewLocalPath;
	_currentLabel = label;
	// Both cached sizes were measured on the previous label; zero makes the next request measure
	// again.
	_initialTextPixelSize = 0;
	_initialItemHeightLimit = 0.;
	_labelTemplate->bindLabel(_currentLabel, true);
	if (previewUrl != _currentLabel.previewUrl
		|| previewLocalPath != _currentLabel.previewLocalPath) {
		updateBackground();
	}
}

} // namespace Graphics
