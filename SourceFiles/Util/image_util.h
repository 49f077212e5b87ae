#pragma once

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>

namespace Util {

// Picture helpers shared by the canvas items and the catalogues.
class ImageUtil final {
public:
	// Renders an SVG document, read from the file at `source` or given as
	// its text, at `size` kept to the drawing's proportions (an invalid
	// size picks one from the drawing). Null when it does not render.
	// `fill`, `strokeWidth` and `keepOriginal` choose the black restyling
	// of the drawing, which is not built yet: drawings keep their style.
	[[nodiscard]] static QImage svgToQImage(
		const QString &source,
		const QSize &size,
		bool fromFile,
		bool fill,
		int strokeWidth,
		bool keepOriginal);

};

} // namespace Util
