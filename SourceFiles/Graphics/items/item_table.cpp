/*
 * Holds an editable grid inside a graphics item: a table widget shown through a proxy keeps the
 * cells, line lengths and merged blocks, and an overlay lies on the same area. Reading fills the
 * widget from a TableDoc, serialization() walks it back into one, and PaintRecord() draws such a
 * document without any widget. Menu and keyboard edits are pushed as commands on the scene's undo
 * stack, and they report back through a callback kept in Impl. Outside a scene there is no stack,
 * so those edits do nothing. The context menu is shared between tables and serves one of them at a
 * time.
 */
#include "Graphics/items/item_table.h"

#include "Data/data_font.h"
#include "Graphics/items/commands/base.h"
#include "Graphics/items/commands/table.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/items/item_table_delegate.h"
#include "Graphics/items/item_table_overlay.h"
#include "Graphics/items/item_table_proxy.h"
#include "Graphics/items/item_table_widget.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "styles/style_Graphics.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/toast.h"

#include <QtCore/QTimer>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsSceneContextMenuEvent>
#include <QtWidgets/QHeaderView>
#include <QtGui/QCursor>
#include <QtWidgets/QMenu>
#include <QtWidgets/QUndoStack>

#include <cmath>
#include <map>
#include <utility>

namespace Graphics::Item {

// Empty until prepareMenu() first runs. The order here is the order in the menu, and an entry
// whose action is None becomes a separator.
std::vector<TableMenuItem> kTableMenuAction;

// The format of new cells and of places without a cell, copied into the defaults by the Impl
// constructor. The values are positional and must follow the field order of CellProperty.
const CellProperty kDefaultCellProperty = {
	"Alibaba PuHuiTi 2.0",
	22,
	false,
	false,
	false,
	int(Qt::AlignCenter),
	1.,
	0,
};

const QString kHeaderViewStyleSheets = R"(
QHeaderView {
    background-color: transparent;
    border: none;
})";

const QString kTableStyleSheets = R"(
QTableWidget {
    background: transparent;
    selection-color: #000000;
    selection-background-color: transparent;
}

QTableWidget::item {
    background: transparent;
}

QTableCornerButton::section {
    background: transparent;
    border: none;
})";

// One menu, one set of actions and one stream serve all tables; showMenu() connects a table to
// them only while the menu is open.
std::shared_ptr<QMenu> Table::Impl::_menu;
std::unordered_map<TableMenuAction, QAction*> Table::Impl::_menuActions;
rpl::event_stream<TableMenuAction> Table::Impl::_actionTriggered;

namespace {

// "isBold" is written from this weight up.
constexpr auto kBoldWeight = 58;

[[nodiscard]] QMargins StyleMargins() {
	const auto &st = st::defaultTableItem;
	return QMargins(
		st.marginTopLeft.x(),
		st.marginTopLeft.y(),
		st.marginBottomRight.x(),
		st.marginBottomRight.y());
}

[[nodiscard]] QFont CellFont(const TableCellDoc &cell) {
	auto result = QFont(cell.family);
	// QFont does not accept a pixel size of 0 or less, so the font then keeps its default size.
	if (cell.pixelSize > 0) {
		result.setPixelSize(cell.pixelSize);
	}
	result.setWeight(cell.bold ? QFont::Bold : QFont::Normal);
	result.setStyle(cell.italic ? QFont::StyleItalic : QFont::StyleNormal);
	result.setUnderline(cell.underline);
	result.setLetterSpacing(QFont::AbsoluteSpacing, cell.letterSpacing);
	return result;
}

// The lines the cell's text lays out in, one string per line.
[[nodiscard]] QStringList LaidOutLines(
		const QString &text,
		const QFont &font,
		Qt::Alignment alignment,
		double lineSpacing,
		int width) {
	auto document = QTextDocument();
	// Without a margin the text has the whole of `width` to wrap in.
	document.setDocumentMargin(0);
	document.setPlainText(text);
	document.setTextWidth(width);
	document.setDefaultFont(font);
	// The low byte keeps the horizontal flags together with top, bottom and vertical centre, and
	// drops higher bits.
	auto option = QTextOption(Qt::Alignment(int(alignment) & 0xFF));
	option.setWrapMode(QTextOption::WrapAnywhere);
	document.setDefaultTextOption(option);
	ApplyCellLineSpacing(document, lineSpacing);
	// Asked for its side effect: it makes the document finish its layout, which the loop below
	// reads line by line.
	document.documentLayout()->documentSize();

	auto result = QStringList();
	for (auto block = document.begin(); block.isValid(); block = block.next()) {
		const auto layout = block.layout();
		const auto blockText = block.text();
		if (!layout || !layout->lineCount()) {
			// A block that was not laid out still gives its text as one line, so nothing is lost.
			result.push_back(blockText);
			continue;
		}
		for (auto i = 0; i != layout->lineCount(); ++i) {
			const auto line = layout->lineAt(i);
			// "ABCDE" in a cell that fits three characters gives "ABC" and "DE", since wrapping
			// may break inside a word.
			result.push_back(
				blockText.mid(line.textStart(), line.textLength()));
		}
	}
	return result;
}

// Lets the header accept lengths below its current minimum, which it would otherwise raise to that
// minimum. The minimum is never increased, and lengths of 0 or less are ignored: 30 with lengths
// 20, 0 and 45 becomes 20.
void LowerMinimumSection(
		QHeaderView *header,
		const std::vector<int> &lengths) {
	auto smallest = header->minimumSectionSize();
	for (const auto length : lengths) {
		if (length > 0) {
			smallest = std::min(smallest, length);
		}
	}
	header->setMinimumSectionSize(smallest);
}

} // namespace

// Undoes the prepared state that placeCell() sets for a cell with stored lines: both the flag and
// the lines go, so they cannot outlast a change to the cell. A null item is accepted.
void clearJsonInitDrawState(QTableWidgetItem *item) {
	if (!item) {
		return;
	}
	item->setData(CellInitDrawRole, false);
	item->setData(CellLinesRole, QVariant());
}

// Only keeps the pointer to the table, which is still being constructed at this point; nothing
// here may call into its grid.
Table::Impl::Impl(Table *table)
: _table(table)
, _doubleClickTimer(std::make_unique<base::Timer>()) {
	const auto &property = kDefaultCellProperty;
	_defaultFont.setFamily(property.fontFamily);
	_defaultFont.setPixelSize(property.pixelSize);
	_defaultFont.setWeight(property.bold ? QFont::Bold : QFont::Normal);
	_defaultFont.setStyle(
		property.italic ? QFont::StyleItalic : QFont::StyleNormal);
	_defaultFont.setUnderline(property.underline);
	_defaultFont.setLetterSpacing(
		QFont::AbsoluteSpacing,
		property.letterSpacing);
	_defaultAlignment = property.alignment;
	_defaultLineSpacing = property.lineSpacing;
	_doubleClickTimer->setCallback([=] { _doubleClickPending = false; });
	// Handed to the commands the table pushes, so that they can report back. It refers to this
	// object, which therefore has to exist whenever a command calls it.
	_undoCallback = [=](int id, Command::Action action) {
		onUndoCommandCallback(id, action);
	};
	// An action that has a menu entry but no handler here would be shown and do nothing when
	// chosen.
	_menuActionHandlers = {
		{ TableMenuAction::InsertRowUp, &Table::insertOneRowUp },
		{ TableMenuAction::InsertRowDown, &Table::insertOneRowDown },
		{ TableMenuAction::InsertColLeft, &Table::insertOneColLeft },
		{ TableMenuAction::InsertColRight, &Table::insertOneColRight },
		{ TableMenuAction::DeleteRow, &Table::deleteSelectedRow },
		{ TableMenuAction::DeleteCol, &Table::deleteSelectedCol },
		{ TableMenuAction::MergeCell, &Table::mergeCell },
		{ TableMenuAction::SplitCell, &Table::splitCell },
	};
}

// Builds the shared menu on the first call, then on every call adjusts the merge and split entries
// to the current table's selection.
void Table::Impl::prepareMenu() {
	if (!_menu) {
		using Action = TableMenuAction;
		const auto &icons = st::defaultTableMenuIcons;
		// The texts keep the language of the first showing.
		kTableMenuAction = {
			{ tr::lng_table_menu_insert_one_row_up(tr::now), Action::InsertRowUp, icons.upIcon.ensureImage() },
			{ tr::lng_table_menu_insert_one_row_down(tr::now), Action::InsertRowDown, icons.downIcon.ensureImage() },
			{ QString(), Action::None, std::nullopt },
			{ tr::lng_table_menu_insert_one_col_left(tr::now), Action::InsertColLeft, icons.leftIcon.ensureImage() },
			{ tr::lng_table_menu_insert_one_col_right(tr::now), Action::InsertColRight, icons.rightIcon.ensureImage() },
			{ QString(), Action::None, std::nullopt },
			{ tr::lng_table_menu_delete_selected_row(tr::now), Action::DeleteRow, std::nullopt },
			{ tr::lng_table_menu_delete_selected_col(tr::now), Action::DeleteCol, std::nullopt },
			{ QString(), Action::None, std::nullopt },
			{ tr::lng_table_menu_merge_cell(tr::now), Action::MergeCell, std::nullopt },
			{ tr::lng_table_menu_split_cell(tr::now), Action::SplitCell, std::nullopt },
		};
		// A pop-up of its own: as a child of the main window it would be
		// freed with the window while this pointer still holds it.
		_menu = std::make_shared<QMenu>();
		// The handlers below capture this raw pointer. Capturing the shared one would make the
		// menu hold itself alive.
		const auto menu = _menu.get();
		for (const auto &entry : kTableMenuAction) {
			if (entry.action == Action::None) {
				menu->addSeparator();
				continue;
			}
			const auto action = menu->addAction(entry.text);
			if (entry.icon) {
				action->setIcon(QIcon(QPixmap::fromImage(*entry.icon)));
			}
			const auto chosen = entry.action;
			QObject::connect(action, &QAction::triggered, menu, [=] {
				// The choice goes into the shared stream rather than to a table, because the menu
				// outlives the showing for any single one.
				_actionTriggered.fire_copy(chosen);
				menu->close();
			});
			_menuActions.emplace(entry.action, action);
		}
		menu->setAttribute(Qt::WA_TranslucentBackground);
		const auto px = [](int value) {
			// Small scales could round a length down to 0, which would lose the border, so 1 is
			// the least.
			return QString::number(std::max(style::ConvertScale(value), 1));
		};
		// The seven values replace %1 to %7 in one call, in argument order: %1 is the border width
		// from 2, %6 the item height from 32 and %7 the font size from 14. Adding a value in the
		// middle shifts the later placeholders.
		menu->setStyleSheet(QString("QMenu {   background: #FFFFFF;   color: #1F2124;   font-size: %7px;   border:%1px solid #F7F7F7;   border-radius: %4px;   padding: %5px %4px %5px %4px;}QMenu::item {   padding: 0px %3px 0px %3px;   height: %6px;}QMenu::item:enabled {color: #1F2124 !important;}QMenu::item:disabled {color: #949596 !important;}QMenu::item:selected {background-color: #F7F7F7;}QMenu::separator {   height: 1px;   background-color: transparent;    background-position: center;   background-repeat: no-repeat;   margin: %2px 0 %2px 0;   border-top: 1px solid #E6EBE9;}"
			).arg(px(2), px(3), px(6), px(8), px(12), px(32), px(14)));
		auto font = menu->font();
		font.setFamily("PingFang SC");
		menu->setFont(font);
		menu->setMinimumWidth(style::ConvertScale(192));
	}
	const auto widget = _table->tableWidget();
	const auto ranges = widget->selectedRanges();
	// True for one cell that is not merged. Only the first range is looked at, and an empty
	// selection gives false.
	const auto single = !ranges.isEmpty()
		&& ranges.front().rowCount() == 1
		&& ranges.front().columnCount() == 1
		&& widget->rowSpan(ranges.front().topRow(), ranges.front().leftColumn()) == 1
		&& widget->columnSpan(ranges.front().topRow(), ranges.front().leftColumn()) == 1;
	const auto merged = widget->isSelectedMergedCell();
	// Two plain cells selected side by side offer merging but not splitting; a merged block offers
	// the reverse; one plain cell offers neither.
	setMenuActionVisible(TableMenuAction::MergeCell, !single && !merged);
	setMenuActionVisible(TableMenuAction::SplitCell, merged);
}

void Table::Impl::setMenuActionVisible(TableMenuAction action, bool visible) {
	const auto i = _menuActions.find(action);
	if (i != _menuActions.end()) {
		i->second->setVisible(visible);
	}
}

void Table::Impl::showMenu() {
	prepareMenu();
	// The subscription lives only for this call. exec() blocks until the menu closes, so the
	// choice reaches this table and no table that showed the menu earlier.
	auto lifetime = rpl::lifetime();
	_actionTriggered.events(
	) | rpl::with_next([=](TableMenuAction action) {
		const auto i = _menuActionHandlers.find(action);
		if (i != _menuActionHandlers.end()) {
			(_table->*(i->second))();
		}
	}, lifetime);
	// A copy of the shared pointer keeps the menu alive during the nested event loop.
	const auto menu = _menu;
	menu->exec(QCursor::pos());
}

Table::Impl::~Impl() = default;

// The least size at which the lines can keep their header minimum: 3 columns with a minimum of 20
// and margins of 10 in total need a width of 70. It follows the minimum that reading a document
// may have lowered.
QSizeF Table::Impl::minimumSize() const {
	const auto widget = _table->tableWidget();
	const auto margins = StyleMargins();
	const auto viewport = widget->viewportMargins();
	return QSizeF(
		widget->columnCount()
			* widget->horizontalHeader()->minimumSectionSize()
			+ viewport.left() + viewport.right()
			+ margins.left() + margins.right(),
		widget->rowCount()
			* widget->verticalHeader()->minimumSectionSize()
			+ viewport.top() + viewport.bottom()
			+ margins.top() + margins.bottom());
}

QSizeF Table::Impl::maximumSize() const {
	const auto widget = _table->tableWidget();
	const auto margins = StyleMargins();
	const auto viewport = widget->viewportMargins();
	return QSizeF(
		widget->columnCount()
			* widget->horizontalHeader()->maximumSectionSize()
			+ viewport.left() + viewport.right()
			+ margins.left() + margins.right(),
		widget->rowCount()
			* widget->verticalHeader()->maximumSectionSize()
			+ viewport.top() + viewport.bottom()
			+ margins.top() + margins.bottom());
}

// Brings the table up to date after a command has acted. The check relies on the ids of structure
// commands lying in one unbroken range from TableInsertRowId to TableSplitCellId; ids in it that
// the switch does not name only refresh the tool view.
void Table::Impl::onUndoCommandCallback(int id, Command::Action action) {
	const auto widget = _table->tableWidget();
	if (id >= Command::TableInsertRowId && id <= Command::TableSplitCellId) {
		switch (id) {
		case Command::TableInsertRowId:
		case Command::TableDeleteRowId:
			widget->fireRowCount();
			break;
		case Command::TableInsertColumnId:
		case Command::TableDeleteColumnId:
			widget->fireColumnCount();
			break;
		}
		widget->showToolView(true);
	}
	_table->fireChanges();
	if (id == Command::TableSetRowHeightId
		|| id == Command::TableSetColumnWidthId) {
		// Resized lines are also passed on to the scene's context, which an element outside a
		// scene does not have.
		if (_table->scene()) {
			_table->sceneContext().onUndoCommandCallback(id, action);
		}
		widget->showToolView(true);
	}
}

std::unique_ptr<Table> Table::fromJson(
		const ElementObject &object,
		double scale) {
	const auto doc = TableDoc::fromJson(object, scale);
	if (!doc) {
		return nullptr;
	}
	return std::unique_ptr<Table>(new Table(*doc));
}

// Fills the grid from the document, and the order matters: counts come before cells, minimum
// sections before lengths, and the proxy and overlay get their geometry before init() makes them
// follow the element. The position is corrected last, when the place of the cells can be measured.
Table::Table(const TableDoc &doc)
: _impl(std::make_unique<Impl>(this))
, _widget(std::make_unique<TableWidget>(this)) {
	_proxy = new TableProxyWidget(this, _widget.get());
	_overlay = new OverlayItem(this);

	setZValue(doc.frame.z);
	// Fractions are cut, not rounded: a stored width of 120.7 gives 120, the same whole units
	// PaintRecord() clips to.
	const auto cells = QSizeF(
		int(doc.frame.rect.width()),
		int(doc.frame.rect.height()));
	setRect(widgetAreaRect(cells), true);
	_widget->setActive(isSelected());
	_proxy->setWidget(_widget.get());

	// A cell can only be set at a place the grid already has, so the counts go first.
	_widget->setRowCount(doc.rows);
	_widget->setColumnCount(doc.columns);
	for (const auto &cell : doc.cells) {
		placeCell(cell);
		for (const auto &covered : cell.merged) {
			// Covered cells are placed as well, so their content stays in the grid beneath the
			// block.
			placeCell(covered);
		}
	}
	const auto widths = doc.columnWidths();
	const auto heights = doc.rowHeights();
	// Lines a document stores narrower than the editing minimum keep
	// their lengths, so the table reads and is drawn as it was written.
	LowerMinimumSection(_widget->horizontalHeader(), widths);
	LowerMinimumSection(_widget->verticalHeader(), heights);
	for (auto column = 0; column != doc.columns; ++column) {
		_widget->setColumnWidth(column, widths[column]);
	}
	for (auto row = 0; row != doc.rows; ++row) {
		_widget->setRowHeight(row, heights[row]);
	}
	for (const auto &span : doc.spans()) {
		// Spans come from the document as rows and columns counted from the block's top-left cell.
		_widget->setSpan(span.row, span.column, span.rows, span.columns);
	}
	_overlay->setHeaderViews(
		_widget->horizontalHeader(),
		_widget->verticalHeader());

	const auto margins = StyleMargins();
	// The proxy and the overlay get this same area, which keeps what the overlay draws aligned
	// with the grid.
	const auto area = rect().marginsRemoved(QMarginsF(margins));
	_proxy->resize(area.size());
	_proxy->setPos(area.topLeft());
	_overlay->setRect(area);

	// The overlay, the grid and the tool view follow the element from
	// now on.
	init();
	// At once, with its grid and overlay following: a page drawn from the
	// element before the event loop turns draws it as read.
	setLocked(doc.frame.locked);

	// The item's origin is not the corner of its cells, so the cells are measured in the scene and
	// the item is shifted by the difference: cells found at x 12 with a stored x of 50 move it by
	// 38.
	const auto mapped = mapToScene(contentRect()).boundingRect();
	moveBy(
		doc.frame.rect.x() - mapped.left(),
		doc.frame.rect.y() - mapped.top());
}

Table::~Table() {
	dropFilters();
	// The overlay refers to the widget's headers, so it goes before the widget. The member is
	// cleared before the deletion starts, so code running during it finds null instead of a
	// half-destroyed item.
	delete std::exchange(_overlay, nullptr);
	if (_proxy) {
		// The proxy must not delete the widget we own.
		_proxy->setWidget(nullptr);
		delete std::exchange(_proxy, nullptr);
	}
	// Released only after the proxy has let go of it; contentRect() returns an empty rect from
	// here on.
	_widget = nullptr;
	_impl = nullptr;
}

void Table::placeCell(const TableCellDoc &cell) {
	const auto item = new QTableWidgetItem(0);
	item->setData(Qt::FontRole, CellFont(cell));
	item->setData(Qt::TextAlignmentRole, int(cell.alignment));
	item->setData(Qt::DisplayRole, cell.text);
	item->setData(
		CellLinesRole,
		cell.lines ? QVariant(*cell.lines) : QVariant());
	// The flag is true exactly when the document brought lines, including an empty list of them.
	item->setData(CellInitDrawRole, cell.lines.has_value());
	// The grid takes ownership of the item and deletes the one that was at this place.
	_widget->setItem(cell.row, cell.column, item);
	item->setData(CellLineSpacingRole, cell.lineSpacing);
	update();
}

// The item rect needed for cells of a given size. It starts at minus the margins, so the widget's
// area begins at (0, 0). Cells 100 wide, margins of 5 and 7 and no viewport margins give x = -5
// and a width of 114, of which the proxy gets 102.
QRectF Table::widgetAreaRect(QSizeF cells) const {
	const auto margins = StyleMargins();
	const auto viewport = _widget->viewportMargins();
	return QRectF(
		-margins.left(),
		-margins.top(),
		cells.width() + margins.left() + margins.right()
			+ viewport.left() + viewport.right() + 2,
		cells.height() + margins.top() + margins.bottom()
			+ viewport.top() + viewport.bottom() + 2);
}

// Draws a table straight from its document, repeating the geometry and the drawing order of the
// live grid. A change to how the widget sizes or draws cells has to be made here too, or the two
// will differ. A table without rows or columns draws nothing.
void Table::PaintRecord(QPainter &p, const TableDoc &doc, bool print) {
	if (doc.rows <= 0 || doc.columns <= 0) {
		return;
	}
	const auto widths = doc.columnWidths();
	const auto heights = doc.rowHeights();
	// Running sums with one entry more than there are lines: widths 30, 40 and 50 give 0, 30, 70
	// and 120. A block of 2 columns from column 1 then starts at 30 and is 90 wide.
	const auto offsets = [](const std::vector<int> &lengths) {
		auto result = std::vector<int>(lengths.size() + 1, 0);
		for (auto i = std::size_t(); i != lengths.size(); ++i) {
			result[i + 1] = result[i] + lengths[i];
		}
		return result;
	};
	const auto xs = offsets(widths);
	const auto ys = offsets(heights);
	const auto cellRect = [&](int row, int column, int rows, int columns) {
		return QRect(
			xs[column],
			ys[row],
			xs[column + columns] - xs[column],
			ys[row + rows] - ys[row]);
	};
	auto blocks = std::map<std::pair<int, int>, TableDoc::Span>();
	for (const auto &span : doc.spans()) {
		blocks.emplace(std::pair(span.row, span.column), span);
	}
	// The pointers lead into `doc`, which stays unchanged during the call. Of two cells stored for
	// one place the first is used.
	auto cells = std::map<std::pair<int, int>, const TableCellDoc*>();
	for (const auto &cell : doc.cells) {
		cells.emplace(std::pair(cell.row, cell.column), &cell);
	}
	// Whether a place lies under a merged block without being its top-left cell: a 2 by 2 block at
	// (0, 0) covers (0, 1), (1, 0) and (1, 1).
	const auto covered = [&](int row, int column) {
		for (const auto &[start, span] : blocks) {
			if (start != std::pair(row, column)
				&& row >= span.row
				&& row < span.row + span.rows
				&& column >= span.column
				&& column < span.column + span.columns) {
				return true;
			}
		}
		return false;
	};
	const auto black = QColor(Qt::black);
	const auto empty = TableCellDoc();
	p.save();
	// From here on coordinates count from the table's corner, the clip below included.
	p.translate(doc.frame.rect.topLeft());
	// The grid's viewport is the element's box in whole units, with the
	// two units the item adds (widgetAreaRect): cells beyond it are cut.
	p.setClipRect(
		QRect(
			0,
			0,
			int(doc.frame.rect.width()) + 2,
			int(doc.frame.rect.height()) + 2),
		Qt::IntersectClip);
	// Every place of the grid, as the grid draws it: a cell not stored
	// shows its border.
	for (auto row = 0; row != doc.rows; ++row) {
		for (auto column = 0; column != doc.columns; ++column) {
			if (covered(row, column)) {
				continue;
			}
			const auto found = cells.find(std::pair(row, column));
			const auto &cell = (found != cells.end())
				? *found->second
				: empty;
			const auto block = blocks.find(std::pair(row, column));
			const auto merged = (block != blocks.end());
			const auto rows = merged ? block->second.rows : 1;
			const auto columns = merged ? block->second.columns : 1;
			const auto rect = cellRect(row, column, rows, columns);
			const auto font = CellFont(cell);
			const auto alignment = int(cell.alignment);
			// Its prepared lines until a merged block or an edit lays
			// them out anew.
			const auto lines = (cell.lines && !merged)
				? *cell.lines
				: WrapCellText(cell.text, font, alignment, rect.width());
			// The far edges are tested at the end of the block, not at its first cell: a block of
			// 2 columns from column 1 touches the last column of a 3-column table.
			const auto edges = ((column == 0) ? TableHelper::FirstColumn : 0)
				| ((row == 0) ? TableHelper::FirstRow : 0)
				| ((column + columns == doc.columns)
					? TableHelper::LastColumn
					: 0)
				| ((row + rows == doc.rows) ? TableHelper::LastRow : 0);
			p.save();
			// Text too large for its cell is cut at the cell's edge. Intersecting keeps the clip
			// of the whole table in force.
			p.setClipRect(rect, Qt::IntersectClip);
			DrawCellLines(
				p,
				rect,
				font,
				alignment,
				black,
				cell.lineSpacing,
				lines,
				print);
			// Drawn after the text, so the border lies on top of it.
			DrawCellBorder(p, rect, edges, black);
			p.restore();
		}
	}
	if (!doc.frame.locked) {
		// Drawn once the cells' own clips are gone, around the full grid and above the cell
		// borders.
		DrawTableFrame(p, cellRect(0, 0, doc.rows, doc.columns), black);
	}
	p.restore();
}

int Table::ID() const {
	return Core::GraphicsType::Table;
}

void Table::paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem */*option*/,
		QWidget */*widget*/) {
	// The cells are not drawn here but by the proxied widget; this item itself adds only the
	// dashed highlight.
	if (!isGuideHighlight()) {
		return;
	}
	const auto &st = st::itemBorder;
	auto pen = QPen(st.fg->brush, st.width, Qt::DashLine);
	pen.setCapStyle(Qt::SquareCap);
	pen.setJoinStyle(Qt::BevelJoin);
	painter->save();
	painter->setRenderHint(QPainter::Antialiasing);
	painter->setPen(pen);
	painter->setBrush(Qt::NoBrush);
	painter->drawRect(paintRect());
	painter->restore();
}

int Table::part() const {
	return DirectBottomRight;
}

QRectF Table::paintRect() const {
	return contentRect();
}

// The cells' area in item coordinates. It is taken from the viewport to the widget, then through
// the proxy to the item. Before the widget and proxy exist, and while they are being destroyed, it
// is empty, so callers need no check of their own.
QRectF Table::contentRect() const {
	if (!_widget || !_proxy) {
		return QRectF();
	}
	const auto cells = _widget->calcCellsRect();
	if (cells.isNull()) {
		return QRectF();
	}
	const auto inWidget = cells.translated(_widget->viewport()->pos());
	return _proxy->mapRectToParent(QRectF(inWidget));
}

QSizeF Table::paintRectOffsetSize() const {
	return boundingRect().size() - contentRect().size();
}

// A fixed size replaces the computed one only when both its sides are above 0; with one side set
// it is ignored as a whole.
QSizeF Table::minimumSize() const {
	const auto fixed = _impl->_minimumSize;
	return (fixed.width() > 0. && fixed.height() > 0.)
		? fixed
		: _impl->minimumSize();
}

QSizeF Table::maximumSize() const {
	const auto fixed = _impl->_maximumSize;
	return (fixed.width() > 0. && fixed.height() > 0.)
		? fixed
		: _impl->maximumSize();
}

// The edges are rounded, not the size: 10.4 to 50.6 becomes 10 to 51, so 41 wide, where rounding
// the width alone would give 40. Only the size is used; the element's position does not change.
void Table::setContentRect(const QRectF &rect) {
	const auto left = std::round(rect.left());
	const auto top = std::round(rect.top());
	const auto right = std::round(rect.right());
	const auto bottom = std::round(rect.bottom());
	setRect(widgetAreaRect(QSizeF(right - left, bottom - top)), true);
}

bool Table::isEditing() const {
	return _widget && _widget->isEditing();
}

bool Table::isSelectedRange() const {
	return _widget && !_widget->selectedRanges().isEmpty();
}

void Table::contextMenuEvent(QGraphicsSceneContextMenuEvent *e) {
	if (isSelected()
		&& !isLocked()
		&& !isMultiSelection()
		&& contentRect().contains(e->pos())
		&& isSelectedRange()) {
		_impl->showMenu();
	}
	// Accepted even when no menu was shown, so the event does not go on to an item below.
	e->accept();
}

void Table::keyPressEvent(QKeyEvent *e) {
	const auto clears = (e->key() == Qt::Key_Delete)
		|| (e->key() == Qt::Key_Backspace);
	const auto stack = undoStack();
	// Clearing needs an undo stack; without a scene the keys change nothing here.
	if (clears && isSelected() && !isLocked() && !isMultiSelection() && stack) {
		// Cells already empty take no part.
		auto states = QList<Command::Table::CellState<QString>>();
		for (const auto cell : _widget->selectedItems()) {
			if (!cell->text().isEmpty()) {
				states.push_back({ cell, cell->text(), QString() });
			}
		}
		if (!states.isEmpty()) {
			// The cleared cells share one command, so a single undo brings them all back.
			stack->push(new Command::Table::Content(
				this,
				states,
				scene(),
				_impl->_undoCallback));
		}
	}
	QGraphicsItem::keyPressEvent(e);
}

void Table::keyReleaseEvent(QKeyEvent *e) {
	// Sent at once and directly to the widget, not through the proxy.
	QCoreApplication::sendEvent(_widget.get(), e);
}

// Changes the cells' font family for the time of a preview and pushes no undo command.
// endCellFamilyPreview() has to follow to bring the former families back.
void Table::previewCellFamily(
		const QList<QTableWidgetItem*> &cells,
		const QString &family) {
	using Command::Table::CellFont;
	using Command::Table::FontFamilyProperty;
	for (const auto cell : cells) {
		// emplace() keeps the first family stored for a cell. Previewing "B" and then "C" on a
		// cell in "A" still remembers "A".
		_ownCellFamilies.emplace(cell, CellFont(cell).family());
		FontFamilyProperty::Set(this, cell, family);
	}
	_previewedCellFamily = family;
}

void Table::endCellFamilyPreview() {
	using Command::Table::FontFamilyProperty;
	// The map is emptied before the cells are restored, so no cell counts as previewed while its
	// family is being set back.
	const auto previewed = std::exchange(_ownCellFamilies, {});
	_previewedCellFamily = QString();
	for (const auto cell : gridCells()) {
		// The stored pointers serve only as keys: a cell that has left the grid is never accessed
		// through them.
		if (const auto i = previewed.find(cell); i != end(previewed)) {
			FontFamilyProperty::Set(this, cell, i->second);
		}
	}
}

// The cells come in grid order, row by row, whatever order they were previewed in.
QList<QTableWidgetItem*> Table::previewedCells() const {
	auto result = QList<QTableWidgetItem*>();
	for (const auto cell : gridCells()) {
		if (_ownCellFamilies.count(cell)) {
			result.push_back(cell);
		}
	}
	return result;
}

// Only cells the grid holds now are touched by the preview's end: a
// structure edit takes cells out of it.
QList<QTableWidgetItem*> Table::gridCells() const {
	auto result = QList<QTableWidgetItem*>();
	const auto widget = tableWidget();
	if (!widget) {
		return result;
	}
	for (auto row = 0, rows = widget->rowCount(); row != rows; ++row) {
		for (auto column = 0, columns = widget->columnCount()
			; column != columns
			; ++column) {
			// A place may hold no cell; it is left out of the list, so the result can be shorter
			// than rows times columns.
			if (const auto cell = widget->item(row, column)) {
				result.push_back(cell);
			}
		}
	}
	return result;
}

// The new cell belongs to no grid yet: the caller owns it until it is placed in one.
QTableWidgetItem *Table::createItem(const QString &text) {
	const auto result = new QTableWidgetItem(text, 0);
	result->setData(Qt::FontRole, _impl->_defaultFont);
	result->setData(Qt::TextAlignmentRole, _impl->_defaultAlignment);
	result->setData(CellLineSpacingRole, _impl->_defaultLineSpacing);
	update();
	return result;
}

double Table::itemLineSpacing(const QTableWidgetItem *item) {
	const auto value = item ? item->data(CellLineSpacingRole) : QVariant();
	// A missing cell, or one without a stored value, counts as single spacing.
	return value.isNull() ? 1. : value.toDouble();
}

// Describes one place of the grid for the document, with its text laid out in lines as wide as the
// cell is on screen. It works for places without a cell and for covered ones, as serialization()
// calls it for both.
TableCellDoc Table::cellDoc(int row, int column) const {
	const auto item = _widget->item(row, column);
	auto result = TableCellDoc();
	result.row = row;
	result.column = column;
	result.width = _widget->columnWidth(column);
	result.height = _widget->rowHeight(row);
	// A place without a cell is written in the default format.
	const auto font = item
		? item->data(Qt::FontRole).value<QFont>()
		: _impl->_defaultFont;
	const auto alignment = item
		? item->data(Qt::TextAlignmentRole).toInt()
		: _impl->_defaultAlignment;
	result.text = item ? item->text() : QString();
	result.lineSpacing = item
		? itemLineSpacing(item)
		: _impl->_defaultLineSpacing;
	result.bold = (font.weight() >= kBoldWeight);
	result.italic = (font.style() != QFont::StyleNormal);
	result.underline = font.underline();
	result.alignment = Qt::Alignment(alignment);
	result.family = font.family();
	// Qt returns -1 for a font sized in points. It is written as 0, which CellFont() reads as
	// leaving the size alone.
	result.pixelSize = std::max(font.pixelSize(), 0);
	result.letterSpacing = font.letterSpacing();
	const auto remote = Data::Font::remoteFontFromDatabase(font.family());
	result.fontId = remote.fontID;
	result.fontUrl = QString::fromStdString(remote.fontUrl);

	// Takes in the full width of a merged block, so its text is wrapped across the block and not
	// within its first column.
	auto width = _widget->visualRect(
		_widget->model()->index(row, column)).width();
	if (width < 1) {
		// A place with no visible extent falls back to its column's width, so the text is never
		// laid out in a width of 0 for want of a rect.
		width = _widget->columnWidth(column);
	}
	result.lines = LaidOutLines(
		result.text,
		font,
		result.alignment,
		result.lineSpacing,
		width);
	return result;
}

// Writes the grid as top-level cells, with the cells a block covers nested in the block's first
// cell. The constructor reads that nesting back through `merged`. The position is taken in scene
// coordinates.
json11::Json::object Table::serialization() const {
	auto doc = TableDoc();
	doc.frame.rect = mapToScene(contentRect()).boundingRect();
	doc.frame.locked = isLocked();
	doc.frame.z = zValue();
	doc.rows = _widget->rowCount();
	doc.columns = _widget->columnCount();
	// One flag per place, row after row: with 3 columns, place (2, 1) is entry 7.
	auto covered = std::vector<bool>(std::size_t(doc.rows) * doc.columns);
	auto blocks = std::map<std::pair<int, int>, QRect>();
	for (const auto &block : _widget->spans()) {
		blocks.emplace(std::make_pair(block.top(), block.left()), block);
	}
	for (auto row = 0; row != doc.rows; ++row) {
		for (auto column = 0; column != doc.columns; ++column) {
			if (covered[std::size_t(row) * doc.columns + column]) {
				continue;
			}
			auto cell = cellDoc(row, column);
			const auto i = blocks.find({ row, column });
			if (i != blocks.end()) {
				const auto &block = i->second;
				// QRect's bottom and right are the last row and column inside the block, so both
				// loops include them.
				for (auto r = block.top(); r <= block.bottom(); ++r) {
					for (auto c = block.left(); c <= block.right(); ++c) {
						if (r == row && c == column) {
							continue;
						}
						// The walk goes down and to the right from the block's first cell, so the
						// flag is set before the outer loops reach the covered place.
						covered[std::size_t(r) * doc.columns + c] = true;
						// A covered place without a cell still marks
						// the block's extent for the reader.
						cell.merged.push_back(cellDoc(r, c));
					}
				}
			}
			doc.cells.push_back(std::move(cell));
		}
	}
	return doc.toJson();
}

QUndoStack *Table::undoStack() const {
	return scene() ? sceneContext().undoStack() : nullptr;
}

void Table::insertOneRowUp() {
	insertOneLine(true, false);
}

void Table::insertOneRowDown() {
	insertOneLine(true, true);
}

void Table::insertOneColLeft() {
	insertOneLine(false, false);
}

void Table::insertOneColRight() {
	insertOneLine(false, true);
}

// The common path of the four insert actions. It works on the first selected range only and adds
// one line next to it. At the limit of kMaxLines it shows a warning, which needs an installed
// editor context, and changes nothing.
void Table::insertOneLine(bool rows, bool after) {
	const auto ranges = _widget->selectedRanges();
	if (ranges.isEmpty() || !undoStack()) {
		return;
	}
	const auto count = rows ? _widget->rowCount() : _widget->columnCount();
	if (count >= TableDoc::kMaxLines) {
		Ui::Toast::showToast(
			EditorContext::Current().mainWindow(),
			rows
				? tr::lng_table_max_ten_row(tr::now)
				: tr::lng_table_max_ten_col(tr::now),
			Ui::Toast::Warning);
		return;
	}
	const auto &range = ranges.front();
	const auto first = rows ? range.topRow() : range.leftColumn();
	const auto last = rows ? range.bottomRow() : range.rightColumn();
	// Below and to the right the line before the last one is the model.
	const auto index = after ? (last + 1) : first;
	// With rows 1 to 2 selected, inserting below adds row 3 with the height of row 1; inserting
	// above adds row 1 with the height of row 0. At the first line the reference stays 0.
	const auto reference = after
		? std::max(last - 1, 0)
		: std::max(first - 1, 0);
	if (rows) {
		insertRow(index, 1, _widget->rowHeight(reference));
	} else {
		insertColumn(index, 1, _widget->columnWidth(reference));
	}
}

void Table::insertRow(int row, int count, int height) {
	if (const auto stack = undoStack()) {
		// The stack takes ownership of the command and runs it while pushing, so the grid has its
		// new row when this returns.
		stack->push(new Command::Table::InsertRow(
			this,
			{ row, count, height },
			scene(),
			_impl->_undoCallback));
	}
}

void Table::insertColumn(int column, int count, int width) {
	if (const auto stack = undoStack()) {
		stack->push(new Command::Table::InsertColumn(
			this,
			{ column, count, width },
			scene(),
			_impl->_undoCallback));
	}
}

void Table::deleteSelectedRow() {
	deleteSelectedLines(true);
}

void Table::deleteSelectedCol() {
	deleteSelectedLines(false);
}

void Table::deleteSelectedLines(bool rows) {
	const auto ranges = _widget->selectedRanges();
	if (ranges.isEmpty()) {
		return;
	}
	// A whole line across the deleted ones selected: none would be left.
	const auto selection = _widget->selectionModel();
	const auto across = rows ? _widget->columnCount() : _widget->rowCount();
	for (auto line = 0; line != across; ++line) {
		// With column 0 selected from top to bottom, every row is part of the selection, so
		// deleting the selected rows would empty the table. The table's own deletion is requested
		// instead, and without a callback nothing happens.
		const auto whole = rows
			? selection->isColumnSelected(line, QModelIndex())
			: selection->isRowSelected(line, QModelIndex());
		if (whole) {
			if (_impl->_deleteTableCallback) {
				_impl->_deleteTableCallback();
			}
			return;
		}
	}
	const auto stack = undoStack();
	if (!stack) {
		return;
	}
	// Of several selected ranges only the first is deleted.
	const auto &range = ranges.front();
	if (rows) {
		stack->push(new Command::Table::DeleteRow(
			this,
			{ range.topRow(), range.rowCount() },
			scene(),
			_impl->_undoCallback));
	} else {
		stack->push(new Command::Table::DeleteColumn(
			this,
			{ range.leftColumn(), range.columnCount() },
			scene(),
			_impl->_undoCallback));
	}
}

void Table::mergeCell() {
	if (_widget->isSelectedMergedCell()) {
		return;
	}
	pushAreaCommand(true);
}

void Table::splitCell() {
	if (!_widget->isSelectedMergedCell()) {
		return;
	}
	pushAreaCommand(false);
}

// Merges or splits the smallest rectangle around the selected cells.
void Table::pushAreaCommand(bool merge) {
	const auto stack = undoStack();
	const auto indexes = _widget->selectionModel()->selectedIndexes();
	if (!stack || indexes.isEmpty()) {
		return;
	}
	auto top = indexes.front().row();
	auto left = indexes.front().column();
	auto bottom = top;
	auto right = left;
	// The selection comes in no fixed order, so the extent is searched for: cells (1, 2) and (3,
	// 1) give an area from (1, 1) of 3 rows and 2 columns.
	for (const auto &index : indexes) {
		top = std::min(top, index.row());
		left = std::min(left, index.column());
		bottom = std::max(bottom, index.row());
		right = std::max(right, index.column());
	}
	// Recorded before the push, since pushing runs the command at once and the former state could
	// not be read afterwards.
	const auto state = Command::Table::RecordArea(
		this,
		top,
		left,
		bottom - top + 1,
		right - left + 1);
	if (merge) {
		stack->push(new Command::Table::MergeCell(
			this,
			state,
			scene(),
			_impl->_undoCallback));
		// Typing goes on in the merged cell.
		QTimer::singleShot(0, _widget.get(), [widget = _widget.get()] {
			// Runs on a later turn of the event loop, when the merge is complete. The widget is
			// the timer's context object, so nothing runs if it has been destroyed by then.
			widget->setFocus(Qt::OtherFocusReason);
			widget->refreshInputMethod();
		});
	} else {
		stack->push(new Command::Table::SplitCell(
			this,
			state,
			scene(),
			_impl->_undoCallback));
	}
}

// The table keeps ownership of the widget; callers must neither delete it nor hold it longer than
// the element.
TableWidget *Table::tableWidget() const {
	return _widget.get();
}

TableProxyWidget *Table::proxyWidget() const {
	return _proxy;
}

OverlayItem *Table::overlayItem() const {
	return _overlay;
}

Table::Impl &Table::impl() const {
	return *_impl;
}

} // namespace Graphics::Item
