/*
 * Sets up a dashed rectangle stacked at a very high z, with a closed-hand cursor under the pointer
 * and an arrow once it leaves.
 */
#include "Graphics/items/item_multi_select_border.h"

#include "styles/style_Graphics.h"

#include <QtGui/QPen>

namespace Graphics::Item {
namespace {

// Above every element.
constexpr auto kBorderZ = 99999.;

} // namespace

MultiSelectBorder::MultiSelectBorder() {
	setPen(QPen(
		st::itemBorder.fg->brush,
		1.,
		Qt::DashLine,
		Qt::SquareCap,
		Qt::BevelJoin));
	setZValue(kBorderZ);
	// Without this Qt delivers no hover events and the cursor would never change.
	setAcceptHoverEvents(true);
}

void MultiSelectBorder::hoverEnterEvent(QGraphicsSceneHoverEvent */*e*/) {
	setCursor(Qt::ClosedHandCursor);
}

void MultiSelectBorder::hoverLeaveEvent(QGraphicsSceneHoverEvent */*e*/) {
	setCursor(Qt::ArrowCursor);
}

} // namespace Graphics::Item
