#include "base/crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(Crc32, MatchesTheStandardCheckValues) {
	const char check[] = "123456789";
	EXPECT_EQ(uint32(base::crc32(check, 9)), 0xCBF43926U);

	const char fox[] = "The quick brown fox jumps over the lazy dog";
	EXPECT_EQ(uint32(base::crc32(fox, int(std::strlen(fox)))), 0x414FA339U);

	// One byte exercises a single table entry.
	const unsigned char zero = 0;
	EXPECT_EQ(uint32(base::crc32(&zero, 1)), 0xD202EF8DU);
}

TEST(Crc32, EmptyBufferGivesZero) {
	const char data[] = "x";
	EXPECT_EQ(base::crc32(data, 0), 0);
	EXPECT_EQ(base::crc32(nullptr, 0), 0);
}

TEST(Crc32, EveryByteValueCounts) {
	auto bytes = std::vector<unsigned char>(256);
	for (auto i = 0; i != 256; ++i) {
		bytes[i] = static_cast<unsigned char>(i);
	}
	// CRC-32 of the bytes 0..255, as zlib computes it.
	EXPECT_EQ(uint32(base::crc32(bytes.data(), 256)), 0x29058C73U);
}
