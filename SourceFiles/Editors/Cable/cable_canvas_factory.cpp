#include "Editors/Cable/cable_canvas_factory.h"

#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/view.h"
#include "base/assertion.h"

namespace Editors::Cable {

QPointer<Graphics::View> CableCanvasFactory::createView(
		QWidget *parent,
		std::unique_ptr<Graphics::Scene> scene) {
	Expects(scene != nullptr);

	const auto result = new Graphics::View(std::move(scene), 2, parent);
	result->setEditorType(2);
	return result;
}

} // namespace Editors::Cable
