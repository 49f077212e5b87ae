#pragma once

#include "Graphics/items/commands/base.h"

namespace Graphics::Item::Command {

// Creates or removes the mirror twins of items. Twins it takes out stay
// owned here until every command of the stack follows their successors,
// so no command is left with a freed twin.
class Mirror final : public Base {
public:
	Mirror(
		gsl::not_null<QGraphicsScene*> scene,
		const QList<Element*> &items,
		bool removeOnRedo,
		Callback callback,
		QUndoCommand *parent = nullptr);
	~Mirror();

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

private:
	void remove();
	void add();
	void repointStack(const MirrorMap &map);

	QList<Element*> _items;
	bool _removeOnRedo = false;
	// Item key to the key of the twin it had.
	QMap<quintptr, quintptr> _removedTwins;
	// Taken-out twins that commands of the stack may still name.
	QList<QGraphicsItem*> _detachedTwins;

};

} // namespace Graphics::Item::Command
