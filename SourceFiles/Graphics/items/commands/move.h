#pragma once

#include "Graphics/items/commands/base.h"

#include <QtCore/QPair>
#include <QtCore/QPointF>
#include <QtGui/QVector2D>

namespace Graphics::Item::Command {

// What the scene hands to every move and alignment command. Label
// alignments are 1 left or top, 2 centre, 3 right or bottom, any other
// value none; an `oldLeft` of -9999 is none.
struct MoveState {
	QList<QGraphicsItem*> items;
	QList<QVector2D> offsets;
	int oldAlignH = -1;
	int oldAlignV = -1;
	int newAlignH = -1;
	int newAlignV = -1;
	double oldLeft = -9999.;
	bool skipFirstAlign = true;
};

// Moves items by offsets and keeps the label alignment of a bound item
// with them. Successive moves of one kind on the same items merge.
class Move : public Base {
public:
	Move(
		const MoveState &state,
		const QString &text,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	[[nodiscard]] bool mergeWith(const QUndoCommand *other) override;
	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

protected:
	Move(
		const MoveState &state,
		Identifier id,
		const char *name,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent);

private:
	Identifier _id = MoveId;
	QList<QGraphicsItem*> _items;
	QList<QVector2D> _offsets;
	int _oldAlignH = -1;
	int _oldAlignV = -1;
	int _newAlignH = -1;
	int _newAlignV = -1;
	double _oldLeft = -9999.;
	bool _skipFirstAlign = true;

};

// Items the user dragged: they already stand at their new place, so the
// push does nothing. Never merges.
class DragMove final : public Move {
public:
	DragMove(
		const MoveState &state,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void setSkipRedo(bool skip) {
		_skipRedo = skip;
	}

	void redo() override;
	[[nodiscard]] int id() const override;
	[[nodiscard]] bool mergeWith(const QUndoCommand *other) override;

private:
	bool _skipRedo = false;

};

#define TAVRIO_ALIGN_COMMAND(Name) \
class Name final : public Move { \
public: \
	Name( \
		const MoveState &state, \
		gsl::not_null<QGraphicsScene*> scene, \
		Callback callback, \
		QUndoCommand *parent = nullptr); \
};

TAVRIO_ALIGN_COMMAND(LeftAlignItem)
TAVRIO_ALIGN_COMMAND(TopAlignItem)
TAVRIO_ALIGN_COMMAND(RightAlignItem)
TAVRIO_ALIGN_COMMAND(BottomAlignItem)
TAVRIO_ALIGN_COMMAND(HCenterAlignItem)
TAVRIO_ALIGN_COMMAND(VCenterAlignItem)
TAVRIO_ALIGN_COMMAND(LeftAlignLabel)
TAVRIO_ALIGN_COMMAND(TopAlignLabel)
TAVRIO_ALIGN_COMMAND(RightAlignLabel)
TAVRIO_ALIGN_COMMAND(BottomAlignLabel)
TAVRIO_ALIGN_COMMAND(HCenterAlignLabel)
TAVRIO_ALIGN_COMMAND(VCenterAlignLabel)

#undef TAVRIO_ALIGN_COMMAND

// Even spacing of the selection; entries with a zero offset stay put.
class Equidistant final : public Base {
public:
	Equidistant(
		const QList<QPair<QGraphicsItem*, QPointF>> &entries,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

private:
	void shift(double sign);

	QList<QPair<QGraphicsItem*, QPointF>> _entries;

};

} // namespace Graphics::Item::Command
