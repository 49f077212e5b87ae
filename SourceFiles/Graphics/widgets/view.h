#pragma once

#include "Graphics/items/item_document.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/manage_view.h"
#include "Graphics/widgets/view_top_bar.h"
#include "base/json.h"
#include "base/timer.h"
#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "rpl/producer.h"
#include "ui/abstract_button.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QGraphicsScene>
#include <QtCore/QSizeF>
#include <QtWidgets/QGraphicsView>

#include <memory>
#include <optional>

class QGraphicsItem;
class QUndoStack;

namespace Graphics {

class Scene;
class RulerBar;
class ZoomView;
// Direction indicator and Excel row navigator.
class DirectView;
class ExcelPreview;
class ResearchView;

// The canvas view of one open label: it shows the scene, owns the label's
// undo stack and holds the zoom and the saved state.
class View final : public Ui::RpWidgetBase<QGraphicsView> {
public:
	// The corner between the rulers; a click toggles the print direction.
	class Button final : public Ui::AbstractButton {
	public:
		using AbstractButton::AbstractButton;
		~Button();

	protected:
		void paintEvent(QPaintEvent *e) override;

	};

	// Becomes the scene's view; `editorKind` 2 is the cable-label editor.
	// The caller keeps the scene and frees it after the view.
	View(Scene *scene, int editorKind, QWidget *parent = nullptr);
	// The view owns the scene: a closed tab frees its label's elements.
	View(std::unique_ptr<Scene> scene, int editorKind, QWidget *parent = nullptr);
	~View();

	[[nodiscard]] Scene *labelScene() const {
		return _scene;
	}
	[[nodiscard]] QUndoStack *undoStack() const {
		return _undoStack.get();
	}

	// Percent.
	[[nodiscard]] int zoom() const {
		return _zoom;
	}
	void setZoom(int zoom);
	[[nodiscard]] int editorKind() const {
		return _editorKind;
	}

	// False marks the label as changed.
	void setSaved(bool saved);
	// An element on the canvas changed: the label is changed and has an
	// element, which the Save button need not look for among them all.
	void elementChanged();
	[[nodiscard]] bool isSaved() const {
		return _saved;
	}

	// True when every selected element is locked (and one is selected).
	[[nodiscard]] bool allSelectedContainLocked() const;
	// Tells the user that locked elements stay where they are.
	void lockedNotice();

	void updateContinuousLabelWidth(bool skip);
	void updateRulerProjection();
	// While the returned lifetime lives, projections asked for are made
	// once at its end: an edit of many selected elements asks once for
	// each of them, and each projection measures the whole selection.
	[[nodiscard]] rpl::lifetime holdRulerProjection();
	void updateViewItemBaseInfo();

	// Canvas view block: identity, chrome, streams and the document.

	// 32 lower-case hexadecimal digits, different for every view.
	[[nodiscard]] QString uuid() const {
		return _uuid;
	}
	void setEditorType(int type);
	void setRulersShown(bool shown);
	void setDirectViewShown(bool shown);
	[[nodiscard]] bool rulersShown() const {
		return _rulersShown;
	}
	[[nodiscard]] bool directViewShown() const {
		return _directViewShown;
	}
	// The general editor's position and size bar; the view owns it.
	void setTopBar(object_ptr<ViewTopBar> topBar);
	[[nodiscard]] ViewTopBar *topBar() const {
		return _topBar.data();
	}
	[[nodiscard]] ManageView *manageView() const {
		return _manageView.data();
	}
	[[nodiscard]] Button *cornerButton() const {
		return _cornerButton.data();
	}
	// Toggles the print direction, as the corner button does.
	void toggleDirection();

	[[nodiscard]] rpl::producer<QList<QGraphicsItem*>> selectedItemsChanges() const;
	// Bit 0: an undo is possible, bit 1: a redo is.
	[[nodiscard]] rpl::producer<int> undoRedoStateChanges() const;
	[[nodiscard]] rpl::producer<> zoomChanged() const;
	[[nodiscard]] rpl::producer<int> zoomValueChanges() const;
	[[nodiscard]] rpl::producer<QSizeF> labelSizeChanges() const;
	[[nodiscard]] rpl::producer<int> continuousWidthChanges() const;
	[[nodiscard]] rpl::producer<bool> adaptiveLengthChanges() const;
	[[nodiscard]] rpl::producer<int> itemCountChanges() const;

	// Inserts a new element through the scene and shows its geometry.
	void onGraphicsApplies(
		const Core::GraphicsType &type,
		const QString &text,
		bool flag);
	// Scrolls the canvas by the delta; never below 0.
	void movePosition(QPoint delta);

	// The template document of the label (view_document.cpp). `keys`, when
	// given, is a zero-filled buffer of 4096 bytes that receives the
	// search text; `row` is the Excel row the document shows. A picture
	// that could not be uploaded for a cloud document gives a null result
	// and its path in `failure`: such a document must not be stored.
	[[nodiscard]] json11::Json contentsJson(
		char *keys,
		QString excelPath,
		bool cloud,
		int row,
		QString *failure = nullptr);

	// Replaces every element by those of another document text (the
	// language panel's choice); a text that is no document changes nothing.
	void replaceAllItems(const QString &text);

	// The selection tolerance of the centre marks, in scene units.
	[[nodiscard]] double centerMarkTolerance() const;

	// Inserting elements and the tool-bar dispatch.
	// Saves the label directly or opens the save dialog; `token` (0 or
	// more) is fired on the save-ended stream after a direct save, and by
	// the dialog once it saved locally or was cancelled. False when there
	// was nothing to save, the save failed or the dialog was opened (it
	// has saved nothing yet).
	bool save(bool saveAs, int token, bool flag);
	// Whether save() would ask through the save dialog: a label never
	// stored, or a cloud one while nobody is signed in.
	[[nodiscard]] bool opensSaveDialog(bool saveAs) const;
	// Fired after a zoom change and when an element's stacking changed.
	[[nodiscard]] rpl::producer<> refreshRequests() const;
	void requestRefresh();

	// Saved state block (view_saving.cpp).
	// True for a label without elements, else the saved flag.
	[[nodiscard]] bool alreadySaved() const;
	// Whether letting the label go loses an edit: the saved flag of the
	// general editor, the crash-copy mark of a cable label, whose saved
	// flag never changes. A label without elements has none.
	[[nodiscard]] bool hasUnsavedEdits() const;
	// With `write` refreshes the crash copy of an unsaved label, else
	// deletes the copy.
	void crashRecord(bool write);
	[[nodiscard]] bool crashRecordDirty() const {
		return _crashRecordDirty;
	}
	[[nodiscard]] QString crashRecordName() const {
		return _crashRecordName;
	}
	// The open view that shows the template, if any.
	[[nodiscard]] static View *ofTemplate(const Template *labelTemplate);
	// For a quit that does not save them: the tabs with unsaved changes
	// write their copies now and keep them when they are destroyed.
	static void keepUnsavedLabels();

	// Lock notices of the scene's elements; the tab widget passes them on
	// only for the current tab's view.
	[[nodiscard]] rpl::producer<> lockNotices() const;
	void fireLockNotice();

	// Direction indicator and Excel row navigator block (view_direct.cpp).
	// Turns the page: swaps the scene rectangle and stores the direction.
	// The direction the template has already changes nothing.
	void setPageDirectValue(Direction direction);
	// Sets the indicator 20 ms later, turning the page as a click would.
	void setDirectViewValue(Direction direction);
	// Puts the zoom box at the bottom right, the indicator 16 px left of
	// it and the navigator at the bottom centre; the view's resize
	// handling calls it.
	void placeBottomChrome();
	[[nodiscard]] DirectView *directView() const;
	[[nodiscard]] ExcelPreview *excelPreview() const;
	// Gives the data-row bar the scene's selected rows and current row,
	// shown only when rows are selected.
	void refreshExcelPreview();

	// Any value is taken: the callers keep to 10 to 500 percent.
	void setZoomValue(int percent);
	// The zoom that fits the label into the viewport.
	[[nodiscard]] int calcInitialZoomValue() const;
	// Fits the label once the view has a size.
	void scheduleAutoZoom();
	[[nodiscard]] bool autoZoomPending() const {
		return _autoZoomPending;
	}
	// Updates both rulers 5 ms later.
	void updateRuler();
	[[nodiscard]] ZoomView *zoomView() const;
	[[nodiscard]] RulerBar *horizontalRuler() const;
	[[nodiscard]] RulerBar *verticalRuler() const;

protected:
	// The canvas around the label, under the scene's own background.
	void drawBackground(QPainter *painter, const QRectF &rect) override;
	void wheelEvent(QWheelEvent *e) override;
	// The pinch gesture; the reactive base keeps `event` itself.
	bool eventHook(QEvent *e) override;
	bool viewportEvent(QEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	void setUpZoomAndRulers();
	void applyRulerUpdate();
	void runAutoZoom();
	void pinchZoom(bool in);
	void layoutTopChrome();
	[[nodiscard]] double rulerScale() const;

private:
	void initSavedState();
	void finishSavedState();
	// The Save button of the shown tool bar, while this is the current
	// tab's view: disabled without elements.
	void updateSaveButton(std::optional<bool> hasElements = std::nullopt);
	void setSaved(bool saved, std::optional<bool> hasElements);

	void setUpCanvas();
	void subscribeToScene();
	void scheduleSelectionHandling();
	void handleSelection();
	void countItems();
	void selectMirrorTwins(const QList<QGraphicsItem*> &items);
	void handleLabelSwitch();
	void updateCenterMarks();
	void applyDirection(int direction, bool turn);
	void doReplaceAllItems(const QString &text);
	void fireUndoRedoState();

	// Mouse interaction: the band drag mode follows the left button.
protected:
	void mousePressEvent(QMouseEvent *e) override;
	void mouseReleaseEvent(QMouseEvent *e) override;

	Scene *_scene = nullptr;
	// Set when the view owns the scene; freed in the destructor, after
	// the undo stack whose commands hold the scene's elements.
	std::unique_ptr<Scene> _ownedScene;
	// A scene kept by its caller may be deleted first.
	QPointer<QGraphicsScene> _sceneAlive;
	// A text's refit reports a change, which asks for the refit of every
	// text again: a bound pair would refit each other without end.
	bool _updatingTextItems = false;
	std::unique_ptr<QUndoStack> _undoStack;
	int _zoom = 100;
	int _editorKind = 0;
	bool _saved = true;
	rpl::event_stream<> _refreshRequests;
	// Lock notices.
	rpl::event_stream<> _lockNotices;

	object_ptr<ViewTopBar> _topBar = { nullptr };
	object_ptr<ManageView> _manageView = { nullptr };
	object_ptr<Button> _cornerButton = { nullptr };
	bool _rulersShown = true;
	int _rulerProjectionHolds = 0;
	bool _rulerProjectionAsked = false;
	bool _directViewShown = true;
	rpl::event_stream<QList<QGraphicsItem*>> _selectedItemsChanges;
	rpl::event_stream<int> _undoRedoState;
	rpl::event_stream<> _zoomChanged;
	rpl::event_stream<int> _zoomValueChanges;
	rpl::event_stream<QSizeF> _labelSizeChanges;
	rpl::event_stream<int> _continuousWidthChanges;
	rpl::event_stream<bool> _adaptiveLengthChanges;
	rpl::event_stream<int> _itemCountChanges;
	int _itemCount = 0;
	// Settles the continuous length after keyboard nudges.
	base::Timer _continuousWidthTimer;
	QString _uuid;

	object_ptr<RulerBar> _horizontalRuler = { nullptr };
	object_ptr<RulerBar> _verticalRuler = { nullptr };
	object_ptr<ZoomView> _zoomView = { nullptr };
	bool _autoZoomPending = true;
	bool _crashRecordDirty = false;
	bool _crashRecordKept = false;
	QString _crashRecordName;

private:
	void setUpDirectView();
	void initExcelPreview();
	void applyContinuousLabelWidth();

	object_ptr<DirectView> _directView = { nullptr };
	object_ptr<ExcelPreview> _excelPreview = { nullptr };
	// View events block (view_events.cpp): keys, first show, the survey
	// banner and the helpers the editor calls on a view.
public:
	// Refreshes the size of every text element not edited in place.
	void updateViewTextItem();
	// Whether this is the current view of the editor window's tabs; false
	// while the window or its tabs do not exist.
	[[nodiscard]] bool isCurrentEditingView() const;
	[[nodiscard]] ResearchView *researchView() const;

protected:
	void keyPressEvent(QKeyEvent *e) override;
	void showEvent(QShowEvent *e) override;

private:
	void setUpResearchView();
	void placeResearchView();
	void settleAfterNudge();
	void firstShow();

	object_ptr<ResearchView> _researchView = { nullptr };

};

} // namespace Graphics

// The scene's property "direct" holds the print direction.
Q_DECLARE_METATYPE(Graphics::Direction)
