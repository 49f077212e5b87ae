#pragma once

#include "support/code_reader.h"

#include <vector>

class QImage;

namespace Tests {

// Every code found in `image`, flattened first as ReadCode flattens it,
// and read as the program's code recognition reads a picture: the reader
// meets no symbol twice in one call, which would end the process. In
// reading order, top to bottom; no error-correction level.
[[nodiscard]] std::vector<CodeRead> ReadCodes(const QImage &image);

} // namespace Tests
