#pragma once

#include "Graphics/widgets/Scene/scene.h"

namespace Graphics {

// The calculators that correct a drag step: snapping to the other elements
// and the pull to the label's edges and centre lines. Until they are
// built, a step keeps the geometry the mouse gave it.
class Scene::Impl final {
public:
	explicit Impl(Scene *scene);

	// `pos` is the scene's last mouse position; it is shifted with the
	// selection when the selection is pulled.
	void calculateMovingSnapPosition(QPointF &pos);
	void calculateScalingSnapPosition();
	void calculateMovingBeyondEdge(QPointF &pos);
	void calculateScalingBeyondEdge();

	Scene *_scene = nullptr;

};

} // namespace Graphics
