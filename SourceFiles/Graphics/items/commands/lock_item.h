/*
 * Declares an undo step that sets the lock of a group of items, and its counterpart for unlocking,
 * which passes a false flag to the protected constructor and so swaps what undo and redo write.
 */
#pragma once

#include "Graphics/items/commands/base.h"

namespace Graphics::Item::Command {

// The scene has changed the lock already, so the push does nothing.
class LockItem : public Base {
public:
	LockItem(
		const QList<QGraphicsItem*> &items,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

protected:
	LockItem(
		const QList<QGraphicsItem*> &items,
		bool lockOnRedo,
		const char *name,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent);

private:
	void lock(bool locked);

	QList<QGraphicsItem*> _items;
	// The state redo sets; undo sets its negation, so with false redo unlocks and undo locks.
	bool _lockOnRedo = true;

};

class UnlockItem final : public LockItem {
public:
	UnlockItem(
		const QList<QGraphicsItem*> &items,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	[[nodiscard]] int id() const override;

};

} // namespace Graphics::Item::Command
