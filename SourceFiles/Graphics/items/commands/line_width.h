#pragma once

#include "Graphics/items/commands/base.h"

namespace Graphics::Item::Command {

// The outline width of lines or shapes; the creator picks the variant by
// the first item's kind.
class LineWidth : public Base {
public:
	struct LineWidthState {
		QList<QGraphicsItem*> items;
		QList<double> oldWidths;
		double newWidth = 0;
	};

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

protected:
	LineWidth(
		const LineWidthState &state,
		const char *name,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent);

	// Other kinds and null entries are left alone.
	virtual void apply(QGraphicsItem *item, double value) = 0;

private:
	QList<QGraphicsItem*> _items;
	QList<double> _oldWidths;
	double _newWidth = 0;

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
