#include "Graphics/widgets/Scene/scene.h"

#include "Graphics/widgets/view.h"

#include <QtWidgets/QUndoStack>

namespace Graphics {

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

// Rotation, locking and mirror twins from the tool bar belong to the
// arranging half of the interaction, not built yet: these do nothing.
void Scene::clockwise() {
}

void Scene::anticlockwise() {
}

void Scene::mirror() {
}

void Scene::lock() {
}

void Scene::unlock() {
}

} // namespace Graphics
