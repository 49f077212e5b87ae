#include "Graphics/items/commands/text_highlight.h"

#include "Graphics/items/item_text.h"

namespace Graphics::Item::Command {

TextHighlight::TextHighlight(
	const QList<TextHighlightState> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Property(
	states,
	"TextHighlight",
	TextHighlightId,
	scene,
	std::move(callback),
	parent) {
}

void TextHighlight::redo() {
	if (!_firstRedoDone) {
		_firstRedoDone = true;
		return;
	}
	Property::redo();
}

void TextHighlight::apply(const TextHighlightState &state, bool undo) {
	if (const auto item = dynamic_cast<Graphics::Item::Text*>(state.item)) {
		item->setHighlightText((undo ? state.oldValue : state.newValue) != 0);
	}
}

} // namespace Graphics::Item::Command
