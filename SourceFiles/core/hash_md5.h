#pragma once

#include "base/basic_types.h"

#include <array>
#include <cstdint>

// MD5 (RFC 1321) with a running state: feed any number of pieces, then
// take the 16-byte digest. Used for file signatures and instance names.
class HashMd5 {
public:
	HashMd5(const void *input = nullptr, uint32_t length = 0);

	void feed(const void *input, uint32_t length);

	// The first call finishes the state; later calls give the same digest.
	[[nodiscard]] const uchar *result();

private:
	void init();
	void finalize();
	void transform(const uchar *block);

	std::array<uint32_t, 4> _state;
	std::array<uint32_t, 2> _count; // Bits fed, low word first.
	std::array<uchar, 64> _buffer;
	std::array<uchar, 16> _digest;
	bool _finalized = false;

};

// Writes 32 lower-case hexadecimal characters of a 16-byte digest to
// `output`, high nibble first, without a terminator.
void hashMd5Hex(const uchar *digest, char *output);
