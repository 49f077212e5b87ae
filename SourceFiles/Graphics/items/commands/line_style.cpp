#include "Graphics/items/commands/line_style.h"

#include "Graphics/items/item_line.h"
#include "Graphics/items/item_shape.h"

namespace Graphics::Item::Command {

LineStyle::LineStyle(
	const LineStyleState &state,
	const char *name,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: SharedValue<int>(
	state.items,
	state.oldStyles,
	state.newStyle,
	name,
	LineStyleId,
	scene,
	std::move(callback),
	parent) {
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
