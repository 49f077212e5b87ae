#pragma once

#include "Graphics/items/commands/change_size.h"

#include <map>

namespace Graphics::Item {
class Table;
} // namespace Graphics::Item

namespace Graphics::Item::Command {

// A table size typed into the tool bar: the grid's content rect takes
// the size, and every cell lays out anew until undone.
class ChangeTableSize final : public ChangeSize {
public:
	ChangeTableSize(
		const SizeState &state,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void undo() override;
	void redo() override;

private:
	std::map<long long, bool> _cellDrawStates;
	bool _captureCells = true;

};

// A table resized by its handle: the rect before and after, and the
// cells' draw flags from when the drag began.
class DragTableScale final : public Base {
public:
	DragTableScale(
		Graphics::Item::Table *item,
		QRectF oldRect,
		QRectF newRect,
		std::map<long long, bool> cellDrawStates,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

private:
	Graphics::Item::Table *_item = nullptr;
	QRectF _oldRect;
	QRectF _newRect;
	std::map<long long, bool> _cellDrawStates;

};

} // namespace Graphics::Item::Command
