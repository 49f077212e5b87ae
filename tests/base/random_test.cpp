#include "base/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>

TEST(RandomFill, FillsTheWholeBufferWithFreshBytes) {
	auto first = std::array<std::byte, 64>();
	auto second = std::array<std::byte, 64>();
	base::RandomFill(first);
	base::RandomFill(second.data(), second.size());
	EXPECT_NE(first, second);

	// The last bytes are written too: 16 zero bytes in a row would mean
	// the fill stopped early (chance 2^-128).
	const auto zero = std::array<std::byte, 16>();
	EXPECT_FALSE(std::equal(zero.begin(), zero.end(), first.end() - 16));
	EXPECT_FALSE(std::equal(zero.begin(), zero.end(), second.end() - 16));
}
