// QTest's widget mouse calls take the window-system route only with this.
// Only its file-local QTest::mouseEvent is called below: the inline
// mousePress and its siblings are defined without this route in every
// other test file, and the linker keeps any one of those copies where they
// are not inlined (-O0).
#define QTEST_QPA_MOUSE_HANDLING
#include "scene_fixture.h"

#include "editor_context_for_tests.h"
#include "fixture_sticker.h"
#include "label_stock.h"

#include "Data/data_excel_document.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "Storage/storage.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/toast.h"

#include <QtCore/QResource>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QUndoStack>
#include <QtTest/QtTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace Tests {
namespace {

[[nodiscard]] Core::Label FixtureLabel(const SceneFixture::Options &options) {
	auto result = StockLabel(options.labelMm, 0, options.marginsMm);
	result.labelName = "Fixture";
	return result;
}

// An editing scene over `stock` read from `document`, with its canvas
// view of `editorKind`, current in `editor`; the view and scene there
// before go first.
void OpenEditing(
		EditorContextForTests &editor,
		std::shared_ptr<Graphics::Template> stock,
		const json11::Json &document,
		int editorKind,
		std::unique_ptr<Graphics::Scene> &scene,
		std::unique_ptr<Graphics::View> &view) {
	// The old view goes before the scene it shows. The old scene itself lives until the next line
	// has built its successor, and is destroyed by the assignment.
	view = nullptr;
	scene = std::make_unique<Graphics::Scene>(std::move(stock), nullptr);
	scene->init(document, 1.f, 0);
	view = std::make_unique<Graphics::View>(scene.get(), editorKind);
	editor.setCurrentScene(scene.get());
}

} // namespace

SceneFixture::SceneFixture() : SceneFixture(Options()) {
}

// The order matters: the editor seam and the interface scale are in place before the scene and
// view are built, and the notice parent is set before the document is read, so a toast raised
// during the reading already finds it.
SceneFixture::SceneFixture(Options options)
: _options(std::move(options))
, _editor(std::make_unique<EditorContextForTests>()) {
	_editor->useApplicationModifiers(true);
	if (_options.interfaceScale != style::Scale()) {
		style::SetScale(_options.interfaceScale);
	}
	Graphics::SetToastParentForTests(&_notices);
	_notices.resize(800, 600);

	const auto stock = std::make_shared<Graphics::Template>(
		"fixture",
		FixtureLabel(_options),
		Graphics::Direction::Normal);
	OpenEditing(
		*_editor,
		stock,
		_options.document,
		_options.editorKind,
		_scene,
		_view);
	_editor->setZoom(_options.zoom);
	_view->resize(800, 600);
	_view->show();
	QApplication::setActiveWindow(_view.get());
	// A window that does not become active is recorded as a failure, but construction goes on.
	EXPECT_TRUE(QTest::qWaitForWindowActive(_view.get()));
	// The view fits the label at its first size: the fixture's zoom comes
	// after that.
	QCoreApplication::processEvents();
	// setTransform replaces the fitted matrix instead of multiplying it. A zoom of 150 gives the
	// factor 1.5, so 10 scene units span 15 view pixels.
	_view->setZoom(_options.zoom);
	const auto factor = _options.zoom / 100.;
	_view->setTransform(QTransform::fromScale(factor, factor));
}

SceneFixture::~SceneFixture() {
	// Deletes whichever toast is current, while its parent still exists: _notices is a member and
	// goes only after this body.
	if (const auto toast = Ui::Toast::Current()) {
		delete toast;
	}
	// The view goes before the scene it shows, and the editor seam goes last, because both were
	// built with it installed.
	_view = nullptr;
	_scene = nullptr;
	Graphics::SetToastParentForTests(nullptr);
	_editor = nullptr;
}

Graphics::Scene &SceneFixture::scene() const {
	return *_scene;
}

Graphics::View &SceneFixture::view() const {
	return *_view;
}

Graphics::Item::Base *SceneFixture::add(const json11::Json::object &object) {
	// An object that gives no element fails the test and returns null, so a caller that uses the
	// result unchecked would dereference null.
	const auto result = _scene->newItem(object, 1.f, 0, false, false, false);
	if (!result) {
		ADD_FAILURE() << "no element read from the object";
		return nullptr;
	}
	result->setZValue(_scene->generateNextZValue(result->ID()));
	_scene->addItem(result);
	result->setSelected(false);
	return result;
}

// Writes the shape to JSON and hands it to add(), so it is read the same way as an element of a
// document. Fields not set here keep the defaults of ShapeDoc.
Graphics::Item::Base *SceneFixture::addShape(QRectF rect, bool locked) {
	auto doc = Graphics::Item::ShapeDoc();
	doc.frame.rect = rect;
	doc.frame.locked = locked;
	return add(doc.toJson());
}

// The result is in viewport coordinates rounded to whole pixels, so at a low zoom close scene
// points can fall on one pixel. QTest takes a null point for the widget's centre, so the mouse
// calls cannot aim at view pixel (0, 0).
QPoint SceneFixture::toView(QPointF scenePos) const {
	return _view->mapFromScene(scenePos);
}

void SceneFixture::press(
		QPointF at,
		Qt::MouseButton button,
		Qt::KeyboardModifiers modifiers) {
	// Elements answer hit tests from what they last painted, as on screen.
	_view->viewport()->repaint();
	_held |= button;
	QTest::mouseEvent(
		QTest::MousePress, _view->viewport(), button, modifiers, toView(at));
}

void SceneFixture::move(QPointF to, Qt::KeyboardModifiers modifiers) {
	QTest::mouseEvent(
		QTest::MouseMove,
		_view->viewport(),
		Qt::NoButton,
		modifiers,
		toView(to));
}

void SceneFixture::release(
		QPointF at,
		Qt::MouseButton button,
		Qt::KeyboardModifiers modifiers) {
	_held &= ~button;
	QTest::mouseEvent(
		QTest::MouseRelease,
		_view->viewport(),
		button,
		modifiers,
		toView(at));
}

void SceneFixture::click(QPointF at, Qt::KeyboardModifiers modifiers) {
	press(at, Qt::LeftButton, modifiers);
	release(at, Qt::LeftButton, modifiers);
}

// Does not go through press(), so it repaints by itself to give the elements something current to
// be hit-tested against.
void SceneFixture::doubleClick(QPointF at) {
	_view->viewport()->repaint();
	QTest::mouseEvent(
		QTest::MouseDClick,
		_view->viewport(),
		Qt::LeftButton,
		{},
		toView(at));
}

void SceneFixture::drag(
		QPointF from,
		QPointF to,
		int steps,
		Qt::KeyboardModifiers modifiers,
		Qt::MouseButton button) {
	press(from, button, modifiers);
	// The last move lands on `to`, so the release adds no movement. From (0, 0) to (80, 40) in 4
	// steps the moves go to (20, 10), (40, 20), (60, 30) and (80, 40). With 0 steps the release
	// follows the press directly.
	for (auto i = 1; i <= steps; ++i) {
		move(from + (to - from) * (double(i) / steps), modifiers);
	}
	release(to, button, modifiers);
}

// Skips the view and its pixel rounding, so the scene gets the positions exactly as given. One
// screen position serves as the current, last and button-down one: measured on screen, the pointer
// has not moved.
bool SceneFixture::sendScene(QEvent::Type type, const SceneEvent &event) {
	auto e = QGraphicsSceneMouseEvent(type);
	e.setWidget(_view->viewport());
	e.setScenePos(event.scenePos);
	e.setLastScenePos(event.lastScenePos);
	e.setScreenPos(event.screenPos);
	e.setLastScreenPos(event.screenPos);
	// Qt keeps the button-down positions per button, so a handler that asks for the left button's
	// finds this one only when event.button is the left button, also for a move.
	e.setButtonDownScenePos(event.button, event.buttonDownScenePos);
	e.setButtonDownScreenPos(event.button, event.screenPos);
	e.setButton(event.button);
	e.setButtons(event.buttons);
	e.setModifiers(event.modifiers);
	// A QEvent starts out accepted. Clearing that makes a true result mean that the scene's
	// handling accepted the event.
	e.setAccepted(false);
	QApplication::sendEvent(_scene.get(), &e);
	return e.isAccepted();
}

// Call this before the right press: the menu runs its own event loop inside that press, and only
// the timer gets a turn there. The timer is a child of the view, which is destroyed before the
// scene, so no tick reads a scene that is gone.
void SceneFixture::onNextMenu(std::function<void(QMenu &menu)> inspect) {
	constexpr auto kPoll = 10;
	constexpr auto kLimit = 300;
	const auto view = _view.get();
	const auto timer = new QTimer(view);
	// Shared because the lambda captures by value and its copies are const; the count lives
	// outside them. 300 polls of 10 ms make the three seconds.
	const auto polls = std::make_shared<int>(0);
	QObject::connect(timer, &QTimer::timeout, view, [=] {
		const auto menu = static_cast<QMenu*>(&_scene->contextMenu());
		// A menu that has another parent or is not visible yet counts as not shown, and the
		// polling goes on.
		if (menu->parentWidget() != view || !menu->isVisible()) {
			// Equality, not >=, reports the failure once even if another tick comes before the
			// deferred deletion.
			if (++*polls == kLimit) {
				timer->deleteLater();
				ADD_FAILURE() << "no context menu was shown";
			}
			return;
		}
		// Stopped before `inspect` runs: an action it triggers may spin an event loop, and a
		// further tick would call `inspect` again.
		timer->stop();
		timer->deleteLater();
		inspect(*menu);
		if (menu->isVisible()) {
			QTest::keyClick(menu, Qt::Key_Escape);
		}
		// Closes the menu directly if Escape left it open, since the press that opened it waits
		// for the menu to end.
		if (menu->isVisible()) {
			menu->close();
		}
	});
	timer->start(kPoll);
}

// A toast with another parent counts as none here, while clearToast() deletes the current toast
// whatever its parent.
QString SceneFixture::toastText() const {
	const auto toast = Ui::Toast::Current();
	return (toast && toast->parentWidget() == &_notices)
		? toast->text()
		: QString();
}

void SceneFixture::clearToast() {
	if (const auto toast = Ui::Toast::Current()) {
		delete toast;
	}
}

QImage SceneFixture::grab() const {
	return _view->viewport()->grab().toImage();
}

json11::Json Layers(json11::Json::array entries) {
	return json11::Json::object{ { "layers", std::move(entries) } };
}

std::shared_ptr<Data::DataExcelDocument> Workbook(
		const QString &path,
		std::vector<std::vector<QString>> rows) {
	const auto english = Core::Settings::Language::English;
	auto sheet = Data::DataSheet();
	sheet.rows = std::move(rows);
	// The writing document is a temporary that is gone at the end of this statement, before the
	// file is opened again for reading. The sheet is passed by address and has to outlive the
	// call.
	Data::DataExcelDocument(path, true, english).createExcelFile({ &sheet });
	return std::make_shared<Data::DataExcelDocument>(path, false, english);
}

// Duplicates stay: elements of kinds 4, 2 and 4 give 2, 4, 4. Sorting frees the tests from the
// order of itemList.
std::vector<int> Kinds(const Graphics::Scene &scene) {
	auto result = std::vector<int>();
	for (const auto item : scene.itemList(false)) {
		result.push_back(static_cast<Graphics::Item::Base*>(item)->ID());
	}
	std::sort(result.begin(), result.end());
	return result;
}

SceneSuite::SceneSuite() = default;

SceneSuite::~SceneSuite() = default;

void SceneSuite::SetUpTestSuite() {
	style::internal::StartFonts();
	style::StartManager(100);
	PlaceFixtureSticker();
}

void SceneSuite::SetUp() {
	Graphics::SetToastParentForTests(&_window);
	_window.resize(600, 400);
}

void SceneSuite::TearDown() {
	Graphics::SetToastParentForTests(nullptr);
	_view = nullptr;
	_scene = nullptr;
}

// The reference holds until the next open() or TearDown(), which destroy the scene.
Graphics::Scene &SceneSuite::open(
		std::shared_ptr<Graphics::Template> stock,
		int editorKind) {
	OpenEditing(
		_context,
		std::move(stock),
		EmptyDocument(),
		editorKind,
		_scene,
		_view);
	return *_scene;
}

// Compares the element pointers from before and after `change`. When several were added, the first
// in the order of itemList is returned.
Graphics::Item::Base *SceneSuite::added(std::function<void()> change) {
	const auto before = _scene->itemList(false);
	change();
	for (const auto item : _scene->itemList(false)) {
		if (!before.contains(item)) {
			return static_cast<Graphics::Item::Base*>(item);
		}
	}
	return nullptr;
}

// Needs a scene opened with open() first, since the view is null until then.
QUndoStack &SceneSuite::stack() const {
	return *_view->undoStack();
}

QString SceneSuite::toastText() {
	const auto toast = Ui::Toast::Current();
	return toast ? toast->text() : QString();
}

SceneSuiteWithStorage::SceneSuiteWithStorage() = default;

SceneSuiteWithStorage::~SceneSuiteWithStorage() = default;

void SceneSuiteWithStorage::SetUp() {
	// A failed assertion leaves SetUp here and the test body is skipped, but TearDown still runs
	// and has to cope with a null storage, scene and view.
	ASSERT_TRUE(_folder.valid());
	_storage = std::make_unique<Storage::Storage>(_context.settings);
	SceneSuite::SetUp();
}

void SceneSuiteWithStorage::TearDown() {
	// The reverse of SetUp: the scene and view go while the storage still exists.
	SceneSuite::TearDown();
	_storage = nullptr;
}

QString SceneSuiteWithStorage::path(const QString &name) const {
	return _folder.filePath(name);
}

// Changes a copy of the current label and binds it back, so the size and margins stay as they
// were. The assertion returns only from this function; the calling test goes on after a failure.
void MakeContinuous(Graphics::Scene &scene) {
	auto label = scene.labelTemplate()->label();
	label.labelName = "Continuous";
	label.labelType = 1;
	label.isLockLabel = 0;
	scene.setCurrentLabel(label);
	ASSERT_TRUE(scene.isAdaptiveLength());
}

} // namespace Tests
