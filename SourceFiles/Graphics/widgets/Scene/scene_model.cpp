/*
 * Builds a label scene from a template and a document and keeps it in step with both. Constructors
 * run setUp() first, since the selection border, the default colour and the scene-rect handler
 * must exist before the rect is set and items are added. init() then parses the layers and
 * subscribes to the template; for data row 0 it goes on to the context menu, the data streams and
 * the guide timers. Menu actions fire into a stream that ends in onContextAction(). The rest
 * answers queries over the elements, listed topmost first, and works out stacking values.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_multi_select_border.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "Database/global.h"
#include "ui/widgets/popup_host.h"
#include "base/assertion.h"
#include "core/dots_per_millimetre.h"
#include "lang/lang_keys.h"
#include "rpl/rpl.h"
#include "styles/style_Graphics.h"
#include "styles/style_basic.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/toast.h"
#include "ui/widgets/widget_paint.h"

#include <QtWidgets/QAction>

#include <algorithm>

namespace Graphics {
namespace {

// Six halvings of the scene area give at most 2^6 = 64 cells. A depth of 0 would hand the choice
// back to Qt, which derives it from the item count.
constexpr auto kIndexDepth = 6;

// A QPointer, so a test widget that is destroyed early reads as null in ToastParent() instead of
// dangling.
QPointer<QWidget> TestToastParent;

using Ui::px;

// arg() fills the lowest numbered marker still left, so the order of the chain decides which size
// goes where, not the order in the text. px(2) fills %1, the menu border; px(32) comes sixth and
// fills %6, the item height; px(14) comes last and fills %7, the font size, although %7 stands
// first in the string.
[[nodiscard]] QString MenuStyleSheet() {
	return QString("QMenu {   background: #FFFFFF;   color: #1F2124;   "
		"font-size: %7px;   border:%1px solid #F7F7F7;   "
		"border-radius: %4px;   padding: %5px %4px %5px %4px;}"
		"QMenu::item {   padding: 0px %3px 0px %3px;   height: %6px;}"
		"QMenu::item:enabled {color: #1F2124 !important;}"
		"QMenu::item:disabled {color: #949596 !important;}"
		"QMenu::item:selected {background-color: #F7F7F7;}"
		"QMenu::separator {   height: 1px;   "
		"background-color: transparent;    background-position: center;   "
		"background-repeat: no-repeat;   margin: %2px 0 %2px 0;   "
		"border-top: 1.5px dashed #E6EBE9;}"
	).arg(px(2)).arg(px(3)).arg(px(6)).arg(px(8)).arg(px(12)).arg(px(32)
	).arg(px(14));
}

// The result holds nothing but Item::Base objects, which is what lets callers such as
// allSelectedContainLocked() use static_cast on the entries. The order is topmost first, so
// front() is the highest match.
[[nodiscard]] QList<QGraphicsItem*> Elements(
		const QGraphicsScene *scene,
		bool withoutMirrors,
		bool selectedOnly) {
	auto result = QList<QGraphicsItem*>();
	for (const auto item : scene->items(Qt::DescendingOrder)) {
		const auto base = dynamic_cast<Item::Base*>(item);
		if (!base
			|| (withoutMirrors && base->getIsMirrorSelected())
			|| (selectedOnly && !base->isSelected())) {
			continue;
		}
		result.push_back(item);
	}
	return result;
}

} // namespace

std::map<ToolBar::Index, Scene::Method> Scene::_methods;

// With an application running, a popup host and its main widget are required and asserted. Without
// one the result is the widget set for tests, or null when none is set.
QWidget *ToastParent() {
	if (Global::hasApplication()) {
		const auto host = Ui::PopupHost::Current();
		AssertCustom(host != nullptr, "\"PopupHost::Current() != nullptr\"");
		const auto main = host->mainWidget();
		AssertCustom(main != nullptr, "\"mainWidget() != nullptr\"");
		return main;
	}
	return TestToastParent.data();
}

void SetToastParentForTests(QWidget *widget) {
	TestToastParent = widget;
}

// Does not call init(), so the scene starts without document elements and without menu actions;
// pressRight() checks for the latter.
Scene::Scene(std::shared_ptr<Template> labelTemplate, QObject */*parent*/)
: QGraphicsScene(nullptr)
, _labelTemplate(std::move(labelTemplate)) {
	setUp();
	setSceneRect(_labelTemplate->rect(int(Core::kDotsPerInch)));
	_currentLabel = _labelTemplate->label();
	addItem(_selectionBorder);
	applySelectColorName();
}

// The last two flags change places in the delegated call: this signature ends in printFlag,
// keepPlaceholders and the other in keepPlaceholders, printFlag. Both are bool, so the compiler
// would not notice a mix-up.
Scene::Scene(
	std::shared_ptr<Template> labelTemplate,
	const json11::Json &document,
	float scale,
	int row,
	std::shared_ptr<QPixmap> background,
	bool preview,
	bool print,
	QObject */*parent*/,
	bool printFlag,
	bool keepPlaceholders)
: Scene(
	std::move(labelTemplate),
	LabelDocument::ReadLenient(document),
	scale,
	row,
	std::move(background),
	preview,
	print,
	keepPlaceholders,
	printFlag) {
}

Scene::Scene(
	std::shared_ptr<Template> labelTemplate,
	const LabelDocument &document,
	float scale,
	int row,
	std::shared_ptr<QPixmap> background,
	bool preview,
	bool print,
	bool keepPlaceholders,
	bool printFlag)
: QGraphicsScene(nullptr)
, _printFlag(printFlag)
, _labelTemplate(std::move(labelTemplate))
, _keepPlaceholderTexts(keepPlaceholders)
, _printScene(print)
, _previewScene(preview)
, _background(std::move(background)) {
	setUp();
	// Has to come before templateRect(), which multiplies the base dpi by _scale: at 0.5 the
	// template is asked for its rect at half the dpi, cut to a whole number.
	_scale = scale;
	setSceneRect(templateRect());
	_currentLabel = _labelTemplate->label();
	addItem(_selectionBorder);
	init(document, _scale, row);
	applySelectColorName();
	// init() returns before its own updateBackground() for rows above 0, so a preview of such a
	// row gets its background here.
	if (_previewScene) {
		updateBackground();
	}
}

void Scene::setUp() {
	// The tree index puts each element in every cell it crosses, and its
	// depth grows with the element count: a label of 50,000 lines took
	// 2 GB and 20 s to its first paint. A shallow tree bounds that and
	// still keeps the stacking order items() gives.
	setBspTreeDepth(kIndexDepth);
	_selectionBorder = new Item::MultiSelectBorder();
	_undoCallback = [=](int id, Item::Command::Action action) {
		onUndoCommandCallback(id, action);
	};
	// _selectionColour doesn't own what it points to: the style's colour here, or
	// _customSelectionColour once setElementSelectColor() has run.
	_selectionColour = st::itemBorder.fg.get();
	connect(this, &QGraphicsScene::sceneRectChanged, [=] {
		_initialTextPixelSize = 0;
		_initialItemHeightLimit = 0.;
		refreshRfidItemSize(sceneRect());
	});
}

// Reads _currentLabel, so it has to follow that assignment. An empty name, or one that QColor
// can't parse, leaves the colour from setUp() in place.
void Scene::applySelectColorName() {
	const auto name = _currentLabel.elementSelectColor;
	if (name.isEmpty()) {
		return;
	}
	const auto colour = QColor(name);
	if (colour.isValid()) {
		setElementSelectColor(colour);
	}
}

QRectF Scene::templateRect() const {
	return _labelTemplate->rect(int(float(Core::kDotsPerInch) * _scale));
}

// A rect that really changes also triggers the sceneRectChanged handler from setUp(), which resets
// the initial text and item sizes and refreshes the RFID size.
void Scene::resizeToTemplate(bool repaint) {
	// The adaptive length of a continuous label comes from the interaction
	// half, which measures the elements.
	setSceneRect(templateRect());
	if (repaint) {
		update();
	}
}

void Scene::init(const json11::Json &document, float scale, int row) {
	init(LabelDocument::ReadLenient(document), scale, row);
}

void Scene::init(const LabelDocument &document, float scale, int row) {
	ensureSelectionBound();
	parseLayers(document, scale, row, _previewScene, _printScene);
	fillToolBarMethods();
	if (row == 0 && !_previewScene && !_printScene && _excelSelected) {
		// The view's row navigator learns the bound rows and the shown
		// one, whose cells the bound elements then show.
		const auto rows = int(_excelSelected->selectedRows.size());
		// With 3 bound rows an index of 5 becomes 2. With no rows the upper bound would be -1,
		// below the lower one, which std::clamp does not allow; max() lifts it to 0.
		_excelRowIndex = std::clamp(_excelRowIndex, 0, std::max(rows - 1, 0));
		// The count goes out before the index, so a listener knows the range when the index
		// arrives.
		_excelRowCountChanged.fire_copy(rows);
		_excelRowIndexChanged.fire_copy(_excelRowIndex);
	}

	_labelTemplate->labelChanges(
	) | rpl::with_next([=] {
		resizeToTemplate(true);
		relayoutBoundTexts();
	}, _lifetime);
	// Scenes for later data rows end here: they follow label changes, but get no context menu,
	// data streams or guide timers.
	if (row > 0) {
		return;
	}
	_labelTemplate->sizeChanges(
	) | rpl::with_next([=] {
		resizeToTemplate(false);
	}, _lifetime);
	_contextActionFired.events(
	) | rpl::with_next([=](ActionType action) {
		onContextAction(action);
	}, _lifetime);

	buildContextMenu();

	const auto size = _labelTemplate->size();
	_labelSizeChanged.fire(QSizeF(float(size.width()), float(size.height())));

	_excelColumnCountChanged.events(
	) | rpl::filter([](int count) {
		return count == 0;
	}) | rpl::with_next([=] {
		_excelDocument = nullptr;
		_excelSelected = nullptr;
	}, _lifetime);

	updateBackground();

	// The guide flags are checked first, so a timer that fires after its guide is already gone
	// causes no repaint.
	_beyondEdgeTimer.setCallback([=] {
		if (_beyondEdgeShown) {
			_beyondEdgeShown = false;
			update();
		}
	});
	_centreGuideTimer.setCallback([=] {
		if (_verticalCentreGuide) {
			_verticalCentreGuide = false;
			update();
		}
		if (_horizontalCentreGuide) {
			_horizontalCentreGuide = false;
			update();
		}
	});
	_movingGuideTimer.setCallback([=] {
		clearMovingItemAuxiliaryLine();
	});
	_edgeLineTimer.setCallback([=] {
		_backgroundLines.clear();
	});
}

void Scene::buildContextMenu() {
	const auto rows = std::vector<std::pair<QString, QString>>{
		{ tr::lng_title_edit_action_delete(tr::now), "Delete" },
		{ tr::lng_title_edit_action_cut(tr::now), "Ctrl+X" },
		{ tr::lng_title_edit_action_copy(tr::now), "Ctrl+C" },
		{ tr::lng_title_edit_action_paste(tr::now), "Ctrl+V" },
	};
	// The row number becomes the ActionType, and pressRight() indexes _contextActions by the same
	// enum. The rows must therefore keep the enum's order, or a menu entry would run another
	// entry's action.
	for (auto i = 0; i != int(rows.size()); ++i) {
		// Created without a parent; the scene owns the actions and deletes them in its destructor.
		const auto action = new QAction(rows[i].first, nullptr);
		action->setEnabled(false);
		connect(action, &QAction::triggered, [=] {
			_contextActionFired.fire(ActionType(i));
		});
		action->setShortcut(
			QKeySequence(rows[i].second, QKeySequence::NativeText));
		action->setShortcutVisibleInContextMenu(true);
		action->setShortcutContext(Qt::WidgetShortcut);
		_contextActions.push_back(action);
	}
	_contextMenu.setStyleSheet(MenuStyleSheet());
	auto font = st::normalFont->font;
	font.setFamily("PingFang SC");
	_contextMenu.setFont(font);
	for (const auto action : _contextActions) {
		_contextMenu.addAction(action);
	}
	_contextMenu.setFixedWidth(px(192));
}

void Scene::onContextAction(ActionType action) {
	// When the view reports a lock the whole action is refused, Copy and Paste included, whatever
	// the menu had enabled.
	if (_view && _view->allSelectedContainLocked()) {
		_view->lockedNotice();
		return;
	}
	switch (action) {
	case ActionType::Delete: removeElem(false); break;
	case ActionType::Cut: cutSelectedItem(); break;
	case ActionType::Copy: copySelectedItem(); break;
	case ActionType::Paste: paste(); break;
	}
}

Scene::~Scene() {
	cancelExcelTextItemLoad();
	// cancel() is only a request, so the destructor also waits: a worker must have ended before
	// the members go.
	for (const auto &watcher : _excelLoadWatchers) {
		if (watcher) {
			watcher->cancel();
			watcher->waitForFinished();
		}
	}
	_excelLoadWatchers.clear();
	// clear() below deletes the border along with the other items. With the pointer already null,
	// an updateSelectionBound() call during that deletion returns at once.
	_selectionBorder = nullptr;
	_beyondEdgeTimer.cancel();
	_centreGuideTimer.cancel();
	_movingGuideTimer.cancel();
	_edgeLineTimer.cancel();
	_selectionColour = nullptr;
	_customSelectionColour = nullptr;
	for (const auto action : _contextActions) {
		delete action;
	}
	_contextActions.clear();
	// The items go before the streams that they may be subscribed to end.
	clear();
	// Retired items must already be out of the scene, because clear() has just deleted what the
	// scene held and a second delete would follow.
	qDeleteAll(_excelRetiredItems);
	_excelRetiredItems.clear();
}

// Also serves a scene without a view: the border is still refitted and the notification still
// sent. It goes out last, so its listeners see the updated geometry.
void Scene::onUndoCommandCallback(int id, Item::Command::Action action) {
	if (_view) {
		_view->updateContinuousLabelWidth(false);
		_view->updateRulerProjection();
		_view->updateViewItemBaseInfo();
	}
	updateSelectionBound();
	if (_view) {
		_view->setSaved(false);
	}
	_undoNotified.fire({ id, action });
}

void Scene::setElementSelectColor(const QColor &colour) {
	// Multiplying by 257 spreads 8 bits evenly over 16: 0 stays 0, 128 becomes 32896 and 255
	// becomes 65535, the full value.
	auto owned = std::make_unique<style::internal::ColorData>(QColor::fromRgba64(
		colour.red() * 257,
		colour.green() * 257,
		colour.blue() * 257,
		colour.alpha() * 257));
	// The assignment frees the former custom colour, which _selectionColour may still point to, so
	// the next line has to follow directly.
	_customSelectionColour = std::move(owned);
	_selectionColour = _customSelectionColour.get();
}

void Scene::ensureSelectionBound() {
	if (_selectionBorder && _selectionBorder->scene() == this) {
		return;
	} else if (_selectionBorder && !_selectionBorder->scene()) {
		addItem(_selectionBorder);
		return;
	}
	// Reached when there is no border or when it belongs to another scene; that one is left alone
	// and a new one made.
	_selectionBorder = new Item::MultiSelectBorder();
	addItem(_selectionBorder);
}

// Asks running loads to stop but doesn't wait for them, unlike the destructor, so a worker may
// still be finishing when this returns.
void Scene::cancelExcelTextItemLoad() {
	++_excelLoadGeneration;
	for (const auto &watcher : _excelLoadWatchers) {
		if (watcher && !watcher->isFinished()) {
			watcher->cancel();
		}
	}
	_excelLoadItems.clear();
	_excelLoadBatch.clear();
	_excelLoadCreated.clear();
	_excelLoadIndex = 0;
	_excelUndoRowIndex = -1;
	_excelNeedsFinalLayout = _excelRelayoutAll = _excelKeepOrder = false;
	_excelHadItems = _excelRecordUndo = false;
	_excelUndoPath = QString();
	_excelUndoSelected = nullptr;
	_excelUndoSelection.clear();
	_excelLoadDone = nullptr;
}

QList<QGraphicsItem*> Scene::itemList(bool withoutMirrors) const {
	return Elements(this, withoutMirrors, false);
}

QList<QGraphicsItem*> Scene::selectedItemList(bool withoutMirrors) const {
	return Elements(this, withoutMirrors, true);
}

QBrush Scene::elementSelectBrush() const {
	return _selectionColour->brush;
}

double Scene::referenceZValue() const {
	return _referenceZ;
}

// Elements are stacked only among those of their layer: pictures, shapes
// with tables, and the content kinds; RFID stays at 0.
double Scene::calculateBringForwardZValue(QGraphicsItem *item) {
	const auto base = dynamic_cast<Item::Base*>(item);
	if (!base || base->ID() == Core::GraphicsType::Rfid) {
		return 0.;
	}
	using Layer = std::initializer_list<int>;
	const auto pictures = Layer{ 0, 2 };
	const auto shapes = Layer{ 11, 15 };
	const auto content = Layer{ 3, 4, 5, 9, 10, 12, 13 };
	const auto in = [](const Layer &layer, int kind) {
		return std::find(layer.begin(), layer.end(), kind) != layer.end();
	};
	const auto kind = base->ID();
	// A kind in neither of the first two lists counts as content.
	const auto &layer = in(pictures, kind)
		? pictures
		: in(shapes, kind)
		? shapes
		: content;
	const auto own = item->zValue();
	auto top = own;
	for (const auto other : itemList(false)) {
		if (in(layer, static_cast<Item::Base*>(other)->ID())) {
			top = std::max(top, other->zValue());
		}
	}
	// An element already at its layer's top keeps its value, so repeated presses don't push the
	// numbers up: own 5 with top 5 stays 5, own 3 with top 5 gives 6. Nothing is applied here;
	// raiseWithTwin() sets the result.
	const auto result = (own == top) ? top : (top + 1.);
	_referenceZ = result;
	return result;
}

bool Scene::isDragAreaSelecting() const {
	return _dragAreaSelecting;
}

// Elements deleted or taken out of the scene since the move began are left out, so the result can
// be shorter than the stored list.
QList<QGraphicsItem*> Scene::getDragItemMovingList() const {
	auto result = QList<QGraphicsItem*>();
	for (const auto &item : _dragMovingList) {
		if (item && item->scene() == this) {
			result.push_back(item.data());
		}
	}
	return result;
}

QList<QGraphicsItem*> Scene::ctrlPressedAndSelectedItems() const {
	return _ctrlSelected;
}

QGraphicsItem *Scene::pressedItem() const {
	return _pressedItem;
}

int Scene::viewZoom() const {
	return _view ? _view->zoom() : 0;
}

bool Scene::allSelectedContainLocked() const {
	const auto selected = selectedItemList(false);
	return std::any_of(selected.begin(), selected.end(), [](auto item) {
		return static_cast<Item::Base*>(item)->isLocked();
	});
}

void Scene::notifyLockedMove() {
	if (_view) {
		_view->lockedNotice();
	}
}

Core::Label Scene::label() const {
	return _labelTemplate->label();
}

bool Scene::isAdaptiveLength() const {
	return _adaptiveContinuousLabel;
}

QRectF Scene::labelRect(int dpi) const {
	return _labelTemplate->rect(dpi);
}

int Scene::editorKind() const {
	return _view ? _view->editorKind() : 0;
}

int Scene::shownDataRow() const {
	return _shownDataRow;
}

rpl::producer<int> Scene::dataRowChanges() const {
	return _excelRowCountChanged.events();
}

} // namespace Graphics
