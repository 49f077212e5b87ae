#pragma once

#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "rpl/producer.h"

#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsObject>

#include <vector>

class QHeaderView;

namespace Graphics::Item {

class Table;
class CellEditorProxy;

// Drawn over a table's grid: its insertion dots, insert buttons, the
// resize handle and the lock icon; it also hosts the open cell editor.
// Its coordinates are the grid widget's.
class OverlayItem final : public QGraphicsObject {
public:
	// Boundaries per header: a table has at most 10 rows and columns.
	static constexpr auto kSlots = 11;

	explicit OverlayItem(Table *table);
	~OverlayItem();

	void setHeaderViews(QHeaderView *horizontal, QHeaderView *vertical);
	// Once, after the header views are set.
	void init();
	void setRect(const QRectF &rect);
	[[nodiscard]] QRectF rect() const {
		return _rect;
	}

	[[nodiscard]] QRectF boundingRect() const override;
	[[nodiscard]] QPainterPath shape() const override;
	void paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem *option,
		QWidget *widget) override;

	void updateHorIconRect();
	void updateVerIconRect();
	void updateShape();
	// Recomputes the hovered boundary, its button and the cursor.
	void checkHover(QPointF position);
	void insertOneRow();
	void insertOneColumn();

	// The cell editor: made hidden, shown at its first geometry, dropped
	// when it is released.
	void createEditorProxy(QWidget *editor);
	void placeEditorProxy(QRect geometry);
	void releaseEditorProxy();
	[[nodiscard]] CellEditorProxy *editorProxy() const {
		return _editorProxy;
	}

	[[nodiscard]] const std::vector<QRectF> &horIconRects() const {
		return _horIconRects;
	}
	[[nodiscard]] const std::vector<QRectF> &verIconRects() const {
		return _verIconRects;
	}
	[[nodiscard]] QRectF hoverButtonRect() const {
		return _hoverButtonRect;
	}
	// Column boundary i is i; row boundary j is columns + 1 + j; -1 none.
	[[nodiscard]] int hoverIndex() const {
		return _hoverIndex;
	}
	[[nodiscard]] bool isResizing() const {
		return _resizing;
	}
	// The insert button is showing at a boundary.
	[[nodiscard]] bool hasHoverButton() const;
	// Where the pointer counts as being on a dot: the dot grown by this.
	[[nodiscard]] static int HitMargin();

	[[nodiscard]] rpl::producer<> resizeStarted() const;
	[[nodiscard]] rpl::producer<> resizeFinished() const;
	[[nodiscard]] rpl::producer<int> hoveredColumn() const;
	[[nodiscard]] rpl::producer<int> hoveredRow() const;

protected:
	void mousePressEvent(QGraphicsSceneMouseEvent *e) override;
	void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override;
	void mouseReleaseEvent(QGraphicsSceneMouseEvent *e) override;
	void hoverEnterEvent(QGraphicsSceneHoverEvent *e) override;
	void hoverMoveEvent(QGraphicsSceneHoverEvent *e) override;
	void hoverLeaveEvent(QGraphicsSceneHoverEvent *e) override;

private:
	[[nodiscard]] int columnCount() const;
	[[nodiscard]] int rowCount() const;
	[[nodiscard]] QRectF lockRect() const;
	[[nodiscard]] QRectF handleRect() const;
	void fireHovered(int was, int now);
	void insertLine(bool rows);
	void updateCursor(QPointF position);

	QSize _dotSize;
	QSize _rowButtonSize;
	QSize _columnButtonSize;
	Table *_table = nullptr;
	QPointer<QHeaderView> _horizontalHeader;
	QPointer<QHeaderView> _verticalHeader;
	QPointer<CellEditorProxy> _editorProxy;
	QImage _dotImage;
	QImage _rowButtonImage;
	QImage _columnButtonImage;
	rpl::event_stream<> _resizeStarted;
	rpl::event_stream<> _resizeFinished;
	rpl::event_stream<int> _hoveredColumn;
	rpl::event_stream<int> _hoveredRow;
	rpl::lifetime _lifetime;
	QRectF _rect;
	QPainterPath _shape;
	QRectF _hoverButtonRect;
	int _hoverIndex = -1;
	bool _lockHovered = false;
	bool _lockPressed = false;
	QPointF _pressPos;
	QPointF _startBottomRight;
	bool _resizing = false;
	std::vector<QRectF> _horIconRects;
	std::vector<QRectF> _verIconRects;

};

} // namespace Graphics::Item
