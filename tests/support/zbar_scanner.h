#pragma once

#include "support/code_reader.h"

#include <vector>

class QImage;

namespace Tests {

// Every code that zbar, a second decoder stricter than the code reader's,
// finds in `image`, flattened on white with the same white margin. The
// format is zbar's own name of the symbology ("EAN-13", "CODE-128",
// "QR-Code", "I2/5", ...); zbar reads no Data Matrix and no PDF417.
[[nodiscard]] std::vector<CodeRead> ScanWithZbar(const QImage &image);

} // namespace Tests
