// Stand-ins for members of the scene that the canvas view calls and whose
// own half is not built yet: the interaction half's geometry helpers. They keep the scene's state
// consistent and nothing more.
#include "Graphics/widgets/Scene/scene.h"

#include <QtWidgets/QGraphicsItem>

namespace Graphics {

QRectF Scene::selectedItemsBoundRect(bool withoutMirrors) const {
	auto result = QRectF();
	for (const auto item : selectedItemList(withoutMirrors)) {
		result |= item->sceneBoundingRect();
	}
	return result;
}

void Scene::movingItemAuxiliaryLine() {
}

void Scene::moveItemsBeyondEdgeAuxiliaryLine() {
}

} // namespace Graphics
