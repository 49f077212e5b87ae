/*
 * Shows one sheet of a workbook in a read-only table, with the sheet's first row as the header.
 * After loading and on each resize, two adjustments fit the table to its viewport: a few columns
 * share the width, and blank filler rows take up spare height. When whole rows cannot fill that
 * height, the dialog asks for a slightly different height and the resize that follows adds the
 * fillers. Such requests run from zero timers behind pending flags, so they neither nest nor pile
 * up.
 */
#include "Dialog/show_excel_content.h"

#include "Data/data_excel_document.h"
#include "Dialog/delegate.h"
#include "Dialog/excel_table_widget.h"
#include "Dialog/title.h"
#include "lang/lang_keys.h"
#include "ui/widgets/widget_paint.h"
#include "styles/style_Dialog.h"

#include <QtCore/QTimer>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTableWidgetItem>

#include <algorithm>

namespace Dialog {
namespace {

// Rows of a sheet that has none, so that the table is not a bare header.
constexpr auto kEmptySheetRows = 19;
// Columns of a sheet that has none.
constexpr auto kEmptySheetColumns = 10;
// Up to this many columns share the viewport's width.
constexpr auto kStretchedColumnsMax = 3;
// Share of the window taken when the style's preferred width or height is not positive: a window
// 1000 wide gives 700.
constexpr auto kWindowPercent = 70;

// Left free at both sides and below the table; the table starts at the very top.
[[nodiscard]] int Margin() {
	return Ui::pxAtLeastOne(30);
}

// Only the selectable flag is removed. The item also records whether its column lacks a title, the
// same mark the header item carries.
[[nodiscard]] QTableWidgetItem *CellItem(const QString &text, bool untitled) {
	const auto item = new QTableWidgetItem(text);
	item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
	item->setData(Qt::FontRole, tableContentFont());
	item->setData(Qt::UserRole, untitled);
	return item;
}

} // namespace

ShowExcelContent::ShowExcelContent(
	QWidget *parent,
	std::shared_ptr<Data::DataExcelDocument> workbook,
	int sheet)
: Content(parent)
, _workbook(std::move(workbook))
, _table(new TableWidget(this))
, _sheet(sheet) {
}

ShowExcelContent::~ShowExcelContent() = default;

TableWidget *ShowExcelContent::table() const {
	return _table.data();
}

void ShowExcelContent::prepare() {
	auto title = object_ptr<ExcelTitle>(
		tr::lng_msg_1_8_0_13(tr::now),
		this,
		nullptr,
		true);
	title->setCloseShown(true);
	frame().setTitle(std::move(title));
	// Runs before loadSheet() has corrected _sheet, which is why adaptiveContentSize() checks the
	// index itself.
	frame().setSize(adaptiveContentSize());

	if (const auto table = _table.data()) {
		const auto rh = st::excelContent.rowHeight;
		table->setEditTriggers(QAbstractItemView::NoEditTriggers);
		table->setSelectionMode(QAbstractItemView::NoSelection);
		table->setFrameShape(QFrame::NoFrame);
		table->setShowGrid(false);
		const auto header = table->horizontalHeader();
		header->setVisible(true);
		header->setFixedHeight(rh);
		header->setMinimumSectionSize(0);
		header->setSectionResizeMode(QHeaderView::Fixed);
		table->verticalHeader()->hide();
		// Without this, a larger default minimum could make rows taller than rowHeight, and
		// syncTableRowsToViewport() counts on exactly that height.
		table->verticalHeader()->setMinimumSectionSize(0);
		table->verticalHeader()->setDefaultSectionSize(rh);
		table->setCornerButtonEnabled(false);
		table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
		table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
	}
	// The table needs its geometry first, because loadSheet() ends by comparing the rows with the
	// viewport's height.
	placeTable();
	loadSheet();
}

void ShowExcelContent::parentResized() {
	if (delegate()) {
		frame().setSize(adaptiveContentSize());
	}
}

// Gives the minimum size when there is no sheet or only a few columns, since those are stretched
// to the width anyway. Otherwise the width follows the columns, and neither side drops below the
// minimum.
QSize ShowExcelContent::adaptiveContentSize() const {
	const auto &st = st::excelContent;
	auto w = st.preferredSize.width();
	auto h = st.preferredSize.height();
	const auto m = st.minSize;
	const auto top = window();
	const auto hasWindow = top && top != this;
	// A widget that is its own window has no outer size to adapt to; -1 marks that for the tests
	// below.
	const auto W = hasWindow ? top->width() : -1;
	const auto H = hasWindow ? top->height() : -1;
	if (hasWindow) {
		if (w <= 0 && W > 0) {
			w = W * kWindowPercent / 100;
		}
		if (h <= 0 && H > 0) {
			h = H * kWindowPercent / 100;
		}
	}
	if (!_workbook || _workbook->sheetCount <= 0) {
		return m;
	}
	const auto index = (_sheet >= 0 && _sheet < _workbook->sheetCount)
		? _sheet
		: 0;
	const auto columns = _workbook->sheetData(index).columnCount;
	if (columns <= kStretchedColumnsMax) {
		return m;
	}
	const auto total = columns * st.columnWidth;
	// With columns 120 wide, 5 of them need 600; in a window of 1000 the width becomes 600 plus
	// both margins. Columns that exceed the window leave the width as it was, and the table
	// scrolls.
	if (W <= 0 || total <= W) {
		w = total + 2 * Margin();
	}
	return QSize(std::max(w, m.width()), std::max(h, m.height()));
}

void ShowExcelContent::placeTable() {
	if (const auto table = _table.data()) {
		const auto margin = Margin();
		table->setGeometry(
			margin,
			0,
			std::max(0, width() - 2 * margin),
			std::max(0, height() - margin));
	}
}

void ShowExcelContent::resizeEvent(QResizeEvent *e) {
	Content::resizeEvent(e);
	// The geometry goes first, because both calls after it read the viewport's size.
	placeTable();
	updateTableColumnWidths();
	syncTableRowsToViewport();
}

void ShowExcelContent::loadSheet() {
	const auto table = _table.data();
	if (!table) {
		return;
	}
	const auto &st = st::excelContent;
	// Everything is emptied before the checks, so a missing workbook leaves a table with no
	// columns, which the later adjustments skip.
	table->clear();
	table->setRowCount(0);
	table->setColumnCount(0);
	_dataRowCount = 0;
	if (!_workbook || _workbook->sheetCount <= 0) {
		return;
	}
	if (_sheet < 0 || _sheet >= _workbook->sheetCount) {
		_sheet = 0;
	}
	const auto &sheet = _workbook->sheetData(_sheet);
	// A sheet read for the data selection keeps only the rows it binds.
	const auto R = std::min(sheet.rowCount, int(sheet.rows.size()));
	const auto C = sheet.columnCount;
	const auto &rows = sheet.rows;
	const auto hasTitleRow = (R > 0);
	// The header takes one row: 5 stored rows give 4 body rows, and a header alone gives none.
	// Only a sheet without any row gets the blank ones.
	_dataRowCount = (R > 0) ? (R - 1) : kEmptySheetRows;
	const auto columns = (C > 0) ? C : kEmptySheetColumns;

	table->setUpdatesEnabled(false);
	table->setRowCount(_dataRowCount);
	table->setColumnCount(columns);
	auto untitled = std::vector<bool>(columns, true);
	for (auto c = 0; c != columns; ++c) {
		table->setColumnWidth(c, st.columnWidth);
		const auto title = (c < C
			&& hasTitleRow
			&& !rows.empty()
			&& c < int(rows[0].size()))
			? rows[0][c]
			: QString();
		untitled[c] = title.isEmpty();
		const auto item = new QTableWidgetItem(title);
		item->setData(Qt::UserRole, bool(untitled[c]));
		table->setHorizontalHeaderItem(c, item);
	}
	for (auto r = 0; r != _dataRowCount; ++r) {
		// Body row r shows sheet row r + 1. Rows may be shorter than the column count; the cells
		// they lack become empty text.
		const auto source = (r + 1 < R && r + 1 < int(rows.size()))
			? &rows[r + 1]
			: nullptr;
		for (auto c = 0; c != columns; ++c) {
			const auto text = (source && c < C && c < int(source->size()))
				? (*source)[c]
				: QString();
			table->setItem(r, c, CellItem(text, untitled[c]));
		}
	}
	table->setUpdatesEnabled(true);

	// Delayed by a turn, so that the widths are computed after the items layout below has been
	// done.
	QTimer::singleShot(0, this, [=] { updateTableColumnWidths(); });
	syncTableRowsToViewport();
	table->doItemsLayout();
	table->syncOverlayScrollBars();
}

void ShowExcelContent::updateTableColumnWidths() {
	const auto table = _table.data();
	if (!table) {
		return;
	}
	const auto n = table->columnCount();
	const auto V = table->viewport()->width();
	if (n < 1 || n > kStretchedColumnsMax || V < 1) {
		return;
	}
	for (auto c = 0; c != n; ++c) {
		// The last column takes the remainder: a viewport of 1000 with 3 columns gives 333, 333
		// and 334, with no strip left at the edge.
		table->setColumnWidth(
			c,
			(V / n) + ((c == n - 1) ? (V % n) : 0));
	}
}

// Reads the untitled mark back from the header, so a filler cell matches the data cells above it.
void ShowExcelContent::addFillerRow(int row) {
	const auto table = _table.data();
	for (auto c = 0; c != table->columnCount(); ++c) {
		const auto header = table->horizontalHeaderItem(c);
		const auto untitled = header
			&& header->data(Qt::UserRole).toBool();
		table->setItem(row, c, CellItem(QString(), untitled));
	}
}

// Leaves one of three results: no fillers when the data fills the viewport, fillers when the spare
// height is a whole number of rows, or a request for a new dialog height when it is not.
void ShowExcelContent::syncTableRowsToViewport() {
	const auto table = _table.data();
	const auto rh = st::excelContent.rowHeight;
	if (!table || table->columnCount() <= 0 || rh <= 0) {
		return;
	}
	const auto vh = table->viewport()->height();
	// There is no height to measure yet, so it tries again next turn; the flag keeps a single
	// retry in the queue.
	if (vh <= 0) {
		if (!_rowSynchronizationPending) {
			_rowSynchronizationPending = true;
			requestTableRowsSynchronization();
		}
		return;
	}
	const auto D = _dataRowCount;
	const auto rest = vh - D * rh;
	if (rest <= 0) {
		// Removes fillers left from a taller viewport.
		if (table->rowCount() != D) {
			table->setRowCount(D);
			table->doItemsLayout();
			table->syncOverlayScrollBars();
		}
		return;
	}
	if (rest % rh == 0) {
		// With 5 data rows of 30 and a viewport of 240, the spare 90 makes 3 fillers and 8 rows in
		// all.
		const auto N = D + rest / rh;
		const auto was = table->rowCount();
		table->setRowCount(N);
		// Starts after the rows that already exist, so earlier fillers keep their items and data
		// rows are not touched.
		for (auto i = std::max(D, std::min(was, N)); i < N; ++i) {
			table->setRowHeight(i, rh);
			addFillerRow(i);
		}
		table->doItemsLayout();
		table->syncOverlayScrollBars();
		return;
	}
	const auto r = rest % rh;
	const auto h = height();
	// A spare height of 100 with rows of 30 leaves 10 over: the dialog shrinks by 10 or, if that
	// would go below the minimum, grows by 20. Either way the rest then divides evenly.
	const auto wanted = (h - r >= st::excelContent.minSize.height())
		? (h - r)
		: (h + (rh - r));
	if (_heightAdjustmentPending || wanted == h) {
		return;
	}
	_heightAdjustmentPending = true;
	requestContentHeightAdjustment(wanted);
}

void ShowExcelContent::requestContentHeightAdjustment(int wanted) {
	QTimer::singleShot(0, this, [=] {
		// Cleared before the resize, because that resize leads back to syncTableRowsToViewport(),
		// which may need to ask again.
		_heightAdjustmentPending = false;
		if (height() != wanted && delegate()) {
			frame().setSize(QSize(width(), wanted));
		}
	});
}

void ShowExcelContent::requestTableRowsSynchronization() {
	QTimer::singleShot(0, this, [=] {
		// Cleared first, so that a viewport still without height can queue another try.
		_rowSynchronizationPending = false;
		syncTableRowsToViewport();
	});
}

} // namespace Dialog
