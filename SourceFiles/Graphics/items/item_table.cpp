#include "Graphics/items/item_table.h"

#include "Data/data_font.h"
#include "Graphics/items/commands/base.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/items/item_table_overlay.h"
#include "Graphics/items/item_table_proxy.h"
#include "Graphics/items/item_table_widget.h"
#include "styles/style_Graphics.h"

#include <QtCore/QTimer>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>

#include <cmath>
#include <map>
#include <utility>

namespace Graphics::Item {

std::vector<TableMenuItem> kTableMenuAction;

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

std::shared_ptr<QMenu> Table::Impl::_menu;
std::unordered_map<TableMenuAction, QAction*> Table::Impl::_menuActions;
rpl::event_stream<TableMenuAction> Table::Impl::_actionTriggered;

namespace {

// "isBold" is written from this weight up.
constexpr auto kBoldWeight = 58;

[[nodiscard]] QMargins StyleMargins() {
	const auto &st = st::defaultTableItem;
	return QMargins(
		st.marginLeft,
		st.marginTop,
		st.marginRight,
		st.marginBottom);
}

[[nodiscard]] QFont CellFont(const TableCellDoc &cell) {
	auto result = QFont(cell.family);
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
	document.setDocumentMargin(0);
	document.setPlainText(text);
	document.setTextWidth(width);
	document.setDefaultFont(font);
	auto option = QTextOption(Qt::Alignment(int(alignment) & 0xFF));
	option.setWrapMode(QTextOption::WrapAnywhere);
	document.setDefaultTextOption(option);
	auto cursor = QTextCursor(&document);
	cursor.select(QTextCursor::Document);
	auto format = QTextBlockFormat();
	format.setLineHeight(
		lineSpacing * 100.,
		QTextBlockFormat::ProportionalHeight);
	cursor.mergeBlockFormat(format);
	document.documentLayout()->documentSize();

	auto result = QStringList();
	for (auto block = document.begin(); block.isValid(); block = block.next()) {
		const auto layout = block.layout();
		const auto blockText = block.text();
		if (!layout || !layout->lineCount()) {
			result.push_back(blockText);
			continue;
		}
		for (auto i = 0; i != layout->lineCount(); ++i) {
			const auto line = layout->lineAt(i);
			result.push_back(
				blockText.mid(line.textStart(), line.textLength()));
		}
	}
	return result;
}

} // namespace

void clearJsonInitDrawState(QTableWidgetItem *item) {
	if (!item) {
		return;
	}
	item->setData(CellInitDrawRole, false);
	item->setData(CellLinesRole, QVariant());
}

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
	_undoCallback = [=](int id, Command::Action action) {
		onUndoCommandCallback(id, action);
	};
}

Table::Impl::~Impl() = default;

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

Table::Table(const TableDoc &doc)
: _impl(std::make_unique<Impl>(this))
, _widget(std::make_unique<TableWidget>(this)) {
	_proxy = new TableProxyWidget(this, _widget.get());
	_overlay = new OverlayItem(this);

	setZValue(doc.frame.z);
	const auto cells = QSizeF(
		int(doc.frame.rect.width()),
		int(doc.frame.rect.height()));
	setRect(widgetAreaRect(cells), true);
	_widget->setActive(isSelected());
	_proxy->setWidget(_widget.get());

	const auto locked = doc.frame.locked;
	QTimer::singleShot(0, this, [=] { setLocked(locked); });

	_widget->setRowCount(doc.rows);
	_widget->setColumnCount(doc.columns);
	for (const auto &cell : doc.cells) {
		placeCell(cell);
		for (const auto &covered : cell.merged) {
			placeCell(covered);
		}
	}
	const auto widths = doc.columnWidths();
	for (auto column = 0; column != doc.columns; ++column) {
		_widget->setColumnWidth(column, widths[column]);
	}
	const auto heights = doc.rowHeights();
	for (auto row = 0; row != doc.rows; ++row) {
		_widget->setRowHeight(row, heights[row]);
	}
	for (const auto &span : doc.spans()) {
		_widget->setSpan(span.row, span.column, span.rows, span.columns);
	}
	_overlay->setHeaderViews(
		_widget->horizontalHeader(),
		_widget->verticalHeader());

	const auto margins = StyleMargins();
	const auto area = rect().marginsRemoved(QMarginsF(margins));
	_proxy->resize(area.size());
	_proxy->setPos(area.topLeft());
	_overlay->setRect(area);

	const auto mapped = mapToScene(contentRect()).boundingRect();
	moveBy(
		doc.frame.rect.x() - mapped.left(),
		doc.frame.rect.y() - mapped.top());
}

Table::~Table() {
	delete std::exchange(_overlay, nullptr);
	if (_proxy) {
		// The proxy must not delete the widget we own.
		_proxy->setWidget(nullptr);
		delete std::exchange(_proxy, nullptr);
	}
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
	item->setData(CellInitDrawRole, cell.lines.has_value());
	_widget->setItem(cell.row, cell.column, item);
	item->setData(CellLineSpacingRole, cell.lineSpacing);
	update();
}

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

int Table::ID() const {
	return Core::GraphicsType::Table;
}

void Table::paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem *option,
		QWidget *widget) {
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

void Table::setContentRect(const QRectF &rect, bool unused) {
	const auto left = std::round(rect.left());
	const auto top = std::round(rect.top());
	const auto right = std::round(rect.right());
	const auto bottom = std::round(rect.bottom());
	setRect(widgetAreaRect(QSizeF(right - left, bottom - top)), true);
}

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
	return value.isNull() ? 1. : value.toDouble();
}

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
	result.pixelSize = std::max(font.pixelSize(), 0);
	result.letterSpacing = font.letterSpacing();
	const auto remote = Data::Font::remoteFontFromDatabase(font.family());
	result.fontId = remote.fontID;
	result.fontUrl = QString::fromStdString(remote.fontUrl);

	auto width = _widget->visualRect(
		_widget->model()->index(row, column)).width();
	if (width < 1) {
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

json11::Json::object Table::serialization() const {
	auto doc = TableDoc();
	doc.frame.rect = mapToScene(contentRect()).boundingRect();
	doc.frame.locked = isLocked();
	doc.frame.z = zValue();
	doc.rows = _widget->rowCount();
	doc.columns = _widget->columnCount();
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
				for (auto r = block.top(); r <= block.bottom(); ++r) {
					for (auto c = block.left(); c <= block.right(); ++c) {
						if (r == row && c == column) {
							continue;
						}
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
