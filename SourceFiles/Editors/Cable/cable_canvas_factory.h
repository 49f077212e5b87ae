#pragma once

#include "Workspace/canvas_factory.h"

namespace Editors::Cable {

// The cable editor's tabs: views of editor kind 2. Stand-in until the
// cable editor is built: the label's bound texts are not placed.
class CableCanvasFactory final : public Workspace::CanvasFactory {
public:
	[[nodiscard]] QPointer<Graphics::View> createView(
		QWidget *parent,
		std::unique_ptr<Graphics::Scene> scene) override;

};

} // namespace Editors::Cable
