#pragma once

#include "Graphics/items/commands/base.h"

#include <QtCore/QPointF>
#include <QtCore/QRectF>

namespace Graphics::Item::Command {

// The kind of shapes. A new kind brings its default rect; the first redo
// records where each shape stands so later redos put it back there.
class Shape final : public Base {
public:
	struct ShapeState {
		QList<QGraphicsItem*> items;
		QList<int> oldTypes;
		QList<QRectF> oldRects;
		int newType = 0;
		QList<QPointF> positions;
	};

	Shape(
		const ShapeState &state,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

private:
	QList<QGraphicsItem*> _items;
	QList<int> _oldTypes;
	QList<QRectF> _oldRects;
	int _newType = 0;
	QList<QPointF> _positions;

};

} // namespace Graphics::Item::Command
