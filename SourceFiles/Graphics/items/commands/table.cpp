#include "Graphics/items/commands/table.h"

#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_widget.h"

#include <QtWidgets/QTableWidgetItem>

#include <algorithm>
#include <utility>

namespace Graphics::Item::Command::Table {

qint64 CellKey(const QTableWidgetItem *item) {
	const auto row = item ? item->row() : -1;
	const auto column = item ? item->column() : -1;
	if (row < 0 || column < 0) {
		return -1;
	}
	return qint64(quint32(row)) | (qint64(quint32(column)) << 32);
}

bool InitDrawState(const QTableWidgetItem *item) {
	const auto value = item->data(CellInitDrawRole);
	return !value.isNull() && value.toBool();
}

void SetInitDrawState(QTableWidgetItem *item, bool value) {
	item->setData(CellInitDrawRole, value);
}

void ClearWidgetSelection(TableItem *table) {
	table->tableWidget()->clearSelection();
}

void SelectCells(TableItem *table, const QList<QTableWidgetItem*> &cells) {
	ClearWidgetSelection(table);
	for (const auto cell : cells) {
		cell->setSelected(true);
	}
}

QList<QGraphicsItem*> TableItems(TableItem *table) {
	return { table };
}

QFont CellFont(const QTableWidgetItem *item) {
	const auto value = item->data(Qt::FontRole);
	return value.canConvert<QFont>() ? value.value<QFont>() : QFont();
}

void SetCellFont(QTableWidgetItem *item, const QFont &font) {
	item->setData(Qt::FontRole, font);
}

const QFont &DefaultCellFont(const TableItem *table) {
	return table->impl()._defaultFont;
}

void SetDefaultCellFont(TableItem *table, const QFont &font) {
	table->impl()._defaultFont = font;
}

Content::Content(
	TableItem *table,
	const QList<CellState<QString>> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback)
: CellCommand(table, states, false, scene, std::move(callback)) {
}

void ContentProperty::Set(
		TableItem */*table*/,
		QTableWidgetItem *item,
		const QString &value) {
	item->setData(Qt::DisplayRole, value);
}

void ContentProperty::SetDefault(
		TableItem */*table*/,
		const QString &/*value*/) {
}

QString ContentProperty::TableState(const TableItem */*table*/) {
	return QString();
}

void FontAlignProperty::Set(
		TableItem */*table*/,
		QTableWidgetItem *item,
		int value) {
	item->setData(Qt::TextAlignmentRole, value);
}

void FontAlignProperty::SetDefault(TableItem *table, int value) {
	table->impl()._defaultAlignment = value;
}

int FontAlignProperty::TableState(const TableItem *table) {
	return table->impl()._defaultAlignment;
}

void RowSpacingProperty::Set(
		TableItem *table,
		QTableWidgetItem *item,
		double value) {
	item->setData(CellLineSpacingRole, value);
	table->update();
}

void RowSpacingProperty::SetDefault(TableItem *table, double value) {
	table->impl()._defaultLineSpacing = value;
}

double RowSpacingProperty::TableState(const TableItem *table) {
	return table->impl()._defaultLineSpacing;
}

} // namespace Graphics::Item::Command::Table

namespace Graphics::Item::Command::Table {
namespace {

[[nodiscard]] qint64 Key(int row, int column) {
	return qint64(quint32(row)) | (qint64(quint32(column)) << 32);
}

[[nodiscard]] int Places(TableWidget *widget, bool rows) {
	return rows ? widget->columnCount() : widget->rowCount();
}

void InsertLine(TableWidget *widget, bool rows, int line, int size) {
	if (rows) {
		widget->insertRow(line);
		widget->setRowHeight(line, size);
	} else {
		widget->insertColumn(line);
		widget->setColumnWidth(line, size);
	}
}

void RemoveLine(TableWidget *widget, bool rows, int line) {
	if (rows) {
		widget->removeRow(line);
	} else {
		widget->removeColumn(line);
	}
}

[[nodiscard]] QTableWidgetItem *TakeCell(
		TableWidget *widget,
		bool rows,
		int line,
		int place) {
	return rows
		? widget->takeItem(line, place)
		: widget->takeItem(place, line);
}

void PutCell(
		TableWidget *widget,
		bool rows,
		int line,
		int place,
		QTableWidgetItem *cell) {
	if (rows) {
		widget->setItem(line, place, cell);
	} else {
		widget->setItem(place, line, cell);
	}
}

// Takes the cells of a line out of the widget and removes it.
[[nodiscard]] std::vector<QTableWidgetItem*> TakeLine(
		TableWidget *widget,
		bool rows,
		int line) {
	const auto places = Places(widget, rows);
	auto result = std::vector<QTableWidgetItem*>(places, nullptr);
	for (auto place = 0; place != places; ++place) {
		result[place] = TakeCell(widget, rows, line, place);
	}
	RemoveLine(widget, rows, line);
	return result;
}

void DeleteCells(LineCells &cells) {
	for (auto &[line, entries] : cells) {
		for (auto &cell : entries) {
			delete std::exchange(cell, nullptr);
		}
	}
}

void SelectLines(TableWidget *widget, bool rows, int line, int count) {
	widget->clearSelection();
	const auto places = Places(widget, rows);
	if (count <= 0 || places <= 0) {
		return;
	}
	const auto last = line + count - 1;
	widget->setRangeSelected(
		rows
			? QTableWidgetSelectionRange(line, 0, last, places - 1)
			: QTableWidgetSelectionRange(0, line, places - 1, last),
		true);
}

} // namespace

Structure::Structure(
	TableItem *table,
	const QString &text,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback)
: Base(scene, text, std::move(callback))
, _table(table) {
}

QList<QGraphicsItem*> Structure::getItems() const {
	return TableItems(_table);
}

LinesCommand::~LinesCommand() {
	if (_ownsCells) {
		DeleteCells(_cells);
	}
}

void LinesCommand::takeLines() {
	const auto widget = _table->tableWidget();
	for (auto i = 0; i < _count; ++i) {
		(void)TakeLine(widget, _rows, _line);
	}
}

void LinesCommand::putLines(Fn<int(int line)> size) {
	const auto widget = _table->tableWidget();
	for (auto i = 0; i < _count; ++i) {
		const auto line = _line + i;
		InsertLine(widget, _rows, line, size(line));
		if (const auto j = _cells.find(line); j != _cells.end()) {
			const auto places = std::min(
				int(j->second.size()),
				Places(widget, _rows));
			for (auto place = 0; place != places; ++place) {
				if (const auto cell = j->second[place]) {
					PutCell(widget, _rows, line, place, cell);
				}
			}
		}
	}
}

void LinesCommand::finish(Action action, bool ownsCells, int selectedCount) {
	_ownsCells = ownsCells;
	selectItems();
	SelectLines(_table->tableWidget(), _rows, _line, selectedCount);
	notify(action);
}

InsertLines::InsertLines(
	TableItem *table,
	bool rows,
	const State &state,
	const QString &text,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback)
: LinesCommand(table, rows, state, text, scene, std::move(callback))
, _size(state.size) {
}

void InsertLines::redo() {
	if (takeFirstRedo()) {
		// Inserting lines leaves the count of places across them as it is.
		const auto places = Places(_table->tableWidget(), _rows);
		for (auto i = 0; i < _count; ++i) {
			auto &entries = _cells[_line + i];
			entries.resize(places, nullptr);
			for (auto &cell : entries) {
				cell = _table->createItem(QString());
			}
		}
	}
	putLines([&](int) { return _size; });
	finish(Action::Redo, false, 0);
}

void InsertLines::undo() {
	takeLines();
	finish(Action::Undo, true, 0);
}

void DeleteLines::redo() {
	const auto widget = _table->tableWidget();
	if (!takeFirstRedo()) {
		takeLines();
	} else if (_count > 0) {
		const auto last = _line + _count - 1;
		// Every block that crosses the removed lines: the widget cuts
		// those that reach beyond them and would not grow them back.
		for (const auto &block : widget->spans()) {
			const auto from = _rows ? block.top() : block.left();
			const auto till = _rows ? block.bottom() : block.right();
			if (till >= _line && from <= last) {
				_spans.emplace(
					Key(block.top(), block.left()),
					Span{ block.height(), block.width() });
			}
		}
		for (auto j = 0; j != _count; ++j) {
			_sizes[_line + j] = _rows
				? widget->rowHeight(_line)
				: widget->columnWidth(_line);
			auto entries = TakeLine(widget, _rows, _line);
			if (std::any_of(entries.begin(), entries.end(), [](auto cell) {
				return cell != nullptr;
			})) {
				_cells[_line + j] = std::move(entries);
			}
		}
	}
	finish(Action::Redo, true, 0);
}

void DeleteLines::undo() {
	const auto widget = _table->tableWidget();
	putLines([&](int line) {
		const auto size = _sizes.find(line);
		return (size != _sizes.end()) ? size->second : 0;
	});
	for (const auto &[key, span] : _spans) {
		const auto row = int(key & 0xFFFFFFFF);
		const auto column = int(key >> 32);
		const auto area = QRect(column, row, span.columnSpan, span.rowSpan);
		// What is left of a cut block may have moved inside its area: it
		// goes, so the restored block overlaps nothing.
		for (const auto &left : widget->spans()) {
			if (left.topLeft() != area.topLeft()
				&& area.contains(left.topLeft())) {
				widget->setSpan(left.top(), left.left(), 1, 1);
			}
		}
		widget->setSpan(row, column, span.rowSpan, span.columnSpan);
	}
	finish(Action::Undo, false, _count);
}

AreaState RecordArea(
		TableItem *table,
		int row,
		int column,
		int rowCount,
		int columnCount) {
	const auto widget = table->tableWidget();
	auto result = AreaState{ row, column, rowCount, columnCount, {} };
	for (auto r = row; r < row + rowCount; ++r) {
		for (auto c = column; c < column + columnCount; ++c) {
			const auto cell = widget->item(r, c);
			result.cells.emplace(Key(r, c), AreaState::CellState{
				r,
				c,
				widget->rowSpan(r, c),
				widget->columnSpan(r, c),
				cell ? cell->text() : QString(),
			});
		}
	}
	return result;
}

AreaCommand::AreaCommand(
	TableItem *table,
	const State &state,
	const QString &text,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback)
: Structure(table, text, scene, std::move(callback))
, _state(state) {
}

void AreaCommand::recordDrawStates() {
	if (!takeFirstRedo()) {
		return;
	}
	const auto widget = _table->tableWidget();
	for (auto r = _state.row; r < _state.row + _state.rowCount; ++r) {
		for (auto c = _state.column; c < _state.column + _state.columnCount; ++c) {
			const auto cell = widget->item(r, c);
			_drawStates[Key(r, c)] = cell && InitDrawState(cell);
		}
	}
}

void AreaCommand::clearDrawStates() {
	const auto widget = _table->tableWidget();
	for (auto r = _state.row; r < _state.row + _state.rowCount; ++r) {
		for (auto c = _state.column; c < _state.column + _state.columnCount; ++c) {
			if (const auto cell = widget->item(r, c)) {
				SetInitDrawState(cell, false);
			}
		}
	}
}

void AreaCommand::restoreDrawStates() {
	const auto widget = _table->tableWidget();
	for (auto r = _state.row; r < _state.row + _state.rowCount; ++r) {
		for (auto c = _state.column; c < _state.column + _state.columnCount; ++c) {
			if (const auto cell = widget->item(r, c)) {
				const auto i = _drawStates.find(Key(r, c));
				SetInitDrawState(cell, (i != _drawStates.end()) && i->second);
			}
		}
	}
}

void AreaCommand::restoreArea() {
	const auto widget = _table->tableWidget();
	for (const auto &[key, cell] : _state.cells) {
		// Covered places report their block's size too: only the block's
		// first place in key order (its top-left one) sets it.
		const auto inBlock = widget->rowSpan(cell.row, cell.column) > 1
			|| widget->columnSpan(cell.row, cell.column) > 1;
		if ((cell.rowSpan > 1 || cell.columnSpan > 1) && !inBlock) {
			widget->setSpan(
				cell.row,
				cell.column,
				cell.rowSpan,
				cell.columnSpan);
		}
		if (const auto item = widget->item(cell.row, cell.column)) {
			item->setText(cell.text);
		}
	}
}

void AreaCommand::selectArea(bool current) {
	const auto widget = _table->tableWidget();
	widget->clearSelection();
	if (_state.rowCount > 0 && _state.columnCount > 0) {
		widget->setRangeSelected(QTableWidgetSelectionRange(
			_state.row,
			_state.column,
			_state.row + _state.rowCount - 1,
			_state.column + _state.columnCount - 1), true);
	}
	if (current) {
		widget->setCurrentCell(
			_state.row,
			_state.column,
			QItemSelectionModel::NoUpdate);
	}
}

void MergeCell::redo() {
	const auto widget = _table->tableWidget();
	recordDrawStates();
	clearDrawStates();
	for (auto r = _state.row; r < _state.row + _state.rowCount; ++r) {
		for (auto c = _state.column; c < _state.column + _state.columnCount; ++c) {
			if (widget->rowSpan(r, c) > 1 || widget->columnSpan(r, c) > 1) {
				widget->setSpan(r, c, 1, 1);
			}
		}
	}
	widget->setSpan(
		_state.row,
		_state.column,
		_state.rowCount,
		_state.columnCount);
	selectItems();
	selectArea(true);
	notify(Action::Redo);
}

void MergeCell::undo() {
	const auto widget = _table->tableWidget();
	restoreDrawStates();
	widget->setSpan(_state.row, _state.column, 1, 1);
	restoreArea();
	selectItems();
	selectArea(true);
	notify(Action::Undo);
}

void SplitCell::redo() {
	const auto widget = _table->tableWidget();
	recordDrawStates();
	clearDrawStates();
	for (auto r = _state.row; r < _state.row + _state.rowCount; ++r) {
		for (auto c = _state.column; c < _state.column + _state.columnCount; ++c) {
			if (widget->rowSpan(r, c) > 1 || widget->columnSpan(r, c) > 1) {
				widget->setSpan(r, c, 1, 1);
			}
			const auto cell = widget->item(r, c);
			if (cell && (r != _state.row || c != _state.column)) {
				cell->setText(QString());
			}
		}
	}
	selectItems();
	selectArea(false);
	notify(Action::Redo);
}

void SplitCell::undo() {
	const auto widget = _table->tableWidget();
	restoreDrawStates();
	widget->setSpan(
		_state.row,
		_state.column,
		_state.rowCount,
		_state.columnCount);
	// The covered texts the split cleared come back with the block.
	for (const auto &[key, cell] : _state.cells) {
		const auto item = widget->item(cell.row, cell.column);
		if (item && (cell.row != _state.row || cell.column != _state.column)) {
			item->setText(cell.text);
		}
	}
	selectItems();
	selectArea(false);
	notify(Action::Undo);
}

SetLineSize::SetLineSize(
	TableItem *table,
	bool rows,
	const State &state,
	const QString &text,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback)
: Structure(table, text, scene, std::move(callback))
, _rows(rows)
, _state(state) {
}

void SetLineSize::redo() {
	if (takeFirstRedo()) {
		return;
	}
	const auto widget = _table->tableWidget();
	const auto places = Places(widget, _rows);
	for (auto place = 0; place != places; ++place) {
		const auto cell = _rows
			? widget->item(_state.line, place)
			: widget->item(place, _state.line);
		if (cell) {
			SetInitDrawState(cell, false);
		}
	}
	apply(_state.newSize, _state.nextNewSize);
	selectItems();
	notify(Action::Redo);
}

void SetLineSize::undo() {
	const auto widget = _table->tableWidget();
	const auto places = Places(widget, _rows);
	for (auto place = 0; place != places; ++place) {
		const auto cell = _rows
			? widget->item(_state.line, place)
			: widget->item(place, _state.line);
		if (cell) {
			const auto i = _state.drawStates.find(CellKey(cell));
			SetInitDrawState(
				cell,
				(i != _state.drawStates.end()) && i->second);
		}
	}
	apply(_state.oldSize, _state.nextOldSize);
	selectItems();
	notify(Action::Undo);
}

void SetLineSize::apply(int size, int nextSize) {
	const auto widget = _table->tableWidget();
	if (_state.nextLine < 0) {
		setSize(_state.line, size);
		widget->fireCellsSize(widget->calcCellsRect().size());
		return;
	}
	widget->setPairedResize(true);
	setSize(_state.line, size);
	widget->setPairedResize(false);
	widget->setPairedResize(true);
	setSize(_state.nextLine, nextSize);
	widget->setPairedResize(false);
}

void SetLineSize::setSize(int line, int size) {
	const auto widget = _table->tableWidget();
	if (_rows) {
		widget->setRowHeight(line, size);
	} else {
		widget->setColumnWidth(line, size);
	}
}

} // namespace Graphics::Item::Command::Table
