#include "Graphics/items/commands/table_size.h"

#include "Graphics/items/commands/table.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_widget.h"

#include <QtWidgets/QTableWidgetItem>

#include <utility>

namespace Graphics::Item::Command {
namespace {

[[nodiscard]] Graphics::Item::Table *AsTable(QGraphicsItem *item) {
	return dynamic_cast<Graphics::Item::Table*>(item);
}

template <typename Callback>
void EnumerateCells(Graphics::Item::Table *table, Callback &&callback) {
	const auto widget = table->tableWidget();
	for (auto row = 0; row != widget->rowCount(); ++row) {
		for (auto column = 0; column != widget->columnCount(); ++column) {
			if (const auto cell = widget->item(row, column)) {
				callback(cell);
			}
		}
	}
}

void ClearDrawStates(Graphics::Item::Table *table) {
	EnumerateCells(table, [](QTableWidgetItem *cell) {
		Table::SetInitDrawState(cell, false);
	});
}

void RestoreDrawStates(
		Graphics::Item::Table *table,
		const std::map<long long, bool> &states) {
	EnumerateCells(table, [&](QTableWidgetItem *cell) {
		const auto i = states.find(Table::CellKey(cell));
		Table::SetInitDrawState(cell, (i != states.end()) && i->second);
	});
}

} // namespace

ChangeTableSize::ChangeTableSize(
	const SizeState &state,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: ChangeSize(
	state,
	UndoText("ChangeTableSize"),
	scene,
	std::move(callback),
	parent) {
}

void ChangeTableSize::redo() {
	const auto table = AsTable(_item);
	if (!table) {
		return;
	}
	const auto dw = int(_newSize.width() - _oldSize.width());
	const auto dh = int(_newSize.height() - _oldSize.height());
	if (std::exchange(_captureCells, false)) {
		EnumerateCells(table, [&](QTableWidgetItem *cell) {
			_cellDrawStates[Table::CellKey(cell)] = Table::InitDrawState(cell);
		});
	}
	ClearDrawStates(table);
	auto rect = table->contentRect();
	rect.setSize(_newSize);
	table->setContentRect(rect);

	const auto actual = table->contentRect();
	const auto oneShrank = (dw < 0 && dh == 0) || (dw == 0 && dh < 0);
	const auto larger = int(_newSize.width() - actual.width()) < 0
		|| int(_newSize.height() - actual.height()) < 0;
	if (oneShrank && larger) {
		table->setContentRect(actual);
	}
	Base::redo();
}

void ChangeTableSize::undo() {
	const auto table = AsTable(_item);
	if (!table) {
		return;
	}
	RestoreDrawStates(table, _cellDrawStates);
	auto rect = table->contentRect();
	rect.setSize(_oldSize);
	table->setContentRect(rect);
	Base::undo();
}

DragTableScale::DragTableScale(
	Graphics::Item::Table *item,
	QRectF oldRect,
	QRectF newRect,
	std::map<long long, bool> cellDrawStates,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, UndoText("DragTableScale"), std::move(callback), parent)
, _item(item)
, _oldRect(oldRect)
, _newRect(newRect)
, _cellDrawStates(std::move(cellDrawStates)) {
}

void DragTableScale::redo() {
	if (!_item) {
		return;
	}
	ClearDrawStates(_item);
	_item->setRect(_newRect, true);
	Base::redo();
}

void DragTableScale::undo() {
	if (!_item) {
		return;
	}
	RestoreDrawStates(_item, _cellDrawStates);
	_item->setRect(_oldRect, true);
	Base::undo();
}

int DragTableScale::id() const {
	return DragScaleId;
}

QList<QGraphicsItem*> DragTableScale::getItems() const {
	return { _item };
}

} // namespace Graphics::Item::Command
