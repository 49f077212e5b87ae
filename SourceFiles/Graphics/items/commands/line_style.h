#pragma once

#include "Graphics/items/commands/base.h"

namespace Graphics::Item::Command {

// The outline style of lines or shapes; the creator picks the variant by
// the first item's kind.
class LineStyle : public Base {
public:
	struct LineStyleState {
		QList<QGraphicsItem*> items;
		QList<int> oldStyles;
		int newStyle = 0;
	};

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

protected:
	LineStyle(
		const LineStyleState &state,
		const char *name,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent);

	// Other kinds and null entries are left alone.
	virtual void apply(QGraphicsItem *item, int value) = 0;

private:
	QList<QGraphicsItem*> _items;
	QList<int> _oldStyles;
	int _newStyle = 0;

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
