#pragma once

#include "Graphics/items/item_editor_context.h"
#include "core/core_settings.h"
#include "lang/lang_instance.h"
#include "rpl/event_stream.h"

#include <QtCore/QSizeF>
#include <QtWidgets/QUndoStack>
#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QGraphicsScene;
class QImage;
class QWidget;

namespace Tests {

// The editor seam for item, command and table suites: any plain offscreen
// QGraphicsScene stands for an editing scene. Element lists, selection and
// the locked check come from the real scene; what the editing scene and
// its view decide on their own (drag state, z order, zoom, stock) is held
// here for the test to set. Constructing it opens the process's local
// database (the font registry), starts the styles at 100 %, installs an
// English language pack, its own settings (English interface) and the
// context; destroying it removes the last three.
class EditorContextForTests final : public Graphics::Item::EditorContext {
public:
	class Scene final : public Graphics::Item::SceneContext {
	public:
		explicit Scene(QGraphicsScene *scene, int zoom);

		[[nodiscard]] QList<QGraphicsItem*> itemList(
			bool withoutMirrors) const override;
		[[nodiscard]] QList<QGraphicsItem*> selectedItemList(
			bool withoutMirrors) const override;
		[[nodiscard]] QBrush elementSelectBrush() const override;
		[[nodiscard]] double referenceZValue() const override;
		[[nodiscard]] double calculateBringForwardZValue(
			QGraphicsItem *item) override;
		[[nodiscard]] bool isDragAreaSelecting() const override;
		[[nodiscard]] QList<QGraphicsItem*> getDragAreaItems() const override;
		[[nodiscard]] QList<QGraphicsItem*> getDragItemMovingList() const override;
		[[nodiscard]] QList<QGraphicsItem*> ctrlPressedAndSelectedItems() const override;
		[[nodiscard]] QGraphicsItem *pressedItem() const override;
		void updateSelectionBound() override;
		[[nodiscard]] int viewZoom() const override;
		[[nodiscard]] bool allSelectedContainLocked() const override;
		void notifyLockedMove() override;
		[[nodiscard]] Core::Label label() const override;
		[[nodiscard]] bool isAdaptiveLength() const override;
		[[nodiscard]] QRectF labelRect(int dpi) const override;
		[[nodiscard]] int editorKind() const override;
		[[nodiscard]] QRectF sceneBackgroundRect() const override;
		[[nodiscard]] int shownDataRow() const override;
		[[nodiscard]] rpl::producer<int> dataRowChanges() const override;
		void onToolBarClicked(int index) override;
		[[nodiscard]] Graphics::Item::Rfid *getRfidItem() const override;
		Graphics::Item::Rfid *addRfid() override;
		void removeRfidItemByUndo() override;
		void refreshRfidItemSize(QRectF rect) override;
		[[nodiscard]] QImage toImage(bool withRfid) override;
		[[nodiscard]] bool isPrintScene() const override;

		void doDeleteNewItem(const QList<QGraphicsItem*> &items) override;
		void doAddOldItem(
			const QList<QGraphicsItem*> &items,
			const QString &path,
			std::shared_ptr<Data::DataExcelSelected> selected,
			int row,
			bool restoreBinding) override;
		Graphics::Item::Base *addMirrorItem(
			Graphics::Item::Base *item) override;
		[[nodiscard]] int previousDataRow() const override;
		[[nodiscard]] QUndoStack *undoStack() const override;
		void onUndoCommandCallback(
			int id,
			Graphics::Item::Command::Action action) override;
		void setExcelSelected(
			std::shared_ptr<Data::DataExcelSelected> selected) override;

		// State the test sets.
		QBrush selectBrush;
		double referenceZ = -1e9;
		// Without it an element is raised above every other one by 1.
		std::function<double(QGraphicsItem*)> bringForwardZ;
		bool dragAreaSelecting = false;
		QList<QGraphicsItem*> dragAreaItems;
		QList<QGraphicsItem*> dragMovingList;
		QList<QGraphicsItem*> ctrlList;
		QGraphicsItem *pressed = nullptr;
		int zoom = 100;
		Core::Label stock;
		bool adaptiveLength = false;
		QSizeF labelSizeMm = QSizeF(50., 30.);
		int kind = 0;
		QRectF backgroundRect;
		int dataRow = -1;
		rpl::event_stream<int> dataRows;
		bool printScene = false;

		// What the items asked of the scene and its view.
		int selectionBoundUpdates = 0;
		int lockedMoveNotifications = 0;
		// The tool-bar indexes run, in order.
		std::vector<int> toolBarClicks;

		// The stack an RFID delete pushes its one command on, which takes
		// the element out and puts it back.
		QUndoStack rfidStack;
		int rfidAdds = 0;
		int rfidRemovals = 0;
		std::vector<QRectF> rfidSizeRefreshes;
		// The withRfid argument of each toImage().
		std::vector<bool> imageRequests;
		// The undo commands' side: the view's stack, the Excel binding as
		// the restores left it and what was asked of the scene.
		QUndoStack *stack = nullptr;
		// Builds the bare twin of an element; the scene links, places and
		// adds it. Without it no element gets a twin.
		std::function<Graphics::Item::Base*(Graphics::Item::Base*)> makeTwin;
		QString excelPath;
		std::shared_ptr<Data::DataExcelSelected> excelSelected;
		int currentDataRow = -1;
		int previousRow = -1;
		QStringList reopenedWorkbooks;
		int bindingRestores = 0;
		int deleteRequests = 0;
		int addRequests = 0;

		// The table's side: the undo reports the scene got, in order.
		std::vector<std::pair<int, int>> undoCallbacks;
		// Selections the property commands handed over, in order.
		std::vector<std::shared_ptr<Data::DataExcelSelected>> excelSelections;


	private:
		QGraphicsScene *_scene = nullptr;

	};

	EditorContextForTests();
	~EditorContextForTests();

	// The state of a scene, made on first use. A real editing scene is
	// its own state: scene() and the current scene's context answer with it.
	[[nodiscard]] Scene &state(QGraphicsScene *scene);

	[[nodiscard]] Graphics::Item::SceneContext &scene(
		QGraphicsScene *scene) override;
	[[nodiscard]] QGraphicsScene *currentScene() const override;
	[[nodiscard]] int currentZoom() const override;
	[[nodiscard]] QPoint currentViewGlobalPoint(
		QPointF scenePoint) const override;
	void updateContinuousLabelWidth() override;
	[[nodiscard]] QWidget *mainWindow() const override;
	[[nodiscard]] Qt::KeyboardModifiers keyboardModifiers() const override;
	void showStickerList(ShowType type, Graphics::Item::Image *item) override;
	[[nodiscard]] double printDpi() const override {
		return printResolution;
	}

	void setCurrentScene(QGraphicsScene *scene);
	// The zoom of the current view and of every scene's view.
	void setZoom(int zoom);
	void setModifiers(Qt::KeyboardModifiers modifiers);
	// Suites driven by real input events: the selection rules then read
	// the application's modifiers instead of the ones set above.
	void useApplicationModifiers(bool use) {
		_applicationModifiers = use;
	}
	// Where scene (0, 0) lies on the screen, chrome included.
	void setViewOrigin(QPoint origin);

	// How often the items asked the current view to size a continuous
	// label again.
	int continuousWidthUpdates = 0;
	// Each picker request in order: the show type and the picture item.
	struct StickerListRequest {
		ShowType type = ShowTypePalette;
		Graphics::Item::Image *item = nullptr;
	};
	std::vector<StickerListRequest> stickerListRequests;
	// The resolution the label prints at.
	double printResolution = 203.;
	// The settings the items read; Global::settings() while alive.
	Core::Settings settings;

private:
	std::map<QGraphicsScene*, std::unique_ptr<Scene>> _scenes;
	QGraphicsScene *_current = nullptr;
	int _zoom = 100;
	Qt::KeyboardModifiers _modifiers;
	bool _applicationModifiers = false;
	QPoint _viewOrigin;
	std::unique_ptr<QWidget> _mainWindow;
	Lang::Instance _lang;
	Lang::Instance *_previousLang = nullptr;

};

// The scene area drawn at `scale` pixels per scene unit on white.
[[nodiscard]] QImage RenderScene(
	QGraphicsScene &scene,
	const QRectF &area,
	double scale);

} // namespace Tests
