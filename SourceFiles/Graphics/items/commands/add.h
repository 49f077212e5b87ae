#pragma once

#include "Graphics/items/commands/base.h"

#include <memory>

namespace Data {
class DataExcelSelected;
} // namespace Data

namespace Graphics::Item::Command {

// Items the scene has added. While undone the command owns them and
// frees them when it goes; the Excel binding of the scene at the time of
// the edit comes back with a bound item.
class Add : public Base {
public:
	using Item = HeldItem;

	Add(
		gsl::not_null<QGraphicsScene*> scene,
		const QList<Item> &items,
		const QString &text,
		QString excelPath,
		std::shared_ptr<Data::DataExcelSelected> excelSelected,
		int excelRowIndex,
		Callback callback,
		QUndoCommand *parent = nullptr);
	Add(
		gsl::not_null<QGraphicsScene*> scene,
		const QList<Item> &items,
		QString excelPath,
		std::shared_ptr<Data::DataExcelSelected> excelSelected,
		Callback callback,
		QUndoCommand *parent = nullptr);
	~Add();

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

private:
	QList<Item> _items;
	QString _excelPath;
	std::shared_ptr<Data::DataExcelSelected> _excelSelected;
	int _excelRowIndex = -1;

};

class Paste final : public Add {
public:
	Paste(
		gsl::not_null<QGraphicsScene*> scene,
		const QList<Item> &items,
		QString excelPath,
		std::shared_ptr<Data::DataExcelSelected> excelSelected,
		int excelRowIndex,
		Callback callback,
		QUndoCommand *parent = nullptr);

	[[nodiscard]] int id() const override;

};

} // namespace Graphics::Item::Command
