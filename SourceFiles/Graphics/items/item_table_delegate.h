#pragma once

#include "rpl/event_stream.h"
#include "rpl/producer.h"

#include <QtWidgets/QItemDelegate>

#include <utility>

class QTableWidget;

namespace Graphics::Item {

class Table;
class CellTextEditor;

// The cell drawing the grid on the canvas and a drawn page share.
// The text wrapped anywhere at `width`, one string a line.
[[nodiscard]] QStringList WrapCellText(
	QString text,
	const QFont &font,
	int alignment,
	int width);
// The lines centred in `rect` as a block, each with the cell's horizontal
// alignment; `print` puts them on whole pixels without antialiasing.
void DrawCellLines(
	QPainter &p,
	const QRect &rect,
	const QFont &font,
	int alignment,
	const QColor &color,
	double lineSpacing,
	const QStringList &lines,
	bool print);
// The cell's 3-pixel border; the edges of the grid it touches
// (TableHelper::Edge) are drawn inside the grid, so the whole stroke shows.
void DrawCellBorder(
	QPainter &p,
	const QRect &rect,
	int edges,
	const QColor &color);
// The grid's outer frame over the cells' borders: the left and top lines
// inside the cells, the right and bottom ones on their last pixel.
void DrawTableFrame(QPainter &p, const QRect &cells, const QColor &color);

// Paints the cells of a table's grid: the selection tint, the cell text
// line by line and the cell's border.
class ItemDelegate final : public QItemDelegate {
public:
	ItemDelegate(QTableWidget *grid, Table *table);
	~ItemDelegate();

	void setDeleteHighlight(bool highlight) {
		_deleteHighlight = highlight;
	}
	[[nodiscard]] bool deleteHighlight() const {
		return _deleteHighlight;
	}

	void paint(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const override;

	// Draws prepared lines into the option's rectangle, centred as a
	// block, each with the cell's horizontal alignment.
	void drawTextWithStringList(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QStringList &lines) const;

	// The lines a cell shows: its prepared ones until its first edit,
	// else its text wrapped anew at the cell's width.
	[[nodiscard]] QStringList cellLines(
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const;

	// Cell editors (table-editor block). An editor is made hidden and
	// without a parent: the overlay shows it on the canvas over the cell
	// and disposes of it when it is released.
	QWidget *createEditor(
		QWidget *parent,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const override;
	void destroyEditor(
		QWidget *editor,
		const QModelIndex &index) const override;
	void setEditorData(
		QWidget *editor,
		const QModelIndex &index) const override;
	void setModelData(
		QWidget *editor,
		QAbstractItemModel *model,
		const QModelIndex &index) const override;
	void updateEditorGeometry(
		QWidget *editor,
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const override;

	// The size a cell's text needs at the cell's width, wrapped anywhere
	// with the line spacing of the cell painted last.
	[[nodiscard]] QSize sizeHint(
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const override;

	// The editor open now, or null.
	[[nodiscard]] CellTextEditor *editor() const {
		return _editor;
	}
	// (row, column) of the edited cell.
	using Cell = std::pair<int, int>;
	[[nodiscard]] rpl::producer<Cell> editStarted() const;
	[[nodiscard]] rpl::producer<Cell> editFinished() const;
	[[nodiscard]] rpl::producer<QWidget*> editorCreated() const;
	// The editor's cell in the grid viewport, as high as its text.
	[[nodiscard]] rpl::producer<QRect> editorGeometryChanged() const;
	[[nodiscard]] rpl::producer<QString> editorTextChanged() const;
	[[nodiscard]] rpl::producer<QWidget*> editorReleased() const;

protected:
	void drawDisplay(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QRect &rect,
		const QString &text) const override;
	void drawFocus(
		QPainter *painter,
		const QStyleOptionViewItem &option,
		const QRect &rect) const override;

private:
	QTableWidget *_grid = nullptr;
	Table *_table = nullptr;
	bool _deleteHighlight = false;
	mutable double _lineSpacing = 1.;

	// Cell editors (table-editor block).
	// The editor grows with its text, never below its cell.
	void fitEditorHeight(CellTextEditor *editor) const;

	mutable rpl::event_stream<Cell> _editStarted;
	mutable rpl::event_stream<Cell> _editFinished;
	mutable rpl::event_stream<QWidget*> _editorCreated;
	mutable rpl::event_stream<QRect> _editorGeometryChanged;
	mutable rpl::event_stream<QString> _editorTextChanged;
	mutable rpl::event_stream<QWidget*> _editorReleased;
	mutable CellTextEditor *_editor = nullptr;

};

} // namespace Graphics::Item
