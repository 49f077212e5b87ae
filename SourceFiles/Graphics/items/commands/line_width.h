#pragma once

#include "Graphics/items/commands/property.h"

namespace Graphics::Item::Command {

// The outline width of lines or shapes; the creator picks the variant by
// the first item's kind.
class LineWidth : public SharedValue<double> {
public:
	struct LineWidthState {
		QList<QGraphicsItem*> items;
		QList<double> oldWidths;
		double newWidth = 0;
	};

protected:
	LineWidth(
		const LineWidthState &state,
		const char *name,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent);

};

class LineLineWidth final : public LineWidth {
public:
	LineLineWidth(
		const LineWidthState &state,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

protected:
	void apply(QGraphicsItem *item, double value) override;

};

class ShapeLineWidth final : public LineWidth {
public:
	ShapeLineWidth(
		const LineWidthState &state,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

protected:
	void apply(QGraphicsItem *item, double value) override;

};

} // namespace Graphics::Item::Command
