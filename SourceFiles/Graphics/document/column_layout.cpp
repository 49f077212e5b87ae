#include "Graphics/document/column_layout.h"

#include <algorithm>

namespace Graphics {
namespace {

// Moves `element` so that its rectangle has its left edge at `left` and
// its bottom edge at `bottom`.
void PlaceLeftBottom(ColumnElement &element, double left, double bottom) {
	element.moveBy(QPointF(
		left - element.bounds.left(),
		bottom - element.bounds.bottom()));
}

void StackDown(
		std::vector<ColumnElement> &elements,
		const std::optional<ColumnElement> &anchor,
		const ColumnLayoutRules &rules) {
	const auto &label = rules.label;
	auto x = 0.;
	auto y = 0.;
	// The column restarts at the top edge when the arrangement asks.
	const auto advance = [&](const ColumnElement &measured) {
		const auto height = measured.size.height();
		y += rules.step + (height - rules.inset);
		if (rules.vertical && label.bottom() <= y + height) {
			y = label.top();
		}
	};
	if (anchor) {
		x = anchor->position.x();
		y = anchor->position.y();
		advance(*anchor);
	}
	for (auto &element : elements) {
		element.moveTo(QPointF(x, y));
		advance(element);
	}
}

void RunUpInColumns(
		std::vector<ColumnElement> &elements,
		const std::optional<ColumnElement> &anchor,
		const ColumnLayoutRules &rules) {
	const auto &label = rules.label;
	auto x = label.left();
	auto y = label.bottom();
	auto line = 0.;
	const auto newColumn = [&] {
		x += rules.step + (line - rules.inset);
		if (x + line >= label.right()) {
			x = label.left();
		}
		y = label.bottom();
		line = 0.;
	};
	if (anchor) {
		x = anchor->bounds.left();
		y = anchor->bounds.bottom()
			- rules.along
			- (anchor->size.width() - rules.inset);
		line = std::max(anchor->size.height(), 0.);
		if (y <= label.top()) {
			newColumn();
		}
	}
	for (auto &element : elements) {
		PlaceLeftBottom(element, x, y);
		line = std::max(element.size.height(), line);
		y -= rules.along + (element.size.width() - rules.inset);
		if (y <= label.top()) {
			newColumn();
		}
	}
}

void RunAcross(
		std::vector<ColumnElement> &elements,
		const std::optional<ColumnElement> &anchor,
		const ColumnLayoutRules &rules) {
	const auto &label = rules.label;
	auto x = label.left();
	if (anchor) {
		const auto extent = std::max(anchor->size.height(), 0.);
		x = anchor->bounds.left() + rules.step + (extent - rules.inset);
		if (x + extent >= label.right()) {
			x = label.left();
		}
	}
	for (auto &element : elements) {
		const auto height = element.size.height();
		PlaceLeftBottom(element, x, label.bottom());
		const auto next = x + rules.step + (height - rules.inset);
		x = (next + height >= label.right()) ? label.left() : next;
	}
}

} // namespace

void LayOutColumns(
		std::vector<ColumnElement> &elements,
		const std::optional<ColumnElement> &anchor,
		const ColumnLayoutRules &rules) {
	if (!rules.turned) {
		StackDown(elements, anchor, rules);
	} else if (!rules.vertical) {
		RunUpInColumns(elements, anchor, rules);
	} else {
		RunAcross(elements, anchor, rules);
	}
}

} // namespace Graphics
