#include "Storage/storage_file_utilities.h"

#include "storage_test_helpers.h"

#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <openssl/aes.h>
#pragma GCC diagnostic pop
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstdlib>
#include <sys/stat.h>

using namespace StorageTests;
using namespace Storage::details;

namespace {

constexpr auto kEmptyFileHex
	= "54617672696f24" "68650f00" "339109cbc65408526e43cb46a9ab13c1";

// Salt 00..1f, payload int32 1, 2, 3 (P = 16, so no random padding).
constexpr auto kGoldenFileHex
	= "54617672696f24" "68650f00"
	"00000020" "000102030405060708090a0b0c0d0e0f"
	"101112131415161718191a1b1c1d1e1f"
	"00000020" "da6b1a200fdf8349689b51969ae82742"
	"6af784b2d70e12fcf75130d145d038af"
	"afa6c9a009e7719be281ed696b9d19e9";

QByteArray CountingBytes(int size) {
	auto result = QByteArray(size, '\0');
	for (auto i = 0; i != size; ++i) {
		result[i] = char(i);
	}
	return result;
}

Storage::AuthKeyPtr KeyOf(const QByteArray &salt) {
	return CreateLocalKey(QByteArray(kLocalPasscode), salt);
}

QByteArray RandomBytes(int size) {
	auto result = QByteArray(size, '\0');
	RAND_bytes(reinterpret_cast<unsigned char*>(result.data()), size);
	return result;
}

QByteArray ToHex(const QByteArray &bytes) {
	return bytes.toHex();
}

QByteArray OracleIge(
		const QByteArray &data,
		const QByteArray &key,
		const QByteArray &iv,
		bool encrypt) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
	AES_KEY schedule;
	if (encrypt) {
		AES_set_encrypt_key(
			reinterpret_cast<const unsigned char*>(key.constData()),
			256,
			&schedule);
	} else {
		AES_set_decrypt_key(
			reinterpret_cast<const unsigned char*>(key.constData()),
			256,
			&schedule);
	}
	auto ivCopy = iv;
	auto result = QByteArray(data.size(), '\0');
	AES_ige_encrypt(
		reinterpret_cast<const unsigned char*>(data.constData()),
		reinterpret_cast<unsigned char*>(result.data()),
		size_t(data.size()),
		&schedule,
		reinterpret_cast<unsigned char*>(ivCopy.data()),
		encrypt ? AES_ENCRYPT : AES_DECRYPT);
#pragma GCC diagnostic pop
	return result;
}

// Deciphers an encrypted part with the oracle, returning the padded text.
QByteArray OracleDecrypt(
		const QByteArray &part,
		const Storage::AuthKeyPtr &key) {
	auto aesKey = QByteArray(32, '\0');
	auto aesIV = QByteArray(32, '\0');
	key->prepareAES(
		reinterpret_cast<const uchar*>(part.constData()),
		reinterpret_cast<uchar*>(aesKey.data()),
		reinterpret_cast<uchar*>(aesIV.data()));
	return OracleIge(part.mid(16), aesKey, aesIV, false);
}

// Enciphers a padded plaintext as the writer would, with the oracle.
QByteArray OracleEncryptedPart(
		const QByteArray &padded,
		const Storage::AuthKeyPtr &key) {
	unsigned char sha1[SHA_DIGEST_LENGTH];
	SHA1(
		reinterpret_cast<const unsigned char*>(padded.constData()),
		size_t(padded.size()),
		sha1);
	const auto msgKey = QByteArray(reinterpret_cast<const char*>(sha1), 16);
	auto aesKey = QByteArray(32, '\0');
	auto aesIV = QByteArray(32, '\0');
	key->prepareAES(
		sha1,
		reinterpret_cast<uchar*>(aesKey.data()),
		reinterpret_cast<uchar*>(aesIV.data()));
	return msgKey + OracleIge(padded, aesKey, aesIV, true);
}

QByteArray Encrypt(
		const Storage::AuthKeyPtr &key,
		const std::function<void(QDataStream&)> &write) {
	auto data = EncryptedDescriptor(0);
	write(data.stream);
	return PrepareEncrypted(data, key);
}

int Mode(const QString &path) {
	struct stat info;
	if (stat(QFile::encodeName(path).constData(), &info) != 0) {
		return -1;
	}
	return int(info.st_mode & 0777);
}

class SignedFileTest : public ::testing::Test {
protected:
	void SetUp() override {
		Tests::Log().clear();
	}

	[[nodiscard]] QString path(const QString &name) const {
		return _folder.path() + name;
	}

	Folder _folder;

};

} // namespace

TEST_F(SignedFileTest, EmptyDescriptorWritesTheGoldenEmptyFile) {
	{
		auto file = FileWriteDescriptor("empty", _folder.path(), true);
	}
	EXPECT_EQ(ToHex(ReadBytes(path("empty"))), QByteArray(kEmptyFileHex));

	auto read = FileReadDescriptor();
	ASSERT_TRUE(ReadFile(read, path("empty")));
	EXPECT_EQ(read.version, kFileVersion);
	EXPECT_TRUE(read.data.isEmpty());
	EXPECT_TRUE(read.stream.atEnd());
}

TEST_F(SignedFileTest, SaltAndEncryptedPartMatchTheGoldenFile) {
	const auto salt = CountingBytes(32);
	{
		auto file = FileWriteDescriptor("golden", _folder.path(), true);
		file.writeData(salt);
		auto data = EncryptedDescriptor(12);
		data.stream << qint32(1) << qint32(2) << qint32(3);
		file.writeEncrypted(data, KeyOf(salt));
	}
	EXPECT_EQ(ToHex(ReadBytes(path("golden"))), QByteArray(kGoldenFileHex));

	auto read = FileReadDescriptor();
	ASSERT_TRUE(ReadFile(read, path("golden")));
	auto readSalt = QByteArray();
	auto encrypted = QByteArray();
	read.stream >> readSalt >> encrypted;
	ASSERT_TRUE(CheckStreamStatus(read.stream));
	EXPECT_EQ(readSalt, salt);

	auto decrypted = EncryptedDescriptor();
	ASSERT_TRUE(DecryptLocal(decrypted, encrypted, KeyOf(readSalt)));
	auto a = qint32(), b = qint32(), c = qint32();
	decrypted.stream >> a >> b >> c;
	EXPECT_TRUE(CheckStreamStatus(decrypted.stream));
	EXPECT_EQ(std::make_tuple(a, b, c), std::make_tuple(1, 2, 3));
	EXPECT_TRUE(decrypted.stream.atEnd());
}

TEST_F(SignedFileTest, NullAndEmptyBlocksKeepTheirForms) {
	{
		auto file = FileWriteDescriptor("blocks", _folder.path(), true);
		file.writeData(QByteArray());
		file.writeData(QByteArray(""));
		file.writeData(QByteArray("xy"));
	}
	const auto data = Be32(0xFFFFFFFFU) + Be32(0) + Block("xy");
	EXPECT_EQ(ReadBytes(path("blocks")), SignedFile(kFileVersion, data));
}

TEST_F(SignedFileTest, ReadsEveryVersionUpToTheOwn) {
	const auto data = Block("payload");
	for (const auto version : { kFileVersion, 0, -1, -1009000 }) {
		WriteBytes(path("versioned"), SignedFile(version, data));
		auto read = FileReadDescriptor();
		ASSERT_TRUE(ReadFile(read, path("versioned"))) << version;
		EXPECT_EQ(read.version, version);
		auto block = QByteArray();
		read.stream >> block;
		EXPECT_EQ(block, QByteArray("payload"));
	}
}

TEST_F(SignedFileTest, ReadingFailuresGiveTheirDebugLines) {
	const auto good = SignedFile(kFileVersion, Block("abc") + Block("de"));
	const auto name = path("damaged");
	auto flipped = [&](int index, char mask) {
		auto result = good;
		result[index] = char(result[index] ^ mask);
		return result;
	};
	const struct {
		const char *what;
		QByteArray bytes;
		QString line;
	} cases[] = {
		{ "magic", flipped(0, 0x01), "App Info: bad magic 55 61 76 72 69 6F 24 in '" + name + "'" },
		{ "magic end", flipped(6, 0x40), "App Info: bad magic 54 61 76 72 69 6F 64 in '" + name + "'" },
		{ "version up", flipped(7, 0x01), "App Info: version too big 1009001 for '" + name + "', my version 1009000" },
		{ "version down", flipped(8, 0x01), "App Info: bad file '" + name + "', signature did not match" },
		{ "version sign", flipped(10, 0x80), "App Info: bad file '" + name + "', signature did not match" },
		{ "block count", flipped(14, 0x01), "App Info: bad file '" + name + "', signature did not match" },
		{ "block data", flipped(16, 0x20), "App Info: bad file '" + name + "', signature did not match" },
		{ "signature", flipped(good.size() - 1, 0x01), "App Info: bad file '" + name + "', signature did not match" },
		{ "no magic", QByteArray("Tavr"), "App Info: failed to read magic from '" + name + "'" },
		{ "no version", QByteArray("Tavrio$he"), "App Info: failed to read version from '" + name + "'" },
		{ "short sign", QByteArray::fromHex(kEmptyFileHex).left(26), "App Info: bad file '" + name + "', could not read sign part" },
		{ "empty", QByteArray(), "App Info: failed to read magic from '" + name + "'" },
	};
	auto debug = DebugLogOn();
	for (const auto &entry : cases) {
		WriteBytes(name, entry.bytes);
		Tests::Log().clear();
		auto read = FileReadDescriptor();
		EXPECT_FALSE(ReadFile(read, name)) << entry.what;
		EXPECT_EQ(read.version, 0) << entry.what;
		EXPECT_TRUE(read.data.isEmpty()) << entry.what;
		const auto lines = Tests::Log().debugLines();
		ASSERT_EQ(lines.size(), 1) << entry.what;
		EXPECT_TRUE(lines[0].startsWith(entry.line))
			<< entry.what << ": " << lines[0].toStdString();
		EXPECT_TRUE(Tests::Log().mainLines().isEmpty()) << entry.what;
		// Reading never repairs or removes the file.
		EXPECT_EQ(ReadBytes(name), entry.bytes) << entry.what;
	}
}

TEST_F(SignedFileTest, ReadingFailuresAreSilentWhileDebugIsOff) {
	WriteBytes(path("bad"), QByteArray("Tavrio$"));
	auto read = FileReadDescriptor();
	EXPECT_FALSE(ReadFile(read, path("bad")));
	EXPECT_FALSE(ReadFile(read, path("missing")));
	EXPECT_TRUE(Tests::Log().debugLines().isEmpty());
	EXPECT_TRUE(Tests::Log().mainLines().isEmpty());
}

TEST_F(SignedFileTest, MissingEmptyPathAndFolderAreRefused) {
	auto debug = DebugLogOn();
	auto read = FileReadDescriptor();
	EXPECT_FALSE(ReadFile(read, QString()));
	EXPECT_TRUE(Tests::Log().debugLines().isEmpty());

	EXPECT_FALSE(ReadFile(read, path("missing")));
	ASSERT_EQ(Tests::Log().debugLines().size(), 1);
	EXPECT_TRUE(Tests::Log().debugLines()[0].startsWith(
		"App Info: failed to open '" + path("missing") + "' for reading"));

	QDir().mkpath(path("folder"));
	EXPECT_FALSE(ReadFile(read, path("folder")));
	EXPECT_EQ(read.version, 0);
}

TEST_F(SignedFileTest, HostileBlockCountStopsTheStream) {
	// A signed data area whose count promises far more than is there.
	const auto data = Be32(0x7FFFFFF0U) + QByteArray("short");
	WriteBytes(path("hostile"), SignedFile(kFileVersion, data));
	auto read = FileReadDescriptor();
	ASSERT_TRUE(ReadFile(read, path("hostile")));
	auto block = QByteArray();
	read.stream >> block;
	EXPECT_FALSE(CheckStreamStatus(read.stream));
	EXPECT_TRUE(Tests::Log().mainContains("Bad data stream status: 1"));
}

TEST(LocalKey, DerivesThePbkdf2Vectors) {
	const auto salt = CountingBytes(32);
	const auto weak = CreateLocalKey(QByteArray(kLocalPasscode), salt);
	const auto bytes = QByteArray(
		reinterpret_cast<const char*>(weak->data().data()),
		Storage::AuthKey::kSize);
	EXPECT_EQ(bytes.left(32).toHex(), QByteArray(
		"bbfbb73a62b3bee96ce51699df360570"
		"a8fc2f31aaf1c96b209d73c5c00393f9"));
	EXPECT_EQ(bytes.right(8).toHex(), QByteArray("9dee455b40269560"));

	const auto strong = CreateLocalKey("secret", salt);
	EXPECT_EQ(QByteArray(
		reinterpret_cast<const char*>(strong->data().data()),
		32).toHex(), QByteArray(
		"aca4a7d9880d59604530d11d7bc1af81"
		"b2a2ac8ce125abda99793382aa0d02be"));
}

TEST(LocalKey, SplitsKeyAndVectorFromBothHashes) {
	auto data = Storage::AuthKey::Data();
	for (auto i = 0; i != Storage::AuthKey::kSize; ++i) {
		data[i] = uchar(i);
	}
	const auto key = Storage::AuthKey(data);
	const auto msgKey = CountingBytes(16);
	auto aesKey = QByteArray(32, '\0');
	auto aesIV = QByteArray(32, '\0');
	key.prepareAES(
		reinterpret_cast<const uchar*>(msgKey.constData()),
		reinterpret_cast<uchar*>(aesKey.data()),
		reinterpret_cast<uchar*>(aesIV.data()));
	EXPECT_EQ(aesKey.toHex(), QByteArray(
		"217725799b245806458174a1fcfbc883"
		"906807b15033fdd0ea2b4d69cf9c364e"));
	EXPECT_EQ(aesIV.toHex(), QByteArray(
		"669a6538917a4fa56ca32360a431c916"
		"0be4ad887140980dab91ce7bdc47ffbc"));
}

TEST(AesIge, MatchesTheLibraryOracleBothWays) {
	for (const auto size : { 16, 32, 48, 1024 }) {
		const auto key = RandomBytes(32);
		const auto iv = RandomBytes(32);
		const auto plain = RandomBytes(size);
		auto encrypted = QByteArray(size, '\0');
		AesIgeEncrypt(
			reinterpret_cast<const uchar*>(plain.constData()),
			reinterpret_cast<uchar*>(encrypted.data()),
			size,
			reinterpret_cast<const uchar*>(key.constData()),
			reinterpret_cast<const uchar*>(iv.constData()));
		EXPECT_EQ(encrypted, OracleIge(plain, key, iv, true)) << size;

		// In place, as the reader may do.
		auto decrypted = encrypted;
		AesIgeDecrypt(
			reinterpret_cast<const uchar*>(decrypted.constData()),
			reinterpret_cast<uchar*>(decrypted.data()),
			size,
			reinterpret_cast<const uchar*>(key.constData()),
			reinterpret_cast<const uchar*>(iv.constData()));
		EXPECT_EQ(decrypted, plain) << size;
	}
}

TEST_F(SignedFileTest, PayloadSizesGiveTheirPaddedParts) {
	const auto key = KeyOf(RandomBytes(32));
	const struct {
		int payload;
		int partSize;
		quint32 length;
	} cases[] = {
		{ 0, 32, 4 },
		{ 12, 32, 16 },
		{ 13, 48, 17 },
		{ 27, 48, 31 },
		{ 28, 48, 32 },
	};
	for (const auto &entry : cases) {
		const auto payload = RandomBytes(entry.payload);
		const auto part = Encrypt(key, [&](QDataStream &stream) {
			stream.writeRawData(payload.constData(), payload.size());
		});
		ASSERT_EQ(part.size(), entry.partSize) << entry.payload;

		// The oracle sees P, the payload and a matching message key.
		const auto padded = OracleDecrypt(part, key);
		EXPECT_EQ(padded.left(4), Le32(entry.length)) << entry.payload;
		EXPECT_EQ(padded.mid(4, entry.payload), payload);
		unsigned char sha1[SHA_DIGEST_LENGTH];
		SHA1(
			reinterpret_cast<const unsigned char*>(padded.constData()),
			size_t(padded.size()),
			sha1);
		EXPECT_EQ(part.left(16), QByteArray(
			reinterpret_cast<const char*>(sha1),
			16)) << entry.payload;

		auto decrypted = EncryptedDescriptor();
		ASSERT_TRUE(DecryptLocal(decrypted, part, key)) << entry.payload;
		EXPECT_EQ(decrypted.data.size(), int(entry.length));
		auto read = QByteArray(entry.payload, '\0');
		EXPECT_EQ(
			decrypted.stream.readRawData(read.data(), read.size()),
			entry.payload);
		EXPECT_EQ(read, payload);
		EXPECT_TRUE(decrypted.stream.atEnd());
	}
}

TEST_F(SignedFileTest, DamagedEncryptedPartsAreRefused) {
	const auto salt = RandomBytes(32);
	const auto key = KeyOf(salt);
	const auto part = Encrypt(key, [](QDataStream &stream) {
		stream << QString("secret");
	});
	const auto forged = [&](quint32 length) {
		return OracleEncryptedPart(Le32(length) + QByteArray(12, 'x'), key);
	};
	auto otherSalt = salt;
	otherSalt[0] = char(otherSalt[0] ^ 1);
	const struct {
		const char *what;
		QByteArray part;
		Storage::AuthKeyPtr key;
		QString line;
	} cases[] = {
		{ "empty", QByteArray(), key, "App Error: bad encrypted part size: 0" },
		{ "16", part.left(16), key, "App Error: bad encrypted part size: 16" },
		{ "33", part + 'x', key, "App Error: bad encrypted part size: " + QString::number(part.size() + 1) },
		{ "other key", part, KeyOf(otherSalt), "App Info: bad decrypt key, data not decrypted - incorrect password?" },
		{ "flipped", [&] { auto result = part; result[20] = char(result[20] ^ 1); return result; }(), key, "App Info: bad decrypt key, data not decrypted - incorrect password?" },
		{ "P too big", forged(100), key, "App Error: bad decrypted part size: 100, fullLen: 16, decrypted size: 16" },
		{ "P too small", forged(3), key, "App Error: bad decrypted part size: 3, fullLen: 16, decrypted size: 16" },
		{ "P is 0", forged(0), key, "App Error: bad decrypted part size: 0, fullLen: 16, decrypted size: 16" },
		{ "P huge", forged(0xFFFFFFFFU), key, "App Error: bad decrypted part size: 4294967295, fullLen: 16, decrypted size: 16" },
	};
	for (const auto &entry : cases) {
		Tests::Log().clear();
		auto decrypted = EncryptedDescriptor();
		EXPECT_FALSE(DecryptLocal(decrypted, entry.part, entry.key))
			<< entry.what;
		EXPECT_EQ(Tests::Log().mainLines(), QStringList(entry.line))
			<< entry.what;
	}

	// The forged form itself is sound when P is honest.
	auto decrypted = EncryptedDescriptor();
	EXPECT_TRUE(DecryptLocal(decrypted, forged(16), key));
}

TEST_F(SignedFileTest, TwoAsyncWritesEndWithTheSecond) {
	for (const auto &text : { "first", "second" }) {
		auto file = FileWriteDescriptor("merged", _folder.path());
		file.writeData(text);
	}
	FinishAsyncWrites();
	EXPECT_EQ(
		ReadBytes(path("merged")),
		SignedFile(kFileVersion, Block("second")));
	EXPECT_FALSE(QFile::exists(path("mergeds")));
}

TEST_F(SignedFileTest, SyncWriteDropsTheQueuedAsyncOne) {
	{
		auto file = FileWriteDescriptor("mixed", _folder.path());
		file.writeData("async");
	}
	{
		auto file = FileWriteDescriptor("mixed", _folder.path(), true);
		file.writeData("sync");
	}
	EXPECT_EQ(
		ReadBytes(path("mixed")),
		SignedFile(kFileVersion, Block("sync")));
	FinishAsyncWrites();
	EXPECT_EQ(
		ReadBytes(path("mixed")),
		SignedFile(kFileVersion, Block("sync")));
}

TEST_F(SignedFileTest, MissingFoldersAreCreatedForTheOwnerOnly) {
	const auto base = _folder.path() + "a/b/Tavrio/";
	{
		auto file = FileWriteDescriptor("setting", base, true);
		file.writeData("token");
	}
	EXPECT_EQ(
		ReadBytes(base + "setting"),
		SignedFile(kFileVersion, Block("token")));
	EXPECT_EQ(Mode(base), 0700);
	EXPECT_EQ(Mode(base + "setting"), 0600);
}

TEST_F(SignedFileTest, SafeSaveEndsAtThePlainPathAndClearsLeftovers) {
	WriteBytes(path("clean0"), "stale simple");
	WriteBytes(path("clean1"), "stale backup");
	WriteBytes(path("clean"), "old");
	{
		auto file = FileWriteDescriptor("clean", _folder.path(), true);
		file.writeData("new");
	}
	EXPECT_EQ(ReadBytes(path("clean")), SignedFile(kFileVersion, Block("new")));
	EXPECT_EQ(Mode(path("clean")), 0600);
	EXPECT_FALSE(QFile::exists(path("clean0")));
	EXPECT_FALSE(QFile::exists(path("clean1")));
	EXPECT_FALSE(QFile::exists(path("cleans")));
	EXPECT_TRUE(Tests::Log().mainLines().isEmpty());
}

TEST_F(SignedFileTest, FallbackEndsAtThePlainPath) {
	// Root ignores permissions, so block the safe path with a folder.
	QDir().mkpath(path("fallbacks"));
	WriteBytes(path("fallback1"), "stale backup");
	{
		auto file = FileWriteDescriptor("fallback", _folder.path(), true);
		file.writeData("kept");
	}
	EXPECT_EQ(
		ReadBytes(path("fallback")),
		SignedFile(kFileVersion, Block("kept")));
	EXPECT_EQ(Mode(path("fallback")), 0600);
	EXPECT_FALSE(QFile::exists(path("fallback0")));
	EXPECT_FALSE(QFile::exists(path("fallback1")));
	const auto lines = Tests::Log().mainLines();
	ASSERT_EQ(lines.size(), 1);
	EXPECT_TRUE(lines[0] == "Storage Error: Could not open '" + path("fallbacks") + "' for writing."
		|| lines[0] == "Storage Error: Could not commit '" + path("fallbacks") + "'.")
		<< lines[0].toStdString();
}

TEST_F(SignedFileTest, FailedWritesLeaveThePreviousFile) {
	WriteBytes(path("blocked"), "previous");
	QDir().mkpath(path("blockeds"));
	QDir().mkpath(path("blocked0"));
	{
		auto file = FileWriteDescriptor("blocked", _folder.path(), true);
		file.writeData("lost");
	}
	EXPECT_EQ(ReadBytes(path("blocked")), QByteArray("previous"));
	EXPECT_TRUE(Tests::Log().mainContains(
		"Storage Error: Could not open '" + path("blocked0") + "' for writing."));
}

TEST_F(SignedFileTest, FailedRenameIsLogged) {
	// A non-empty folder at the plain path cannot be replaced by a file.
	WriteBytes(path("occupied/inside"), "x");
	{
		auto file = FileWriteDescriptor("occupied", _folder.path(), true);
		file.writeData("data");
	}
	EXPECT_TRUE(Tests::Log().mainContains(
		"Storage Error: Could not rename '" + path("occupieds")
		+ "' to '" + path("occupied") + "'"));
}

TEST(SignedFileDeathTest, QueuedWritesAreDrainedAtExit) {
	// The child runs this body again in a new process, with its own
	// temporary root: the folder reaches it through the environment.
	const auto folder = Folder();
	constexpr auto kVariable = "TAVRIO_STORAGE_EXIT_FOLDER";
	if (!qEnvironmentVariableIsSet(kVariable)) {
		qputenv(kVariable, folder.path().toUtf8());
	}
	const auto base = QString::fromUtf8(qgetenv(kVariable));
	EXPECT_EXIT({
		for (auto i = 0; i != 20; ++i) {
			auto file = FileWriteDescriptor(
				QString("exit%1").arg(i),
				base);
			file.writeData(QByteArray(100000, char('a' + i)));
		}
		std::exit(0);
	}, ::testing::ExitedWithCode(0), "");
	for (auto i = 0; i != 20; ++i) {
		EXPECT_EQ(
			ReadBytes(base + QString("exit%1").arg(i)),
			SignedFile(
				kFileVersion,
				Block(QByteArray(100000, char('a' + i))))) << i;
	}
	qunsetenv(kVariable);
}
