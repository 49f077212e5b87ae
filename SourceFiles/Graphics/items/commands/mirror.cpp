/*
 * Adds or removes the mirror twins of items, with _removeOnRedo choosing which of the two redo
 * does and undo doing the other. Removing notes each twin's key and holds the twin; adding makes
 * new twins, maps the old keys to them and has the commands on the stack follow that map. Old
 * twins are freed only after that, since commands could still hold pointers to them until then.
 */
#include "Graphics/items/commands/mirror.h"

#include "Graphics/items/item_base.h"
#include "Graphics/items/item_editor_context.h"

#include <QtWidgets/QUndoStack>

namespace Graphics::Item::Command {

Mirror::Mirror(
	gsl::not_null<QGraphicsScene*> scene,
	const QList<Element*> &items,
	bool removeOnRedo,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, UndoText("Mirror"), std::move(callback), parent)
, _items(items)
, _removeOnRedo(removeOnRedo) {
}

Mirror::~Mirror() {
	FreeDetached(_detachedTwins);
}

void Mirror::remove() {
	_removedTwins.clear();
	auto out = QList<QGraphicsItem*>();
	for (const auto item : _items) {
		const auto twin = item ? item->mirrorPartner() : nullptr;
		if (!twin || item->mirrorId().isEmpty()) {
			continue;
		}
		_removedTwins.insert(MirrorKey(item), MirrorKey(twin));
		// A detached twin must not point at an item that may go first.
		twin->setMirrorPartner(nullptr);
		// A twin already outside the scene is owned by whoever took it.
		if (twin->scene()) {
			out.push_back(twin);
			_detachedTwins.push_back(twin);
		}
	}
	sceneContext().doDeleteNewItem(out);
	// Items skipped above lose their id and partner too.
	for (const auto item : _items) {
		if (item) {
			item->setMirrorId(QString());
			item->setMirrorPartner(nullptr);
		}
	}
}

void Mirror::add() {
	auto map = MirrorMap();
	auto replaced = QList<QGraphicsItem*>();
	for (const auto item : _items) {
		if (!item) {
			continue;
		}
		const auto current = item->mirrorPartner();
		if (current) {
			// Replaced like a removed twin, so that nothing keeps it.
			current->setMirrorPartner(nullptr);
			item->setMirrorPartner(nullptr);
			if (current->scene()) {
				sceneContext().doDeleteNewItem({ current });
				replaced.push_back(current);
			}
		}
		const auto twin = sceneContext().addMirrorItem(item);
		if (!twin) {
			continue;
		}
		if (current) {
			map.insert(MirrorKey(current), twin);
		}
		// Example: A had twin T1, which remove noted as A to T1. The new twin T2 gives the map
		// entry T1 to T2, and the commands then swap T1 for T2.
		const auto removed = _removedTwins.constFind(MirrorKey(item));
		if (removed != _removedTwins.cend()) {
			map.insert(removed.value(), twin);
		}
	}
	repointStack(map);

	// Only twins that every command has left are freed; the others stay
	// held until this command goes.
	auto freed = QList<QGraphicsItem*>();
	// The sum is a list of its own, so the loop can append to _detachedTwins as it goes.
	for (const auto twin : replaced + _detachedTwins) {
		if (map.contains(MirrorKey(twin)) && !freed.contains(twin)) {
			freed.push_back(twin);
		} else if (!_detachedTwins.contains(twin)) {
			_detachedTwins.push_back(twin);
		}
	}
	for (const auto twin : freed) {
		_detachedTwins.removeAll(twin);
	}
	FreeDetached(freed);
}

void Mirror::repointStack(const MirrorMap &map) {
	const auto stack = sceneContext().undoStack();
	if (!stack || map.isEmpty()) {
		return;
	}
	// Undone commands are counted too, so both sides of the stack's position are repointed;
	// commands not derived from Base are passed over.
	for (auto i = 0; i != stack->count(); ++i) {
		// The stack gives out const commands, but the pointers they hold must change.
		const auto command = const_cast<QUndoCommand*>(stack->command(i));
		if (const auto base = dynamic_cast<Base*>(command)) {
			base->updateMirrorItem(map);
		}
	}
}

void Mirror::undo() {
	if (_removeOnRedo) {
		add();
	} else {
		remove();
	}
	Base::undo();
}

void Mirror::redo() {
	if (_removeOnRedo) {
		remove();
	} else {
		add();
	}
	Base::redo();
}

int Mirror::id() const {
	return MirrorId;
}

QList<QGraphicsItem*> Mirror::getItems() const {
	auto result = QList<QGraphicsItem*>();
	for (const auto item : _items) {
		result.push_back(item);
	}
	return result;
}

} // namespace Graphics::Item::Command
