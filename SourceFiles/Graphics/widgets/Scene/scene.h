#pragma once

#include "Graphics/items/item_editor_context.h"
#include "base/json.h"
#include "base/timer.h"
#include "Graphics/items/item_document.h"
#include "core/core_label.h"
#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "ui/widgets/menu_widget.h"
#include "ToolBar/tool_bar.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFutureWatcher>
#include <QtCore/QLineF>
#include <QtCore/QPointer>
#include <QtCore/QSizeF>
#include <QtGui/QCursor>
#include <QtWidgets/QGraphicsScene>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

class QAction;
class QPixmap;

namespace Data {
class DataExcelDocument;
class DataExcelSelected;
} // namespace Data

namespace Graphics::Item {
class Base;
class Excel;
class MultiSelectBorder;
class Table;
class Text;
class Time;
class Shape;
enum class ItemError : int;
namespace Command {
enum class Action : int;
} // namespace Command
} // namespace Graphics::Item

namespace style::internal {
class ColorData;
} // namespace style::internal

namespace Graphics {

class Template;
class View;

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

// The text an element of `kind` shows for `column` in the `row`-th
// selected row (clamped to the selected rows): the bare cell for the code
// kinds or without a title row, else "title:cell". Empty when the sheet,
// the column or the row is out of range.
[[nodiscard]] std::optional<QString> safeExcelDisplayText(
	const std::shared_ptr<Data::DataExcelDocument> &document,
	const std::shared_ptr<Data::DataExcelSelected> &selected,
	int row,
	int column,
	Core::GraphicsType kind);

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
	~Scene();

	// Reads the document into elements; row 0 also builds the context menu
	// and the scene's reactions.
	void init(const json11::Json &document, float scale, int row);

	void onUndoCommandCallback(int id, Item::Command::Action action);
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
	void clearMovingItemAuxiliaryLine();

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

	// Inserting elements and the tool-bar dispatch.
	// One element of `kind` from the palette, the first-use guide or the
	// code recognition, with one undo step; kinds without a creator (and
	// tables, for now) insert nothing.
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
	void initRotateByDirection(Item::Base *item);
	void initPositionByDirection(Item::Base *item);
	[[nodiscard]] int initialTextPixelSize(
		const QString &text,
		bool singleLine);
	void itemErrorHandle(Item::ItemError error);
	// The cursor the canvas view should show.
	rpl::event_stream<QCursor> _cursorRequests;
	// End of the inserting block.

	// The tool-bar table, filled by the first scene's init.
	static std::map<ToolBar::Index, Method> _methods;

	bool _printFlag = false;
	std::shared_ptr<Template> _labelTemplate;
	rpl::lifetime _lifetime;
	rpl::event_stream<QSizeF> _labelSizeChanged;
	rpl::event_stream<std::pair<int, Item::Command::Action>> _undoNotified;
	Ui::MenuWidget _contextMenu;
	bool _printScene = false;
	bool _previewScene = false;
	bool _keepPlaceholderTexts = false;
	bool _forceBackground = false;
	QList<QAction*> _contextActions;
	rpl::event_stream<ActionType> _contextActionFired;
	int _insertKind = 9999;
	int _initialTextPixelSize = 0;
	double _initialItemHeightLimit = 0.;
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
	QList<QPointer<QFutureWatcher<void>>> _excelLoadWatchers;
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

	bool _panning = false;
	QPoint _pressScreenPos;
	QElapsedTimer _panTimer;
	qint64 _lastPanReport = 0;
	rpl::event_stream<> _mouseReleased;
	rpl::event_stream<QPoint> _panOffset;
	rpl::event_stream<QList<QGraphicsItem*>> _selectedItemsChanged;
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
	void pressRight(QGraphicsSceneMouseEvent *e);
	void pressLeft(QGraphicsSceneMouseEvent *e);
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
	// End of the mouse interaction block.

private:
	void setUp();
	void applySelectColorName();
	[[nodiscard]] QRectF templateRect() const;
	void resizeToTemplate(bool repaint);
	void buildContextMenu();
	void onContextAction(ActionType action);
	// Inserting elements and the tool-bar dispatch.
	void insertElement(Item::Base *item);
	void watchInsertedElement(Item::Base *item);
	static void fillToolBarMethods();
	// End of the inserting block.

	// The interaction half reads these through the scene context.
	double _referenceZ = -std::numeric_limits<double>::infinity();
	bool _dragAreaSelecting = false;
	QList<QGraphicsItem*> _dragAreaItems;
	QList<QGraphicsItem*> _dragMovingList;
	QList<QGraphicsItem*> _ctrlSelected;
	QPointer<Item::Base> _pressedItem;
	int _shownDataRow = -1;

	// Label background, foreground and rendering to an image.
public:
	// The label's picture for previews (`preview`: the whole label with
	// its margins, RFID element included) and print pages (the elements
	// over the whole image, no RFID element). Drawn over a copy of `image`
	// when given, else on white; `scale` is not used, the scene's own
	// scale governs. Null when the image would be too large to allocate.
	[[nodiscard]] QImage toImage(
		double scale,
		bool preview,
		QImage image,
		QSize size);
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
	// End of label background, foreground and rendering.

};

} // namespace Graphics
