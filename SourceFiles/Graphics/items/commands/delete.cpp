/*
 * Builds the undo steps for deleting and cutting items that have already left the scene. The items
 * go to Presence as held entries, and undo and redo then switch between its bringBack and takeOut.
 * Cut shares all of this and differs from Delete in its text and id.
 */
#include "Graphics/items/commands/delete.h"

#include "Data/data_excel_selected.h"
#include "Graphics/items/item_base.h"

namespace Graphics::Item::Command {
namespace {

// The scene has already taken them out: the command owns them.
[[nodiscard]] QList<HeldItem> Detached(const QList<QGraphicsItem*> &items) {
	auto result = QList<HeldItem>();
	result.reserve(items.size());
	// A failed cast leaves a null pointer in its entry, so the result has one entry per input
	// item, in the same order.
	for (const auto item : items) {
		result.push_back({ dynamic_cast<Element*>(item), true });
	}
	return result;
}

} // namespace

Delete::Delete(
	gsl::not_null<QGraphicsScene*> scene,
	const QList<QGraphicsItem*> &items,
	const QString &text,
	QString excelPath,
	std::shared_ptr<Data::DataExcelSelected> excelSelected,
	int excelRowIndex,
	Callback callback,
	QUndoCommand *parent)
: Presence(
	scene,
	Detached(items),
	text,
	std::move(excelPath),
	std::move(excelSelected),
	excelRowIndex,
	std::move(callback),
	parent) {
}

void Delete::undo() {
	bringBack();
	Base::undo();
}

void Delete::redo() {
	// QUndoStack::push calls redo at once, when the items are already out; taking them out starts
	// with the next redo.
	if (takeFirstRedo()) {
		return;
	}
	takeOut();
	Base::redo();
}

int Delete::id() const {
	return DeleteId;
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
