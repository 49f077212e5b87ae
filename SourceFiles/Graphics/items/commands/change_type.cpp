/*
 * Packs the items before and after a type change into the two sides of the shared swap command.
 */
#include "Graphics/items/commands/change_type.h"

namespace Graphics::Item::Command {

// The path is copied into both sides, while each side gets its own Excel selection and selects its
// own items.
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
: Replacement(
	scene,
	"ChangeType",
	{ oldItems, excelPath, std::move(oldSelected), Items(oldItems) },
	excelRowIndex,
	{ newItems, excelPath, std::move(newSelected), Items(newItems) },
	std::move(callback),
	parent) {
}

int ChangeType::id() const {
	return ChangeTypeId;
}

} // namespace Graphics::Item::Command
