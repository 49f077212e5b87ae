#include "Graphics/widgets/Scene/scene.h"

namespace Graphics {

void Scene::remove() {
	removeElem(false);
}

// The clipboard belongs to the interaction half, not built yet: these do
// nothing.
void Scene::copySelectedItem() {
}

void Scene::cutSelectedItem() {
}

void Scene::paste() {
}

} // namespace Graphics
