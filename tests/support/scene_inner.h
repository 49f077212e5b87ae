#pragma once

#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Scene/scene_impl.h"

#include <QtCore/QLineF>
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include "Graphics/items/item_table.h"
#include <QtGui/QPixmap>

#include <memory>

namespace Tests {

// The inner state of a scene that the suites check or set where no
// picture, signal or call of the scene shows it: the guides of a drag,
// the press in progress, the bound data's load and the streams the
// scene fires for its view and panels. The scene names it its friend;
// nothing of the program uses it.
class SceneInner final {
public:
	explicit SceneInner(Graphics::Scene &scene) : _scene(scene) {
	}

	// The guides of a drag or nudge.
	[[nodiscard]] bool &beyondEdgeShown() {
		return _scene._beyondEdgeShown;
	}
	[[nodiscard]] bool &verticalCentreGuide() {
		return _scene._verticalCentreGuide;
	}
	[[nodiscard]] bool &horizontalCentreGuide() {
		return _scene._horizontalCentreGuide;
	}
	[[nodiscard]] QList<QLineF> &foregroundLines() {
		return _scene._foregroundLines;
	}
	[[nodiscard]] QList<QLineF> &backgroundLines() {
		return _scene._backgroundLines;
	}
	// The snapping and edge checks the drag runs on each step.
	[[nodiscard]] Graphics::Scene::Impl &interaction() {
		return *_scene._impl;
	}

	// The press in progress.
	[[nodiscard]] int pressedPart() const {
		return _scene._pressedPart;
	}
	[[nodiscard]] bool movingItems() const {
		return _scene._movingItems;
	}
	[[nodiscard]] bool scalingItem() const {
		return _scene._scalingItem;
	}
	[[nodiscard]] bool pressHandledByItem() const {
		return _scene._pressHandledByItem;
	}
	[[nodiscard]] bool pressedLocked() const {
		return _scene._pressedLocked;
	}
	[[nodiscard]] bool panning() const {
		return _scene._panning;
	}
	[[nodiscard]] QPointF pressScenePos() const {
		return _scene._pressScenePos;
	}
	[[nodiscard]] QPointF lastScenePos() const {
		return _scene._lastScenePos;
	}
	[[nodiscard]] Graphics::Item::Table *pressedTable() const {
		return _scene._pressedTable.data();
	}
	[[nodiscard]] bool &textEditing() {
		return _scene._textEditing;
	}

	// Counters and caches of editing.
	[[nodiscard]] int &pasteCount() {
		return _scene._pasteCount;
	}
	[[nodiscard]] int &initialTextPixelSize() {
		return _scene._initialTextPixelSize;
	}
	[[nodiscard]] bool keepPlaceholderTexts() const {
		return _scene._keepPlaceholderTexts;
	}
	[[nodiscard]] std::shared_ptr<QPixmap> &background() {
		return _scene._background;
	}

	// The bound data: its relink and its load.
	[[nodiscard]] bool &excelRelinkPending() {
		return _scene._excelRelinkPending;
	}
	[[nodiscard]] bool excelRecordUndo() const {
		return _scene._excelRecordUndo;
	}
	[[nodiscard]] const QList<Graphics::Item::Excel*> &excelLoadCreated() const {
		return _scene._excelLoadCreated;
	}
	[[nodiscard]] const QList<Graphics::Scene::ExcelTextLoadItem> &excelLoadItems() const {
		return _scene._excelLoadItems;
	}
	[[nodiscard]] auto &excelLoadWatchers() {
		return _scene._excelLoadWatchers;
	}
	[[nodiscard]] int excelPreviewRowMarker() const {
		return _scene._excelPreviewRowMarker;
	}

	// The tool-bar table the scenes share.
	[[nodiscard]] static const auto &toolBarMethods() {
		return Graphics::Scene::_methods;
	}

	// The streams the scene fires for its view and the panels.
	[[nodiscard]] auto &codePropertyUndoRequests() {
		return _scene._codePropertyUndoRequests;
	}
	[[nodiscard]] auto &excelRowCountChanged() {
		return _scene._excelRowCountChanged;
	}
	[[nodiscard]] auto &excelColumnCountChanged() {
		return _scene._excelColumnCountChanged;
	}
	[[nodiscard]] auto &excelRowIndexChanged() {
		return _scene._excelRowIndexChanged;
	}
	[[nodiscard]] auto &itemsMoved() {
		return _scene._itemsMoved;
	}
	[[nodiscard]] auto &panOffset() {
		return _scene._panOffset;
	}

private:
	Graphics::Scene &_scene;

};

} // namespace Tests
