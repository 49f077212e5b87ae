#pragma once

#include <QtCore/QPointer>

namespace Graphics {
class Scene;
} // namespace Graphics

namespace RightBar {

// The bridge from panel edits to undo commands of one panel. Stand-in
// until the property panel frame is built: it knows the scene it edits.
class PropertyChange final {
public:
	void setScene(Graphics::Scene *scene);
	[[nodiscard]] Graphics::Scene *scene() const;

private:
	QPointer<Graphics::Scene> _scene;

};

} // namespace RightBar
