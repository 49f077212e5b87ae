#pragma once

#include "Workspace/canvas_factory.h"

namespace Editors::General {

// The general editor's tabs: views of editor kind 1 with the position
// and size bar over the canvas.
class GeneralCanvasFactory final : public Workspace::CanvasFactory {
public:
	[[nodiscard]] QPointer<Graphics::View> createView(
		QWidget *parent,
		std::unique_ptr<Graphics::Scene> scene) override;

};

} // namespace Editors::General
