/*
 * Stands in for the editor around graphics items, so that items and undo commands can run on a
 * plain scene. The constructor installs the object as the global context; items then reach a
 * per-scene Scene through scene(), while tests reach the same object through state(). Each Scene
 * mixes answers computed from the real scene, values the test has set, and counters or lists
 * recording what was asked. States are created on demand and dropped when their scene is
 * destroyed.
 */
#include "editor_context_for_tests.h"

#include <QtGui/QGuiApplication>

#include "Data/data_excel_selected.h"
#include "Database/global.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_rfid.h"
#include "support/shared_database.h"
#include "styles/style_Graphics.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QUndoCommand>

#include <cmath>
#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QUndoCommand>
#include <QtWidgets/QWidget>

namespace Tests {
namespace {

// Collects the scene's elements from the topmost down. Graphics items that are not Base, such as
// plain helper shapes, are left out, so callers may cast the results to Base.
[[nodiscard]] QList<QGraphicsItem*> Elements(
		QGraphicsScene *scene,
		bool withoutMirrors,
		bool selectedOnly) {
	auto result = QList<QGraphicsItem*>();
	for (const auto item : scene->items(Qt::DescendingOrder)) {
		const auto base = dynamic_cast<Graphics::Item::Base*>(item);
		if (!base
			|| (withoutMirrors && base->getIsMirrorSelected())
			|| (selectedOnly && !base->isSelected())) {
			continue;
		}
		result.push_back(item);
	}
	return result;
}

// What the scene's delete pushes for the RFID element: the element is out
// of the scene while the command is done and owned by the command then.
class RemoveRfid final : public QUndoCommand {
public:
	RemoveRfid(QGraphicsScene *scene, Graphics::Item::Rfid *item)
	: QUndoCommand("Delete")
	, _scene(scene)
	, _item(item) {
	}
	~RemoveRfid() {
		// An element that is back in a scene belongs to that scene and must not be deleted here.
		// The guarded pointer is null if the scene has already deleted it.
		if (_item && !_item->scene()) {
			delete _item.data();
		}
	}

	void redo() override {
		if (_scene && _item) {
			_scene->removeItem(_item);
		}
	}
	void undo() override {
		if (_scene && _item) {
			_scene->addItem(_item);
			_item->setSelected(true);
		}
	}

private:
	QPointer<QGraphicsScene> _scene;
	QPointer<Graphics::Item::Rfid> _item;

};

} // namespace

EditorContextForTests::Scene::Scene(QGraphicsScene *scene, int zoom)
: selectBrush(st::itemBorder.fg->brush)
, zoom(zoom)
, _scene(scene) {
}

QList<QGraphicsItem*> EditorContextForTests::Scene::itemList(
		bool withoutMirrors) const {
	return Elements(_scene, withoutMirrors, false);
}

QList<QGraphicsItem*> EditorContextForTests::Scene::selectedItemList(
		bool withoutMirrors) const {
	return Elements(_scene, withoutMirrors, true);
}

QBrush EditorContextForTests::Scene::elementSelectBrush() const {
	return selectBrush;
}

double EditorContextForTests::Scene::referenceZValue() const {
	return referenceZ;
}

double EditorContextForTests::Scene::calculateBringForwardZValue(
		QGraphicsItem *item) {
	// A hook set by the test replaces the default rule entirely.
	if (bringForwardZ) {
		return bringForwardZ(item);
	}
	// With others at 1 and 4, an element at 2 rises to 5, while one already at 7 stays at 7.
	auto top = item->zValue();
	for (const auto other : itemList(false)) {
		if (other != item) {
			top = std::max(top, other->zValue() + 1.);
		}
	}
	return top;
}

bool EditorContextForTests::Scene::isDragAreaSelecting() const {
	return dragAreaSelecting;
}

QList<QGraphicsItem*> EditorContextForTests::Scene::getDragAreaItems() const {
	return dragAreaItems;
}

QList<QGraphicsItem*> EditorContextForTests::Scene::getDragItemMovingList() const {
	return dragMovingList;
}

QList<QGraphicsItem*> EditorContextForTests::Scene::ctrlPressedAndSelectedItems() const {
	return ctrlList;
}

QGraphicsItem *EditorContextForTests::Scene::pressedItem() const {
	return pressed;
}

void EditorContextForTests::Scene::updateSelectionBound() {
	++selectionBoundUpdates;
}

int EditorContextForTests::Scene::viewZoom() const {
	return zoom;
}

bool EditorContextForTests::Scene::allSelectedContainLocked() const {
	const auto selected = selectedItemList(false);
	return std::any_of(selected.begin(), selected.end(), [](auto item) {
		// The static cast holds because Elements() admits only Base items. Mirrors count here as
		// well.
		return static_cast<Graphics::Item::Base*>(item)->isLocked();
	});
}

void EditorContextForTests::Scene::notifyLockedMove() {
	++lockedMoveNotifications;
}

Core::Label EditorContextForTests::Scene::label() const {
	return stock;
}

bool EditorContextForTests::Scene::isAdaptiveLength() const {
	return adaptiveLength;
}

// Millimetres become dots through 25.4 mm per inch: the default 50 x 30 label at 203 dpi is about
// 399.6 x 239.8.
QRectF EditorContextForTests::Scene::labelRect(int dpi) const {
	return QRectF(
		0.,
		0.,
		labelSizeMm.width() * dpi / 25.4,
		labelSizeMm.height() * dpi / 25.4);
}

int EditorContextForTests::Scene::editorKind() const {
	return kind;
}

QRectF EditorContextForTests::Scene::sceneBackgroundRect() const {
	return backgroundRect;
}

int EditorContextForTests::Scene::shownDataRow() const {
	return dataRow;
}

rpl::producer<int> EditorContextForTests::Scene::dataRowChanges() const {
	return dataRows.events();
}

void EditorContextForTests::Scene::onToolBarClicked(int index) {
	toolBarClicks.push_back(index);
}

Graphics::Item::Rfid *EditorContextForTests::Scene::getRfidItem() const {
	for (const auto item : _scene->items()) {
		if (const auto rfid = dynamic_cast<Graphics::Item::Rfid*>(item)) {
			return rfid;
		}
	}
	return nullptr;
}

// Keeps at most one RFID element per scene: a second request returns null and leaves the counter
// and the selection alone. The scene owns the new element.
Graphics::Item::Rfid *EditorContextForTests::Scene::addRfid() {
	if (getRfidItem()) {
		return nullptr;
	}
	++rfidAdds;
	_scene->clearSelection();
	const auto result = new Graphics::Item::Rfid();
	_scene->addItem(result);
	return result;
}

void EditorContextForTests::Scene::removeRfidItemByUndo() {
	// Counts the request even when there is no element to remove.
	++rfidRemovals;
	if (const auto rfid = getRfidItem()) {
		_scene->clearSelection();
		rfid->setSelected(true);
		// push() runs redo() at once, so the element has left the scene when this returns.
		rfidStack.push(new RemoveRfid(_scene, rfid));
	}
}

void EditorContextForTests::Scene::refreshRfidItemSize(QRectF rect) {
	rfidSizeRefreshes.push_back(rect);
	if (const auto rfid = getRfidItem()) {
		rfid->resetRect(rect);
	}
}

QImage EditorContextForTests::Scene::toImage(bool withRfid) {
	imageRequests.push_back(withRfid);
	const auto rfid = getRfidItem();
	// An element that is already hidden is not touched, so the restore below cannot show it by
	// mistake.
	const auto hide = rfid && rfid->isVisible() && !withRfid;
	// Hiding deselects.
	const auto selected = rfid && rfid->isSelected();
	if (hide) {
		rfid->setVisible(false);
	}
	auto result = RenderScene(*_scene, _scene->sceneRect(), 1.);
	if (hide) {
		rfid->setVisible(true);
		rfid->setSelected(selected);
	}
	return result;
}

bool EditorContextForTests::Scene::isPrintScene() const {
	return printScene;
}

// Takes the items out without deleting them, so ownership passes to the caller's side. An empty
// list is not counted as a request; null items and items of other scenes are skipped.
void EditorContextForTests::Scene::doDeleteNewItem(
		const QList<QGraphicsItem*> &items) {
	if (items.isEmpty()) {
		return;
	}
	++deleteRequests;
	for (const auto item : items) {
		if (item && item->scene() == _scene) {
			_scene->removeItem(item);
		}
	}
}

void EditorContextForTests::Scene::setExcelSelected(
		std::shared_ptr<Data::DataExcelSelected> selected) {
	// Assigned before the move below, which empties the argument. Both places share one object.
	excelSelected = selected;
	excelSelections.push_back(std::move(selected));
}

void EditorContextForTests::Scene::doAddOldItem(
		const QList<QGraphicsItem*> &items,
		const QString &path,
		std::shared_ptr<Data::DataExcelSelected> selected,
		int row,
		bool restoreBinding) {
	++addRequests;
	// Without `restoreBinding` the workbook path, selection and rows keep their values and only
	// the items are added.
	if (restoreBinding) {
		++bindingRestores;
		if (!path.isEmpty() && QFileInfo::exists(path)) {
			reopenedWorkbooks.push_back(path);
			excelPath = path;
		}
		excelSelected = selected ? selected->copy() : nullptr;
		// The old row is saved before it is overwritten, and a negative row becomes 0: from row 3,
		// a restore with -1 leaves previous 3 and current 0.
		previousRow = currentDataRow;
		currentDataRow = std::max(row, 0);
	}
	for (const auto item : items) {
		// Items that already have a scene are skipped, so repeating the call adds nothing twice.
		if (item && !item->scene()) {
			_scene->addItem(item);
		}
	}
}

// Returns null, changing nothing, when there is no item, no `makeTwin` or no twin built. Otherwise
// the pair shares one mirror id and points at each other, and only the twin is marked as the
// mirror.
Graphics::Item::Base *EditorContextForTests::Scene::addMirrorItem(
		Graphics::Item::Base *item) {
	const auto twin = (item && makeTwin) ? makeTwin(item) : nullptr;
	if (!twin) {
		return nullptr;
	}
	// An existing id is kept, so a twin made again still matches its element.
	if (item->mirrorId().isEmpty()) {
		item->setMirrorId(QUuid::createUuid().toString());
	}
	twin->setRect(item->rect(), false);
	twin->setMirrorId(item->mirrorId());
	item->setMirrorPartner(twin);
	twin->setMirrorPartner(item);
	twin->setIsMirrorSelected(true);
	// Needs the rectangle set above, since the centre is taken from the twin's bounds.
	twin->setTransformOriginPoint(twin->boundingRect().center());
	// Half a turn from the element, kept below a full circle: 270 + 180 = 450 becomes 90.
	twin->setRotation(std::fmod(item->rotation() + 180., 360.));
	_scene->addItem(twin);
	twin->moveMirrorItem();
	twin->setZValue(item->zValue());
	return twin;
}

int EditorContextForTests::Scene::previousDataRow() const {
	return previousRow;
}

QUndoStack *EditorContextForTests::Scene::undoStack() const {
	return stack;
}

void EditorContextForTests::Scene::onUndoCommandCallback(
		int id,
		Graphics::Item::Command::Action action) {
	undoCallbacks.emplace_back(id, int(action));
}

EditorContextForTests::EditorContextForTests()
: _mainWindow(std::make_unique<QWidget>()) {
	// Text items look stored font names up in the downloaded-font registry.
	(void)SharedDatabase();
	style::internal::StartFonts();
	style::StartManager(100);
	// Inside a running application its pack comes back at the end: the
	// application's own end still draws and reads texts.
	_previousLang = Lang::SetInstance(&_lang);
	settings.language = Core::Settings::Language::English;
	// The global settings point at a member of this object, so they are valid only while it lives.
	Global::SetSettingsForTests(&settings);
	Install(this);
}

// Withdraws the global pointers before the members they refer to are destroyed. The language pack
// returns to the previous one, but context and settings go back to null, so instances must not
// overlap.
EditorContextForTests::~EditorContextForTests() {
	Install(nullptr);
	Global::SetSettingsForTests(nullptr);
	Lang::SetInstance(_previousLang);
}

EditorContextForTests::Scene &EditorContextForTests::state(
		QGraphicsScene *scene) {
	auto &result = _scenes[scene];
	if (!result) {
		result = std::make_unique<Scene>(scene, _zoom);
		// Dropping the entry keeps a new scene at the same address from inheriting old state. The
		// main window is the receiver and is declared after `_scenes`, so it dies first and the
		// connection cannot reach a destroyed map.
		QObject::connect(scene, &QObject::destroyed, _mainWindow.get(), [=] {
			_scenes.erase(scene);
		});
	}
	return *result;
}

Graphics::Item::SceneContext &EditorContextForTests::scene(
		QGraphicsScene *scene) {
	// Inserting elements: a real editing scene answers for itself.
	if (const auto own = dynamic_cast<Graphics::Item::SceneContext*>(scene)) {
		return *own;
	}
	return state(scene);
}

QGraphicsScene *EditorContextForTests::currentScene() const {
	return _current;
}

int EditorContextForTests::currentZoom() const {
	return _zoom;
}

QPoint EditorContextForTests::currentViewGlobalPoint(
		QPointF scenePoint) const {
	// Zoom is not applied and the point is rounded: origin (100, 50) with (10.6, 4.2) gives (111,
	// 54).
	return _viewOrigin + scenePoint.toPoint();
}

void EditorContextForTests::updateContinuousLabelWidth() {
	++continuousWidthUpdates;
}

QWidget *EditorContextForTests::mainWindow() const {
	return _mainWindow.get();
}

Qt::KeyboardModifiers EditorContextForTests::keyboardModifiers() const {
	return _applicationModifiers
		? QGuiApplication::keyboardModifiers()
		: _modifiers;
}

void EditorContextForTests::showStickerList(
		ShowType type,
		Graphics::Item::Image *item) {
	stickerListRequests.push_back({ type, item });
}

void EditorContextForTests::setCurrentScene(QGraphicsScene *scene) {
	_current = scene;
}

void EditorContextForTests::setZoom(int zoom) {
	_zoom = zoom;
	// Updates the states that exist; state() hands `_zoom` to those made later.
	for (auto &[scene, state] : _scenes) {
		state->zoom = zoom;
	}
}

void EditorContextForTests::setModifiers(Qt::KeyboardModifiers modifiers) {
	_modifiers = modifiers;
}

void EditorContextForTests::setViewOrigin(QPoint origin) {
	_viewOrigin = origin;
}

QImage RenderScene(QGraphicsScene &scene, const QRectF &area, double scale) {
	// The size is rounded to whole pixels: an area of 10.2 x 5 at scale 2 gives 20 x 10.
	auto result = QImage(
		(area.size() * scale).toSize(),
		QImage::Format_ARGB32_Premultiplied);
	result.fill(Qt::white);
	auto p = QPainter(&result);
	scene.render(&p, QRectF(QPointF(), QSizeF(result.size())), area);
	// Painting ends before the image is handed out.
	p.end();
	return result;
}

} // namespace Tests
