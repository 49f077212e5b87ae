#pragma once

#include "base/basic_types.h"

namespace base {

// The standard CRC-32 (as zlib and ZIP files compute it), returned as the
// int with the same bit pattern; 0 for an empty buffer.
[[nodiscard]] int32 crc32(const void *data, int len);

} // namespace base
