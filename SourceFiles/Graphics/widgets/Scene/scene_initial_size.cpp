#include "Graphics/widgets/Scene/scene.h"

namespace Graphics {
namespace {

// The pixel size a new text element starts with.
constexpr auto kDefaultTextPixelSize = 34;

} // namespace

// Fitting new elements to the label belongs to the sizing half of the
// interaction, not built yet: elements keep the size they were made with.
void Scene::applyInitialItemSizeLimit(Item::Base *item) {
}

int Scene::initialTextPixelSize(const QString &text, bool singleLine) {
	return kDefaultTextPixelSize;
}

} // namespace Graphics
