/*
 * Locks items on redo and unlocks them on undo, or the reverse for UnlockItem, which differs in
 * its flag, text and id. Each pass writes one state to all elements in the list and keeps no
 * record of earlier ones, so the list should hold only items whose lock really changed.
 */
#include "Graphics/items/commands/lock_item.h"

#include "Graphics/items/item_base.h"

namespace Graphics::Item::Command {

LockItem::LockItem(
	const QList<QGraphicsItem*> &items,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: LockItem(items, true, "LockItem", scene, std::move(callback), parent) {
}

LockItem::LockItem(
	const QList<QGraphicsItem*> &items,
	bool lockOnRedo,
	const char *name,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, UndoText(name), std::move(callback), parent)
, _items(items)
, _lockOnRedo(lockOnRedo) {
}

void LockItem::lock(bool locked) {
	for (const auto item : _items) {
		if (const auto element = dynamic_cast<Element*>(item)) {
			element->setLocked(locked);
		}
	}
}

void LockItem::undo() {
	lock(!_lockOnRedo);
	Base::undo();
}

void LockItem::redo() {
	// QUndoStack::push runs redo at once, and that run ends here, before the base step.
	if (takeFirstRedo()) {
		return;
	}
	lock(_lockOnRedo);
	Base::redo();
}

int LockItem::id() const {
	return LockItemId;
}

void LockItem::updateMirrorItem(const MirrorMap &map) {
	Repoint(_items, map);
}

QList<QGraphicsItem*> LockItem::getItems() const {
	return _items;
}

UnlockItem::UnlockItem(
	const QList<QGraphicsItem*> &items,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: LockItem(items, false, "UnlockItem", scene, std::move(callback), parent) {
}

int UnlockItem::id() const {
	return UnlockItemId;
}

} // namespace Graphics::Item::Command
