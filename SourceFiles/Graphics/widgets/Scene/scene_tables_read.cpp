/*
 * Connects an inserted table to its scene: deletion, undo for cell edits, selection refresh and
 * the view's continuous label width. A cell edit is caught in two halves, its text stored when the
 * editor opens and compared when it closes, and only a difference reaches the undo stack. The
 * stream subscriptions live in the scene's _lifetime, so wiring one table twice would make it
 * react twice.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Database/global.h"
#include "Graphics/items/commands/table.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_delegate.h"
#include "Graphics/items/item_table_widget.h"
#include "Graphics/widgets/view.h"
#include "rpl/rpl.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtWidgets/QTableWidgetItem>
#include <QtWidgets/QUndoStack>

namespace Graphics {

void Scene::wireTableReactions(Item::Table *table) {
	const auto widget = table->tableWidget();
	const auto delegate = widget->delegate();

	// The whole table goes, as one step, and nothing else selected.
	const auto weak = QPointer<Scene>(this);
	// This is a stored callback, not a subscription in _lifetime, so the weak pointer is what
	// stops it from reaching a destroyed scene.
	table->impl()._deleteTableCallback = [=] {
		if (weak) {
			weak->removeTable(table);
		}
	};

	// The text of the cell whose editor opened last.
	const auto before = std::make_shared<QString>();
	delegate->editStarted(
	) | rpl::with_next([=](Item::ItemDelegate::Cell cell) {
		// QTableWidget gives null for a cell that was never filled; its old text then counts as
		// empty.
		const auto item = widget->item(cell.first, cell.second);
		*before = item ? item->data(Qt::DisplayRole).toString() : QString();
	}, _lifetime);
	delegate->editFinished(
	) | rpl::with_next([=](Item::ItemDelegate::Cell cell) {
		// Quitting closes an open editor: that is no edit of the user's.
		if (Global::isQuitingApp() || QCoreApplication::closingDown()) {
			return;
		}
		const auto item = widget->item(cell.first, cell.second);
		if (!item) {
			return;
		}
		const auto now = item->data(Qt::DisplayRole).toString();
		if (now == *before) {
			return;
		} else if (const auto stack = undoStack()) {
			// The stack owns the command and runs its redo() during push(), when the cell already
			// shows the new text.
			stack->push(new Item::Command::Table::Content(
				table,
				{ { item, *before, now } },
				this,
				_undoCallback));
		}
	}, _lifetime);

	table->rectChanges(
	) | rpl::with_next([=] {
		_selectedItemsChanged.fire(selectedItemList(false));
	}, _lifetime);

	const auto updateLength = [=] {
		if (_view) {
			_view->updateContinuousLabelWidth(false);
		}
	};
	widget->resizeEnds() | rpl::with_next(updateLength, _lifetime);
	widget->rowCountChanges() | rpl::with_next(updateLength, _lifetime);
	widget->columnCountChanges() | rpl::with_next(updateLength, _lifetime);
}

} // namespace Graphics
