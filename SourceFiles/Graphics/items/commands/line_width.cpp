#include "Graphics/items/commands/line_width.h"

#include "Graphics/items/item_line.h"
#include "Graphics/items/item_shape.h"

namespace Graphics::Item::Command {

LineWidth::LineWidth(
	const LineWidthState &state,
	const char *name,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: SharedValue<double>(
	state.items,
	state.oldWidths,
	state.newWidth,
	name,
	LineWidthId,
	scene,
	std::move(callback),
	parent) {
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
