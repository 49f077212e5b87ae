/*
 * Snapshots taken by record() at focus are matched in hand() with the elements passed on leaving,
 * which gives the bridge a single change.
 */
#include "RightBar/content_edit.h"

#include "Graphics/items/item_base.h"
#include "RightBar/property_change.h"

namespace RightBar {

void ContentEdit::record(Graphics::Item::Base *item) {
	if (!item->isLocked()) {
		_recorded.insert(item, { item->text(), item->rect() });
	}
}

void ContentEdit::hand(
		PropertyChange *bridge,
		const QList<Graphics::Item::Base*> &items,
		const QString &text) const {
	if (!bridge) {
		return;
	}
	auto handed = PropertyChange::Items();
	auto oldTexts = QList<QString>();
	auto oldRects = QList<QRectF>();
	auto newRects = QList<QRectF>();
	// Walks the current elements rather than the records, so a recorded element that is gone is
	// never dereferenced.
	for (const auto item : items) {
		const auto i = _recorded.constFind(item);
		if (i == _recorded.cend()) {
			continue;
		}
		// The four lists grow together, so one index means the same element in each.
		handed.push_back(item);
		oldTexts.push_back(i->text);
		oldRects.push_back(i->rect);
		newRects.push_back(item->rect());
	}
	if (!handed.isEmpty()) {
		bridge->onContentChanged(handed, oldTexts, text, oldRects, newRects);
	}
}

} // namespace RightBar
