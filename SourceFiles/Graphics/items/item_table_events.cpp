// The table's hit tests and its handling of the scene's mouse events.
#include "Graphics/items/item_table.h"

#include "Graphics/items/item_editor_context.h"
#include "Graphics/items/item_table_header.h"
#include "Graphics/items/item_table_overlay.h"
#include "Graphics/items/item_table_proxy.h"
#include "Graphics/items/item_table_widget.h"
#include "base/timer.h"
#include "styles/style_Graphics.h"
#include "ui/style/style_core_scale.h"

#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QHeaderView>

#include <algorithm>

namespace Graphics::Item {

// Hits on the overlay's dots, handle or lock count as hits on the table. The overlay's shape is in
// its own coordinates and must be mapped before the union; with neither child the path stays
// empty.
QPainterPath Table::shape() const {
	auto result = _proxy ? _proxy->collideingShape() : QPainterPath();
	if (_overlay) {
		result = result.united(
			mapFromItem(_overlay, _overlay->shape()));
	}
	return result;
}

// Takes a scene position. A single selected, unlocked table is moved by its corner widget, which
// leaves presses on cells to the cells; in the other states the whole paint rect moves it.
bool Table::hitMoveAreaTest(const QPointF &point) const {
	const auto inPaintRect = [&] {
		// mapToScene() gives a polygon, so the test also holds for a rotated table.
		return mapToScene(paintRect()).containsPoint(point, Qt::OddEvenFill);
	};
	if (isMultiSelection() || isLocked() || !isSelected()) {
		return inPaintRect();
	}
	const auto corner = _widget ? _widget->topLeftWidget() : nullptr;
	if (!corner || !_proxy) {
		return false;
	} else if (!corner->isVisible()) {
		// A hidden corner offers nothing to grab, so the whole rect takes its place.
		return inPaintRect();
	}
	// The point goes from scene to proxy to corner, because the corner's path is in the corner's
	// own coordinates.
	const auto inWidget = _proxy->mapFromScene(point).toPoint();
	const auto inCorner = corner->mapFrom(_widget.get(), inWidget);
	return corner->path().contains(QPointF(inCorner));
}

// The square is centred one pixel beyond the paint rect's corner: with a handle of 8 and a corner
// at (200, 100) it starts at (197, 97) and its centre is (201, 101).
QRectF Table::bottomRightRect() const {
	const auto size = double(st::itemBorder.handleSize);
	const auto corner = paintRect().bottomRight()
		- QPointF(size / 2., size / 2.)
		+ QPointF(1., 1.);
	return QRectF(corner, QSizeF(size, size));
}

int Table::updateCursor(const QPointF &/*point*/) {
	return DirectNone;
}

// Tests geometry alone: a hidden bar can still give true, so dispatchToolViewMouseEvent() checks
// isHidden() itself.
bool Table::isInToolViewArea(const QPointF &point) const {
	const auto tools = _widget ? _widget->toolView() : nullptr;
	if (!tools || !_proxy) {
		return false;
	}
	const auto inWidget = _proxy->mapFromScene(point).toPoint();
	const auto inTools = tools->mapFrom(_widget.get(), inWidget);
	return QRect(QPoint(), tools->size()).contains(inTools);
}

// True means that the event was sent on, not that a button took it. With areaTest off the position
// is not checked.
bool Table::dispatchToolViewMouseEvent(
		QGraphicsSceneMouseEvent *e,
		bool areaTest) {
	const auto tools = _widget ? _widget->toolView() : nullptr;
	if (!e || !_proxy || !tools || tools->isHidden() || !scene()) {
		return false;
	} else if (areaTest && !isInToolViewArea(e->scenePos())) {
		return false;
	}
	const auto position = e->pos();
	// sendEvent() does not map positions, so pos() is put into the proxy's coordinates for the
	// call and restored after it for the caller.
	e->setPos(_proxy->mapFromScene(e->scenePos()));
	scene()->sendEvent(_proxy, e);
	e->setPos(position);
	return true;
}

bool Table::dispatchOverlayMouseEvent(
		QGraphicsSceneMouseEvent *e,
		bool areaTest) {
	if (!e || !_overlay || !_overlay->isVisible() || !scene()) {
		return false;
	}
	const auto p = _overlay->mapFromScene(e->scenePos());
	// The area test covers the insertion button and the dots, and only for a single selected,
	// unlocked table; the resize handle and the lock are not part of it.
	if (areaTest) {
		if (isLocked() || !isSelected() || isMultiSelection()) {
			return false;
		}
		const auto button = _overlay->hasHoverButton()
			&& _overlay->hoverButtonRect().contains(p);
		const auto hits = [&](const std::vector<QRectF> &dots, int count) {
			const auto d = OverlayItem::HitMargin();
			// A number of lines has one more boundary than lines, hence the inclusive loop: three
			// columns test dots 0 to 3. The cap keeps the index inside the kSlots rects.
			const auto last = std::min(count, OverlayItem::kSlots - 1);
			for (auto i = 0; i <= last; ++i) {
				const auto grown = dots[i].adjusted(-d, -d, d, d);
				if (grown.contains(p)) {
					return true;
				}
			}
			return false;
		};
		const auto hit = button
			|| hits(
				_overlay->horIconRects(),
				_widget->horizontalHeader()->count())
			|| hits(
				_overlay->verIconRects(),
				_widget->verticalHeader()->count());
		if (!hit) {
			return false;
		}
	}
	const auto position = e->pos();
	e->setPos(p);
	// The overlay's press handler reads the hover button, so the hover state is brought up to this
	// position before the event is sent.
	if (e->type() == QEvent::GraphicsSceneMousePress) {
		_overlay->checkHover(p);
	}
	scene()->sendEvent(_overlay, e);
	e->setPos(position);
	return true;
}

// Fires on the release of a left press that began while the table was unselected.
rpl::producer<> Table::clickSelected() const {
	return _impl->_selectingPressReleased.events();
}

void Table::fireLockIconClicked() {
	fireUnlockRequest();
}

void Table::scaleStarted() {
	_widget->captureBaseSizes();
	_widget->showToolView(false);
	// The size limits are computed once here and stay stored until scaleFinished().
	_impl->_maximumSize = _impl->maximumSize();
	_impl->_minimumSize = _impl->minimumSize();
	if (const auto item = _widget->currentItem()) {
		_widget->closePersistentEditor(item);
	}
}

void Table::scaleFinished() {
	_widget->clearCellSize();
	// Qt treats (-1, -1) as an invalid size, so no limits from this scaling remain.
	_impl->_maximumSize = _impl->_minimumSize = QSizeF(-1., -1.);
	_widget->showToolView(true);
}

void Table::setDecorationsHidden(bool hidden) {
	// Hiding the overlay also stops dispatchOverlayMouseEvent(), which refuses an invisible one.
	_overlay->setVisible(!hidden);
	_widget->horizontalHeader()->setVisible(!hidden);
	_widget->verticalHeader()->setVisible(!hidden);
}

bool Table::sceneEvent(QEvent *e) {
	return QGraphicsObject::sceneEvent(e);
}

void Table::hoverEnterEvent(QGraphicsSceneHoverEvent *e) {
	QGraphicsObject::hoverEnterEvent(e);
}

void Table::hoverMoveEvent(QGraphicsSceneHoverEvent *e) {
	QGraphicsObject::hoverMoveEvent(e);
}

void Table::hoverLeaveEvent(QGraphicsSceneHoverEvent *e) {
	QGraphicsObject::hoverLeaveEvent(e);
}

void Table::mousePressEvent(QGraphicsSceneMouseEvent *e) {
	if (e->button() == Qt::LeftButton) {
		// Each left press drops the running timer and starts the double click interval anew.
		_impl->_doubleClickTimer->cancel();
		_impl->_doubleClickPending = true;
		_impl->_doubleClickTimer->callOnce(
			QApplication::doubleClickInterval());
		// This has to be read before the base handler at the end, which may itself select the
		// table.
		if (!isSelected()) {
			_impl->_selectingPress = true;
		}
		if (hitMoveAreaTest(e->scenePos())) {
			_impl->_moveAreaPressed = true;
			if (const auto item = _widget->currentItem()) {
				_widget->closePersistentEditor(item);
			}
			_widget->clearSelection();
			_widget->showToolView(false);
			// The press that selects leaves the decorations alone; a press that starts a move of
			// an already selected table hides them until the release.
			if (!_impl->_selectingPress
				&& !isLocked()
				&& !isMultiSelection()) {
				setDecorationsHidden(true);
			}
		}
	}
	QGraphicsObject::mousePressEvent(e);
}

void Table::mouseMoveEvent(QGraphicsSceneMouseEvent *e) {
	// The lock check comes first, so a refused move never gets to the base handler that would
	// shift the items.
	if (scene() && sceneContext().allSelectedContainLocked()) {
		sceneContext().notifyLockedMove();
		e->accept();
		return;
	}
	// Other drags, such as one that begins on a cell, are dropped here and do not move the table.
	if (isMultiSelection() || _impl->_moveAreaPressed) {
		QGraphicsObject::mouseMoveEvent(e);
	}
}

void Table::mouseReleaseEvent(QGraphicsSceneMouseEvent *e) {
	if (e->button() == Qt::LeftButton) {
		// A selecting press hid no decorations, so this branch has none to bring back.
		if (_impl->_selectingPress) {
			_impl->_selectingPress = false;
			_impl->_selectingPressReleased.fire({});
		} else if (_impl->_moveAreaPressed
			&& !isLocked()
			&& !isMultiSelection()) {
			setDecorationsHidden(false);
		}
		// Independent of the branches above: the release of the very press that selected a locked
		// table can also ask for the unlock.
		if (isLocked()
			&& !isMultiSelection()
			&& lockIconRect().contains(e->pos())) {
			fireUnlockRequest();
		}
		// Cleared last, because the branch above still reads it.
		_impl->_moveAreaPressed = false;
	}
	QGraphicsObject::mouseReleaseEvent(e);
}

} // namespace Graphics::Item
