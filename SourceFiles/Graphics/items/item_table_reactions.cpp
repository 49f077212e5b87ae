// The table's set-up: the element, its grid, proxy, overlay and tool view
// kept in step.
#include "Graphics/items/item_table.h"

#include "Graphics/items/item_table_delegate.h"
#include "Graphics/items/item_table_header.h"
#include "Graphics/items/item_table_overlay.h"
#include "Graphics/items/item_table_proxy.h"
#include "Graphics/items/item_table_widget.h"
#include "base/event_filter.h"
#include "rpl/with_next.h"
#include "styles/style_Graphics.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QHoverEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QHeaderView>

#include <cmath>

namespace Graphics::Item {
namespace {

// Used both ways: a size request adds these margins to get the table's rect, and layoutChildren()
// takes them off again. The two must stay equal, or the grid would get another size than it asked
// for.
[[nodiscard]] QMarginsF Margins() {
	const auto &st = st::defaultTableItem;
	return QMarginsF(
		st.marginTopLeft.x(),
		st.marginTopLeft.y(),
		st.marginBottomRight.x(),
		st.marginBottomRight.y());
}

// Within reach of a border: -3 <= d <= 3.
[[nodiscard]] bool NearEdge(int position, int edge) {
	return std::abs(position - edge) <= 3;
}

} // namespace

// Wires the element to its children, once. If a child is still missing it returns with the flag
// unset, so a later call can do the work.
void Table::init() {
	if (_impl->_initialized || !_widget || !_proxy || !_overlay) {
		return;
	}
	_impl->_initialized = true;
	_overlay->init();

	const auto widget = _widget.get();
	// Asks for the current state at each call, so the handlers below can share it.
	const auto alone = [=] {
		return !isLocked() && !isMultiSelection();
	};
	// The handlers below react to changes, so the starting state is set by hand.
	showGridControls(isSelected() && alone());
	widget->toolView()->hide();

	rectChanges(
	) | rpl::with_next([=](QRectF rect) {
		layoutChildren(rect);
	}, lifetime());

	selectionChanges(
	) | rpl::with_next([=](bool selected) {
		widget->setActive(selected);
		if (_impl->_selectingPress) {
			// The release of that press shows the controls.
			return;
		} else if (selected) {
			showGridControls(alone());
		} else {
			setMultiSelection(false);
			widget->clearSelection();
			showGridControls(false);
		}
	}, lifetime());

	// The grid lies just above the element and the overlay above the grid: at z 5 they get 5.1 and
	// 5.2. The overlay has to stay on top, as its buttons are drawn over the cells.
	QObject::connect(this, &QGraphicsObject::zChanged, this, [=] {
		_proxy->setZValue(zValue() + 0.1);
		_overlay->setZValue(zValue() + 0.2);
	}, Qt::DirectConnection);

	clickSelected(
	) | rpl::with_next([=] {
		widget->setActive(true);
		showGridControls(alone());
	}, lifetime());

	lockChanges(
	) | rpl::with_next([=](bool locked) {
		widget->clearSelection();
		widget->setLocked(locked);
		const auto hide = locked || isMultiSelection() || !isSelected();
		if (hide) {
			widget->clearSelection();
		}
		// Unlocked, the tool view waits for a new cell selection.
		showGridControls(!hide);
	}, lifetime());

	multiSelectionChanges(
	) | rpl::with_next([=](bool multi) {
		if (multi) {
			widget->clearSelection();
		}
		showGridControls(!multi && isSelected() && !isLocked());
	}, lifetime());

	// The grid asks for a size and the element's rect follows, growing from its fixed top-left
	// corner. Subscribed before widget->init(), which connects the signals that lead to these
	// requests, so none goes by unheard.
	widget->sizeRequests(
	) | rpl::with_next([=](QSize size) {
		const auto margins = Margins();
		setRect(QRectF(
			rect().topLeft(),
			QSizeF(
				size.width() + margins.left() + margins.right(),
				size.height() + margins.top() + margins.bottom())), true);
	}, lifetime());

	const auto delegate = widget->delegate();
	delegate->editStarted(
	) | rpl::with_next([=](ItemDelegate::Cell) {
		widget->toolView()->hide();
	}, lifetime());
	delegate->editFinished(
	) | rpl::with_next([=](ItemDelegate::Cell) {
		// After an edit the tools come back for a merged block, which can be split; a plain cell
		// has nothing to offer.
		if (widget->isSelectedMergedCell()) {
			widget->showToolView(true);
		}
	}, lifetime());

	// The border drags and the pasted or cut texts become undoable edits.
	_impl->subscribeResizeEdits();
	_impl->subscribeTextEdits();

	const auto tools = widget->toolView();
	tools->mergeClicked(
	) | rpl::with_next([=] {
		mergeCell();
	}, lifetime());
	tools->splitClicked(
	) | rpl::with_next([=] {
		splitCell();
	}, lifetime());
	tools->deleteClicked(
	) | rpl::with_next([=] {
		// The selection is contiguous, so a whole row together with a whole column means that all
		// cells are selected. That is why the two flags are enough to tell a row, a column and the
		// entire table apart.
		const auto selection = widget->selectionModel();
		auto row = false;
		for (auto i = 0; i != widget->rowCount() && !row; ++i) {
			row = selection->isRowSelected(i, QModelIndex());
		}
		auto column = false;
		for (auto i = 0; i != widget->columnCount() && !column; ++i) {
			column = selection->isColumnSelected(i, QModelIndex());
		}
		if (row && !column) {
			deleteSelectedRow();
		} else if (column && !row) {
			deleteSelectedCol();
		} else if (row && column) {
			// The whole table: the scene removes the element.
			if (const auto callback = _impl->_deleteTableCallback) {
				callback();
			}
			widget->resetDeleteBtnState();
		}
	}, lifetime());

	widget->init();

	_overlay->resizeStarted(
	) | rpl::with_next([=] {
		scaleStarted();
	}, lifetime());
	_overlay->resizeFinished(
	) | rpl::with_next([=] {
		scaleFinished();
	}, lifetime());
	_overlay->hoveredColumn(
	) | rpl::with_next([=](int column) {
		widget->setInsertMarkColumn(column);
	}, lifetime());
	_overlay->hoveredRow(
	) | rpl::with_next([=](int row) {
		widget->setInsertMarkRow(row);
	}, lifetime());

	installFilters();
}

// Hiding takes the tool view along, but showing doesn't bring it back: that is left to
// showToolView(), which looks at the selection. The cells don't move, as the viewport margins
// don't depend on the headers being visible.
void Table::showGridControls(bool show) {
	_widget->horizontalHeader()->setVisible(show);
	_widget->verticalHeader()->setVisible(show);
	_widget->topLeftWidget()->setVisible(show);
	if (!show) {
		_widget->toolView()->hide();
	}
}

void Table::layoutChildren(const QRectF &rect) {
	const auto inner = rect.marginsRemoved(Margins());
	// The proxy and the grid are both sized from the same inner rect; the widget takes whole
	// pixels, so 200.6 becomes 201.
	_proxy->resize(inner.size());
	_proxy->setPos(inner.topLeft());
	_widget->resize(qRound(inner.width()), qRound(inner.height()));
	_overlay->setRect(inner);
}

// The stored filter pointers also act as switches: once dropFilters() has set them to null, a
// filter that still runs lets events through untouched.
void Table::installFilters() {
	const auto widget = _widget.get();
	_impl->_pressFilter = base::install_event_filter(_proxy, [=](
			gsl::not_null<QEvent*> e) {
		if (!_impl->_pressFilter
			|| e->type() != QEvent::GraphicsSceneMousePress) {
			return base::EventFilterResult::Continue;
		}
		const auto press = static_cast<QGraphicsSceneMouseEvent*>(e.get());
		if (press->button() != Qt::LeftButton
			|| !hitMoveAreaTest(press->scenePos())) {
			return base::EventFilterResult::Continue;
		}
		// Left unaccepted, the scene offers the press to the element
		// beneath the proxy, which starts the move.
		press->setAccepted(false);
		QCoreApplication::sendEvent(this, press);
		return base::EventFilterResult::Cancel;
	}).get();

	const auto viewport = widget->viewport();
	if (!viewport) {
		return;
	}
	_impl->_hoverFilter = base::install_event_filter(viewport, [=](
			gsl::not_null<QEvent*> e) {
		if (!_impl->_hoverFilter) {
			return base::EventFilterResult::Continue;
		}
		const auto type = e->type();
		if (type == QEvent::HoverMove) {
			// During a border drag or a rubber band the cursor keeps its shape even when the
			// pointer leaves the border.
			if (widget->isResizing()
				|| widget->isRubberBanding()
				|| isLocked()) {
				return base::EventFilterResult::Continue;
			}
			const auto position = static_cast<QHoverEvent*>(e.get())->pos();
			// With a cell whose right() is 119, x from 116 to 119 gives the column cursor. The
			// column is tested before the row, in the same order as startBorderDrag(), so the
			// cursor at a corner matches what a press there would drag.
			const auto cell = widget->visualRect(widget->indexAt(position));
			_proxy->setCursor(NearEdge(position.x(), cell.right())
				? Qt::SizeHorCursor
				: NearEdge(position.y(), cell.bottom())
				? Qt::SizeVerCursor
				: Qt::ArrowCursor);
		} else if ((type == QEvent::HoverEnter || type == QEvent::HoverLeave)
			&& !isLocked()) {
			_proxy->setCursor(Qt::ArrowCursor);
		}
		return base::EventFilterResult::Continue;
	}).get();
}

void Table::dropFilters() {
	for (const auto &filter : { _impl->_pressFilter, _impl->_hoverFilter }) {
		if (filter) {
			// The filter's parent is the object it watches. It is unhooked and unparented at once
			// but deleted later, because this may run from inside the filter itself.
			if (const auto watched = filter->parent()) {
				watched->removeEventFilter(filter);
			}
			filter->setParent(nullptr);
			filter->deleteLater();
		}
	}
	_impl->_pressFilter = _impl->_hoverFilter = nullptr;
}

// Starts the chain by which the grid sizes the table: a change of rows, columns or section sizes
// measures the cells, the cells' size becomes a size request, and Table::init() turns that into
// the element's rect.
void TableWidget::init() {
	if (_initialized) {
		return;
	}
	_initialized = true;

	cellsSizeChanges(
	) | rpl::with_next([=](QSize size) {
		const auto margins = viewportMargins();
		// Cells of 300 x 120 with margins of 50, 80, 20 and 20 (left, top, right, bottom) ask for
		// 372 x 222. The extra 2 pixels are the same that updateCellsSize() expects, so a grid
		// given this size counts as fitting.
		_sizeRequests.fire(QSize(
			size.width() + margins.left() + margins.right() + 2,
			size.height() + margins.top() + margins.bottom() + 2));
	}, _toolViewLifetime);

	// The delete button's hover look and the header presses.
	initToolView();

	const auto cells = [=] {
		fireCellsSize(calcCellsRect().size());
	};
	const auto data = model();
	connect(data, &QAbstractItemModel::rowsInserted, this, cells);
	connect(data, &QAbstractItemModel::columnsInserted, this, cells);
	connect(data, &QAbstractItemModel::rowsRemoved, this, cells);
	connect(data, &QAbstractItemModel::columnsRemoved, this, cells);
	for (const auto header : { horizontalHeader(), verticalHeader() }) {
		connect(header, &QHeaderView::sectionResized, this, [=] {
			// A paired resize moves a border between two lines and keeps their total. Reporting
			// after the first of its two steps would publish a size that is gone a moment later.
			if (!_pairedResize) {
				cells();
			}
		});
	}
	// Has to come after dropHeaderSelection() in the constructor, which would cut these
	// connections too.
	initHeaderSelection();
}

bool TableWidget::event(QEvent *e) {
	switch (e->type()) {
	case QEvent::MouseButtonPress:
	case QEvent::MouseButtonRelease:
	case QEvent::MouseButtonDblClick:
	case QEvent::MouseMove:
		// An inactive grid leaves mouse events unaccepted, so they pass on to whatever lies around
		// it.
		if (!_active) {
			e->ignore();
			return true;
		}
		break;
	default:
		break;
	}
	return QTableWidget::event(e);
}

void TableWidget::setLocked(bool locked) {
	if (_locked != locked) {
		_locked = locked;
		_lockedChanges.fire_copy(locked);
	}
}

rpl::producer<bool> TableWidget::lockedChanges() const {
	return _lockedChanges.events();
}

rpl::producer<QSize> TableWidget::sizeRequests() const {
	return _sizeRequests.events();
}

// The value isn't checked here: paintInsertMarks() draws no mark for one outside the grid, so -1
// removes it.
void TableWidget::setInsertMarkColumn(int column) {
	_insertMarkColumn = column;
	update();
	viewport()->update();
}

void TableWidget::setInsertMarkRow(int row) {
	_insertMarkRow = row;
	update();
	viewport()->update();
}

} // namespace Graphics::Item
