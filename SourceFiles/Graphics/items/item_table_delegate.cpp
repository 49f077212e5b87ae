/*
 * Draws a table's cells: background, selection tint, text line by line, and border. For each cell
 * paint() stores the line spacing, prepares the style options and asks cellLines() for the text,
 * which comes either from lines stored in the item or from a fresh wrap by WrapCellText(). The
 * lines then go to DrawCellLines(), which picks screen or print rendering by a flag the delegate
 * takes from its table. The free functions hold no state and need only their arguments, so they
 * also work without a delegate.
 */
#include "Graphics/items/item_table_delegate.h"

#include "Graphics/items/item_font.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_widget.h"
#include "ui/text/text_util.h"

#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QTableWidget>

#include <cmath>
#include <optional>

namespace Graphics::Item {
namespace {

constexpr auto kBorderWidth = 3.;
constexpr auto kLineSeparator = QChar(0x2028);
constexpr auto kEmojiSelector = QChar(0xFE0F);
constexpr auto kEmojiFamily = "Noto Emoji";

[[nodiscard]] QColor SelectionTint(bool deleting) {
	return deleting ? QColor(212, 48, 48, 13) : QColor(10, 151, 115, 26);
}

// Whether the cell anchors a merged block larger than one cell.
[[nodiscard]] bool IsMergedAnchor(
		const QTableWidget *grid,
		const QModelIndex &index) {
	const auto widget = dynamic_cast<const TableWidget*>(grid);
	return widget
		&& widget->blockStartingAt(index.row(), index.column()).has_value();
}

} // namespace

// The grid is also the delegate's QObject parent and so deletes it; the table is only pointed to
// and may be null.
ItemDelegate::ItemDelegate(QTableWidget *grid, Table *table)
: QItemDelegate(grid)
, _grid(grid)
, _table(table) {
}

ItemDelegate::~ItemDelegate() = default;

QStringList WrapCellText(
		QString text,
		const QFont &font,
		int alignment,
		int width) {
	// With line separators in place of newlines the text stays one block. A returned line can
	// still end with its separator, which DrawCellLines() cuts off.
	text.replace(QChar('\n'), kLineSeparator);
	auto document = QTextDocument();
	document.setDocumentMargin(0);
	document.setDefaultFont(font);
	auto textOption = QTextOption(Qt::Alignment(alignment & 0xFF));
	textOption.setWrapMode(QTextOption::WrapAnywhere);
	document.setDefaultTextOption(textOption);
	document.setPlainText(text);
	document.setTextWidth(width);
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

void DrawCellBorder(
		QPainter &p,
		const QRect &r,
		int edges,
		const QColor &color) {
	p.save();
	p.setPen(QPen(
		color,
		kBorderWidth,
		Qt::SolidLine,
		Qt::SquareCap,
		Qt::BevelJoin));
	// A 3-pixel stroke lies half on each side of its line, so at the grid's left edge the line
	// moves in by 1.5: from 0 to 1.5, where it covers 0 to 3.
	const auto left = r.left()
		+ ((edges & TableHelper::FirstColumn) ? 1.5 : 0.);
	const auto top = r.top() + ((edges & TableHelper::FirstRow) ? 1.5 : 0.);
	// Left plus width is one pixel past QRect's right(): a cell at 0 and 100 wide draws its right
	// line at 100, where a cell starting at 100 draws its left one.
	const auto right = r.left() + r.width()
		- ((edges & TableHelper::LastColumn) ? 1. : 0.);
	const auto bottom = r.top() + r.height()
		- ((edges & TableHelper::LastRow) ? 1. : 0.);
	p.drawLine(QPointF(left, top), QPointF(left, bottom));
	p.drawLine(QPointF(left, top), QPointF(right, top));
	p.drawLine(QPointF(right, top), QPointF(right, bottom));
	p.drawLine(QPointF(left, bottom), QPointF(right, bottom));
	p.restore();
}

void DrawTableFrame(QPainter &p, const QRect &cells, const QColor &color) {
	const auto x1 = cells.left() + 1.5;
	const auto y1 = cells.top() + 1.5;
	const auto x2 = qreal(cells.right());
	const auto y2 = qreal(cells.bottom());
	p.save();
	p.setPen(QPen(
		color,
		kBorderWidth,
		Qt::SolidLine,
		Qt::FlatCap,
		Qt::BevelJoin));
	p.drawLine(QPointF(x1, y1), QPointF(x1, y2));
	p.drawLine(QPointF(x1, y1), QPointF(x2, y1));
	p.drawLine(QPointF(x2, y1), QPointF(x2, y2));
	p.drawLine(QPointF(x1, y2), QPointF(x2, y2));
	p.restore();
}

void DrawCellLines(
		QPainter &p,
		const QRect &r,
		const QFont &font,
		int alignment,
		const QColor &color,
		double lineSpacing,
		const QStringList &lines,
		bool print) {
	const auto painter = &p;
	// A printed page puts text on whole pixels without antialiasing, so
	// thermal dots come out sharp; emoji keep theirs.
	const auto snap = [&](double value) {
		return print ? double(std::lround(value)) : value;
	};
	const auto metrics = QFontMetricsF(font);
	const auto height = metrics.height();
	auto blockHeight = 0.;
	// The spacing applies between lines, not after the last: 3 lines of height 20 at spacing 1.5
	// take 30 + 30 + 20 = 80, and in a cell 100 high they start 10 down. A block taller than the
	// cell starts at its top.
	for (auto i = 0; i != lines.size(); ++i) {
		blockHeight += (i + 1 < lines.size())
			? height * lineSpacing
			: height;
	}
	auto top = (r.height() > blockHeight)
		? r.top() + (r.height() - blockHeight) * 0.5
		: qreal(r.top());
	const auto usable = qreal(r.right() - r.left() - 1);
	const auto justify = (alignment & Qt::AlignJustify) != 0;
	const auto startX = [&](double width) {
		return (alignment & (Qt::AlignHCenter | Qt::AlignVCenter))
			? r.left() + (usable - width) * 0.5
			: ((alignment & Qt::AlignRight) && !(alignment & Qt::AlignLeft))
			? r.right() - width
			: r.left() + 2.;
	};
	const auto spacing = font.letterSpacing();
	painter->save();
	painter->setFont(font);
	painter->setPen(color);
	auto textOption = QTextOption(Qt::AlignVCenter);
	textOption.setWrapMode(QTextOption::NoWrap);
	// A new font looks its engine up again: the fonts of a line are made
	// once per cell, and those of emoji only when a line has them.
	auto lineFont = font;
	lineFont.setStyleStrategy(print
		? QFont::NoAntialias
		: QFont::PreferQuality);
	struct EmojiFonts {
		QFont emoji;
		Font measuring;
		Font character;
	};
	auto emojiFonts = std::optional<EmojiFonts>();
	const auto prepareEmojiFonts = [&]() -> EmojiFonts& {
		if (!emojiFonts) {
			auto emoji = font;
			emoji.setFamily(kEmojiFamily);
			if (print) {
				emoji.setStyleStrategy(QFont::PreferAntialias);
			}
			auto upright = font;
			upright.setStyle(QFont::StyleNormal);
			emojiFonts.emplace(EmojiFonts{
				emoji,
				Font(font),
				Font(upright),
			});
		}
		return *emojiFonts;
	};
	for (auto line : lines) {
		if (line.endsWith(kLineSeparator)) {
			line.chop(1);
		}
		auto hasEmoji = false;
		const auto characters = Util::TextUtil::splitToCharacters(
			line,
			hasEmoji);
		if (hasEmoji) {
			auto &[emojiFont, measuring, characterFont] = prepareEmojiFonts();
			// Character by character, so emoji take their own font.
			const auto width = Util::TextUtil::paintMeasureTextSize(
				line,
				measuring,
				false).width();
			auto x = startX(width);
			const auto count = int(characters.size());
			// Justifying spreads the free width over the gaps: with 98 usable, text 50 wide, no
			// letter spacing and 5 characters, each of the 4 gaps gets 12. A single character has
			// no gap, so the division is skipped.
			const auto gap = (justify && count >= 2)
				? (usable - width + spacing) / (count - 1)
				: 0.;
			for (auto character : characters) {
				const auto size = Util::TextUtil::paintMeasureTextSize(
					character,
					characterFont,
					false);
				if (Util::TextUtil::isContainsEmoji(character)) {
					emojiFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.);
					painter->setFont(emojiFont);
					if (print) {
						// The painter keeps this hint from one character to the next, so both
						// branches have to set it.
						painter->setRenderHint(
							QPainter::TextAntialiasing,
							true);
					}
					// Removed only after measuring, so the advance still comes from the full
					// character.
					character.remove(kEmojiSelector);
				} else {
					painter->setFont(font);
					if (print) {
						painter->setRenderHint(
							QPainter::TextAntialiasing,
							false);
					}
				}
				painter->drawText(
					QRectF(
						snap(x),
						snap(top),
						snap(size.width()),
						snap(size.height())),
					character,
					textOption);
				// The position itself stays unrounded and only its drawn copy is snapped, so
				// rounding errors don't add up along the line.
				x += gap + size.width();
			}
		} else {
			const auto width = metrics.boundingRect(
				QRectF(),
				Qt::TextDontClip,
				line).width();
			const auto x = startX(width);
			auto drawWidth = width;
			if (justify) {
				const auto units = int(line.size());
				// Here the extra spacing is cut to whole pixels: 47 free pixels over 4 gaps give
				// 11, not 11.75. The font's own spacing is added to it, because the new setting
				// replaces the old one.
				const auto extra = (units >= 2)
					? std::trunc((usable - width + spacing) / (units - 1))
					: 0.;
				auto justified = lineFont;
				justified.setLetterSpacing(
					QFont::AbsoluteSpacing,
					extra + spacing);
				painter->setFont(justified);
				drawWidth = usable;
			} else {
				painter->setFont(lineFont);
			}
			painter->drawText(
				QRectF(snap(x), snap(top), snap(drawWidth), snap(height)),
				line,
				textOption);
		}
		top += height * lineSpacing;
	}
	painter->restore();
}

QStringList ItemDelegate::cellLines(
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const {
	const auto item = _grid
		? _grid->item(index.row(), index.column())
		: nullptr;
	// A merged block's corner cell is wrapped at the width of the option's rectangle even while
	// its item holds prepared lines.
	if (item
		&& item->data(CellInitDrawRole).toBool()
		&& !IsMergedAnchor(_grid, index)) {
		return item->data(CellLinesRole).toStringList();
	}
	return WrapCellText(
		index.data(Qt::DisplayRole).toString(),
		option.font,
		int(option.displayAlignment),
		option.rect.width());
}

void ItemDelegate::paint(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const {
	if (!painter || !index.isValid()) {
		return;
	}
	const auto spacing = index.data(CellLineSpacingRole);
	// Kept in a member because drawTextWithStringList() and sizeHint() take no spacing argument;
	// it has to be set before the text is drawn.
	_lineSpacing = (spacing.isValid() && !spacing.isNull())
		? spacing.toDouble()
		: 1.;
	// Puts the cell's own font, alignment and colours into a copy of the option. Wrapping and
	// drawing both use this copy, so lines are broken with the font they are drawn in.
	const auto prepared = setOptions(index, option);
	if (index.data(Qt::DecorationRole).isValid()
		|| index.data(Qt::CheckStateRole).isValid()) {
		QItemDelegate::paint(painter, option, index);
	} else {
		// The base would lay the text out only to place a display that
		// this delegate draws itself; the background is all it adds.
		painter->save();
		painter->setClipRect(prepared.rect);
		drawBackground(painter, prepared, index);
		painter->restore();
	}
	painter->save();
	painter->setClipRect(prepared.rect);
	// Comes after the background and before the text, so the translucent tint doesn't cover the
	// letters.
	if (prepared.state & QStyle::State_Selected) {
		painter->fillRect(prepared.rect, SelectionTint(_deleteHighlight));
	}
	drawTextWithStringList(painter, prepared, cellLines(prepared, index));
	const auto muted = _table && _table->isSelected() && _table->isLocked();
	// The clip keeps only the part of the stroke inside this cell; on a line shared by two cells,
	// each paints its own half.
	DrawCellBorder(
		*painter,
		prepared.rect,
		TableHelper::position(_grid, index),
		muted ? QColor(204, 204, 204) : QColor(Qt::black));
	painter->restore();
}

void ItemDelegate::drawTextWithStringList(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QStringList &lines) const {
	DrawCellLines(
		*painter,
		option.rect,
		option.font,
		int(option.displayAlignment),
		option.palette.color(QPalette::Text),
		_lineSpacing,
		lines,
		_table && _table->isInPrintScene());
}

// The base's paint() calls this for the cell's text. It has to stay empty, or cells with a
// decoration or check box would show their text twice.
void ItemDelegate::drawDisplay(
		QPainter */*painter*/,
		const QStyleOptionViewItem &/*option*/,
		const QRect &/*rect*/,
		const QString &/*text*/) const {
}

// Empty, so the base's paint() adds no focus rectangle to the cell.
void ItemDelegate::drawFocus(
		QPainter */*painter*/,
		const QStyleOptionViewItem &/*option*/,
		const QRect &/*rect*/) const {
}

} // namespace Graphics::Item
