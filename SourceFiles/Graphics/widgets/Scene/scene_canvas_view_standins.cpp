// Stand-ins for members of the scene that the canvas view calls and whose
// own halves are not built yet: the Excel binding's row preview and the
// interaction half's geometry helpers. They keep the scene's state
// consistent and nothing more.
#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_selected.h"

#include <QtWidgets/QGraphicsItem>

namespace Graphics {

void Scene::previewExcelText(int row) {
	if (!_excelDocument
		|| !_excelSelected
		|| row < 0
		|| row >= int(_excelSelected->selectedRows.size())) {
		return;
	}
	_excelRowIndex = row;
	_excelRowIndexChanged.fire_copy(row);
}

void Scene::clearExcelPreviewItems() {
}

double Scene::getAdaptiveLabelWidth(float scale, bool sceneUnits) {
	return double(_currentLabel.width);
}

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
