#pragma once

#include "base/json.h"
#include "editor_context_for_tests.h"
#include "working_folder.h"

#include <QtCore/QEvent>
#include <QtCore/QMarginsF>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class QImage;
class QMenu;
class QUndoStack;

namespace Data {
class DataExcelDocument;
} // namespace Data

namespace Storage {
class Storage;
} // namespace Storage

namespace Graphics {
class Scene;
class Template;
class View;
namespace Item {
class Base;
} // namespace Item
} // namespace Graphics

namespace Tests {

// One real editing scene in a real canvas view, shown and active on the
// offscreen platform, driven only through real input events: the mouse
// goes through the window system (moves carry the held buttons and the
// application's modifier state follows), exact scene events go through
// the scene's own dispatch. The editor seam (with the styles and an
// English language pack) is installed with the application's modifiers,
// the scene is its current scene, and a plain widget takes the notices,
// for the fixture's lifetime. Elements still ask their own scene first.
class SceneFixture final {
public:
	struct Options {
		QSizeF labelMm = QSizeF(40., 30.);
		// Left, top, right, bottom in millimetres.
		QMarginsF marginsMm;
		int zoom = 100;
		int editorKind = 1;
		int interfaceScale = 100;
		json11::Json document = json11::Json::object{
			{ "size", json11::Json::object{} },
		};
	};

	SceneFixture();
	explicit SceneFixture(Options options);
	~SceneFixture();

	[[nodiscard]] Graphics::Scene &scene() const;
	[[nodiscard]] Graphics::View &view() const;
	[[nodiscard]] EditorContextForTests &editor() const {
		return *_editor;
	}
	// The parent of every toast the scene shows.
	[[nodiscard]] QWidget &noticeParent() {
		return _notices;
	}

	// Elements read from element objects as documents bring them, placed
	// in their kind's z band and left unselected; the scene owns them.
	Graphics::Item::Base *add(const json11::Json::object &object);
	// A rectangle whose item rect covers `rect` in scene coordinates.
	Graphics::Item::Base *addShape(QRectF rect, bool locked = false);

	// View pixels of a scene point.
	[[nodiscard]] QPoint toView(QPointF scenePos) const;
	void press(
		QPointF at,
		Qt::MouseButton button = Qt::LeftButton,
		Qt::KeyboardModifiers modifiers = Qt::NoModifier);
	// Moves with the buttons held since the last press.
	void move(QPointF to, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
	void release(
		QPointF at,
		Qt::MouseButton button = Qt::LeftButton,
		Qt::KeyboardModifiers modifiers = Qt::NoModifier);
	void click(
		QPointF at,
		Qt::KeyboardModifiers modifiers = Qt::NoModifier);
	// Two left clicks close enough in time to make a double click.
	void doubleClick(QPointF at);
	// Press, `steps` moves evenly on the way, release.
	void drag(
		QPointF from,
		QPointF to,
		int steps = 4,
		Qt::KeyboardModifiers modifiers = Qt::NoModifier,
		Qt::MouseButton button = Qt::LeftButton);

	// A scene mouse event with exact positions, sent to the scene with the
	// viewport as its widget; returns whether it was accepted.
	struct SceneEvent {
		QPointF scenePos;
		QPointF lastScenePos;
		QPointF buttonDownScenePos;
		QPoint screenPos;
		Qt::MouseButton button = Qt::LeftButton;
		Qt::MouseButtons buttons = Qt::LeftButton;
		Qt::KeyboardModifiers modifiers = Qt::NoModifier;
	};
	bool sendScene(QEvent::Type type, const SceneEvent &event);

	// Runs `inspect` on the context menu once a right press opens it, from
	// inside the menu's own event loop; `inspect` may trigger an action,
	// else the fixture closes the menu with Escape. Fails the test when no
	// menu shows within three seconds.
	void onNextMenu(std::function<void(QMenu &menu)> inspect);

	// The text of the toast shown over the notice parent, empty for none.
	[[nodiscard]] QString toastText() const;
	void clearToast();

	// What the viewport shows now.
	[[nodiscard]] QImage grab() const;

private:
	Options _options;
	std::unique_ptr<EditorContextForTests> _editor;
	QWidget _notices;
	std::unique_ptr<Graphics::Scene> _scene;
	std::unique_ptr<Graphics::View> _view;
	Qt::MouseButtons _held;

};

// A template document of the element objects `entries`.
[[nodiscard]] json11::Json Layers(json11::Json::array entries);

// A workbook of one sheet at `path`, written and opened again.
[[nodiscard]] std::shared_ptr<Data::DataExcelDocument> Workbook(
	const QString &path,
	std::vector<std::vector<QString>> rows);

// The kinds of the scene's elements, sorted.
[[nodiscard]] std::vector<int> Kinds(const Graphics::Scene &scene);

// For suites that open their own scenes and drive them by calls: the
// editor seam (styles, an English language pack), a 600 x 400 window
// that takes the notices, and, once the test opens one, an editing scene
// with its canvas view, which is not shown. The sticker the element
// fixtures name lies in the working folder for the suite.
class SceneSuite : public ::testing::Test {
protected:
	SceneSuite();
	~SceneSuite() override;

	static void SetUpTestSuite();
	void SetUp() override;
	void TearDown() override;

	// An editing scene over `stock` read from the bare document, with a
	// view of `editorKind`, current in the editor seam; the scene and view
	// opened before go first.
	Graphics::Scene &open(
		std::shared_ptr<Graphics::Template> stock,
		int editorKind = 1);
	// The element `change` adds to the open scene, null for none.
	Graphics::Item::Base *added(std::function<void()> change);
	// The undo stack of the open view.
	[[nodiscard]] QUndoStack &stack() const;
	// The text of the toast shown now, empty for none.
	[[nodiscard]] static QString toastText();

	EditorContextForTests _context;
	QWidget _window;
	std::unique_ptr<Graphics::Scene> _scene;
	std::unique_ptr<Graphics::View> _view;

};

// A scene suite over a working folder of the test's own, with the
// program's storage there (pictures the user adds go to its recent list),
// for suites that add pictures and files to their scenes.
class SceneSuiteWithStorage : public SceneSuite {
protected:
	SceneSuiteWithStorage();
	~SceneSuiteWithStorage() override;

	void SetUp() override;
	void TearDown() override;

	// A file of that name in the working folder.
	[[nodiscard]] QString path(const QString &name) const;

private:
	WorkingFolder _folder;
	std::unique_ptr<Storage::Storage> _storage;

};

// Binds the scene's stock as a continuous label whose length follows its
// content, as a stock switch does.
void MakeContinuous(Graphics::Scene &scene);

} // namespace Tests
