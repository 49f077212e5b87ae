#pragma once

#include "Graphics/items/commands/property.h"

#include <QtCore/QPointF>
#include <QtCore/QRectF>

namespace Graphics::Item::Command {

// A shape's kind and its rect; the rect after the edit goes unused, as a
// new kind brings its default rect.
struct ShapeValue {
	int type = 0;
	QRectF rect;
};

// The kind of shapes. The first redo records where each shape stands so
// later redos put it back there.
class Shape final : public Property<PropertyState<ShapeValue>> {
public:
	using ShapeState = PropertyState<ShapeValue>;

	Shape(
		const QList<ShapeState> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void redo() override;

protected:
	void apply(const ShapeState &state, bool undo) override;

private:
	// Per record, empty until the first redo.
	QList<QPointF> _positions;

};

} // namespace Graphics::Item::Command
