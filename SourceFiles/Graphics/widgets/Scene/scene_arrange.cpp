/*
 * Turns, mirrors, locks and raises the selected elements, and steps through the undo history.
 * Turning and mirroring first pass one shared check that refuses the whole selection with a
 * warning, then gather the elements and leave the change itself to a command pushed on the undo
 * stack. Locking works the other way round: it changes the elements directly and records the step
 * afterwards. With no undo stack, turning and mirroring change nothing.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Graphics/items/commands/lock_item.h"
#include "Graphics/items/commands/mirror.h"
#include "Graphics/items/commands/rotate.h"
#include "Graphics/items/item_base.h"
#include "Graphics/widgets/view.h"
#include "lang/lang_keys.h"
#include "ui/widgets/toast.h"

#include <QtWidgets/QUndoStack>

#include <algorithm>

namespace Graphics {
namespace {

void Notice(const QString &text) {
	Ui::Toast::showToast(ToastParent(), text, Ui::Toast::Warning);
}

// Refuses, with its notice, a selection holding a locked element, a table
// or an RFID element.
[[nodiscard]] bool ArrangingAllowed(
		const Scene &scene,
		const QString &tableNotice,
		const QString &rfidNotice) {
	const auto selected = scene.selectedItemList(false);
	const auto kindSelected = [&](int kind) {
		return std::any_of(selected.begin(), selected.end(), [&](auto item) {
			return static_cast<Item::Base*>(item)->ID() == kind;
		});
	};
	// The checks run in this order and stop at the first hit, so a selection with both a locked
	// element and a table shows just the locked notice.
	if (scene.allSelectedContainLocked()) {
		Notice(tr::lng_existence_element_locked(tr::now));
		return false;
	} else if (kindSelected(Core::GraphicsType::Table)) {
		Notice(tableNotice);
		return false;
	} else if (kindSelected(Core::GraphicsType::Rfid)) {
		Notice(rfidNotice);
		return false;
	}
	return true;
}

// Both directions refuse what the clockwise button refuses: a table or an
// RFID element is turned neither way.
void Turn(Scene &scene, bool clockwise) {
	if (!ArrangingAllowed(
			scene,
			tr::lng_table_not_support_rotation(tr::now),
			tr::lng_rfid_not_support_rotation(tr::now))) {
		return;
	}
	auto state = Item::Command::Rotate::RotateState();
	state.clockwise = clockwise;
	// The list is read right after this call and the lambda captures by reference, so apply() has
	// to run it for the selected elements before it returns.
	scene.apply([&](Item::Base *item) {
		state.items.push_back(item);
	}, false, nullptr);
	const auto stack = scene.undoStack();
	// Nothing selected records no step that turns nothing.
	if (!stack || state.items.isEmpty()) {
		return;
	}
	// The step's undo callback marks the label unsaved.
	stack->push(new Item::Command::Rotate(
		state,
		&scene,
		scene.undoCallback()));
}

// Locking an element locks its twin too, so twins are not listed.
void SetLocked(Scene &scene, bool locked) {
	const auto items = scene.selectedItemList(true);
	// The elements change before the step exists. QUndoStack::push() calls the command's redo() at
	// once, so that first redo meets elements already in the wanted state.
	for (const auto item : items) {
		static_cast<Item::Base*>(item)->setLocked(locked);
	}
	const auto stack = scene.undoStack();
	if (items.isEmpty() || !stack) {
		return;
	} else if (locked) {
		stack->push(new Item::Command::LockItem(
			items,
			&scene,
			scene.undoCallback()));
	} else {
		stack->push(new Item::Command::UnlockItem(
			items,
			&scene,
			scene.undoCallback()));
	}
	scene.view()->setSaved(false);
}

} // namespace

void Scene::save() {
	if (_view) {
		_view->save(false, -1, false);
	}
}

void Scene::revocation() {
	const auto stack = undoStack();
	if (stack && stack->canUndo()) {
		stack->undo();
	}
}

void Scene::restore() {
	const auto stack = undoStack();
	if (stack && stack->canRedo()) {
		stack->redo();
	}
}

void Scene::viewData() {
}

void Scene::clockwise() {
	Turn(*this, true);
}

void Scene::anticlockwise() {
	Turn(*this, false);
}

// Sorts the selection into twins, mirrored and unmirrored elements, then pushes at most one
// command. An unmirrored element decides the case: with A, its twin and a plain B selected, the
// command gets B alone. The mirrored ones are handed over, with true, when nothing is unmirrored
// and a twin is selected as well.
void Scene::mirror() {
	if (!ArrangingAllowed(
			*this,
			tr::lng_table_not_support_mirror(tr::now),
			tr::lng_rfid_not_support_mirror(tr::now))) {
		return;
	}
	auto twins = QList<Item::Base*>();
	auto mirrored = QList<Item::Base*>();
	auto unmirrored = QList<Item::Base*>();
	for (const auto item : selectedItemList(false)) {
		const auto base = static_cast<Item::Base*>(item);
		// If there is a partner, the element counts as mirrored only while that partner is in a
		// scene, whatever mirrorId() says. Without a partner the id alone decides.
		const auto partner = base->mirrorPartner();
		if (base->isLocked()) {
			continue;
		} else if (base->getIsMirrorSelected()) {
			twins.push_back(base);
		} else if (partner
			? (partner->scene() != nullptr)
			: !base->mirrorId().isEmpty()) {
			mirrored.push_back(base);
		} else {
			unmirrored.push_back(base);
		}
	}
	const auto stack = undoStack();
	if (!stack) {
		return;
	} else if (!unmirrored.isEmpty()) {
		stack->push(new Item::Command::Mirror(
			this,
			unmirrored,
			false,
			_undoCallback));
	} else if (!twins.isEmpty() && !mirrored.isEmpty()) {
		stack->push(new Item::Command::Mirror(
			this,
			mirrored,
			true,
			_undoCallback));
	}
}

void Scene::lock() {
	SetLocked(*this, true);
}

void Scene::unlock() {
	SetLocked(*this, false);
}

void Scene::bringForward(QGraphicsItem *item) {
	// The cast gives null for a null item and for an item of another class, so both are ignored
	// just like a locked element.
	const auto base = dynamic_cast<Item::Base*>(item);
	if (!base || base->isLocked()) {
		return;
	}
	const auto z = calculateBringForwardZValue(base);
	base->setZValue(z);
	// The twin gets the same z value, so the pair stays at one height.
	if (const auto partner = base->mirrorPartner()) {
		partner->setZValue(z);
	}
}

} // namespace Graphics
