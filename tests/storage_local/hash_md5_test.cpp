#include "core/hash_md5.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <random>
#include <string>

namespace {

std::string Hex(HashMd5 &md5) {
	char output[33] = { 0 };
	hashMd5Hex(md5.result(), output);
	return output;
}

std::string HexOf(const std::string &text) {
	auto md5 = HashMd5(text.data(), uint32_t(text.size()));
	return Hex(md5);
}

} // namespace

TEST(HashMd5, MatchesTheReferenceVectors) {
	const struct {
		std::string input;
		std::string digest;
	} cases[] = {
		{ "", "d41d8cd98f00b204e9800998ecf8427e" },
		{ "a", "0cc175b9c0f1b6a831c399e269772661" },
		{ "abc", "900150983cd24fb0d6963f7d28e17f72" },
		{ "message digest", "f96b697d7cb7938d525a2f31aaf161d0" },
		{ "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b" },
		{
			"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
			"d174ab98d277d9f5a5611c2c9f419d9f",
		},
		{
			"1234567890123456789012345678901234567890"
			"1234567890123456789012345678901234567890",
			"57edf4a22be3c955ac49da2e2107b67a",
		},
	};
	for (const auto &entry : cases) {
		EXPECT_EQ(HexOf(entry.input), entry.digest) << entry.input;
	}
}

TEST(HashMd5, PiecesAcrossBlockEdgesMatchOneFeed) {
	auto generator = std::mt19937(7);
	auto data = std::string(1000, '\0');
	for (auto &byte : data) {
		byte = char(generator() & 0xFF);
	}
	unsigned char expected[EVP_MAX_MD_SIZE];
	auto expectedSize = 0u;
	EVP_Digest(
		data.data(),
		data.size(),
		expected,
		&expectedSize,
		EVP_md5(),
		nullptr);
	ASSERT_EQ(expectedSize, 16u);

	// Sizes around the 56- and 64-byte edges of the padding.
	for (const auto total : { 55, 56, 57, 63, 64, 65, 119, 120, 1000 }) {
		auto whole = HashMd5(data.data(), uint32_t(total));
		auto pieces = HashMd5();
		for (auto offset = 0; offset < total;) {
			const auto piece = std::min(
				int(generator() % 70),
				total - offset);
			pieces.feed(data.data() + offset, uint32_t(piece));
			offset += piece;
		}
		const auto wholeHex = Hex(whole);
		EXPECT_EQ(Hex(pieces), wholeHex) << total;
		if (total == 1000) {
			EXPECT_EQ(0, memcmp(whole.result(), expected, 16));
		}
	}
}

TEST(HashMd5, ResultIsStableAcrossCalls) {
	auto md5 = HashMd5("abc", 3);
	const auto first = Hex(md5);
	EXPECT_EQ(Hex(md5), first);
	EXPECT_EQ(first, "900150983cd24fb0d6963f7d28e17f72");
}
