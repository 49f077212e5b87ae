/*
 * Undo and redo for items that were added or pasted: the held entries leave the scene or return to
 * it first, and the base then selects what stands there and calls back.
 */
#include "Graphics/items/commands/add.h"

#include "Data/data_excel_selected.h"

namespace Graphics::Item::Command {

Add::Add(
	gsl::not_null<QGraphicsScene*> scene,
	const QList<Item> &items,
	QString excelPath,
	std::shared_ptr<Data::DataExcelSelected> excelSelected,
	Callback callback,
	QUndoCommand *parent)
: Presence(
	scene,
	items,
	UndoText("Add"),
	std::move(excelPath),
	std::move(excelSelected),
	-1,
	std::move(callback),
	parent) {
}

void Add::undo() {
	takeOut();
	Base::undo();
}

void Add::redo() {
	if (takeFirstRedo()) {
		// Nothing is brought back, selected or reported on this path.
		return;
	}
	bringBack();
	Base::redo();
}

int Add::id() const {
	return AddId;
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

// Base::notify passes this id on, so an undone paste reports PasteId although Add::undo runs.
int Paste::id() const {
	return PasteId;
}

} // namespace Graphics::Item::Command
