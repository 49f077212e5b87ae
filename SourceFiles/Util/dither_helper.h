#pragma once

#include <QtGui/QImage>

#include <cstdint>
#include <vector>

namespace Util {

// A picture as 8-bit grey with a contrast setting from 0 to 255: 127 and
// 128 keep the tones, lower values flatten them towards middle grey,
// higher ones push them apart. No dithering happens here.
class DitherHelper final {
public:
	// Grayscale8, or a null image for a contrast outside 0 to 255, a null
	// picture or one that can't be allocated.
	[[nodiscard]] static QImage grayscaleWithContrast(
		QImage image,
		int contrast);

	// The picture drawn over white, in RGB32.
	[[nodiscard]] static QImage flattenOnWhite(const QImage &image);
	// One grey value (0 to 255) per pixel of an RGB32 picture, row after
	// row.
	[[nodiscard]] static std::vector<std::uint16_t> createGrayBuffer(
		const QImage &image,
		int contrast);

};

} // namespace Util
