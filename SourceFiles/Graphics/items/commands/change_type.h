#pragma once

#include "Graphics/items/commands/base.h"

#include <memory>

namespace Data {
class DataExcelSelected;
} // namespace Data

namespace Graphics::Item::Command {

// Items the scene swapped for items of another kind, with the Excel
// binding before and after. The side that is out of the scene is owned
// here and freed with the command.
class ChangeType final : public Base {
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
	~ChangeType();

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

private:
	QList<Item> _oldItems;
	QList<Item> _newItems;
	QString _excelPath;
	std::shared_ptr<Data::DataExcelSelected> _oldSelected;
	std::shared_ptr<Data::DataExcelSelected> _newSelected;
	int _excelRowIndex = -1;
	QList<QGraphicsItem*> _oldGraphicsItems;
	QList<QGraphicsItem*> _newGraphicsItems;
	int _showingNew = 1;

};

} // namespace Graphics::Item::Command
