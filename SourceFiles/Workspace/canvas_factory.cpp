#include "Workspace/canvas_factory.h"

#include "Graphics/widgets/Scene/scene.h"

namespace Workspace {

std::unique_ptr<Graphics::Scene> CanvasFactory::createScene(
		std::shared_ptr<Graphics::Template> labelTemplate) {
	return std::make_unique<Graphics::Scene>(std::move(labelTemplate), nullptr);
}

void CanvasFactory::afterSceneInit(Graphics::Scene */*scene*/) {
}

} // namespace Workspace
