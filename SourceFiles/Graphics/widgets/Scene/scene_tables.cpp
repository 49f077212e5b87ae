#include "Graphics/widgets/Scene/scene.h"

#include "Graphics/items/item_table.h"

namespace Graphics {

Item::Table *Scene::addTable(QPointF position) {
	clearSelection();
	const auto result = Item::Table::createDefault().release();
	result->setPos(position);
	insertElement(result);
	wireTableReactions(result);
	return result;
}

void Scene::removeTable(Item::Table *table) {
	if (!table || table->scene() != this) {
		return;
	}
	// The scene's deletion takes the selection: let it be the table alone,
	// whatever else was selected and whether the table itself was.
	clearSelection();
	table->setSelected(true);
	removeElem(false);
}

} // namespace Graphics
