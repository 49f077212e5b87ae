/*
 * Keeps the highlighted row and the set of visible cell widgets in step with the scroll position.
 * The highlighted row is stored in the delegate's hoverRow, which the table changes on enter,
 * leave and scroll, repainting what changed. Scrolling also goes through scrollContentsBy(), where
 * showRowsInView() touches little more than the rows that were or are in view. Layouts go through
 * updateEditorGeometries(), which hides the widgets outside the view as well.
 */
#include "Dialog/hover_event_table_widget.h"

#include "Dialog/table_hover_row_delegate.h"

#include <QtCore/QEvent>
#include <QtGui/QCursor>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace Dialog {

HoverEventTableWidget::HoverEventTableWidget(QWidget *parent)
: QTableWidget(parent)
, _delegate(new TableHoverRowDelegate()) {
	setMouseTracking(true);
	viewport()->setMouseTracking(true);
	setItemDelegate(_delegate);
	// calculateRowAtWithPreciseScroll() adds the scroll bar's value to a pixel position, which is
	// right only while the bar counts pixels.
	setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
	installEventFilter(this);
	connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [=] {
		if (rect().contains(mapFromGlobal(QCursor::pos()))) {
			hoverUnderCursor();
		}
	});
}

HoverEventTableWidget::~HoverEventTableWidget() {
	// The view does not own its delegate, so it is detached first and then deleted here.
	setItemDelegate(nullptr);
	delete _delegate;
}

int HoverEventTableWidget::calculateRowAtWithPreciseScroll(
		QPoint point) const {
	if (rowCount() <= 0) {
		return -1;
	}
	const auto y = point.y() - horizontalHeader()->height();
	if (y < 0) {
		return -1;
	}
	// With a header of 30, a scroll value of 50 and a point at y 40, the target is 60; in rows 40
	// high that is row 1, which covers 40 to 79.
	const auto target = verticalScrollBar()->value() + y;
	auto start = 0;
	for (auto row = 0, count = rowCount(); row != count; ++row) {
		const auto height = rowHeight(row);
		if (target >= start && target < start + height) {
			return row;
		}
		start += height;
	}
	return -1;
}

int HoverEventTableWidget::tableHoverRow() const {
	return _delegate->hoverRow;
}

void HoverEventTableWidget::updateRow(int row) {
	if (row < 0 || row >= rowCount()) {
		return;
	}
	for (auto column = 0, count = columnCount(); column != count; ++column) {
		viewport()->update(visualRect(model()->index(row, column)));
	}
}

void HoverEventTableWidget::setTableHoverRow(int row) {
	const auto was = _delegate->hoverRow;
	if (row == was) {
		return;
	}
	if (row >= 0 && row < rowCount()) {
		_delegate->hoverRow = row;
		// The row left behind loses its highlight too.
		updateRow(was);
		updateRow(row);
	} else {
		// A row out of range clears the highlight, and the whole view is repainted.
		_delegate->hoverRow = -1;
		viewport()->update();
	}
}

void HoverEventTableWidget::hoverUnderCursor() {
	setTableHoverRow(calculateRowAtWithPreciseScroll(
		mapFromGlobal(QCursor::pos())));
}

void HoverEventTableWidget::setWidgetRows(int first, int count) {
	_widgetFirst = first;
	_widgetCount = count;
}

void HoverEventTableWidget::showRowWidgets(int row, bool shown) {
	for (auto column = 0, count = columnCount(); column != count; ++column) {
		const auto index = model()->index(row, column);
		if (const auto widget = indexWidget(index)) {
			if (shown) {
				// Only a widget about to be shown is moved; hidden ones may keep an old place
				// until they come into view.
				widget->setGeometry(visualRect(index));
			}
			widget->setVisible(shown);
		}
	}
}

void HoverEventTableWidget::showRowsInView(bool all) {
	const auto count = rowCount();
	if (count <= 0) {
		_firstShown = 0;
		_lastShown = -1;
		return;
	}
	const auto top = rowAt(0);
	const auto bottom = rowAt(viewport()->height() - 1);
	const auto first = std::max(top, 0);
	// rowAt() gives -1 below the last row, so a table shorter than its view counts as visible to
	// its end.
	const auto last = std::min((bottom < 0) ? (count - 1) : bottom, count - 1);
	if (all && _widgetCount >= 0) {
		const auto from = std::clamp(_widgetFirst, 0, count);
		const auto till = std::clamp(_widgetFirst + _widgetCount, from, count);
		for (auto row = from; row != till; ++row) {
			showRowWidgets(row, row >= first && row <= last);
		}
		_firstShown = first;
		_lastShown = last;
		return;
	}
	// Rows above both the view and the rows shown before have nothing to
	// show or hide.
	const auto start = all
		? 0
		: std::clamp(std::min(first, _firstShown), 0, count);
	// If rows 10 to 19 were shown and 15 to 24 are in view now, the walk starts at 10, hides 10 to
	// 14, places 15 to 24 and stops at 25.
	for (auto row = start; row != count; ++row) {
		const auto inView = (row >= first && row <= last);
		const auto wasShown = (row >= _firstShown && row <= _lastShown);
		if (inView || all || wasShown) {
			showRowWidgets(row, inView);
		}
		if (!all && !inView && row > std::max(last, _lastShown)) {
			break;
		}
	}
	_firstShown = first;
	_lastShown = last;
}

void HoverEventTableWidget::updateEditorGeometries() {
	// The base method is not called: it would place the widgets of all rows.
	showRowsInView(true);
}

void HoverEventTableWidget::scrollContentsBy(int dx, int dy) {
	QTableWidget::scrollContentsBy(dx, dy);
	showRowsInView(false);
}

bool HoverEventTableWidget::eventFilter(QObject *watched, QEvent *e) {
	if (watched == this) {
		if (e->type() == QEvent::Enter) {
			hoverUnderCursor();
			// The table filters its own events, and true keeps this one from the base class's
			// handling.
			return true;
		} else if (e->type() == QEvent::Leave) {
			if (_delegate->hoverRow != -1) {
				_delegate->hoverRow = -1;
				viewport()->update();
			}
			return true;
		}
	}
	return QTableWidget::eventFilter(watched, e);
}

} // namespace Dialog
