#pragma once

#include "rpl/producer.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QList>

#include <tuple>

class QGraphicsItem;

namespace Graphics {

// The bar over a canvas view that shows the geometry of the selection and
// takes typed-in values; the general editor supplies it, the cable editor
// has none.
class ViewTopBar : public Ui::RpWidget {
public:
	using RpWidget::RpWidget;

	virtual void onSelectedItemsChanged(const QList<QGraphicsItem*> &items) = 0;
	// (field, value, value) whenever the user changes a value in the bar.
	[[nodiscard]] virtual auto baseInfoChangedNotice()
	-> rpl::producer<std::tuple<int, double, double>> = 0;
	// Moves field 0 or 1 by millimetres; false for a field the bar lacks.
	virtual bool applyDeltaMM(int field, double deltaMM) = 0;

};

} // namespace Graphics
