#include "Graphics/items/commands/change_type.h"

#include "Data/data_excel_selected.h"
#include "Graphics/items/item_editor_context.h"

#include <QtWidgets/QGraphicsItem>

namespace Graphics::Item::Command {
ChangeType::ChangeType(
	gsl::not_null<QGraphicsScene*> scene,
	const QList<Item> &oldItems,
	const QList<Item> &newItems,
	QString excelPath,
	std::shared_ptr<Data::DataExcelSelected> oldSelected,
	std::shared_ptr<Data::DataExcelSelected> newSelected,
	int excelRowIndex,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, UndoText("ChangeType"), std::move(callback), parent)
, _oldItems(Held(oldItems))
, _newItems(Held(newItems))
, _excelPath(std::move(excelPath))
, _oldSelected(std::move(oldSelected))
, _newSelected(std::move(newSelected))
, _excelRowIndex(excelRowIndex)
, _oldGraphicsItems(Items(_oldItems))
, _newGraphicsItems(Items(_newItems)) {
}

ChangeType::~ChangeType() {
	FreeRemoved(_oldItems + _newItems);
}

void ChangeType::undo() {
	_showingNew = 0;
	swap(
		_oldItems,
		_newItems,
		{ _excelPath, _oldSelected, _excelRowIndex, false },
		true);
	Base::undo();
}

void ChangeType::redo() {
	if (takeFirstRedo()) {
		return;
	}
	_showingNew = 1;
	swap(
		_newItems,
		_oldItems,
		{
			_excelPath,
			_newSelected,
			sceneContext().previousDataRow(),
			false,
		},
		false);
	Base::redo();
}

int ChangeType::id() const {
	return ChangeTypeId;
}

void ChangeType::updateMirrorItem(const MirrorMap &map) {
	Repoint(_oldItems, map);
	Repoint(_newItems, map);
	Repoint(_oldGraphicsItems, map);
	Repoint(_newGraphicsItems, map);
}

QList<QGraphicsItem*> ChangeType::getItems() const {
	return (_showingNew == 1) ? _newGraphicsItems : _oldGraphicsItems;
}

} // namespace Graphics::Item::Command
