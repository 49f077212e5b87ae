#include "Editors/General/general_canvas_factory.h"

#include "Graphics/widgets/view.h"

namespace Editors::General {

QPointer<Graphics::View> GeneralCanvasFactory::createView(
		QWidget *parent,
		Graphics::Scene *scene) {
	return new Graphics::View(scene, 1, parent);
}

} // namespace Editors::General
