/*
 * Lists decoded image results in a table, lets the user tick some of them and turns the ticked
 * rows into a new workbook for the open label. _rows holds the text and tick of every result; cell
 * widgets only mirror it and exist just for rows near the viewport, the window kept in _madeFirst
 * and _madeCount. prepare() builds the layout and fills _rows, while scrolling and row removal
 * move the window through showRowsAround(). Ticks go into _rows, and the count label and
 * select-all box are then recomputed from it. nextStep() gathers the ticked rows, and
 * exportExcel() writes them, hides the dialog and adds the file to the history.
 */
#include "Dialog/show_multiple_result.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Data/data_import.h"
#include "Dialog/delegate.h"
#include "Dialog/editor_window.h"
#include "Dialog/hover_event_table_widget.h"
#include "Dialog/identify_images.h"
#include "Dialog/show_single_result.h"
#include "Dialog/title.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "Workspace/editor_host.h"
#include "ui/widgets/popup_host.h"
#include "core/graphics_type.h"
#include "lang/lang_keys.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/icon_label.h"
#include "ui/widgets/label.h"
#include "ui/widgets/toast.h"
#include "styles/style_Dialog.h"
#include "styles/style_widgets.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <array>

namespace Dialog {

// Held without the dot: prepare(), nextStep() and exportExcel() each put their own between name
// and suffix.
const QString kExportExcelFileSuffix = QStringLiteral("xlsx");

namespace {

// Number, file, type, content, action.
[[nodiscard]] std::array<int, 5> ColumnWidths() {
	// The order has to follow the column constants below, since the widths are looked up by them,
	// as in widths[kNameColumn + i].
	const auto &st = st::identifyImages;
	return {
		st.numberColumnWidth,
		st.fileColumnWidth,
		st.typeColumnWidth,
		st.contentColumnWidth,
		st.actionColumnWidth,
	};
}

// %1 and %2, the border width and color, each appear twice, so the frame and the line under every
// item change together.
const auto kQTableWidgetStyles = QStringLiteral(R"(
QTableWidget {
    background: transparent;
    border: %1px solid %2;
    border-radius: %3;
    font-size: %4px;
    font-weight: 400;
    font-family: %5;
}
QTableWidget::item {
    background: transparent;
    color: %6;
    border-bottom: %1px solid %2;
}
)");

// The line under the titles takes the table's own border width and color as %4 and %5, which makes
// it match the lines between the rows.
const auto kQTableHeaderViewStyles = QStringLiteral(R"(
QHeaderView {
    background:transparent;
    color: %1;
    font-size: %2px;
    font-family: %3;
    font-weight: 400;
}
QHeaderView::section {
    background: transparent;
    border: none;
    border-bottom: %4px solid %5;
}
)");

const auto kQTableVerScrollBarStyles = QStringLiteral(R"(
QScrollBar {
    background: transparent;
    width: %1px;
    height: auto;
}
QScrollBar::handle:vertical {
    background:#EBEBEB;
    min-height: %2px;
}
QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical {
    background:none
}
QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical {
    height:0px;
}
)");

// This dialog's own sheet: transparent, where the data selection dialog's
// box of the same name is white.
const auto kQCheckBoxStyles = QStringLiteral(R"(
QCheckBox {
    min-height: %1px;
    color: #1F2124;
    background: transparent;
    border: none;
    spacing: %2px;
}
QCheckBox::indicator {
    width: %3px;
    height: %4px;
}
)");

const auto kQLineEditStyles = QStringLiteral(R"(
QLineEdit {
    background: transparent;
    border: %1px solid %2;
    border-radius: %3px;
    color: #1F2124;
    font-size: %4px;
    font-family: %5;
    font-weight: 500;
}
)");

const auto kFontFamily = QStringLiteral("PingFang SC");
constexpr auto kFileNameWeight = 57;
// A workbook cell holds at most this many characters.
constexpr auto kMaxCellLength = 32767;
// The columns of the table.
constexpr auto kCheckColumn = 0;
// The name, type and content columns must stay consecutive: Row::texts is indexed by column -
// kNameColumn, so the content column, 3, reads texts[2].
constexpr auto kNameColumn = 1;
constexpr auto kTypeColumn = 2;
constexpr auto kContentColumn = 3;
constexpr auto kActionColumn = 4;

const auto kSupportedFg = QColor(0x1F, 0x21, 0x24);
const auto kUnsupportedTypeFg = QColor(0xD4, 0x30, 0x30);
const auto kUnsupportedFg = QColor(0x53, 0x56, 0x5A);

// What one result turned out to be. Only Barcode and Code2D rows are supported, meaning that they
// show their decoded text and can be ticked; the other three put a message in the type column
// instead.
enum class RowKind {
	Barcode,
	Code2D,
	Empty,
	Unreadable,
	Unsupported,
};

[[nodiscard]] RowKind Classify(const BarcodeResult &record) {
	const auto format = record.format;
	// Tested before the format, so an unreadable image is reported as such whatever its format
	// field holds.
	if (record.unreadable) {
		return RowKind::Unreadable;
	} else if (!format) {
		return RowKind::Empty;
	}
	// The single result's table of formats; what it reads as text the
	// table cannot place.
	switch (KindOfFormat(format)) {
	case ResultKind::Barcode: return RowKind::Barcode;
	case ResultKind::Code2D: return RowKind::Code2D;
	case ResultKind::Text: break;
	}
	return RowKind::Unsupported;
}

// Copies the style's font and replaces its family, leaving the style itself untouched. A negative
// weight, the default, keeps the weight the style came with.
[[nodiscard]] QFont StyleFont(const style::font &font, int weight = -1) {
	auto result = QFont(font->font);
	result.setFamily(kFontFamily);
	if (weight >= 0) {
		result.setWeight(weight);
	}
	return result;
}

[[nodiscard]] int S(int value) {
	return style::ConvertScale(value);
}

// The first direct child of that type; widget classes without a meta
// object of their own are found too.
template <typename Widget>
[[nodiscard]] Widget *FirstChild(QWidget *cell) {
	// A row outside the made window has no cell widget, so this null check is what lets
	// rowCheckBox() and rowRemoveButton() answer null for it.
	if (!cell) {
		return nullptr;
	}
	for (const auto child : cell->children()) {
		if (const auto widget = dynamic_cast<Widget*>(child)) {
			return widget;
		}
	}
	return nullptr;
}

// The element kinds the content column offers: one map per kind of code,
// in the order the kinds first appear in the "Type" column.
[[nodiscard]] Data::DataExcelSelected::ColumnTypes ContentColumnTypes(
		const std::vector<QStringList> &rows,
		int typeColumn) {
	// The title row is scanned along with the data. Its text matches neither kind below and so
	// adds nothing: a title followed by QR code, barcode, QR code gives two maps, QrCode first and
	// BarCode second.
	auto seen = QStringList();
	for (const auto &row : rows) {
		if (typeColumn < 0 || typeColumn >= row.size()) {
			continue;
		}
		const auto &text = row[typeColumn];
		if (!text.isEmpty() && !seen.contains(text)) {
			seen.push_back(text);
		}
	}
	auto result = Data::DataExcelSelected::ColumnTypes();
	// The kinds are recognized by their displayed text, so these must be the same language keys
	// that initTableData() puts in the type column.
	const auto code = tr::lng_leftbar_qrcode(tr::now);
	const auto barcode = tr::lng_leftbar_barcode(tr::now);
	for (const auto &text : seen) {
		if (text == code) {
			result.push_back({ { Core::GraphicsType::QrCode, 0 } });
		} else if (text == barcode) {
			result.push_back({ { Core::GraphicsType::BarCode, 0 } });
		}
	}
	return result;
}

} // namespace

ShowMultipleResult::ShowMultipleResult(
	QWidget *parent,
	std::vector<BarcodeResult> results)
: Content(parent)
, _table(this)
, _nextButton(
	tr::lng_identify_next_button(tr::now),
	this,
	st::identifyImages.nextButton)
, _selectAll(this)
, _nameField(this)
, _countLabel(this)
, _shadow(this)
, _results(std::move(results)) {
	// Both numbers start at zero, and updateTableCheckedCount() replaces them once prepare() has
	// filled the table.
	_countLabel->setText(tr::lng_identify_multiple_result_select_label(
		tr::now).arg(0).arg(0));
}

ShowMultipleResult::~ShowMultipleResult() = default;

void ShowMultipleResult::showEvent(QShowEvent *e) {
	Content::showEvent(e);
}

// Builds the whole dialog in one pass whose order matters: the fonts, the table's size and its
// columns have to be set before initTableData(), which already creates the first cells, and the
// select-all state and the count are derived only after it has filled _rows.
void ShowMultipleResult::prepare() {
	const auto &st = st::identifyImages;
	SetUpResultFrame(frame(), this, st.multipleSize);

	_contentFont = StyleFont(st.tableFont);
	const auto headerFont = StyleFont(st.headerFont);
	const auto countFont = StyleFont(st.selectedFont);
	const auto nameFont = StyleFont(st.typeFont, kFileNameWeight);

	// Layout.
	const auto body = new QWidget(this);
	body->setFixedSize(st.multipleSize);
	const auto layout = new QVBoxLayout(body);
	layout->setSpacing(0);
	layout->setContentsMargins(0, 0, 0, 0);
	layout->addSpacing(st.multipleTop);
	// Adding the widgets to the layout moves them from the dialog to body. _shadow is left out of
	// it and stays a direct child of the dialog, so it has to be placed by hand.
	layout->addWidget(_table.data(), 0, Qt::AlignHCenter);
	const auto bottom = new QVBoxLayout();
	bottom->setSpacing(0);
	bottom->addSpacing(st.bottomSpacing);
	const auto row = new QHBoxLayout();
	row->setSpacing(0);
	row->addSpacing(st.bottomLeft);
	row->addWidget(_selectAll.data(), 0, Qt::AlignVCenter);
	row->addWidget(_countLabel.data(), 0, Qt::AlignVCenter);
	row->addStretch();
	const auto nameLabel = new Ui::IconLabel(
		body,
		tr::lng_identify_multiple_result_excel_name_label(tr::now),
		QImage(),
		st::defaultIconLabel);
	auto nameLabelFont = nameLabel->font();
	nameLabelFont.setFamily(kFontFamily);
	nameLabel->setFont(nameLabelFont);
	row->addWidget(nameLabel, 0, Qt::AlignVCenter);
	row->addWidget(_nameField.data());
	row->addSpacing(st.rowRight);
	bottom->addLayout(row);
	bottom->addSpacing(st.bottomSpacing);
	const auto separator = new QWidget(body);
	separator->setFixedSize(st.lineSize);
	separator->setAttribute(Qt::WA_StyledBackground);
	separator->setStyleSheet(QStringLiteral("background:%1;"
	).arg(st.lineFg->color.name()));
	bottom->addWidget(separator);
	bottom->addSpacing(st.lineBottom);
	const auto buttons = new QHBoxLayout();
	buttons->addStretch();
	buttons->addWidget(_nextButton.data());
	buttons->addSpacing(st.rowRight);
	bottom->addLayout(buttons);
	layout->addLayout(bottom);
	layout->addStretch();

	// Table appearance.
	_table->setFixedSize(st.tableSize);
	_table->setShowGrid(false);
	_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	_table->setStyleSheet(kQTableWidgetStyles.arg(
		QString::number(st.tableBorderWidth),
		st.tableBorder->color.name(),
		QString::number(st.tableRadius),
		QString::number(QFontInfo(_contentFont).pixelSize()),
		kFontFamily,
		st.tableFg->color.name()));
	_table->verticalScrollBar()->setStyleSheet(
		kQTableVerScrollBarStyles.arg(S(6)).arg(S(30)));
	// The columns must exist before initTableData() gives them widths and before the header item
	// of the action column is looked up.
	_table->setColumnCount(5);
	_table->setHorizontalHeaderLabels({
		QString(),
		tr::lng_identify_table_column_title_1(tr::now),
		tr::lng_identify_table_column_title_2(tr::now),
		tr::lng_identify_table_column_title_3(tr::now),
		tr::lng_identify_table_column_title_4(tr::now),
	});
	const auto header = _table->horizontalHeader();
	header->setStyleSheet(kQTableHeaderViewStyles.arg(
		st.headerFg->color.name(),
		QString::number(QFontInfo(headerFont).pixelSize()),
		kFontFamily,
		QString::number(st.tableBorderWidth),
		st.tableBorder->color.name()));
	header->setFixedHeight(st.headerHeight);
	header->setSectionResizeMode(QHeaderView::Fixed);
	header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	if (const auto action = _table->horizontalHeaderItem(kActionColumn)) {
		action->setTextAlignment(Qt::AlignCenter);
	}
	header->setSectionsClickable(false);
	_table->verticalHeader()->hide();
	_table->setSelectionMode(QAbstractItemView::NoSelection);
	_table->setFocusPolicy(Qt::NoFocus);

	initTableData();

	// Select-all box.
	_selectAll->setTristate(true);
	_selectAll->setCursor(Qt::PointingHandCursor);
	_selectAll->setStyleSheet(kQCheckBoxStyles.arg(
		QString::number(st.selectAllMinHeight),
		QString::number(st.selectAllSpacing),
		QString::number(st.selectAllIndicatorSize.width()),
		QString::number(st.selectAllIndicatorSize.height())));

	// Next Step.
	_nextButton->setClickHandler([=] { nextStep(); });

	// Default workbook name.
	const auto answer = DataImport().renameHistoryFileName(
		tr::lng_identify_multiple_result_excel_name(tr::now)
			+ '.'
			+ kExportExcelFileSuffix);
	_nameField->setText(QFileInfo(answer).completeBaseName());
	_nameField->setFixedSize(st.fileNameEditSize);
	_nameField->setFont(nameFont);
	_nameField->setStyleSheet(kQLineEditStyles.arg(
		QString::number(st.fileNameEditBorderWidth),
		st.fileNameEditBorder->color.name(),
		QString::number(st.fileNameEditRadius),
		QString::number(QFontInfo(nameFont).pixelSize()),
		kFontFamily));

	// Count label.
	_countLabel->setFont(countFont);
	_countLabel->setStyleSheet(QStringLiteral("QLabel{color:%1;}"
	).arg(st.selectedFg->color.name()));

	// Overflow shadow.
	_shadow->setFixedSize(st.shadowSize);
	_shadow->setAttribute(Qt::WA_StyledBackground);
	_shadow->setStyleSheet(QStringLiteral("background:#FFFFFF;"));
	const auto effect = new QGraphicsDropShadowEffect(_shadow.data());
	effect->setBlurRadius(S(8));
	effect->setOffset(st.shadowOffset);
	effect->setColor(QColor(0xF0, 0xF0, 0xF0));
	_shadow->setGraphicsEffect(effect);

	// Both read _rows, so they have to come after initTableData().
	checkAllCheckBoxState();
	updateTableCheckedCount();
	connect(
		_selectAll.data(),
		&QCheckBox::stateChanged,
		this,
		[=](int state) { onSelectAllChanged(state); });

	// Without this the table would not have its final position yet, and placeShadow() would read a
	// stale geometry.
	layout->activate();
	placeShadow();
}

// Shows the shadow under the table only when the rows and header together are taller than the
// table. It is called again after a removal, because the remaining rows may then fit.
void ShowMultipleResult::placeShadow() {
	const auto &st = st::identifyImages;
	const auto rows = _table->rowCount();
	const auto rowHeight = (rows > 0) ? _table->rowHeight(0) : st.rowHeight;
	// The sum is made before the comparison, so overflow is a bool. With rows of 40, a header of
	// 40 and a table height of 400, nine rows fill it exactly and stay without a shadow, while ten
	// reach 440 and show it. The 64-bit product keeps a very long list from overflowing.
	const auto overflow = qint64(rowHeight) * rows
		+ _table->horizontalHeader()->height() > _table->height();
	_shadow->setVisible(overflow);
	// body is created after the shadow and so stacks above it; without raising, the shadow would
	// lie underneath.
	_shadow->raise();
	const auto table = _table->geometry();
	_shadow->move(table.x(), table.y() + table.height() + st.tableRadius);
}

// Turns the results into _rows and creates the widgets of the first rows. Every result gets an
// entry in _rows at once, but no widgets until showRowsAround() reaches it.
void ShowMultipleResult::initTableData() {
	const auto &st = st::identifyImages;
	const auto count = int(_results.size());
	const auto widths = ColumnWidths();
	// Every row takes the default height: one height set per row costs a
	// header walk each.
	_table->verticalHeader()->setDefaultSectionSize(st.rowHeight);
	_table->setRowCount(count);
	for (auto column = 0; column != 5; ++column) {
		_table->setColumnWidth(column, widths[column]);
	}
	const auto margin = st.cellInset;
	// One style for each text column, name, type and content. They are ready before the first
	// showRowsAround(), as makeRowWidgets() hands them to its labels.
	for (auto i = 0; i != 3; ++i) {
		// The label grows with its text up to its style's maximum.
		_cellStyles[i] = st.cellLabel;
		_cellStyles[i].maxSize = QSize(
			widths[kNameColumn + i] - 2 * margin,
			st.rowHeight - 2 * margin);
	}
	const auto barcode = tr::lng_leftbar_barcode(tr::now);
	const auto code = tr::lng_leftbar_qrcode(tr::now);
	const auto empty = tr::lng_identify_no_content(tr::now);
	const auto unsupported = tr::lng_identify_wrong_content(tr::now);
	const auto unreadable = tr::lng_open_image_error(tr::now);
	_rows.clear();
	_rows.reserve(_results.size());
	for (auto r = 0; r != count; ++r) {
		const auto &record = _results[r];
		const auto kind = Classify(record);
		const auto supported = (kind == RowKind::Barcode)
			|| (kind == RowKind::Code2D);
		// The starting ticks go by position: a supported row is ticked if its index is below
		// kMaxChecked. Unsupported rows among the first ones use up positions, so fewer than
		// kMaxChecked may start ticked.
		_rows.push_back({
			{
				record.fileName,
				(kind == RowKind::Barcode)
					? barcode
					: (kind == RowKind::Code2D)
					? code
					: (kind == RowKind::Empty)
					? empty
					: (kind == RowKind::Unreadable)
					? unreadable
					: unsupported,
				supported ? record.text : QString(),
			},
			supported,
			supported && (r < kMaxChecked),
		});
	}
	connect(
		_table->verticalScrollBar(),
		&QScrollBar::valueChanged,
		this,
		[=] { showRowsAround(); });
	showRowsAround();
}

// Moves the window of rows that have widgets to one page above the first visible row and two pages
// from it downwards. Rows in both the old and the new window keep their widgets; the others are
// dropped or made.
void ShowMultipleResult::showRowsAround() {
	const auto count = int(_rows.size());
	const auto rowHeight = std::max(
		_table->verticalHeader()->defaultSectionSize(),
		1);
	// Before its first layout the viewport may not have its size yet.
	const auto height = std::max(
		_table->viewport()->height(),
		_table->height());
	// The extra row covers one that is only partly visible. With rows of 40, a height of 400 and a
	// scroll value of 1200, page is 11 and top is 30, so rows 19 to 51 get widgets if the list is
	// long enough.
	const auto page = height / rowHeight + 1;
	const auto top = _table->verticalScrollBar()->value() / rowHeight;
	// The clamps keep the window inside _rows at either end of the list. An empty list gives first
	// = end = 0, and both loops below then have nothing to make.
	const auto first = std::clamp(top - page, 0, count);
	const auto end = std::clamp(top + 2 * page, first, count);
	const auto madeEnd = _madeFirst + _madeCount;
	for (auto r = _madeFirst; r != madeEnd; ++r) {
		if (r < first || r >= end) {
			dropRowWidgets(r);
		}
	}
	for (auto r = first; r != end; ++r) {
		if (r < _madeFirst || r >= madeEnd) {
			makeRowWidgets(r);
		}
	}
	// Stored only after both loops, which still compare against the old window.
	_madeFirst = first;
	_madeCount = end - first;
	_table->setWidgetRows(_madeFirst, _madeCount);
}

void ShowMultipleResult::dropRowWidgets(int row) {
	for (auto column = 0; column != 5; ++column) {
		// Held by a QPointer because the table may delete the widget while giving it up; the
		// second test then skips it.
		const auto widget = QPointer<QWidget>(_table->cellWidget(row, column));
		if (!widget) {
			continue;
		}
		_table->removeCellWidget(row, column);
		if (widget) {
			widget->hide();
			// Deletion waits for the event loop, so a widget that is still handling an event is
			// not destroyed under it.
			widget->deleteLater();
		}
	}
}

// Creates the five cells of one row from its entry in _rows: three labels, a centered check box
// and a remove button. The row must be inside _rows and have no widgets yet, which
// showRowsAround() ensures by calling this only for rows outside the old window.
void ShowMultipleResult::makeRowWidgets(int r) {
	const auto &st = st::identifyImages;
	const auto &row = _rows[r];
	const auto widths = ColumnWidths();
	const auto margin = st.cellInset;
	const auto metrics = QFontMetricsF(_contentFont);
	const auto supported = row.supported;
	for (auto i = 0; i != 3; ++i) {
		const auto column = kNameColumn + i;
		const auto width = widths[column];
		const auto &text = row.texts[i];
		// The label keeps the margin on every side of the cell.
		const auto cell = new QWidget(_table.data());
		cell->setFixedSize(width, st.rowHeight);
		cell->setContentsMargins(margin, margin, margin, margin);
		const auto label = new Ui::Label(cell, text, _cellStyles[i]);
		label->setFixedSize(
			width - 2 * margin,
			st.rowHeight - 2 * margin);
		label->move(margin, margin);
		if (metrics.horizontalAdvance(text) > width) {
			label->setToolTip(text, false);
		}
		// In an unsupported row the type cell, which carries the message, is red and the other two
		// texts are gray.
		label->textColor = supported
			? kSupportedFg
			: (column == kTypeColumn)
			? kUnsupportedTypeFg
			: kUnsupportedFg;
		label->update();
		placeCell(r, column, cell);
	}

	const auto checkCell = new QWidget(_table.data());
	const auto checkLayout = new QHBoxLayout(checkCell);
	checkLayout->setContentsMargins(0, 0, 0, 0);
	checkLayout->setAlignment(Qt::AlignCenter);
	const auto box = new QCheckBox(checkCell);
	box->setCursor(Qt::PointingHandCursor);
	checkLayout->addWidget(box);
	// The stored tick is put in before toggled is connected and with signals blocked, so scrolling
	// a row back into view does not count as the user ticking it.
	box->blockSignals(true);
	box->setChecked(row.checked);
	box->setEnabled(supported);
	box->blockSignals(false);
	// The box is captured rather than the row number, because removing a row above shifts the
	// numbers; onRowToggled() looks up where the box is now.
	connect(box, &QCheckBox::toggled, this, [=](bool checked) {
		onRowToggled(box, checked);
	});
	placeCell(r, kCheckColumn, checkCell);

	const auto actionCell = new QWidget(_table.data());
	actionCell->setFixedSize(widths[kActionColumn], st.rowHeight);
	const auto actionLayout = new QHBoxLayout(actionCell);
	actionLayout->setContentsMargins(0, 0, 0, 0);
	actionLayout->setAlignment(Qt::AlignCenter);
	const auto remove = new Ui::IconButton(
		actionCell,
		st.deleteRowButton,
		QString(),
		Qt::AlignRight,
		Ui::RadiusPosition::All);
	remove->setFixedSize(QSize(st.deleteRowButton.width, st.deleteRowButton.height));
	actionLayout->addWidget(remove);
	// The cell is passed for the same reason: removeRow() finds its current row when the click
	// comes.
	remove->setClickHandler([=] {
		removeRow(remove->parentWidget());
	});
	placeCell(r, kActionColumn, actionCell);
}

// Hands the cell to the table, which owns it from then on, and sets its geometry at once.
void ShowMultipleResult::placeCell(int row, int column, QWidget *cell) {
	_table->setCellWidget(row, column, cell);
	// As the table places the cells of the rows in view; a layout it has
	// pending would leave a new one where it was made until then. Every
	// row has the default height, so the place is reckoned here: the
	// table's own answer walks all its rows while that layout is pending.
	const auto height = _table->verticalHeader()->defaultSectionSize();
	// The scroll value is taken as pixels: row 30 with a height of 40 at a value of 1200 lands at
	// y = 0, the top of the viewport.
	const auto rect = QRect(
		_table->columnViewportPosition(column),
		row * height - _table->verticalScrollBar()->value(),
		_table->columnWidth(column),
		height);
	cell->setGeometry(rect);
	// Cells made ahead for the pages above and below the visible one start hidden.
	cell->setVisible(_table->viewport()->rect().intersects(rect));
}

// Copies the ticks from _rows to the boxes that exist. Rows outside the window need nothing, as
// makeRowWidgets() reads their tick when they come into it. Signals are blocked so that each
// change does not run onRowToggled().
void ShowMultipleResult::syncMadeCheckBoxes() {
	for (auto r = _madeFirst; r != _madeFirst + _madeCount; ++r) {
		if (const auto box = rowCheckBox(r)) {
			box->blockSignals(true);
			box->setChecked(_rows[r].checked);
			box->blockSignals(false);
		}
	}
}

// Finds a box by searching the made window, as no box stores its row. Returns -1 if it is not
// there.
int ShowMultipleResult::madeRowOf(QCheckBox *box) const {
	for (auto r = _madeFirst; r != _madeFirst + _madeCount; ++r) {
		if (rowCheckBox(r) == box) {
			return r;
		}
	}
	return -1;
}

std::pair<int, int> ShowMultipleResult::madeRows() const {
	return { _madeFirst, _madeCount };
}

QCheckBox *ShowMultipleResult::rowCheckBox(int row) const {
	return FirstChild<QCheckBox>(_table->cellWidget(row, kCheckColumn));
}

Ui::AbstractButton *ShowMultipleResult::rowRemoveButton(int row) const {
	return FirstChild<Ui::IconButton>(_table->cellWidget(row, kActionColumn));
}

// Counts in _rows and not in the check boxes, since rows away from the viewport have none.
int ShowMultipleResult::getCheckedRowCount() const {
	return int(std::count_if(_rows.begin(), _rows.end(), [](const Row &row) {
		return row.checked;
	}));
}

// Reads the stored text, so it also works for rows without widgets. An index outside the list, or
// the check or action column, gives an empty string.
QString ShowMultipleResult::getCellText(int row, int column) const {
	return (row >= 0
		&& row < int(_rows.size())
		&& column >= kNameColumn
		&& column <= kContentColumn)
		? _rows[row].texts[column - kNameColumn]
		: QString();
}

void ShowMultipleResult::updateTableCheckedCount() {
	_countLabel->setText(tr::lng_identify_multiple_result_select_label(
		tr::now).arg(getCheckedRowCount()).arg(_table->rowCount()));
	_countLabel->adjustSize();
}

// Derives the select-all box from _rows. Reaching kMaxChecked counts as checked even with rows
// left over, since no more can be ticked. Below that, unsupported rows count as unticked: two
// ticked rows and one unsupported give the partial state. An empty list gives unchecked.
void ShowMultipleResult::checkAllCheckBoxState() {
	const auto ticked = getCheckedRowCount();
	const auto unticked = int(_rows.size()) - ticked;
	const auto state = (ticked >= kMaxChecked)
		? Qt::Checked
		: (ticked > 0 && unticked > 0)
		? Qt::PartiallyChecked
		: (ticked > 0)
		? Qt::Checked
		: Qt::Unchecked;
	// Blocked because a change made here would otherwise reach onSelectAllChanged() and overwrite
	// the ticks of the rows.
	_selectAll->blockSignals(true);
	_selectAll->setCheckState(state);
	_selectAll->blockSignals(false);
}

void ShowMultipleResult::onRowToggled(QCheckBox *box, bool checked) {
	const auto row = madeRowOf(box);
	if (row < 0) {
		return;
	}
	// The tick is stored first so that the count below includes it; if that goes over the limit,
	// it is taken back from both the row and the box.
	_rows[row].checked = checked;
	if (checked && getCheckedRowCount() > kMaxChecked) {
		_rows[row].checked = false;
		box->blockSignals(true);
		box->setChecked(false);
		box->blockSignals(false);
		Ui::Toast::showToast(
			this,
			tr::lng_identify_checked_data_error(tr::now).arg(kMaxChecked),
			Ui::Toast::Warning);
		// The number of ticks is the same as before the click, so the label and the select-all box
		// need no refresh.
		return;
	}
	updateTableCheckedCount();
	checkAllCheckBoxState();
}

// Receives the state the click has just led to and turns the three-state cycle into a switch. From
// unchecked the box arrives at partial, which is made checked and ticks the rows; from partial it
// arrives at checked, which is made unchecked and clears them; from checked it arrives at
// unchecked and clears them too.
void ShowMultipleResult::onSelectAllChanged(int state) {
	auto tick = false;
	_selectAll->blockSignals(true);
	if (state == Qt::PartiallyChecked) {
		_selectAll->setCheckState(Qt::Checked);
		tick = true;
	} else if (state == Qt::Checked) {
		_selectAll->setCheckState(Qt::Unchecked);
	}
	_selectAll->blockSignals(false);
	const auto count = int(_rows.size());
	for (auto r = 0; r != count; ++r) {
		auto &row = _rows[r];
		if (!row.supported) {
			continue;
		} else if (r < kMaxChecked) {
			row.checked = tick;
			continue;
		}
		row.checked = false;
		if (r == count - 1 && _selectAll->checkState() == Qt::Checked) {
			Ui::Toast::showToast(
				this,
				tr::lng_identify_checked_data_error(tr::now).arg(kMaxChecked),
				Ui::Toast::Warning);
		}
	}
	// The boxes are brought in line first, then the label and the select-all box are worked out
	// from the new ticks.
	syncMadeCheckBoxes();
	updateTableCheckedCount();
	checkAllCheckBoxState();
}

// Removes the row whose action cell this is; a null or unknown cell changes nothing.
void ShowMultipleResult::removeRow(QWidget *cell) {
	if (!cell) {
		return;
	}
	for (auto r = _madeFirst; r != _madeFirst + _madeCount; ++r) {
		if (_table->cellWidget(r, kActionColumn) == cell) {
			// The table, _rows and the made window must all shrink by one before showRowsAround()
			// compares them. With rows 19 to 51 made, removing row 25 moves the later ones up,
			// leaving 19 to 50 made, and the call then adds a new row 51 if the list has one.
			_table->removeRow(r);
			_rows.erase(_rows.begin() + r);
			--_madeCount;
			showRowsAround();
			checkAllCheckBoxState();
			updateTableCheckedCount();
			// The list is shorter now and may no longer overflow the table.
			placeShadow();
			return;
		}
	}
}

// Collects a title row and the ticked rows for the workbook. With nothing ticked only the titles
// are there, so it warns and leaves the dialog open.
void ShowMultipleResult::nextStep() {
	auto rows = std::vector<QStringList>();
	rows.push_back({
		tr::lng_identify_excel_column_title_1(tr::now),
		tr::lng_identify_excel_column_title_2(tr::now),
		tr::lng_identify_excel_column_title_3(tr::now),
		tr::lng_identify_excel_column_title_4(tr::now),
	});
	for (auto r = 0, count = int(_rows.size()); r != count; ++r) {
		if (!_rows[r].checked) {
			continue;
		}
		// The number is the row's place in the table, not a running count: ticking the first and
		// third rows gives 1 and 3.
		rows.push_back({
			QString::number(r + 1),
			getCellText(r, kNameColumn),
			getCellText(r, kTypeColumn),
			getCellText(r, kContentColumn),
		});
	}
	if (rows.size() < 2) {
		Ui::Toast::showToast(
			this,
			tr::lng_identify_export_excel_error(tr::now),
			Ui::Toast::Warning);
		return;
	}
	exportExcel(
		std::move(rows),
		_nameField->text() + '.' + kExportExcelFileSuffix);
}

// Writes the rows to a new workbook, describes its columns for the import and puts the file in the
// history. The first row must be the titles, as its length sets the number of columns.
void ShowMultipleResult::exportExcel(
		std::vector<QStringList> rows,
		QString name) {
	// The stored file is always named by a fresh UUID inside the Excel
	// folder: the typed name is only what the history shows.
	const auto folder = Graphics::ExcelFolder();
	const auto display = folder + name;
	// The 16 bytes of the UUID become 32 hex digits, without braces or dashes.
	const auto stored = QString("%1.%2").arg(
		QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex()),
		kExportExcelFileSuffix);
	const auto path = folder + stored;

	auto document = std::make_shared<Data::DataExcelDocument>(path, true);
	auto sheet = Data::DataSheet();
	sheet.name = QStringLiteral("Sheet1");
	for (const auto &row : rows) {
		auto cells = std::vector<QString>();
		cells.reserve(row.size());
		for (const auto &cell : row) {
			// A workbook cell holds no NUL and at most 32,767 characters;
			// the writer would drop the whole text past either.
			auto text = cell;
			text.remove(QChar(0));
			cells.push_back(text.left(kMaxCellLength));
		}
		sheet.rows.push_back(std::move(cells));
	}
	sheet.rowCount = int(sheet.rows.size());
	sheet.columnCount = rows.empty() ? 0 : int(rows.front().size());
	document->createExcelFile({ &sheet });

	auto selected = std::make_shared<Data::DataExcelSelected>();
	const auto columns = rows.empty() ? 0 : int(rows.front().size());
	if (columns > 0) {
		// sheetColTypes is filled by column index: the columns before the last get empty entries
		// so that the element kinds land on the content column. With the four columns of
		// nextStep() that is index 3, and the kinds are read from the type column at index 2.
		for (auto c = 0; c != columns - 1; ++c) {
			selected->sheetColTypes.push_back({});
		}
		selected->sheetColTypes.push_back(
			ContentColumnTypes(rows, columns - 2));
		selected->setColSelected(columns - 1);
	}

	// Only local values are used from here on, so nothing below depends on the dialog still being
	// there.
	hideDialog();

	// The callback works on its own copies of path and selected and looks up the current view when
	// it runs, so the workbook goes to the label open at that moment.
	DataImport().addHistoryFile(display, path, [=](const QString &recorded) {
		const auto view = Workspace::EditorHost::CurrentView();
		const auto scene = view ? view->labelScene() : nullptr;
		// No label open any more: the workbook stays in the history.
		if (!scene) {
			return;
		}
		scene->importExcel(recorded, path, selected, nullptr, nullptr);
	}, false);
}

HoverEventTableWidget *ShowMultipleResult::table() const {
	return _table.data();
}

QCheckBox *ShowMultipleResult::selectAll() const {
	return _selectAll.data();
}

QLineEdit *ShowMultipleResult::nameField() const {
	return _nameField.data();
}

QLabel *ShowMultipleResult::countLabel() const {
	return _countLabel.data();
}

Ui::PushButton *ShowMultipleResult::nextButton() const {
	return _nextButton.data();
}

QWidget *ShowMultipleResult::overflowShadow() const {
	return _shadow.data();
}

} // namespace Dialog
