// Whole rows and columns picked from the grid's headers, the selected
// cells published to the table's followers, and the insertion marks of
// the overlay's insert buttons.
#include "Graphics/items/item_table_widget.h"

#include "styles/style_Graphics.h"

#include <QtCore/QMetaMethod>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>

#include <algorithm>

namespace Graphics::Item {

void TableWidget::dropHeaderSelection() {
	// The item view selects a row or column on a section press and on a
	// drag over sections; both would run next to our own pick, so every
	// connection of those two signals to this view goes.
	for (const auto header : { horizontalHeader(), verticalHeader() }) {
		QObject::disconnect(
			header,
			QMetaMethod::fromSignal(&QHeaderView::sectionPressed),
			this,
			QMetaMethod());
		QObject::disconnect(
			header,
			QMetaMethod::fromSignal(&QHeaderView::sectionEntered),
			this,
			QMetaMethod());
	}
}

void TableWidget::initHeaderSelection() {
	const auto rows = verticalHeader();
	const auto columns = horizontalHeader();
	connect(rows, &QHeaderView::sectionPressed, this, [=](int row) {
		_selectRow(row, true);
	});
	connect(rows, &QHeaderView::sectionEntered, this, [=](int row) {
		_selectRow(row, false);
	});
	connect(columns, &QHeaderView::sectionPressed, this, [=](int column) {
		_selectColumn(column, true);
	});
	connect(columns, &QHeaderView::sectionEntered, this, [=](int column) {
		_selectColumn(column, false);
	});
}

rpl::producer<QList<QTableWidgetItem*>>
TableWidget::selectedItemsChanges() const {
	return _selectedItemsChanges.events();
}

void TableWidget::_selectRow(int row, bool pressed) {
	const auto data = model();
	if (row < 0 || row >= data->rowCount()) {
		return;
	}
	if (pressed) {
		_headerAnchorRow = row;
	}
	// A drag always follows a press; an anchor outside the grid counts
	// as the section itself rather than picking one corner cell.
	const auto anchor = (_headerAnchorRow >= 0
		&& _headerAnchorRow < data->rowCount())
		? _headerAnchorRow
		: row;
	const auto first = data->index(std::min(anchor, row), 0);
	const auto last = data->index(
		std::max(anchor, row),
		data->columnCount() - 1);
	setSelection(
		visualRect(first).united(visualRect(last)),
		QItemSelectionModel::ClearAndSelect);
}

void TableWidget::_selectColumn(int column, bool pressed) {
	const auto data = model();
	if (column < 0 || column >= data->columnCount()) {
		return;
	}
	if (pressed) {
		_headerAnchorColumn = column;
	}
	const auto anchor = (_headerAnchorColumn >= 0
		&& _headerAnchorColumn < data->columnCount())
		? _headerAnchorColumn
		: column;
	const auto first = data->index(0, std::min(anchor, column));
	const auto last = data->index(
		data->rowCount() - 1,
		std::max(anchor, column));
	setSelection(
		visualRect(first).united(visualRect(last)),
		QItemSelectionModel::ClearAndSelect);
}

void TableWidget::paintInsertMarks(QPainter &p, const QRect &cells) const {
	const auto columns = columnCount();
	const auto rows = rowCount();
	const auto c = _insertMarkColumn;
	if (c >= 0 && c <= columns && columns > 0) {
		// After the last column the mark sits on its last pixel.
		const auto x = (c == columns)
			? columnViewportPosition(c - 1) + columnWidth(c - 1) - 1
			: columnViewportPosition(c);
		p.drawLine(
			QPointF(x, 1),
			QPointF(x, cells.bottom() - cells.top()));
	}
	const auto r = _insertMarkRow;
	if (r >= 0 && r <= rows && rows > 0) {
		const auto y = (r == rows)
			? rowViewportPosition(r - 1) + rowHeight(r - 1) - 1
			: rowViewportPosition(r);
		p.drawLine(
			QPointF(1, y),
			QPointF(cells.right() - cells.left(), y));
	}
}

} // namespace Graphics::Item
