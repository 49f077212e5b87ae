// Stand-ins for the guide builders of a drag, which the canvas view calls
// and which are not built yet.
#include "Graphics/widgets/Scene/scene.h"

namespace Graphics {

void Scene::movingItemAuxiliaryLine() {
}

void Scene::moveItemsBeyondEdgeAuxiliaryLine() {
}

} // namespace Graphics
