/*
 * Declares undo commands for resizing: by a given size, by dragging handles, by dragging a line's
 * end, and by switching automatic text size. Each stores plain before and after values next to a
 * raw item pointer, so one command can be undone and redone any number of times without reading
 * the earlier state from the canvas. Whoever creates a command must therefore record the old
 * values before the item changes. updateMirrorItem() has to reach each stored pointer, or a
 * command would keep pointing at a replaced twin.
 */
#pragma once

#include "Graphics/items/commands/base.h"

#include <QtCore/QLineF>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>

namespace Graphics::Item {
class Line;
} // namespace Graphics::Item

namespace Graphics::Item::Command {

// A size typed into the tool bar; the top-left corner stays.
class ChangeSize : public Base {
public:
	struct SizeState {
		QGraphicsItem *item = nullptr;
		QSizeF oldSize;
		QSizeF newSize;
		// Whether the width is fixed on each side; it travels with the size, as undoing a resize
		// must also bring back how the width behaves.
		bool oldFixedWidth = false;
		bool newFixedWidth = false;
	};

	ChangeSize(
		const SizeState &state,
		const QString &text,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

private:
	// Private while the fields are protected: a derived command can read or change the values but
	// applies them through undo() and redo().
	void apply(QSizeF size, bool fixedWidth);

protected:
	QGraphicsItem *_item = nullptr;
	QSizeF _oldSize;
	QSizeF _newSize;
	bool _oldFixedWidth = false;
	bool _newFixedWidth = false;

};

// A resize by the handles: the item already has its new geometry.
class DragScale final : public Base {
public:
	// Expects the item to be in its new state already, since the first redo() returns without
	// touching it.
	DragScale(
		QGraphicsItem *item,
		QRectF oldRect,
		QRectF newRect,
		bool oldFixedWidth,
		QPointF oldPos,
		QPointF newPos,
		double oldTextWidth,
		double newTextWidth,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

private:
	[[nodiscard]] bool apply(
		QPointF pos,
		const QRectF &rect,
		bool fixedWidth,
		double textWidth);

	QGraphicsItem *_item = nullptr;
	// Rects are in the item's own coordinates and positions in its parent's, so both are needed to
	// put a resized item back.
	QRectF _oldRect;
	QRectF _newRect;
	bool _oldFixedWidth = false;
	QPointF _oldPos;
	QPointF _newPos;
	// Used for text items only; other elements ignore both widths.
	double _oldTextWidth = 0.;
	double _newTextWidth = 0.;

};

// A line's end dragged: its line and rotation before and after.
class DragLineScale final : public Base {
public:
	DragLineScale(
		Graphics::Item::Line *item,
		QLineF oldLine,
		double oldRotation,
		QLineF newLine,
		double newRotation,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

private:
	// May become null when a twin is replaced by something that is not a line.
	Graphics::Item::Line *_item = nullptr;
	QLineF _oldLine;
	double _oldRotation = 0.;
	QLineF _newLine;
	double _newRotation = 0.;

};

// The automatic text size switch of text items.
class AutoPixelSize final : public Base {
public:
	struct AutoPixelSizeState {
		QGraphicsItem *item = nullptr;
		bool oldAuto = false;
		bool newAuto = false;
		// The size for whichever side has the automatic off; one value serves both directions.
		int pixelSize = 0;
	};

	AutoPixelSize(
		const QList<AutoPixelSizeState> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

private:
	void apply(bool undo);

	QList<AutoPixelSizeState> _states;

};

} // namespace Graphics::Item::Command
