#pragma once

#include <QtCore/QSize>
#include <QtGui/QImage>

#include <memory>

class QPixmap;

namespace Graphics {

class LabelDocument;
class LabelPictures;
class Scene;

// Where a label's picture shows the stock's own picture: under the whole
// label, as the canvas shows it, or only under the printable area, white
// in the margins, as a scene's whole-label image has it.
enum class StockUnder {
	WholeLabel,
	PrintableArea,
};

// The whole label with its margins, as large as fits in `size`, over the
// stock's picture: drawn by the label renderer from `document`, which
// `scene` gave, in the scene's own orientation (its page direction; the
// canvas view's turn is not drawn). A label with an element of a kind the
// renderer does not draw is the scene's own picture. When
// `pictures` is given, the pictures it holds are drawn without being
// read again, and it keeps those of this picture for the next.
[[nodiscard]] QImage LabelPicture(
	Scene &scene,
	const LabelDocument &document,
	QSize size,
	StockUnder stockUnder,
	std::shared_ptr<const LabelPictures> *pictures = nullptr);

// The same drawn by the label renderer alone, over `stock` when it is a
// picture: what the label renderer does not draw is left off.
[[nodiscard]] QImage LabelPicture(
	const LabelDocument &document,
	const QPixmap *stock,
	QSize size,
	StockUnder stockUnder,
	std::shared_ptr<const LabelPictures> *pictures = nullptr);

} // namespace Graphics
