/*
 * Creates the general editor's view, which takes over the scene, gets an ItemBaseInfo as its top
 * bar and is marked as editor type 1; a null scene breaks the precondition.
 */
#include "Editors/General/general_canvas_factory.h"

#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/view.h"
#include "ToolBar/item_base_info.h"
#include "base/assertion.h"

namespace Editors::General {

QPointer<Graphics::View> GeneralCanvasFactory::createView(
		QWidget *parent,
		std::unique_ptr<Graphics::Scene> scene) {
	Expects(scene != nullptr);

	const auto result = new Graphics::View(std::move(scene), 1, parent);
	// Installing the bar lays out the view's top chrome.
	result->setTopBar(object_ptr<Graphics::ItemBaseInfo>(result));
	result->setEditorType(1);
	return result;
}

} // namespace Editors::General
