#pragma once

#include <QtCore/QString>

class QImage;

namespace Tests {

// What the reader found in a picture: the decoded text (UTF-8 through the
// symbol's ECI), the reader's name of the symbology ("EAN-13", "QRCode",
// "PDF417", "DataMatrix", ...) and the error-correction level it reports.
struct CodeRead {
	bool found = false;
	QString text;
	QString format;
	QString ecLevel;
};

// `image` flattened on white in 8-bit grey, with a white margin around
// it: the symbols are painted black on transparent, and 1-D symbols carry
// no quiet zones of their own.
[[nodiscard]] QImage FlatForReading(const QImage &image);

// Decodes the one code in `image`, flattened first, with zxing-cpp.
[[nodiscard]] CodeRead ReadCode(const QImage &image);

} // namespace Tests
