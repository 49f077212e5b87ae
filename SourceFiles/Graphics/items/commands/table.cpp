#include "Graphics/items/commands/table.h"

#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_widget.h"

#include <QtWidgets/QTableWidgetItem>

namespace Graphics::Item::Command::Table {
namespace {

// A role without a font starts from a default one.
[[nodiscard]] QFont CellFont(const QTableWidgetItem *item) {
	const auto value = item->data(Qt::FontRole);
	return value.canConvert<QFont>() ? value.value<QFont>() : QFont();
}

template <typename Change>
void ChangeCellFont(QTableWidgetItem *item, Change &&change) {
	auto font = CellFont(item);
	change(font);
	item->setData(Qt::FontRole, font);
}

template <typename Change>
void ChangeDefaultFont(TableItem *table, Change &&change) {
	auto font = table->impl()._defaultFont;
	change(font);
	table->impl()._defaultFont = font;
}

[[nodiscard]] const QFont &DefaultFont(const TableItem *table) {
	return table->impl()._defaultFont;
}

void SetWeight(QFont &font, bool bold) {
	font.setWeight(bold ? QFont::Bold : QFont::Normal);
}

void SetItalic(QFont &font, bool italic) {
	font.setStyle(italic ? QFont::StyleItalic : QFont::StyleNormal);
}

} // namespace

qint64 CellKey(const QTableWidgetItem *item) {
	const auto row = item ? item->row() : -1;
	const auto column = item ? item->column() : -1;
	if (row < 0 || column < 0) {
		return -1;
	}
	return qint64(quint32(row)) | (qint64(quint32(column)) << 32);
}

bool InitDrawState(const QTableWidgetItem *item) {
	const auto value = item->data(CellInitDrawRole);
	return !value.isNull() && value.toBool();
}

void SetInitDrawState(QTableWidgetItem *item, bool value) {
	item->setData(CellInitDrawRole, value);
}

void ClearWidgetSelection(TableItem *table) {
	table->tableWidget()->clearSelection();
}

void SelectCells(TableItem *table, const QList<QTableWidgetItem*> &cells) {
	ClearWidgetSelection(table);
	for (const auto cell : cells) {
		cell->setSelected(true);
	}
}

QList<QGraphicsItem*> TableItems(TableItem *table) {
	return { table };
}

Content::Content(
	TableItem *table,
	const QList<CellState<QString>> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback)
: CellCommand(table, states, false, scene, std::move(callback)) {
}

void ContentProperty::Set(
		TableItem *table,
		QTableWidgetItem *item,
		const QString &value) {
	item->setData(Qt::DisplayRole, value);
}

void ContentProperty::SetDefault(TableItem *table, const QString &value) {
}

QString ContentProperty::TableState(const TableItem *table) {
	return QString();
}

void FontFamilyProperty::Set(
		TableItem *table,
		QTableWidgetItem *item,
		const QString &value) {
	ChangeCellFont(item, [&](QFont &font) { font.setFamily(value); });
}

void FontFamilyProperty::SetDefault(TableItem *table, const QString &value) {
	ChangeDefaultFont(table, [&](QFont &font) { font.setFamily(value); });
}

QString FontFamilyProperty::TableState(const TableItem *table) {
	return DefaultFont(table).family();
}

void FontSizeProperty::Set(
		TableItem *table,
		QTableWidgetItem *item,
		int value) {
	ChangeCellFont(item, [&](QFont &font) { font.setPixelSize(value); });
}

void FontSizeProperty::SetDefault(TableItem *table, int value) {
	ChangeDefaultFont(table, [&](QFont &font) { font.setPixelSize(value); });
}

int FontSizeProperty::TableState(const TableItem *table) {
	return DefaultFont(table).pixelSize();
}

void FontItalicProperty::Set(
		TableItem *table,
		QTableWidgetItem *item,
		bool value) {
	ChangeCellFont(item, [&](QFont &font) { SetItalic(font, value); });
}

void FontItalicProperty::SetDefault(TableItem *table, bool value) {
	ChangeDefaultFont(table, [&](QFont &font) { SetItalic(font, value); });
}

bool FontItalicProperty::TableState(const TableItem *table) {
	return DefaultFont(table).style() != QFont::StyleNormal;
}

void FontBoldProperty::Set(
		TableItem *table,
		QTableWidgetItem *item,
		bool value) {
	ChangeCellFont(item, [&](QFont &font) { SetWeight(font, value); });
}

void FontBoldProperty::SetDefault(TableItem *table, bool value) {
	ChangeDefaultFont(table, [&](QFont &font) { SetWeight(font, value); });
}

bool FontBoldProperty::TableState(const TableItem *table) {
	return DefaultFont(table).weight() > 57;
}

void FontUnderlineProperty::Set(
		TableItem *table,
		QTableWidgetItem *item,
		bool value) {
	ChangeCellFont(item, [&](QFont &font) { font.setUnderline(value); });
}

void FontUnderlineProperty::SetDefault(TableItem *table, bool value) {
	ChangeDefaultFont(table, [&](QFont &font) { font.setUnderline(value); });
}

bool FontUnderlineProperty::TableState(const TableItem *table) {
	return DefaultFont(table).underline();
}

void FontAlignProperty::Set(
		TableItem *table,
		QTableWidgetItem *item,
		int value) {
	item->setData(Qt::TextAlignmentRole, value);
}

void FontAlignProperty::SetDefault(TableItem *table, int value) {
	table->impl()._defaultAlignment = value;
}

int FontAlignProperty::TableState(const TableItem *table) {
	return table->impl()._defaultAlignment;
}

void LetterSpacingProperty::Set(
		TableItem *table,
		QTableWidgetItem *item,
		int value) {
	ChangeCellFont(item, [&](QFont &font) {
		font.setLetterSpacing(QFont::AbsoluteSpacing, value);
	});
}

void LetterSpacingProperty::SetDefault(TableItem *table, int value) {
	ChangeDefaultFont(table, [&](QFont &font) {
		font.setLetterSpacing(QFont::AbsoluteSpacing, value);
	});
}

int LetterSpacingProperty::TableState(const TableItem *table) {
	return int(DefaultFont(table).letterSpacing());
}

void RowSpacingProperty::Set(
		TableItem *table,
		QTableWidgetItem *item,
		double value) {
	item->setData(CellLineSpacingRole, value);
	table->update();
}

void RowSpacingProperty::SetDefault(TableItem *table, double value) {
	table->impl()._defaultLineSpacing = value;
}

double RowSpacingProperty::TableState(const TableItem *table) {
	return table->impl()._defaultLineSpacing;
}

} // namespace Graphics::Item::Command::Table
