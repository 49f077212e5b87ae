#include "Graphics/items/commands/add.h"

#include "Data/data_excel_selected.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_editor_context.h"

namespace Graphics::Item::Command {

Add::Add(
	gsl::not_null<QGraphicsScene*> scene,
	const QList<Item> &items,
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

Add::Add(
	gsl::not_null<QGraphicsScene*> scene,
	const QList<Item> &items,
	QString excelPath,
	std::shared_ptr<Data::DataExcelSelected> excelSelected,
	Callback callback,
	QUndoCommand *parent)
: Add(
	scene,
	items,
	UndoText("Add"),
	std::move(excelPath),
	std::move(excelSelected),
	-1,
	std::move(callback),
	parent) {
}

Add::~Add() {
	FreeRemoved(_items);
}

void Add::undo() {
	sceneContext().doDeleteNewItem(TakeOut(_items));
	Base::undo();
}

void Add::redo() {
	if (takeFirstRedo()) {
		return;
	}
	auto restore = false;
	const auto items = BringBack(_items, restore);
	sceneContext().doAddOldItem(
		items,
		_excelPath,
		_excelSelected,
		_excelRowIndex,
		restore);
	Base::redo();
}

int Add::id() const {
	return AddId;
}

// Pasted twins are held too, so they follow a re-created twin.
void Add::updateMirrorItem(const MirrorMap &map) {
	Repoint(_items, map);
}

QList<QGraphicsItem*> Add::getItems() const {
	return Items(_items);
}

Paste::Paste(
	gsl::not_null<QGraphicsScene*> scene,
	const QList<Item> &items,
	QString excelPath,
	std::shared_ptr<Data::DataExcelSelected> excelSelected,
	int excelRowIndex,
	Callback callback,
	QUndoCommand *parent)
: Add(
	scene,
	items,
	UndoText("Paste"),
	std::move(excelPath),
	std::move(excelSelected),
	excelRowIndex,
	std::move(callback),
	parent) {
}

int Paste::id() const {
	return PasteId;
}

} // namespace Graphics::Item::Command
