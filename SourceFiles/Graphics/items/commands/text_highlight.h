#pragma once

#include "Graphics/items/commands/property.h"

namespace Graphics::Item::Command {

// The page has highlighted the text before the push, so the push does
// nothing; a value other than 0 is on.
class TextHighlight final : public Property<PropertyState<int>> {
public:
	using TextHighlightState = PropertyState<int>;

	TextHighlight(
		const QList<TextHighlightState> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void redo() override;

protected:
	void apply(const TextHighlightState &state, bool undo) override;

private:
	bool _firstRedoDone = false;

};

} // namespace Graphics::Item::Command
