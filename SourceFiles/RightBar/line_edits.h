#pragma once

#include "RightBar/line_property.h"
#include "RightBar/property_change.h"

#include <QtCore/QList>

namespace RightBar {

// The line style and width edits of the pages whose items draw with a pen
// (lines and shapes). Each records one change for the unlocked items of
// the selection, with the values they had; locked items keep theirs.

template <typename Item>
void RecordLineStyle(
		gsl::not_null<PropertyChange*> bridge,
		const QList<Item*> &items,
		int index) {
	auto edited = PropertyChange::Items();
	auto olds = QList<int>();
	for (const auto item : items) {
		if (!item->isLocked()) {
			edited.push_back(item);
			olds.push_back(LineStyleIndexOfPen(item->pen()));
		}
	}
	if (!edited.isEmpty()) {
		bridge->onLineStyleChanged(edited, olds, index);
	}
}

// Nothing is recorded when no unlocked item changes width.
template <typename Item>
void RecordLineWidth(
		gsl::not_null<PropertyChange*> bridge,
		const QList<Item*> &items,
		double width) {
	auto edited = PropertyChange::Items();
	auto olds = QList<double>();
	auto changed = false;
	for (const auto item : items) {
		if (!item->isLocked()) {
			edited.push_back(item);
			olds.push_back(item->pen().widthF() - 2);
			changed = changed || (olds.back() != width);
		}
	}
	if (changed) {
		bridge->onLineWidthChanged(edited, olds, width);
	}
}

} // namespace RightBar
