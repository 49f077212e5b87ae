/*
 * Routes key presses and releases on the canvas. Both handlers ask guardKey() first, which leaves
 * clipboard and removal keys to a text being edited and swallows them in the cable-label editor.
 * Otherwise the scene copies, cuts and pastes on the press and deletes on the release, unless a
 * range of table cells is selected; then the base class gets the key.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Graphics/items/item_base.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_text.h"
#include "Workspace/canvas_factory.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>

namespace Graphics {
namespace {

constexpr auto kCableEditor = int(Workspace::EditorKind::Cable);

[[nodiscard]] bool IsClipboardKey(QKeyEvent *e) {
	return e->matches(QKeySequence::Copy)
		|| e->matches(QKeySequence::Cut)
		|| e->matches(QKeySequence::Paste);
}

[[nodiscard]] bool IsRemoveKey(QKeyEvent *e) {
	return (e->key() == Qt::Key_Backspace) || (e->key() == Qt::Key_Delete);
}

} // namespace

bool Scene::isTextEditedInPlace() const {
	const auto text = dynamic_cast<Item::Text*>(focusItem());
	return text && static_cast<const Item::Base*>(text)->isEditingText();
}

// Exactly one selected element, a table, qualifies; with a second element selected the keys act on
// whole elements again.
bool Scene::hasSelectedTableRange() const {
	const auto selected = selectedItemList(true);
	if (selected.size() != 1
		|| selected.front()->type() != Core::GraphicsType::Table) {
		return false;
	}
	const auto table = dynamic_cast<Item::Table*>(selected.front());
	return table && table->isSelectedRange();
}

// True when the guarded key is taken: by the text being edited, or
// swallowed by the cable-label editor.
bool Scene::guardKey(QKeyEvent *e, bool press) {
	if (!IsClipboardKey(e) && !IsRemoveKey(e)) {
		return false;
	} else if (isTextEditedInPlace()) {
		if (press) {
			QGraphicsScene::keyPressEvent(e);
		} else {
			QGraphicsScene::keyReleaseEvent(e);
		}
		return true;
	} else if (editorKind() == kCableEditor) {
		e->accept();
		return true;
	}
	return false;
}

void Scene::keyPressEvent(QKeyEvent *e) {
	if (guardKey(e, true)) {
		return;
	}
	// Pressing Ctrl records the selection as it stands, and any other key drops the record, so
	// Ctrl+C empties it at the C.
	if (e->key() == Qt::Key_Control) {
		_ctrlSelected = selectedItemList(false);
	} else {
		_ctrlSelected.clear();
	}
	if (hasSelectedTableRange()) {
		QGraphicsScene::keyPressEvent(e);
	} else if (e->matches(QKeySequence::Copy)) {
		copySelectedItem();
		e->accept();
	} else if (e->matches(QKeySequence::Cut)) {
		cutSelectedItem();
		e->accept();
	} else if (e->matches(QKeySequence::Paste)) {
		paste();
		e->accept();
	} else {
		// The key still goes to the base class after everything is selected, so the focused item
		// sees it too.
		if (e->matches(QKeySequence::SelectAll)) {
			selectAll();
		}
		QGraphicsScene::keyPressEvent(e);
	}
}

void Scene::keyReleaseEvent(QKeyEvent *e) {
	if (guardKey(e, false)) {
		return;
	}
	if (IsRemoveKey(e)) {
		if (!hasSelectedTableRange()) {
			// Deletion happens on release, never on the press.
			removeElem(true);
		}
	} else if (e->key() == Qt::Key_Control) {
		_ctrlSelected.clear();
	}
	QGraphicsScene::keyReleaseEvent(e);
}

} // namespace Graphics
