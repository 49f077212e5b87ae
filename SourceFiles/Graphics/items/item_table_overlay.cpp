#include "Graphics/items/item_table_overlay.h"

#include "Graphics/items/item_table.h"

#include <QtWidgets/QHeaderView>

namespace Graphics::Item {

OverlayItem::OverlayItem(Table *table)
: QGraphicsObject(table)
, _table(table) {
}

void OverlayItem::setHeaderViews(
		QHeaderView *horizontal,
		QHeaderView *vertical) {
	_horizontal = horizontal;
	_vertical = vertical;
}

void OverlayItem::setRect(const QRectF &rect) {
	if (_rect != rect) {
		prepareGeometryChange();
		_rect = rect;
	}
}

QRectF OverlayItem::boundingRect() const {
	return _rect;
}

void OverlayItem::paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem *option,
		QWidget *widget) {
}

} // namespace Graphics::Item
