#include "Graphics/items/commands/shape.h"

#include "Graphics/items/item_shape.h"

namespace Graphics::Item::Command {

Shape::Shape(
	const QList<ShapeState> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Property(states, "Shape", ShapeId, scene, std::move(callback), parent) {
}

void Shape::apply(const ShapeState &state, bool undo) {
	const auto shape = dynamic_cast<Graphics::Item::Shape*>(state.item);
	if (!shape) {
		return;
	}
	if (undo) {
		shape->setShapeType(Core::ShapeType(state.oldValue.type));
		shape->setRect(state.oldValue.rect, true);
	} else {
		shape->setShapeType(Core::ShapeType(state.newValue.type));
	}
}

void Shape::redo() {
	const auto record = _positions.isEmpty();
	const auto &list = states();
	for (auto i = 0; i != list.size(); ++i) {
		apply(list[i], false);
		const auto shape = dynamic_cast<Graphics::Item::Shape*>(list[i].item);
		if (record) {
			_positions.push_back(shape ? shape->pos() : QPointF());
		} else if (shape) {
			shape->setPos(_positions[i]);
		}
	}
	Base::redo();
}

} // namespace Graphics::Item::Command
