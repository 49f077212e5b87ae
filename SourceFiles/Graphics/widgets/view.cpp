/*
 * Connects one label's scene, template and undo stack to the canvas, its rulers and bars, and to
 * the streams that outside code listens to. The constructor attaches the view to the scene, builds
 * the child widgets, subscribes to their signals and then starts the saved state; the destructor
 * cuts the subscriptions before it takes anything apart. Selection changes are handled with a
 * delay and passed on to the top bar, mirror twins, border and rulers. Most handlers stand still
 * while the scene is reloading, which is how doReplaceAllItems can swap all elements without a
 * flood of reports.
 */
#include "Graphics/widgets/view.h"

#include "Graphics/items/item_base.h"
#include "Graphics/items/item_multi_select_border.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/direct_view.h"
#include "Graphics/widgets/manage_view.h"
#include "Graphics/widgets/ruler_bar.h"
#include "Graphics/widgets/view_top_bar.h"
#include "Graphics/widgets/zoom_view.h"
#include "base/debug_log.h"
#include "lang/lang_keys.h"
#include "rpl/rpl.h"
#include "styles/style_Graphics.h"
#include "ui/widgets/toast.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QUndoStack>

namespace Graphics {
namespace {

// Past 50 commands the stack drops the oldest. Qt accepts a limit only on an empty stack, so the
// constructor sets it before anything can be pushed.
constexpr auto kUndoLimit = 50;
// In scene units at 100 percent zoom; centerMarkTolerance widens it for smaller zooms.
constexpr auto kCenterMarkTolerance = 0.4;
constexpr auto kContinuousWidthDelay = 100;

// The 16 raw bytes give two digits each, so there are no braces or dashes to strip.
[[nodiscard]] QString NewUuid() {
	return QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex());
}

} // namespace

View::View(Scene *scene, int editorKind, QWidget *parent)
: RpWidgetBase(scene, parent)
, _scene(scene)
, _undoStack(std::make_unique<QUndoStack>())
, _editorKind(editorKind)
, _uuid(NewUuid()) {
	_undoStack->setUndoLimit(kUndoLimit);
	_sceneAlive = scene;
	_scene->attachView(this);
	// Must come before subscribeToScene, which already uses the manage view created here.
	setUpCanvas();
	subscribeToScene();
	initSavedState();
}

// The parameter still owns the scene while the other constructor runs; ownership moves to the
// member only after that has succeeded.
View::View(std::unique_ptr<Scene> scene, int editorKind, QWidget *parent)
: View(scene.get(), editorKind, parent) {
	_ownedScene = std::move(scene);
}

View::Button::~Button() = default;

void View::Button::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.fillRect(rect(), Qt::red);
}

View::~View() {
	finishSavedState();
	_continuousWidthTimer.cancel();
	// Nothing the undo stack, the scene or their streams signal while they
	// go reaches this half-destroyed view or the tabs subscribed to it: an
	// undo stack emptied on its way out reports it.
	lifetime().destroy();
	QObject::disconnect(_undoStack.get(), nullptr, this, nullptr);
	// The caller has deleted its scene already, so _scene dangles and nothing below may touch it.
	if (!_sceneAlive) {
		return;
	}
	QObject::disconnect(_scene, nullptr, this, nullptr);
	_scene->detachView(this);
	// The scene holds its context menu by value: the view must not delete
	// it with its children.
	if (_scene->contextMenu().parentWidget() == this) {
		_scene->contextMenu().setParent(nullptr);
	}
	// The commands free the elements they took out of the scene, asking
	// each whether it is still in one: they go while the scene is there.
	_undoStack->clear();
	// The base class lets go of the scene first, so it is not left showing one that is being
	// freed.
	if (_ownedScene) {
		setScene(nullptr);
		_scene = nullptr;
		_ownedScene = nullptr;
	}
}

// Builds the child widgets and sets the drawing options. The manage view is raised last so that it
// lies above its siblings, and it starts hidden, as does the corner button.
void View::setUpCanvas() {
	qRegisterMetaType<Direction>("Graphics::Direction");
	setUpZoomAndRulers();
	setUpDirectView();
	_manageView = object_ptr<ManageView>(this);
	setUpResearchView();
	_cornerButton = object_ptr<Button>(this);
	_cornerButton->resize(st::cornerSize);
	_manageView->raise();
	_manageView->hide();
	_cornerButton->hide();
	_cornerButton->setClickHandler([=] {
		toggleDirection();
	});

	setRenderHint(QPainter::Antialiasing);
	setRenderHint(QPainter::SmoothPixmapTransform);
	setOptimizationFlag(QGraphicsView::DontAdjustForAntialiasing);
	// Qt then no longer restores the painter between background and items: a pen or transform
	// changed in one paint step leaks into the next unless that step puts it back.
	setOptimizationFlag(QGraphicsView::DontSavePainterState);
	setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
	setDragMode(QGraphicsView::NoDrag);
	setAcceptDrops(true);
	setAttribute(Qt::WA_MouseTracking);
	grabGesture(Qt::PinchGesture);

	// Sets the starting value; later turns update the property through the directionChanges
	// subscription.
	_scene->setProperty(
		"direct",
		QVariant::fromValue(_scene->labelTemplate()->direction()));
}

void View::drawBackground(QPainter *painter, const QRectF &rect) {
	// Painted here, not by the viewport's palette: an application style
	// sheet polishes widget palettes away. A background brush of the view
	// would replace the scene's background, the label, instead.
	painter->fillRect(rect, st::drawViewBackground->brush);
	RpWidgetBase::drawBackground(painter, rect);
}

// Ties all subscriptions to the view's lifetime or to the view as receiver, so the destructor can
// cut them together. They bind to the template the scene holds now; one put in its place later
// would not be heard.
void View::subscribeToScene() {
	_scene->labelTemplate()->directionChanges(
	) | rpl::with_next([=](Direction direction) {
		setSaved(false);
		// The rotation is relative and adds up: +90 for a turned page and -90 back give 0 again. A
		// notice without a real change of direction would leave the canvas askew.
		rotate((direction == Direction::Turned) ? 90. : -90.);
		_scene->setProperty("direct", QVariant::fromValue(direction));
	}, lifetime());
	connect(_scene, &QGraphicsScene::selectionChanged, this, [=] {
		if (!_scene->isReloading()) {
			scheduleSelectionHandling();
		}
	});
	// The scene signals this for any repaint, so countItems compares with the last count before it
	// reports.
	connect(_scene, &QGraphicsScene::changed, this, [=] {
		countItems();
	});
	_scene->cursorRequests(
	) | rpl::with_next([=](const QCursor &cursor) {
		// A custom cursor without a picture means "leave it as it is".
		if (cursor.shape() != Qt::CustomCursor) {
			viewport()->setCursor(cursor);
		}
	}, lifetime());
	_scene->scrollRequests(
	) | rpl::with_next([=](QPoint delta) {
		movePosition(delta);
	}, lifetime());
	_scene->mouseReleased(
	) | rpl::with_next([=] {
		updateContinuousLabelWidth(false);
	}, lifetime());
	_continuousWidthTimer.setCallback([=] {
		updateContinuousLabelWidth(false);
	});
	connect(_undoStack.get(), &QUndoStack::canRedoChanged, this, [=] {
		fireUndoRedoState();
	});
	connect(_undoStack.get(), &QUndoStack::canUndoChanged, this, [=] {
		fireUndoRedoState();
	});
	const auto stock = _scene->labelTemplate().get();
	stock->labelChanges(
	) | rpl::with_next([=] {
		const auto size = stock->size();
		_labelSizeChanges.fire(QSizeF(
			float(size.width()),
			float(size.height())));
	}, lifetime());

	// The subscription above handles changes, so a label that is already turned when opened gets
	// its rotation here.
	if (stock->direction() == Direction::Turned) {
		rotate(90.);
	}
	stock->labelNameChanges(
	) | rpl::with_next([=] {
		handleLabelSwitch();
	}, lifetime());
	const auto &label = stock->label();
	// Type 1 is the continuous label: its length follows the content unless isLockLabel is 1.
	if (label.labelType == 1) {
		_scene->setAdaptiveLength(label.isLockLabel != 1);
	}
	// The view listens to its own stream, so the top bar and the mirror twins are served whenever
	// handleSelection fires it.
	_selectedItemsChanges.events(
	) | rpl::with_next([=](const QList<QGraphicsItem*> &items) {
		if (_topBar) {
			_topBar->onSelectedItemsChanged(items);
		}
		selectMirrorTwins(items);
	}, lifetime());
	_scene->selectionGeometryChanges(
	) | rpl::with_next([=](const QList<QGraphicsItem*> &items) {
		if (_topBar) {
			_topBar->onSelectedItemsChanged(items);
		}
		updateRulerProjection();
	}, lifetime());
	_scene->selectionMoved(
	) | rpl::with_next([=] {
		updateCenterMarks();
	}, lifetime());
	_manageView->documentChosen(
	) | rpl::with_next([=](const QString &text) {
		replaceAllItems(text);
	}, lifetime());
}

// Both bits are read afresh for either signal: one edit gives 1, undoing it gives 2, and undoing
// one of two edits gives 3.
void View::fireUndoRedoState() {
	_undoRedoState.fire((_undoStack->canUndo() ? 1 : 0)
		+ (_undoStack->canRedo() ? 2 : 0));
}

// Both hops are bound to the view and are dropped with it. Several quick changes queue several
// passes, and each reads the selection as it is by then.
void View::scheduleSelectionHandling() {
	// Two turns later: the scene finishes its own selection work first.
	QMetaObject::invokeMethod(this, [=] {
		QTimer::singleShot(0, this, [=] {
			handleSelection();
		});
	}, Qt::QueuedConnection);
}

void View::handleSelection() {
	if (_scene->isReloading()) {
		return;
	}
	const auto selected = _scene->selectedItemList(false);
	_selectedItemsChanges.fire_copy(selected);
	// Elements selected only as mirrors do not count: an element with its mirror-selected twin
	// gives 1, so neither gets the multi-selection look and the common border stays hidden. From 2
	// on the border is shown around the selection.
	auto count = 0;
	for (const auto item : selected) {
		const auto element = dynamic_cast<Item::Base*>(item);
		if (!element || !element->getIsMirrorSelected()) {
			++count;
		}
	}
	for (const auto item : selected) {
		if (const auto element = dynamic_cast<Item::Base*>(item)) {
			element->setMultiSelection(count > 1);
		}
	}
	const auto bound = _scene->selectedItemsBoundRect(true);
	if (const auto border = _scene->selectionBorder()) {
		if (count < 2) {
			border->hide();
		} else {
			border->setRect(bound);
			border->show();
		}
	}
	updateRulerProjection();
}

void View::countItems() {
	if (_scene->isReloading()) {
		return;
	}
	const auto count = int(_scene->itemList(false).size());
	if (_itemCount != count) {
		_itemCount = count;
		_itemCountChanges.fire_copy(count);
	}
}

// Selecting a twin changes the selection and so brings another handling pass. The isSelected()
// test ends that: in the next pass the twin is selected already and nothing changes.
void View::selectMirrorTwins(const QList<QGraphicsItem*> &items) {
	for (const auto item : items) {
		const auto element = dynamic_cast<Item::Base*>(item);
		if (!element || element->mirrorId().isEmpty()) {
			continue;
		}
		const auto twin = element->mirrorPartner();
		if (twin && twin->scene() && !twin->isSelected()) {
			twin->setSelected(true);
		}
	}
}

void View::handleLabelSwitch() {
	const auto label = _scene->currentLabel();
	// The texts measure once: an adaptive length measured them already,
	// unless the bars of the current view changed the label after it.
	auto measured = false;
	if (label.labelType == 1) {
		const auto adaptive = (label.isLockLabel != 1);
		_scene->setAdaptiveLength(adaptive);
		if (adaptive) {
			updateContinuousLabelWidth(false);
			measured = true;
		}
		// Listeners may change the label in answer to these two events, so the texts are measured
		// again afterwards. The width is cut to whole units: 49.9 is sent as 49.
		if (isCurrentEditingView()) {
			const auto width = _scene->labelTemplate()->size().width();
			_adaptiveLengthChanges.fire_copy(adaptive);
			_continuousWidthChanges.fire(int(float(width)));
			measured = false;
		}
	} else {
		_scene->setAdaptiveLength(false);
	}
	if (!measured) {
		updateViewTextItem();
	}
	scheduleAutoZoom();
}

// Keeps the tolerance about equal on screen when zoomed out: 0.8 at 50 percent, 0.4 from 100
// percent up. The lower bound also keeps a zoom of 0 out of the division.
double View::centerMarkTolerance() const {
	return (_zoom >= 1 && _zoom <= 99)
		? (kCenterMarkTolerance * 100. / _zoom)
		: kCenterMarkTolerance;
}

void View::updateCenterMarks() {
	_scene->markCentres(centerMarkTolerance());
	_scene->movingItemAuxiliaryLine();
	_scene->moveItemsBeyondEdgeAuxiliaryLine();
}

// Switches between the values 0 and 1. The canvas is not rotated here; that belongs to the
// directionChanges subscription.
void View::toggleDirection() {
	const auto stock = _scene->labelTemplate();
	const auto current = int(stock->direction());
	const auto next = (current + 1 == 2) ? 0 : (current + 1);
	if (next != current) {
		stock->turn(Direction(next));
	}
}

void View::onGraphicsApplies(
		const Core::GraphicsType &type,
		const QString &text,
		bool flag) {
	// A local copy, so whatever the scene call does to it does not reach the caller's value.
	auto kind = type;
	_scene->onGraphicsApplies(kind, text, flag);
	if (_topBar) {
		// Refreshed at once, without waiting for the delayed selection handling.
		_topBar->onSelectedItemsChanged(_scene->selectedItemList(false));
	}
	updateRulerProjection();
}

// The content follows the delta, so the scroll value moves the other way: 25 with a delta of 10
// becomes 15, and 5 with the same delta stops at 0. The upper end is limited by the scroll bar
// itself.
void View::movePosition(QPoint delta) {
	if (delta.isNull()) {
		return;
	}
	const auto horizontal = horizontalScrollBar();
	horizontal->setValue(std::max(0, horizontal->value() - delta.x()));
	const auto vertical = verticalScrollBar();
	vertical->setValue(std::max(0, vertical->value() - delta.y()));
}

void View::setEditorType(int type) {
	_editorKind = type;
}

void View::setRulersShown(bool shown) {
	if (_rulersShown == shown) {
		return;
	}
	_rulersShown = shown;
	_horizontalRuler->setVisible(shown);
	_verticalRuler->setVisible(shown);
	layoutTopChrome();
}

void View::setDirectViewShown(bool shown) {
	if (_directViewShown == shown) {
		return;
	}
	_directViewShown = shown;
	_directView->setVisible(shown);
}

// Takes ownership; an empty pointer removes the bar and only lays out the rest again. The new bar
// gets the current selection immediately, as no selection change may follow to fill it.
void View::setTopBar(object_ptr<ViewTopBar> topBar) {
	_topBar = std::move(topBar);
	if (!_topBar) {
		layoutTopChrome();
		return;
	}
	if (_topBar->parentWidget() != this) {
		_topBar->setParent(this);
	}
	_topBar->move(0, 0);
	_topBar->show();
	_topBar->onSelectedItemsChanged(_scene->selectedItemList(false));
	_topBar->baseInfoChangedNotice(
	) | rpl::with_next([=](const std::tuple<int, double, double> &value) {
		_scene->baseInfoChanged(value);
		updateRulerProjection();
	}, lifetime());
	_topBar->sizeValue(
	) | rpl::with_next([=] {
		layoutTopChrome();
	}, lifetime());
	layoutTopChrome();
}

// Like the other stream getters below, this delivers only events fired after subscribing. A
// listener that needs the present state has to read it separately.
rpl::producer<QList<QGraphicsItem*>> View::selectedItemsChanges() const {
	return _selectedItemsChanges.events();
}

rpl::producer<int> View::undoRedoStateChanges() const {
	return _undoRedoState.events();
}

rpl::producer<> View::zoomChanged() const {
	return _zoomChanged.events();
}

rpl::producer<int> View::zoomValueChanges() const {
	return _zoomValueChanges.events();
}

rpl::producer<QSizeF> View::labelSizeChanges() const {
	return _labelSizeChanges.events();
}

rpl::producer<int> View::continuousWidthChanges() const {
	return _continuousWidthChanges.events();
}

rpl::producer<bool> View::adaptiveLengthChanges() const {
	return _adaptiveLengthChanges.events();
}

rpl::producer<int> View::itemCountChanges() const {
	return _itemCountChanges.events();
}

// Waits one turn, so the signal that brought the text has returned before elements are deleted.
// The scene may vanish meanwhile, hence the guarded pointer beside the timer's own tie to the
// view.
void View::replaceAllItems(const QString &text) {
	const auto scene = QPointer<QGraphicsScene>(_scene);
	QTimer::singleShot(0, this, [=] {
		if (scene) {
			doReplaceAllItems(text);
		}
	});
}

// All checks come before the first change, so a refused document leaves the label and its undo
// history as they were.
void View::doReplaceAllItems(const QString &text) {
	DEBUG_LOG(("Scene::replaceAllItems:   %1").arg(text));
	if (_scene->view() != this || _scene->isReloading()) {
		return;
	}
	auto error = std::string();
	const auto document = json11::Json::parse(text.toStdString(), error);
	if (!error.empty()) {
		LOG(("View: the chosen document is no JSON: %1"
			).arg(QString::fromStdString(error)));
		return;
	} else if (!document.is_object()
		|| !document.object_items().count("size")) {
		LOG(("View: the chosen document has no \"size\"."));
		return;
	} else if (const auto refusal = Template::longTextRefusal(document)
		; !refusal.isEmpty()) {
		Ui::Toast::showToast(ToastParent(), refusal, Ui::Toast::Failure);
		return;
	}
	// Two guards work together: the flag also holds back handlers that run later or are not
	// reached by blocked Qt signals. The earlier blocking states are kept and put back, so a
	// caller's own blocking survives.
	_scene->setReloading(true);
	const auto sceneBlocked = _scene->blockSignals(true);
	const auto viewBlocked = blockSignals(true);

	_scene->cancelExcelTextItemLoad();
	_scene->clearExcelPreviewItems();
	// Must come before the elements are deleted, as the commands refer to them. The stack's own
	// signals are not blocked, so listeners still learn that undo is no longer possible.
	_undoStack->clear();
	_scene->clearSelection();
	const auto scene = QPointer<QGraphicsScene>(_scene);
	// Guarded pointers turn null when a parent takes its children along, so no element is deleted
	// twice.
	auto elements = std::vector<QPointer<Item::Base>>();
	for (const auto item : _scene->itemList(false)) {
		elements.emplace_back(static_cast<Item::Base*>(item));
	}
	// A parent element deletes its children with itself.
	for (const auto &element : elements) {
		if (element) {
			if (element->scene()) {
				_scene->removeItem(element);
			}
			delete element.data();
		}
	}
	// The scene can go away during the deletions; then only the view's own signals are left to
	// restore.
	if (!scene) {
		blockSignals(viewBlocked);
		return;
	}
	_scene->ensureSelectionBound();
	_scene->parseLayers(document, 1.f, 1, false, false);
	_scene->clearSelection();
	_scene->update();

	_scene->blockSignals(sceneBlocked);
	blockSignals(viewBlocked);
	_scene->setReloading(false);
	// The scene's change signal comes a turn later; the new elements are
	// no change of the label's count to report.
	_itemCount = int(_scene->itemList(false).size());
}

// Only stores the percentage and asks for a refresh; it does not scale the canvas.
void View::setZoom(int zoom) {
	_zoom = zoom;
	requestRefresh();
}

// One locked element in the selection is enough for true; an empty selection gives false.
bool View::allSelectedContainLocked() const {
	const auto selected = _scene->selectedItemList(false);
	return std::any_of(selected.begin(), selected.end(), [](auto item) {
		return static_cast<Item::Base*>(item)->isLocked();
	});
}

void View::lockedNotice() {
	Ui::Toast::showToast(
		ToastParent(),
		tr::lng_existence_element_locked(tr::now),
		Ui::Toast::Warning);
}

// The length of a continuous label follows its content shortly after each
// change; the measuring is in view_direct.cpp.
void View::updateContinuousLabelWidth(bool skip) {
	if (skip || !_scene->isAdaptiveLength()) {
		return;
	}
	// The texts take their new size first, since the length measured after the delay depends on
	// them. Each call starts its own delay; calls close together are not merged.
	updateViewTextItem();
	// Bound to the view: a view that is gone measures nothing.
	QTimer::singleShot(kContinuousWidthDelay, this, [=] {
		applyContinuousLabelWidth();
	});
}

// After an undo or a redo the bar shows where the selection went.
void View::updateViewItemBaseInfo() {
	if (_topBar) {
		_topBar->onSelectedItemsChanged(_scene->selectedItemList(true));
	}
}

// Mouse interaction.

void View::mousePressEvent(QMouseEvent *e) {
	if (e->button() == Qt::LeftButton) {
		// Must be set before the base handler runs, because that is where Qt decides from the drag
		// mode whether a band starts. Other buttons leave the mode off and draw no band.
		setDragMode(QGraphicsView::RubberBandDrag);
	}
	RpWidgetBase::mousePressEvent(e);
}

void View::mouseReleaseEvent(QMouseEvent *e) {
	// The band ends in the base handler only while the view is still in
	// band mode; switched off before, it would stay drawn until a hover.
	RpWidgetBase::mouseReleaseEvent(e);
	if (e->button() == Qt::LeftButton) {
		setDragMode(QGraphicsView::NoDrag);
	}
}

rpl::producer<> View::refreshRequests() const {
	return _refreshRequests.events();
}

void View::requestRefresh() {
	_refreshRequests.fire({});
}

// Lock notices.
rpl::producer<> View::lockNotices() const {
	return _lockNotices.events();
}

void View::fireLockNotice() {
	_lockNotices.fire({});
}

} // namespace Graphics
