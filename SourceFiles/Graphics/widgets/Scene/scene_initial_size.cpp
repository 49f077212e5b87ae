#include "Graphics/widgets/Scene/scene.h"

namespace Graphics {
namespace {

constexpr auto kNewTextPixelSize = 34;

} // namespace

// Stand-in until the interaction half fits new texts to the label: the
// cached size, else the size of a new text element.
int Scene::initialTextPixelSize(const QString &text, bool singleLine) {
	Q_UNUSED(text);
	Q_UNUSED(singleLine);
	if (_initialTextPixelSize <= 0) {
		_initialTextPixelSize = kNewTextPixelSize;
	}
	return _initialTextPixelSize;
}

} // namespace Graphics
