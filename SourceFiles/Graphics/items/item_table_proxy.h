#pragma once

#include <QtWidgets/QGraphicsProxyWidget>

namespace Graphics::Item {

class Table;
class TableWidget;

// Shows a table's cell grid on the canvas, as a child of the table.
class TableProxyWidget final : public QGraphicsProxyWidget {
public:
	TableProxyWidget(Table *table, TableWidget *widget);

	// The events, hover, cursor and collision shape of the grid on the
	// canvas.
	[[nodiscard]] QPainterPath shape() const override;
	// The viewport, from the corner widget while the table is editable,
	// and the tool view while it shows.
	[[nodiscard]] QPainterPath collideingShape() const;
	void updateCursor(const QPointF &position);

protected:
	bool sceneEvent(QEvent *e) override;
	void hoverEnterEvent(QGraphicsSceneHoverEvent *e) override;
	void hoverMoveEvent(QGraphicsSceneHoverEvent *e) override;
	void hoverLeaveEvent(QGraphicsSceneHoverEvent *e) override;
	void contextMenuEvent(QGraphicsSceneContextMenuEvent *e) override;

private:
	[[nodiscard]] bool gridTakesHover() const;

	Table *_table = nullptr;
	TableWidget *_grid = nullptr;

};

// The open cell editor of a table on the canvas; deleting it deletes the
// editor.
class CellEditorProxy final : public QGraphicsProxyWidget {
public:
	CellEditorProxy(QGraphicsItem *parent, QWidget *editor);
	~CellEditorProxy();

	[[nodiscard]] QWidget *editor() const {
		return _editor;
	}

private:
	QWidget *_editor = nullptr;

};

} // namespace Graphics::Item
