#include "Graphics/items/commands/line_style.h"

#include "Graphics/items/item_line.h"
#include "Graphics/items/item_shape.h"

#include <algorithm>

namespace Graphics::Item::Command {

LineStyle::LineStyle(
	const LineStyleState &state,
	const char *name,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, UndoText(name), std::move(callback), parent)
, _items(state.items)
, _oldStyles(state.oldStyles)
, _newStyle(state.newStyle) {
	Q_ASSERT(_oldStyles.size() >= _items.size());
}

void LineStyle::undo() {
	// A creator's short list of old values leaves the rest unchanged.
	const auto count = std::min(_items.size(), _oldStyles.size());
	for (auto i = 0; i != count; ++i) {
		if (_items[i]) {
			apply(_items[i], _oldStyles[i]);
		}
	}
	Base::undo();
}

void LineStyle::redo() {
	for (const auto item : _items) {
		if (item) {
			apply(item, _newStyle);
		}
	}
	Base::redo();
}

int LineStyle::id() const {
	return LineStyleId;
}

void LineStyle::updateMirrorItem(const MirrorMap &map) {
	Repoint(_items, map);
}

QList<QGraphicsItem*> LineStyle::getItems() const {
	return _items;
}

LineLineStyle::LineLineStyle(
	const LineStyleState &state,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: LineStyle(state, "LineLineStyle", scene, std::move(callback), parent) {
}

void LineLineStyle::apply(QGraphicsItem *item, int value) {
	if (const auto line = dynamic_cast<Graphics::Item::Line*>(item)) {
		line->setLinePattern(value);
	}
}

ShapeLineStyle::ShapeLineStyle(
	const LineStyleState &state,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: LineStyle(state, "ShapeLineStyle", scene, std::move(callback), parent) {
}

void ShapeLineStyle::apply(QGraphicsItem *item, int value) {
	if (const auto shape = dynamic_cast<Graphics::Item::Shape*>(item)) {
		shape->setLinePattern(value);
	}
}

} // namespace Graphics::Item::Command
