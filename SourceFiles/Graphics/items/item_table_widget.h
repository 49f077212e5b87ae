#pragma once

#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "rpl/producer.h"

#include <QtGui/QInputMethodEvent>
#include <QtWidgets/QTableWidget>

#include <map>
#include <optional>
#include <vector>

namespace Graphics::Item {

class Table;
class ToolView;
class HeaderView;
class TopLeftWidget;
class ItemDelegate;
class CellTextEditor;

struct TableHelper {
	// Which outer edges of the grid a cell (a merged block up to its
	// last row and column) touches.
	enum Edge {
		FirstColumn = 1,
		FirstRow = 2,
		LastColumn = 4,
		LastRow = 8,
	};
	[[nodiscard]] static int position(
		const QTableWidget *table,
		const QModelIndex &index);
};

// Fits sizes to a total: the target is clamped to what the limits allow,
// entries share it in the ratio of their bases, those beyond a limit are
// fixed there, and the rounding remainder goes one pixel at a time to the
// first entries.
[[nodiscard]] std::vector<int> DistributeSizes(
	const std::vector<int> &bases,
	int total,
	int minimum,
	int maximum);

// The cell grid of a table element, shown on the canvas through the
// table's proxy widget.
class TableWidget final : public QTableWidget {
public:
	explicit TableWidget(Table *table, QWidget *parent = nullptr);
	~TableWidget();

	[[nodiscard]] Table *table() const {
		return _table;
	}

	// Follows the element's selection.
	void setActive(bool active);
	[[nodiscard]] bool isActive() const {
		return _active;
	}
	[[nodiscard]] rpl::producer<bool> activeChanges() const;

	[[nodiscard]] QMargins viewportMargins() const;
	// The cells of (0, 0) and of the last cell united, in viewport
	// coordinates; null without rows or columns.
	[[nodiscard]] QRect calcCellsRect() const;
	// One range spanning every selected cell, or none.
	[[nodiscard]] QList<QTableWidgetSelectionRange> selectedRanges() const;

	[[nodiscard]] bool isEditing() const {
		return state() == QAbstractItemView::EditingState;
	}

	// The input method follows the current cell.
	void refreshInputMethod();

	// The selection is exactly one merged cell.
	[[nodiscard]] bool isSelectedMergedCell() const;

	[[nodiscard]] ToolView *toolView() const {
		return _toolView;
	}
	void showToolView(bool show);
	// Drops the delete button's hover look, so its hover stream says
	// false.
	void resetDeleteBtnState();

	// Every merged block as (column, row, columns, rows), anchors in
	// row-major order: the first cell of a block met in that order is its
	// top-left one.
	[[nodiscard]] std::vector<QRect> spans() const;
	// The merged block whose top-left cell this is, if any.
	[[nodiscard]] std::optional<QRect> blockStartingAt(
		int row,
		int column) const;

	// Set while two neighbouring lines are resized together: the total
	// stays, so no cells-size change is sent.
	void setPairedResize(bool paired) {
		_pairedResize = paired;
	}
	[[nodiscard]] bool isPairedResize() const {
		return _pairedResize;
	}
	void fireCellsSize(QSize size);
	[[nodiscard]] rpl::producer<QSize> cellsSizeChanges() const;

	void fireRowCount();
	void fireColumnCount();
	[[nodiscard]] rpl::producer<int> rowCountChanges() const;
	[[nodiscard]] rpl::producer<int> columnCountChanges() const;

	[[nodiscard]] HeaderView *columnHeader() const {
		return _horizontalHeader;
	}
	[[nodiscard]] HeaderView *rowHeader() const {
		return _verticalHeader;
	}
	[[nodiscard]] ItemDelegate *delegate() const {
		return _delegate;
	}
	[[nodiscard]] TopLeftWidget *topLeftWidget() const {
		return _topLeftWidget;
	}

	// Row heights and column widths scale from these during a drag of
	// the element's resize handle, so rounding does not accumulate.
	void captureBaseSizes();
	void clearCellSize();

	[[nodiscard]] int hoverBorderColumn() const {
		return _hoverBorderColumn;
	}
	[[nodiscard]] int hoverBorderRow() const {
		return _hoverBorderRow;
	}
	// Cell texts set by a paste or cleared by a cut; the table makes
	// them one undoable edit.
	using TextEdits = std::map<QTableWidgetItem*, QString>;
	[[nodiscard]] rpl::producer<TextEdits> textsEdited() const;
	// The current cell item, or null.
	[[nodiscard]] QTableWidgetItem *getSelectedItem() const;

	[[nodiscard]] rpl::producer<int> columnResizeEnds() const;
	[[nodiscard]] rpl::producer<int> rowResizeEnds() const;

	// Cell editing and input methods (table-editor block; built in
	// item_table_cell_editor.cpp).
	using QTableWidget::editItem;
	// Opens the cell's editor with the arrow keys moving in its text.
	void editItem(const QModelIndex &index);
	// The editor of the current cell, opened for typing when needed;
	// null without an editable selected cell.
	[[nodiscard]] CellTextEditor *ensureCurrentCellEditor();
	void replaceEditorText(CellTextEditor *editor, const QString &text);
	// The selection is exactly one cell or one merged block.
	[[nodiscard]] bool isSelectedOneAndMergedCell(
		const QList<QTableWidgetSelectionRange> &ranges) const;
	// The cell editor open now, or null.
	[[nodiscard]] CellTextEditor *openCellEditor() const;
	[[nodiscard]] bool arrowsInEditor() const {
		return _arrowsInEditor;
	}
	// A composition shown in a cell before its editor exists.
	[[nodiscard]] bool isImePreviewActive() const {
		return _imePreviewActive;
	}
	[[nodiscard]] QModelIndex imePreviewIndex() const {
		return _imePreviewIndex;
	}
	[[nodiscard]] QString imePreviewText() const {
		return _imePreviewText;
	}
	void clearImePreview();
	[[nodiscard]] QVariant inputMethodQuery(
		Qt::InputMethodQuery query) const override;

	// Border drags: start, each step and end of any drag, and the line
	// whose drag starts.
	[[nodiscard]] rpl::producer<int> columnResizeStarts() const;
	[[nodiscard]] rpl::producer<int> rowResizeStarts() const;
	[[nodiscard]] rpl::producer<> resizeStarts() const;
	[[nodiscard]] rpl::producer<> resizeMoves() const;
	[[nodiscard]] rpl::producer<> resizeEnds() const;

	// Set-up and wiring (table-wiring block; item_table_reactions.cpp).
	// The grid's own reactions, once: a second call does nothing.
	void init();
	// Follows the element's lock: no mouse input on the cells.
	void setLocked(bool locked);
	[[nodiscard]] rpl::producer<bool> lockedChanges() const;
	// The cells size plus the viewport margins plus 2: the element's
	// widget area.
	[[nodiscard]] rpl::producer<QSize> sizeRequests() const;
	// The overlay's hovered insert boundaries, -1 for none.
	void setInsertMarkColumn(int column);
	void setInsertMarkRow(int row);
	[[nodiscard]] int insertMarkColumn() const {
		return _insertMarkColumn;
	}
	[[nodiscard]] int insertMarkRow() const {
		return _insertMarkRow;
	}
	[[nodiscard]] bool isResizing() const {
		return _resizing;
	}
	[[nodiscard]] bool isRubberBanding() const {
		return _rubberBanding;
	}

	// Header picks and the published selection (table-selection block;
	// item_table_selection.cpp).
	// The selected cell items after every selection change.
	[[nodiscard]] rpl::producer<QList<QTableWidgetItem*>>
	selectedItemsChanges() const;
	// Whole rows or columns from a header: a press picks one, dragging
	// over further sections extends the pick from the pressed one.
	void _selectRow(int row, bool pressed);
	void _selectColumn(int column, bool pressed);

protected:
	// Set-up and wiring (table-wiring block).
	// An inactive grid lets mouse input through to the canvas.
	bool event(QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	bool viewportEvent(QEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	void keyPressEvent(QKeyEvent *e) override;
	void updateGeometries() override;

	// Cell editing and input methods (table-editor block).
	bool eventFilter(QObject *object, QEvent *e) override;
	void closeEditor(
		QWidget *editor,
		QAbstractItemDelegate::EndEditHint hint) override;
	void inputMethodEvent(QInputMethodEvent *e) override;

private:
	[[nodiscard]] bool isLocked() const;
	void updateCellsSize();
	// The line whose right or bottom border is within reach of the
	// pointer, or -1.
	[[nodiscard]] int borderColumnAt(QPoint position) const;
	[[nodiscard]] int borderRowAt(QPoint position) const;
	[[nodiscard]] bool startBorderDrag(QPoint position);
	void moveBorderDrag(QPoint position);
	void finishBorderDrag();
	void navigate(QKeyEvent *e);
	void pasteTexts(const QString &text);
	void copyTexts(bool cut);

	void drawCellsBorder(
		QPainter &p,
		const QModelIndexList &indexes,
		const QColor &color) const;

	Table *_table = nullptr;
	bool _active = false;
	bool _pairedResize = false;
	rpl::event_stream<QSize> _cellsSizeChanges;
	TopLeftWidget *_topLeftWidget = nullptr;
	ToolView *_toolView = nullptr;
	HeaderView *_horizontalHeader = nullptr;
	HeaderView *_verticalHeader = nullptr;
	ItemDelegate *_delegate = nullptr;
	bool _resizing = false;
	int _resizeRow = -1;
	int _resizeColumn = -1;
	int _resizeNextRow = -1;
	int _resizeNextColumn = -1;
	// Where the border drag began and the two sizes then: the border
	// follows the pointer from there, whatever moves came between.
	QPoint _resizeStartPos;
	int _resizeStartSize = 0;
	int _resizeStartNextSize = 0;
	int _hoverBorderRow = -1;
	int _hoverBorderColumn = -1;
	std::vector<int> _baseRowHeights;
	std::vector<int> _baseColumnWidths;
	QSize _baseCellsSize;
	rpl::event_stream<int> _columnResizeEnds;
	rpl::event_stream<int> _rowResizeEnds;
	rpl::event_stream<TextEdits> _textsEdited;
	int _navRow = -1;
	bool _pressed = false;
	QPoint _pressPos;
	bool _rubberBanding = false;
	QRect _rubberBand;
	int _navColumn = -1;
	rpl::event_stream<bool> _activeChanges;
	rpl::event_stream<int> _rowCountChanges;
	rpl::event_stream<int> _columnCountChanges;
	// The tool view's reactions.
	void initToolView();
	bool _updatingGeometries = false;
	rpl::lifetime _toolViewLifetime;

	// Cell editing and input methods (table-editor block).
	void initEditing();
	// Installs this widget once as the open editor's key filter.
	void filterEditorKeys();
	// The first typed key opens the current cell's editor.
	[[nodiscard]] bool typeToEdit(QKeyEvent *e);
	void pressForEditing();
	[[nodiscard]] bool releaseForEditing(
		QEvent *e,
		QPoint position,
		const QList<QTableWidgetSelectionRange> &pressRanges);
	void doubleClickForEditing(QPoint position);
	void paintImePreview(QPainter &p) const;
	[[nodiscard]] static QKeyEvent CopyKeyPress(const QKeyEvent *e);

	QList<QTableWidgetSelectionRange> _pressRanges;
	bool _arrowsInEditor = true;
	bool _imePreviewActive = false;
	QPersistentModelIndex _imePreviewIndex;
	QString _imePreviewText;
	QList<QInputMethodEvent::Attribute> _imePreviewAttributes;
	rpl::event_stream<int> _columnResizeStarts;
	rpl::event_stream<int> _rowResizeStarts;
	rpl::event_stream<> _resizeStarts;
	rpl::event_stream<> _resizeMoves;
	rpl::event_stream<> _resizeEnds;

	// Set-up and wiring (table-wiring block).
	bool _initialized = false;
	bool _locked = false;
	int _insertMarkColumn = -1;
	int _insertMarkRow = -1;
	rpl::event_stream<bool> _lockedChanges;
	rpl::event_stream<QSize> _sizeRequests;

	// Header picks and the published selection (table-selection block).
	// The item view's own header selection gives way to _selectRow and
	// _selectColumn.
	void dropHeaderSelection();
	void initHeaderSelection();
	void paintInsertMarks(QPainter &p, const QRect &cells) const;
	int _headerAnchorRow = -1;
	int _headerAnchorColumn = -1;
	rpl::event_stream<QList<QTableWidgetItem*>> _selectedItemsChanges;

};

} // namespace Graphics::Item
