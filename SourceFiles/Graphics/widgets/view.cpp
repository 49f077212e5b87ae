#include "Graphics/widgets/view.h"

#include "Graphics/items/item_base.h"
#include "Graphics/widgets/Scene/scene.h"
#include "lang/lang_keys.h"
#include "rpl/rpl.h"
#include "ui/widgets/toast.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QUndoStack>

namespace Graphics {
namespace {

constexpr auto kUndoLimit = 50;

} // namespace

View::View(Scene *scene, int editorKind, QWidget *parent)
: RpWidgetBase(scene, parent)
, _scene(scene)
, _undoStack(std::make_unique<QUndoStack>())
, _editorKind(editorKind) {
	_undoStack->setUndoLimit(kUndoLimit);
	_scene->_view = this;
	subscribeToSceneDrags();
}

View::~View() {
	if (_scene->_view == this) {
		_scene->_view = nullptr;
	}
	// The scene holds its context menu by value: the view must not delete
	// it with its children.
	if (_scene->contextMenu().parentWidget() == this) {
		_scene->contextMenu().setParent(nullptr);
	}
}

void View::setZoom(int zoom) {
	_zoom = zoom;
	requestRefresh();
}

void View::setSaved(bool saved) {
	_saved = saved;
}

bool View::allSelectedContainLocked() const {
	const auto selected = _scene->selectedItemList(false);
	return !selected.isEmpty()
		&& std::all_of(selected.begin(), selected.end(), [](auto item) {
			return static_cast<Item::Base*>(item)->isLocked();
		});
}

void View::lockedNotice() {
	Ui::Toast::showToast(
		ToastParent(),
		tr::lng_existence_element_locked(tr::now),
		Ui::Toast::Warning);
}

// The rulers, the element fields and the continuous length belong to the
// canvas view's chrome, which is not built yet.
void View::updateContinuousLabelWidth(bool notify) {
}

void View::updateRulerProjection() {
}

void View::updateViewItemBaseInfo() {
}

// Mouse interaction.

void View::mousePressEvent(QMouseEvent *e) {
	if (e->button() == Qt::LeftButton) {
		setDragMode(QGraphicsView::RubberBandDrag);
	}
	RpWidgetBase::mousePressEvent(e);
}

void View::mouseReleaseEvent(QMouseEvent *e) {
	// The band ends in the base handler only while the view is still in
	// band mode; switched off before, it would stay drawn until a hover.
	RpWidgetBase::mouseReleaseEvent(e);
	if (e->button() == Qt::LeftButton) {
		setDragMode(QGraphicsView::NoDrag);
	}
}

void View::movePosition(QPoint offset) {
	if (offset.isNull()) {
		return;
	}
	const auto scroll = [](QScrollBar *bar, int by) {
		bar->setValue(std::clamp(bar->value() - by, 0, bar->maximum()));
	};
	scroll(horizontalScrollBar(), offset.x());
	scroll(verticalScrollBar(), offset.y());
}

void View::subscribeToSceneDrags() {
	_scene->cursorRequests(
	) | rpl::filter([](const QCursor &cursor) {
		return cursor.shape() != Qt::CustomCursor;
	}) | rpl::with_next([=](const QCursor &cursor) {
		viewport()->setCursor(cursor);
	}, lifetime());

	_scene->scrollRequests(
	) | rpl::with_next([=](QPoint offset) {
		movePosition(offset);
	}, lifetime());

	_scene->mouseReleased(
	) | rpl::with_next([=] {
		updateContinuousLabelWidth(false);
	}, lifetime());

	_scene->selectionGeometryChanges(
	) | rpl::with_next([=] {
		updateRulerProjection();
	}, lifetime());

	_scene->selectionMoved(
	) | rpl::with_next([=] {
		updateCentreLines();
	}, lifetime());
}

// The guide builders that follow the centre lines are not built yet.
void View::updateCentreLines() {
	const auto bound = _scene->selectedItemsBoundRect(false);
	const auto label = _scene->sceneRect();
	const auto threshold = (_zoom >= 1 && _zoom <= 99)
		? (0.4 * 100. / _zoom)
		: 0.4;
	const auto mark = [&](bool &flag, double a, double b) {
		const auto centred = std::abs(a - b) < threshold;
		if (centred) {
			_scene->_centreGuideTimer.cancel();
		}
		if (flag != centred) {
			flag = centred;
			_scene->update();
		}
	};
	mark(_scene->_verticalCentreGuide, bound.center().x(), label.center().x());
	mark(_scene->_horizontalCentreGuide, bound.center().y(), label.center().y());
}

// Saving belongs to the saved-state half of the view, not built yet.
void View::save(bool saveAs, int token, bool silent) {
}

rpl::producer<> View::refreshRequests() const {
	return _refreshRequests.events();
}

void View::requestRefresh() {
	_refreshRequests.fire({});
}

} // namespace Graphics
