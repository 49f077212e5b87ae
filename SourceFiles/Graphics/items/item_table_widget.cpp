#include "Graphics/items/item_table_widget.h"

#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_header.h"
#include "styles/style_Graphics.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QInputMethod>
#include <QtWidgets/QHeaderView>

#include <algorithm>

namespace Graphics::Item {

TableWidget::TableWidget(Table *table, QWidget *parent)
: QTableWidget(parent)
, _table(table)
, _toolView(new ToolView(this)) {
	const auto &st = st::defaultTableItem;
	setStyleSheet(kTableStyleSheets);
	setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	setFrameShape(QFrame::NoFrame);
	setShowGrid(false);
	setEditTriggers(QAbstractItemView::NoEditTriggers);
	setSelectionMode(QAbstractItemView::ContiguousSelection);
	horizontalHeader()->setStyleSheet(kHeaderViewStyleSheets);
	verticalHeader()->setStyleSheet(kHeaderViewStyleSheets);
	horizontalHeader()->setMinimumSectionSize(st.columnMinimum);
	horizontalHeader()->setMaximumSectionSize(st.columnMaximum);
	verticalHeader()->setMinimumSectionSize(st.rowMinimum);
	verticalHeader()->setMaximumSectionSize(st.rowMaximum);
	horizontalHeader()->setFixedHeight(st.headerHeight);
	verticalHeader()->setFixedWidth(st.headerWidth);
	// The viewport margins make room for the headers from the start, as
	// the table's rect is measured with them before the widget shows.
	updateGeometries();
}

TableWidget::~TableWidget() = default;

void TableWidget::setActive(bool active) {
	if (_active != active) {
		_active = active;
		_activeChanges.fire_copy(active);
	}
}

rpl::producer<bool> TableWidget::activeChanges() const {
	return _activeChanges.events();
}

QMargins TableWidget::viewportMargins() const {
	return QTableWidget::viewportMargins();
}

QRect TableWidget::calcCellsRect() const {
	if (!rowCount() || !columnCount()) {
		return QRect();
	}
	const auto first = visualRect(model()->index(0, 0));
	const auto last = visualRect(
		model()->index(rowCount() - 1, columnCount() - 1));
	return first.united(last);
}

QList<QTableWidgetSelectionRange> TableWidget::selectedRanges() const {
	const auto ranges = QTableWidget::selectedRanges();
	if (ranges.isEmpty()) {
		return {};
	}
	auto top = ranges.front().topRow();
	auto left = ranges.front().leftColumn();
	auto bottom = ranges.front().bottomRow();
	auto right = ranges.front().rightColumn();
	for (const auto &range : ranges) {
		top = std::min(top, range.topRow());
		left = std::min(left, range.leftColumn());
		bottom = std::max(bottom, range.bottomRow());
		right = std::max(right, range.rightColumn());
	}
	return { QTableWidgetSelectionRange(top, left, bottom, right) };
}

void TableWidget::refreshInputMethod() {
	updateMicroFocus();
	QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
}

bool TableWidget::isSelectedMergedCell() const {
	const auto ranges = selectedRanges();
	if (ranges.isEmpty()) {
		return false;
	}
	const auto &range = ranges.front();
	const auto rows = rowSpan(range.topRow(), range.leftColumn());
	const auto columns = columnSpan(range.topRow(), range.leftColumn());
	return (rows != 1 || columns != 1)
		&& rows == range.rowCount()
		&& columns == range.columnCount();
}

void TableWidget::showToolView(bool show) {
	_toolView->setVisible(show);
}

std::vector<QRect> TableWidget::spans() const {
	const auto rows = rowCount();
	const auto columns = columnCount();
	auto covered = std::vector<bool>(std::size_t(rows) * columns, false);
	auto result = std::vector<QRect>();
	for (auto row = 0; row != rows; ++row) {
		for (auto column = 0; column != columns; ++column) {
			if (covered[std::size_t(row) * columns + column]) {
				continue;
			}
			const auto height = rowSpan(row, column);
			const auto width = columnSpan(row, column);
			if (height < 2 && width < 2) {
				continue;
			}
			const auto block = QRect(column, row, width, height)
				& QRect(0, 0, columns, rows);
			for (auto r = block.top(); r <= block.bottom(); ++r) {
				for (auto c = block.left(); c <= block.right(); ++c) {
					covered[std::size_t(r) * columns + c] = true;
				}
			}
			result.push_back(block);
		}
	}
	return result;
}

void TableWidget::fireCellsSize(QSize size) {
	_cellsSizeChanges.fire_copy(size);
}

rpl::producer<QSize> TableWidget::cellsSizeChanges() const {
	return _cellsSizeChanges.events();
}

void TableWidget::fireRowCount() {
	_rowCountChanges.fire(rowCount());
}

void TableWidget::fireColumnCount() {
	_columnCountChanges.fire(columnCount());
}

rpl::producer<int> TableWidget::rowCountChanges() const {
	return _rowCountChanges.events();
}

rpl::producer<int> TableWidget::columnCountChanges() const {
	return _columnCountChanges.events();
}

} // namespace Graphics::Item
