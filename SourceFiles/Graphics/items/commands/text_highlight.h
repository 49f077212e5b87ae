#pragma once

#include "Graphics/items/commands/property.h"

namespace Graphics::Item::Command {

// The page has highlighted the text before the push, so the push does
// nothing; a value other than 0 is on.
struct TextHighlightTrait {
	using TextHighlightState = PropertyState<int>;
	using State = TextHighlightState;
	static constexpr auto kName = "TextHighlight";
	static constexpr auto kId = TextHighlightId;
	static constexpr auto kSkipsFirstRedo = true;
	static void Apply(QGraphicsItem *item, int value);
};

using TextHighlight = PropertyCommand<TextHighlightTrait>;

} // namespace Graphics::Item::Command
