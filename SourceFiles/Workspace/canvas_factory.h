#pragma once

#include "core/editor_kind.h"

#include <QtCore/QPointer>

#include <memory>

class QWidget;

namespace Graphics {
class Scene;
class Template;
class View;
} // namespace Graphics

namespace Workspace {

// Makes the scene and the view of a new tab for one editor kind; the
// view owns the scene.
class CanvasFactory {
public:
	virtual ~CanvasFactory() = default;

	[[nodiscard]] virtual std::unique_ptr<Graphics::Scene> createScene(
		std::shared_ptr<Graphics::Template> labelTemplate);
	[[nodiscard]] virtual QPointer<Graphics::View> createView(
		QWidget *parent,
		std::unique_ptr<Graphics::Scene> scene) = 0;
	// Runs once the scene has read its document.
	virtual void afterSceneInit(Graphics::Scene *scene);

};

} // namespace Workspace
