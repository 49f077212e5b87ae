#include "Graphics/items/commands/rfid_property.h"

#include "Graphics/items/item_rfid.h"

namespace Graphics::Item::Command {

void RfidProperty::updateMirrorItem(const MirrorMap &/*map*/) {
}

void RfidProperty::apply(const RfidPropertyState &state, bool undo) {
	const auto item = dynamic_cast<Graphics::Item::Rfid*>(state.item);
	if (!item) {
		return;
	}
	takeExcelSelectedFor(item, undo);
	// Each stream fires only for a value that changes.
	item->setCodeFormat(undo ? state.oldDataType : state.newDataType);
	item->setStorageArea(undo ? state.oldStorageArea : state.newStorageArea);
	item->setText(undo ? state.oldContent : state.newContent);
}

} // namespace Graphics::Item::Command
