#include "Graphics/items/commands/import_excel.h"

#include "Data/data_excel_selected.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_editor_context.h"

#include <QtWidgets/QGraphicsItem>

namespace Graphics::Item::Command {
ImportExcel::ImportExcel(
	gsl::not_null<QGraphicsScene*> scene,
	const QList<Item> &oldItems,
	const QList<Item> &newItems,
	QString oldExcelPath,
	std::shared_ptr<Data::DataExcelSelected> oldSelected,
	int oldRowIndex,
	QString newExcelPath,
	std::shared_ptr<Data::DataExcelSelected> newSelected,
	const QList<QGraphicsItem*> &selection,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, UndoText("ImportExcel"), std::move(callback), parent)
, _oldItems(Held(oldItems))
, _newItems(Held(newItems))
, _oldExcelPath(std::move(oldExcelPath))
, _oldSelected(std::move(oldSelected))
, _oldRowIndex(oldRowIndex)
, _newExcelPath(std::move(newExcelPath))
, _newSelected(std::move(newSelected))
, _selectionBefore(selection)
, _selectionAfter(_newItems.isEmpty()
	? selection
	: QList<QGraphicsItem*>{ _newItems.front().item }) {
}

ImportExcel::~ImportExcel() {
	FreeRemoved(_oldItems + _newItems);
}

bool ImportExcel::headerFlagDiffers() const {
	return _oldSelected
		&& _newSelected
		&& (_oldSelected->firstRowAsHeader != _newSelected->firstRowAsHeader);
}

void ImportExcel::undo() {
	_showingNew = 0;
	swap(
		_oldItems,
		_newItems,
		{ _oldExcelPath, _oldSelected, _oldRowIndex, headerFlagDiffers() },
		true);
	Base::undo();
}

void ImportExcel::redo() {
	if (takeFirstRedo()) {
		return;
	}
	_showingNew = 1;
	swap(
		_newItems,
		_oldItems,
		{
			_newExcelPath,
			_newSelected,
			sceneContext().previousDataRow(),
			headerFlagDiffers(),
		},
		false);
	Base::redo();
}

int ImportExcel::id() const {
	return ImportExcelId;
}

void ImportExcel::updateMirrorItem(const MirrorMap &map) {
	Repoint(_oldItems, map);
	Repoint(_newItems, map);
	Repoint(_selectionBefore, map);
	Repoint(_selectionAfter, map);
}

QList<QGraphicsItem*> ImportExcel::getItems() const {
	return (_showingNew == 1) ? _selectionAfter : _selectionBefore;
}

} // namespace Graphics::Item::Command
