/*
 * Writes a line width into an item, with one trait for lines and one for shapes; an item that
 * fails the cast is left as it is.
 */
#include "Graphics/items/commands/line_width.h"

#include "Graphics/items/item_line.h"
#include "Graphics/items/item_shape.h"

namespace Graphics::Item::Command {

void LineLineWidthTrait::Apply(QGraphicsItem *item, double value) {
	if (const auto line = dynamic_cast<Graphics::Item::Line*>(item)) {
		line->setLineWidth(value);
	}
}

void ShapeLineWidthTrait::Apply(QGraphicsItem *item, double value) {
	if (const auto shape = dynamic_cast<Graphics::Item::Shape*>(item)) {
		shape->setLineWidth(value);
	}
}

} // namespace Graphics::Item::Command
