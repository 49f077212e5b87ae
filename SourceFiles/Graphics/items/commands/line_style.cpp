/*
 * Writes a line pattern into an item, with one trait for lines and one for shapes; an item that
 * fails the cast is left as it is.
 */
#include "Graphics/items/commands/line_style.h"

#include "Graphics/items/item_line.h"
#include "Graphics/items/item_shape.h"

namespace Graphics::Item::Command {

void LineLineStyleTrait::Apply(QGraphicsItem *item, int value) {
	if (const auto line = dynamic_cast<Graphics::Item::Line*>(item)) {
		line->setLinePattern(value);
	}
}

void ShapeLineStyleTrait::Apply(QGraphicsItem *item, int value) {
	if (const auto shape = dynamic_cast<Graphics::Item::Shape*>(item)) {
		shape->setLinePattern(value);
	}
}

} // namespace Graphics::Item::Command
