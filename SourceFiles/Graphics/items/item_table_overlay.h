#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QGraphicsObject>

class QHeaderView;

namespace Graphics::Item {

class Table;

// Drawn over a table's grid: its insertion dots, insert buttons and the
// resize handle.
class OverlayItem final : public QGraphicsObject {
public:
	explicit OverlayItem(Table *table);

	void setHeaderViews(QHeaderView *horizontal, QHeaderView *vertical);
	void setRect(const QRectF &rect);
	[[nodiscard]] QRectF rect() const {
		return _rect;
	}

	[[nodiscard]] QRectF boundingRect() const override;
	void paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem *option,
		QWidget *widget) override;

private:
	Table *_table = nullptr;
	QPointer<QHeaderView> _horizontal;
	QPointer<QHeaderView> _vertical;
	QRectF _rect;

};

} // namespace Graphics::Item
