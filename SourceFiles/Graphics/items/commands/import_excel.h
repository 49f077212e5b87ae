#pragma once

#include "Graphics/items/commands/base.h"

#include <memory>

namespace Data {
class DataExcelSelected;
} // namespace Data

namespace Graphics::Item::Command {

// The items an applied Excel sheet replaced, with the binding before and
// after. The side that is out of the scene is owned here and freed with
// the command.
class ImportExcel final : public Base {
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
	~ImportExcel();

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

private:
	// A first-row-as-header switch alone changes what bound items show.
	[[nodiscard]] bool headerFlagDiffers() const;

	QList<Item> _oldItems;
	QList<Item> _newItems;
	QString _oldExcelPath;
	std::shared_ptr<Data::DataExcelSelected> _oldSelected;
	int _oldRowIndex = -1;
	QString _newExcelPath;
	std::shared_ptr<Data::DataExcelSelected> _newSelected;
	QList<QGraphicsItem*> _selectionBefore;
	QList<QGraphicsItem*> _selectionAfter;
	int _showingNew = 1;

};

} // namespace Graphics::Item::Command
