/*
 * Implements the cell grid of a table: its layout, painting, border drags, rubber band, keyboard
 * moves and clipboard. Mouse and hover events come in through viewportEvent(), keys through
 * keyPressEvent(); both change the selection, from which showToolView() then decides the tools on
 * offer. Texts aren't written here: paste and cut publish a batch of edits for the table to apply.
 * Sizes flow two ways: a changed section reports the cells' size outwards, while a resize from
 * outside is spread over sizes captured by captureBaseSizes(). Merged blocks run through all of
 * this, as a QRect with columns as x and rows as y.
 */
#include "Graphics/items/item_table_widget.h"

#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_delegate.h"
#include "Graphics/items/item_table_header.h"
#include "Graphics/items/item_text.h"
#include "ui/text/text_util.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "styles/palette.h"
#include "styles/style_Graphics.h"
#include "ui/style/style_core_scale.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QInputMethod>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Graphics::Item {
namespace {

// Half of this is the 1.5 by which lines are inset at the grid's left and top edges, so that the
// full stroke stays inside.
constexpr auto kLineWidth = 3.;

[[nodiscard]] QPen LinePen(const QColor &color) {
	return QPen(color, kLineWidth, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
}

} // namespace

// Shares a total among lines in proportion to their base sizes, within the limits. Lines whose
// share breaks a limit are pinned to it, and the others divide the rest again. With bases 30, 100,
// 270, total 200 and minimum 40, the first would get 15 and is pinned to 40; the others share 160
// as 43.2 and 116.8, and the result is 40, 43, 117.
std::vector<int> DistributeSizes(
		const std::vector<int> &bases,
		int total,
		int minimum,
		int maximum) {
	const auto n = int(bases.size());
	if (!n) {
		return {};
	}
	// A total that the limits can't meet is moved to the nearest one they can: three lines of at
	// least 40 turn 100 into 120.
	const auto target = std::max(
		n * minimum,
		std::min(n * maximum, total));
	auto values = std::vector<double>(n, 0.);
	auto fixed = std::vector<bool>(n, false);
	auto rest = double(target);
	auto sum = 0.;
	for (const auto base : bases) {
		sum += base;
	}
	// Ends after a pass that pins nothing, or once all lines are pinned and the sum is used up. If
	// all bases are zero it doesn't run: the lines start at the minimum and the loop at the end
	// deals out the rest.
	while (sum > 0) {
		auto fixedAny = false;
		for (auto i = 0; i != n; ++i) {
			if (fixed[i]) {
				continue;
			}
			const auto ideal = bases[i] * rest / sum;
			if (ideal < minimum || ideal > maximum) {
				values[i] = (ideal < minimum) ? minimum : maximum;
				fixed[i] = fixedAny = true;
				rest -= values[i];
				sum -= bases[i];
			}
		}
		if (!fixedAny) {
			for (auto i = 0; i != n; ++i) {
				if (!fixed[i]) {
					values[i] = bases[i] * rest / sum;
				}
			}
			break;
		}
	}
	auto result = std::vector<int>(n);
	auto diff = target;
	for (auto i = 0; i != n; ++i) {
		result[i] = std::clamp(int(std::lround(values[i])), minimum, maximum);
		diff -= result[i];
	}
	// Rounding can miss the target by a few pixels, which go to the lines from the first on, one
	// each per round. Three equal lines in 100 round to 33 each, and the first becomes 34.
	while (diff != 0) {
		auto changed = false;
		for (auto i = 0; i != n && diff != 0; ++i) {
			if (diff > 0 && result[i] < maximum) {
				++result[i];
				--diff;
				changed = true;
			} else if (diff < 0 && result[i] > minimum) {
				--result[i];
				++diff;
				changed = true;
			}
		}
		// No line has room left, so another round would change nothing and the loop would not end.
		if (!changed) {
			break;
		}
	}
	return result;
}

// Tells which outer edges of the grid a cell touches, as a set of flags; 0 for an inner cell, an
// invalid index or an empty grid. In a grid of 3 rows and 4 columns, a block two columns wide at
// row 0, column 2 ends in column 3 and gives FirstRow and LastColumn.
int TableHelper::position(
		const QTableWidget *table,
		const QModelIndex &index) {
	if (!table || !index.isValid()) {
		return 0;
	}
	const auto rows = table->model()->rowCount();
	const auto columns = table->model()->columnCount();
	if (!rows || !columns) {
		return 0;
	}
	const auto row = index.row();
	const auto column = index.column();
	// Only the top-left cell of a merged block counts up to the block's
	// end; a covered cell is taken alone.
	auto rowSpan = 1;
	auto columnSpan = 1;
	const auto widget = dynamic_cast<const TableWidget*>(table);
	if (const auto block = widget
			? widget->blockStartingAt(row, column)
			: std::nullopt) {
		rowSpan = block->height();
		columnSpan = block->width();
	}
	const auto lastRow = row + rowSpan - 1;
	const auto lastColumn = column + columnSpan - 1;
	return ((column == 0) ? FirstColumn : 0)
		| ((row == 0) ? FirstRow : 0)
		| ((lastColumn == columns - 1) ? LastColumn : 0)
		| ((lastRow == rows - 1) ? LastRow : 0);
}

TableWidget::TableWidget(Table *table, QWidget *parent)
: QTableWidget(parent)
, _table(table)
, _topLeftWidget(new TopLeftWidget(this))
, _toolView(new ToolView(this))
, _horizontalHeader(new HeaderView(Qt::Horizontal, this))
, _verticalHeader(new HeaderView(Qt::Vertical, this))
, _delegate(new ItemDelegate(this, table)) {
	const auto &st = st::defaultTableItem;
	setItemDelegate(_delegate);
	setHorizontalHeader(_horizontalHeader);
	setVerticalHeader(_verticalHeader);
	setStyleSheet(kTableStyleSheets);
	setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	setFrameShape(QFrame::NoFrame);
	setShowGrid(false);
	// Qt's own triggers are off, as the mouse and key handlers below decide when an edit starts.
	setEditTriggers(QAbstractItemView::NoEditTriggers);
	setSelectionMode(QAbstractItemView::ContiguousSelection);
	// These limits are read back from the headers by the border drag and by updateCellsSize(), so
	// they are set in one place.
	horizontalHeader()->setMinimumSectionSize(st.columnWidthMin);
	horizontalHeader()->setMaximumSectionSize(st.columnWidthMax);
	verticalHeader()->setMinimumSectionSize(st.rowHeightMin);
	verticalHeader()->setMaximumSectionSize(st.rowHeightMax);
	horizontalHeader()->setFixedHeight(st.columnHeaderHeight);
	verticalHeader()->setFixedWidth(st.rowHeaderWidth);
	connect(this, &QTableWidget::itemSelectionChanged, [=] {
		// A new selection forgets the remembered cell of keyboard moves. navigate() changes the
		// selection too, which is why it stores that cell last.
		_navRow = _navColumn = -1;
		_selectedItemsChanges.fire(selectedItems());
	});
	// Needs the headers in place: setting them is what connects the view to the two signals cut
	// here.
	dropHeaderSelection();
	// The viewport margins make room for the headers from the start, as
	// the table's rect is measured with them before the widget shows.
	updateGeometries();
	initEditing();
	// The tool view's reactions wait for init().
}

TableWidget::~TableWidget() {
	// The item view's teardown may still change the selection, after
	// the streams and the preview state are gone.
	QObject::disconnect(
		this,
		&QTableWidget::itemSelectionChanged,
		this,
		nullptr);
}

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

// In viewport coordinates. The first and last cells span the whole grid; without rows or columns
// the rect is null, which callers test for.
QRect TableWidget::calcCellsRect() const {
	if (!rowCount() || !columnCount()) {
		return QRect();
	}
	const auto first = visualRect(model()->index(0, 0));
	const auto last = visualRect(
		model()->index(rowCount() - 1, columnCount() - 1));
	return first.united(last);
}

// Replaces the base's list by a single range around all its parts, or an empty list. Row 0 with
// columns 0 to 1 and rows 1 to 2 of column 1 give rows 0 to 2, columns 0 to 1. Callers rely on
// this when they read just the front.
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

// True when the selection is exactly one merged block: a 2 x 2 block selected alone passes, the
// same block with a further row doesn't.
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

// Rebuilds the tool view for the current selection, so it has to be called after the selection has
// settled. Without a selection, or for one plain cell, it hides the view.
void TableWidget::showToolView(bool show) {
	const auto ranges = show
		? selectedRanges()
		: QList<QTableWidgetSelectionRange>();
	if (ranges.isEmpty()) {
		_toolView->hide();
		return;
	}
	const auto &range = ranges.front();
	const auto model = selectionModel();
	auto wholeRow = false;
	for (auto row = 0; row != rowCount() && !wholeRow; ++row) {
		wholeRow = model->isRowSelected(row, QModelIndex());
	}
	auto wholeColumn = false;
	for (auto column = 0; column != columnCount() && !wholeColumn; ++column) {
		wholeColumn = model->isColumnSelected(column, QModelIndex());
	}
	const auto top = range.topRow();
	const auto left = range.leftColumn();
	const auto rows = rowSpan(top, left);
	const auto columns = columnSpan(top, left);
	const auto single = (range.rowCount() == 1)
		&& (range.columnCount() == 1)
		&& (rows == 1)
		&& (columns == 1);
	const auto merged = (rows != 1 || columns != 1)
		&& (range.rowCount() == rows)
		&& (range.columnCount() == columns);
	// A plain cell can still be a whole row, as in a grid with one column; then the delete button
	// is offered.
	if (!wholeRow && !wholeColumn && single) {
		_toolView->hide();
		return;
	}
	const auto remove = _toolView->deleteButton();
	if (wholeRow && wholeColumn) {
		remove->QWidget::setToolTip(tr::lng_button_delete_table(tr::now));
	} else if (wholeRow) {
		remove->QWidget::setToolTip(tr::lng_button_delete_row(tr::now));
	} else if (wholeColumn) {
		remove->QWidget::setToolTip(tr::lng_button_delete_col(tr::now));
	}
	// Merge and split exclude each other: a block selected alone can be split, several cells can
	// be merged. The size is adjusted after the changes of visibility, because the final width is
	// needed below to centre the view.
	remove->setVisible(wholeRow || wholeColumn);
	_toolView->adjustSize();
	_toolView->splitButton()->setVisible(merged);
	_toolView->adjustSize();
	_toolView->mergeButton()->setVisible(!merged && !single);
	_toolView->adjustSize();

	const auto area = visualRect(model->model()->index(top, left)).united(
		visualRect(model->model()->index(
			range.bottomRow(),
			range.rightColumn())));
	// The cells are measured in the viewport, but the tool view is a child of the whole widget, so
	// the edges are mapped first.
	const auto xl = viewport()->mapTo(this, area.topLeft()).x();
	const auto xr = viewport()->mapTo(this, area.bottomRight()).x();
	// Centred over the selection, then kept inside the widget. For edges 50 and 149 and a view 120
	// wide, x is 99 - 60 = 39; for edges 10 and 59 it would be -26 and becomes 0.
	auto x = (xl + xr) / 2 - _toolView->width() / 2;
	x = (x < 0) ? 0 : std::min(x, width() - _toolView->width());
	// The top strip is kept free for it by updateGeometries().
	_toolView->move(x, 0);
	_toolView->show();
}

// Ends the hover state by hand: the leave event is delivered at once, without the pointer having
// moved.
void TableWidget::resetDeleteBtnState() {
	_toolView->setAttribute(Qt::WA_UnderMouse, false);
	_toolView->update();
	auto leave = QEvent(QEvent::Leave);
	QCoreApplication::sendEvent(_toolView->deleteButton(), &leave);
}

void TableWidget::initToolView() {
	_toolView->raise();
	_toolView->deleteHovered(
	) | rpl::with_next([=](bool hovered) {
		// Both headers and the cell delegate draw their own part of the highlight, so all three
		// are told before the viewports repaint.
		_horizontalHeader->headerStyle()->setDeleteHighlight(hovered);
		_verticalHeader->headerStyle()->setDeleteHighlight(hovered);
		_delegate->setDeleteHighlight(hovered);
		_horizontalHeader->viewport()->update();
		_verticalHeader->viewport()->update();
		viewport()->update();
	}, _toolViewLifetime);
	for (const auto header : { _horizontalHeader, _verticalHeader }) {
		// A header press starts a new pick of rows or columns, so the tools go until the release,
		// when the selection is final.
		header->leftPressed(
		) | rpl::with_next([=] {
			_toolView->hide();
		}, _toolViewLifetime);
		header->leftReleased(
		) | rpl::with_next([=] {
			showToolView(true);
		}, _toolViewLifetime);
	}
}

// Lists the merged blocks. Cells are walked row by row, so the first uncovered cell met in a block
// is its top-left one; the rest is then marked and skipped, and a block is listed once.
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
			// Cut to the grid, which also keeps the marks below within the vector: a block 3 rows
			// high from row 3 of a 4-row grid counts as 1 row.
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

std::optional<QRect> TableWidget::blockStartingAt(
		int row,
		int column) const {
	// Only a cell that spans can start a block: the common grid without
	// merged cells never walks the spans.
	if (rowSpan(row, column) < 2 && columnSpan(row, column) < 2) {
		return std::nullopt;
	}
	// Qt reports the block's span for covered cells as well, so the span alone doesn't prove a
	// start; comparing the top-left corner does.
	for (const auto &block : spans()) {
		if (block.topLeft() == QPoint(column, row)) {
			return block;
		}
	}
	return std::nullopt;
}

bool TableWidget::isLocked() const {
	return _locked;
}

// The grid paints itself first and the decorations go over it, later ones on top. A locked table
// gets none of them.
void TableWidget::paintEvent(QPaintEvent *e) {
	QTableWidget::paintEvent(e);
	if (isLocked()) {
		return;
	}
	const auto cells = calcCellsRect();
	if (cells.isNull()) {
		return;
	}
	const auto line = st::themeColor->color;
	auto p = QPainter(viewport());
	drawCellsBorder(p, selectedIndexes(), line);

	DrawTableFrame(p, cells, _active ? line : QColor(Qt::black));
	const auto x1 = cells.left() + 1.5;
	const auto y1 = cells.top() + 1.5;

	if (_rubberBanding && _rubberBand.isValid()) {
		p.setPen(QPen(line, 1.));
		p.setBrush(QColor(10, 151, 115, 13));
		const auto inner = QRectF(
			x1,
			y1,
			cells.width() - 2.5,
			cells.height() - 2.5);
		// The band is clipped to the area within the frame, so dragging outside the cells doesn't
		// paint over it.
		p.drawRect(inner & QRectF(_rubberBand));
		p.setBrush(Qt::NoBrush);
	}

	// The border a drag would move.
	p.setPen(LinePen(line));
	const auto c = _hoverBorderColumn;
	if (c >= 0 && c < columnCount()) {
		// The border after a column starts at the next column's first pixel. The last column has
		// no next one, so its line moves back by a pixel: with three columns of 100 the lines are
		// at 100, 200 and 299.
		const auto x = columnViewportPosition(c) + columnWidth(c)
			- ((c == columnCount() - 1) ? 1 : 0);
		p.drawLine(
			QPointF(x, 1),
			QPointF(x, cells.bottom() - cells.top()));
	}
	const auto r = _hoverBorderRow;
	if (r >= 0 && r < rowCount()) {
		const auto y = rowViewportPosition(r) + rowHeight(r)
			- ((r == rowCount() - 1) ? 1 : 0);
		p.drawLine(
			QPointF(1, y),
			QPointF(cells.right() - cells.left(), y));
	}
	// Hovering the delete button repaints the selected cells' borders in red, over those drawn
	// above.
	if (_delegate->deleteHighlight()) {
		drawCellsBorder(p, selectedIndexes(), QColor(212, 48, 48));
	}
	// paintInsertMarks() draws with the pen it finds, and the red border may have changed it.
	p.setPen(LinePen(line));
	paintInsertMarks(p, cells);
	paintImePreview(p);
}

void TableWidget::drawCellsBorder(
		QPainter &p,
		const QModelIndexList &indexes,
		const QColor &color) const {
	p.setPen(LinePen(color));
	p.setBrush(Qt::NoBrush);
	const auto blocks = spans();
	for (const auto &index : indexes) {
		if (!index.isValid() || index.row() < 0 || index.column() < 0) {
			continue;
		}
		// A merged block is drawn once, by its top-left cell.
		const auto cell = QPoint(index.column(), index.row());
		const auto covered = std::any_of(
			blocks.begin(),
			blocks.end(),
			[&](const QRect &block) {
				return block.contains(cell) && block.topLeft() != cell;
			});
		if (covered) {
			continue;
		}
		const auto rect = visualRect(index);
		if (rect.isEmpty()) {
			continue;
		}
		// Lines on the grid's outer edges are pulled in to stay visible. A 100 x 40 cell in the
		// top-left corner is drawn from (1.5, 1.5) to (100, 40); a last column from 200, also 100
		// wide, ends at 299.
		const auto flags = TableHelper::position(this, index);
		const auto firstColumn = (flags & TableHelper::FirstColumn) != 0;
		const auto firstRow = (flags & TableHelper::FirstRow) != 0;
		const auto x = rect.left() + (firstColumn ? 1.5 : 0.);
		const auto y = rect.top() + (firstRow ? 1.5 : 0.);
		const auto width = rect.width()
			- (firstColumn ? 1.5 : 0.)
			- ((flags & TableHelper::LastColumn) ? 1. : 0.);
		const auto height = rect.height()
			- (firstRow ? 1.5 : 0.)
			- ((flags & TableHelper::LastRow) ? 1. : 0.);
		const auto right = x + width;
		const auto bottom = y + height;
		p.drawLine(QPointF(x, y), QPointF(x, bottom));
		p.drawLine(QPointF(x, y), QPointF(right, y));
		p.drawLine(QPointF(right, y), QPointF(right, bottom));
		p.drawLine(QPointF(x, bottom), QPointF(right, bottom));
	}
}

// Takes the sizes that updateCellsSize() scales from. As it starts from these and not from the
// current ones, rounding and limits don't add up over many resize steps.
void TableWidget::captureBaseSizes() {
	_baseRowHeights.clear();
	_baseColumnWidths.clear();
	for (auto row = 0; row != rowCount(); ++row) {
		_baseRowHeights.push_back(rowHeight(row));
	}
	for (auto column = 0; column != columnCount(); ++column) {
		_baseColumnWidths.push_back(columnWidth(column));
	}
	_baseCellsSize = calcCellsRect().size();
}

// Ends the fitting: without captured sizes updateCellsSize() leaves the sections alone.
void TableWidget::clearCellSize() {
	_baseRowHeights.clear();
	_baseColumnWidths.clear();
	_baseCellsSize = QSize();
}

void TableWidget::resizeEvent(QResizeEvent *e) {
	QTableWidget::resizeEvent(e);
	updateCellsSize();
}

void TableWidget::updateCellsSize() {
	const auto cells = calcCellsRect();
	if (cells.isNull()) {
		return;
	}
	const auto view = viewport()->rect();
	// Already fitting, with the 2 pixels that init() adds to the requested size.
	if (view.width() == cells.width() + 2
		&& view.height() == cells.height() + 2) {
		return;
	}
	// Fitting runs only while the element's resize handle is dragged:
	// a table being built sizes its own sections first.
	const auto captured = (int(_baseRowHeights.size()) == rowCount())
		&& (int(_baseColumnWidths.size()) == columnCount())
		&& _baseCellsSize.width() > 0
		&& _baseCellsSize.height() > 0;
	// The captured counts must match the grid, so sizes taken before a row or column was added or
	// removed aren't used.
	if (!captured) {
		return;
	}
	auto heights = _baseRowHeights;
	auto widths = _baseColumnWidths;
	heights = DistributeSizes(
		heights,
		view.height() - 2,
		verticalHeader()->minimumSectionSize(),
		verticalHeader()->maximumSectionSize());
	for (auto row = 0; row != int(heights.size()); ++row) {
		setRowHeight(row, heights[row]);
	}
	widths = DistributeSizes(
		widths,
		view.width() - 2,
		horizontalHeader()->minimumSectionSize(),
		horizontalHeader()->maximumSectionSize());
	for (auto column = 0; column != int(widths.size()); ++column) {
		setColumnWidth(column, widths[column]);
	}
}

// Gives the column whose right border is within 3 pixels, or -1. For a merged block that is its
// last column: a block from column 1 that is two wide gives 2, as its outer border is the one
// being dragged.
int TableWidget::borderColumnAt(QPoint position) const {
	const auto index = indexAt(position);
	if (!index.isValid()) {
		return -1;
	}
	const auto rect = visualRect(index);
	return (std::abs(position.x() - rect.right()) <= 3)
		? index.column() + columnSpan(index.row(), index.column()) - 1
		: -1;
}

int TableWidget::borderRowAt(QPoint position) const {
	const auto index = indexAt(position);
	if (!index.isValid()) {
		return -1;
	}
	const auto rect = visualRect(index);
	return (std::abs(position.y() - rect.bottom()) <= 3)
		? index.row() + rowSpan(index.row(), index.column()) - 1
		: -1;
}

// Begins a drag if the press is on a border, and otherwise changes nothing. Near a corner the
// column wins, so a drag moves one direction. The next line is -1 after the last one, which is
// what selects the growing mode in moveBorderDrag().
bool TableWidget::startBorderDrag(QPoint position) {
	const auto column = borderColumnAt(position);
	const auto row = (column < 0) ? borderRowAt(position) : -1;
	if (column < 0 && row < 0) {
		return false;
	}
	_resizing = true;
	_resizeColumn = column;
	_resizeRow = row;
	_resizeNextColumn = (column >= 0 && column + 1 < columnCount())
		? column + 1
		: -1;
	_resizeNextRow = (row >= 0 && row + 1 < rowCount()) ? row + 1 : -1;
	_resizeStartPos = position;
	_resizeStartSize = (column >= 0) ? columnWidth(column) : rowHeight(row);
	const auto next = (column >= 0) ? _resizeNextColumn : _resizeNextRow;
	_resizeStartNextSize = (next < 0)
		? 0
		: (column >= 0)
		? columnWidth(next)
		: rowHeight(next);
	// Fired with the drag's state complete, so listeners can already read it.
	_resizeStarts.fire({});
	if (column >= 0) {
		_columnResizeStarts.fire_copy(column);
	} else {
		_rowResizeStarts.fire_copy(row);
	}
	return true;
}

void TableWidget::moveBorderDrag(QPoint position) {
	// The border lies where the pointer is, counted from the press: a
	// step the limits refused is not owed to later steps. Between two
	// lines the pair keeps its total, the last line grows the table.
	const auto step = [&](
			QHeaderView *header,
			int line,
			int next,
			int delta,
			auto size,
			auto setSize) {
		const auto start = _resizeStartSize;
		if (next < 0) {
			const auto wanted = std::clamp(
				start + delta,
				header->minimumSectionSize(),
				header->maximumSectionSize());
			if (wanted != size(line)) {
				setSize(line, wanted);
				fireCellsSize(calcCellsRect().size());
			}
			return;
		}
		const auto neighbour = _resizeStartNextSize;
		const auto mn = header->minimumSectionSize();
		const auto mx = header->maximumSectionSize();
		// Both lines must stay within the limits, which bounds the step from either side. With
		// sizes 100 and 80, limits 50 and 300 and a pull of 60, the neighbour can give 30: the
		// result is 130 and 50, still 180 in total.
		const auto d = std::max(
			std::min({ mx - start, neighbour - mn, delta }),
			std::max(mn - start, neighbour - mx));
		const auto paired = _pairedResize;
		// Keeps sectionResized from reporting the cells' size between the two changes.
		_pairedResize = true;
		setSize(line, start + d);
		setSize(next, neighbour - d);
		_pairedResize = paired;
	};
	if (_resizeColumn >= 0) {
		step(
			horizontalHeader(),
			_resizeColumn,
			_resizeNextColumn,
			position.x() - _resizeStartPos.x(),
			[&](int i) { return columnWidth(i); },
			[&](int i, int v) { setColumnWidth(i, v); });
	} else if (_resizeRow >= 0) {
		step(
			verticalHeader(),
			_resizeRow,
			_resizeNextRow,
			position.y() - _resizeStartPos.y(),
			[&](int i) { return rowHeight(i); },
			[&](int i, int v) { setRowHeight(i, v); });
	}
	_resizeMoves.fire({});
	viewport()->update();
}

// Also runs for a press released without a move, so an end signal doesn't prove that a size
// changed. The line ends go out while their index is still known, the general end after the
// indexes are reset.
void TableWidget::finishBorderDrag() {
	_resizing = false;
	if (_resizeRow != -1) {
		_rowResizeEnds.fire_copy(_resizeRow);
	}
	if (_resizeColumn != -1) {
		_columnResizeEnds.fire_copy(_resizeColumn);
	}
	_resizeRow = _resizeColumn = _resizeNextRow = _resizeNextColumn = -1;
	_resizeEnds.fire({});
	showToolView(true);
}

rpl::producer<int> TableWidget::columnResizeEnds() const {
	return _columnResizeEnds.events();
}

rpl::producer<int> TableWidget::rowResizeEnds() const {
	return _rowResizeEnds.events();
}

bool TableWidget::viewportEvent(QEvent *e) {
	const auto type = e->type();
	const auto mouse = (type == QEvent::MouseButtonPress
		|| type == QEvent::MouseButtonRelease
		|| type == QEvent::MouseButtonDblClick
		|| type == QEvent::MouseMove);
	const auto hover = (type == QEvent::HoverEnter
		|| type == QEvent::HoverLeave
		|| type == QEvent::HoverMove);
	if (!mouse && !hover) {
		return QTableWidget::viewportEvent(e);
	} else if (isLocked()) {
		// A locked grid takes mouse and hover events and does nothing with them.
		return true;
	} else if (mouse && !_active) {
		// Left to the proxy and the scene, as on the widget itself.
		e->ignore();
		return true;
	}
	if (mouse) {
		const auto event = static_cast<QMouseEvent*>(e);
		const auto position = event->pos();
		const auto left = (event->button() == Qt::LeftButton);
		if (type == QEvent::MouseButtonPress && left) {
			_pressed = true;
			_pressPos = position;
			pressForEditing();
			// The base doesn't see a press that starts a drag, so the selection stays as it was.
			if (startBorderDrag(position)) {
				return true;
			}
			_rubberBand = QRect();
			viewport()->update();
		} else if (type == QEvent::MouseMove) {
			// One pixel of movement is enough to turn a press into a rubber band.
			if (_pressed && position != _pressPos && !_resizing) {
				_rubberBanding = true;
			}
			if (_resizing) {
				moveBorderDrag(position);
				return true;
			} else if (_rubberBanding) {
				_rubberBand = QRect(_pressPos, position).normalized();
				// The selection is rebuilt from the band at each move, so it shrinks as well as
				// grows; a band beside the cells selects nothing.
				clearSelection();
				const auto area = calcCellsRect() & _rubberBand;
				if (!area.isEmpty()) {
					setSelection(area, QItemSelectionModel::ClearAndSelect);
				}
				viewport()->update();
				return true;
			}
		} else if (type == QEvent::MouseButtonDblClick && left) {
			doubleClickForEditing(position);
			return true;
		} else if (type == QEvent::MouseButtonRelease && left) {
			_pressed = false;
			// Taken before the branches, so the ranges kept at the press are dropped even when a
			// drag or a band ends here.
			const auto pressRanges = std::exchange(_pressRanges, {});
			if (_resizing) {
				finishBorderDrag();
				return true;
			} else if (_rubberBanding) {
				_rubberBanding = false;
				_rubberBand = QRect();
				const auto result = QTableWidget::viewportEvent(e);
				showToolView(true);
				viewport()->update();
				return result;
			}
			return releaseForEditing(e, position, pressRanges);
		}
		return QTableWidget::viewportEvent(e);
	}
	const auto result = QTableWidget::viewportEvent(e);
	if (type == QEvent::HoverLeave) {
		_hoverBorderColumn = _hoverBorderRow = -1;
		viewport()->update();
	} else if (type == QEvent::HoverMove && !_resizing) {
		const auto position = static_cast<QHoverEvent*>(e)->pos();
		const auto column = borderColumnAt(position);
		const auto row = (column < 0) ? borderRowAt(position) : -1;
		// Repaints when the border under the pointer changes, not at each move.
		if (column != _hoverBorderColumn || row != _hoverBorderRow) {
			_hoverBorderColumn = column;
			_hoverBorderRow = row;
			viewport()->update();
		}
	}
	return result;
}

rpl::producer<TableWidget::TextEdits> TableWidget::textsEdited() const {
	return _textsEdited.events();
}

// Empty cells may have no item, so the list can be empty while cells are selected. Then the
// top-left cell is asked, which can still give null.
QTableWidgetItem *TableWidget::getSelectedItem() const {
	const auto items = selectedItems();
	if (!items.isEmpty()) {
		return items.front();
	}
	const auto ranges = selectedRanges();
	return ranges.isEmpty()
		? nullptr
		: item(ranges.front().topRow(), ranges.front().leftColumn());
}

void TableWidget::keyPressEvent(QKeyEvent *e) {
	// These keys move the selection and are taken before typeToEdit(), so they don't start an
	// edit.
	switch (e->key()) {
	case Qt::Key_Tab:
	case Qt::Key_Backtab:
	case Qt::Key_Return:
	case Qt::Key_Enter:
	case Qt::Key_Left:
	case Qt::Key_Up:
	case Qt::Key_Right:
	case Qt::Key_Down:
		navigate(e);
		return;
	}
	if (typeToEdit(e)) {
		return;
	}
	if (e->matches(QKeySequence::Paste)) {
		const auto text = QGuiApplication::clipboard()->text();
		const auto item = getSelectedItem();
		if (!text.isEmpty() && item) {
			if (!(item->flags() & Qt::ItemIsEditable)) {
				QTableWidget::keyPressEvent(e);
				return;
			}
			pasteTexts(text);
			e->accept();
			return;
		}
	}
	if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Cut)) {
		copyTexts(e->matches(QKeySequence::Cut));
		e->accept();
		return;
	}
	QTableWidget::keyPressEvent(e);
}

void TableWidget::navigate(QKeyEvent *e) {
	const auto ranges = selectedRanges();
	if (ranges.isEmpty()) {
		return;
	}
	const auto &range = ranges.front();
	const auto top = range.topRow();
	const auto left = range.leftColumn();
	// The far edges include the block at the top-left, so a move leaves it completely: from a
	// block over columns 1 and 2, Right goes to 3.
	const auto bottom = std::max(
		top + rowSpan(top, left) - 1,
		range.bottomRow());
	const auto right = std::max(
		left + columnSpan(top, left) - 1,
		range.rightColumn());
	// The remembered cell keeps a run of moves through merged blocks in
	// the row or column where it began.
	const auto anchorRow = (_navRow >= 0) ? _navRow : top;
	// Going down from column 2 into a block over columns 1 and 2 selects from column 1 on, but the
	// next Down still uses column 2.
	const auto anchorColumn = (_navColumn >= 0) ? _navColumn : left;
	auto row = anchorRow;
	auto column = anchorColumn;
	switch (e->key()) {
	case Qt::Key_Tab:
	case Qt::Key_Right:
		column = std::min(right + 1, columnCount() - 1);
		break;
	case Qt::Key_Backtab:
	case Qt::Key_Left:
		column = std::max(left, 1) - 1;
		break;
	case Qt::Key_Up:
		row = std::max(top, 1) - 1;
		break;
	default:
		// Return, Enter and Down stay put on the last row; the key is accepted and the selection
		// kept.
		if (bottom >= rowCount() - 1) {
			e->accept();
			return;
		}
		row = std::min(bottom + 1, rowCount() - 1);
		break;
	}
	// This resets the remembered cell through the selection signal, so the target is worked out
	// before it and stored again at the end.
	clearSelection();
	const auto target = QPoint(column, row);
	auto found = false;
	for (const auto &block : spans()) {
		if (block.contains(target)) {
			setCurrentCell(block.top(), block.left());
			setRangeSelected(
				QTableWidgetSelectionRange(
					block.top(),
					block.left(),
					block.bottom(),
					block.right()),
				true);
			found = true;
			break;
		}
	}
	if (!found) {
		if (const auto cell = item(row, column)) {
			setCurrentCell(row, column);
			cell->setSelected(true);
		}
	}
	_navRow = row;
	_navColumn = column;
	showToolView(true);
	e->accept();
}

// Needs a selected item, which keyPressEvent() checks. Lines go down and tabs go right from that
// cell; empty lines are skipped and don't use up a row. A first line with a and b, a blank line
// and then c, pasted at row 1, column 1, fill (1, 1), (1, 2) and (2, 1).
void TableWidget::pasteTexts(const QString &text) {
	const auto origin = getSelectedItem();
	const auto r0 = origin->row();
	const auto c0 = origin->column();
	clearSelection();
	auto edits = TextEdits();
	auto cut = false;
	const auto lines = text.split(QChar('\n'), Qt::SkipEmptyParts);
	// What does not fit into the grid is dropped.
	for (auto k = 0; k != lines.size() && r0 + k < rowCount(); ++k) {
		const auto fields = lines[k].split(QChar('\t'));
		for (auto i = 0; i != fields.size() && c0 + i < columnCount(); ++i) {
			const auto target = item(r0 + k, c0 + i);
			if (target && (target->flags() & Qt::ItemIsEditable)) {
				target->setSelected(true);
				// Trimming also removes the carriage return that some line ends leave behind. The
				// length is checked after it, and one notice covers the whole paste.
				const auto field = fields[i].trimmed();
				cut |= (field.size() > Util::kMaxTextLength);
				edits[target] = Util::TextUtil::cutToLength(field);
			}
		}
	}
	if (cut) {
		NoticeTextCut();
	}
	if (!edits.empty()) {
		_textsEdited.fire(std::move(edits));
	}
}

void TableWidget::copyTexts(bool cut) {
	const auto items = selectedItems();
	auto sorted = items;
	const auto key = [](QTableWidgetItem *item) {
		const auto owned = item->tableWidget() != nullptr;
		return std::make_pair(
			owned ? item->row() : -1,
			owned ? item->column() : -1);
	};
	// Sorted by row, then column, so that neighbours in the list tell where a tab or a new line
	// belongs. Cells without an item aren't in the list and leave no gap in the text.
	std::sort(sorted.begin(), sorted.end(), [&](auto a, auto b) {
		return key(a) < key(b);
	});
	auto text = QString();
	for (auto i = 0; i != sorted.size(); ++i) {
		if (i > 0) {
			text += (key(sorted[i]).first == key(sorted[i - 1]).first)
				? QChar('\t')
				: QChar('\n');
		}
		text += sorted[i]->text();
	}
	QGuiApplication::clipboard()->setText(text);
	if (!cut) {
		return;
	}
	auto edits = TextEdits();
	for (const auto item : items) {
		// Cells that are empty or can't be edited are left out, so a cut with nothing to clear
		// publishes no edit.
		if (!item->text().isEmpty() && (item->flags() & Qt::ItemIsEditable)) {
			edits[item] = QString();
		}
	}
	if (!edits.empty()) {
		_textsEdited.fire(std::move(edits));
	}
}

void TableWidget::updateGeometries() {
	// Changing the margins or the headers can lead back here, and the flag stops that.
	if (_updatingGeometries) {
		return;
	}
	_updatingGeometries = true;
	// Room above the column header for the tool view, and the same
	// margins whether the headers show or not, so the cells stay put
	// while the table is dragged with its headers hidden.
	const auto &st = st::defaultTableItem;
	// The constructor fixes the header's width, so the clamp returns that width whatever the hint
	// says.
	const auto vw = _verticalHeader
		? std::clamp(
			_verticalHeader->sizeHint().width(),
			_verticalHeader->minimumWidth(),
			_verticalHeader->maximumWidth())
		: 0;
	const auto hh = _horizontalHeader ? _horizontalHeader->height() : 0;
	const auto p = std::max(style::ConvertScale(20), 1);
	const auto top = hh + st.toolBarHeight + st.toolBarSpacing;
	if (isRightToLeft()) {
		setViewportMargins(p, top, p + vw, p);
	} else {
		setViewportMargins(p + vw, top, p, p);
	}
	const auto v = viewport()->geometry();
	if (_verticalHeader) {
		// Placed against the viewport's side: with the viewport at x 70 and a header 50 wide it
		// starts at 20. Right to left it begins just after the viewport's last pixel.
		_verticalHeader->setGeometry(
			isRightToLeft() ? (v.right() + 1) : (v.left() - vw),
			v.top(),
			vw,
			v.height());
	}
	if (_horizontalHeader) {
		_horizontalHeader->setGeometry(v.left(), v.top() - hh, v.width(), hh);
	}
	_updatingGeometries = false;
	// Skips the table view's own version, which would set the margins again from its headers.
	QAbstractItemView::updateGeometries();
	if (_topLeftWidget) {
		// Fills the corner where the two headers meet, so it is placed after both.
		_topLeftWidget->setGeometry(
			_verticalHeader->x(),
			_horizontalHeader->y(),
			_verticalHeader->width(),
			_horizontalHeader->height());
		_topLeftWidget->raise();
	}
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
