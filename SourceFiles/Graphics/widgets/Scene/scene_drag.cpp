/*
 * Carries out what a mouse press on the canvas began: dragging elements, resizing one, stretching
 * a selection band or panning the view. Move events apply the gesture live and run the snap and
 * edge calculations of `_impl`; the left-button release copies the gesture's state, clears it, and
 * only then finishes the band or pushes an undo command. The two handlers share flags and
 * press-time geometry such as `_movingItems`, `_pressScenePos` and `_pressItemRect`, which must be
 * set before a release is handled. Undo commands are built afterwards, from the press-time values
 * and the place the elements have reached.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Graphics/items/commands/change_size.h"
#include "Graphics/items/commands/move.h"
#include "Graphics/items/commands/table_size.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_line.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene_impl.h"
#include "Graphics/widgets/view.h"
#include "core/graphics_type.h"
#include "lang/lang_keys.h"
#include "ui/widgets/toast.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QTransform>
#include <QtGui/QVector2D>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QUndoStack>

namespace Graphics {
namespace {

constexpr auto kSettleTimeout = crl::time(300);
// Milliseconds that must pass between two pan reports, so that quick moves do not fire
// `_panOffset` for every event.
constexpr auto kPanReportInterval = qint64(51);
constexpr auto kRfidNoticeDelay = 1000;
// A move this short (scene units) is a click.
constexpr auto kMinMoveLength = 1.;

[[nodiscard]] bool HasRfid(const QList<Item::Base*> &items) {
	return std::any_of(items.begin(), items.end(), [](Item::Base *item) {
		return item->ID() == Core::GraphicsType::Rfid;
	});
}

[[nodiscard]] bool HasLocked(const QList<Item::Base*> &items) {
	return std::any_of(items.begin(), items.end(), [](Item::Base *item) {
		return item->isLocked();
	});
}

// `rect` turned back by the element's rotation about its own centre.
[[nodiscard]] QRectF Unrotated(const QRectF &rect, double rotation) {
	const auto centre = rect.center();
	// The calls reach a point in reverse order: centre to the origin, turn back, return. At 90
	// degrees a 20 by 60 rect at (0, 0), centred on (10, 30), comes out 60 by 20 at (-20, 20).
	return QTransform()
		.translate(centre.x(), centre.y())
		.rotate(-rotation)
		.translate(-centre.x(), -centre.y())
		.mapRect(rect);
}

} // namespace

void Scene::mouseMoveEvent(QGraphicsSceneMouseEvent *e) {
	_lastScenePos = e->scenePos();
	if (_movingItems && !_dragMovingList.isEmpty()) {
		// The step since the previous move event, not since the press, so it is added to the
		// position stored for the element: 10 with steps of 3 and 2 gives 13, then 15.
		const auto delta = e->scenePos() - e->lastScenePos();
		for (const auto item : getDragItemMovingList()) {
			const auto base = AsElement(item);
			if (!base
				|| base->getIsMirrorSelected()
				|| !base->allowsSceneDragMove()) {
				continue;
			}
			base->setPos(_moveStartPositions.value(item, item->pos()) + delta);
			// Read back before the snap calculation below runs, so the next step does not build on
			// a position that a snap sets there.
			_moveStartPositions[item] = base->pos();
		}
		e->accept();
	} else {
		QGraphicsScene::mouseMoveEvent(e);
	}

	if (_movingItems || _scalingItem) {
		if (_movingItems) {
			_impl->calculateMovingSnapPosition(_lastScenePos);
			_impl->calculateMovingBeyondEdge(_lastScenePos);
		}
		if (_scalingItem) {
			_impl->calculateScalingSnapPosition();
			_impl->calculateScalingBeyondEdge();
		}
		_selectedItemsChanged.fire(selectedItemList(false));
		_itemsMoved.fire({});
		_beyondEdgeTimer.cancel();
		if (!_beyondEdgeShown) {
			// A null rect asks for a repaint of the whole scene, which is needed once as the flag
			// goes up and not on each move.
			_beyondEdgeShown = true;
			update(QRectF());
		}
	} else {
		// A band needs the left button held, a press that neither an element nor a lock took, and
		// the platform's drag distance, so a slightly shaky click does not start one.
		if (!_dragAreaSelecting
			&& (e->buttons() & Qt::LeftButton)
			&& !_pressHandledByItem
			&& !_pressedLocked) {
			const auto distance = QLineF(_pressScenePos, _lastScenePos).length();
			if (distance >= QApplication::startDragDistance()) {
				_dragAreaSelecting = true;
				if (const auto pending = pendingRfidItem()) {
					pending->setSelected(false);
				}
			}
			_lockToastShown = false;
		}
		if (_pressedLocked) {
			notifyLockedMove();
		}
	}
	reportPan(e);
}

void Scene::reportPan(QGraphicsSceneMouseEvent *e) {
	if (_panning && _panTimer.isValid()) {
		const auto elapsed = _panTimer.elapsed();
		if (elapsed - _lastPanReport >= kPanReportInterval) {
			_lastPanReport = elapsed;
			_panOffset.fire(e->screenPos() - _pressScreenPos);
		}
	}
	_pressScreenPos = e->screenPos();
}

void Scene::mouseReleaseEvent(QGraphicsSceneMouseEvent *e) {
	// Taken before `_pressedTable` is cleared: the table that got the press must get the release
	// too, through the overlay or the tool view.
	const auto table = pressedTable();
	const auto overlay = std::exchange(_tableOverlayPressed, false);
	_pressedTable = nullptr;
	if (!table) {
		QGraphicsScene::mouseReleaseEvent(e);
	} else if (overlay) {
		table->dispatchOverlayMouseEvent(e, false);
	} else {
		table->dispatchToolViewMouseEvent(e, false);
	}
	QGuiApplication::restoreOverrideCursor();

	if (e->button() == Qt::LeftButton) {
		// These copies outlive the reset below, which zeroes both points and every gesture flag;
		// the band and the undo step are still worked out from them.
		const auto press = _pressScenePos;
		const auto last = _lastScenePos;
		const auto moving = _movingItems;
		const auto scaling = _scalingItem;
		const auto dragged = _dragAreaSelecting;
		const auto mirrorSource = _movingMirrorSource;
		const auto rfidPressed = _rfidPressed;
		const auto pending = pendingRfidItem();
		_dragMovingList.clear();

		_movingItems = false;
		_scalingItem = false;
		_movingMirrorSource = false;
		_pressHandledByItem = false;
		_pressedLocked = false;
		_dragAreaSelecting = false;
		_rfidPressed = false;
		_pressedItem = nullptr;
		_pressScenePos = _lastScenePos = QPointF();

		_beyondEdgeTimer.start(
			kSettleTimeout,
			Qt::CoarseTimer,
			base::Timer::Repeat::SingleShot);
		if (_verticalCentreGuide) {
			_verticalCentreGuide = false;
			update();
		}
		if (_horizontalCentreGuide) {
			_horizontalCentreGuide = false;
			update();
		}
		clearMovingItemAuxiliaryLine();
		_backgroundLines.clear();
		_moveStartPositions.clear();

		// A press on the pending RFID element that never became a band selects it alone; if it
		// ended on the edit icon of a bound element, editing is requested too.
		if (rfidPressed && !dragged && pending) {
			clearSelection(pending);
			pending->setSelected(true);
			const auto excel = dynamic_cast<Item::Excel*>(pending);
			if (excel
				&& excel->isMatchExcel()
				&& excel->mapToScene(
					excel->editIconRect()).boundingRect().contains(last)) {
				excel->requestEdit();
			}
		}
		if (_insertKind != kNoInsertKind) {
			placePendingElement(e->scenePos());
		}
		if (dragged) {
			completeBand(press, last);
		}
		if (moving) {
			recordMove(press, last, mirrorSource);
		}
		if (scaling && !recordResize()) {
			return;
		}
		if (moving || scaling) {
			_mouseReleased.fire({});
		}
	} else if (e->button() == Qt::MiddleButton) {
		_panning = false;
		if (_view) {
			_view->viewport()->setCursor(Qt::ArrowCursor);
		}
		_panTimer.invalidate();
		_lastPanReport = 0;
	}
}

void Scene::completeBand(QPointF press, QPointF last) {
	// Dragging up or left gives a negative size: (50, 40) to (10, 10) is -40 by -30, which
	// `normalized()` turns into a 40 by 30 rect at (10, 10).
	const auto found = last.isNull()
		? items(
			press,
			Qt::IntersectsItemShape,
			Qt::DescendingOrder,
			QTransform())
		: items(
			QRectF(press, QSizeF(last.x() - press.x(), last.y() - press.y())
			).normalized(),
			Qt::IntersectsItemShape,
			Qt::DescendingOrder,
			QTransform());
	const auto band = Item::CovertBaseItems(found);
	const auto selection = Item::CovertBaseItems(selectedItemList(false));

	const auto bandRfid = HasRfid(band);
	const auto selectionRfid = HasRfid(selection);
	// An RFID element banded alone with nothing selected gives no notice; banded with a second
	// element it does. Without one in the band, an RFID element already selected is enough.
	const auto rfidDue = bandRfid
		? (selectionRfid
			? (band.size() >= 2)
			: (!selection.isEmpty() || band.size() >= 2))
		: selectionRfid;

	const auto bandFree = std::any_of(band.begin(), band.end(), [](
			Item::Base *item) {
		return !item->isLocked() && item->ID() != Core::GraphicsType::Rfid;
	});
	const auto bandLocked = HasLocked(band);
	// At least one free element must be in the band: a band of locked elements alone raises no
	// error.
	const auto lockedDue = bandFree
		&& (bandLocked
			|| (HasLocked(selection) && !bandLocked && !selectionRfid));
	auto delay = 0;
	if (lockedDue) {
		itemErrorHandle(Item::ItemError::LockedMultiSelection);
		// The RFID notice waits a second behind the locked one; otherwise it comes with the next
		// pass of the event loop.
		delay = kRfidNoticeDelay;
	}
	if (!(QGuiApplication::keyboardModifiers() & Qt::ControlModifier)) {
		return;
	}
	auto selectedNow = QList<QGraphicsItem*>();
	for (const auto item : band) {
		if (item->isSelected()) {
			selectedNow.push_back(item);
		}
	}
	updateCtrlPressedAndSelectedItems(selectedNow);
	if (rfidDue) {
		// The toast parent is looked up when the notice is due.
		QTimer::singleShot(delay, [] {
			Ui::Toast::showToast(
				ToastParent(),
				tr::lng_rfid_selected_error_msg(tr::now),
				Ui::Toast::Warning);
		});
	}
}

void Scene::recordMove(QPointF press, QPointF last, bool mirrorSource) {
	if (QLineF(press, last).length() <= kMinMoveLength) {
		return;
	}
	// A drag that began on a mirror source is recorded reversed: from (10, 10) to (30, 15) gives
	// (-20, -5) instead of (20, 5).
	const auto offset = QVector2D(mirrorSource ? (press - last) : (last - press));
	const auto stack = undoStack();
	if (offset.length() <= 0.f || !stack) {
		return;
	}
	auto state = Item::Command::MoveState();
	state.items = selectedItemList(true);
	for (auto i = 0; i != state.items.size(); ++i) {
		state.offsets.push_back(offset);
	}
	const auto command = new Item::Command::DragMove(
		state,
		this,
		_undoCallback);
	// `QUndoStack::push` calls `redo()` at once, while the elements already stand where the drag
	// left them, so this has to be set before the push.
	command->setSkipRedo(true);
	stack->push(command);
}

// Returns false just for a text still being edited: nothing is recorded and the caller leaves
// without firing `_mouseReleased`. An empty selection or a missing stack records nothing either,
// but returns true.
bool Scene::recordResize() {
	const auto selected = selectedItemList(true);
	const auto stack = undoStack();
	if (selected.isEmpty() || !stack) {
		return true;
	}
	const auto item = AsElement(selected.front());
	if (const auto line = dynamic_cast<Item::Line*>(item)) {
		stack->push(new Item::Command::DragLineScale(
			line,
			_pressLine,
			_pressRotation,
			line->line(),
			line->rotation(),
			this,
			_undoCallback));
		return true;
	} else if (const auto table = dynamic_cast<Item::Table*>(item)) {
		stack->push(new Item::Command::DragTableScale(
			table,
			_pressItemRect,
			table->boundingRect(),
			_pressCellSelection,
			this,
			_undoCallback));
		return true;
	}
	const auto text = dynamic_cast<Item::Text*>(item);
	const auto control = text ? text->textControl() : nullptr;
	if (control && item->isEditingText()) {
		return false;
	}
	const auto textWidth = control ? text->textWidth() : -1.;
	const auto rotation = item->rotation();
	// Both scene rects are turned back by the same angle, so the command gets sizes and corners
	// along the element's own axes.
	const auto before = Unrotated(_pressItemRect, rotation);
	const auto after = Unrotated(item->sceneBoundingRect(), rotation);
	stack->push(new Item::Command::DragScale(
		item,
		QRectF(QPointF(), before.size()),
		QRectF(QPointF(), after.size()),
		_pressFixedWidth,
		before.topLeft(),
		after.topLeft(),
		_pressTextWidth,
		textWidth,
		this,
		_undoCallback));
	return true;
}

void Scene::clearMovingItemAuxiliaryLine() {
	_foregroundLines.clear();
	for (const auto item : itemList(false)) {
		const auto base = AsElement(item);
		if (base && base->isGuideHighlight()) {
			base->setGuideHighlight(false);
			base->update();
		}
	}
	update();
}

} // namespace Graphics
