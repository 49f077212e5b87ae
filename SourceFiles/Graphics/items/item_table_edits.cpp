/*
 * Records line drags and text edits of the table as undo commands, and builds the default two by
 * two table. A resize start stores sizes and per-cell draw flags in the Impl's _resize fields; the
 * matching end compares them with the widget's present sizes and, if the line changed, pushes a
 * command to the undo stack. Text edits are written to the items first and recorded after. The two
 * subscribe methods tie these handlers to the widget's streams for the table's lifetime.
 */
#include "Graphics/items/item_table.h"

#include "Graphics/items/commands/table.h"
#include "Graphics/items/item_table_widget.h"
#include "rpl/with_next.h"
#include "styles/style_Graphics.h"

#include <QtWidgets/QTableWidgetItem>
#include <QtWidgets/QUndoStack>

namespace Graphics::Item {
namespace {

namespace TableCommand = Command::Table;

// The column fills the high 32 bits and the row the low 32, so column 1, row 2 gives 4294967298.
// The cast through quint32 keeps a negative row from spreading its sign over the column bits.
[[nodiscard]] qint64 LineCellKey(int column, int row) {
	return (qint64(column) << 32) | qint64(quint32(row));
}

[[nodiscard]] int LineSize(const TableWidget *widget, bool rows, int line) {
	return rows ? widget->rowHeight(line) : widget->columnWidth(line);
}

[[nodiscard]] int LineCount(const TableWidget *widget, bool rows) {
	return rows ? widget->rowCount() : widget->columnCount();
}

// Remembers the dragged line's cells and lets them lay their text out
// afresh at the changing size.
void StartLineDrag(
		TableWidget *widget,
		bool rows,
		int line,
		int &size,
		int &nextSize,
		std::map<qint64, bool> &states) {
	size = LineSize(widget, rows, line);
	nextSize = 0;
	states.clear();
	// The last line has no neighbour, so nextSize stays 0 and endLineDrag() records no next line.
	if (line < LineCount(widget, rows) - 1) {
		nextSize = LineSize(widget, rows, line + 1);
	}
	const auto places = LineCount(widget, !rows);
	for (auto place = 0; place != places; ++place) {
		const auto row = rows ? line : place;
		const auto column = rows ? place : line;
		const auto key = LineCellKey(column, row);
		if (const auto cell = widget->item(row, column)) {
			const auto value = cell->data(CellInitDrawRole);
			states[key] = value.isValid() && !value.isNull()
				&& value.toBool();
			// The old flag must be read before this write, as the map becomes the command's record
			// of the draw states.
			cell->setData(CellInitDrawRole, false);
		} else {
			// Places without an item get an entry too, so the map covers the whole line.
			states[key] = false;
		}
	}
}

} // namespace

void Table::Impl::columnResizeStarted(int column) {
	StartLineDrag(
		_table->tableWidget(),
		false,
		column,
		_resizeColumnWidth,
		_resizeNextColumnWidth,
		_resizeCellStates);
}

void Table::Impl::rowResizeStarted(int row) {
	StartLineDrag(
		_table->tableWidget(),
		true,
		row,
		_resizeRowHeight,
		_resizeNextRowHeight,
		_resizeCellStates);
}

void Table::Impl::columnResizeEnded(int column) {
	endLineDrag(false, column);
}

void Table::Impl::rowResizeEnded(int row) {
	endLineDrag(true, row);
}

// The references pick one direction's fields, so the reset at the end clears the same pair that
// the start filled.
void Table::Impl::endLineDrag(bool rows, int line) {
	const auto scene = _table->scene();
	const auto widget = _table->tableWidget();
	auto &size = rows ? _resizeRowHeight : _resizeColumnWidth;
	auto &nextSize = rows ? _resizeNextRowHeight : _resizeNextColumnWidth;
	// A drag that ends at its starting size, say 80 to 80, makes no undo step.
	if (!scene || LineSize(widget, rows, line) == size) {
		return;
	}
	auto state = TableCommand::SetLineSize::State();
	state.line = line;
	state.oldSize = size;
	state.newSize = LineSize(widget, rows, line);
	state.nextOldSize = nextSize;
	// The next line is filled in only if the start found one at least one pixel in size and it
	// still exists. Dragging column 0 from 80 to 100 beside a column that goes from 90 to 70
	// records 80, 100, 90 and 70.
	if (nextSize >= 1 && line < LineCount(widget, rows) - 1) {
		state.nextLine = line + 1;
		state.nextNewSize = LineSize(widget, rows, line + 1);
	}
	state.drawStates = _resizeCellStates;
	if (const auto stack = _table->undoStack()) {
		if (rows) {
			stack->push(new TableCommand::SetRowHeight(
				_table,
				state,
				scene,
				_undoCallback));
		} else {
			stack->push(new TableCommand::SetColumnWidth(
				_table,
				state,
				scene,
				_undoCallback));
		}
	}
	size = nextSize = 0;
}

void Table::Impl::applyTextEdits(
		const std::map<QTableWidgetItem*, QString> &edits) {
	auto states = QList<TableCommand::CellState<QString>>();
	for (const auto &[item, text] : edits) {
		if (!item || !(item->flags() & Qt::ItemIsEditable)) {
			// Null items and items that cannot be edited are neither changed nor recorded.
			continue;
		}
		// The old text has to be taken before setData() replaces it, or undo would have nothing to
		// return to.
		states.push_back({
			item,
			item->data(Qt::DisplayRole).toString(),
			text,
		});
		item->setData(Qt::DisplayRole, text);
		clearJsonInitDrawState(item);
	}
	const auto scene = _table->scene();
	if (states.isEmpty() || !scene) {
		return;
	}
	// Outside an editing view the texts stay, unrecorded.
	if (const auto stack = _table->undoStack()) {
		stack->push(new TableCommand::Content(
			_table,
			states,
			scene,
			_undoCallback));
	}
}

// An end handler relies on the start handler having run for the same line, since it compares
// against the sizes stored there.
void Table::Impl::subscribeResizeEdits() {
	const auto widget = _table->tableWidget();
	auto &lifetime = _table->lifetime();
	widget->columnResizeStarts(
	) | rpl::with_next([=](int column) {
		columnResizeStarted(column);
	}, lifetime);
	widget->columnResizeEnds(
	) | rpl::with_next([=](int column) {
		columnResizeEnded(column);
	}, lifetime);
	widget->rowResizeStarts(
	) | rpl::with_next([=](int row) {
		rowResizeStarted(row);
	}, lifetime);
	widget->rowResizeEnds(
	) | rpl::with_next([=](int row) {
		rowResizeEnded(row);
	}, lifetime);
}

void Table::Impl::subscribeTextEdits() {
	_table->tableWidget()->textsEdited(
	) | rpl::with_next([=](const TableWidget::TextEdits &edits) {
		applyTextEdits(edits);
	}, _table->lifetime());
}

std::unique_ptr<Table> Table::createDefault() {
	constexpr auto kLines = 2;
	const auto &st = st::defaultTableItem;
	auto doc = TableDoc();
	doc.rows = kLines;
	doc.columns = kLines;
	// The frame equals the sum of the line sizes set below, so the document and the widget begin
	// in agreement.
	doc.frame.rect = QRectF(
		0.,
		0.,
		kLines * st.newColumnWidth,
		kLines * st.newRowHeight);
	auto result = std::unique_ptr<Table>(new Table(doc));
	const auto widget = result->tableWidget();
	for (auto row = 0; row != kLines; ++row) {
		for (auto column = 0; column != kLines; ++column) {
			// An unset place has a null item, so each of the four gets one with empty text.
			widget->setItem(row, column, result->createItem(QString()));
		}
	}
	for (auto line = 0; line != kLines; ++line) {
		widget->setRowHeight(line, st.newRowHeight);
		widget->setColumnWidth(line, st.newColumnWidth);
	}
	return result;
}

} // namespace Graphics::Item
