#include "RightBar/table.h"

#include "Graphics/items/commands/base.h"
#include "Graphics/items/commands/table.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_delegate.h"
#include "Graphics/items/item_table_widget.h"
#include "RightBar/font_property.h"
#include "RightBar/set_blocked.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "styles/style_RightBar.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/double_spin_box.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/scroll_area.h"
#include "ui/widgets/widget_paint.h"

#include <QtGui/QFont>
#include <QtWidgets/QTableWidgetItem>

#include <cmath>
#include <initializer_list>

namespace RightBar {
namespace {

namespace Command = Graphics::Item::Command;

constexpr auto kLabelHeight = 10;
constexpr auto kMaxFontSize = 1000;
constexpr auto kBoldAbove = 57;

} // namespace

Table::Table(QWidget *parent)
: Page(parent)
, _scroll(new Ui::ScrollArea(this, st::defaultScrollArea)) {
	_inner = _scroll->setOwnedWidget(object_ptr<Inner>(this, this));
}

Table::~Table() = default;

void Table::bind(QList<QGraphicsItem*> items) {
	_scroll->scrollToY(0);
	auto tables = QList<Inner::Item*>();
	for (const auto item : items) {
		if (const auto table = dynamic_cast<Inner::Item*>(item)) {
			tables.push_back(table);
		}
	}
	if (_inner) {
		_inner->bind(tables);
	}
}

void Table::onSelectChanged(bool selected) {
	if (!selected && _inner) {
		_inner->unbind();
	}
}

void Table::onUndoCommand(int id, Graphics::Item::Command::Action) {
	if (_inner) {
		_inner->onUndoCommand(id);
	}
}

void Table::resizeEvent(QResizeEvent *e) {
	Page::resizeEvent(e);
	if (_inner) {
		_inner->fitToWidth(width());
	}
	const auto margins = _scroll->getMargins();
	_scroll->setGeometry(
		-margins.left(),
		-margins.top(),
		width() + margins.right() - margins.left(),
		height() + margins.bottom() - margins.top());
}

void Table::showEvent(QShowEvent *e) {
	Page::showEvent(e);
	if (_inner) {
		_inner->initFontProperty();
	}
}

Table::Inner::Inner(QWidget *parent, Table *page)
: RpWidget(parent)
, _rowsLabel(
	this,
	tr::lng_row_numbers(tr::now),
	st::textPageStyle.titleLabel)
, _rows(this, st::tablePageStyle.rowsField)
, _columnsLabel(
	this,
	tr::lng_column_numbers(tr::now),
	st::textPageStyle.titleLabel)
, _columns(this, st::tablePageStyle.columnsField)
, _contentLabel(
	this,
	tr::lng_text_content(tr::now),
	st::textPageStyle.titleLabel)
, _content(this)
, _textProperty(this, false, kMaxFontSize)
, _page(page) {
	initFontProperty();
	for (const auto widget : std::initializer_list<QWidget*>{
			_textProperty->_directionLabel.data(),
			_textProperty->_horizontal.data(),
			_textProperty->_vertical.data(),
			_textProperty->_highlightLabel.data(),
			_textProperty->_highlightTipsIcon.data(),
			_textProperty->_highlight.data() }) {
		widget->hide();
	}
	setupEdits();
	showContent(false);
}

Table::Inner::~Inner() = default;

void Table::Inner::initFontProperty() {
	FontProperty::AttachTo(_textProperty->_fontFamily.data(), _fontProperty);
}

QList<QTableWidgetItem*> Table::Inner::getTableItems(Item *table) {
	return table ? table->gridCells() : QList<QTableWidgetItem*>();
}

Table::Inner::Item *Table::Inner::firstTable() const {
	return _tables.isEmpty() ? nullptr : _tables.front().data();
}

QList<QTableWidgetItem*> Table::Inner::selectedItems() const {
	// A cell removed from the grid since the selection was reported may
	// be deleted by now: only the pointers still in the table are used.
	auto result = QList<QTableWidgetItem*>();
	if (_selectedItems.isEmpty()) {
		return result;
	}
	const auto cells = getTableItems(firstTable());
	for (const auto cell : _selectedItems) {
		if (cell && cells.contains(cell)) {
			result.push_back(cell);
		}
	}
	return result;
}

void Table::Inner::unbind() {
	_tables.clear();
	_fontFamilies.clear();
	_selectedItems.clear();
	_contentCell = nullptr;
	_bindLifetime.destroy();
}

void Table::Inner::bind(QList<Item*> tables) {
	_tables.clear();
	_fontFamilies.clear();
	_selectedItems.clear();
	if (tables.isEmpty()) {
		return;
	}
	for (const auto table : tables) {
		_tables.push_back(table);
	}
	_bindLifetime.destroy();
	_contentCell = nullptr;
	const auto table = tables.front();
	const auto widget = table ? table->tableWidget() : nullptr;
	if (!widget) {
		return;
	}
	_rows->setNumber(widget->rowCount());
	_columns->setNumber(widget->columnCount());
	_selectedItems = widget->selectedItems();
	rebuildFontFamilies();
	if (!_selectedItems.isEmpty()) {
		if (const auto first = _selectedItems.front()) {
			updateCellData(first);
		}
	} else {
		updateTableData(table);
	}

	// The cell count changes with rows and columns: the families are
	// paired with the cells by index, so they follow too.
	widget->rowCountChanges(
	) | rpl::with_next([=](int count) {
		_rows->setNumber(count);
		rebuildFontFamilies();
	}, _bindLifetime);
	widget->columnCountChanges(
	) | rpl::with_next([=](int count) {
		_columns->setNumber(count);
		rebuildFontFamilies();
	}, _bindLifetime);
	widget->selectedItemsChanges(
	) | rpl::with_next([=](const QList<QTableWidgetItem*> &cells) {
		refreshSelection(cells);
	}, _bindLifetime);
	widget->delegate()->editorTextChanged(
	) | rpl::with_next([=](const QString &text) {
		SetBlocked(_content.data(), [&] { _content->setPlainText(text); });
	}, _bindLifetime);
}

void Table::Inner::rebuildFontFamilies() {
	_fontFamilies.clear();
	const auto table = firstTable();
	if (!table) {
		return;
	}
	const auto selected = selectedItems();
	const auto cells = selected.isEmpty() ? getTableItems(table) : selected;
	for (const auto cell : cells) {
		_fontFamilies.push_back(Command::Table::CellFont(cell).family());
	}
}

void Table::Inner::refreshSelection(const QList<QTableWidgetItem*> &cells) {
	_selectedItems = cells;
	const auto table = firstTable();
	if (!table) {
		return;
	}
	rebuildFontFamilies();
	if (cells.isEmpty()) {
		updateTableData(table);
	} else {
		if (const auto first = cells.front()) {
			updateCellData(first);
		}
		update();
	}
}

void Table::Inner::showStyle(const QFont &font) {
	_textProperty->_italic->setChecked(font.style() != QFont::StyleNormal);
	_textProperty->_bold->setChecked(font.weight() > kBoldAbove);
	_textProperty->_underline->setChecked(font.underline());
}

void Table::Inner::showFamily(const QString &family) {
	const auto field = _textProperty->_fontFamily.data();
	if (!field->dropDownWidget()) {
		return;
	}
	SetBlocked(field, [&] {
		field->setCurrentText(family);
		field->refreshCurrentText();
	});
}

void Table::Inner::showSize(int size) {
	const auto box = _textProperty->_fontSize.data();
	SetBlocked(box, [&] { box->setCurrentText(QString::number(size)); });
}

void Table::Inner::showAlignment(int alignment) {
	_textProperty->_alignLeft->setChecked(alignment & Qt::AlignLeft);
	_textProperty->_alignCenter->setChecked(
		alignment & (Qt::AlignHCenter | Qt::AlignVCenter));
	_textProperty->_alignRight->setChecked(alignment & Qt::AlignRight);
	_textProperty->_alignJustify->setChecked(alignment & Qt::AlignJustify);
}

void Table::Inner::showLetterSpacing(double spacing) {
	const auto box = _textProperty->_letterSpacing.data();
	SetBlocked(box, [&] { box->setValue(spacing); });
}

void Table::Inner::showLineSpacing(double spacing) {
	const auto box = _textProperty->_rowSpacing.data();
	SetBlocked(box, [&] { box->setValue(spacing); });
}

void Table::Inner::updateCellData(QTableWidgetItem *cell) {
	const auto font = Command::Table::CellFont(cell);
	showStyle(font);
	if (_selectedItems.size() == 1) {
		showContent(true);
		// Not blocked: the live text handler writes the same text back.
		_content->setPlainText(cell->data(Qt::DisplayRole).toString());
	} else {
		showContent(false);
	}
	showFamily(font.family());
	showSize(font.pixelSize());
	showAlignment(cell->data(Qt::TextAlignmentRole).toInt());
	showLetterSpacing(font.letterSpacing());
	showLineSpacing(Item::itemLineSpacing(cell));
}

void Table::Inner::updateTableData(Item *table) {
	const auto &impl = table->impl();
	const auto &font = impl._defaultFont;
	showStyle(font);
	showContent(false);
	showFamily(font.family());
	showSize(font.pixelSize());
	showAlignment(impl._defaultAlignment);
	showLetterSpacing(font.letterSpacing());
	showLineSpacing(impl._defaultLineSpacing);
}

void Table::Inner::onUndoCommand(int id) {
	const auto table = firstTable();
	if (!table) {
		return;
	}
	const auto selected = selectedItems();
	if (!_selectedItems.isEmpty() && selected.isEmpty()) {
		return;
	}
	const auto cell = selected.isEmpty() ? nullptr : selected.front();
	const auto &impl = table->impl();
	const auto font = cell ? Command::Table::CellFont(cell) : impl._defaultFont;
	switch (id) {
	case Command::TableFontFamilyId:
		showFamily(font.family());
		rebuildFontFamilies();
		break;
	case Command::TableFontSizeId: showSize(font.pixelSize()); break;
	case Command::TableFontItalicId:
		_textProperty->_italic->setChecked(font.style() != QFont::StyleNormal);
		break;
	case Command::TableFontBoldId:
		_textProperty->_bold->setChecked(font.weight() > kBoldAbove);
		break;
	case Command::TableFontUnderlineId:
		_textProperty->_underline->setChecked(font.underline());
		break;
	case Command::TableFontAlignId:
		showAlignment(cell
			? cell->data(Qt::TextAlignmentRole).toInt()
			: impl._defaultAlignment);
		break;
	case Command::TableLetterSpacingId:
		showLetterSpacing(std::trunc(font.letterSpacing()));
		break;
	case Command::TableRowSpacingId:
		showLineSpacing(cell
			? Item::itemLineSpacing(cell)
			: impl._defaultLineSpacing);
		break;
	}
	table->notifyChanged();
}

void Table::Inner::showContent(bool show) {
	_content->setVisible(show);
	_contentLabel->setVisible(show);
	fitToWidth(width());
}

int Table::Inner::resizeGetHeight(int newWidth) {
	const auto &st = st::tablePageStyle;
	const auto x = st.padding;
	const auto w = std::max(newWidth - 2 * st.padding, 0);
	const auto label = Ui::pxAtLeastOne(kLabelHeight);
	const auto stepper = st::defaultNumberWidget.size.height();
	auto y = st.paddingTop;
	_rowsLabel->setGeometry(x, y, w, label);
	y += label + st.labelSpacing;
	_rows->setGeometry(x, y, w, stepper);
	y += stepper + st.groupSpacing;
	_columnsLabel->setGeometry(x, y, w, label);
	y += label + st.labelSpacing;
	_columns->setGeometry(x, y, w, stepper);
	y += stepper;
	if (!_content->isHidden()) {
		y += st.groupSpacing;
		_contentLabel->setGeometry(x, y, w, label);
		y += label + st.labelSpacing;
		_content->setGeometry(x, y, w, st.contentHeight);
		y += st.contentHeight;
	}
	_textProperty->fitToWidth(w);
	_textProperty->move(x, y + st.groupSpacing);
	return y + st.groupSpacing + _textProperty->height();
}

} // namespace RightBar
