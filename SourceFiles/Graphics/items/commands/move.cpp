/*
 * Moves items by recorded offsets, added on redo and taken away on undo. Excel items are then
 * lined up with the scene edges by an alignment pair, the new one on redo and the old one on undo,
 * which overrides the offset on an aligned axis. The align commands reuse Move with their own id
 * and text, while Equidistant keeps its own pairs of item and offset.
 */
#include "Graphics/items/commands/move.h"

#include "Graphics/items/item_excel.h"

#include <QtWidgets/QGraphicsScene>

namespace Graphics::Item::Command {
namespace {

// Marks _oldLeft as unset; undo then leaves the left edge alone.
constexpr auto kNoLeft = -9999.;

[[nodiscard]] bool IsAlignment(int value) {
	return (value >= 1 && value <= 3);
}

[[nodiscard]] QRectF PaintedInScene(const Graphics::Item::Excel *item) {
	return item->mapToScene(item->paintRect()).boundingRect();
}

// Lines the painted rect of a bound item up with the label edges and
// stores the pair in it.
void PlaceByAlignment(Graphics::Item::Excel *item, int h, int v) {
	const auto scene = item->scene();
	if (scene) {
		const auto S = scene->sceneRect();
		auto R = PaintedInScene(item);
		// With a scene from 0 to 100 and a painted rect from 20 to 60, 1 moves by -20, 2 by 50 -
		// 40 = 10 and 3 by 100 - 60 = 40. Any other value moves nothing.
		switch (h) {
		case 1: item->moveBy(S.left() - R.left(), 0.); break;
		case 2: item->moveBy(S.center().x() - R.center().x(), 0.); break;
		case 3: item->moveBy(S.right() - R.right(), 0.); break;
		}
		R = PaintedInScene(item);
		switch (v) {
		case 1: item->moveBy(0., S.top() - R.top()); break;
		case 2: item->moveBy(0., S.center().y() - R.center().y()); break;
		case 3: item->moveBy(0., S.bottom() - R.bottom()); break;
		}
	}
	item->setHorizontalAlign(IsAlignment(h) ? h : 0);
	item->setVerticalAlign(IsAlignment(v) ? v : 0);
}

} // namespace

Move::Move(
	const MoveState &state,
	const QString &text,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, text, std::move(callback), parent)
, _items(state.items)
, _offsets(state.offsets)
, _oldAlignH(state.oldAlignH)
, _oldAlignV(state.oldAlignV)
, _newAlignH(state.newAlignH)
, _newAlignV(state.newAlignV)
, _oldLeft(state.oldLeft)
, _skipFirstAlign(state.skipFirstAlign) {
}

Move::Move(
	const MoveState &state,
	Identifier id,
	const char *name,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Move(state, UndoText(name), scene, std::move(callback), parent) {
	// Set in the body because a delegating constructor can initialise no members of its own.
	_id = id;
}

void Move::redo() {
	const auto count = std::min(_items.size(), _offsets.size());
	for (auto i = 0; i != count; ++i) {
		const auto item = _items[i];
		if (!item) {
			continue;
		}
		item->setPos(item->pos() + _offsets[i].toPointF());
		const auto excel = dynamic_cast<Graphics::Item::Excel*>(item);
		if (!_skipFirstAlign && excel) {
			PlaceByAlignment(excel, _newAlignH, _newAlignV);
		}
	}
	// Cleared after the loop, so the skip covers all items of the first redo.
	_skipFirstAlign = false;
	Base::redo();
}

void Move::undo() {
	const auto count = std::min(_items.size(), _offsets.size());
	for (auto i = 0; i != count; ++i) {
		const auto item = _items[i];
		if (!item) {
			continue;
		}
		item->setPos(item->pos() - _offsets[i].toPointF());
		const auto excel = dynamic_cast<Graphics::Item::Excel*>(item);
		if (!excel) {
			continue;
		}
		PlaceByAlignment(excel, _oldAlignH, _oldAlignV);
		// The alignment may have set another left edge, so this comes last: an old left of 12 and
		// a painted left of 15 move the item by -3.
		if (_oldLeft != kNoLeft) {
			excel->moveBy(_oldLeft - PaintedInScene(excel).left(), 0.);
		}
	}
	Base::undo();
}

int Move::id() const {
	return _id;
}

// Merges a later move of the same items in the same order, so one undo takes both back. Offsets
// (2, 0) and (3, 1) become (5, 1); the items already stand there, as the stack runs redo before it
// asks for a merge.
bool Move::mergeWith(const QUndoCommand *other) {
	if (other->id() != id()) {
		return false;
	}
	const auto move = dynamic_cast<const Move*>(other);
	if (!move
		|| move->_items != _items
		|| move->_offsets.size() != _offsets.size()) {
		return false;
	}
	for (auto i = 0; i != _offsets.size(); ++i) {
		_offsets[i] += move->_offsets[i];
	}
	return true;
}

void Move::updateMirrorItem(const MirrorMap &map) {
	Repoint(_items, map);
}

QList<QGraphicsItem*> Move::getItems() const {
	return _items;
}

DragMove::DragMove(
	const MoveState &state,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Move(state, DragMoveId, "DragMove", scene, std::move(callback), parent) {
}

// A set flag swallows one redo, base step included; the next one moves the items.
void DragMove::redo() {
	if (_skipRedo) {
		_skipRedo = false;
		return;
	}
	Move::redo();
}

int DragMove::id() const {
	return DragMoveId;
}

bool DragMove::mergeWith(const QUndoCommand */*other*/) {
	return false;
}

// For LeftAlignItem this needs an identifier LeftAlignItemId and hands the name "LeftAlignItem" to
// UndoText.
#define TAVRIO_ALIGN_COMMAND(Name) \
Name::Name( \
	const MoveState &state, \
	gsl::not_null<QGraphicsScene*> scene, \
	Callback callback, \
	QUndoCommand *parent) \
: Move(state, Name##Id, #Name, scene, std::move(callback), parent) { \
}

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

namespace {

[[nodiscard]] QString EquidistantText(
		const QList<QPair<QGraphicsItem*, QPointF>> &entries) {
	// One nonzero x is enough for the horizontal text; an empty list gives the vertical one.
	const auto horizontal = std::any_of(
		entries.begin(),
		entries.end(),
		[](const auto &entry) { return entry.second.x() != 0.; });
	return horizontal
		? QStringLiteral("Horizontal equidistant")
		: QStringLiteral("Vertical equidistant");
}

} // namespace

Equidistant::Equidistant(
	const QList<QPair<QGraphicsItem*, QPointF>> &entries,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, EquidistantText(entries), std::move(callback), parent)
, _entries(entries) {
}

void Equidistant::shift(double sign) {
	for (const auto &[item, offset] : _entries) {
		if (item && !offset.isNull()) {
			item->setPos(item->pos() + offset * sign);
		}
	}
}

void Equidistant::undo() {
	shift(-1.);
	Base::undo();
}

void Equidistant::redo() {
	shift(1.);
	Base::redo();
}

int Equidistant::id() const {
	return EquidistantId;
}

void Equidistant::updateMirrorItem(const MirrorMap &map) {
	// By reference, so that the stored pointers change; the offsets stay.
	for (auto &entry : _entries) {
		Repoint(entry.first, map);
	}
}

QList<QGraphicsItem*> Equidistant::getItems() const {
	auto result = QList<QGraphicsItem*>();
	for (const auto &entry : _entries) {
		result.push_back(entry.first);
	}
	return result;
}

} // namespace Graphics::Item::Command
