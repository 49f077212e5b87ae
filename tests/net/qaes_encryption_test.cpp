/*
 * Checks the AES class against published vectors and then its paddings, its chaining modes and its
 * refusals. The first case settles the block transform itself in both directions, so that the
 * later ones can rely on it. Two habits of the class run through them: decoding returns the text
 * with its padding still on, and input it will not take gives an empty array.
 */
#include "Net/qaes_encryption.h"

#include <gtest/gtest.h>

namespace {

[[nodiscard]] QByteArray Hex(const char *text) {
	return QByteArray::fromHex(text);
}

// FIPS-197 appendix C.1.
const auto kFipsKey = Hex("000102030405060708090a0b0c0d0e0f");
const auto kFipsPlain = Hex("00112233445566778899aabbccddeeff");
const auto kFipsCipher = Hex("69c4e0d86a7b0430d8cdb78070b4c55a");

} // namespace

TEST(QAESEncryption, KnownAnswerOfFips197BothWays) {
	// Zero padding adds nothing to a whole block, so this is one block.
	const auto zero = QAESEncryption(
		QAESEncryption::AES_128,
		QAESEncryption::ECB,
		QAESEncryption::ZERO);
	EXPECT_EQ(zero.encode(kFipsPlain, kFipsKey).toHex(), kFipsCipher.toHex());
	EXPECT_EQ(zero.decode(kFipsCipher, kFipsKey).toHex(), kFipsPlain.toHex());

	// PKCS#7 adds a whole block of sixteen 0x10 bytes to a whole block.
	const auto pkcs7 = QAESEncryption(
		QAESEncryption::AES_128,
		QAESEncryption::ECB,
		QAESEncryption::PKCS7);
	const auto padded = pkcs7.encode(kFipsPlain, kFipsKey);
	ASSERT_EQ(padded.size(), 32);
	EXPECT_EQ(padded.left(16).toHex(), kFipsCipher.toHex());
	// Decoding does not strip the padding: all 32 bytes come back, the sixteen 0x10 ones included.
	EXPECT_EQ(
		pkcs7.decode(padded, kFipsKey).toHex(),
		(kFipsPlain + QByteArray(16, char(16))).toHex());
}

TEST(QAESEncryption, PaddingsOfAShortText) {
	struct Case {
		QAESEncryption::Padding padding;
		QByteArray padded;
	};
	const auto text = QByteArray("0123456789abc"); // 13 bytes, n = 3
	// Each padding fills 13 bytes up to 16: three zeros, three bytes of value 3, or 0x80 followed
	// by two zeros.
	const Case cases[] = {
		{ QAESEncryption::ZERO, text + QByteArray(3, '\0') },
		{ QAESEncryption::PKCS7, text + QByteArray(3, char(3)) },
		{ QAESEncryption::ISO, text + char(0x80) + QByteArray(2, '\0') },
	};
	for (const auto &[padding, expected] : cases) {
		const auto aes = QAESEncryption(
			QAESEncryption::AES_128,
			QAESEncryption::ECB,
			padding);
		const auto encoded = aes.encode(text, kFipsKey);
		EXPECT_EQ(encoded.size(), 16) << padding;
		EXPECT_EQ(aes.decode(encoded, kFipsKey), expected) << padding;
	}
}

TEST(QAESEncryption, ChainingModesUseTheVector) {
	// NIST SP 800-38A, first block of F.2.1, F.3.13 and F.4.1.
	const auto key = Hex("2b7e151628aed2a6abf7158809cf4f3c");
	const auto iv = Hex("000102030405060708090a0b0c0d0e0f");
	const auto plain = Hex("6bc1bee22e409f96e93d7e117393172a");
	struct Case {
		QAESEncryption::Mode mode;
		QByteArray cipher;
	};
	// CFB and OFB share their first block, as both XOR the plain text with the encrypted vector.
	// They part from the second block on, which this case does not reach.
	const Case cases[] = {
		{ QAESEncryption::ECB, Hex("3ad77bb40d7a3660a89ecaf32466ef97") },
		{ QAESEncryption::CBC, Hex("7649abac8119b246cee98e9b12e9197d") },
		{ QAESEncryption::CFB, Hex("3b3fd92eb72dad20333449f8e83cfb4a") },
		{ QAESEncryption::OFB, Hex("3b3fd92eb72dad20333449f8e83cfb4a") },
	};
	for (const auto &[mode, cipher] : cases) {
		const auto aes = QAESEncryption(
			QAESEncryption::AES_128,
			mode,
			QAESEncryption::ZERO);
		EXPECT_EQ(aes.encode(plain, key, iv).toHex(), cipher.toHex()) << mode;
		EXPECT_EQ(aes.decode(cipher, key, iv).toHex(), plain.toHex()) << mode;
		// ECB takes no vector. The other modes refuse a missing one and one of 15 bytes.
		if (mode != QAESEncryption::ECB) {
			EXPECT_TRUE(aes.encode(plain, key).isEmpty()) << mode;
			EXPECT_TRUE(aes.encode(plain, key, iv.left(15)).isEmpty()) << mode;
		}
	}
}

TEST(QAESEncryption, RefusesWrongKeysAndPartialBlocks) {
	const auto aes = QAESEncryption(
		QAESEncryption::AES_128,
		QAESEncryption::ECB,
		QAESEncryption::PKCS7);
	// AES-128 wants exactly 16 bytes of key, so 15 and 17 are tried. An accepted key would give a
	// padded block here, so an empty result can only be a refusal.
	EXPECT_TRUE(aes.encode("text", kFipsKey.left(15)).isEmpty());
	EXPECT_TRUE(aes.encode("text", kFipsKey + 'x').isEmpty());
	// Cipher text must be whole blocks: 15 bytes, 17 bytes and none at all are turned down.
	EXPECT_TRUE(aes.decode(kFipsCipher.left(15), kFipsKey).isEmpty());
	EXPECT_TRUE(aes.decode(kFipsCipher + 'x', kFipsKey).isEmpty());
	EXPECT_TRUE(aes.decode(QByteArray(), kFipsKey).isEmpty());
}
