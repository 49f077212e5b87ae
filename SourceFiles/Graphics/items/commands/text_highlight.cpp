#include "Graphics/items/commands/text_highlight.h"

#include "Graphics/items/item_text.h"

namespace Graphics::Item::Command {

void TextHighlightTrait::Apply(QGraphicsItem *item, int value) {
	if (const auto text = dynamic_cast<Graphics::Item::Text*>(item)) {
		text->setHighlightText(value != 0);
	}
}

} // namespace Graphics::Item::Command
