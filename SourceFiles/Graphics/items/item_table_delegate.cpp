#include "Graphics/items/item_table_delegate.h"

#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_widget.h"

#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QTableWidget>

#include <algorithm>

namespace Graphics::Item {
namespace {

constexpr auto kBorderWidth = 3.;
constexpr auto kLineSeparator = QChar(0x2028);

[[nodiscard]] QColor SelectionTint(bool deleting) {
	return deleting ? QColor(212, 48, 48, 13) : QColor(10, 151, 115, 26);
}

// Whether the cell anchors a merged block larger than one cell.
[[nodiscard]] bool IsMergedAnchor(
		const QTableWidget *grid,
		const QModelIndex &index) {
	const auto widget = dynamic_cast<const TableWidget*>(grid);
	if (!widget) {
		return false;
	}
	const auto cell = QPoint(index.column(), index.row());
	const auto blocks = widget->spans();
	return std::any_of(blocks.begin(), blocks.end(), [&](QRect block) {
		return block.topLeft() == cell;
	});
}

} // namespace

ItemDelegate::ItemDelegate(QTableWidget *grid, Table *table)
: QItemDelegate(grid)
, _grid(grid)
, _table(table) {
}

ItemDelegate::~ItemDelegate() = default;

QStringList ItemDelegate::cellLines(
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const {
	const auto item = _grid
		? _grid->item(index.row(), index.column())
		: nullptr;
	if (item
		&& item->data(CellInitDrawRole).toBool()
		&& !IsMergedAnchor(_grid, index)) {
		return item->data(CellLinesRole).toStringList();
	}
	auto text = index.data(Qt::DisplayRole).toString();
	text.replace(QChar('\n'), kLineSeparator);
	auto document = QTextDocument();
	document.setDocumentMargin(0);
	document.setDefaultFont(option.font);
	auto textOption = QTextOption(
		Qt::Alignment(int(option.displayAlignment) & 0xFF));
	textOption.setWrapMode(QTextOption::WrapAnywhere);
	document.setDefaultTextOption(textOption);
	document.setPlainText(text);
	document.setTextWidth(option.rect.width());
	// Lays the blocks out, which the document does lazily.
	document.size();
	auto result = QStringList();
	for (auto block = document.begin(); block.isValid(); block = block.next()) {
		const auto layout = block.layout();
		const auto blockText = block.text();
		for (auto i = 0; layout && i != layout->lineCount(); ++i) {
			const auto line = layout->lineAt(i);
			result.push_back(
				blockText.mid(line.textStart(), line.textLength()));
		}
	}
	return result;
}

void ItemDelegate::paint(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const {
	if (!painter || !index.isValid()) {
		return;
	}
	const auto spacing = index.data(CellLineSpacingRole);
	_lineSpacing = (spacing.isValid() && !spacing.isNull())
		? spacing.toDouble()
		: 1.;
	QItemDelegate::paint(painter, option, index);

	const auto prepared = setOptions(index, option);
	painter->save();
	painter->setClipRect(prepared.rect);
	if (prepared.state & QStyle::State_Selected) {
		painter->fillRect(prepared.rect, SelectionTint(_deleteHighlight));
	}
	drawTextWithStringList(painter, prepared, cellLines(prepared, index));

	painter->save();
	const auto muted = _table && _table->isSelected() && _table->isLocked();
	painter->setPen(QPen(
		muted ? QColor(204, 204, 204) : QColor(Qt::black),
		kBorderWidth,
		Qt::SolidLine,
		Qt::SquareCap,
		Qt::BevelJoin));
	const auto flags = TableHelper::position(_grid, index);
	const auto &r = prepared.rect;
	const auto left = r.left() + ((flags & TableHelper::FirstColumn) ? 1.5 : 0.);
	const auto top = r.top() + ((flags & TableHelper::FirstRow) ? 1.5 : 0.);
	const auto right = r.left() + r.width()
		- ((flags & TableHelper::LastColumn) ? 1. : 0.);
	const auto bottom = r.top() + r.height()
		- ((flags & TableHelper::LastRow) ? 1. : 0.);
	painter->drawLine(QPointF(left, top), QPointF(left, bottom));
	painter->drawLine(QPointF(left, top), QPointF(right, top));
	painter->drawLine(QPointF(right, top), QPointF(right, bottom));
	painter->drawLine(QPointF(left, bottom), QPointF(right, bottom));
	painter->restore();
	painter->restore();
}

void ItemDelegate::drawTextWithStringList(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QStringList &lines) const {
	const auto metrics = QFontMetricsF(option.font);
	const auto height = metrics.height();
	auto blockHeight = 0.;
	for (auto i = 0; i != lines.size(); ++i) {
		blockHeight += (i + 1 < lines.size())
			? height * _lineSpacing
			: height;
	}
	const auto &r = option.rect;
	auto top = (r.height() > blockHeight)
		? r.top() + (r.height() - blockHeight) * 0.5
		: qreal(r.top());
	const auto usable = qreal(r.right() - r.left() - 1);
	const auto alignment = int(option.displayAlignment);
	painter->save();
	painter->setFont(option.font);
	painter->setPen(option.palette.color(QPalette::Text));
	auto textOption = QTextOption(Qt::AlignVCenter);
	textOption.setWrapMode(QTextOption::NoWrap);
	for (auto line : lines) {
		if (line.endsWith(kLineSeparator)) {
			line.chop(1);
		}
		const auto width = metrics.boundingRect(
			QRectF(),
			Qt::TextDontClip,
			line).width();
		const auto x = (alignment & (Qt::AlignHCenter | Qt::AlignVCenter))
			? r.left() + (usable - width) * 0.5
			: ((alignment & Qt::AlignRight) && !(alignment & Qt::AlignLeft))
			? r.right() - width
			: r.left() + 2.;
		painter->drawText(QRectF(x, top, width, height), line, textOption);
		top += height * _lineSpacing;
	}
	painter->restore();
}

void ItemDelegate::drawDisplay(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QRect &rect,
		const QString &text) const {
}

void ItemDelegate::drawFocus(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QRect &rect) const {
}

} // namespace Graphics::Item
