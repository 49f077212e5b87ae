#pragma once

#include "Graphics/items/commands/base.h"

#include <memory>

namespace Graphics::Item::Command {

// Items the scene has added: undo takes them out, redo brings them back.
class Add : public Presence {
public:
	using Item = HeldItem;

	// scene, items, text, Excel path, selection and row, callback, parent.
	using Presence::Presence;
	Add(
		gsl::not_null<QGraphicsScene*> scene,
		const QList<Item> &items,
		QString excelPath,
		std::shared_ptr<Data::DataExcelSelected> excelSelected,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;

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
