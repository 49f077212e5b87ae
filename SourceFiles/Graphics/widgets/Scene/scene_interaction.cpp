/*
 * Hands out the producer side of the scene's event streams, so a subscriber can listen without
 * being able to fire. The scene fires them from its other methods; insertElement(), for instance,
 * requests the arrow cursor. An event stream keeps no value, so a subscriber gets only what is
 * fired after it subscribes.
 */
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

// Carries whether bound elements remain, so removing one of two still reports true.
rpl::producer<bool> Scene::excelItemsChanges() const {
	return _excelItemsChanged.events();
}

rpl::producer<int> Scene::excelRowCountChanges() const {
	return _excelRowCountChanged.events();
}

rpl::producer<int> Scene::excelColumnCountChanges() const {
	return _excelColumnCountChanged.events();
}

rpl::producer<int> Scene::excelRowIndexChanges() const {
	return _excelRowIndexChanged.events();
}

auto Scene::excelCodeTypeChanges() const
-> rpl::producer<std::tuple<Core::GraphicsType, int>> {
	return _excelCodeTypeChanged.events();
}

rpl::producer<QString> Scene::excelSelectedTextChanges() const {
	return _excelSelectedTextChanged.events();
}

auto Scene::codePropertyUndoRequests() const
-> rpl::producer<CodePropertyUndoRequest> {
	return _codePropertyUndoRequests.events();
}

auto Scene::undoNotifications() const
-> rpl::producer<std::pair<int, Item::Command::Action>> {
	return _undoNotified.events();
}

} // namespace Graphics
