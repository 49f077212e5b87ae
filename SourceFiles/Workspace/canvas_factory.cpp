#include "Workspace/canvas_factory.h"

#include "Graphics/widgets/Scene/scene.h"

namespace Workspace {

Graphics::Scene *CanvasFactory::createScene(
		std::shared_ptr<Graphics::Template> labelTemplate) {
	return new Graphics::Scene(std::move(labelTemplate), nullptr);
}

void CanvasFactory::afterSceneInit(Graphics::Scene *scene) {
}

} // namespace Workspace
