#pragma once

#include "Graphics/items/commands/property.h"

namespace Graphics::Item::Command {

// The outline style of lines or shapes; the creator picks the variant by
// the first item's kind.
class LineStyle : public SharedValue<int> {
public:
	struct LineStyleState {
		QList<QGraphicsItem*> items;
		QList<int> oldStyles;
		int newStyle = 0;
	};

protected:
	LineStyle(
		const LineStyleState &state,
		const char *name,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent);

};

class LineLineStyle final : public LineStyle {
public:
	LineLineStyle(
		const LineStyleState &state,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

protected:
	void apply(QGraphicsItem *item, int value) override;

};

class ShapeLineStyle final : public LineStyle {
public:
	ShapeLineStyle(
		const LineStyleState &state,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

protected:
	void apply(QGraphicsItem *item, int value) override;

};

} // namespace Graphics::Item::Command
