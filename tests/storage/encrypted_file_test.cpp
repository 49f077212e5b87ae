/*
 * Checks the counter-mode cipher, the key derivation and the encrypted file format down to single
 * bytes. The cipher tests compare CtrState with a keystream built from separate ECB blocks. The
 * file tests write through File, then read the raw bytes with plain Qt calls or reopen the path
 * with the same or another key. File::write takes a mutable span, so a test that needs the plain
 * bytes afterwards copies them first.
 */
#include "storage/storage_encrypted_file.h"
#include "storage/storage_encryption.h"

#include "storage_test_helpers.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <csignal>
#include <sys/resource.h>

namespace {

using namespace Tests::Storage;
using Storage::CtrState;
using Storage::EncryptionKey;
using Storage::File;

// One AES-256 block of `counter` under `key`, the keystream of CTR mode
// computed without the counter-mode code under test.
std::array<uchar, 16> KeystreamBlock(
		const CtrState &state,
		const std::array<uchar, 16> &counter) {
	auto result = std::array<uchar, 16>();
	const auto context = EVP_CIPHER_CTX_new();
	EVP_EncryptInit_ex(context, EVP_aes_256_ecb(), nullptr, state.key.data(), nullptr);
	EVP_CIPHER_CTX_set_padding(context, 0);
	auto written = 0;
	EVP_EncryptUpdate(context, result.data(), &written, counter.data(), 16);
	EVP_CIPHER_CTX_free(context);
	return result;
}

// Byte 15 is the lowest, so the sum runs from the end of the array to its start. A last byte of
// 0xFE plus 2 makes 0x100: byte 15 becomes 0 and the carry raises byte 14 by one. After eight
// rounds `add` is used up and the loop moves the carry alone.
std::array<uchar, 16> AddBigEndian(std::array<uchar, 16> value, uint64 add) {
	auto carry = 0u;
	for (auto i = 15; i >= 0; --i) {
		const auto sum = unsigned(value[i]) + unsigned(add & 0xFF) + carry;
		value[i] = uchar(sum & 0xFF);
		carry = sum >> 8;
		add >>= 8;
	}
	return value;
}

TEST(CtrState, AnyBlockOffsetContinuesTheStreamFromZero) {
	struct Case {
		const char *name;
		uchar ivFill;
		uchar ivLast;
	};
	// An iv of all 0xFF wraps to zero at block 1, so a counter kept in fewer than 128 bits would
	// show. A last byte of 0xFE first carries at block 2.
	const auto cases = std::vector<Case>{
		{ "plain iv", 0x11, 0x22 },
		{ "carry through every byte", 0xFF, 0xFF },
		{ "carry from the last byte", 0x00, 0xFE },
	};
	const auto offsets = std::vector<int64>{ 0, 16, 32, 48, 240, 4096 };
	constexpr auto kBlocks = 300;
	for (const auto &test : cases) {
		auto state = CtrState();
		state.key.fill(0x5A);
		state.iv.fill(test.ivFill);
		state.iv[15] = test.ivLast;

		auto stream = std::vector<uchar>(kBlocks * 16, 0);
		// Zero bytes xor the keystream leave the keystream itself, so it can be compared with the
		// AES blocks directly.
		state.process(stream, 0);

		// The stream is AES of iv + block index, added as 128 bits.
		for (const auto block : { 0, 1, 2, 257 }) {
			const auto counter = AddBigEndian(state.iv, block);
			const auto expected = KeystreamBlock(state, counter);
			EXPECT_TRUE(std::equal(
				expected.begin(),
				expected.end(),
				stream.begin() + block * 16)) << test.name << " block " << block;
		}
		for (const auto offset : offsets) {
			auto part = std::vector<uchar>(64, 0);
			state.process(part, offset);
			EXPECT_TRUE(std::equal(
				part.begin(),
				part.end(),
				stream.begin() + offset)) << test.name << " offset " << offset;
		}
	}
}

TEST(CtrState, ProcessTwiceRestoresTheBytes) {
	auto state = MakeKey(3).prepareCtrState(std::vector<uchar>(64, 9));
	auto bytes = std::vector<uchar>(128);
	for (auto i = 0; i != 128; ++i) {
		bytes[i] = uchar(i);
	}
	const auto original = bytes;
	// The offset selects the part of the keystream, so both calls must name the same one: the
	// second xor then cancels the first.
	state.process(bytes, 32);
	EXPECT_NE(bytes, original);
	state.process(bytes, 32);
	EXPECT_EQ(bytes, original);
}

TEST(EncryptionKey, AcceptsBothKeySizes) {
	EXPECT_FALSE(MakeKey(1, EncryptionKey::kSize).empty());
	EXPECT_FALSE(MakeKey(1, EncryptionKey::kSize_v2).empty());
	EXPECT_TRUE(EncryptionKey().empty());

	// Halves of a 64-byte key feed the key and the iv separately.
	const auto salt = std::vector<uchar>(64, 1);
	// The salt is shared, and the bytes of seeds 1 and 2 differ by 31 at each index, so both
	// halves differ.
	const auto a = MakeKey(1, 64).prepareCtrState(salt);
	const auto b = MakeKey(2, 64).prepareCtrState(salt);
	EXPECT_NE(a.key, b.key);
	EXPECT_NE(a.iv, b.iv);
}

// Each EXPECT_EXIT body runs in a child process, so the assertion ends that child with SIGSEGV and
// the test goes on. The second salt has the right size, which leaves the empty key as the cause.
TEST(EncryptionKeyDeathTest, OtherSizesAssert) {
	EXPECT_EXIT(
		(void)MakeKey(1, 128),
		::testing::KilledBySignal(SIGSEGV),
		"");
	EXPECT_EXIT(
		(void)EncryptionKey().prepareCtrState(std::vector<uchar>(64)),
		::testing::KilledBySignal(SIGSEGV),
		"");
}

TEST(EncryptionKey, CacheKeyIsPbkdf2OfTheSalt) {
	const auto key = Storage::DeriveCacheKey(QByteArray());
	ASSERT_EQ(key.data().size(), std::size_t(EncryptionKey::kSize));

	// Repeats the derivation with OpenSSL alone: HMAC-SHA1, 4 iterations and the default salt.
	// Changing any of these in DeriveCacheKey fails here.
	auto expected = std::vector<uchar>(EncryptionKey::kSize);
	const auto salt = QByteArray(Storage::kDefaultCacheSalt);
	ASSERT_EQ(salt.size(), 32);
	PKCS5_PBKDF2_HMAC_SHA1(
		"",
		0,
		reinterpret_cast<const uchar*>(salt.constData()),
		salt.size(),
		4,
		int(expected.size()),
		expected.data());
	EXPECT_EQ(key.data(), expected);
	EXPECT_NE(Storage::DeriveCacheKey("code").data(), expected);
}

class EncryptedFileTest : public ::testing::Test {
protected:
	TempFolder folder;
	EncryptionKey key = MakeKey(1);
};

TEST_F(EncryptedFileTest, WritesAndReadsBackWholeBlocks) {
	const auto path = folder.file("a/b/value");
	auto data = QByteArray(64, 'x');
	data[5] = 'y';
	const auto original = data;
	{
		auto file = File();
		ASSERT_EQ(file.open(path, File::Mode::Create, key), File::Result::Success);
		EXPECT_EQ(file.size(), 0);
		ASSERT_TRUE(file.write(Span(data)));
		EXPECT_EQ(file.offset(), 64);
		EXPECT_EQ(file.size(), 64);
	}
	const auto raw = ReadAll(path);
	ASSERT_EQ(raw.size(), File::kHeaderSize + 64);
	EXPECT_EQ(raw.left(4), QByteArray("TDEF"));
	EXPECT_FALSE(raw.contains(original));

	EXPECT_EQ(ReadData(path, key), original);

	auto file = File();
	ASSERT_EQ(file.open(path, File::Mode::Read, key), File::Result::Success);
	auto tail = QByteArray(16, 0);
	ASSERT_TRUE(file.seek(48));
	EXPECT_EQ(file.read(Span(tail)), 16u);
	EXPECT_EQ(tail, original.mid(48));
	EXPECT_EQ(file.read(Span(tail)), 0u);
	// 65 lies past the end and -16 is a block boundary before the start; both are refused.
	EXPECT_FALSE(file.seek(65));
	EXPECT_FALSE(file.seek(-16));
}

TEST_F(EncryptedFileTest, AnotherKeyGivesKeyMismatch) {
	const auto path = folder.file("value");
	WriteLog(path, key, false, QByteArray(32, 'a'));

	auto file = File();
	// A refused open leaves the object closed, so it can be used for the next one.
	EXPECT_EQ(file.open(path, File::Mode::Read, MakeKey(2)), File::Result::KeyMismatch);
	EXPECT_FALSE(file.isOpen());
	EXPECT_EQ(file.open(path, File::Mode::Append, MakeKey(2)), File::Result::KeyMismatch);
	EXPECT_FALSE(file.isOpen());
	EXPECT_EQ(file.open(path, File::Mode::Read, key), File::Result::Success);
}

TEST_F(EncryptedFileTest, MagicIsNotCheckedButFormatIs) {
	const auto path = folder.file("value");
	WriteLog(path, key, false, QByteArray(32, 'a'));
	auto raw = ReadAll(path);

	auto other = raw;
	other.replace(0, 4, "XXXX");
	WriteAll(path, other);
	auto file = File();
	EXPECT_EQ(file.open(path, File::Mode::Read, key), File::Result::Success);
	file.close();

	// A header that passes the key check with format 1.
	auto formatOne = raw;
	// Layout of the raw header: bytes 0 to 3 magic, 4 to 67 salt, 68 to 115 encrypted. The
	// encrypted part holds 16 bytes of fields and a 32-byte SHA-256. The span points into `raw`,
	// which must stay unchanged while it is used.
	const auto salt = gsl::span<const uchar>(
		reinterpret_cast<const uchar*>(raw.constData()) + 4,
		64);
	const auto state = key.prepareCtrState(salt);
	auto header = raw.mid(68, 48);
	state.process(Span(header), 0);
	header[0] = 1;
	// The hash covers the fields, so it must be made again after the change; with the old one,
	// open would stop at the key check and not reach the format.
	const auto check = Storage::Sha256({
		gsl::span<const uchar>(key.data()),
		salt,
		Span(header).subspan(0, 16),
	});
	std::copy(check.begin(), check.end(), header.begin() + 16);
	state.process(Span(header), 0);
	formatOne.replace(68, 48, header);
	WriteAll(path, formatOne);
	EXPECT_EQ(file.open(path, File::Mode::Read, key), File::Result::Failed);
}

TEST_F(EncryptedFileTest, ShortFilesFailAndPartialBlocksAreIgnored) {
	const auto path = folder.file("value");
	WriteLog(path, key, false, QByteArray(48, 'a'));

	// The log has 16 header and 48 record bytes. Cut to 40, it keeps two whole blocks, and the 8
	// bytes left over are neither counted nor read.
	Truncate(path, File::kHeaderSize + 40);
	auto file = File();
	ASSERT_EQ(file.open(path, File::Mode::Read, key), File::Result::Success);
	EXPECT_EQ(file.size(), 32);
	auto bytes = QByteArray(48, 0);
	EXPECT_EQ(file.read(Span(bytes)), 32u);
	EXPECT_EQ(bytes.mid(16, 16), QByteArray(16, 'a'));
	EXPECT_EQ(file.offset(), 32);
	file.close();

	// The file header takes 68 + 48 = 116 bytes, so 115 is one short. Size 0 empties the file and
	// the later sizes grow it with zeros. Read mode does not fill in a header, unlike Append.
	for (const auto size : { 0, 4, 68, 115 }) {
		Truncate(path, size);
		EXPECT_EQ(file.open(path, File::Mode::Read, key), File::Result::Failed) << size;
	}
	EXPECT_EQ(file.open(folder.file("missing"), File::Mode::Read, key), File::Result::Failed);
}

TEST_F(EncryptedFileTest, AppendToEmptyFileWritesHeaderAndKeepsData) {
	const auto path = folder.file("log");
	WriteAll(path, QByteArray());
	{
		auto file = File();
		ASSERT_EQ(file.open(path, File::Mode::Append, key), File::Result::Success);
		EXPECT_EQ(file.size(), 0);
		auto empty = QByteArray();
		EXPECT_TRUE(file.write(Span(empty)));
		EXPECT_EQ(file.size(), 0);
		auto first = QByteArray(16, '1');
		ASSERT_TRUE(file.write(Span(first)));
	}
	EXPECT_EQ(ReadAll(path).size(), File::kHeaderSize + 16);
	{
		auto file = File();
		ASSERT_EQ(file.open(path, File::Mode::Append, key), File::Result::Success);
		EXPECT_EQ(file.size(), 16);
		ASSERT_TRUE(file.seek(16));
		auto second = QByteArray(16, '2');
		ASSERT_TRUE(file.write(Span(second)));
	}
	EXPECT_EQ(ReadData(path, key), QByteArray(16, '1') + QByteArray(16, '2'));
}

TEST_F(EncryptedFileTest, TwoFilesUnderOneKeyHaveDifferentSalts) {
	WriteLog(folder.file("a"), key, false, QByteArray(64, 'z'));
	WriteLog(folder.file("b"), key, false, QByteArray(64, 'z'));
	const auto a = ReadAll(folder.file("a"));
	const auto b = ReadAll(folder.file("b"));
	// Bytes 4 to 67 are the salt. With equal salts one key would give both files the same
	// keystream, and xoring their cipher bytes would yield the xor of the plain ones.
	EXPECT_NE(a.mid(4, 64), b.mid(4, 64));
	EXPECT_NE(a.mid(File::kHeaderSize), b.mid(File::kHeaderSize));
}

TEST_F(EncryptedFileTest, FailedWriteLeavesPositionOffsetAndPlaintext) {
	const auto path = folder.file("value");
	auto file = File();
	ASSERT_EQ(file.open(path, File::Mode::Create, key), File::Result::Success);
	auto first = QByteArray(32, 'f');
	ASSERT_TRUE(file.write(Span(first)));

	struct rlimit saved;
	ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
	// By default SIGXFSZ ends the process when a write passes the limit; ignored, it lets the
	// write fail with an error.
	const auto previous = std::signal(SIGXFSZ, SIG_IGN);
	auto limited = saved;
	// Room for 16 more bytes: the write below goes out only in part.
	limited.rlim_cur = File::kHeaderSize + 32 + 16;
	ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

	auto big = QByteArray(64, 'b');
	const auto original = big;
	const auto written = file.write(Span(big));

	// The limit covers each file the process writes, so it is lifted before any expectation can
	// print or log.
	setrlimit(RLIMIT_FSIZE, &saved);
	std::signal(SIGXFSZ, previous);

	EXPECT_FALSE(written);
	EXPECT_EQ(big, original);
	EXPECT_EQ(file.offset(), 32);
	EXPECT_EQ(file.size(), 32);

	// The next write lands where the failed one would have.
	auto next = QByteArray(16, 'n');
	ASSERT_TRUE(file.write(Span(next)));
	file.close();
	EXPECT_EQ(ReadData(path, key), QByteArray(32, 'f') + QByteArray(16, 'n'));
}

TEST_F(EncryptedFileTest, MoveReplacesTargetAndNeedsSource) {
	const auto from = folder.file("from");
	const auto to = folder.file("to");
	WriteLog(from, key, false, QByteArray(16, 'n'));
	WriteLog(to, key, false, QByteArray(16, 'o'));

	EXPECT_FALSE(File::Move(folder.file("missing"), to));
	EXPECT_EQ(ReadData(to, key).mid(16), QByteArray(16, 'o'));

	// A target in use is refused and keeps every byte.
	{
		// The holder's lock lasts until the end of this scope; after it the same Move succeeds.
		auto holder = File();
		ASSERT_EQ(holder.open(to, File::Mode::Append, key), File::Result::Success);
		EXPECT_FALSE(File::Move(from, to));
	}
	EXPECT_EQ(ReadData(to, key).mid(16), QByteArray(16, 'o'));

	EXPECT_TRUE(File::Move(from, to));
	EXPECT_FALSE(QFile::exists(from));
	EXPECT_EQ(ReadData(to, key).mid(16), QByteArray(16, 'n'));
}


} // namespace
