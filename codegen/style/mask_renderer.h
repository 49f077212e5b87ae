#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QSize>
#include <QtCore/QString>

#include <array>

namespace codegen::style {

// Renders our SVG drawings into the forms the style engine embeds.
class MaskRenderer {
public:
	// A grey 3w x 5h PNG: 1x at (0, 0), 2x at (w, 0), 3x at (0, 2h);
	// the drawing's alpha is the coverage.
	// `size` gets the 1x size of the drawing.
	[[nodiscard]] static QByteArray IconSprite(
		const QString &svgPath,
		QSize *size,
		QString *error);

	// Full-colour PNGs at 1x, 2x and 3x, from one drawing, or with the 2x
	// and 3x pictures drawn on their own (each at most 3 px off twice or
	// three times the 1x size).
	[[nodiscard]] static std::array<QByteArray, 3> ImageSet(
		const QString &svgPath,
		const QString &svgPath2x,
		const QString &svgPath3x,
		QSize *size,
		QString *error);

	// The 1x size of a drawing, empty when it does not load.
	[[nodiscard]] static QSize DrawingSize(const QString &svgPath);

	// The record of a plain rectangle of the given design size.
	[[nodiscard]] static QByteArray GeneratedRect(int width, int height);

};

} // namespace codegen::style
