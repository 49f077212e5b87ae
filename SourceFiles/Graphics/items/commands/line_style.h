#pragma once

#include "Graphics/items/commands/property.h"

namespace Graphics::Item::Command {

// The outline style of lines or shapes; the creator picks the member by
// the first item's kind.
struct LineStyle {
	struct LineStyleState {
		QList<QGraphicsItem*> items;
		QList<int> oldStyles;
		int newStyle = 0;
	};
	using State = LineStyleState;
	using Value = int;
	static constexpr auto kId = LineStyleId;
	static constexpr auto kOldValues = &State::oldStyles;
	static constexpr auto kNewValue = &State::newStyle;
};

struct LineLineStyleTrait : LineStyle {
	static constexpr auto kName = "LineLineStyle";
	static void Apply(QGraphicsItem *item, int value);
};

struct ShapeLineStyleTrait : LineStyle {
	static constexpr auto kName = "ShapeLineStyle";
	static void Apply(QGraphicsItem *item, int value);
};

using LineLineStyle = SharedValueCommand<LineLineStyleTrait>;
using ShapeLineStyle = SharedValueCommand<ShapeLineStyleTrait>;

} // namespace Graphics::Item::Command
