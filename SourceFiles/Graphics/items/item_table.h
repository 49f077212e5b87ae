#pragma once

#include "Graphics/items/item_base.h"
#include "Graphics/items/item_document_kinds.h"
#include "base/timer.h"
#include "rpl/event_stream.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QImage>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QAction;
class QGraphicsSceneMouseEvent;
class QMenu;
class QTableWidgetItem;
class QTextDocument;
class QUndoStack;

namespace Graphics::Item {

namespace Command {
enum class Action : int;
} // namespace Command

class TableWidget;
class TableProxyWidget;
class OverlayItem;

// The format a new cell takes.
struct CellProperty {
	QString fontFamily;
	int pixelSize = 0;
	bool italic = false;
	bool bold = false;
	bool underline = false;
	int alignment = 0;
	double lineSpacing = 1.;
	int letterSpacing = 0;
};

enum class TableMenuAction : int {
	None = 0,
	InsertRowUp = 1,
	InsertRowDown = 2,
	InsertColLeft = 3,
	InsertColRight = 4,
	DeleteRow = 5,
	DeleteCol = 6,
	MergeCell = 7,
	SplitCell = 8,
};

// One entry of the table's context menu; a None entry is a separator.
struct TableMenuItem {
	QString text;
	TableMenuAction action = TableMenuAction::None;
	std::optional<QImage> icon;
};

// The data roles of a cell beyond Qt's own.
enum TableCellRole : int {
	CellLineSpacingRole = Qt::UserRole + 1,
	// The laid-out lines read with the cell; invalid when there are none.
	CellLinesRole = Qt::UserRole + 12,
	// While true the cell paints its read lines instead of laying out.
	CellInitDrawRole = Qt::UserRole + 13,
};

extern std::vector<TableMenuItem> kTableMenuAction;
extern const CellProperty kDefaultCellProperty;
extern const QString kHeaderViewStyleSheets;
extern const QString kTableStyleSheets;

// A cell's text was edited, pasted or cut: it lays out anew from now on.
void clearJsonInitDrawState(QTableWidgetItem *item);

// Cell text layout (table-editor block).
// Every paragraph at `spacing` times its natural line height, as a cell
// lays out its text.
void ApplyCellLineSpacing(QTextDocument &document, double spacing);

// A grid of at most 10 x 10 text cells with merged blocks, shown on the
// canvas through a proxy widget with an overlay drawn over it. The
// item's rect is the widget's area grown by the style margins; its paint
// rect is the cell grid.
class Table final : public Base {
public:
	struct Impl;

	// An element read from a template document; null when it is refused
	// (a missing key, a negative count or more than 10 rows or columns;
	// logged).
	[[nodiscard]] static std::unique_ptr<Table> fromJson(
		const ElementObject &object,
		double scale);
	~Table();

	[[nodiscard]] int ID() const override;
	void paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem *option,
		QWidget *widget) override;
	[[nodiscard]] int part() const override;
	[[nodiscard]] json11::Json::object serialization() const override;
	[[nodiscard]] QRectF paintRect() const override;
	[[nodiscard]] QRectF contentRect() const override;
	[[nodiscard]] QSizeF paintRectOffsetSize() const override;
	[[nodiscard]] QSizeF minimumSize() const override;
	[[nodiscard]] QSizeF maximumSize() const override;
	void setContentRect(const QRectF &rect);
	[[nodiscard]] bool isEditing() const;
	[[nodiscard]] bool isSelectedRange() const;

	// The font picker's look at `family` on `cells`: their own families
	// come back with endCellFamilyPreview() and stay what the document
	// stores, as a text's do.
	void previewCellFamily(
		const QList<QTableWidgetItem*> &cells,
		const QString &family);
	void endCellFamilyPreview();
	// The cells a preview shows in another family, and that family.
	[[nodiscard]] QList<QTableWidgetItem*> previewedCells() const;
	[[nodiscard]] const QString &previewedCellFamily() const {
		return _previewedCellFamily;
	}

	// A new cell in the table's default format; the caller places it.
	[[nodiscard]] QTableWidgetItem *createItem(const QString &text);
	[[nodiscard]] static double itemLineSpacing(const QTableWidgetItem *item);

	// The structure edits of the context menu, the tool view and the
	// overlay: each pushes at most one command, and only in a scene with
	// an undo stack. Inserts stop at 10 rows or columns with a notice.
	void insertOneRowUp();
	void insertOneRowDown();
	void insertOneColLeft();
	void insertOneColRight();
	void deleteSelectedRow();
	void deleteSelectedCol();
	void mergeCell();
	void splitCell();
	// No limit here: the callers decide.
	void insertRow(int row, int count, int height);
	void insertColumn(int column, int count, int width);

	[[nodiscard]] TableWidget *tableWidget() const;
	[[nodiscard]] TableProxyWidget *proxyWidget() const;
	[[nodiscard]] OverlayItem *overlayItem() const;
	[[nodiscard]] Impl &impl() const;

	// Hit tests, the handle, and the scene's mouse events handed on to
	// the tool view or the overlay.
	[[nodiscard]] QPainterPath shape() const override;
	[[nodiscard]] bool hitMoveAreaTest(const QPointF &point) const override;
	[[nodiscard]] QRectF bottomRightRect() const override;
	// The grid and the overlay set their own cursors.
	int updateCursor(const QPointF &point) override;
	// Whether the point (scene) is over the tool view's rectangle, shown
	// or not.
	[[nodiscard]] bool isInToolViewArea(const QPointF &point) const;
	// Each answers whether the event was delivered.
	bool dispatchToolViewMouseEvent(QGraphicsSceneMouseEvent *e, bool areaTest);
	bool dispatchOverlayMouseEvent(QGraphicsSceneMouseEvent *e, bool areaTest);
	// A first click on the table was released.
	[[nodiscard]] rpl::producer<> clickSelected() const;
	// Set-up and wiring (table-wiring block; item_table_reactions.cpp).
	// Connects the grid, proxy, overlay and tool view to the element,
	// once: a second call does nothing.
	void init();
	// The lock icon drawn by the overlay was clicked.
	void fireLockIconClicked();
	// A drag of the overlay's resize handle starts or ends: the grid
	// scales its sections from their sizes at the start.
	void scaleStarted();
	void scaleFinished();

protected:
	bool sceneEvent(QEvent *e) override;
	void hoverEnterEvent(QGraphicsSceneHoverEvent *e) override;
	void hoverMoveEvent(QGraphicsSceneHoverEvent *e) override;
	void hoverLeaveEvent(QGraphicsSceneHoverEvent *e) override;
	void mousePressEvent(QGraphicsSceneMouseEvent *e) override;
	void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override;
	void mouseReleaseEvent(QGraphicsSceneMouseEvent *e) override;

public:
	// Cell text drawing (table-editor block).
	// The scene built for printing draws cell text on whole pixels.
	[[nodiscard]] bool isInPrintScene() const;

	// A table drawn straight from its record, as its grid draws it on the
	// canvas, with no widget: a page drawn on any thread draws tables so.
	static void PaintRecord(QPainter &p, const TableDoc &doc, bool print);

	// New tables and grid edits (table-edits block).
	// A new table of 2 x 2 empty cells in the default cell format, at the
	// style's row height and column width; not yet wired.
	[[nodiscard]] static std::unique_ptr<Table> createDefault();

private:
	explicit Table(const TableDoc &doc);

	void contextMenuEvent(QGraphicsSceneContextMenuEvent *e) override;
	void keyPressEvent(QKeyEvent *e) override;
	void keyReleaseEvent(QKeyEvent *e) override;

	void placeCell(const TableCellDoc &cell);
	[[nodiscard]] QUndoStack *undoStack() const;
	void insertOneLine(bool rows, bool after);
	void deleteSelectedLines(bool rows);
	void pushAreaCommand(bool merge);
	[[nodiscard]] QRectF widgetAreaRect(QSizeF cells) const;
	[[nodiscard]] TableCellDoc cellDoc(int row, int column) const;
	// The overlay and both headers, hidden while the table is dragged.
	void setDecorationsHidden(bool hidden);
	// Set-up and wiring (table-wiring block).
	// Headers and corner shown; hiding them hides the tool view too.
	void showGridControls(bool show);
	void layoutChildren(const QRectF &rect);
	void installFilters();
	// The filters go later: one of them may be running right now.
	void dropFilters();
	// The cells the grid holds now, row by row.
	[[nodiscard]] QList<QTableWidgetItem*> gridCells() const;

	std::unique_ptr<Impl> _impl;
	std::unique_ptr<TableWidget> _widget;
	TableProxyWidget *_proxy = nullptr;
	OverlayItem *_overlay = nullptr;
	// The own family of each cell a font preview shows in another.
	std::map<QTableWidgetItem*, QString> _ownCellFamilies;
	QString _previewedCellFamily;

};

// The working state of a table.
struct Table::Impl {
	explicit Impl(Table *table);
	~Impl();

	[[nodiscard]] QSizeF minimumSize() const;
	[[nodiscard]] QSizeF maximumSize() const;
	// Shows the shared menu at the pointer and runs it to its end; the
	// chosen entry acts on this table.
	void showMenu();
	// Builds the shared menu on first use and sets the merge and split
	// entries for this table's selection.
	void prepareMenu();
	static void setMenuActionVisible(TableMenuAction action, bool visible);

	// A table command was undone (action 0) or redone (1).
	void onUndoCommandCallback(int id, Command::Action action);

	Table *_table = nullptr;
	bool _moveAreaPressed = false;
	bool _selectingPress = false;
	bool _doubleClickPending = false;
	int _resizeColumnWidth = 0;
	int _resizeNextColumnWidth = 0;
	int _resizeRowHeight = 0;
	int _resizeNextRowHeight = 0;
	QSizeF _minimumSize = QSizeF(-1., -1.);
	QSizeF _maximumSize = QSizeF(-1., -1.);
	std::function<void()> _deleteTableCallback;
	rpl::event_stream<> _selectingPressReleased;
	std::unique_ptr<base::Timer> _doubleClickTimer;
	QFont _defaultFont;
	int _defaultAlignment = 0;
	double _defaultLineSpacing = 1.;
	std::function<void(int, Command::Action)> _undoCallback;
	std::map<TableMenuAction, void(Table::*)()> _menuActionHandlers;
	// Set-up and wiring (table-wiring block).
	bool _initialized = false;
	QPointer<QObject> _pressFilter;
	QPointer<QObject> _hoverFilter;

	// One context menu for every table, made on first use.
	static std::shared_ptr<QMenu> _menu;
	static std::unordered_map<TableMenuAction, QAction*> _menuActions;
	static rpl::event_stream<TableMenuAction> _actionTriggered;

	// Undoable edits from the grid (table-edits block; built in
	// item_table_edits.cpp). Border drags and pasted or cut texts become
	// commands on the canvas view's undo stack.
	void columnResizeStarted(int column);
	void columnResizeEnded(int column);
	void rowResizeStarted(int row);
	void rowResizeEnded(int row);
	void applyTextEdits(const std::map<QTableWidgetItem*, QString> &edits);
	// Records a drag that changed the line's size; a scene without an
	// undo stack keeps the sizes unrecorded.
	void endLineDrag(bool rows, int line);
	// The set-up subscribes these for the element's lifetime: the four
	// drag reactions, and later the text edits.
	void subscribeResizeEdits();
	void subscribeTextEdits();
	// Prepared-lines flag of each cell of the dragged line at the start of
	// the drag, keyed (column << 32) | row.
	std::map<qint64, bool> _resizeCellStates;

};

} // namespace Graphics::Item
