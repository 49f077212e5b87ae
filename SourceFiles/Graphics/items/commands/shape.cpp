#include "Graphics/items/commands/shape.h"

#include "Graphics/items/item_shape.h"

namespace Graphics::Item::Command {

Shape::Shape(
	const ShapeState &state,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, UndoText("Shape"), std::move(callback), parent)
, _items(state.items)
, _oldTypes(state.oldTypes)
, _oldRects(state.oldRects)
, _newType(state.newType)
, _positions(state.positions) {
	Q_ASSERT(_oldTypes.size() >= _items.size());
	Q_ASSERT(_oldRects.size() >= _items.size());
}

void Shape::undo() {
	// A creator's short lists leave the items without entries alone.
	for (auto i = 0; i != _items.size(); ++i) {
		const auto shape = dynamic_cast<Graphics::Item::Shape*>(_items[i]);
		if (!shape || i >= _oldTypes.size() || i >= _oldRects.size()) {
			continue;
		}
		shape->setShapeType(Core::ShapeType(_oldTypes[i]));
		shape->setRect(_oldRects[i], true);
	}
	Base::undo();
}

void Shape::redo() {
	const auto record = _positions.isEmpty();
	auto n = 0;
	for (const auto item : _items) {
		const auto shape = dynamic_cast<Graphics::Item::Shape*>(item);
		if (!shape) {
			continue;
		}
		shape->setShapeType(Core::ShapeType(_newType));
		if (record) {
			_positions.push_back(shape->pos());
		} else if (n < _positions.size()) {
			shape->setPos(_positions[n]);
		}
		++n;
	}
	Base::redo();
}

int Shape::id() const {
	return ShapeId;
}

void Shape::updateMirrorItem(const MirrorMap &map) {
	Repoint(_items, map);
}

QList<QGraphicsItem*> Shape::getItems() const {
	return _items;
}

} // namespace Graphics::Item::Command
