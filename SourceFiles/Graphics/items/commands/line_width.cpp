#include "Graphics/items/commands/line_width.h"

#include "Graphics/items/item_line.h"
#include "Graphics/items/item_shape.h"

#include <algorithm>

namespace Graphics::Item::Command {

LineWidth::LineWidth(
	const LineWidthState &state,
	const char *name,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, UndoText(name), std::move(callback), parent)
, _items(state.items)
, _oldWidths(state.oldWidths)
, _newWidth(state.newWidth) {
	Q_ASSERT(_oldWidths.size() >= _items.size());
}

void LineWidth::undo() {
	// A creator's short list of old values leaves the rest unchanged.
	const auto count = std::min(_items.size(), _oldWidths.size());
	for (auto i = 0; i != count; ++i) {
		if (_items[i]) {
			apply(_items[i], _oldWidths[i]);
		}
	}
	Base::undo();
}

void LineWidth::redo() {
	for (const auto item : _items) {
		if (item) {
			apply(item, _newWidth);
		}
	}
	Base::redo();
}

int LineWidth::id() const {
	return LineWidthId;
}

void LineWidth::updateMirrorItem(const MirrorMap &map) {
	Repoint(_items, map);
}

QList<QGraphicsItem*> LineWidth::getItems() const {
	return _items;
}

LineLineWidth::LineLineWidth(
	const LineWidthState &state,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: LineWidth(state, "LineLineWidth", scene, std::move(callback), parent) {
}

void LineLineWidth::apply(QGraphicsItem *item, double value) {
	if (const auto line = dynamic_cast<Graphics::Item::Line*>(item)) {
		line->setLineWidth(value);
	}
}

ShapeLineWidth::ShapeLineWidth(
	const LineWidthState &state,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: LineWidth(state, "ShapeLineWidth", scene, std::move(callback), parent) {
}

void ShapeLineWidth::apply(QGraphicsItem *item, double value) {
	if (const auto shape = dynamic_cast<Graphics::Item::Shape*>(item)) {
		shape->setLineWidth(value);
	}
}

} // namespace Graphics::Item::Command
