#include "Graphics/items/commands/rotate.h"

#include "Graphics/items/item_base.h"

namespace Graphics::Item::Command {

Rotate::Rotate(
	const RotateState &state,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, UndoText("Rotate"), std::move(callback), parent)
, _items(state.items)
, _clockwise(state.clockwise) {
}

void Rotate::turn(bool clockwise) {
	for (const auto item : _items) {
		if (const auto element = dynamic_cast<Element*>(item)) {
			element->rotate(clockwise);
		}
	}
}

void Rotate::undo() {
	turn(!_clockwise);
	Base::undo();
}

void Rotate::redo() {
	turn(_clockwise);
	Base::redo();
}

int Rotate::id() const {
	return RotateId;
}

void Rotate::updateMirrorItem(const MirrorMap &map) {
	Repoint(_items, map);
}

QList<QGraphicsItem*> Rotate::getItems() const {
	return _items;
}

} // namespace Graphics::Item::Command
