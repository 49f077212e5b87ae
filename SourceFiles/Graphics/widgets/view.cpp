#include "Graphics/widgets/view.h"

#include "Graphics/items/item_base.h"
#include "Graphics/widgets/Scene/scene.h"
#include "lang/lang_keys.h"
#include "ui/widgets/toast.h"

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
}

View::~View() {
	if (_scene->_view == this) {
		_scene->_view = nullptr;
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
