#include "Graphics/items/commands/rfid_property.h"

#include "Graphics/items/item_editor_context.h"
#include "Graphics/items/item_rfid.h"

namespace Graphics::Item::Command {

RfidProperty::RfidProperty(
	const RfidPropertyState &state,
	std::shared_ptr<Data::DataExcelSelected> oldExcelSelected,
	std::shared_ptr<Data::DataExcelSelected> newExcelSelected,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, UndoText("RfidProperty"), std::move(callback), parent)
, _state(state)
, _oldExcelSelected(std::move(oldExcelSelected))
, _newExcelSelected(std::move(newExcelSelected)) {
}

void RfidProperty::apply(bool undo) {
	const auto item = dynamic_cast<Graphics::Item::Rfid*>(_state.item);
	if (!item) {
		return;
	}
	if (item->isMatchExcel()) {
		sceneContext().setExcelSelected(undo
			? _oldExcelSelected
			: _newExcelSelected);
	}
	// Each stream fires only for a value that changes.
	item->setCodeFormat(undo ? _state.oldDataType : _state.newDataType);
	item->setStorageArea(undo
		? _state.oldStorageArea
		: _state.newStorageArea);
	item->setText(undo ? _state.oldContent : _state.newContent);
}

void RfidProperty::undo() {
	apply(true);
	Base::undo();
}

void RfidProperty::redo() {
	apply(false);
	Base::redo();
}

int RfidProperty::id() const {
	return RfidPropertyId;
}

void RfidProperty::updateMirrorItem(const MirrorMap &/*map*/) {
}

QList<QGraphicsItem*> RfidProperty::getItems() const {
	return { _state.item };
}

} // namespace Graphics::Item::Command
