/*
 * Passes Replacement the items, path, sheet binding and selection from before and after an Excel
 * import, and leaves the swap itself to that base class. The selection for afterwards is the first
 * new item, or the earlier selection if there are no new items.
 */
#include "Graphics/items/commands/import_excel.h"

#include "Data/data_excel_selected.h"
#include "Graphics/items/item_base.h"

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
: Replacement(
	scene,
	"ImportExcel",
	{ oldItems, std::move(oldExcelPath), std::move(oldSelected), selection },
	oldRowIndex,
	{
		newItems,
		std::move(newExcelPath),
		std::move(newSelected),
		(newItems.isEmpty()
			? selection
			: QList<QGraphicsItem*>{ newItems.front().item }),
	},
	std::move(callback),
	parent) {
}

int ImportExcel::id() const {
	return ImportExcelId;
}

// A missing binding on either side gives false. A header flag going from false to true gives true,
// even with the same path.
bool ImportExcel::forceRestore() const {
	const auto &old = before().selected;
	const auto &now = after().selected;
	return old && now && (old->firstRowAsHeader != now->firstRowAsHeader);
}

} // namespace Graphics::Item::Command
