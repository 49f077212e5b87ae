#pragma once

#include <QtCore/QString>

#include <vector>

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

// Decodes the one code in `image` with zxing-cpp. The image is flattened on
// white and given a white margin first: the symbols are painted black on
// transparent, and 1-D symbols carry no quiet zones of their own.
[[nodiscard]] CodeRead ReadCode(const QImage &image);

// Every code found in `image`, prepared the same way, in the reader's
// order.
[[nodiscard]] std::vector<CodeRead> ReadCodes(const QImage &image);

} // namespace Tests
