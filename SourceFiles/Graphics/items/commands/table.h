#pragma once

#include "Graphics/items/commands/base.h"
#include "base/basic_types.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QFont>

#include <map>
#include <vector>

class QTableWidgetItem;

namespace Graphics::Item {
class Table;
} // namespace Graphics::Item

namespace Graphics::Item::Command::Table {

using TableItem = Graphics::Item::Table;

// The edit of one cell.
template <typename T>
struct CellState {
	QTableWidgetItem *item = nullptr;
	T oldValue = T();
	T newValue = T();
};

// The row in the low 32 bits, the column in the high ones; -1 for a
// cell in no table.
[[nodiscard]] qint64 CellKey(const QTableWidgetItem *item);
[[nodiscard]] bool InitDrawState(const QTableWidgetItem *item);
void SetInitDrawState(QTableWidgetItem *item, bool value);
void ClearWidgetSelection(TableItem *table);
void SelectCells(TableItem *table, const QList<QTableWidgetItem*> &cells);
[[nodiscard]] QList<QGraphicsItem*> TableItems(TableItem *table);

// One property over a set of cells of one table: the listed cells, or
// with `wholeTable` every cell and the table's default for new cells.
template <typename T>
class CellBase : public Base {
public:
	CellBase(
		TableItem *table,
		const QList<CellState<T>> &states,
		bool wholeTable,
		const QString &text,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback)
	: Base(scene, text, std::move(callback))
	, _table(table)
	, _states(states)
	, _wholeTable(wholeTable) {
	}

	void undo() override {
		for (const auto &state : _states) {
			const auto i = _drawStates.find(CellKey(state.item));
			SetInitDrawState(
				state.item,
				(i != _drawStates.end()) && i->second);
		}
		runUndo();
		finish(Action::Undo);
	}

	void redo() override {
		if (takeFirstRedo()) {
			if (_wholeTable) {
				_tableState = getTableState();
			}
			for (const auto &state : _states) {
				_drawStates[CellKey(state.item)] = InitDrawState(state.item);
			}
		}
		runRedo();
		for (const auto &state : _states) {
			SetInitDrawState(state.item, false);
		}
		finish(Action::Redo);
	}

	[[nodiscard]] QList<QGraphicsItem*> getItems() const override {
		return TableItems(_table);
	}

	void selectCells() {
		auto cells = QList<QTableWidgetItem*>();
		for (const auto &state : _states) {
			cells.push_back(state.item);
		}
		SelectCells(_table, cells);
	}

protected:
	virtual void runUndo() {
	}
	virtual void runRedo() {
	}
	[[nodiscard]] virtual T getTableState() const {
		return T();
	}

	// Puts the values into the cells and, in whole-table mode, the
	// default into the table.
	template <typename Apply, typename ApplyDefault>
	void apply(bool redo, Apply &&cell, ApplyDefault &&tableDefault) {
		if (_wholeTable && !_states.isEmpty()) {
			tableDefault(redo ? _states.front().newValue : _tableState);
		}
		for (const auto &state : _states) {
			cell(state.item, redo ? state.newValue : state.oldValue);
		}
	}

	TableItem *_table = nullptr;
	QList<CellState<T>> _states;
	std::map<qint64, bool> _drawStates;
	bool _wholeTable = false;
	T _tableState = T();

private:
	void finish(Action action) {
		selectItems();
		if (_wholeTable) {
			ClearWidgetSelection(_table);
		} else {
			selectCells();
		}
		notify(action);
	}

};

// A member of the family: how its property goes into a cell and into
// the table's defaults, and what the table's default is now.
template <typename T, typename Property>
class CellCommand : public CellBase<T> {
public:
	CellCommand(
		TableItem *table,
		const QList<CellState<T>> &states,
		bool wholeTable,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback)
	: CellBase<T>(
		table,
		states,
		wholeTable,
		UndoText(Property::kName),
		scene,
		std::move(callback)) {
	}

	[[nodiscard]] int id() const override {
		return Property::kId;
	}

protected:
	void runUndo() override {
		run(false);
	}
	void runRedo() override {
		run(true);
	}
	[[nodiscard]] T getTableState() const override {
		return Property::TableState(this->_table);
	}

private:
	void run(bool redo) {
		const auto table = this->_table;
		this->apply(
			redo,
			[&](QTableWidgetItem *item, const T &value) {
				Property::Set(table, item, value);
			},
			[&](const T &value) { Property::SetDefault(table, value); });
	}

};

// The cell font and the table's default font for new cells. A cell
// whose font role holds no font starts from a default one.
[[nodiscard]] QFont CellFont(const QTableWidgetItem *item);
void SetCellFont(QTableWidgetItem *item, const QFont &font);
[[nodiscard]] const QFont &DefaultCellFont(const TableItem *table);
void SetDefaultCellFont(TableItem *table, const QFont &font);

// A property of the cell font: `Property::Put` changes it on a font and
// `Property::Read` reads it back; a cell and the table's default font
// take it alike.
template <typename T, typename Property>
struct FontCellProperty {
	static void Set(TableItem */*table*/, QTableWidgetItem *item, const T &value) {
		auto font = CellFont(item);
		Property::Put(font, value);
		SetCellFont(item, font);
	}
	static void SetDefault(TableItem *table, const T &value) {
		auto font = DefaultCellFont(table);
		Property::Put(font, value);
		SetDefaultCellFont(table, font);
	}
	[[nodiscard]] static T TableState(const TableItem *table) {
		return Property::Read(DefaultCellFont(table));
	}
};

struct FontFamilyProperty : FontCellProperty<QString, FontFamilyProperty> {
	static constexpr auto kName = "Table::FontFamily";
	static constexpr auto kId = TableFontFamilyId;
	static void Put(QFont &font, const QString &value) {
		font.setFamily(value);
	}
	[[nodiscard]] static QString Read(const QFont &font) {
		return font.family();
	}
};
struct FontSizeProperty : FontCellProperty<int, FontSizeProperty> {
	static constexpr auto kName = "Table::FontSize";
	static constexpr auto kId = TableFontSizeId;
	static void Put(QFont &font, int value) {
		font.setPixelSize(value);
	}
	[[nodiscard]] static int Read(const QFont &font) {
		return font.pixelSize();
	}
};
struct FontItalicProperty : FontCellProperty<bool, FontItalicProperty> {
	static constexpr auto kName = "Table::FontItalic";
	static constexpr auto kId = TableFontItalicId;
	static void Put(QFont &font, bool value) {
		font.setStyle(value ? QFont::StyleItalic : QFont::StyleNormal);
	}
	[[nodiscard]] static bool Read(const QFont &font) {
		return font.style() != QFont::StyleNormal;
	}
};
struct FontBoldProperty : FontCellProperty<bool, FontBoldProperty> {
	// Any weight above the medium one reads as bold.
	static constexpr auto kBoldAbove = 57;

	static constexpr auto kName = "Table::FontBold";
	static constexpr auto kId = TableFontBoldId;
	static void Put(QFont &font, bool value) {
		font.setWeight(value ? QFont::Bold : QFont::Normal);
	}
	[[nodiscard]] static bool Read(const QFont &font) {
		return font.weight() > kBoldAbove;
	}
};
struct FontUnderlineProperty : FontCellProperty<bool, FontUnderlineProperty> {
	static constexpr auto kName = "Table::FontUnderline";
	static constexpr auto kId = TableFontUnderlineId;
	static void Put(QFont &font, bool value) {
		font.setUnderline(value);
	}
	[[nodiscard]] static bool Read(const QFont &font) {
		return font.underline();
	}
};
struct LetterSpacingProperty : FontCellProperty<int, LetterSpacingProperty> {
	static constexpr auto kName = "Table::LetterSpacing";
	static constexpr auto kId = TableLetterSpacingId;
	static void Put(QFont &font, int value) {
		font.setLetterSpacing(QFont::AbsoluteSpacing, value);
	}
	[[nodiscard]] static int Read(const QFont &font) {
		return int(font.letterSpacing());
	}
};

// The properties a cell keeps in roles of its own, beside the font.
struct ContentProperty {
	static constexpr auto kName = "Table::Content";
	static constexpr auto kId = TableContentId;
	static void Set(TableItem *table, QTableWidgetItem *item, const QString &value);
	static void SetDefault(TableItem *table, const QString &value);
	[[nodiscard]] static QString TableState(const TableItem *table);
};
struct FontAlignProperty {
	static constexpr auto kName = "Table::FontAlign";
	static constexpr auto kId = TableFontAlignId;
	static void Set(TableItem *table, QTableWidgetItem *item, int value);
	static void SetDefault(TableItem *table, int value);
	[[nodiscard]] static int TableState(const TableItem *table);
};
struct RowSpacingProperty {
	static constexpr auto kName = "Table::RowSpacing";
	static constexpr auto kId = TableRowSpacingId;
	static void Set(TableItem *table, QTableWidgetItem *item, double value);
	static void SetDefault(TableItem *table, double value);
	[[nodiscard]] static double TableState(const TableItem *table);
};

// Texts are never edited over the whole table.
class Content final : public CellCommand<QString, ContentProperty> {
public:
	Content(
		TableItem *table,
		const QList<CellState<QString>> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback);
};

using FontFamily = CellCommand<QString, FontFamilyProperty>;
using FontSize = CellCommand<int, FontSizeProperty>;
using FontItalic = CellCommand<bool, FontItalicProperty>;
using FontBold = CellCommand<bool, FontBoldProperty>;
using FontUnderline = CellCommand<bool, FontUnderlineProperty>;
using FontAlign = CellCommand<int, FontAlignProperty>;
using LetterSpacing = CellCommand<int, LetterSpacingProperty>;
using RowSpacing = CellCommand<double, RowSpacingProperty>;

// The commands that change the grid. Each records at its first redo what
// puts the grid back and then moves the very same cell objects in and out
// of the widget, so the cell commands' pointers stay valid.
class Structure : public Base {
public:
	Structure(
		TableItem *table,
		const QString &text,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback);

	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

protected:
	TableItem *_table = nullptr;

};

// A named command of a family: the family's constructor with its undo
// text fixed (and, for rows or columns, its direction), and its id.
template <typename Family, int Id, const char *Name, bool ...Rows>
class Named : public Family {
public:
	Named(
		TableItem *table,
		const typename Family::State &state,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback)
	: Family(
		table,
		Rows...,
		state,
		UndoText(Name),
		scene,
		std::move(callback)) {
	}

	[[nodiscard]] int id() const override {
		return Id;
	}
};

inline constexpr char kInsertRowName[] = "Table::InsertRow";
inline constexpr char kInsertColumnName[] = "Table::InsertColumn";
inline constexpr char kDeleteRowName[] = "Table::DeleteRow";
inline constexpr char kDeleteColumnName[] = "Table::DeleteColumn";
inline constexpr char kMergeCellName[] = "Table::MergeCell";
inline constexpr char kSplitCellName[] = "Table::SplitCell";
inline constexpr char kSetRowHeightName[] = "Table::SetRowHeight";
inline constexpr char kSetColumnWidthName[] = "Table::SetColumnWidth";

// Cells of whole lines, by line index, one slot per place across it.
using LineCells = std::map<int, std::vector<QTableWidgetItem*>>;

// Rows (or columns) that go out of the widget and come back as whole
// lines, the same cell objects each time: while they are out the command
// owns their cells.
class LinesCommand : public Structure {
public:
	~LinesCommand();

protected:
	// The lines from the first line and count of a member's State.
	template <typename State>
	LinesCommand(
		TableItem *table,
		bool rows,
		const State &state,
		const QString &text,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback)
	: Structure(table, text, scene, std::move(callback))
	, _rows(rows)
	, _line(state.line)
	, _count(state.count) {
	}

	// Takes the lines out and forgets them: their cells are in _cells.
	void takeLines();
	// Inserts the lines again, `size(line)` high (or wide), with the cells
	// kept for them.
	void putLines(Fn<int(int line)> size);
	// Reports the command done with the given lines selected (none for a
	// count of 0).
	void finish(Action action, bool ownsCells, int selectedCount);

	const bool _rows = true;
	const int _line = 0;
	const int _count = 0;
	LineCells _cells;

private:
	bool _ownsCells = false;

};

// Inserted rows (or columns): new empty cells, made at the first redo.
class InsertLines : public LinesCommand {
public:
	struct State {
		int line = 0;
		int count = 0;
		int size = 0;
	};

	InsertLines(
		TableItem *table,
		bool rows,
		const State &state,
		const QString &text,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback);

	void undo() override;
	void redo() override;

private:
	const int _size = 0;

};

class InsertRow final
	: public Named<InsertLines, TableInsertRowId, kInsertRowName, true> {
public:
	using Named::Named;
};

class InsertColumn final
	: public Named<InsertLines, TableInsertColumnId, kInsertColumnName, false> {
public:
	using Named::Named;
};

// Deleted rows (or columns), with their sizes and the blocks of merged
// cells that crossed them, recorded at the first redo.
class DeleteLines : public LinesCommand {
public:
	struct State {
		int line = 0;
		int count = 0;
	};
	struct Span {
		int rowSpan = 1;
		int columnSpan = 1;
	};

	using LinesCommand::LinesCommand;

	void undo() override;
	void redo() override;

private:
	std::map<int, int> _sizes;
	std::map<qint64, Span> _spans;

};

class DeleteRow final
	: public Named<DeleteLines, TableDeleteRowId, kDeleteRowName, true> {
public:
	using Named::Named;
};

class DeleteColumn final
	: public Named<DeleteLines, TableDeleteColumnId, kDeleteColumnName, false> {
public:
	using Named::Named;
};

// A rectangle of cells as it was before a merge or a split.
struct AreaState {
	struct CellState {
		int row = 0;
		int column = 0;
		int rowSpan = 1;
		int columnSpan = 1;
		QString text;
	};

	int row = 0;
	int column = 0;
	int rowCount = 0;
	int columnCount = 0;
	std::map<qint64, CellState> cells;
};

// Records the rectangle of `table` as it stands.
[[nodiscard]] AreaState RecordArea(
	TableItem *table,
	int row,
	int column,
	int rowCount,
	int columnCount);

class AreaCommand : public Structure {
public:
	using State = AreaState;

	AreaCommand(
		TableItem *table,
		const State &state,
		const QString &text,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback);

protected:
	void recordDrawStates();
	void clearDrawStates();
	void restoreDrawStates();
	// Puts back the spans and texts of the state.
	void restoreArea();
	void selectArea(bool current);

	State _state;
	std::map<qint64, bool> _drawStates;

};

class MergeCell final
	: public Named<AreaCommand, TableMergeCellId, kMergeCellName> {
public:
	using Named::Named;

	void undo() override;
	void redo() override;
};

// Undo brings back the texts its redo cleared from the covered cells.
class SplitCell final
	: public Named<AreaCommand, TableSplitCellId, kSplitCellName> {
public:
	using Named::Named;

	void undo() override;
	void redo() override;
};

// A row height or a column width the user has already dragged: the push
// changes nothing; a single line resized also resizes the cell grid.
class SetLineSize : public Structure {
public:
	struct State {
		int line = 0;
		int oldSize = 0;
		int newSize = 0;
		int nextLine = -1;
		int nextOldSize = 0;
		int nextNewSize = 0;
		std::map<qint64, bool> drawStates;
	};

	SetLineSize(
		TableItem *table,
		bool rows,
		const State &state,
		const QString &text,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback);

	void undo() override;
	void redo() override;

private:
	void apply(int size, int nextSize);
	void setSize(int line, int size);

	const bool _rows = true;
	State _state;

};

class SetRowHeight final
	: public Named<SetLineSize, TableSetRowHeightId, kSetRowHeightName, true> {
public:
	using Named::Named;
};

class SetColumnWidth final
	: public Named<SetLineSize, TableSetColumnWidthId, kSetColumnWidthName, false> {
public:
	using Named::Named;
};

} // namespace Graphics::Item::Command::Table
