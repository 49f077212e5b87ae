#pragma once

#include <QtCore/QSize>
#include <QtGui/QImage>

namespace Graphics {

class LabelDocument;
class Scene;

// The whole label with its margins, as large as fits in `size`, over the
// stock's picture: drawn by the label renderer from `document`, which
// `scene` gave. A turned or adaptive label, which the renderer does not
// draw as the canvas shows it yet, is the scene's own picture, and so is
// a label with an element of a kind the renderer does not draw.
[[nodiscard]] QImage LabelPicture(
	Scene &scene,
	const LabelDocument &document,
	QSize size);

} // namespace Graphics
