#pragma once

#include "Graphics/items/commands/base.h"

#include <memory>

namespace Data {
class DataExcelSelected;
} // namespace Data

namespace Graphics::Item::Command {

// Items the scene swapped for items of another kind, with the Excel
// binding before and after.
class ChangeType final : public Replacement {
public:
	using Item = HeldItem;

	ChangeType(
		gsl::not_null<QGraphicsScene*> scene,
		const QList<Item> &oldItems,
		const QList<Item> &newItems,
		QString excelPath,
		std::shared_ptr<Data::DataExcelSelected> oldSelected,
		std::shared_ptr<Data::DataExcelSelected> newSelected,
		int excelRowIndex,
		Callback callback,
		QUndoCommand *parent = nullptr);

	[[nodiscard]] int id() const override;

};

} // namespace Graphics::Item::Command
