#pragma once

#include "Graphics/items/item_document.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/manage_view.h"
#include "Graphics/widgets/view_top_bar.h"
#include "base/json.h"
#include "base/timer.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/abstract_button.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QSizeF>
#include <QtWidgets/QGraphicsView>

class QGraphicsItem;
class QUndoStack;

namespace Graphics {

class Scene;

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
	View(Scene *scene, int editorKind, QWidget *parent = nullptr);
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
	[[nodiscard]] bool isSaved() const {
		return _saved;
	}

	// True when every selected element is locked (and one is selected).
	[[nodiscard]] bool allSelectedContainLocked() const;
	// Tells the user that locked elements stay where they are.
	void lockedNotice();

	void updateContinuousLabelWidth(bool notify);
	void updateRulerProjection();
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
	void setTopBar(ViewTopBar *topBar);
	[[nodiscard]] ViewTopBar *topBar() const {
		return _topBar;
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
	// Saves the label; `token` (0 or more) names the tab waiting for it.
	void save(bool saveAs, int token, bool silent);
	// Fired after a zoom change and when an element's stacking changed.
	[[nodiscard]] rpl::producer<> refreshRequests() const;
	void requestRefresh();
	// End of the inserting block.

	// Lock notices of the scene's elements; the tab widget passes them on
	// only for the current tab's view.
	[[nodiscard]] rpl::producer<> lockNotices() const;
	void fireLockNotice();
	// End of lock notices.

private:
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
	void showDocumentRow(int row);
	void fireUndoRedoState();

	// End of the canvas view block.

	Scene *_scene = nullptr;
	std::unique_ptr<QUndoStack> _undoStack;
	int _zoom = 100;
	int _editorKind = 0;
	bool _saved = true;
	rpl::event_stream<> _refreshRequests;
	// Lock notices.
	rpl::event_stream<> _lockNotices;

	// Canvas view block.
	QPointer<ViewTopBar> _topBar;
	object_ptr<ManageView> _manageView = { nullptr };
	object_ptr<Button> _cornerButton = { nullptr };
	bool _rulersShown = true;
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
	// End of the canvas view block.

};

} // namespace Graphics

// The scene's property "direct" holds the print direction.
Q_DECLARE_METATYPE(Graphics::Direction)
