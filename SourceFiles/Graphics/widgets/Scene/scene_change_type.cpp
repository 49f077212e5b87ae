/*
 * Swaps bound or serial-number elements for new ones of another kind and records the whole swap as
 * one undo step. The two change functions create a shared TypeChange, let apply() call editExcel()
 * or editSerialNumber() on the elements, and end in finishTypeChange(), which pushes the command.
 * The edit functions take an element off the scene, add its replacement in the same place, treat
 * its twin likewise and note both sides in _typeChange. Replaced elements stay alive for undo, but
 * an RFID element made and displaced within one change is deleted.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Graphics/items/commands/change_type.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/widgets/view.h"

#include <QtWidgets/QUndoStack>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Graphics {
namespace {

using ChangedItem = Item::Command::ChangeType::Item;

[[nodiscard]] bool IsCodeKind(Core::GraphicsType kind) {
	return (kind == Core::GraphicsType::QrCode)
		|| (kind == Core::GraphicsType::BarCode)
		|| (kind == Core::GraphicsType::Rfid);
}

[[nodiscard]] bool IsBound(const QGraphicsItem *item) {
	const auto excel = dynamic_cast<const Item::Excel*>(item);
	return excel && excel->isMatchExcel();
}

// Where and how high the replacement of an element of another kind goes.
struct Placement {
	QPointF position;
	double z = 0.;
	double rotation = 0.;
};

[[nodiscard]] Placement PlacementOf(
		Scene &scene,
		const Item::Excel *replaced,
		Core::GraphicsType kind) {
	// If either side of the swap is an RFID element, the old height is not carried over and a new
	// z value is generated for the kind being made.
	const auto rfid = (kind == Core::GraphicsType::Rfid)
		|| (replaced->ID() == Core::GraphicsType::Rfid);
	// The bounding rectangle is in the element's own coordinates, so its corner is mapped to the
	// scene before it can serve as a position there.
	return {
		replaced->mapToScene(replaced->boundingRect().topLeft()),
		rfid ? scene.generateNextZValue(int(kind)) : replaced->zValue(),
		replaced->rotation(),
	};
}

void Place(
		Item::Excel *made,
		const Placement &placement,
		Core::GraphicsType kind) {
	// The fraction is dropped: a z value of 7.6 becomes 7.
	made->setZValue(std::trunc(placement.z));
	// The RFID element covers the label whatever the element it replaces.
	if (kind != Core::GraphicsType::Rfid) {
		made->setRotation(placement.rotation);
	}
}

} // namespace

// One change of kind, from the first element to the undo step.
struct Scene::TypeChange {
	QList<ChangedItem> oldItems;
	QList<ChangedItem> newItems;
	// The binding as it was, taken once: undo brings it back.
	bool bindingTaken = false;
	QString path;
	std::shared_ptr<Data::DataExcelSelected> before;

	void takeBinding(const Scene &scene) {
		if (bindingTaken) {
			return;
		}
		// A flag marks the binding as taken because before may rightly be null, which could not be
		// told from not yet taken. Later calls must not overwrite it: by then the column kinds may
		// have changed.
		bindingTaken = true;
		const auto &document = scene._excelDocument;
		const auto &selected = scene._excelSelected;
		path = document ? document->path : QString();
		before = selected ? selected->copy() : nullptr;
	}
};

void Scene::changeItemsType(Core::GraphicsType kind) {
	// Set before apply(), because editExcel() returns at once without it. The lambdas capture by
	// value, so they need nothing from this function's frame.
	_typeChange = std::make_shared<TypeChange>();
	apply([=](Item::Base *item) {
		editExcel(item, kind);
	}, true, [=] {
		finishTypeChange();
	});
}

void Scene::changeSerialNumberItemsType(Core::GraphicsType kind) {
	_typeChange = std::make_shared<TypeChange>();
	apply([=](Item::Base *item) {
		editSerialNumber(item, kind);
	}, true, [=] {
		finishTypeChange();
	});
}

void Scene::editExcel(QGraphicsItem *item, Core::GraphicsType kind) {
	const auto element = dynamic_cast<Item::Base*>(item);
	if (!_typeChange || !element || element->ID() == int(kind)) {
		return;
	}
	auto &change = *_typeChange;
	// Taken before the RFID removal and the column update below, both of which alter what undo has
	// to bring back.
	change.takeBinding(*this);
	const auto excel = dynamic_cast<Item::Excel*>(element);
	if (!excel || !excel->isMatchExcel()) {
		return;
	}
	const auto column = excel->excelColumn();
	const auto text = safeExcelDisplayText(
		_excelDocument,
		_excelSelected,
		_excelRowIndex,
		column,
		kind);
	// Nothing has been taken off the label yet, so an element without a usable text simply stays
	// as it is.
	if (!text) {
		return;
	}
	if (kind == Core::GraphicsType::Rfid) {
		// The label holds one RFID element, so the present one leaves before the new one is added.
		if (const auto rfid = getRfidItem()) {
			takeOutRfidForTypeChange(rfid);
		}
	}
	const auto placement = PlacementOf(*this, excel, kind);
	_excelItems.removeAll(excel);
	_excelItemsChanged.fire(!_excelItems.isEmpty());
	// removeItem() gives ownership back to the caller, so excel stays valid: its twin state is
	// read below and the undo step keeps it.
	removeItem(excel);

	const auto made = addExcel(
		*text,
		placement.position,
		kind,
		excel->getIsMirrorSelected(),
		false);
	made->setExcelColumn(column);
	Place(made, placement, kind);
	addExcelTextItem(made);
	change.oldItems.push_back({ excel, false });
	change.newItems.push_back({ made, false });
	replaceTwinForTypeChange(excel, made, kind);

	if (!made->isMatchExcel() || !_excelSelected) {
		return;
	}
	removeExcelItemColSelTypes(column);
	// A column of -1, or one past the sheet's last, has no list of kinds to update. The swap
	// itself stands.
	if (column < 0 || column >= _excelSelected->sheetColTypes.size()) {
		return;
	}
	// Each entry maps one kind to its format. If the list still holds Text and a QrCode was made,
	// it gains { QrCode, codeFormat() }; if QrCode is already there, nothing is added. Kinds that
	// are not codes get format 0.
	auto kinds = _excelSelected->sheetColTypes[column];
	const auto madeKind = Core::GraphicsType(made->ID());
	const auto listed = std::any_of(
		kinds.begin(),
		kinds.end(),
		[&](const QMap<Core::GraphicsType, int> &map) {
			return !map.isEmpty() && map.firstKey() == madeKind;
		});
	if (!listed) {
		const auto format = IsCodeKind(madeKind) ? made->codeFormat() : 0;
		kinds.push_back({ { madeKind, format } });
	}
	_excelSelected->updateColSelectedType(column, kinds);
}

void Scene::editSerialNumber(QGraphicsItem *item, Core::GraphicsType kind) {
	const auto element = dynamic_cast<Item::Base*>(item);
	if (!_typeChange || !element || element->ID() == int(kind)) {
		return;
	}
	const auto excel = dynamic_cast<Item::Excel*>(element);
	if (!excel || !excel->isMatchSerialNumber()) {
		return;
	}
	auto &change = *_typeChange;
	if (kind == Core::GraphicsType::Rfid) {
		if (const auto rfid = getRfidItem()) {
			// A bound RFID element takes its column kinds with it: the
			// step brings the binding back with it, as a bound change.
			if (IsBound(rfid)) {
				change.takeBinding(*this);
			}
			takeOutRfidForTypeChange(rfid);
		}
	}
	const auto placement = PlacementOf(*this, excel, kind);
	removeItem(excel);

	const auto made = addExcel(
		excel->text(),
		placement.position,
		kind,
		excel->getIsMirrorSelected(),
		true);
	made->setSerialStart(excel->serialStart());
	made->setSerialIncrement(excel->serialIncrement());
	made->setSerialPrefix(excel->serialPrefix());
	made->setSerialSuffix(excel->serialSuffix());
	made->setSerialLength(excel->serialLength());
	made->setSerialIndex(excel->serialIndex());
	// Runs after the setters, so it works on the copied values, and before the twin is made from
	// this element.
	made->updateSerialNumberText();
	Place(made, placement, kind);
	change.oldItems.push_back({ excel, false });
	change.newItems.push_back({ made, false });
	replaceTwinForTypeChange(excel, made, kind);
	made->setMatchSerialNumber(true);
}

void Scene::takeOutRfidForTypeChange(Item::Rfid *rfid) {
	auto &change = *_typeChange;
	if (_excelItems.contains(rfid)) {
		_excelItems.removeAll(rfid);
		_excelItemsChanged.fire(!_excelItems.isEmpty());
		removeExcelItemColSelTypes(rfid->excelColumn());
	}
	removeItem(rfid);
	// An element that was on the label before the change goes to oldItems, so undo can bring it
	// back. One made by this change is dropped. Turning A and B into RFID makes R1 from A; B then
	// finds R1, which is deleted, and R2 replaces it. The step holds A and B as old and R2 alone
	// as new.
	const auto made = std::find_if(
		change.newItems.begin(),
		change.newItems.end(),
		[&](const ChangedItem &entry) { return entry.item == rfid; });
	if (made == change.newItems.end()) {
		change.oldItems.push_back({ rfid, false });
		return;
	}
	// Made earlier in this change: no step ever shows it, so it goes.
	change.newItems.erase(made);
	delete rfid;
}

void Scene::replaceTwinForTypeChange(
		Item::Base *replaced,
		Item::Excel *made,
		Core::GraphicsType kind) {
	const auto twin = replaced->mirrorPartner();
	// A twin that is not in a scene has nothing to replace and is left out of the step.
	if (replaced->mirrorId().isEmpty() || !twin || !twin->scene()) {
		return;
	}
	_typeChange->oldItems.push_back({ twin, false });
	removeItem(twin);
	// The RFID element is never mirrored: a twin would be a second one.
	if (kind == Core::GraphicsType::Rfid) {
		return;
	}
	if (const auto madeTwin = addMirrorItem(made)) {
		_typeChange->newItems.push_back({ madeTwin, false });
	}
}

void Scene::finishTypeChange() {
	// Clearing the member first ends the change, so a later call of an edit function does nothing
	// until a new one starts. The local pointer keeps the lists alive to the end of this function.
	const auto change = std::exchange(_typeChange, nullptr);
	if (!change || change->oldItems.isEmpty() || change->newItems.isEmpty()) {
		return;
	}
	// Taken after every element changed its column's kinds, so that redo
	// brings all of them back.
	const auto after = (change->bindingTaken && _excelSelected)
		? _excelSelected->copy()
		: nullptr;
	if (const auto stack = undoStack()) {
		stack->push(new Item::Command::ChangeType(
			this,
			change->oldItems,
			change->newItems,
			change->path,
			change->before,
			after,
			_excelRowIndex,
			_undoCallback));
	} else {
		// Without an undo stack no command takes over the replaced elements, so they are handed to
		// retireExcelItems() here.
		auto dropped = QList<Item::Base*>();
		for (const auto &entry : change->oldItems) {
			dropped.push_back(entry.item);
		}
		retireExcelItems(dropped);
	}
	if (_view) {
		// apply() leaves the saved mark alone: the swap changed the label.
		_view->setSaved(false);
		_view->updateContinuousLabelWidth(false);
	}
}

} // namespace Graphics
