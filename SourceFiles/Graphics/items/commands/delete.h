/*
 * Declares the delete step and, derived from it, the cut step, which share one undo and redo and
 * take over items the caller has already removed from the scene.
 */
#pragma once

#include "Graphics/items/commands/base.h"

#include <memory>

namespace Graphics::Item::Command {

// Items the scene has removed: undo brings them back, redo takes them
// out again.
class Delete : public Presence {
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

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;

};

// Inherits undo and redo unchanged; it sets its own undo text, so the constructor takes none.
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
