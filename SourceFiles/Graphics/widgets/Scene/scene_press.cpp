/*
 * Turns a mouse press into one outcome: a menu, a pan, a press on a part, scaling, a selection
 * change or a move. A left press is first read into a LeftPress; pressLeft() then tries its routes
 * in a fixed order: a button or table part, a handle, a point outside the selection, a control
 * press, and last a move by the item or the scene. The outcome stays in members such as
 * _movingItems, _scalingItem and _pressHandledByItem, next to the recorded start positions and
 * rects. Selection lists come with or without mirror twins, and each helper depends on getting the
 * right one.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Graphics/items/item_base.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_line.h"
#include "Graphics/items/item_multi_select_border.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_widget.h"
#include "Graphics/items/item_text.h"
#include "Graphics/items/item_top_button.h"
#include "Graphics/widgets/view.h"
#include "core/graphics_type.h"
#include "lang/lang_keys.h"
#include "ui/widgets/tooltip.h"
#include "ui/widgets/toast.h"
#include "Workspace/canvas_factory.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QGraphicsView>

namespace Graphics {
namespace {

constexpr auto kCableEditor = int(Workspace::EditorKind::Cable);
const auto kClipboardFormat = QStringLiteral("application/x-tavrio-qgraphicsite");

// An item that is no element gives -1, so callers can compare with Rfid or Table without a null
// check.
[[nodiscard]] int Kind(QGraphicsItem *item) {
	const auto base = AsElement(item);
	return base ? base->ID() : -1;
}

[[nodiscard]] bool AnyLocked(const QList<QGraphicsItem*> &items) {
	return std::any_of(items.begin(), items.end(), [](QGraphicsItem *item) {
		const auto base = AsElement(item);
		return base && base->isLocked();
	});
}

[[nodiscard]] bool AnyRfid(const QList<QGraphicsItem*> &items) {
	return std::any_of(items.begin(), items.end(), [](QGraphicsItem *item) {
		return Kind(item) == Core::GraphicsType::Rfid;
	});
}

[[nodiscard]] Item::Table *FirstTable(const QList<QGraphicsItem*> &items) {
	for (const auto item : items) {
		if (const auto table = dynamic_cast<Item::Table*>(item)) {
			return table;
		}
	}
	return nullptr;
}

// The layer bands of the z values: shapes and tables, pictures, the rest.
[[nodiscard]] int ZBand(double z) {
	// The cast cuts the fraction before the comparison: 1000.9 counts as 1000 and stays in band 1,
	// 1001 opens band 2, and 0.5 falls to band 0 together with zero and negative values.
	const auto value = int(z);
	return (value >= 1 && value <= 1000)
		? 1
		: (value >= 1001 && value <= 2000)
		? 2
		: (value > 2000)
		? 3
		: 0;
}

// The element an item stands for: itself, or the owner of its top button.
[[nodiscard]] Item::Base *StandsFor(QGraphicsItem *item) {
	if (const auto button = dynamic_cast<Item::ItemTopButton*>(item)) {
		return button->item();
	}
	return AsElement(item);
}

} // namespace

void Scene::mousePressEvent(QGraphicsSceneMouseEvent *e) {
	_pressScreenPos = e->screenPos();
	// The right and left handlers decide themselves whether the base class sees the event; for the
	// middle and other buttons it is passed on in every case.
	switch (e->button()) {
	case Qt::RightButton:
		pressRight(e);
		return;
	case Qt::MiddleButton:
		_panning = true;
		if (_view) {
			_view->viewport()->setCursor(Qt::PointingHandCursor);
		}
		_pressScreenPos = e->screenPos();
		_panTimer.start();
		QGraphicsScene::mousePressEvent(e);
		return;
	case Qt::LeftButton:
		pressLeft(e);
		return;
	default:
		QGraphicsScene::mousePressEvent(e);
		return;
	}
}

void Scene::pressRight(QGraphicsSceneMouseEvent *e) {
	if (_view && _view->editorKind() == kCableEditor) {
		e->accept();
		return;
	} else if (_contextMenu.isVisible() || _contextMenu.isActiveWindow()) {
		_contextMenu.close();
	}
	// A preview or print scene has neither a view nor menu actions.
	if (!_view || _contextActions.size() != 4) {
		e->accept();
		return;
	}
	const auto selected = selectedItemList(true);
	const auto selectedAll = selectedItemList(false);
	// A right press inside a lone selected table with a selected cell range opens no scene menu.
	if (selected.size() == 1
		&& Kind(selected.front()) == Core::GraphicsType::Table) {
		const auto table = dynamic_cast<Item::Table*>(selected.front());
		if (table
			&& table->shape().contains(table->mapFromScene(e->scenePos()))
			&& table->isSelectedRange()) {
			return;
		}
	}
	const auto remove = _contextActions[int(ActionType::Delete)];
	const auto cut = _contextActions[int(ActionType::Cut)];
	const auto copy = _contextActions[int(ActionType::Copy)];
	const auto paste = _contextActions[int(ActionType::Paste)];
	// With an RFID element selected, Delete is the one entry left. It is enabled without a look at
	// locks, since onContextAction() asks the view about them before acting.
	if (AnyRfid(selected)) {
		copy->setVisible(false);
		cut->setVisible(false);
		paste->setVisible(false);
		remove->setEnabled(true);
	} else {
		copy->setVisible(true);
		cut->setVisible(true);
		paste->setVisible(true);
		// Paste depends on the clipboard alone, so it is settled before the selection is looked at
		// and can be on with nothing selected.
		const auto data = QGuiApplication::clipboard()->mimeData();
		paste->setEnabled(data && data->hasFormat(kClipboardFormat));
		if (selected.isEmpty()) {
			remove->setEnabled(false);
			copy->setEnabled(false);
			cut->setEnabled(false);
		} else {
			const auto elements = Item::CovertBaseItems(selectedAll);
			// One unlocked element is enough for Delete and one copyable element for Copy, while
			// Cut needs every element, twins included, to be unlocked and cuttable. With one
			// locked element among three, Delete stays on and Cut goes off.
			remove->setEnabled(std::any_of(
				selected.begin(),
				selected.end(),
				[](QGraphicsItem *item) { return !AsElement(item)->isLocked(); }));
			copy->setEnabled(std::any_of(
				elements.begin(),
				elements.end(),
				[](Item::Base *item) { return item->isCopyable(); }));
			cut->setEnabled(std::all_of(
				elements.begin(),
				elements.end(),
				[](Item::Base *item) {
					return !item->isLocked() && item->isCuttable();
				}));
		}
	}
	// A child widget of the view rather than a popup: the scene closes it
	// on the next press and when it loses focus.
	_contextMenu.setParent(_view);
	_contextMenu.setAttribute(Qt::WA_TranslucentBackground);
	// The position is converted to the view's coordinates because the menu is the view's child.
	_contextMenu.exec(_view->mapFromGlobal(e->screenPos()));
	e->accept();
}

// What a left press finds under it, read once before anything reacts.
struct Scene::LeftPress {
	QPointF pos;
	bool control = false;
	// Mirror twins are left out of selected and kept in selectedAll: one element selected together
	// with its twin gives sizes 1 and 2.
	QList<QGraphicsItem*> selected;
	QList<QGraphicsItem*> selectedAll;
	bool pressOnSelected = false;
	// Counted without twins, so an element and its twin are not a multiple selection.
	bool multiSelected = false;
	bool handleHit = false;
	bool moveAreaHit = false;
	// Measured on the united rect of the selection, so it can hold in the gap between two selected
	// elements, where pressOnSelected does not.
	bool inSelectionArea = false;
	bool selectionLocked = false;
	// The items under the press in the order they take it.
	QList<QGraphicsItem*> ordered;
};

QList<QGraphicsItem*> Scene::itemsAtPress(QPointF pos) const {
	return items(pos, Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform());
}

void Scene::pressLeft(QGraphicsSceneMouseEvent *e) {
	// A press with the menu open just closes it and has no effect on the elements.
	if (_contextMenu.isVisible()) {
		_contextMenu.close();
		e->accept();
		return;
	}
	const auto control = (e->modifiers() & Qt::ControlModifier) != 0;
	if (control) {
		e->ignore();
	}
	const auto press = readLeftPress(e->scenePos(), control);
	// Comes before the press position is stored, so a press taken by a button or table part leaves
	// _pressScenePos and _lastScenePos as they were.
	if (pressTakenByPart(e, press.ordered)) {
		return;
	}
	_pressScenePos = _lastScenePos = press.pos;
	if (press.handleHit) {
		pressHandle(e, press);
		return;
	} else if (!press.inSelectionArea && !press.moveAreaHit) {
		pressOutsideSelection(e, press);
		return;
	} else if (control) {
		controlPressOnElement(
			e,
			press.ordered,
			press.selected,
			press.selectedAll,
			press.selectionLocked);
		return;
	}
	const auto groupPress = press.inSelectionArea
		&& press.pressOnSelected
		&& press.multiSelected;
	// No move area was hit, so the earlier checks leave inSelectionArea true here and
	// _pressHandledByItem is set. The element deals with the press itself and the scene moves
	// nothing.
	if (!press.moveAreaHit && !groupPress) {
		_pressHandledByItem = press.inSelectionArea;
		QGraphicsScene::mousePressEvent(e);
		return;
	}
	// Set in advance: topElementLetsSceneMove() and startGroupMove() take it back when the pressed
	// elements may not be moved by the scene.
	_movingItems = true;
	if (press.moveAreaHit
		&& !press.inSelectionArea
		&& !press.selectedAll.isEmpty()) {
		keepOnlyPressedSelected(press);
	}
	if (press.moveAreaHit && !topElementLetsSceneMove(e, press)) {
		return;
	}
	// Runs after the check of the top element, so for a group its ruling on _movingItems replaces
	// the one made for that single element.
	if (groupPress) {
		startGroupMove(press);
	}
	QGraphicsScene::mousePressEvent(e);
}

// Not a pure read: the hit tests store _pressedPart and _movingMirrorSource, and pressOrder() may
// raise an element. That one stays last because new z values would change the order in which the
// other tests meet the items.
Scene::LeftPress Scene::readLeftPress(QPointF pos, bool control) {
	auto result = LeftPress();
	result.pos = pos;
	result.control = control;
	result.selected = selectedItemList(true);
	result.selectedAll = selectedItemList(false);
	result.pressOnSelected = pressHitsSelection(pos, result.selectedAll);
	result.multiSelected = (result.selected.size() >= 2);
	result.handleHit = pressHitsHandle(pos);
	result.moveAreaHit = pressHitsMoveArea(pos);
	result.inSelectionArea = selectionAreaContains(pos, result.selectedAll);
	result.selectionLocked = AnyLocked(result.selected);
	result.ordered = pressOrder(pos);
	return result;
}

bool Scene::pressHitsSelection(
		QPointF pos,
		const QList<QGraphicsItem*> &selectedAll) {
	auto hits = itemsAtPress(pos);
	// The border spans the whole selection, so it would turn up among the hits for points between
	// the elements.
	hits.removeAll(_selectionBorder);
	// Inside the painted selection the topmost RFID hit is taken out, so it can't by itself make
	// the press count as one on the selection.
	if (selectedItemsBoundRect(true).intersected(sceneRect()).contains(pos)) {
		const auto rfid = std::find_if(hits.begin(), hits.end(), [](auto i) {
			return Kind(i) == Core::GraphicsType::Rfid;
		});
		if (rfid != hits.end()) {
			hits.erase(rfid);
		}
	}
	const auto result = std::any_of(
		hits.begin(),
		hits.end(),
		[&](QGraphicsItem *item) { return selectedAll.contains(item); });
	if (result) {
		for (const auto item : hits) {
			if (!selectedAll.contains(item) && AsElement(item)) {
				item->setSelected(false);
			}
		}
	}
	return result;
}

// Asks the topmost element only: if the press misses its handles, a handle of an element below is
// not tried. _pressedPart changes on a hit alone and otherwise keeps its last value.
bool Scene::pressHitsHandle(QPointF pos) {
	for (const auto item : itemsAtPress(pos)) {
		if (const auto base = AsElement(item)) {
			// hitNodeTest() takes the element's own coordinates, while hitMoveAreaTest() takes
			// scene ones.
			if (const auto part = base->hitNodeTest(base->mapFromScene(pos))) {
				_pressedPart = part;
				return true;
			}
			return false;
		}
	}
	return false;
}

// Unlike the handle test this goes on downwards until some element's move area is hit. A top
// button answers for its owner.
bool Scene::pressHitsMoveArea(QPointF pos) {
	for (const auto item : itemsAtPress(pos)) {
		const auto base = StandsFor(item);
		if (base && base->hitMoveAreaTest(pos)) {
			_movingMirrorSource = base->getIsMirrorSelected()
				&& !base->mirrorId().isEmpty();
			return true;
		}
	}
	return false;
}

bool Scene::selectionAreaContains(
		QPointF pos,
		const QList<QGraphicsItem*> &selectedAll) const {
	const auto elements = Item::CovertBaseItems(selectedAll);
	const auto withTwin = (elements.size() == 2)
		&& (elements[0]->getIsMirrorSelected()
			|| elements[1]->getIsMirrorSelected());
	// For a twin pair each element is tested alone, because a united rect would take in the space
	// between them. With one at x 0 to 10 and its twin at 50 to 60, a press at 30 is inside the
	// union but on neither.
	if (withTwin) {
		return std::any_of(elements.begin(), elements.end(), [&](
				Item::Base *element) {
			return element->hitMoveAreaTest(pos);
		});
	}
	auto area = QRectF();
	for (const auto element : elements) {
		area |= (element->ID() == Core::GraphicsType::Rfid)
			? element->mapToScene(element->rect()).boundingRect()
			: PaintedInScene(element);
	}
	return area.contains(pos) && !selectedAll.isEmpty();
}

QList<QGraphicsItem*> Scene::pressOrder(QPointF pos) {
	// Through the transparent part of an element the opaque one below it
	// in the same band takes the press.
	auto result = QList<QGraphicsItem*>();
	auto deferred = QList<QGraphicsItem*>();
	for (const auto item : itemsAtPress(pos)) {
		const auto base = AsElement(item);
		if (!base) {
			result.push_back(item);
			continue;
		} else if (base->isTouchedOnTransparentArea(base->mapFromScene(pos))) {
			deferred.push_back(item);
			continue;
		} else if (!deferred.isEmpty()) {
			// A deferred element yields only within its band. A transparent hit at z 2500 lets an
			// opaque one at 2300 go first, as both are in band 3, but stays ahead of an opaque one
			// at 500 in band 1.
			if (ZBand(base->zValue()) < ZBand(deferred.back()->zValue())) {
				result.append(deferred);
				deferred.clear();
			} else if (!base->isLocked()) {
				// The opaque element that wins is brought to the front now, so the next press
				// finds it on top. A locked one still takes the press but keeps its place.
				raiseWithTwin(base);
			}
		}
		result.push_back(item);
	}
	result.append(deferred);
	return result;
}

// Each kind of part gets its own pass over the whole list, so kind outranks stacking: a visible
// top button wins over an Excel edit icon even when the button lies lower.
bool Scene::pressTakenByPart(
		QGraphicsSceneMouseEvent *e,
		const QList<QGraphicsItem*> &ordered) {
	const auto pos = e->scenePos();
	for (const auto item : ordered) {
		const auto button = dynamic_cast<Item::ItemTopButton*>(item);
		if (button && button->isVisible()) {
			e->accept();
			// sendEvent() delivers straight to the button, so the item position has to be mapped
			// to the button's coordinates by hand.
			e->setPos(button->mapFromScene(pos));
			sendEvent(button, e);
			return true;
		}
	}
	for (const auto item : ordered) {
		const auto excel = dynamic_cast<Item::Excel*>(item);
		if (excel && excel->isEditIconHit(excel->mapFromScene(pos))) {
			QGraphicsScene::mousePressEvent(e);
			return true;
		}
	}
	// A table's overlay and tool view take their own presses; the table
	// that took one gets the release too.
	const auto tableOf = [](QGraphicsItem *item) -> Item::Table* {
		// Starts at the item itself and climbs through its parents, so a press on a child of a
		// table finds that table.
		for (auto i = item; i; i = i->parentItem()) {
			if (const auto table = dynamic_cast<Item::Table*>(i)) {
				return table;
			}
		}
		return nullptr;
	};
	for (const auto item : ordered) {
		const auto table = tableOf(item);
		if (table && table->dispatchOverlayMouseEvent(e, true)) {
			_pressedTable = table;
			// Records which of the two took the press: true for the overlay, false for the tool
			// view in the loop below.
			_tableOverlayPressed = true;
			e->accept();
			return true;
		}
	}
	for (const auto item : ordered) {
		const auto table = tableOf(item);
		if (table && table->dispatchToolViewMouseEvent(e, true)) {
			_pressedTable = table;
			_tableOverlayPressed = false;
			e->accept();
			return true;
		}
	}
	return false;
}

void Scene::pressHandle(QGraphicsSceneMouseEvent *e, const LeftPress &press) {
	// A handle of a twin answers while no source is selected: there is
	// nothing to record, so nothing scales.
	if (!press.selected.isEmpty()) {
		_scalingItem = true;
		// Only the topmost element of the selection is recorded, as the list runs from top to
		// bottom.
		recordScalingStart(AsElement(press.selected.front()));
	}
	QGraphicsScene::mousePressEvent(e);
}

void Scene::pressOutsideSelection(
		QGraphicsSceneMouseEvent *e,
		const LeftPress &press) {
	if (press.control) {
		updateCtrlPressedAndSelectedItems(press.ordered);
		return;
	}
	for (const auto item : press.selected) {
		const auto base = AsElement(item);
		// A selected table is passed over here and left as it is.
		if (base->ID() == Core::GraphicsType::Table) {
			continue;
		}
		base->setSelected(false);
		base->setMultiSelection(false);
		// Twins are missing from press.selected, so each is cleared through its partner; otherwise
		// it would stay selected alone.
		if (const auto twin = base->mirrorPartner()) {
			twin->setSelected(false);
			twin->setMultiSelection(false);
		}
	}
	QGraphicsScene::mousePressEvent(e);
}

// The first selected element under the press stays selected and the others are dropped; if none is
// there, the selection ends up empty. An element also counts as pressed when its top button is
// hit, since the button, not the element, may be the listed item.
void Scene::keepOnlyPressedSelected(const LeftPress &press) {
	const auto &ordered = press.ordered;
	const auto &selectedAll = press.selectedAll;
	const auto under = [&](QGraphicsItem *item) {
		if (ordered.contains(item)) {
			return true;
		}
		const auto base = AsElement(item);
		return base && std::any_of(
			ordered.begin(),
			ordered.end(),
			[&](QGraphicsItem *other) {
				const auto button = dynamic_cast<Item::ItemTopButton*>(other);
				return button
					&& button->item() == base
					&& base->hitMoveAreaTest(press.pos);
			});
	};
	const auto kept = std::find_if(selectedAll.begin(), selectedAll.end(), under);
	for (const auto item : selectedAll) {
		if (kept == selectedAll.end() || item != *kept) {
			item->setSelected(false);
		}
	}
	if (kept != selectedAll.end()) {
		(*kept)->setSelected(true);
	}
}

// Returning false ends the press at once. Returning true lets it go on to the base class, even
// where _movingItems has been cleared, so the element can still react. The first matching branch
// decides: a text being edited is treated as such even if it is also locked.
bool Scene::topElementLetsSceneMove(
		QGraphicsSceneMouseEvent *e,
		const LeftPress &press) {
	const auto &ordered = press.ordered;
	const auto first = std::find_if(ordered.begin(), ordered.end(), [](
			QGraphicsItem *item) {
		return AsElement(item) != nullptr;
	});
	const auto top = (first != ordered.end()) ? AsElement(*first) : nullptr;
	const auto table = dynamic_cast<Item::Table*>(top);
	if (!top) {
	} else if (top->ID() == Core::GraphicsType::Text && top->isEditingText()) {
		_movingItems = false;
		_pressHandledByItem = true;
		e->ignore();
	} else if (top->ID() == Core::GraphicsType::Table
		&& table
		&& table->isEditing()
		&& !table->hitMoveAreaTest(press.pos)) {
		_movingItems = false;
		_pressHandledByItem = true;
		e->accept();
		return false;
	} else if (top->isLocked()) {
		_movingItems = false;
		_pressedLocked = true;
	} else if (top->isRfidItem()) {
		_movingItems = false;
		_rfidPressed = (top->flags() & QGraphicsItem::ItemIsSelectable);
		// A single selectable RFID element is kept in _pressedItem and the press stops here. As
		// part of a pressed group it goes on to startGroupMove() instead.
		if (_rfidPressed && !(press.pressOnSelected && press.multiSelected)) {
			_pressedItem = top;
			top->setCursor(Qt::ArrowCursor);
			e->ignore();
			return false;
		}
	} else if (!top->allowsSceneDragMove()) {
		_movingItems = false;
		_pressHandledByItem = true;
		e->ignore();
	}
	return true;
}

void Scene::startGroupMove(const LeftPress &press) {
	// Override cursors are stacked by Qt, so this one needs its own restoreOverrideCursor() when
	// the move ends.
	QGuiApplication::setOverrideCursor(Qt::ClosedHandCursor);
	_dragMovingList.clear();
	// The moving list includes twins, while start positions are stored for the elements without
	// them.
	for (const auto element : Item::CovertBaseItems(press.selectedAll)) {
		_dragMovingList.push_back(element);
	}
	if (_view) {
		// Keeps the view from starting its own drag, such as a rubber band, during the move.
		_view->setDragMode(QGraphicsView::NoDrag);
	}
	for (const auto item : press.selected) {
		_moveStartPositions[item] = item->pos();
	}
	_movingMirrorSource = false;
	const auto moving = getDragItemMovingList();
	// One locked element, twins included, holds the whole group in place. Otherwise a single
	// element that allows a scene drag is enough to start the move.
	if (AnyLocked(moving)) {
		_movingItems = false;
		_pressedLocked = true;
	} else if (std::any_of(
			moving.begin(),
			moving.end(),
			[](QGraphicsItem *item) {
				const auto base = AsElement(item);
				return base && base->allowsSceneDragMove();
			})) {
		_movingItems = true;
	} else {
		_movingItems = false;
		_pressHandledByItem = true;
	}
}

void Scene::controlPressOnElement(
		QGraphicsSceneMouseEvent *e,
		const QList<QGraphicsItem*> &ordered,
		const QList<QGraphicsItem*> &selected,
		const QList<QGraphicsItem*> &selectedAll,
		bool selectionLocked) {
	const auto pos = e->scenePos();
	// Leaves the selection as it is: the selected element comes to the front and the press goes on
	// to the items.
	const auto raiseSelected = [&] {
		if (const auto base = AsElement(selectedAll.front())) {
			raiseWithTwin(base);
		}
		QGraphicsScene::mousePressEvent(e);
	};
	const auto elements = Item::CovertBaseItems(ordered);
	const auto table = FirstTable(ordered);
	// A lone selected table pressed outside its move area gets the press itself, so control can
	// act inside the table instead of toggling its selection.
	if (selectedAll.size() == 1
		&& table
		&& table->isSelected()
		&& !table->hitMoveAreaTest(pos)) {
		raiseSelected();
		return;
	}
	const auto found = std::find_if(
		elements.begin(),
		elements.end(),
		[&](Item::Base *item) { return item->hitMoveAreaTest(pos); });
	if (found == elements.end()) {
		QGraphicsScene::mousePressEvent(e);
		return;
	}
	const auto target = *found;
	const auto targetTable = dynamic_cast<Item::Table*>(target);
	if (targetTable
		&& targetTable->isSelectedRange()
		&& selectedAll.size() == 1) {
		raiseSelected();
		return;
	}
	const auto targetRfid = (target->ID() == Core::GraphicsType::Rfid);
	// RFID elements are not selected together with others: with a text selected, pressing an RFID
	// element compares true with false and shows the toast. An empty selection accepts either.
	if ((targetRfid != AnyRfid(selected)) && !selected.isEmpty()) {
		Ui::Toast::showToast(
			ToastParent(),
			tr::lng_rfid_selected_error_msg(tr::now),
			Ui::Toast::Warning);
		return;
	} else if ((target->isLocked() != selectionLocked) && !selected.isEmpty()) {
		itemErrorHandle(Item::ItemError::LockedMultiSelection);
		return;
	}
	// Passes the target alone, so elements beneath it are not toggled as well.
	updateCtrlPressedAndSelectedItems({ target });
}

void Scene::recordScalingStart(Item::Base *item) {
	_pressItemRect = item->sceneBoundingRect();
	if (const auto text = dynamic_cast<Item::Text*>(item)) {
		_pressFixedWidth = text->isFixedWidth();
		// -1 records that the text has no text control and therefore no width to return to.
		_pressTextWidth = text->textControl() ? text->textWidth() : -1.;
	}
	if (const auto line = dynamic_cast<Item::Line*>(item)) {
		_pressLine = line->line();
		_pressRotation = line->rotation();
	}
	if (const auto table = dynamic_cast<Item::Table*>(item)) {
		_pressCellSelection.clear();
		if (const auto grid = table->tableWidget()) {
			for (auto row = 0; row != grid->rowCount(); ++row) {
				for (auto column = 0; column != grid->columnCount(); ++column) {
					// The column takes the upper 32 bits and the row the lower ones, so each cell
					// has its own key: row 3, column 2 gives 2 * 2^32 + 3 = 8589934595.
					const auto key = (qint64(column) << 32) | quint32(row);
					const auto cell = grid->item(row, column);
					const auto value = cell
						? cell->data(Item::CellInitDrawRole)
						: QVariant();
					// A missing cell, or one without the role set, is recorded as false.
					_pressCellSelection[key] = value.isValid()
						&& value.toBool();
					if (cell) {
						cell->setData(Item::CellInitDrawRole, false);
					}
				}
			}
		}
		// Replaces the scene rect stored above: for a table _pressItemRect is in the table's own
		// coordinates.
		_pressItemRect = table->boundingRect();
	}
}

// The value is worked out once and shared. With both at 3 and a layer top of 5 the element goes to
// 6; a separate calculation for the twin would then give 7 and split the pair.
void Scene::raiseWithTwin(Item::Base *item) {
	const auto z = calculateBringForwardZValue(item);
	item->setZValue(z);
	if (const auto twin = item->mirrorPartner()) {
		twin->setZValue(z);
	}
}

// Tests against _pressScenePos, so that has to be set first, as pressLeft() does. A twin follows
// its partner in both the list and the selected flag.
void Scene::updateCtrlPressedAndSelectedItems(QList<QGraphicsItem*> items) {
	for (const auto item : items) {
		const auto base = AsElement(item);
		if (!base || !base->hitMoveAreaTest(_pressScenePos)) {
			continue;
		}
		const auto twin = base->mirrorPartner();
		if (_ctrlSelected.contains(base) && base->isSelected()) {
			_ctrlSelected.removeOne(base);
			base->setSelected(false);
			if (twin) {
				_ctrlSelected.removeOne(twin);
				twin->setSelected(false);
			}
		} else if (_ctrlSelected.contains(base)) {
			_ctrlSelected.push_back(base);
			base->setSelected(true);
			if (twin) {
				_ctrlSelected.push_back(twin);
				twin->setSelected(true);
			}
		} else {
			_ctrlSelected.push_back(base);
			if (!base->isSelected()) {
				base->setSelected(true);
			}
			if (twin) {
				if (!_ctrlSelected.contains(twin)) {
					_ctrlSelected.push_back(twin);
				}
				if (!twin->isSelected()) {
					twin->setSelected(true);
				}
			}
		}
	}
	// Goes over the whole list, not just the elements passed in, so tables picked by earlier
	// control presses also lose their open cell editor, cell selection and tool view.
	for (const auto item : _ctrlSelected) {
		const auto table = dynamic_cast<Item::Table*>(item);
		const auto grid = table ? table->tableWidget() : nullptr;
		if (!grid) {
			continue;
		}
		const auto current = grid->currentItem();
		if (current && grid->isPersistentEditorOpen(current)) {
			grid->closePersistentEditor(current);
		}
		grid->clearSelection();
		grid->showToolView(false);
	}
}

// A null keep deselects everything. Twins are included, so the twin of the kept element is
// deselected too.
void Scene::clearSelection(QGraphicsItem *keep) {
	for (const auto item : itemList(false)) {
		if (item != keep) {
			item->setSelected(false);
		}
	}
}

QList<QGraphicsItem*> Scene::getDragAreaItems() const {
	// normalized() allows a drag in any direction: from (50, 50) to (10, 20) the raw size is
	// negative, and the result starts at (10, 20) and is 40 wide and 30 high.
	const auto band = QRectF(_pressScenePos, _lastScenePos).normalized();
	const auto candidates = _lastScenePos.isNull()
		? items(
			_pressScenePos,
			Qt::IntersectsItemShape,
			Qt::DescendingOrder,
			QTransform())
		: items(
			band,
			Qt::IntersectsItemShape,
			Qt::DescendingOrder,
			QTransform());
	auto result = QList<QGraphicsItem*>();
	for (const auto item : candidates) {
		const auto base = AsElement(item);
		// Meeting the band with the shape is not enough; the painted rect must meet it too. The
		// band is mapped to the element's coordinates, and for a rotated element its bounding rect
		// is used.
		if (base
			&& base->paintRect().intersects(
				base->mapFromScene(band).boundingRect())) {
			result.push_back(item);
		}
	}
	return result;
}

rpl::lifetime Scene::holdRulerProjection() {
	return _view ? _view->holdRulerProjection() : rpl::lifetime();
}

// For a twin pair the result is the rect of one element, not of both: the source when firstNotTwin
// is set, otherwise the pressed one, or an empty rect if neither is pressed.
QRectF Scene::selectedItemsBoundRect(bool firstNotTwin) const {
	const auto elements = Item::CovertBaseItems(selectedItemList(false));
	const auto withTwin = (elements.size() == 2)
		&& (elements[0]->getIsMirrorSelected()
			|| elements[1]->getIsMirrorSelected());
	if (withTwin) {
		for (const auto element : elements) {
			if (firstNotTwin
				? !element->getIsMirrorSelected()
				: element->isPressed()) {
				return PaintedInScene(element);
			}
		}
		return QRectF();
	}
	auto result = QRectF();
	for (const auto element : elements) {
		result |= PaintedInScene(element);
	}
	return result;
}

void Scene::updateSelectionBound() {
	if (!_selectionBorder) {
		return;
	}
	const auto elements = Item::CovertBaseItems(selectedItemList(false));
	const auto withTwin = (elements.size() == 2)
		&& (elements[0]->getIsMirrorSelected()
			|| elements[1]->getIsMirrorSelected());
	// A twin pair counts as one element, so it gets no group border; nor does a selection of fewer
	// than two.
	if (withTwin || elements.size() < 2) {
		_selectionBorder->hide();
		return;
	}
	_selectionBorder->setRect(selectedItemsBoundRect(true));
	_selectionBorder->show();
}

// The first unlocked element is taken without a comparison; after that better(current, candidate)
// returning true lets the candidate replace it. With left edges 30, 10 and 20 and a test for
// "further left", the result is the one at 10. A strict test keeps the topmost on a tie, and null
// means nothing unlocked is selected.
Item::Base *Scene::findMatchUnLockItem(
		std::function<bool(const Item::Base*, const Item::Base*)> better) const {
	auto result = (Item::Base*)nullptr;
	for (const auto item : selectedItemList(true)) {
		const auto base = AsElement(item);
		if (!base || base->isLocked()) {
			continue;
		} else if (!result || better(result, base)) {
			result = base;
		}
	}
	return result;
}

QRectF Scene::selectionUnLockArea() const {
	auto result = QRectF();
	for (const auto item : selectedItemList(true)) {
		const auto base = AsElement(item);
		if (base && !base->isLocked()) {
			result |= PaintedInScene(base);
		}
	}
	return result;
}

void Scene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *e) {
	// Qt sends a double click in place of the second quick press, so with control held it is
	// swallowed before any item can react to it.
	if (e->button() == Qt::LeftButton
		&& (e->modifiers() & Qt::ControlModifier)) {
		e->accept();
		return;
	}
	QGraphicsScene::mouseDoubleClickEvent(e);
}

void Scene::focusOutEvent(QFocusEvent *e) {
	QGraphicsScene::focusOutEvent(e);
	_contextMenu.close();
}

void Scene::contextMenuEvent(QGraphicsSceneContextMenuEvent *e) {
	if (_view && _view->editorKind() == kCableEditor) {
		e->accept();
		return;
	}
	QGraphicsScene::contextMenuEvent(e);
}

void Scene::itemErrorHandle(Item::ItemError error) {
	if (error != Item::ItemError::LockedMultiSelection) {
		// While an area is being selected the flag holds back repeats, so the toast doesn't come
		// up again for every locked element met. Outside of that each call shows it.
		return;
	} else if (_dragAreaSelecting && _lockToastShown) {
		return;
	}
	Ui::Toast::showToast(
		ToastParent(),
		tr::lng_item_error_not_support_multi_selection(tr::now),
		Ui::Toast::Warning);
	_lockToastShown = true;
}

Item::Base *Scene::pendingRfidItem() const {
	const auto item = _pressedItem.data();
	// The element may have been deleted or taken out of the scene since the press; both cases give
	// null. pressedTable() follows the same rule.
	return (item && item->scene() == this) ? item : nullptr;
}

Item::Table *Scene::pressedTable() const {
	const auto table = _pressedTable.data();
	return (table && table->scene() == this) ? table : nullptr;
}

} // namespace Graphics
