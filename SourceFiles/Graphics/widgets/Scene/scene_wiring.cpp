/*
 * Subscribes the scene to its elements' streams and switches the layout of a pair of bound texts.
 * The switch finds the text of each slot, ends any editing, works out the current layout as a
 * number from 0 to 3 and records the state before and after. The new layout is not written to the
 * texts here: it goes into one undo command, so a single undo step covers both texts.
 */
#include "Graphics/widgets/Scene/scene_wiring.h"

#include "Graphics/widgets/Scene/scene.h"

#include "Graphics/items/commands/bound_text_layout.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/view.h"
#include "rpl/rpl.h"

#include <QtWidgets/QUndoStack>

#include <cmath>

namespace Graphics {

void Scene::wireElement(Item::Base *item, bool followRect) {
	// Tied to the scene's lifetime, not the element's: an element taken out
	// by delete or undo keeps its consumers, so putting it back must not
	// wire it again.
	if (followRect) {
		item->rectChanges(
		) | rpl::with_next([=] {
			if (_view) {
				_view->updateRulerProjection();
			}
		}, _lifetime);
	}
	item->unlockRequests(
	) | rpl::with_next([=] {
		unlockByUndo(item);
	}, _lifetime);
	item->errors(
	) | rpl::with_next([=](Item::ItemError error) {
		itemErrorHandle(error);
	}, _lifetime);
}

void Scene::watchLockChanges(Item::Base *item) {
	item->lockChanges(
	) | rpl::with_next([=] {
		if (_view) {
			_view->fireLockNotice();
		}
	}, _lifetime);
}

void Scene::relayoutBoundTexts() {
	for (const auto item : itemList(false)) {
		const auto text = dynamic_cast<Item::Text*>(item);
		if (text && text->isBoundLayout()) {
			text->applyBoundGeometry();
		}
	}
}

Item::Command::BoundTextLayout::Snapshot CaptureBoundTextSnapshot(
		Item::Text *text) {
	auto result = Item::Command::BoundTextLayout::Snapshot();
	result.item = text;
	result.rotation = text->rotation();
	// A first-slot text follows isEditable() alone, even if its own editable() flag is off; a
	// bound second-slot text needs both to be true.
	result.editable = text->isEditable()
		&& (!text->isBoundLayout()
			|| text->boundSlot() != Item::Text::BoundSecond
			|| text->editable());
	result.text = text->text();
	result.edited = text->isEdited();
	result.selected = text->isSelected();
	result.style = text->captureBoundStyle();
	return result;
}

void Scene::applyBoundTextLayout(int layout) {
	if (layout < 0 || layout > 3 || views().isEmpty()) {
		return;
	}
	// A document with more than one text in a slot: the last one wins.
	auto first = static_cast<Item::Text*>(nullptr);
	auto second = static_cast<Item::Text*>(nullptr);
	for (const auto item : itemList(false)) {
		const auto text = dynamic_cast<Item::Text*>(item);
		if (!text || !text->isBoundLayout()) {
			continue;
		} else if (text->boundSlot() == Item::Text::BoundFirst) {
			first = text;
		} else if (text->boundSlot() == Item::Text::BoundSecond) {
			second = text;
		}
	}
	// Both are needed, since layouts 0 and 1 copy the first text into the second.
	if (!first || !second) {
		return;
	}
	// The snapshots below must see settled texts.
	for (const auto text : { first, second }) {
		text->leaveTextEditing();
		text->finishPendingFit();
	}
	// The second text's editable flag adds 2 and a turn beyond 90 degrees either way adds 1:
	// editable at 180 gives 3, not editable at 0 gives 0. The threshold spares an exact comparison
	// of angles.
	const auto current = (second->editable() ? 2 : 0)
		+ (std::abs(second->rotation()) > 90. ? 1 : 0);
	if (current == layout) {
		return;
	}
	const auto snapshots = [&] {
		return QList<Item::Command::BoundTextLayout::Snapshot>{
			CaptureBoundTextSnapshot(first),
			CaptureBoundTextSnapshot(second),
		};
	};
	auto state = Item::Command::BoundTextLayout::State();
	// Starting from the current state lets fields not set below, such as the selection, carry over
	// unchanged.
	auto target = snapshots();
	auto &one = target[0];
	auto &two = target[1];
	const auto wasEditable = second->editable();
	one.rotation = 0.;
	two.rotation = (layout == 1 || layout == 3) ? 180. : 0.;
	two.editable = (layout == 2 || layout == 3);
	// Layouts 0 and 1 make the second text repeat the first. Going from 0 to 2 gives it the
	// default text and style instead, while going from 2 to 3 keeps its own text and style.
	if (layout == 0 || layout == 1) {
		two.text = one.text;
		two.edited = one.edited;
		two.style = one.style;
	} else if (!wasEditable) {
		two.text = Item::Text::boundDefaultPlainText(Item::Text::BoundSecond);
		two.edited = true;
		two.style = Item::Text::BoundStyle();
	}
	// Only the target copy was changed so far, so a fresh capture still gives the state to return
	// to.
	state.before = snapshots();
	state.after = target;
	if (const auto stack = undoStack()) {
		stack->push(new Item::Command::BoundTextLayout(
			state,
			this,
			_undoCallback));
	}
}

} // namespace Graphics
