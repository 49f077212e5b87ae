#pragma once

#include "Graphics/items/commands/base.h"

#include <memory>

namespace Data {
class DataExcelSelected;
} // namespace Data

namespace Graphics::Item::Command {

// Items the scene has removed. While done they are outside the scene and
// only the command reaches them, so it frees them when it goes; undone,
// they belong to the scene again.
class Delete : public Base {
public:
	Delete(
		gsl::not_null<QGraphicsScene*> scene,
		const QList<QGraphicsItem*> &items,
		const QString &text,
		QString excelPath,
		std::shared_ptr<Data::DataExcelSelected> excelSelected,
		int excelRowIndex,
		Callback callback,
		QUndoCommand *parent = nullptr);
	~Delete();

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

private:
	QList<QGraphicsItem*> _items;
	QString _excelPath;
	std::shared_ptr<Data::DataExcelSelected> _excelSelected;
	int _excelRowIndex = -1;
	// Done (the scene removed them, or a redo did): the items are ours.
	bool _detached = true;

};

class Cut final : public Delete {
public:
	Cut(
		gsl::not_null<QGraphicsScene*> scene,
		const QList<QGraphicsItem*> &items,
		QString excelPath,
		std::shared_ptr<Data::DataExcelSelected> excelSelected,
		int excelRowIndex,
		Callback callback,
		QUndoCommand *parent = nullptr);

	[[nodiscard]] int id() const override;

};

} // namespace Graphics::Item::Command
