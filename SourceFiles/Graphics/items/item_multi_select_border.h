#pragma once

#include <QtWidgets/QGraphicsRectItem>

namespace Graphics::Item {

// The dashed frame the scene draws around a selection of several
// elements; the scene sets its rect and visibility.
class MultiSelectBorder final : public QGraphicsRectItem {
public:
	MultiSelectBorder();

protected:
	void hoverEnterEvent(QGraphicsSceneHoverEvent *e) override;
	void hoverLeaveEvent(QGraphicsSceneHoverEvent *e) override;

};

} // namespace Graphics::Item
