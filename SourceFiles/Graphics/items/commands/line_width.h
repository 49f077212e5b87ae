#pragma once

#include "Graphics/items/commands/property.h"

namespace Graphics::Item::Command {

// The outline width of lines or shapes; the creator picks the member by
// the first item's kind.
struct LineWidth {
	using LineWidthState = PropertyState<double>;
	using State = LineWidthState;
	static constexpr auto kId = LineWidthId;
};

struct LineLineWidthTrait : LineWidth {
	static constexpr auto kName = "LineLineWidth";
	static void Apply(QGraphicsItem *item, double value);
};

struct ShapeLineWidthTrait : LineWidth {
	static constexpr auto kName = "ShapeLineWidth";
	static void Apply(QGraphicsItem *item, double value);
};

using LineLineWidth = PropertyCommand<LineLineWidthTrait>;
using ShapeLineWidth = PropertyCommand<ShapeLineWidthTrait>;

} // namespace Graphics::Item::Command
