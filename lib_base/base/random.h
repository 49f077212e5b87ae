#pragma once

#include <cstddef>

#include <gsl/span>

namespace base {

// Fills the buffer from the cryptographic random source; a failing source
// ends the process, since keys and salts must never be predictable.
void RandomFill(void *data, std::size_t size);

inline void RandomFill(gsl::span<std::byte> bytes) {
	RandomFill(bytes.data(), bytes.size());
}

} // namespace base
