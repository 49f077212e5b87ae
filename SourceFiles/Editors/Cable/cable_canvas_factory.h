#pragma once

#include "Workspace/canvas_factory.h"

namespace Editors::Cable {

// The cable editor's tabs: views of editor kind 2 without top bar, rulers
// or direction switch, whose label holds the two bound texts.
class CableCanvasFactory final : public Workspace::CanvasFactory {
public:
	[[nodiscard]] QPointer<Graphics::View> createView(
		QWidget *parent,
		std::unique_ptr<Graphics::Scene> scene) override;
	// Re-lays the bound texts of a saved label; gives an empty label its
	// pair, slot 2 following slot 1.
	void afterSceneInit(Graphics::Scene *scene) override;

};

} // namespace Editors::Cable
