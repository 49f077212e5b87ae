#pragma once

#include "Graphics/items/commands/base.h"

namespace Graphics::Item::Command {

// A quarter turn of items about their centres.
class Rotate final : public Base {
public:
	struct RotateState {
		QList<QGraphicsItem*> items;
		bool clockwise = true;
	};

	Rotate(
		const RotateState &state,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

private:
	void turn(bool clockwise);

	QList<QGraphicsItem*> _items;
	bool _clockwise = true;

};

} // namespace Graphics::Item::Command
