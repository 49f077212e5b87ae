#pragma once

#include "rpl/event_stream.h"
#include "ui/widgets/rp_widget.h"

#include <QtWidgets/QGraphicsView>

class QUndoStack;

namespace Graphics {

class Scene;

// The canvas view of one open label: it shows the scene, owns the label's
// undo stack and holds the zoom and the saved state.
class View final : public Ui::RpWidgetBase<QGraphicsView> {
public:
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

	// Inserting elements and the tool-bar dispatch.
	// Saves the label; `token` (0 or more) names the tab waiting for it.
	void save(bool saveAs, int token, bool silent);
	// Fired after a zoom change and when an element's stacking changed.
	[[nodiscard]] rpl::producer<> refreshRequests() const;
	void requestRefresh();
	// End of the inserting block.

	// Mouse interaction: the band drag mode follows the left button, and
	// the scene's drag streams scroll the view and mark the centre lines.
	// Scrolls by minus `offset`, within the scroll bars' ranges.
	void movePosition(QPoint offset);

protected:
	void mousePressEvent(QMouseEvent *e) override;
	void mouseReleaseEvent(QMouseEvent *e) override;

private:
	void subscribeToSceneDrags();
	void updateCentreLines();
	// End of the mouse interaction block.

	Scene *_scene = nullptr;
	std::unique_ptr<QUndoStack> _undoStack;
	int _zoom = 100;
	int _editorKind = 0;
	bool _saved = true;
	rpl::event_stream<> _refreshRequests;

};

} // namespace Graphics
