#pragma once

#include "rpl/event_stream.h"
#include "rpl/producer.h"

#include <QtWidgets/QItemDelegate>

class QTableWidget;

namespace Graphics::Item {

class Table;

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

	// The open cell editor's announcements, followed by the overlay that
	// shows the editor on the canvas.
	[[nodiscard]] rpl::producer<QWidget*> editorCreated() const {
		return _editorCreated.events();
	}
	[[nodiscard]] rpl::producer<QRect> editorGeometryChanged() const {
		return _editorGeometryChanged.events();
	}
	[[nodiscard]] rpl::producer<QWidget*> editorReleased() const {
		return _editorReleased.events();
	}
	// End of the editor's announcements.

	// The lines a cell shows: its prepared ones until its first edit,
	// else its text wrapped anew at the cell's width.
	[[nodiscard]] QStringList cellLines(
		const QStyleOptionViewItem &option,
		const QModelIndex &index) const;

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
	// The editor's announcements.
	rpl::event_stream<QWidget*> _editorCreated;
	rpl::event_stream<QRect> _editorGeometryChanged;
	rpl::event_stream<QWidget*> _editorReleased;

};

} // namespace Graphics::Item
