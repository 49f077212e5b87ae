#pragma once

#include "core/core_label.h"
#include "core/core_settings.h"
#include "rpl/producer.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QBrush>

#include <memory>

class QGraphicsItem;
class QGraphicsScene;
class QImage;
class QUndoStack;
class QWidget;

namespace Data {
class DataExcelSelected;
} // namespace Data

// Where the sticker and picture picker is opened from; with Item it
// replaces the picture of the given picture item.
enum ShowType : int {
	ShowTypePalette = 0,
	ShowTypeProperty = 1,
	ShowTypeItem = 2,
};

namespace Graphics::Item {

class Base;
class Rfid;
class Image;

namespace Command {
enum class Action : int;
} // namespace Command

// Canvas items never walk the application, the main widget or the tabs to
// find their editor: everything they need of the editing scene and of the
// canvas views goes through these two interfaces.
//
// SceneContext is the state of one editing scene: its element lists, its
// selection and drag state, its z order, its label stock and the view that
// shows it. The editing scene implements it.
//
// EditorContext is the editor as a whole: the scene and zoom of the view of
// the current tab, the window that hosts tooltips and toasts, and the
// SceneContext of any scene an item lives in. The tab widget of the main
// editor implements it and installs itself with Install(); tests install
// Tests::EditorContextForTests.
//
// Later items extend these interfaces with what they need of the scene
// (text items, tables, undo commands); each new member is implemented by
// the scene or the view and by the test context.
class SceneContext {
public:
	virtual ~SceneContext() = default;

	// Elements (items of the Graphics::Item::Base hierarchy) in stacking
	// order, topmost first; mirror twins are left out when asked.
	[[nodiscard]] virtual QList<QGraphicsItem*> itemList(
		bool withoutMirrors) const = 0;
	// Those of itemList() that are selected, in the same order.
	[[nodiscard]] virtual QList<QGraphicsItem*> selectedItemList(
		bool withoutMirrors) const = 0;

	// The brush of selection frames and handle dots.
	[[nodiscard]] virtual QBrush elementSelectBrush() const = 0;

	// Bring-forward: an element whose z equals the reference keeps it,
	// any other one gets the computed value.
	[[nodiscard]] virtual double referenceZValue() const = 0;
	[[nodiscard]] virtual double calculateBringForwardZValue(
		QGraphicsItem *item) = 0;

	// True while a rubber-band selection is under way.
	[[nodiscard]] virtual bool isDragAreaSelecting() const = 0;
	// The elements inside the rubber band.
	[[nodiscard]] virtual QList<QGraphicsItem*> getDragAreaItems() const = 0;
	// The elements being dragged together.
	[[nodiscard]] virtual QList<QGraphicsItem*> getDragItemMovingList() const = 0;
	// The elements selected while the Control modifier was held.
	[[nodiscard]] virtual QList<QGraphicsItem*> ctrlPressedAndSelectedItems() const = 0;
	// The element recorded at the last press on a selectable RFID element.
	[[nodiscard]] virtual QGraphicsItem *pressedItem() const = 0;

	// Shows or hides the border around a selection of several elements.
	virtual void updateSelectionBound() = 0;

	// Zoom percent of the scene's first canvas view; 0 without one.
	[[nodiscard]] virtual int viewZoom() const = 0;
	// Whether at least one selected element of the scene is locked.
	[[nodiscard]] virtual bool allSelectedContainLocked() const = 0;
	// Tells the view that a drag was tried while a locked element is
	// selected.
	virtual void notifyLockedMove() = 0;

	// The label stock of the scene and its adaptive-length switch.
	[[nodiscard]] virtual Core::Label label() const = 0;
	[[nodiscard]] virtual bool isAdaptiveLength() const = 0;
	// The label rect at `dpi` (millimetres * dpi / 25.4).
	[[nodiscard]] virtual QRectF labelRect(int dpi) const = 0;

	// The kind of editor the scene's view belongs to, a
	// Workspace::EditorKind; the cable-label editor selects its text slots
	// one at a time.
	[[nodiscard]] virtual int editorKind() const = 0;

	// The label background in scene coordinates; the text slots of a
	// cable label fill its halves. Empty while there is none.
	[[nodiscard]] virtual QRectF sceneBackgroundRect() const = 0;

	// The data row shown in the scene's data view, or -1 while that view
	// is hidden.
	[[nodiscard]] virtual int shownDataRow() const = 0;
	// Fires 0 when the scene's bound Excel data is removed.
	[[nodiscard]] virtual rpl::producer<int> dataRowChanges() const = 0;

	// Runs the scene command of a tool-bar button index as the tool bar
	// does; 6 turns the selection a quarter turn clockwise as one undo
	// step (the line's rotate button).
	virtual void onToolBarClicked(int index) = 0;

	// The RFID element: a label holds at most one, which the printer
	// writes into the tag instead of printing it.
	[[nodiscard]] virtual Rfid *getRfidItem() const = 0;
	// Adds a new RFID element from the palette (the scene's add<Rfid>);
	// null when the label has one already.
	virtual Rfid *addRfid() = 0;
	// Selects the RFID element alone and deletes it as one undoable step.
	virtual void removeRfidItemByUndo() = 0;
	// Lays the RFID element out again when the label changed.
	virtual void refreshRfidItemSize(QRectF rect) = 0;
	// The label area as it is previewed and printed; the RFID element is
	// drawn only when asked for.
	[[nodiscard]] virtual QImage toImage(bool withRfid) = 0;

	// True for the scene the print dialog builds for its preview and for
	// printing: pictures are resampled to the printer's pixels there.
	[[nodiscard]] virtual bool isPrintScene() const = 0;

	// What the undo commands (Graphics::Item::Command) ask of the scene.
	// Takes the elements out of the scene and of its Excel column
	// bindings without destroying them.
	virtual void doDeleteNewItem(const QList<QGraphicsItem*> &items) = 0;
	// Puts elements back. With `restoreBinding` it first brings back the
	// Excel binding they were shown with: reopens the workbook at `path`
	// when that file exists, takes a copy of `selected` (none when null),
	// keeps its current data row as the previous one and shows `row`
	// (0 below 1).
	virtual void doAddOldItem(
		const QList<QGraphicsItem*> &items,
		const QString &path,
		std::shared_ptr<Data::DataExcelSelected> selected,
		int row,
		bool restoreBinding) = 0;
	// Creates, links and adds the mirror twin of `item`; null when the
	// item gets none.
	virtual Base *addMirrorItem(Base *item) = 0;
	// The data row shown before the last binding restore.
	[[nodiscard]] virtual int previousDataRow() const = 0;
	// The undo stack of the scene's canvas view; null without a view.
	[[nodiscard]] virtual QUndoStack *undoStack() const = 0;

	// What the table asks of the scene: its row-height and column-width
	// commands report each undo and redo here.
	virtual void onUndoCommandCallback(int id, Command::Action action) = 0;

	// The property commands of bound codes put back the Excel sheet
	// selection the scene had before or after the edit.
	virtual void setExcelSelected(
		std::shared_ptr<Data::DataExcelSelected> selected) = 0;

};

class EditorContext {
public:
	virtual ~EditorContext() = default;

	// The context items use; ends the process when none is installed,
	// as reaching a missing editor is a programming error.
	[[nodiscard]] static EditorContext &Current();
	[[nodiscard]] static bool Installed();
	// Null removes the installed context.
	static void Install(EditorContext *context);

	// The state of the editing scene that holds an item.
	[[nodiscard]] virtual SceneContext &scene(QGraphicsScene *scene) = 0;

	// The scene of the current tab's view; null without a current view.
	[[nodiscard]] virtual QGraphicsScene *currentScene() const = 0;
	// Zoom percent of the current view's zoom control.
	[[nodiscard]] virtual int currentZoom() const = 0;
	// A scene point as a global screen point through the current view,
	// with the view's rulers and top bar added as they offset its
	// viewport.
	[[nodiscard]] virtual QPoint currentViewGlobalPoint(
		QPointF scenePoint) const = 0;

	// Asks the current view to size a continuous label to its content
	// again.
	virtual void updateContinuousLabelWidth() = 0;

	// The main window: parent of item tooltips, host of toasts.
	[[nodiscard]] virtual QWidget *mainWindow() const = 0;

	// Opens the sticker and picture picker of the main widget.
	virtual void showStickerList(ShowType type, Image *item) = 0;

	// The modifiers the selection rules read; the application's own by
	// default.
	[[nodiscard]] virtual Qt::KeyboardModifiers keyboardModifiers() const;

	// The resolution the label prints at; the default printer's until
	// the editor knows another.
	[[nodiscard]] virtual double printDpi() const;

	// The SceneContext of the current tab's scene; asserts that there is
	// a current view.
	[[nodiscard]] SceneContext &currentSceneContext();

};

// The families the stored fonts of a label show in, looked up once on the
// main thread (the font registry is a database, the family list the
// application's): a stored name with its font id gives the family.
class FontFamilies final {
public:
	// Looks up `name` with `fontId` as an opened label's text does (the
	// registered name of a downloaded font first), and keeps the answer.
	// Main thread only.
	void resolve(const QString &name, int fontId);
	// The kept answer; empty when `name` with `fontId` was not resolved.
	[[nodiscard]] QString family(const QString &name, int fontId) const;
	// The same for a table cell's font (LookupCellFamily), which looks a
	// name up before its id.
	void resolveCell(const QString &name, int fontId, QString family);
	[[nodiscard]] QString cellFamily(const QString &name, int fontId) const;

	// The family a stored font name shows in, asking the registry and the
	// font database now: the name when the database knows it, else the
	// family the font of that id was downloaded under, else the default.
	[[nodiscard]] static QString Lookup(const QString &name, int fontId);

private:
	QHash<QString, QString> _families;
	QHash<QString, QString> _cellFamilies;

};

// What the items drawn for a page would otherwise read from the program:
// the font families, the interface language, the clock's time and the
// label they are drawn on.
struct RenderInputs {
	std::shared_ptr<const FontFamilies> fonts;
	Core::Settings::Language language = Core::Settings::Language::English;
	// Milliseconds since 1970-01-01 UTC: what a clock element shows.
	qint64 now = 0;
	// The resolution the codes off a printer page are shown at.
	double printDpi = 203.;
	// The label's elements' area in the items' units, as a scene's rect
	// is; empty where it is not known.
	QRectF area;
};

// While one lives on a thread, the items made and painted on that thread
// take these inputs instead of the program's globals, and see no editor:
// a page drawn off the editor, on any thread, touches no shared state.
class RenderScope final {
public:
	explicit RenderScope(const RenderInputs &inputs);
	~RenderScope();
	RenderScope(const RenderScope &) = delete;
	RenderScope &operator=(const RenderScope &) = delete;

	// The inputs of the innermost scope on this thread, else null.
	[[nodiscard]] static const RenderInputs *Current();

private:
	const RenderInputs *_previous = nullptr;

};

// The interface language: the scope's, else the settings'.
[[nodiscard]] Core::Settings::Language RenderLanguage();
// The clock's time in milliseconds since the epoch: the scope's, else now.
[[nodiscard]] qint64 RenderNow();

} // namespace Graphics::Item
