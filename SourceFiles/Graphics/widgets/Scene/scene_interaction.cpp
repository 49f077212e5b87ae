#include "Graphics/widgets/Scene/scene.h"

namespace Graphics {

rpl::producer<> Scene::mouseReleased() const {
	return _mouseReleased.events();
}

rpl::producer<QCursor> Scene::cursorRequests() const {
	return _cursorRequests.events();
}

rpl::producer<QPoint> Scene::scrollRequests() const {
	return _panOffset.events();
}

rpl::producer<QList<QGraphicsItem*>> Scene::selectionGeometryChanges() const {
	return _selectedItemsChanged.events();
}

rpl::producer<> Scene::selectionMoved() const {
	return _itemsMoved.events();
}

} // namespace Graphics
