#pragma once

#include "Graphics/document/bound_elements.h"
#include "Graphics/document/bound_load.h"
#include "Graphics/document/label_document.h"
#include "Graphics/items/item_editor_context.h"
#include "base/json.h"
#include "base/timer.h"
#include "Graphics/items/item_document.h"
#include "core/core_label.h"
#include "core/core_settings.h"
#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "ui/widgets/menu_widget.h"
#include "ui/widgets/rp_widget.h"
#include "core/tool_bar_index.h"
#include "Workspace/prompts.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFutureWatcher>
#include <QtCore/QLineF>
#include <QtCore/QPointer>
#include <QtCore/QSizeF>
#include <QtCore/QStringList>
#include <QtGui/QCursor>
#include <QtWidgets/QGraphicsScene>
#include <QtGui/QCursor>

#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

class QAction;
class QKeyEvent;
class QGraphicsSceneDragDropEvent;
class QUrl;
class QPixmap;

namespace Data {
class Image;
class DataExcelDocument;
class DataExcelSelected;
struct DataSheet;
} // namespace Data

namespace Graphics::Item {
class Base;
class Excel;
class Image;
class MultiSelectBorder;
class Table;
class Text;
class Time;
class Shape;
class Table; // table-edits block
enum class ItemError : int;
namespace Command {
enum class Action : int;
} // namespace Command
} // namespace Graphics::Item

namespace style::internal {
class ColorData;
} // namespace style::internal

namespace Graphics {

class LabelPictures;

class Template;
class View;

} // namespace Graphics

namespace Tests {
class SceneInner;
} // namespace Tests

namespace Graphics {

// Toasts and shared menus of the canvas appear over the main widget of the
// application, or over the widget a test installed (nullptr removes it).
[[nodiscard]] QWidget *ToastParent();
void SetToastParentForTests(QWidget *widget);

// Inserting elements and the tool-bar dispatch.
// While true, the alignment commands align the selected elements to each
// other instead of to the label; set only around one dispatch.
extern bool kEnabelElemAlign;
// Asks for one existing picture file: (parent, caption, start folder,
// filter) to the chosen path, empty when cancelled.
using ImageFileChooser = Fn<QString(
	QWidget *parent,
	const QString &caption,
	const QString &folder,
	const QString &filter)>;
// Tests answer the picture chooser; nullptr restores the file dialog.
void SetImageFileChooserForTests(ImageFileChooser chooser);
// The file dialog for one picture, or the test's answer.
[[nodiscard]] QString ChooseImageFile(
	QWidget *parent,
	const QString &caption,
	const QString &folder,
	const QString &filter);
// Asks for several existing picture files: (parent, caption, start
// folder, filter) to the chosen paths, none when cancelled.
using ImageFilesChooser = Fn<QStringList(
	QWidget *parent,
	const QString &caption,
	const QString &folder,
	const QString &filter)>;
// Tests answer the pictures chooser; nullptr restores the file dialog.
void SetImageFilesChooserForTests(ImageFilesChooser chooser);
[[nodiscard]] QStringList ChooseImageFiles(
	QWidget *parent,
	const QString &caption,
	const QString &folder,
	const QString &filter);
// Asks where to save one file: (parent, caption, suggested path, filter)
// to the chosen path, empty when cancelled; tests answer it as well.
void SetSaveFileChooserForTests(ImageFileChooser chooser);
[[nodiscard]] QString ChooseSaveFile(
	QWidget *parent,
	const QString &caption,
	const QString &suggested,
	const QString &filter);

// Opens the alignment popup of the editor tool bar that is shown; the main
// widget sets it. Without one the scene's align command opens nothing.
// Each owner sets its own; the one set last serves, and when its owner
// forgets it the one set before serves again.
void SetAlignPopupOpener(const void *owner, Fn<void()> opener);
void ForgetAlignPopupOpener(const void *owner);

// A downloaded font is installed under a family name of its own: the
// element's font-name values (its text attributes and its table cells)
// that equal its stored name become that family; user texts never change.
void RenameDownloadedFont(json11::Json::object &object);

// Adding elements, initial sizes, the clipboard and the keyboard.
// The clipboard format of copied elements.
extern const QString kClipboardMimeType;
// The property of a palette drag's mime data holding the element kind.
extern const char kPaletteDragProperty[];

// Reading a document's Excel binding; the checks and places it shares
// with a workbook the user chooses or drops.
enum class WorkbookRefusal {
	None,
	Missing,
	NotWorkbook,
	TooLarge,
	Unreadable,
	// Opened, but a part could not be read: broken, or past a limit on
	// what a sheet holds.
	Damaged,
	ContentTooLarge,
	Empty,
};
// Whether the file at `path` may be bound: a workbook by its type, under
// 5 MiB.
[[nodiscard]] WorkbookRefusal CheckWorkbookFile(const QString &path);
// The same, and the workbook opens with at least one sheet, one of which
// holds a cell: what is about to enter the import history.
[[nodiscard]] WorkbookRefusal CheckWorkbook(const QString &path);
// Why a workbook is refused, as the user reads it; empty for None.
[[nodiscard]] QString WorkbookRefusalText(WorkbookRefusal refusal);
// Tells the user why a workbook is refused, in a message over the main
// window.
void ShowWorkbookRefusal(WorkbookRefusal refusal);
// The application's Excel folder, with its trailing slash.
[[nodiscard]] QString ExcelFolder();
// The main window, parent of the Excel dialogs; nullptr without one.
[[nodiscard]] QWidget *MainWindowWidget();
// Gives a selection without rows the first rows of its sheet, at most
// 1000, after the title row when there is one.
void SelectDefaultExcelRows(
	Data::DataExcelDocument &document,
	Data::DataExcelSelected &selected);

// The element behind a graphics item, or null.
[[nodiscard]] Item::Base *AsElement(QGraphicsItem *item);
// An element's painted rectangle in scene coordinates: what snapping,
// guides and alignment measure.
[[nodiscard]] QRectF PaintedInScene(const Item::Base *item);

// The graphics scene of one label: its elements, the selection border, the
// context menu, the settle timers and the Excel binding, over the shared
// label stock. An editing scene is shown by one View; preview and print
// scenes are read from a document in their constructor and have none.
class Scene final : public QGraphicsScene, public Item::SceneContext {
public:
	enum class ActionType : int {
		Delete = 0,
		Cut = 1,
		Copy = 2,
		Paste = 3,
	};
	using Method = void (Scene::*)();
	using UndoCallback = std::function<void(int, Item::Command::Action)>;
	// The suites' reader of the inner state no behaviour shows.
	friend class ::Tests::SceneInner;

	// The editing scene of a tab; `parent` is not made its parent.
	Scene(std::shared_ptr<Template> labelTemplate, QObject *parent);
	// A preview or print scene, read from `document` at once.
	Scene(
		std::shared_ptr<Template> labelTemplate,
		const json11::Json &document,
		float scale,
		int row,
		std::shared_ptr<QPixmap> background,
		bool preview,
		bool print,
		QObject *parent,
		bool printFlag,
		bool keepPlaceholders);
	// The same from a document already read; a workbook it holds is bound
	// as it is, without reading the file again.
	Scene(
		std::shared_ptr<Template> labelTemplate,
		const LabelDocument &document,
		float scale,
		int row,
		std::shared_ptr<QPixmap> background,
		bool preview,
		bool print,
		bool keepPlaceholders,
		bool printFlag = false);
	~Scene();

	// Reads the document into elements; row 0 also builds the context menu
	// and the scene's reactions.
	void init(const json11::Json &document, float scale, int row);
	void init(const LabelDocument &document, float scale, int row);

	// The label as it is stored: the stock, the direction, the adaptive
	// length, the binding and the elements' records with `row` shown (the
	// bound elements write the cells of that row, the serial elements its
	// count). Another row than the shown one is written from the records
	// and the row's cells: the canvas, its items and its signals are left
	// as they are.
	[[nodiscard]] LabelDocument document(int row);
	// The same, with what its picture elements show for that row, decoded
	// already, given to `pictures` from the same pass over the elements.
	[[nodiscard]] LabelDocument document(
		int row,
		std::shared_ptr<const LabelPictures> *pictures);
	// The same, with the elements' texts added to `texts` in their order
	// when given; `prepare` sees each element's record before it joins the
	// document, and a record it refuses ends the writing with nothing.
	[[nodiscard]] std::optional<LabelDocument> document(
		int row,
		QStringList *texts,
		Fn<bool(json11::Json::object&)> prepare,
		std::shared_ptr<const LabelPictures> *pictures = nullptr);
	// The label as the scene shows it now, for a picture of it: the
	// elements it hides (a data preview's unchosen ones) are left out.
	[[nodiscard]] LabelDocument shownDocument();
	// The pictures the canvas's elements show now, decoded and converted
	// already: a picture of the label or a print run takes them instead
	// of reading the files again.
	[[nodiscard]] std::shared_ptr<const LabelPictures> shownPictures();

	void onUndoCommandCallback(int id, Item::Command::Action action) override;
	void setElementSelectColor(const QColor &colour);
	void ensureSelectionBound();
	void cancelExcelTextItemLoad();
	void updateBackground();
	void parseLayers(
		const json11::Json &document,
		float scale,
		int row,
		bool preview,
		bool print);
	void parseLayers(
		const LabelDocument &document,
		float scale,
		int row,
		bool preview,
		bool print);
	void clearMovingItemAuxiliaryLine();
	// How many entries of the document the editor read could not be shown
	// (they are written back as they were read).
	[[nodiscard]] int keptEntryCount() const {
		return int(_keptEntries.size());
	}

	// The element registry.
	void selectAll();
	// The z value of a new element of `kind`, within the band of its kind.
	[[nodiscard]] double generateNextZValue(int kind) const;
	// A change of the element marks the label unsaved.
	void clearSaved(Item::Base *item);
	// Runs `change` on the selected unlocked elements, then `finish`.
	void apply(
		Fn<void(Item::Base*)> change,
		bool excludeTwins,
		Fn<void()> finish);
	void setCurrentLabel(Core::Label label);

	// The label stock and its colour of selection frames.
	[[nodiscard]] const std::shared_ptr<Template> &labelTemplate() const {
		return _labelTemplate;
	}
	// The label record the tab shows; setCurrentLabel replaces it.
	[[nodiscard]] const Core::Label &currentLabel() const {
		return _currentLabel;
	}
	// Whether the label's length follows its content (isAdaptiveLength).
	void setAdaptiveLength(bool adaptive) {
		_adaptiveContinuousLabel = adaptive;
	}
	// The view that shows this editing scene; null for preview and print
	// scenes, and after that view is gone.
	[[nodiscard]] View *view() const {
		return _view;
	}
	void attachView(View *view) {
		_view = view;
	}
	// Forgets `view` if it is the one attached.
	void detachView(View *view) {
		if (_view == view) {
			_view = nullptr;
		}
	}
	// True while the view replaces every element from a document: the
	// changes on the way are no edits.
	[[nodiscard]] bool isReloading() const {
		return _reloading;
	}
	void setReloading(bool reloading) {
		_reloading = reloading;
	}
	[[nodiscard]] const style::internal::ColorData *selectionColour() const {
		return _selectionColour;
	}
	[[nodiscard]] const QList<QAction*> &contextActions() const {
		return _contextActions;
	}
	[[nodiscard]] Ui::MenuWidget &contextMenu() {
		return _contextMenu;
	}
	[[nodiscard]] float scale() const {
		return _scale;
	}

	// Item::SceneContext.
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
	[[nodiscard]] Item::Rfid *getRfidItem() const override;
	Item::Rfid *addRfid() override;
	void removeRfidItemByUndo() override;
	void refreshRfidItemSize(QRectF rect) override;
	[[nodiscard]] QImage toImage(bool withRfid) override;
	[[nodiscard]] bool isPrintScene() const override;
	[[nodiscard]] bool isPreviewScene() const {
		return _previewScene;
	}
	// A preview scene paints the label's background picture too.
	void showBackgroundInPreview(bool show) {
		_forceBackground = show;
	}
	void doDeleteNewItem(const QList<QGraphicsItem*> &items) override;
	void doAddOldItem(
		const QList<QGraphicsItem*> &items,
		const QString &path,
		std::shared_ptr<Data::DataExcelSelected> selected,
		int row,
		bool restoreBinding) override;
	Item::Base *addMirrorItem(Item::Base *item) override;
	[[nodiscard]] int previousDataRow() const override;
	[[nodiscard]] QUndoStack *undoStack() const override;
	void setExcelSelected(
		std::shared_ptr<Data::DataExcelSelected> selected) override;

	// Removes the selected elements as one undoable step; with true the
	// elements being edited in place stay.
	void removeElem(bool keepEditing);
	// Takes the unlocked ones of `items` out of the scene and of their
	// Excel columns; the caller (an undo command) keeps them.
	void removeElem(const QList<QGraphicsItem*> &items);

	// A new element read from an element object; null for a kind that has
	// no reader.
	[[nodiscard]] Item::Base *newItem(
		const json11::Json::object &object,
		float scale,
		int row,
		bool preview,
		bool print,
		bool twin);

	// The Excel column bindings of the elements.
	void addExcelTextItem(Item::Excel *item);
	void removeExcelItemColSelTypes(int column);
	using ColumnTypes = QList<QMap<Core::GraphicsType, int>>;
	// The kind maps of `types` that none of `items` feeds.
	[[nodiscard]] ColumnTypes noMatchExcelItemColSelTypes(
		const ColumnTypes &types,
		const QList<Item::Excel*> &items) const;
	// The elements of `items` whose kind no map of `types` has.
	[[nodiscard]] QList<Item::Excel*> removeNoMatchColSelTypeExcelItems(
		const ColumnTypes &types,
		const QList<Item::Excel*> &items) const;
	[[nodiscard]] static bool isContainsRfidColType(const ColumnTypes &types);
	// Writes `value` into the first map of the column that has `kind`.
	void changeItemsCodeFormat(int column, Core::GraphicsType kind, int value);
	// Writes the symbology or 2-D format of a bound code element, in the
	// binding's numbering, into `selected`.
	static void updateExcelItemCodeTypeToDataSelected(
		QGraphicsItem *item,
		int value,
		const std::shared_ptr<Data::DataExcelSelected> &selected);
	enum class AlignDirection : int {
		Start = 1,
		Centre = 2,
		End = 3,
	};
	// One selected bound element takes the alignment; several lose both.
	void excelItemAlign(AlignDirection direction, bool vertical);

	// Excel binding, apply, load and layout.
	struct ExcelTextApplyOptions {
		// 1: the elements of columns no longer chosen are unbound and
		// kept, and newly chosen columns are not emptied first.
		int replaceMode = 0;
		bool recordUndo = true;
		// A changed workbook path takes every Excel element out first.
		bool replaceOnFileChange = false;
	};
	using ExcelTextLoadItem = BoundEntry;
	// What the worker reads from the workbook for one data row; a plan
	// that is not ready is never used.
	using ExcelTextApplyPlan = BoundPlan;
	using ExcelItemLayoutSnapshot = BoundPosition;
	// A code kind that an apply changed on bound code elements, for the
	// property panel's own undo entry.
	struct CodePropertyUndoRequest {
		int kind = 0;
		QList<QGraphicsItem*> items;
		QList<int> oldValues;
		int newValue = 0;
		std::shared_ptr<Data::DataExcelSelected> oldSelected;
		std::shared_ptr<Data::DataExcelSelected> newSelected;
		int oldStorageArea = 0;
		int newStorageArea = 0;
		QString oldText;
		QString newText;
	};

	// Checks the workbook file and opens the data selection dialog.
	void importExcel(
		const QString &name,
		const QString &path,
		std::shared_ptr<Data::DataExcelSelected> selected,
		Fn<void()> cancel,
		Fn<void(
			std::shared_ptr<Data::DataExcelDocument>,
			std::shared_ptr<Data::DataExcelSelected>,
			bool)> confirm);
	// Unbinds the scene; the elements stay with the text they show.
	void removeExcel();
	// The sheet, rows and columns the label is bound to; null unbound.
	[[nodiscard]] const std::shared_ptr<Data::DataExcelSelected> &excelSelected(
	) const {
		return _excelSelected;
	}
	// The bound workbook; null unbound.
	[[nodiscard]] const std::shared_ptr<Data::DataExcelDocument> &excelDocument(
	) const {
		return _excelDocument;
	}
	// The elements that show a column of the bound workbook.
	[[nodiscard]] const QList<QGraphicsItem*> &excelItems() const {
		return _excelItems;
	}
	// The selected row the bound elements show, from 0.
	[[nodiscard]] int excelRowIndex() const {
		return _excelRowIndex;
	}
	// Binds the workbook alone: the rows and columns stay as they are
	// and the elements show it at their next apply.
	void setExcelDocument(std::shared_ptr<Data::DataExcelDocument> document) {
		_excelDocument = std::move(document);
	}
	// The row the bound elements show at their next apply.
	void setExcelRowIndex(int row) {
		_excelRowIndex = row;
	}
	// Takes a bound element out of the binding and its column's kinds; the
	// element stays on the label.
	void unbindExcelItem(QGraphicsItem *item);
	// The label's background picture; null without one.
	[[nodiscard]] const std::shared_ptr<QPixmap> &background() const {
		return _background;
	}
	// The element kind the next click on the canvas places, if any.
	static constexpr auto kNoInsertKind = 9999;
	void setInsertKind(int kind) {
		_insertKind = kind;
	}
	[[nodiscard]] int insertKind() const {
		return _insertKind;
	}
	// What a command pushed on the view's stack calls on each undo and
	// redo, so that the scene and the panels follow it.
	[[nodiscard]] const UndoCallback &undoCallback() const {
		return _undoCallback;
	}
	// Ends with the scene: what is bound to it goes with it.
	[[nodiscard]] rpl::lifetime &lifetime() {
		return _lifetime;
	}
	void clearExcelPreviewItems();
	// Shows the `row`-th selected row; out of range does nothing.
	void previewExcelText(int row);
	[[nodiscard]] int selectExcelRowCount() const;

	void applyExcelText(
		std::shared_ptr<Data::DataExcelDocument> document,
		std::shared_ptr<Data::DataExcelSelected> selected,
		ExcelTextApplyOptions &options,
		const ExcelTextApplyPlan *plan);
	// A binding the user confirmed, applied at once or loaded over the
	// next turns; either is an edit of the label.
	void bindExcelText(
		std::shared_ptr<Data::DataExcelDocument> document,
		std::shared_ptr<Data::DataExcelSelected> selected);
	void initExcelText(
		std::shared_ptr<Data::DataExcelDocument> document,
		std::shared_ptr<Data::DataExcelSelected> selected);
	// Reads the row on a worker and creates the elements one per
	// event-loop turn; applies at once when there is nothing to read.
	void initExcelTextAsync(
		std::shared_ptr<Data::DataExcelDocument> document,
		std::shared_ptr<Data::DataExcelSelected> selected,
		Fn<void()> done,
		int rowIndex);
	void processExcelTextItemLoad(int generation);
	void receiveExcelTextApplyPlan(
		ExcelTextApplyPlan plan,
		std::shared_ptr<Data::DataExcelDocument> document,
		std::shared_ptr<Data::DataExcelSelected> selected,
		ExcelTextApplyOptions &options,
		int generation);
	void finishExcelTextItemLoad();
	void announceExcelSelection();
private:
	// The steps of one apply, in the order it takes them.
	struct ExcelApply;
	[[nodiscard]] bool excelFileChanged(const QString &newPath) const;
	void bindingConfirmed();
	void dropFromExcelList(QGraphicsItem *item);
	void takeOutExcelElement(ExcelApply &apply, Item::Base *item);
	void retireTakenOutExcelElements(const ExcelApply &apply);
	[[nodiscard]] std::optional<QString> excelTextFor(
		const ExcelApply &apply,
		int column,
		Core::GraphicsType kind) const;
	void applyExcelColumn(ExcelApply &apply, int column);
	// Newly chosen columns, kinds taken back and kinds no longer chosen.
	void dropStaleExcelElements(
		ExcelApply &apply,
		int column,
		const ColumnTypes &types,
		QList<Item::Excel*> &elements);
	// New texts and code formats, with the panel's undo requests.
	void refreshExcelElements(
		ExcelApply &apply,
		int column,
		const ColumnTypes &types,
		const QList<Item::Excel*> &elements);
	void createMissingExcelElements(
		ExcelApply &apply,
		int column,
		const ColumnTypes &missing);
	// Unbinds (replace mode 1) or takes out the elements of other columns.
	void releaseUnchosenExcelColumns(
		ExcelApply &apply,
		const std::vector<int> &columns);
	// One "import Excel" step, or the taken-out elements retired.
	void recordExcelApply(const ExcelApply &apply);
	void deselectRfidAmongSeveral();
public:
	// Elements an apply or a load took out with no command to own them:
	// freed at once without a view, else with the scene, since commands
	// on the view's stack may still point at them.
	void retireExcelItems(const QList<Item::Base*> &items);
	// Runs on a worker: touches nothing but its arguments.
	[[nodiscard]] static ExcelTextApplyPlan buildExcelTextApplyPlan(
		const QString &path,
		std::shared_ptr<Data::DataExcelSelected> selected,
		int rowIndex,
		bool continuousLabel,
		Core::Settings::Language language);
	// The same plan from a sheet already in memory.
	[[nodiscard]] static ExcelTextApplyPlan buildExcelTextApplyPlan(
		const Data::DataSheet &sheet,
		const Data::DataExcelSelected &selected,
		int rowIndex,
		bool continuousLabel);

	[[nodiscard]] QList<Item::Excel*> buildOrderedExcelLayoutItems() const;
	// The bound elements a layout orders, twin halves left out, with the
	// keys the document's rules read.
	struct ExcelLayoutKeys {
		QList<Item::Excel*> items;
		std::vector<BoundElementKey> keys;
	};
	[[nodiscard]] ExcelLayoutKeys excelLayoutKeys() const;
	[[nodiscard]] std::vector<std::size_t> orderedExcelLayout(
		const ExcelLayoutKeys &keys) const;
	void initExcelTextLayout(
		const QList<Item::Excel*> &items,
		bool allInLayoutOrder,
		bool keepOrder);
	// The places the data selection's preview gave the bound elements:
	// the next bind or apply puts its elements there.
	void keepExcelLayoutForNextApply(QList<ExcelItemLayoutSnapshot> layout) {
		_pendingExcelLayout = std::move(layout);
	}
	[[nodiscard]] bool hasPendingExcelLayout() const {
		return !_pendingExcelLayout.isEmpty();
	}
	void applyPendingExcelPreviewLayout();

	// Creates an element of `kind` showing `text` at `position`, bound to
	// a column or with `serial` to the serial counter, stacked in its band
	// and, in an editing scene, wired; barcodes and 2-D codes take
	// `mirror` as their twin flag, other kinds become texts.
	Item::Excel *addExcel(
		const QString &text,
		QPointF position,
		Core::GraphicsType kind,
		bool mirror,
		bool serial);

private:
	rpl::event_stream<std::tuple<Core::GraphicsType, int>> _excelCodeTypeChanged;
	rpl::event_stream<QString> _excelSelectedTextChanged;
	rpl::event_stream<CodePropertyUndoRequest> _codePropertyUndoRequests;
	bool _excelRelinkPending = false;
	// Each read of a binding; a cloud workbook of an older read is
	// not bound.
	int _excelFetchGeneration = 0;
	QList<ExcelTextLoadItem> _excelLoadItems;
	int _excelLoadIndex = 0;
	QList<Item::Excel*> _excelLoadBatch;
	QList<Item::Excel*> _excelLoadCreated;
	Fn<void()> _excelLoadDone;
	bool _excelHadItems = false;
	bool _excelRelayoutAll = false;
	bool _excelKeepOrder = false;
	bool _excelNeedsFinalLayout = false;
	bool _excelRecordUndo = false;
	QString _excelUndoPath;
	std::shared_ptr<Data::DataExcelSelected> _excelUndoSelected;
	int _excelUndoRowIndex = -1;
	QList<QGraphicsItem*> _excelUndoSelection;
	QList<Item::Base*> _excelRetiredItems;

public:
	// Document reader and the editing reactions of read elements.
	// A column-bound element (text, 2-D code, barcode, RFID) read from
	// `object`; `row` below 1 shows the scene's current row.
	[[nodiscard]] Item::Excel *newExcelItemByJson(
		const json11::Json::object &object,
		float scale,
		int row,
		bool twin,
		bool preview,
		bool print);
	// `object` with its "data" replaced by the cell of the `row`-th
	// selected row (1-based), when the bound workbook has one.
	[[nodiscard]] json11::Json::object reloadText(
		json11::Json::object object,
		int row) const;
	// The document's Excel binding; read before its elements.
	void parseExcel(const LabelDocument &document);
	// Reading a document's Excel binding.
	// Finds the workbook named by `path` (a local path or a cloud
	// address): a local file at once, a cloud one downloaded into the
	// Excel folder (an editing scene does not wait for it). `done` gets the local copy and its
	// display name, or an empty path when there is none.
	void fetchExcel(const QString &path, Fn<void(QString, QString)> done);
	// Binds the workbook at `path` with `selected`, or asks to choose it
	// again when it is missing or no workbook.
	void bindFetchedExcel(
		const QString &path,
		const QString &name,
		std::shared_ptr<Data::DataExcelSelected> selected);
	// The bound elements and the row navigator take a workbook that
	// arrived after the document was read.
	void showFetchedExcel();
	// Asks, once the current event is handled, to choose the workbook of
	// `selected` again.
	void postExcelRelink(std::shared_ptr<Data::DataExcelSelected> selected);
	// What a bound element's edit request asks: the data over the
	// scene's binding.
	[[nodiscard]] Workspace::Prompts::DataRequest bindingEditRequest();

	// Inserting elements and the tool-bar dispatch.
	// One element of `kind` from the palette, the first-use guide or the
	// code recognition, with one undo step; kinds without a creator insert
	// nothing.
	void onGraphicsApplies(
		Core::GraphicsType &kind,
		const QString &text,
		bool contentGiven);
	Item::Text *addText(const QString &text, QPointF position);
	Item::Time *addTime(QPointF position);
	Item::Shape *addShape(QPointF position);
	// Asks for a picture file and inserts it, without an undo step.
	void addLocalImage();
	// Centres a new element, or on an adaptive continuous label puts it
	// right of the rightmost element across the label's height.
	void initItemPos(QGraphicsItem *item);
	// A stacking change of the element refreshes the view.
	void itemZValueChanged(Item::Base *item);
	// Constructs an element and runs the common insertion steps.
	template <typename Kind, typename ...Args>
	Kind *add(Args &&...args) {
		const auto result = new Kind(std::forward<Args>(args)...);
		insertElement(result);
		return result;
	}
	void onToolBarClicked(const ToolBar::Index &index);
	void onToolBarAlignClicked(std::tuple<ToolBar::Index, int> choice);
	void horizontalEquidistant();
	void verticalEquidistant();
	// Members of the tool-bar table.
	void save();
	void revocation();
	void restore();
	void align();
	void clockwise();
	void anticlockwise();
	void mirror();
	void lock();
	void unlock();
	void moveLeft();
	void moveHorCenter();
	void moveRight();
	void moveTop();
	void moveVerCenter();
	void moveBottom();
	void viewData();
	void remove();
	void copySelectedItem();
	void cutSelectedItem();
	void paste();
	void arrangeEquidistant(bool horizontal);
	// Helpers of the insertion steps.
	void applyInitialItemSizeLimit(Item::Base *item);
	// Turns a new element as the canvas of the label's direction shows it.
	void initRotateByDirection(Item::Base *item);
	[[nodiscard]] int initialTextPixelSize(
		const QString &text,
		bool useCache);
	void itemErrorHandle(Item::ItemError error);
private:
	// The cursor the canvas view should show.
	rpl::event_stream<QCursor> _cursorRequests;
public:

	// Alignment, turns, locks, mirror twins, stacking and typed geometry.
	// Raises an unlocked element and its twin to the top of its layer.
	void bringForward(QGraphicsItem *item);
	// A position or size field's (kind, shown value, typed value) in scene
	// units: 1 X and 2 Y move the selection as one step, 3 width and 4
	// height resize each unlocked selected element as a step of its own.
	void baseInfoChanged(std::tuple<int, double, double> change);

	// Adding elements, initial sizes, the clipboard and the keyboard.
	// Why an element of a kind may not be added to this label.
	enum class AddRefusal {
		None,
		ContinuousRfid,
		SecondRfid,
		SecondTable,
	};
	// The one limit check of click-to-place and the palette drop: shows
	// the refusal's toast. addByType itself adds without it.
	AddRefusal checkAddLimit(int kind);
	// Click-to-place: the release at `point` places the pending kind
	// (_insertKind) after the limit check.
	void placePendingElement(const QPointF &point);
	void addByType(const Core::GraphicsType &kind, const QPointF &point);
	Item::Image *addSticker(
		QPointF point,
		std::shared_ptr<Data::Image> picture);
	Item::Image *addStickerInCenter(std::shared_ptr<Data::Image> picture);
	[[nodiscard]] double initialItemHeightLimit();
	// The pixel size for the default text, cached per scene rectangle.
	[[nodiscard]] int initialTextPixelSize();
	// The label length its content needs: millimetres, or scene units
	// at `scale` with `inScene`.
	[[nodiscard]] double getAdaptiveLabelWidth(float scale, bool inScene) const;
	[[nodiscard]] double getAdaptiveLabelHeight(
		float scale,
		bool inScene) const;
	// The label's print direction from the "direct" property, 0 unless set.
	[[nodiscard]] int printDirection() const;
	// Clipboard keys, Select All, deletion on release and the Control
	// selection record.
	void keyPressEvent(QKeyEvent *e) override;
	void keyReleaseEvent(QKeyEvent *e) override;
	// Palette kinds, picture and template files and text dropped on the
	// canvas; every drag over it stays accepted.
	void dragEnterEvent(QGraphicsSceneDragDropEvent *e) override;
	void dragMoveEvent(QGraphicsSceneDragDropEvent *e) override;
	void dropEvent(QGraphicsSceneDragDropEvent *e) override;

private:
	// The tool-bar table, filled by the first scene's init.
	static std::map<ToolBar::Index, Method> _methods;

	bool _printFlag = false;
	std::shared_ptr<Template> _labelTemplate;
	rpl::lifetime _lifetime;
	rpl::event_stream<QSizeF> _labelSizeChanged;
	rpl::event_stream<std::pair<int, Item::Command::Action>> _undoNotified;
	Ui::MenuWidget _contextMenu;
	bool _keepPlaceholderTexts = false;
	// The document the editing scene was read from, and the layer entries
	// it could not show with their places: both are written back as read.
	json11::Json _storedDocument;
	std::vector<std::pair<int, json11::Json>> _keptEntries;
	QList<QAction*> _contextActions;
	rpl::event_stream<ActionType> _contextActionFired;
	bool _printScene = false;
	// The pictures of the print pages, read once for the pages drawn.
	std::shared_ptr<const LabelPictures> _pagePictures;
	bool _previewScene = false;
	// A preview that paints the label's background picture, as the data
	// selection's does; print previews do not.
	bool _forceBackground = false;
	QList<ExcelItemLayoutSnapshot> _pendingExcelLayout;
	int _insertKind = kNoInsertKind;
	int _initialTextPixelSize = 0;
	double _initialItemHeightLimit = 0.;
	// Set while the RFID band follows the scene's rect: where that rect
	// follows the items, the band's new size changes it again.
	bool _refreshingRfid = false;
	rpl::event_stream<int> _excelRowCountChanged;
	rpl::event_stream<int> _excelColumnCountChanged;
	rpl::event_stream<bool> _excelItemsChanged;
	rpl::event_stream<int> _excelRowIndexChanged;
	std::shared_ptr<Data::DataExcelDocument> _excelDocument;
	std::shared_ptr<Data::DataExcelSelected> _excelSelected;
	QList<QGraphicsItem*> _excelItems;
	int _excelRowIndex = 0;
	int _excelPreviewRowMarker = 0;
	// How many times the clipboard contents were pasted since copy or cut.
	int _pasteCount = 0;
	int _excelLoadGeneration = 0;
	QList<QPointer<QFutureWatcher<ExcelTextApplyPlan>>> _excelLoadWatchers;
	View *_view = nullptr;
	Core::Label _currentLabel;
	std::shared_ptr<QPixmap> _background;
	Item::MultiSelectBorder *_selectionBorder = nullptr;
	base::Timer _beyondEdgeTimer;
	base::Timer _centreGuideTimer;
	base::Timer _movingGuideTimer;
	base::Timer _edgeLineTimer;
	bool _beyondEdgeShown = false;
	bool _verticalCentreGuide = false;
	bool _horizontalCentreGuide = false;
	QList<QLineF> _foregroundLines;
	QList<QLineF> _backgroundLines;
	QList<QLineF> _movingLines;
	UndoCallback _undoCallback;
	float _scale = 1.f;
	bool _adaptiveContinuousLabel = false;
	bool _textEditing = false;
	bool _reloading = false;
	std::unique_ptr<style::internal::ColorData> _customSelectionColour;
	const style::internal::ColorData *_selectionColour = nullptr;

public:
	// Canvas view block: the guide builders of a drag (scene_guides.cpp),
	// called by the view after every move step.
	void movingItemAuxiliaryLine();
	void moveItemsBeyondEdgeAuxiliaryLine();
	// A nudge by the keys shows the guides as a drag step does; they all
	// go once the keys rest for `timeout`.
	void settleGuidesAfterNudge(crl::time timeout);
	// Whether every guide waits to go, as after a nudge.
	[[nodiscard]] bool guidesSettling() const {
		return _beyondEdgeTimer.isActive()
			&& _centreGuideTimer.isActive()
			&& _movingGuideTimer.isActive()
			&& _edgeLineTimer.isActive();
	}
	// Lights each centre mark while the selection's centre is within
	// `tolerance` of the label's centre on that axis, and clears it after.
	void markCentres(double tolerance);
	// Whether a text element is being typed into in place.
	[[nodiscard]] bool isTextEditing() const {
		return _textEditing;
	}
	// The frame drawn around a selection of several elements.
	[[nodiscard]] Item::MultiSelectBorder *selectionBorder() const {
		return _selectionBorder;
	}

	// Mouse interaction: the press, drag, resize, band and pan state, the
	// streams that tell the view about drags, and the selection helpers.
	// The move list is _dragMovingList, the Control list _ctrlSelected,
	// the band flag _dragAreaSelecting and the pending RFID element
	// _pressedItem (below).
	class Impl;
	struct ImplDeleter {
		void operator()(Impl *impl) const;
	};
	[[nodiscard]] static std::unique_ptr<Impl, ImplDeleter> CreateImpl(
		Scene *scene);

	using QGraphicsScene::clearSelection;
	// Deselects every element except `keep`, which may be null.
	void clearSelection(QGraphicsItem *keep);
	// Toggles the elements of `items` under the press, with their twins,
	// in the Control selection.
	void updateCtrlPressedAndSelectedItems(QList<QGraphicsItem*> items);
	[[nodiscard]] QRectF selectedItemsBoundRect(bool firstNotTwin) const;
	// The view's rulers project the selection once when the returned
	// lifetime ends, not after each element an edit changes.
	[[nodiscard]] rpl::lifetime holdRulerProjection();
	[[nodiscard]] Item::Base *findMatchUnLockItem(
		std::function<bool(const Item::Base*, const Item::Base*)> better) const;
	[[nodiscard]] QRectF selectionUnLockArea() const;

	// For the canvas view and the main widget: the end of a move or a
	// resize, a cursor wanted on the view, a pan step to scroll by, the
	// selection after a drag step, and a drag step itself.
	[[nodiscard]] rpl::producer<> mouseReleased() const;
	[[nodiscard]] rpl::producer<QCursor> cursorRequests() const;
	[[nodiscard]] rpl::producer<QPoint> scrollRequests() const;
	[[nodiscard]] rpl::producer<QList<QGraphicsItem*>> selectionGeometryChanges() const;
	[[nodiscard]] rpl::producer<> selectionMoved() const;
	// The Excel binding as the view and the panels follow it: whether any
	// element is bound, the selected rows and columns, the row shown, a
	// bound code's kind and format, the shown cell of the selected bound
	// element, and a code kind an apply changed.
	[[nodiscard]] rpl::producer<bool> excelItemsChanges() const;
	[[nodiscard]] rpl::producer<int> excelRowCountChanges() const;
	[[nodiscard]] rpl::producer<int> excelColumnCountChanges() const;
	[[nodiscard]] rpl::producer<int> excelRowIndexChanges() const;
	[[nodiscard]] rpl::producer<std::tuple<Core::GraphicsType, int>> excelCodeTypeChanges() const;
	[[nodiscard]] rpl::producer<QString> excelSelectedTextChanges() const;
	[[nodiscard]] rpl::producer<CodePropertyUndoRequest> codePropertyUndoRequests() const;
	// Every undo step pushed, undone or redone: (command id, action).
	[[nodiscard]] rpl::producer<std::pair<int, Item::Command::Action>> undoNotifications() const;
	// The stock's size in millimetres, told once an editing scene is set
	// up, and each context-menu action chosen.
	[[nodiscard]] rpl::producer<QSizeF> labelSizeChanges() const {
		return _labelSizeChanged.events();
	}
	[[nodiscard]] rpl::producer<ActionType> contextActionFires() const {
		return _contextActionFired.events();
	}

private:
	bool _panning = false;
	QPoint _pressScreenPos;
	QElapsedTimer _panTimer;
	qint64 _lastPanReport = 0;
	rpl::event_stream<> _mouseReleased;
	rpl::event_stream<QList<QGraphicsItem*>> _selectedItemsChanged;
	rpl::event_stream<QPoint> _panOffset;
	rpl::event_stream<> _itemsMoved;
	int _pressedPart = 0;
	bool _movingItems = false;
	bool _scalingItem = false;
	bool _movingMirrorSource = false;
	bool _pressHandledByItem = false;
	bool _pressedLocked = false;
	bool _rfidPressed = false;
	QPointF _pressScenePos;
	QPointF _lastScenePos;
	QRectF _pressItemRect;
	bool _pressFixedWidth = false;
	double _pressTextWidth = -1.;
	QLineF _pressLine;
	double _pressRotation = 0.;
	std::map<long long, bool> _pressCellSelection;
	QMap<QGraphicsItem*, QPointF> _moveStartPositions;
	bool _lockToastShown = false;
	// An undo may take the table out of the scene while it holds a press.
	QPointer<Item::Table> _pressedTable;
	bool _tableOverlayPressed = false;
	std::unique_ptr<Impl, ImplDeleter> _impl = CreateImpl(this);

protected:
	void mousePressEvent(QGraphicsSceneMouseEvent *e) override;
	void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override;
	void mouseReleaseEvent(QGraphicsSceneMouseEvent *e) override;
	void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *e) override;
	void focusOutEvent(QFocusEvent *e) override;
	void contextMenuEvent(QGraphicsSceneContextMenuEvent *e) override;

private:
	struct LeftPress;
	void pressRight(QGraphicsSceneMouseEvent *e);
	void pressLeft(QGraphicsSceneMouseEvent *e);
	[[nodiscard]] QList<QGraphicsItem*> itemsAtPress(QPointF pos) const;
	[[nodiscard]] LeftPress readLeftPress(QPointF pos, bool control);
	// A press on the selection deselects the other elements it hits.
	[[nodiscard]] bool pressHitsSelection(
		QPointF pos,
		const QList<QGraphicsItem*> &selectedAll);
	[[nodiscard]] bool pressHitsHandle(QPointF pos);
	[[nodiscard]] bool pressHitsMoveArea(QPointF pos);
	[[nodiscard]] bool selectionAreaContains(
		QPointF pos,
		const QList<QGraphicsItem*> &selectedAll) const;
	// Raises an opaque element pressed through a transparent one.
	[[nodiscard]] QList<QGraphicsItem*> pressOrder(QPointF pos);
	// A top button, an edit icon or a table's overlay or tool view.
	[[nodiscard]] bool pressTakenByPart(
		QGraphicsSceneMouseEvent *e,
		const QList<QGraphicsItem*> &ordered);
	void pressHandle(QGraphicsSceneMouseEvent *e, const LeftPress &press);
	void pressOutsideSelection(
		QGraphicsSceneMouseEvent *e,
		const LeftPress &press);
	void keepOnlyPressedSelected(const LeftPress &press);
	// False when the top element took the press whole.
	[[nodiscard]] bool topElementLetsSceneMove(
		QGraphicsSceneMouseEvent *e,
		const LeftPress &press);
	void startGroupMove(const LeftPress &press);
	void controlPressOnElement(
		QGraphicsSceneMouseEvent *e,
		const QList<QGraphicsItem*> &ordered,
		const QList<QGraphicsItem*> &selected,
		const QList<QGraphicsItem*> &selectedAll,
		bool selectionLocked);
	void recordScalingStart(Item::Base *item);
	void raiseWithTwin(Item::Base *item);
	// Whether the pending RFID element and the pressed table are still
	// elements of this scene.
	[[nodiscard]] Item::Base *pendingRfidItem() const;
	[[nodiscard]] Item::Table *pressedTable() const;
	void completeBand(QPointF press, QPointF last);
	void recordMove(QPointF press, QPointF last, bool mirrorSource);
	// False when a text being edited in place was resized.
	[[nodiscard]] bool recordResize();
	void reportPan(QGraphicsSceneMouseEvent *e);

private:
	void setUp();
	// toImage() of a document the label renderer draws whole.
	[[nodiscard]] QImage rendered(
		const LabelDocument &drawn,
		const std::shared_ptr<const LabelPictures> &shown,
		bool preview,
		QImage image,
		QSize size);
	[[nodiscard]] std::optional<LabelDocument> gatherDocument(
		int row,
		QStringList *texts,
		Fn<bool(json11::Json::object&)> prepare,
		bool shownOnly,
		std::shared_ptr<const LabelPictures> *pictures = nullptr);
	// The record and text `element` would write when the canvas showed
	// `row`; none when that row changes nothing of it.
	[[nodiscard]] std::optional<std::pair<json11::Json::object, QString>>
	recordAtRow(
		const LabelDocument &header,
		Item::Base *element,
		const json11::Json::object &record,
		int row) const;
	void applySelectColorName();
	[[nodiscard]] QRectF templateRect() const;
	void resizeToTemplate(bool repaint);
	void buildContextMenu();
	void onContextAction(ActionType action);
	// Inserting elements and the tool-bar dispatch.
	void insertElement(Item::Base *item);
	void watchInsertedElement(Item::Base *item);
	static void fillToolBarMethods();
	// Adding elements, initial sizes, the clipboard and the keyboard.
	// Pushes the "Add item" step of one element already on the scene.
	void pushAddStep(Item::Base *item);
	// Shows `message` when the selection holds an RFID element.
	[[nodiscard]] bool refusesRfidInSelection(const QString &message);
	[[nodiscard]] bool isTextEditedInPlace() const;
	[[nodiscard]] bool hasSelectedTableRange() const;
	[[nodiscard]] bool guardKey(QKeyEvent *e, bool press);
	// True when one of the files was taken.
	bool dropFiles(const QList<QUrl> &urls, QPointF position);
	void pushDroppedElement(Item::Base *item);
	// Copies a dropped workbook into the Excel folder, records it in the
	// import history and opens it.
	void importDroppedWorkbook(const QString &path, const QString &suffix);

	// Document reader and the editing reactions of read elements.
	void wireEditingReactions(Item::Base *item);
	void wireTextReactions(Item::Text *text);
	void wireBindingEdit(Item::Excel *item);
	// Unlocks an element from its lock icon as one undo step.
	void unlockByUndo(Item::Base *item);

	// Tables on the scene (table-edits block).
public:
	// A new 2 x 2 table at `position`, inserted like every new element and
	// wired to the scene; no undo step.
	Item::Table *addTable(QPointF position);
private:
	// Removes that table alone as one "Delete item" step.
	void removeTable(Item::Table *table);
	// Cell edits, whole-table deletion, geometry and size reactions of a
	// table, added or read (scene_tables_read.cpp).
	void wireTableReactions(Item::Table *table);

	// The interaction half reads these through the scene context.
	double _referenceZ = -std::numeric_limits<double>::infinity();
	bool _dragAreaSelecting = false;
	QList<QGraphicsItem*> _dragAreaItems;
	// An undo during the drag may take an element out, and a step pushed
	// after it may free it.
	QList<QPointer<Item::Base>> _dragMovingList;
	QList<QGraphicsItem*> _ctrlSelected;
	QPointer<Item::Base> _pressedItem;
	int _shownDataRow = -1;

	// Label background, foreground and rendering to an image.
public:
	// The label's picture for previews (`preview`: the whole label with
	// its margins, RFID element included) and print pages (the elements
	// over the whole image, no RFID element): the document of the shown
	// row drawn by the label renderer at the scene's scale, never the
	// selection. Drawn over a copy of `image` when given, else on white;
	// `scale` is not used, the scene's own scale governs. Null when the
	// image would be too large to allocate.
	[[nodiscard]] QImage toImage(
		double scale,
		bool preview,
		QImage image,
		QSize size);
	// toImage() drawn by the graphics scene itself: for the kinds the
	// renderer does not draw and a print or preview scene's preview, and
	// the reference the renderer's pictures are held to.
	[[nodiscard]] QImage sceneImage(bool preview, QImage image, QSize size);
	// The print page of `size` rendered on white into `canvas`, which a
	// print run keeps from page to page: it is allocated anew only when
	// its size changes or another holder shares it, so a page costs its
	// drawing, not the first touch of a fresh buffer. False, and `canvas`
	// null, when the page would be too large to allocate.
	bool renderPage(QImage &canvas, QSize size);
	// The whole label, printable area and margins, in scene units.
	[[nodiscard]] QRectF getLabelRect() const;
	[[nodiscard]] bool isNeededAdaptiveContinousLabel() const;

protected:
	void drawBackground(QPainter *painter, const QRectF &rect) override;
	void drawForeground(QPainter *painter, const QRectF &rect) override;

private:
	bool showBackgroundFile(const QString &path);
	void fetchBackground(const QString &url, const QString &path);
	[[nodiscard]] double guideLineWidth() const;
	[[nodiscard]] QRect previewTargetRect() const;

	// Element wiring, lock notices and unsaved marks.
public:
	// Rulers follow the element's rect (`followRect`, twins do not), a
	// click on its lock icon unlocks it as one undoable step, and its
	// errors reach the scene. Once per element: it stays wired while taken
	// out of the scene.
	void wireElement(Item::Base *item, bool followRect);
	// A lock change of the element fires the view's lock notice.
	void watchLockChanges(Item::Base *item);
	// Bound texts take their slot geometry again after a label resize.
	void relayoutBoundTexts();
	// Switches the cable label to text layout 0-3 as one undoable step:
	// +2 when slot 2 is editable, +1 when it is turned upside down.
	void applyBoundTextLayout(int layout);

	// Data-bound and serial elements, and changing their kind (data-items
	// block).
public:
	// Replaces every selected bound element that is neither locked nor a
	// twin by an element of `kind` showing the same column, at its place
	// and level, as one undo step; the label keeps one RFID element.
	void changeItemsType(Core::GraphicsType kind);
	// The same for serial elements, which keep their counters.
	void changeSerialNumberItemsType(Core::GraphicsType kind);
private:
	struct TypeChange;
	// The steps for one element, run only within one of the two above.
	void editExcel(QGraphicsItem *item, Core::GraphicsType kind);
	void editSerialNumber(QGraphicsItem *item, Core::GraphicsType kind);
	void takeOutRfidForTypeChange(Item::Rfid *rfid);
	void replaceTwinForTypeChange(
		Item::Base *replaced,
		Item::Excel *made,
		Core::GraphicsType kind);
	void finishTypeChange();
	// The pixel size of the last registered bound text, else the label's
	// initial one.
	[[nodiscard]] int boundTextPixelSize();
	std::shared_ptr<TypeChange> _typeChange;

};

} // namespace Graphics

// Adding elements, initial sizes, the clipboard and the keyboard.
// The palette drag carries the element kind as this type.
Q_DECLARE_METATYPE(Core::GraphicsType)
