/*
 * Paints a flat table with its own header, a rounded border and thin scroll bars that lie over the
 * cells. The built-in scroll bars are kept out of sight but still hold the range and the value;
 * the overlay bars copy both and pass the user's scrolling back. Grid lines come from the cell
 * delegate and from an overlay widget, which also carries them past the last row.
 * syncOverlayScrollBars places the bars and the overlay again after scrolling, resizing and layout
 * changes, and keeps them stacked in the right order.
 */
#include "Dialog/excel_table_widget.h"

#include "ui/widgets/widget_paint.h"
#include "styles/style_Dialog.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>

namespace Dialog {
namespace {

constexpr auto kFontFamily = "PingFang SC";

// The constructor fills the places: %1 is the left padding of a cell, %2 its font size.
const auto kTableWidgetStyles = QStringLiteral(R"(
QTableWidget {
    background: #FFFFFF;
    border: none;
    color: #1F2124;
}
QTableCornerButton::section {
    background: transparent;
    border: none;
}
QTableWidget::item {
    background: #FFFFFF;
    border: none;
    padding-left: %1px;
    font-size: %2px;
}
QTableWidget::item:selected {
    background: #f3f4f6;
    border: none;
}
QTableWidget::item:hover
{
    background: #f3f4f6;
}
)");

// The places are the height of the bar and of its handle at rest, under the mouse and pressed. The
// constructor gives all four the same value, so the handle changes only its colour.
const auto kHorizontalScrollBarStyles = QStringLiteral(R"(
QScrollBar:horizontal{
    height:%1px;
    border-style:flat;
    border-radius: 3px;
    border:0px;
    background: transparent;
}
QScrollBar::handle:horizontal{
    background: #EBEBEB;
    border-radius: 3px;
    height:%2px;
    min-width:92px;
    border-style:flat;
}
QScrollBar::handle:horizontal:hover{
    background: #E2E3E9;
    border-radius: 3px;
    height:%3px;
}
QScrollBar::handle:horizontal:pressed{
    background: #5E6370;
    border-radius:3px;
    height:%4px;
}
QScrollBar::sub-page:horizontal {
    background: transparent;
    border-style:flat;
}
QScrollBar::add-page:horizontal {
   background: transparent;
    border-style:flat;
}
QScrollBar::sub-line:horizontal {
   background: transparent;
}
QScrollBar::add-line:horizontal{
   background: transparent;
}
)");

// The upright twin of the style above, with widths in place of heights; a change to one usually
// belongs in both.
const auto kVerticalScrollBarStyles = QStringLiteral(R"(
QScrollBar:vertical{
    width:%1px;
    border-style:flat;
    border-radius: 3px;
    border:0px;
    background: transparent;
}
QScrollBar::handle:vertical{
    background: #EBEBEB;
    border-radius: 3px;
    width:%2px;
    min-height:92px;
    border-style:flat;
}
QScrollBar::handle:vertical:hover{
    background: #E2E3E9;
    border-radius: 3px;
    width:%3px;
}
QScrollBar::handle:vertical:pressed{
    background: #5E6370;
    border-radius:3px;
    width:%4px;
}
QScrollBar::sub-page:vertical {
    background: transparent;
    border-style:flat;
}
QScrollBar::add-page:vertical {
   background: transparent;
    border-style:flat;
}
QScrollBar::add-line:vertical{
   background: transparent;
}
QScrollBar::sub-line:vertical {
   background: transparent;
}
)");

// Square caps run half the pen's width past the end points, so lines that meet at a corner leave
// no gap.
[[nodiscard]] QPen LinePen(const QBrush &brush, qreal width) {
	return QPen(brush, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// At least one pixel wide at any interface scale, so that the grid does not vanish.
[[nodiscard]] QPen GridPen() {
	return LinePen(st::excelContent.gridFg->color, Ui::pxAtLeastOne(1));
}

// The header row: untitled columns on their own background, one white
// separator between two sections, titles elided at the right.
class ExcelHeaderView final : public QHeaderView {
public:
	using QHeaderView::QHeaderView;

protected:
	void paintSection(
		QPainter *painter,
		const QRect &rect,
		int logicalIndex) const override;

};

// Paints in layers: background, white separators, bottom line, title. The model marks an untitled
// column by a true value under Qt::UserRole.
void ExcelHeaderView::paintSection(
		QPainter *painter,
		const QRect &rect,
		int logicalIndex) const {
	if (!painter || rect.isEmpty()) {
		return;
	}
	const auto &st = st::excelContent;
	// The first section is the leftmost one in view, not column 0: after scrolling it may be
	// column 3. A lookup that finds no section gives -1, which is raised to 0.
	const auto first = std::max(logicalIndexAt(0), 0);
	const auto lastAt = logicalIndexAt(viewport()->width() - 1);
	// When the columns end before the right edge, the lookup gives -1 and the last column is
	// taken. Three columns of 100 in a viewport of 500 give 2.
	const auto last = (lastAt >= 0) ? lastAt : (count() - 1);
	const auto untitledAt = [&](int section) {
		return model()
			&& model()->headerData(
				section,
				Qt::Horizontal,
				Qt::UserRole).toBool();
	};
	const auto untitled = untitledAt(logicalIndex);
	auto nextUntitled = false;
	// Looks for the next section as the user sees it, by visual order and past hidden ones. At the
	// end of the header the flag stays false. If the section has no visual index, -1 plus 1 is 0
	// and the loop does not start.
	for (auto visual = visualIndex(logicalIndex) + 1
		; visual >= 1 && visual < count()
		; ++visual) {
		const auto next = this->logicalIndex(visual);
		if (next >= 0 && !isSectionHidden(next)) {
			nextUntitled = untitledAt(next);
			break;
		}
	}

	painter->save();
	painter->setRenderHint(QPainter::Antialiasing);
	painter->fillRect(rect, untitled
		? st.untitledHeaderBg->color
		: st.gridFg->color);
	const auto line = Ui::pxAtLeastOne(1);
	painter->setPen(LinePen(QBrush(Qt::white), line));
	// A border between two sections is drawn by one of them: by the right one if it is untitled,
	// else by the left one. For a titled section followed by an untitled one, the left skips its
	// right edge and the right draws its left edge.
	if (logicalIndex != first && untitled) {
		painter->drawLine(rect.topLeft(), rect.bottomLeft());
	}
	if (logicalIndex != last && !nextUntitled) {
		painter->drawLine(rect.topRight(), rect.bottomRight());
	}
	painter->setPen(GridPen());
	painter->drawLine(rect.bottomLeft(), rect.bottomRight());

	auto font = st.headerFont->font;
	font.setFamily(kFontFamily);
	painter->setFont(font);
	painter->setPen(st.headerFg->color);
	const auto inset = st::selectDataTableHeaderView.cellPadding;
	const auto text = model()
		? model()->headerData(
			logicalIndex,
			Qt::Horizontal,
			Qt::DisplayRole).toString()
		: QString();
	// The title starts after the inset, so the inset comes off the width for eliding: 100 wide
	// with an inset of 12 leaves 88.
	painter->drawText(
		rect.adjusted(inset, 0, 0, 0),
		Qt::AlignLeft | Qt::AlignVCenter,
		QFontMetrics(font).elidedText(
			text,
			Qt::ElideRight,
			rect.width() - inset));
	painter->restore();
}

// Cells without a focus frame, in the colour of their column, clipped
// rather than elided, with the right and bottom grid lines inside.
class NoFocusDelegate final : public QStyledItemDelegate {
public:
	using QStyledItemDelegate::QStyledItemDelegate;

	void paint(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const override;

};

// Lets the style draw the cell without its text, then draws the text and the grid lines by hand.
void NoFocusDelegate::paint(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const {
	auto copy = option;
	initStyleOption(&copy, index);
	copy.state &= ~QStyle::State_HasFocus;
	// Set after initStyleOption, which fills the font from the model and would overwrite it.
	copy.font.setFamily(kFontFamily);
	const auto untitled = index.model()
		&& index.data(Qt::UserRole).toBool();
	const auto text = copy.text;
	// Emptied so that the style paints only the background, including selection and hover;
	// otherwise the text would appear twice.
	copy.text = QString();

	const auto widget = option.widget;
	if (!widget) {
		// Without a widget there is no style to ask, so the stock painting takes over. It gets the
		// untouched option, not the copy that has lost its text.
		QStyledItemDelegate::paint(painter, option, index);
		return;
	}
	const auto style = widget->style();
	style->drawControl(QStyle::CE_ItemViewItem, &copy, painter, widget);
	painter->save();
	painter->setPen(untitled
		? st::excelContent.untitledCellFg->color
		: st::excelContent.cellFg->color);
	painter->setFont(copy.font);
	const auto area = style->subElementRect(
		QStyle::SE_ItemViewItemText,
		&copy,
		widget);
	// Intersecting keeps the clip already set by the view, so text stays inside both the cell and
	// the painted area.
	painter->setClipRect(area, Qt::IntersectClip);
	painter->drawText(area, int(copy.displayAlignment), text);
	painter->restore();

	painter->save();
	painter->setPen(GridPen());
	auto lastColumn = 0;
	auto lastRow = 0;
	const auto model = index.model();
	if (const auto view = qobject_cast<const QTableView*>(widget)) {
		const auto viewport = view->viewport();
		const auto column = view->columnAt(viewport->width() - 1);
		const auto row = view->rowAt(viewport->height() - 1);
		// A lookup of -1 means that the cells end before the edge of the viewport, and then the
		// model's last column or row counts as the last one.
		lastColumn = (column >= 0)
			? column
			: (model ? model->columnCount() - 1 : 0);
		lastRow = (row >= 0) ? row : (model ? model->rowCount() - 1 : 0);
	} else {
		lastColumn = model ? model->columnCount() - 1 : 0;
		lastRow = model ? model->rowCount() - 1 : 0;
	}
	const auto &rect = option.rect;
	// The last column and row in view leave out their outer line, where the table's border runs.
	// This goes by what is visible: if column 3 touches the right edge, it skips its line even
	// when more columns follow.
	if (index.column() != lastColumn) {
		painter->drawLine(rect.topRight(), rect.bottomRight());
	}
	if (index.row() != lastRow) {
		painter->drawLine(rect.bottomLeft(), rect.bottomRight());
	}
	painter->restore();
}

// The rounded outer border and the grid lines over the whole table, with
// the corners outside the border whitened; input passes through.
class TableBorderOverlay final : public QWidget {
public:
	explicit TableBorderOverlay(QTableWidget *table);

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	QPointer<QTableWidget> _table;

};

// The overlay covers the whole table, so without the mouse attribute it would take clicks and
// hovering away from the cells. The other two keep it see-through.
TableBorderOverlay::TableBorderOverlay(QTableWidget *table)
: QWidget(table)
, _table(table) {
	setAttribute(Qt::WA_TransparentForMouseEvents);
	setAttribute(Qt::WA_NoSystemBackground);
	setAttribute(Qt::WA_TranslucentBackground);
}

// The order matters: the grid first, then the white corners over it, and the border last, so that
// neither covers it.
void TableBorderOverlay::paintEvent(QPaintEvent */*e*/) {
	const auto table = _table.data();
	if (!table) {
		return;
	}
	const auto &st = st::excelContent;
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	const auto radius = qreal(st.frameRadius);
	const auto lw = qreal(st::selectDataTableHeaderView.frameWidth);
	const auto border = QRectF(
		lw / 2.,
		lw / 2.,
		width() - lw,
		height() - lw);

	const auto vp = table->viewport()->geometry();
	if (!vp.isEmpty()) {
		p.save();
		// The lines are straight and thin, and smoothing would blur them over two pixels.
		p.setRenderHint(QPainter::Antialiasing, false);
		p.setClipRect(vp, Qt::ReplaceClip);
		p.setPen(GridPen());
		const auto columns = table->columnCount();
		for (auto i = 0; i != columns; ++i) {
			// The column's position already includes the scrolling. At position 100 with width 80
			// and a viewport starting at 0, x is 180 and the line falls on 179, the column's last
			// pixel.
			const auto x = vp.left()
				+ table->columnViewportPosition(i)
				+ table->columnWidth(i);
			// A column that ends exactly at the viewport's edge draws nothing: with pixels 0 to
			// 299 its x is 300, past the right end.
			if (x > vp.left() && x <= vp.right()) {
				p.drawLine(x - 1, vp.top(), x - 1, vp.bottom());
			}
		}
		const auto rh = st.rowHeight;
		// A zero height would break the remainder below and keep the loop from moving on.
		if (rh > 0) {
			const auto value = table->verticalScrollBar()->value();
			// Goes by the style's row height and not by the rows themselves, so lines continue
			// below the last row. The scroll value is read as pixels: with height 32, top 0 and
			// value 40 the first line is at 0 + 32 - 1 - 8 = 23, the next at 55.
			for (auto y = vp.top() + rh - 1 - (value % rh)
				; y < vp.bottom()
				; y += rh) {
				if (y >= vp.top()) {
					p.drawLine(vp.left(), y, vp.right(), y);
				}
			}
		}
		p.restore();
	}

	auto corners = QPainterPath();
	// With this rule the area inside both shapes counts twice and stays unfilled, so only what
	// lies outside the rounded border turns white.
	corners.setFillRule(Qt::OddEvenFill);
	corners.addRect(QRectF(0, 0, width(), height()));
	corners.addRoundedRect(border, radius, radius);
	p.fillPath(corners, QBrush(Qt::white));

	p.setPen(LinePen(st.gridFg->color, lw));
	p.setBrush(Qt::NoBrush);
	p.drawRoundedRect(border, radius, radius, Qt::AbsoluteSize);
}

} // namespace

QFont tableContentFont() {
	auto result = st::excelContent.cellFont->font;
	result.setFamily(kFontFamily);
	return result;
}

// The parts depend on each other's order: the overlay bars must exist before signals are tied to
// them, and the first sync comes last, when there is something to place.
TableWidget::TableWidget(QWidget *parent)
: RpWidgetBase(parent) {
	const auto &header = st::selectDataTableHeaderView;
	setStyleSheet(kTableWidgetStyles.arg(
		QString::number(header.cellPadding),
		QString::number(header.cellFontSize)));

	setItemDelegate(new NoFocusDelegate(this));
	const auto view = new ExcelHeaderView(Qt::Horizontal, this);
	setHorizontalHeader(view);
	view->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	view->setHighlightSections(false);
	view->setSectionsClickable(false);
	setCornerButtonEnabled(false);

	setFont(tableContentFont());
	// The delegate and the overlay draw the grid, so the built-in one would double it.
	setShowGrid(false);
	// Switched off, the built-in bars take no room from the viewport but keep their range and
	// value, which the overlay bars mirror.
	setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

	const auto thickness = QString::number(header.scrollBarHeight);
	_horizontalBar = new QScrollBar(Qt::Horizontal, this);
	_horizontalBar->setStyleSheet(kHorizontalScrollBarStyles.arg(
		thickness, thickness, thickness, thickness));
	_verticalBar = new QScrollBar(Qt::Vertical, this);
	_verticalBar->setStyleSheet(kVerticalScrollBarStyles.arg(
		thickness, thickness, thickness, thickness));

	// Any change of the built-in bars, from the wheel, the keyboard or new rows, is carried over
	// to the overlay bars.
	for (const auto own : { horizontalScrollBar(), verticalScrollBar() }) {
		connect(own, &QScrollBar::rangeChanged, this, [=] {
			syncOverlayScrollBars();
		});
		connect(own, &QScrollBar::valueChanged, this, [=] {
			syncOverlayScrollBars();
		});
	}
	// The way back: dragging an overlay bar moves the built-in one, which scrolls the table. The
	// echo stops in syncOverlayScrollBar, which blocks the overlay bar's signals.
	connect(
		_horizontalBar.data(),
		&QScrollBar::valueChanged,
		horizontalScrollBar(),
		&QScrollBar::setValue);
	connect(
		_verticalBar.data(),
		&QScrollBar::valueChanged,
		verticalScrollBar(),
		&QScrollBar::setValue);

	_borderOverlay = new TableBorderOverlay(this);
	syncOverlayScrollBars();
}

void TableWidget::syncOverlayScrollBar(QScrollBar *source, QScrollBar *overlay) {
	if (!source || !overlay) {
		return;
	}
	// Without the block, a new range that clamps the overlay's old value would send that value
	// back and scroll the table.
	const auto blocked = overlay->blockSignals(true);
	overlay->setRange(source->minimum(), source->maximum());
	overlay->setPageStep(source->pageStep());
	overlay->setSingleStep(source->singleStep());
	// Set after the range, because a bar clamps its value: with an old range up to 100, a value of
	// 250 would end as 100.
	overlay->setValue(source->value());
	overlay->setVisible(source->minimum() < source->maximum());
	// Puts back the earlier state and does not simply unblock, in case the signals were already
	// blocked on entry.
	overlay->blockSignals(blocked);
}

void TableWidget::syncOverlayScrollBars() {
	syncOverlayScrollBar(horizontalScrollBar(), _horizontalBar.data());
	syncOverlayScrollBar(verticalScrollBar(), _verticalBar.data());
	// Layout updates can arrive while the constructor is still at work, before the bars exist.
	if (!_horizontalBar || !_verticalBar) {
		return;
	}
	const auto vp = viewport()->geometry();
	// Asks whether the bar would show once the table does. Plain visibility is false while the
	// table itself is hidden, and the bar would then get no height.
	const auto hT = _horizontalBar->isVisibleTo(this)
		? _horizontalBar->sizeHint().height()
		: 0;
	const auto vT = _verticalBar->isVisibleTo(this)
		? _verticalBar->sizeHint().width()
		: 0;
	// The bottom of a rectangle is its last pixel, hence the 1: with the bottom at 299 and a bar 6
	// high, it starts at 294 and ends on 299. Each bar is shortened by the thickness of the other,
	// so they do not overlap in the corner.
	_horizontalBar->setGeometry(
		vp.left(),
		vp.bottom() - hT + 1,
		std::max(0, vp.width() - vT),
		hT);
	_horizontalBar->raise();
	_verticalBar->setGeometry(
		vp.right() - vT + 1,
		vp.top(),
		vT,
		std::max(0, vp.height() - hT));
	_verticalBar->raise();
	if (const auto overlay = _borderOverlay.data()) {
		// Covers the header as well as the cells, since the border goes around both. The repaint
		// is needed because the grid lines move with the scrolling.
		overlay->setGeometry(0, 0, width(), height());
		overlay->raise();
		overlay->update();
	}
	// The overlay has just been raised above the bars, so they are lifted over it again.
	_horizontalBar->raise();
	_verticalBar->raise();
}

// The base class goes first, so that the sync reads the new viewport and not the old one.
void TableWidget::resizeEvent(QResizeEvent *e) {
	QTableWidget::resizeEvent(e);
	syncOverlayScrollBars();
}

// Catches layout changes that come without a resize, such as a header that changes its height.
void TableWidget::updateGeometries() {
	QTableWidget::updateGeometries();
	syncOverlayScrollBars();
}

} // namespace Dialog
