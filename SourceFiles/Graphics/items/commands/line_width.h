#pragma once

#include "Graphics/items/commands/property.h"

namespace Graphics::Item::Command {

// The outline width of lines or shapes; the creator picks the member by
// the first item's kind.
struct LineWidth {
	struct LineWidthState {
		QList<QGraphicsItem*> items;
		QList<double> oldWidths;
		double newWidth = 0;
	};
	using State = LineWidthState;
	using Value = double;
	static constexpr auto kId = LineWidthId;
	static constexpr auto kOldValues = &State::oldWidths;
	static constexpr auto kNewValue = &State::newWidth;
};

struct LineLineWidthTrait : LineWidth {
	static constexpr auto kName = "LineLineWidth";
	static void Apply(QGraphicsItem *item, double value);
};

struct ShapeLineWidthTrait : LineWidth {
	static constexpr auto kName = "ShapeLineWidth";
	static void Apply(QGraphicsItem *item, double value);
};

using LineLineWidth = SharedValueCommand<LineLineWidthTrait>;
using ShapeLineWidth = SharedValueCommand<ShapeLineWidthTrait>;

} // namespace Graphics::Item::Command
