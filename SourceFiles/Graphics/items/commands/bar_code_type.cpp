/*
 * Applies one recorded state of a barcode edit, old values on undo and new ones on redo; a state
 * whose item is null or no barcode is skipped.
 */
#include "Graphics/items/commands/bar_code_type.h"

#include "Graphics/items/item_bar_code.h"

namespace Graphics::Item::Command {

using Graphics::Item::BarCode;

void BarCodeType::apply(const BarCodeTypeState &state, bool undo) {
	const auto item = dynamic_cast<BarCode*>(state.item);
	if (!item) {
		return;
	}
	takeExcelSelectedFor(item, undo);
	// The qualified name is needed: inside this class plain BarCodeType means the command itself.
	item->setBarCodeType(Graphics::Item::BarCodeType(undo
		? state.oldType
		: state.newType));
}

BarCodeTextPos::BarCodeTextPos(
	const QList<BarCodeTextPosState> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Property(
	states,
	"BarCodeTextPos",
	BarCodeTextPosId,
	scene,
	std::move(callback),
	parent) {
}

void BarCodeTextPos::apply(const BarCodeTextPosState &state, bool undo) {
	const auto item = dynamic_cast<BarCode*>(state.item);
	if (!item) {
		return;
	} else if (!undo) {
		item->setTextPos(state.newPos);
		return;
	}
	// The re-rendering refits the rect first; the old one wins.
	item->setTextPos(state.oldPos);
	item->setRect(state.oldRect, true);
	// The place goes last, so nothing the two calls above do to it remains.
	item->setPos(state.oldPoint);
}

} // namespace Graphics::Item::Command
