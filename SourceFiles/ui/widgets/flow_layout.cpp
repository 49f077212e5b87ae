/*
 * Lays items out in rows from left to right and starts a new row when the next item does not fit.
 * The height query and the real placement both run through doLayout(), so they agree on where rows
 * break; its testOnly flag keeps the query from moving anything. Gaps come from spacing(), asked
 * anew for each item.
 */
#include "ui/widgets/flow_layout.h"

#include <QtWidgets/QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget *parent)
: QLayout(parent) {
	// Negative values make Qt use the style's default margins.
	setContentsMargins(-1, -1, -1, -1);
}

FlowLayout::~FlowLayout() {
	// The layout owns its items and not the widgets in them; takeAt() returns null once the list
	// is empty, which ends the loop.
	while (const auto item = takeAt(0)) {
		delete item;
	}
}

void FlowLayout::addItem(QLayoutItem *item) {
	_items.append(item);
}

int FlowLayout::count() const {
	return _items.size();
}

QLayoutItem *FlowLayout::itemAt(int index) const {
	return (index >= 0 && index < _items.size()) ? _items[index] : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index) {
	return (index >= 0 && index < _items.size())
		? _items.takeAt(index)
		: nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const {
	return {};
}

bool FlowLayout::hasHeightForWidth() const {
	return true;
}

int FlowLayout::heightForWidth(int width) const {
	// The zero height does no harm, as doLayout() never reads it.
	return doLayout(QRect(0, 0, width, 0), true);
}

void FlowLayout::setGeometry(const QRect &rect) {
	QLayout::setGeometry(rect);
	(void)doLayout(rect, false);
}

QSize FlowLayout::sizeHint() const {
	return minimumSize();
}

QSize FlowLayout::minimumSize() const {
	auto result = QSize(-1, -1);
	for (const auto item : _items) {
		result = result.expandedTo(item->minimumSize());
	}
	const auto margins = contentsMargins();
	return result + QSize(
		margins.left() + margins.right(),
		margins.top() + margins.bottom());
}

int FlowLayout::spacing(
		int own,
		QStyle::PixelMetric metric,
		QLayoutItem *item,
		Qt::Orientation orientation) const {
	if (own >= 0) {
		return own;
	}
	const auto parent = this->parent();
	auto result = -1;
	if (!parent) {
		result = -1;
	} else if (parent->isWidgetType()) {
		const auto widget = static_cast<QWidget*>(parent);
		result = widget->style()->pixelMetric(metric, nullptr, widget);
	} else {
		// The parent of a layout is either a widget or another layout, so this cast holds.
		result = static_cast<QLayout*>(parent)->spacing();
	}
	if (result == -1 && item->widget()) {
		const auto widget = item->widget();
		result = widget->style()->layoutSpacing(
			QSizePolicy::PushButton,
			QSizePolicy::PushButton,
			orientation,
			nullptr,
			widget);
	}
	return result;
}

int FlowLayout::doLayout(const QRect &rect, bool testOnly) const {
	const auto margins = contentsMargins();
	const auto effective = rect.adjusted(
		margins.left(),
		margins.top(),
		-margins.right(),
		-margins.bottom());
	if (_items.isEmpty()) {
		return margins.top() + margins.bottom();
	}
	auto x = effective.x();
	auto y = effective.y();
	auto lineHeight = 0;
	for (const auto item : _items) {
		const auto spaceX = spacing(
			horizontalSpacing,
			QStyle::PM_LayoutHorizontalSpacing,
			item,
			Qt::Horizontal);
		const auto spaceY = spacing(
			verticalSpacing,
			QStyle::PM_LayoutVerticalSpacing,
			item,
			Qt::Vertical);
		const auto hint = item->sizeHint();
		// With 100 pixels, gaps of 10 and items of 40, the third would end at 140 and moves down.
		// A zero lineHeight marks an empty row, so an item wider than the row stays there instead
		// of leaving a blank row above.
		if (x + hint.width() > effective.right() && lineHeight > 0) {
			x = effective.x();
			y += lineHeight + spaceY;
			lineHeight = 0;
		}
		if (!testOnly) {
			item->setGeometry(QRect(QPoint(x, y), hint));
		}
		x += hint.width() + spaceX;
		lineHeight = std::max(lineHeight, hint.height());
	}
	// Subtracting rect.y() turns the bottom coordinate into a height, whatever the position of the
	// rectangle.
	return y + lineHeight - rect.y() + margins.bottom();
}
