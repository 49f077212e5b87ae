/*
 * Switches items between stored old and new geometry or text size. In each command undo() and
 * redo() pick one side of the stored values, put it on the item and then call the base version,
 * which selects the items and runs the callback. The two drag commands skip the redo() that the
 * push makes, since the canvas already shows their result; the other two do their edit in that
 * very call. Item pointers are not owned here and are repointed when a mirror twin is re-created.
 */
#include "Graphics/items/commands/change_size.h"

#include "Graphics/items/item_font.h"
#include "Graphics/items/item_line.h"
#include "Graphics/items/item_text.h"

namespace Graphics::Item::Command {

ChangeSize::ChangeSize(
	const SizeState &state,
	const QString &text,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, text, std::move(callback), parent)
, _item(state.item)
, _oldSize(state.oldSize)
, _newSize(state.newSize)
, _oldFixedWidth(state.oldFixedWidth)
, _newFixedWidth(state.newFixedWidth) {
}

// Builds the target rect from the item's current top-left corner, so only the right and bottom
// edges move: with the corner at (2, 3), a size of 40 by 10 gives the rect (2, 3, 40, 10).
void ChangeSize::apply(QSizeF size, bool fixedWidth) {
	if (const auto element = dynamic_cast<Element*>(_item)) {
		const auto rect = QRectF(element->boundingRect().topLeft(), size);
		element->setIsFixedWidth(fixedWidth);
		element->setRect(rect, true);
	}
}

void ChangeSize::undo() {
	if (!_item) {
		return;
	}
	apply(_oldSize, _oldFixedWidth);
	Base::undo();
}

void ChangeSize::redo() {
	if (!_item) {
		return;
	}
	apply(_newSize, _newFixedWidth);
	Base::redo();
}

int ChangeSize::id() const {
	return ChangeSizeId;
}

void ChangeSize::updateMirrorItem(const MirrorMap &map) {
	Repoint(_item, map);
}

QList<QGraphicsItem*> ChangeSize::getItems() const {
	return { _item };
}

DragScale::DragScale(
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
	QUndoCommand *parent)
: Base(scene, UndoText("DragScale"), std::move(callback), parent)
, _item(item)
, _oldRect(oldRect)
, _newRect(newRect)
, _oldFixedWidth(oldFixedWidth)
, _oldPos(oldPos)
, _newPos(newPos)
, _oldTextWidth(oldTextWidth)
, _newTextWidth(newTextWidth) {
}

// Returns false when the item is null or not an element; undo() and redo() then leave out the
// selection and the callback as well.
bool DragScale::apply(
		QPointF pos,
		const QRectF &rect,
		bool fixedWidth,
		double textWidth) {
	const auto element = dynamic_cast<Element*>(_item);
	if (!element) {
		return false;
	}
	element->setPos(pos);
	element->setRect(rect, true);
	if (element->rotation() != 0.) {
		// The turn follows the new rect's centre.
		element->setTransformOriginPoint(element->boundingRect().center());
		element->setRotation(element->rotation());
	}
	// Comes after setRect(), because setting a rect with notification can fix the width by itself
	// and would override the recorded flag.
	element->setIsFixedWidth(fixedWidth);
	if (const auto text = dynamic_cast<Graphics::Item::Text*>(element)) {
		text->setTextWidth(textWidth);
	}
	const auto twin = element->mirrorPartner();
	// The twin is moved along only from an item that has a mirror id and is not flagged as
	// mirror-selected. It first takes this item's position, and moveMirrorItem() then works from
	// there.
	if (!element->mirrorId().isEmpty()
		&& !element->getIsMirrorSelected()
		&& twin) {
		twin->setPos(element->pos());
		twin->moveMirrorItem();
	}
	return true;
}

void DragScale::undo() {
	if (apply(_oldPos, _oldRect, _oldFixedWidth, _oldTextWidth)) {
		Base::undo();
	}
}

void DragScale::redo() {
	if (takeFirstRedo()) {
		return;
	}
	// A drag leaves the width fixed, so redo passes true and no new flag is stored; only undo
	// needs the recorded one.
	if (apply(_newPos, _newRect, true, _newTextWidth)) {
		Base::redo();
	}
}

int DragScale::id() const {
	return DragScaleId;
}

void DragScale::updateMirrorItem(const MirrorMap &map) {
	Repoint(_item, map);
}

QList<QGraphicsItem*> DragScale::getItems() const {
	return { _item };
}

DragLineScale::DragLineScale(
	Graphics::Item::Line *item,
	QLineF oldLine,
	double oldRotation,
	QLineF newLine,
	double newRotation,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, UndoText("DragLineScale"), std::move(callback), parent)
, _item(item)
, _oldLine(oldLine)
, _oldRotation(oldRotation)
, _newLine(newLine)
, _newRotation(newRotation) {
}

void DragLineScale::undo() {
	if (!_item) {
		return;
	}
	// The old line is given in the old rotation's frame.
	_item->resetRotation(_oldRotation);
	_item->setLine(_oldLine);
	Base::undo();
}

void DragLineScale::redo() {
	if (takeFirstRedo()) {
		return;
	}
	if (!_item) {
		return;
	}
	// The opposite order to undo(): the line is set while the old rotation is still in place, and
	// the rotation changes afterwards.
	_item->setLine(_newLine);
	_item->resetRotation(_newRotation);
	Base::redo();
}

int DragLineScale::id() const {
	return DragScaleId;
}

void DragLineScale::updateMirrorItem(const MirrorMap &map) {
	// Repoint() takes a reference to an element pointer, which a Line pointer cannot bind to,
	// hence the local copy. If the replacement is not a line, the cast gives null and later undo
	// and redo calls do nothing.
	auto item = static_cast<Element*>(_item);
	Repoint(item, map);
	_item = dynamic_cast<Graphics::Item::Line*>(item);
}

QList<QGraphicsItem*> DragLineScale::getItems() const {
	return { static_cast<Element*>(_item) };
}

AutoPixelSize::AutoPixelSize(
	const QList<AutoPixelSizeState> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, UndoText("AutoPixelSize"), std::move(callback), parent)
, _states(states) {
}

void AutoPixelSize::apply(bool undo) {
	for (const auto &state : _states) {
		const auto text = dynamic_cast<Graphics::Item::Text*>(state.item);
		if (!text) {
			continue;
		}
		const auto automatic = undo ? state.oldAuto : state.newAuto;
		text->setAutoPixelSize(automatic);
		// The stored size matters only on the side where automatic sizing is off. With oldAuto
		// false, newAuto true and pixelSize 24, undo switches the automatic off and sets 24 if the
		// font differs, while redo only switches it on. A bound follower is synced just when the
		// size really changed.
		if (!automatic && text->fontModel().pixelSize() != state.pixelSize) {
			text->setPixelSize(state.pixelSize);
			text->syncBoundFollowerText();
		}
	}
}

void AutoPixelSize::undo() {
	apply(true);
	Base::undo();
}

void AutoPixelSize::redo() {
	apply(false);
	Base::redo();
}

int AutoPixelSize::id() const {
	return AutoPixelSizeId;
}

void AutoPixelSize::updateMirrorItem(const MirrorMap &map) {
	for (auto &state : _states) {
		Repoint(state.item, map);
	}
}

QList<QGraphicsItem*> AutoPixelSize::getItems() const {
	auto result = QList<QGraphicsItem*>();
	for (const auto &state : _states) {
		result.push_back(state.item);
	}
	return result;
}

} // namespace Graphics::Item::Command
