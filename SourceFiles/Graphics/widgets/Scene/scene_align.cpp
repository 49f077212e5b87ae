#include "Graphics/widgets/Scene/scene.h"

namespace Graphics {

// Alignment and even spacing belong to the alignment half of the
// interaction, not built yet: these do nothing.
void Scene::align() {
}

void Scene::moveLeft() {
}

void Scene::moveHorCenter() {
}

void Scene::moveRight() {
}

void Scene::moveTop() {
}

void Scene::moveVerCenter() {
}

void Scene::moveBottom() {
}

void Scene::arrangeEquidistant(bool horizontal) {
}

} // namespace Graphics
