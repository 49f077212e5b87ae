// The edits of the table page: each control's change becomes one table
// command, a live write into the cells, or a row or column edit through
// the table item's own paths.
#include "RightBar/table.h"

#include "Data/data_font.h"
#include "Graphics/items/commands/table.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_text.h"
#include "Graphics/items/item_table_widget.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Net/event_tracking.h"
#include "RightBar/property_change.h"
#include "RightBar/text_style_values.h"
#include "ui/text/text_util.h"
#include "rpl/with_next.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/double_spin_box.h"
#include "ui/widgets/drop_down.h"

#include <QtGui/QFont>
#include <QtWidgets/QTableWidgetItem>
#include <QtWidgets/QUndoStack>

#include <cmath>
#include <memory>

namespace RightBar {
namespace {

namespace Command = Graphics::Item::Command;
namespace Cells = Graphics::Item::Command::Table;
namespace Key = Network::EventTrackingKey;

constexpr auto kTableElement = "表格";

template <typename T>
[[nodiscard]] QList<Cells::CellState<T>> States(
		const QList<QTableWidgetItem*> &cells,
		const QList<T> &olds,
		T value) {
	auto result = QList<Cells::CellState<T>>();
	for (auto i = 0; i != cells.size(); ++i) {
		result.push_back({ cells[i], olds[i], value });
	}
	return result;
}

} // namespace

void Table::Inner::setupEdits() {
	_rows->numberChanges(
	) | rpl::with_next([=](int count) {
		changeRowCount(count);
	}, lifetime());
	_columns->numberChanges(
	) | rpl::with_next([=](int count) {
		changeColumnCount(count);
	}, lifetime());

	_content->setMaxLength(Util::kMaxTextLength);
	_content->lengthLimited(
	) | rpl::with_next([] {
		Graphics::Item::NoticeTextCut();
	}, lifetime());
	_content->setStyleSheet(QStringLiteral(
		"QTextEdit {   background: #FFFFFF;   "
		"border: 1px solid #EAEBEF;   border-radius: 4px;}"));
	_content->textChanges(
	) | rpl::with_next([=](const QString &text) {
		writeContent(text);
	}, lifetime());
	_content->focusGained(
	) | rpl::with_next([=] {
		startContentEdit();
	}, lifetime());
	_content->focusLost(
	) | rpl::with_next([=] {
		finishContentEdit();
	}, lifetime());

	const auto row = _textProperty.data();
	row->_italic->setClickHandler([=] {
		toggleStyle(Command::TableFontItalicId);
	});
	row->_bold->setClickHandler([=] {
		toggleStyle(Command::TableFontBoldId);
	});
	row->_underline->setClickHandler([=] {
		toggleStyle(Command::TableFontUnderlineId);
	});
	row->_alignLeft->setClickHandler([=] {
		changeAlignment(Qt::AlignLeft);
	});
	row->_alignRight->setClickHandler([=] {
		changeAlignment(Qt::AlignRight);
	});
	row->_alignCenter->setClickHandler([=] {
		changeAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
	});
	row->_alignJustify->setClickHandler([=] {
		changeAlignment(Qt::AlignJustify);
	});

	QObject::connect(
		row->_fontSize.data(),
		&Ui::CustomComboBox::currentTextChanged,
		this,
		[=](const QString &text) { changeFontSize(text); });
	QObject::connect(
		row->_letterSpacing.data(),
		&QDoubleSpinBox::textChanged,
		this,
		[=] { changeLetterSpacing(); });
	QObject::connect(
		row->_rowSpacing.data(),
		&QDoubleSpinBox::textChanged,
		this,
		[=] { changeLineSpacing(); });
	const auto field = row->_fontFamily.data();
	QObject::connect(
		field,
		&Ui::DropDownController::currentTextChanged,
		this,
		[=](const QString &family) { chooseFamily(family); });
	QObject::connect(
		field,
		&Ui::DropDownController::textHighlighted,
		this,
		[=](const QString &family) { previewFamily(family); });
	field->popupLeaveTexts(
	) | rpl::with_next([=] {
		restoreFamilies();
	}, lifetime());
}

Table::Inner::Affected Table::Inner::affected() const {
	auto result = Affected{ firstTable(), {}, false };
	if (!result.table) {
		return result;
	}
	result.wholeTable = _selectedItems.isEmpty();
	result.cells = result.wholeTable
		? getTableItems(result.table)
		: selectedItems();
	return result;
}

QTableWidgetItem *Table::Inner::singleSelected() const {
	if (_selectedItems.size() != 1) {
		return nullptr;
	}
	const auto cells = selectedItems();
	return cells.isEmpty() ? nullptr : cells.front();
}

void Table::Inner::report(
		const QString &key,
		const QString &value,
		const QString &type) const {
	Network::EventTracking::instance().addEvent(
		key,
		value,
		QString::fromUtf8(kTableElement),
		type);
}

void Table::Inner::changeRowCount(int count) {
	const auto table = firstTable();
	const auto widget = table ? table->tableWidget() : nullptr;
	if (!widget || !_page->propertyChange) {
		return;
	}
	const auto rows = widget->rowCount();
	if (count == rows) {
		return;
	} else if (count > rows) {
		const auto height = (rows > 0) ? widget->rowHeight(rows - 1) : 0;
		table->insertRow(rows, count - rows, height);
	} else if (const auto scene = dynamic_cast<Graphics::Scene*>(
			table->scene())) {
		if (const auto stack = scene->undoStack()) {
			stack->push(new Cells::DeleteRow(
				table,
				{ count, rows - count },
				scene,
				table->impl()._undoCallback));
		}
	}
}

void Table::Inner::changeColumnCount(int count) {
	const auto table = firstTable();
	const auto widget = table ? table->tableWidget() : nullptr;
	if (!widget || !_page->propertyChange) {
		return;
	}
	const auto columns = widget->columnCount();
	if (count == columns) {
		return;
	} else if (count > columns) {
		const auto width = (columns > 0)
			? widget->columnWidth(columns - 1)
			: 0;
		table->insertColumn(columns, count - columns, width);
	} else if (const auto scene = dynamic_cast<Graphics::Scene*>(
			table->scene())) {
		if (const auto stack = scene->undoStack()) {
			stack->push(new Cells::DeleteColumn(
				table,
				{ count, columns - count },
				scene,
				table->impl()._undoCallback));
		}
	}
}

void Table::Inner::startContentEdit() {
	const auto cell = singleSelected();
	_contentCell = cell;
	if (cell) {
		_contentBefore = cell->data(Qt::DisplayRole).toString();
	}
}

void Table::Inner::writeContent(const QString &text) {
	if (const auto cell = singleSelected()) {
		if (cell->data(Qt::DisplayRole).toString() != text) {
			cell->setData(Qt::DisplayRole, text);
		}
	}
}

void Table::Inner::finishContentEdit() {
	// The old text belongs to the cell that had it when the box took the
	// focus: a selection changed meanwhile must not carry it elsewhere.
	const auto cell = std::exchange(_contentCell, nullptr);
	const auto bridge = _page->propertyChange;
	const auto table = firstTable();
	if (!cell || !bridge || !table || !bridge->scene()) {
		return;
	} else if (!getTableItems(table).contains(cell)) {
		return;
	}
	// The cell holds what was typed for it, even when the box shows
	// another cell by now.
	const auto text = (singleSelected() == cell)
		? _content->toPlainText()
		: cell->data(Qt::DisplayRole).toString();
	if (text == _contentBefore) {
		return;
	}
	bridge->pushCommand(std::make_unique<Cells::Content>(
		table,
		QList<Cells::CellState<QString>>{ { cell, _contentBefore, text } },
		bridge->scene(),
		bridge->undoCallback()));
}

void Table::Inner::toggleStyle(int id) {
	const auto bridge = _page->propertyChange;
	if (_tables.isEmpty() || !bridge) {
		return;
	}
	const auto row = _textProperty.data();
	const auto button = (id == Command::TableFontItalicId)
		? row->_italic.data()
		: (id == Command::TableFontBoldId)
		? row->_bold.data()
		: row->_underline.data();
	const auto [table, cells, whole] = affected();
	auto olds = QList<bool>();
	for (const auto cell : cells) {
		const auto font = Cells::CellFont(cell);
		olds.push_back((id == Command::TableFontItalicId)
			? (font.style() != QFont::StyleNormal)
			: (id == Command::TableFontBoldId)
			? font.bold()
			: font.underline());
	}
	report(
		Key::EVENT_TEXT_SET_FONTSTYLE,
		QString::fromUtf8((id == Command::TableFontItalicId)
			? "斜体"
			: (id == Command::TableFontBoldId)
			? "加粗"
			: "下划线"));
	if (cells.isEmpty() || !table || !bridge->scene()) {
		return;
	}
	const auto states = States(cells, olds, !button->isChecked());
	const auto scene = bridge->scene();
	const auto callback = bridge->undoCallback();
	if (id == Command::TableFontItalicId) {
		bridge->pushCommand(std::make_unique<Cells::FontItalic>(
			table, states, whole, scene, callback));
	} else if (id == Command::TableFontBoldId) {
		bridge->pushCommand(std::make_unique<Cells::FontBold>(
			table, states, whole, scene, callback));
	} else {
		bridge->pushCommand(std::make_unique<Cells::FontUnderline>(
			table, states, whole, scene, callback));
	}
}

void Table::Inner::changeAlignment(int alignment) {
	const auto bridge = _page->propertyChange;
	if (_tables.isEmpty() || !bridge) {
		return;
	}
	const auto [table, cells, whole] = affected();
	report(
		Key::EVENT_TEXT_SET_FONTALIGN,
		QString::fromUtf8((alignment == Qt::AlignLeft)
			? "左对齐"
			: (alignment == Qt::AlignRight)
			? "右对齐"
			: (alignment == Qt::AlignJustify)
			? "两端对齐"
			: "居中对齐"));
	// Every affected cell is recorded with its own previous value, so an
	// undo gives each cell back what it had.
	auto olds = QList<int>();
	auto differs = false;
	for (const auto cell : cells) {
		olds.push_back(cell->data(Qt::TextAlignmentRole).toInt());
		differs = differs || (olds.back() != alignment);
	}
	if (!differs || !table || !bridge->scene()) {
		return;
	}
	bridge->pushCommand(std::make_unique<Cells::FontAlign>(
		table,
		States(cells, olds, alignment),
		whole,
		bridge->scene(),
		bridge->undoCallback()));
}

void Table::Inner::changeFontSize(const QString &text) {
	const auto bridge = _page->propertyChange;
	if (_tables.isEmpty() || !bridge) {
		return;
	}
	// An emptied box or a number on its way ("1" of "12") asks for no
	// size: neither an event nor a command.
	const auto size = FontSizeFromText(text, _textProperty->_fontSize.data());
	if (!size) {
		return;
	}
	const auto [table, cells, whole] = affected();
	report(Key::EVENT_TEXT_SET_FONTSIZE, text);
	auto olds = QList<int>();
	for (const auto cell : cells) {
		olds.push_back(Cells::CellFont(cell).pixelSize());
	}
	bridge->onTableFontSizeChanged(table, whole, cells, olds, *size);
}

void Table::Inner::changeLetterSpacing() {
	const auto bridge = _page->propertyChange;
	if (_tables.isEmpty() || !bridge) {
		return;
	}
	// The box's own reading of its text, in its locale.
	const auto spacing = SpacingFromBox(_textProperty->_letterSpacing.data());
	const auto [table, cells, whole] = affected();
	auto olds = QList<int>();
	for (const auto cell : cells) {
		olds.push_back(int(Cells::CellFont(cell).letterSpacing()));
	}
	report(
		Key::EVENT_TEXT_SET_SPACING,
		spacing.text,
		QString::fromUtf8("字间距"));
	if (cells.isEmpty() || !table || !bridge->scene()) {
		return;
	}
	bridge->pushCommand(std::make_unique<Cells::LetterSpacing>(
		table,
		States(cells, olds, int(std::trunc(spacing.value))),
		whole,
		bridge->scene(),
		bridge->undoCallback()));
}

void Table::Inner::changeLineSpacing() {
	const auto bridge = _page->propertyChange;
	if (_tables.isEmpty() || !bridge) {
		return;
	}
	const auto spacing = SpacingFromBox(_textProperty->_rowSpacing.data());
	const auto [table, cells, whole] = affected();
	auto olds = QList<double>();
	for (const auto cell : cells) {
		olds.push_back(Item::itemLineSpacing(cell));
	}
	report(
		Key::EVENT_TEXT_SET_SPACING,
		spacing.text,
		QString::fromUtf8("行间距"));
	if (cells.isEmpty() || !table || !bridge->scene()) {
		return;
	}
	// Single precision widened, as documents carry it ("1.3" is
	// 1.2999999523162842).
	const auto value = double(float(spacing.value));
	bridge->pushCommand(std::make_unique<Cells::RowSpacing>(
		table,
		States(cells, olds, value),
		whole,
		bridge->scene(),
		bridge->undoCallback()));
}

void Table::Inner::chooseFamily(const QString &family) {
	const auto bridge = _page->propertyChange;
	if (_tables.isEmpty() || !bridge) {
		return;
	}
	const auto remote = Data::Font::remoteFontName(family);
	report(
		Key::EVENT_TEXT_SET_FONT,
		remote.isEmpty() ? family : remote,
		QString::fromUtf8(remote.isEmpty() ? "本地" : "云端"));
	const auto [table, cells, whole] = affected();
	// A preview ends here: the command starts from the cells' own
	// families, the committed ones.
	if (table) {
		table->endCellFamilyPreview();
	}
	// The committed families, as the page recorded them. A cell past
	// the end of the list (the table grew meanwhile) had
	// no preview to undo, so its own family is its previous one.
	auto olds = QList<QString>();
	for (auto i = 0; i != cells.size(); ++i) {
		olds.push_back((i < _fontFamilies.size())
			? _fontFamilies[i]
			: Cells::CellFont(cells[i]).family());
	}
	_fontFamilies.clear();
	for (auto i = 0; i != cells.size(); ++i) {
		_fontFamilies.push_back(family);
	}
	if (cells.isEmpty() || !table || !bridge->scene()) {
		return;
	}
	bridge->pushCommand(std::make_unique<Cells::FontFamily>(
		table,
		States(cells, olds, family),
		whole,
		bridge->scene(),
		bridge->undoCallback()));
}

void Table::Inner::previewFamily(const QString &family) {
	if (_tables.isEmpty()) {
		return;
	}
	const auto [table, cells, whole] = affected();
	if (table) {
		table->previewCellFamily(cells, family);
	}
}

void Table::Inner::restoreFamilies() {
	if (_tables.isEmpty()) {
		return;
	}
	if (const auto table = affected().table) {
		table->endCellFamilyPreview();
	}
}

} // namespace RightBar
