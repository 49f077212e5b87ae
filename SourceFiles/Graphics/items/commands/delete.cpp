#include "Graphics/items/commands/delete.h"

#include "Data/data_excel_selected.h"
#include "Graphics/items/item_editor_context.h"

#include <QtWidgets/QGraphicsItem>

namespace Graphics::Item::Command {

Delete::Delete(
	gsl::not_null<QGraphicsScene*> scene,
	const QList<QGraphicsItem*> &items,
	const QString &text,
	QString excelPath,
	std::shared_ptr<Data::DataExcelSelected> excelSelected,
	int excelRowIndex,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, text, std::move(callback), parent)
, _items(items)
, _excelPath(std::move(excelPath))
, _excelSelected(std::move(excelSelected))
, _excelRowIndex(excelRowIndex) {
}

Delete::~Delete() {
	// Undone, an item outside the scene was taken out by an older command
	// (an undone Add), which owns it.
	if (_detached) {
		FreeDetached(_items);
	}
}

void Delete::undo() {
	auto items = QList<QGraphicsItem*>();
	auto restore = false;
	for (const auto item : _items) {
		if (item && !item->scene()) {
			items.push_back(item);
			restore = restore || IsBound(item);
		}
	}
	sceneContext().doAddOldItem(
		items,
		_excelPath,
		_excelSelected,
		_excelRowIndex,
		restore);
	_detached = false;
	Base::undo();
}

void Delete::redo() {
	if (takeFirstRedo()) {
		return;
	}
	auto items = QList<QGraphicsItem*>();
	for (const auto item : _items) {
		if (item) {
			items.push_back(item);
		}
	}
	sceneContext().doDeleteNewItem(items);
	_detached = true;
	Base::redo();
}

int Delete::id() const {
	return DeleteId;
}

void Delete::updateMirrorItem(const MirrorMap &map) {
	Repoint(_items, map);
}

QList<QGraphicsItem*> Delete::getItems() const {
	return _items;
}

Cut::Cut(
	gsl::not_null<QGraphicsScene*> scene,
	const QList<QGraphicsItem*> &items,
	QString excelPath,
	std::shared_ptr<Data::DataExcelSelected> excelSelected,
	int excelRowIndex,
	Callback callback,
	QUndoCommand *parent)
: Delete(
	scene,
	items,
	UndoText("Cut"),
	std::move(excelPath),
	std::move(excelSelected),
	excelRowIndex,
	std::move(callback),
	parent) {
}

int Cut::id() const {
	return CutId;
}

} // namespace Graphics::Item::Command
