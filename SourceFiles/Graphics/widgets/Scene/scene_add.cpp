#include "Graphics/widgets/Scene/scene.h"

namespace Graphics {

// Turning and placing a new element for the print direction belong to
// the adding half of the interaction, not built yet: elements keep the
// upright place they were made with.
void Scene::initRotateByDirection(Item::Base *item) {
}

void Scene::initPositionByDirection(Item::Base *item) {
}

} // namespace Graphics
