#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QRect>
#include <QtGui/QImage>

namespace Tests {

// A symbol rendered by libzint's raster output: black on white, quiet
// zones on, no human-readable text, `modulePixels` pixels per module (at
// least 1). `option1` is the symbology's first option (the QR level 1 to
// 4 = L, M, Q, H), `option2` its second (a QR version), `eci` an ECI
// number and `inputMode` zint's input mode (UNICODE_MODE by default, 0
// for raw bytes). A null image when zint refuses the data.
struct ZintSymbol {
	int symbology = 0;
	QByteArray data;
	int modulePixels = 4;
	int option1 = -1;
	int option2 = 0;
	int eci = 0;
	int inputMode = -1;
};
[[nodiscard]] QImage RenderZint(const ZintSymbol &symbol);

// Variants of a picture. Turned by `degrees` about its centre on a white
// canvas large enough to hold it.
[[nodiscard]] QImage Turned(const QImage &image, double degrees);
// Saved as JPEG at `quality` and read back.
[[nodiscard]] QImage AsJpeg(const QImage &image, int quality);
// The same picture encoded as `format` ("PNG", "JPG").
[[nodiscard]] QByteArray Encoded(const QImage &image, const char *format);
// Every pixel moved by up to +-`amount` grey levels, from a seeded
// generator (the same seed gives the same picture).
[[nodiscard]] QImage WithNoise(const QImage &image, int amount, unsigned seed);
// Drawn in the middle of a white canvas of `size`.
[[nodiscard]] QImage OnCanvas(const QImage &image, QSize size);
// Grey levels mapped to `dark` ... `light` (a low-contrast print).
[[nodiscard]] QImage WithGreys(const QImage &image, int dark, int light);

} // namespace Tests
