#pragma once

#include "Graphics/items/commands/property.h"

namespace Graphics::Item::Command {

// The outline style of lines or shapes; the creator picks the member by
// the first item's kind.
struct LineStyle {
	using LineStyleState = PropertyState<int>;
	using State = LineStyleState;
	static constexpr auto kId = LineStyleId;
};

struct LineLineStyleTrait : LineStyle {
	static constexpr auto kName = "LineLineStyle";
	static void Apply(QGraphicsItem *item, int value);
};

struct ShapeLineStyleTrait : LineStyle {
	static constexpr auto kName = "ShapeLineStyle";
	static void Apply(QGraphicsItem *item, int value);
};

using LineLineStyle = PropertyCommand<LineLineStyleTrait>;
using ShapeLineStyle = PropertyCommand<ShapeLineStyleTrait>;

} // namespace Graphics::Item::Command
