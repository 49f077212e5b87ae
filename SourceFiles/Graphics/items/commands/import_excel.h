#pragma once

#include "Graphics/items/commands/base.h"

#include <memory>

namespace Data {
class DataExcelSelected;
} // namespace Data

namespace Graphics::Item::Command {

// The items an applied Excel sheet replaced, with the binding before and
// after.
class ImportExcel final : public Replacement {
public:
	using Item = HeldItem;

	ImportExcel(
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
		QUndoCommand *parent = nullptr);

	[[nodiscard]] int id() const override;

private:
	// A first-row-as-header switch alone changes what bound items show.
	[[nodiscard]] bool forceRestore() const override;

};

} // namespace Graphics::Item::Command
