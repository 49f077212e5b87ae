/*
 * Checks how the storage service reads, writes and recovers its settings file, encoded text files
 * and the list of recent images. A typical test puts chosen bytes into its own folder, starts the
 * service, and then compares the loaded settings, the log lines and the bytes left on disk. The
 * small builders at the top produce the same QDataStream encoding that the service reads, so a
 * test can cut or alter a file at an exact byte. Settings writes are asynchronous, so
 * FinishAsyncWrites has to run before a result is looked at; start() already calls it.
 */
#include "Data/data_image.h"
#include "Data/data_sticker.h"
#include "Storage/storage.h"
#include "Storage/storage_file_utilities.h"
#include "core/core_settings.h"
#include "core/settings.h"
#include "storage_test_helpers.h"

#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace StorageTests;
using namespace Storage::details;
using Language = Core::Settings::Language;
using Unit = Core::Settings::UnitOfLength;
using Environment = Core::Settings::ApiEnvironment;

namespace {

// Every stored setting away from its default, in the writer's order.
constexpr auto kGoldenPayloadHex
	= "00000001000000040000000200000012005000720069006e0074006500720020"
	"00410000000300000008004c002d003400320000000401000000050000001400"
	"320030003200340030003100300031005f0034000000060000001e007b002200"
	"6c0061006e006700750061006700650022003a00200034007d00000007000000"
	"0a0074006f006b002d00e9000000080000000000000009000000000000000f00"
	"00000a006100400062002e00630000000e000000060035003500350000000b00"
	"00000c004e00690063006b00206c490000000a0001e2400000000c0000001e00"
	"680074007400700073003a002f002f0061002f0062002e0070006e0067000000"
	"0d0000000a006500780074007200610000001000000001000000110000000100"
	"0000120000000200000013000000060054003500300000001401000000150000"
	"00020000001600000002000000170000001200680074007400700073003a002f"
	"002f0073000000180100000019010000001b170100000000001a000000070000"
	"001c010000001d0000000800420054002d00310000001e000000000000001f00"
	"000000";

// Holds each id from 1 to 31 once, but not in numeric order: 15 and 14 come before 11 and 10, and
// 27 before 26. The byte-for-byte check of the golden payload depends on this order too.
constexpr int kWriterOrder[] = {
	1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 14, 11, 10, 12, 13, 16, 17, 18, 19, 20,
	21, 22, 23, 24, 25, 27, 26, 28, 29, 30, 31,
};

// Keeps just the permission bits, so a folder and a file compare alike as 0700 or 0600. A path
// that stat cannot read gives -1, which equals no mode, so a missing file fails the comparison.
int Mode(const QString &path) {
	struct stat info;
	if (stat(QFile::encodeName(path).constData(), &info) != 0) {
		return -1;
	}
	return int(info.st_mode & 0777);
}

// The default is a fixed, recognisable salt. Tests compare the stored salt with it to tell whether
// the service kept the file's salt or made a new one.
QByteArray Salt(char fill = 's', int size = kSaltSize) {
	return QByteArray(size, fill);
}

QByteArray Id(qint32 id) {
	return Be32(quint32(id));
}

// Encodes a string as a settings block stores it: a four-byte length in bytes, then big-endian
// UTF-16. "kept" becomes 00000008 006b 0065 0070 0074. The stream version is pinned because
// QDataStream encodings can differ between versions.
QByteArray Text(const QString &text) {
	auto result = QByteArray();
	auto stream = QDataStream(&result, QIODevice::WriteOnly);
	stream.setVersion(QDataStream::Qt_5_1);
	stream << text;
	return result;
}

// What the settings writer produced: salt and payload, read back with
// the key of the stored salt.
struct SettingsFile {
	QByteArray salt;
	QByteArray payload;
};

// Takes the salt from the file itself to make the key, so it also opens files for which the
// service generated a salt. An unreadable file, a cut stream and a part that does not decipher
// each give nullopt.
std::optional<SettingsFile> ReadSettingsFile(const QString &path) {
	auto file = FileReadDescriptor();
	if (!ReadFile(file, path)) {
		return std::nullopt;
	}
	auto result = SettingsFile();
	auto encrypted = QByteArray();
	file.stream >> result.salt >> encrypted;
	if (!CheckStreamStatus(file.stream)) {
		return std::nullopt;
	}
	auto data = EncryptedDescriptor();
	const auto key = CreateLocalKey(QByteArray(kLocalPasscode), result.salt);
	if (!DecryptLocal(data, encrypted, key)) {
		return std::nullopt;
	}
	// Four bytes stand ahead of the first block in the deciphered data. Dropping them makes offset
	// 0 of the payload the id of the first block.
	result.payload = data.data.mid(4);
	return result;
}

// Block ids of a payload, decoding each value by its stored type.
std::vector<int> BlockIds(const QByteArray &payload) {
	auto stream = QDataStream(payload);
	stream.setVersion(QDataStream::Qt_5_1);
	auto result = std::vector<int>();
	while (!stream.atEnd()) {
		auto id = qint32();
		stream >> id;
		result.push_back(id);
		switch (id) {
		case 4: case 20: case 24: case 25: case 28: {
			auto value = false;
			stream >> value;
		} break;
		case 1: case 8: case 9: case 10: case 16: case 17: case 18:
		case 21: case 22: case 26: case 27: case 30: case 31: {
			auto value = qint32();
			stream >> value;
		} break;
		// Ids not listed above are read as text, including ids that the writer does not use.
		default: {
			auto value = QString();
			stream >> value;
		} break;
		}
		if (stream.status() != QDataStream::Ok) {
			// The extra -1 makes a damaged payload differ from the expected list in both content
			// and size, instead of passing as a shorter list.
			result.push_back(-1);
			break;
		}
	}
	return result;
}

// Builds a settings file around any payload, even one that breaks off inside a value. A salt of
// the wrong size is stored as given, while the key comes from the default salt, so the file still
// has an enciphered part behind the bad salt.
void WriteSettingsFile(
		const QString &base,
		const QByteArray &salt,
		const QByteArray &payload) {
	auto file = FileWriteDescriptor("setting", base, true);
	file.writeData(salt);
	auto data = EncryptedDescriptor(uint32(payload.size()));
	// Raw writing adds no length prefix, so the payload bytes land exactly as the test composed
	// them.
	data.stream.writeRawData(payload.constData(), payload.size());
	file.writeEncrypted(
		data,
		CreateLocalKey(QByteArray(kLocalPasscode), salt.size() == kSaltSize
			? salt
			: Salt()));
}

// Gives each test its own working folder and a fresh set of settings. gWorkingDir is global, so it
// is saved before the test and put back afterwards.
class StorageTest : public ::testing::Test {
protected:
	void SetUp() override {
		Tests::Log().clear();
		_savedWorkingDir = gWorkingDir;
		gWorkingDir = _folder.path();
	}
	// The order matters: the service goes first, then its queued writes are finished, and only
	// then does the working folder change back. Otherwise a late write could run with the folder
	// already switched.
	void TearDown() override {
		_storage = nullptr;
		FinishAsyncWrites();
		gWorkingDir = _savedWorkingDir;
	}

	// The folder path is expected to end with a slash, as names are appended to it directly here
	// and in the tests.
	[[nodiscard]] QString base() const {
		return _folder.path() + "Tavrio/";
	}
	[[nodiscard]] QString settingsPath() const {
		return base() + "setting";
	}

	// The assignment constructs the new service before it destroys the old one. Tests that start
	// again therefore set _storage to null first, so that two services are not alive at once.
	void start() {
		_storage = std::make_unique<Storage::Storage>(_settings);
		FinishAsyncWrites();
	}

	// Members are destroyed in reverse order, so the service goes before the settings it works on,
	// and the folder goes last.
	Folder _folder;
	QString _savedWorkingDir;
	Core::Settings _settings;
	std::unique_ptr<Storage::Storage> _storage;

};

} // namespace

// With no file present, the service writes a complete one at once, in the order of kWriterOrder.
TEST_F(StorageTest, FirstStartWritesEveryBlockWithTheResolvedLanguage) {
	start();
	const auto file = ReadSettingsFile(settingsPath());
	ASSERT_TRUE(file.has_value());
	EXPECT_EQ(file->salt.size(), kSaltSize);
	EXPECT_EQ(
		BlockIds(file->payload),
		std::vector<int>(std::begin(kWriterOrder), std::end(kWriterOrder)));

	// Block 1 holds the effective language, never "follow the system".
	const auto language = Be32(quint32(_settings.language()));
	// Calling language() gives the resolved language, while current() gives the stored choice.
	// Writing the resolved value must not change that choice, which stays System.
	EXPECT_NE(_settings.language(), Language::System);
	EXPECT_EQ(file->payload.left(8), Id(1) + language);
	EXPECT_EQ(_settings.language.current(), Language::System);

	// Exact equality means that the group and other users have no access at all to the folder or
	// the settings.
	EXPECT_EQ(Mode(base()), 0700);
	EXPECT_EQ(Mode(settingsPath()), 0600);
	EXPECT_TRUE(QDir(base() + "File/Stickers").exists());
}

// Covers both directions with one set of bytes: each block must reach its own setting, and writing
// the settings again must give the same payload.
TEST_F(StorageTest, GoldenPayloadDecodesAndWritesBackByteForByte) {
	const auto golden = QByteArray::fromHex(kGoldenPayloadHex);
	WriteSettingsFile(base(), Salt(), golden);
	start();

	EXPECT_EQ(_settings.language.current(), Language::French);
	EXPECT_EQ(_settings.printInputText.current(), "Printer A");
	EXPECT_EQ(_settings.currentLabelId.current(), "L-42");
	EXPECT_TRUE(_settings.reservedFlag.current());
	EXPECT_EQ(_settings.stickerStamp.current(), "20240101_4");
	EXPECT_EQ(_settings.restartSettings.current(), "{\"language\": 4}");
	EXPECT_EQ(_settings.token.current(), QString::fromUtf8("tok-\xc3\xa9"));
	EXPECT_EQ(_settings.noticeState1.current(), 0);
	EXPECT_EQ(_settings.noticeState2.current(), 0);
	EXPECT_EQ(_settings.userId.current(), 123456);
	EXPECT_EQ(_settings.nickname.current(), QString::fromUtf8("Nick \xe6\xb1\x89"));
	EXPECT_EQ(_settings.avatar.current(), "https://a/b.png");
	EXPECT_EQ(_settings.extraUserText.current(), "extra");
	EXPECT_EQ(_settings.phone.current(), "555");
	EXPECT_EQ(_settings.email.current(), "a@b.c");
	EXPECT_EQ(_settings.homeGuideDone.current(), 1);
	EXPECT_EQ(_settings.editorGuideDone.current(), 1);
	EXPECT_EQ(_settings.continueGuideDone.current(), 2);
	EXPECT_EQ(_settings.lastPrinterModel.current(), "T50");
	EXPECT_TRUE(_settings.rfidColumnChecked.current());
	EXPECT_EQ(_settings.apiEnvironment.current(), Environment::Testing);
	EXPECT_EQ(_settings.unitOfLength.current(), Unit::Inches);
	EXPECT_EQ(_settings.surveyUrl.current(), "https://s");
	EXPECT_TRUE(_settings.surveyClosedOnHome.current());
	EXPECT_TRUE(_settings.surveyClosedInEditor.current());
	EXPECT_EQ(_settings.printCount.current(), 7);
	EXPECT_EQ(_settings.printDialogValue.current(), 0x17010000);
	EXPECT_TRUE(_settings.skipCablePrompt.current());
	EXPECT_EQ(_settings.lastBluetoothDevice.current(), "BT-1");
	// Zero is a real stored value for these two: without blocks 30 and 31 they are 1 and -1, as
	// the test of the shortened file shows.
	EXPECT_EQ(_settings.privacySwitch.current(), 0);
	EXPECT_EQ(_settings.usagePolicyConsent.current(), 0);

	// A clean read is not rewritten; the next write keeps the salt.
	const auto before = ReadBytes(settingsPath());
	FinishAsyncWrites();
	EXPECT_EQ(ReadBytes(settingsPath()), before);
	_storage->impl().writeSettings();
	FinishAsyncWrites();
	const auto file = ReadSettingsFile(settingsPath());
	ASSERT_TRUE(file.has_value());
	EXPECT_EQ(file->salt, Salt());
	// Hex text makes the differing block easy to find when the comparison fails.
	EXPECT_EQ(file->payload.toHex(), golden.toHex());
}

// A payload that ends exactly between two blocks counts as complete. The absent settings keep
// their defaults, nothing is logged and the file is not rewritten, unlike a payload that breaks
// off inside a block.
TEST_F(StorageTest, FileEndingAfterBlockNineKeepsTheRestAtDefaults) {
	const auto golden = QByteArray::fromHex(kGoldenPayloadHex);
	// Blocks 1 to 9 come first in the writer's order; block 15 follows.
	const auto cut = golden.indexOf(QByteArray::fromHex("0000000f0000000a"));
	ASSERT_GT(cut, 0);
	WriteSettingsFile(base(), Salt(), golden.left(cut));
	const auto before = ReadBytes(settingsPath());
	start();

	EXPECT_EQ(_settings.language.current(), Language::French);
	EXPECT_EQ(_settings.token.current(), QString::fromUtf8("tok-\xc3\xa9"));
	EXPECT_EQ(_settings.noticeState2.current(), 0);
	EXPECT_EQ(_settings.email.current(), QString());
	EXPECT_EQ(_settings.userId.current(), 0);
	EXPECT_EQ(_settings.privacySwitch.current(), 1);
	EXPECT_EQ(_settings.usagePolicyConsent.current(), -1);
	EXPECT_EQ(ReadBytes(settingsPath()), before);
	EXPECT_TRUE(Tests::Log().mainLines().isEmpty());
}

// The length of an unknown block cannot be known, so the reader has no way to step over it and
// stops there. Block 7 before it survives, block 11 after it is lost, and 32 is the first id past
// the known range.
TEST_F(StorageTest, UnknownBlockKeepsEarlierBlocksAndRewritesWithNewSalt) {
	const auto payload = Id(7) + Text("kept")
		+ Id(32) + Be32(5)
		+ Id(11) + Text("dropped");
	WriteSettingsFile(base(), Salt(), payload);
	start();

	EXPECT_EQ(_settings.token.current(), "kept");
	EXPECT_EQ(_settings.nickname.current(), QString());
	EXPECT_EQ(
		Tests::Log().mainLines(),
		QStringList("App Error: unknown blockId in _readSetting: 32"));

	const auto file = ReadSettingsFile(settingsPath());
	ASSERT_TRUE(file.has_value());
	EXPECT_NE(file->salt, Salt());
	// The rewritten file is complete again: all 31 blocks, with defaults for those that were not
	// read.
	EXPECT_EQ(BlockIds(file->payload).size(), std::size(kWriterOrder));
	EXPECT_NE(file->payload.indexOf(Id(7) + Text("kept")), -1);
}

TEST_F(StorageTest, DamagedSettingsPayloadsStopAndRewrite) {
	// Each payload starts with an intact block 7 and then breaks differently: a text claiming 100
	// bytes with two present, a flag without its byte, an integer with two of four bytes, half an
	// id, and an id outside the range.
	const struct {
		const char *what;
		QByteArray payload;
	} cases[] = {
		{ "text cut", Id(7) + Text("kept") + Id(11) + Be32(100) + "ab" },
		{ "flag missing", Id(7) + Text("kept") + Id(4) },
		{ "integer cut", Id(7) + Text("kept") + Id(10) + "\x01\x02" },
		{ "id cut", Id(7) + Text("kept") + QByteArray(2, '\0') },
		{ "negative id", Id(7) + Text("kept") + Be32(0xFFFFFFFFU) + Be32(1) },
	};
	for (const auto &entry : cases) {
		_storage = nullptr;
		// The settings object outlives the loop pass. Without this reset, "kept" from the previous
		// case would satisfy the check even if nothing was read.
		_settings.token = QString();
		_settings.reservedFlag = false;
		// Clearing per case also means that after the loop the log holds only the lines of the
		// last case, the negative id.
		Tests::Log().clear();
		WriteSettingsFile(base(), Salt(), entry.payload);
		start();
		EXPECT_EQ(_settings.token.current(), "kept") << entry.what;
		EXPECT_FALSE(_settings.reservedFlag.current()) << entry.what;
		const auto file = ReadSettingsFile(settingsPath());
		ASSERT_TRUE(file.has_value()) << entry.what;
		EXPECT_NE(file->salt, Salt()) << entry.what;
		EXPECT_EQ(BlockIds(file->payload).size(), std::size(kWriterOrder));
	}
	// The negative id is named as an unsigned number.
	EXPECT_TRUE(Tests::Log().mainContains(
		"App Error: unknown blockId in _readSetting: 4294967295"));
}

// A file that cannot be opened with its salt is treated differently from one with damaged blocks:
// starting the service logs the reason, loads nothing and leaves the bytes alone, so the stored
// data is not replaced by defaults.
TEST_F(StorageTest, RefusedSettingsFilesStayUntouched) {
	const auto payload = Id(7) + Text("secret");
	const struct {
		const char *what;
		QByteArray salt;
		QString line;
	} cases[] = {
		{ "short salt", Salt('s', 16), "App Error: bad salt in label file, size: 16" },
	};
	for (const auto &entry : cases) {
		WriteSettingsFile(base(), entry.salt, payload);
		// Taken before the start, as any rewrite by the service would happen inside start().
		const auto before = ReadBytes(settingsPath());
		start();
		EXPECT_EQ(_settings.token.current(), QString()) << entry.what;
		EXPECT_EQ(ReadBytes(settingsPath()), before) << entry.what;
		EXPECT_TRUE(Tests::Log().mainContains(entry.line)) << entry.what;
	}

	// Enciphered under another key: the part does not decipher.
	_storage = nullptr;
	Tests::Log().clear();
	{
		auto file = FileWriteDescriptor("setting", base(), true);
		// The stored salt is 'a' but the key below is made from 'b', so the reader derives a
		// different key from the one that enciphered the part.
		file.writeData(Salt('a'));
		auto data = EncryptedDescriptor(0);
		data.stream << qint32(7) << QString("secret");
		file.writeEncrypted(
			data,
			CreateLocalKey(QByteArray(kLocalPasscode), Salt('b')));
	}
	const auto before = ReadBytes(settingsPath());
	start();
	EXPECT_EQ(_settings.token.current(), QString());
	EXPECT_EQ(ReadBytes(settingsPath()), before);
	EXPECT_TRUE(Tests::Log().mainContains(
		"App Error: could not decrypt settings from settings file..."));

	// The next change writes the whole file with a new salt.
	_settings.token = "new";
	_storage->impl().writeSettings();
	FinishAsyncWrites();
	const auto file = ReadSettingsFile(settingsPath());
	ASSERT_TRUE(file.has_value());
	// The salt of a file that was not accepted is not reused, whereas the golden test shows that
	// an accepted one is kept.
	EXPECT_NE(file->salt, Salt('a'));
	EXPECT_NE(file->payload.indexOf(Id(7) + Text("new")), -1);
}

// The bytes begin like a signed file, but the rest is not valid. Unlike a bad salt or a wrong key,
// this makes the start write a whole new file with all 31 blocks.
TEST_F(StorageTest, DamagedSignedSettingsFileIsReplacedWithDefaults) {
	WriteBytes(settingsPath(), QByteArray("Tavrio$garbage-that-is-not-signed"));
	start();
	const auto file = ReadSettingsFile(settingsPath());
	ASSERT_TRUE(file.has_value());
	EXPECT_EQ(BlockIds(file->payload).size(), std::size(kWriterOrder));
}

// Blocks are applied as they are read, so a later one overrides an earlier one: the first values
// would have given "first" and 0. The flag at the end shows that reading goes on correctly after
// the repeats.
TEST_F(StorageTest, RepeatedBlocksKeepTheLastValue) {
	const auto payload = Id(7) + Text("first")
		+ Id(30) + Be32(0)
		+ Id(7) + Text("second")
		+ Id(30) + Be32(1)
		+ Id(4) + QByteArray(1, '\x01');
	WriteSettingsFile(base(), Salt(), payload);
	start();
	EXPECT_EQ(_settings.token.current(), "second");
	EXPECT_EQ(_settings.privacySwitch.current(), 1);
	EXPECT_TRUE(_settings.reservedFlag.current());
}

// Nothing is said about how many of the 50 writes reach the disk. What counts is the end state:
// block 26 holds the last value, 49, as 0000001a 00000031, and no other file is left beside the
// settings.
TEST_F(StorageTest, BurstOfWritesEndsAsOneFileWithTheNewestValues) {
	start();
	for (auto i = 0; i != 50; ++i) {
		_settings.printCount = i;
		_storage->impl().writeSettings();
	}
	FinishAsyncWrites();
	const auto file = ReadSettingsFile(settingsPath());
	ASSERT_TRUE(file.has_value());
	EXPECT_NE(file->payload.indexOf(Id(26) + Be32(49)), -1);
	const auto entries = QDir(base()).entryList(QDir::Files);
	EXPECT_EQ(entries, QStringList("setting"));
}

// One reader accepts three forms: plain text, Base64 and a signed, enciphered file. An empty file
// and a missing one both give an empty string. These calls need no running service.
TEST_F(StorageTest, ReadsPlainBase64AndSignedTexts) {
	const auto unicode = QString::fromUtf8("{\"name\":\"\xe6\xa0\x87\xe7\xad\xbe \xc3\xa9\"}");
	ASSERT_TRUE(Storage::Storage::writeTemplate(
		_folder.path() + "template.json",
		unicode));
	EXPECT_EQ(
		ReadBytes(_folder.path() + "template.json"),
		unicode.toUtf8().toBase64());

	WriteBytes(_folder.path() + "plain.json", "{\"a\":1}");
	WriteBytes(_folder.path() + "newline.json", "{\"a\":1}\n");
	// Without its line breaks and space this is eyJhIjoxfQ==, the Base64 form of {"a":1}.
	WriteBytes(_folder.path() + "wrapped.txt", "eyJh\r\nIjox\n fQ==\n");
	// White space other than ASCII around a plain document.
	WriteBytes(_folder.path() + "spaced.json", "\xC2\xA0{\"a\":1}\xE3\x80\x80");
	WriteBytes(_folder.path() + "empty.json", QByteArray());
	{
		auto file = FileWriteDescriptor("Sticker.json", _folder.path(), true);
		const auto salt = GenerateSalt();
		file.writeData(salt);
		auto data = EncryptedDescriptor(0);
		data.stream << unicode;
		file.writeEncrypted(
			data,
			CreateLocalKey(QByteArray(kLocalPasscode), salt));
	}

	using Impl = Storage::Storage::Impl;
	EXPECT_EQ(Impl::readEncryptedFile(_folder.path() + "template.json"), unicode);
	EXPECT_EQ(Impl::readEncryptedFile(_folder.path() + "plain.json"), "{\"a\":1}");
	// Trimming the result leaves it open whether the reader keeps the outer white space; the
	// document itself must be unchanged.
	EXPECT_EQ(
		Impl::readEncryptedFile(_folder.path() + "newline.json").trimmed(),
		"{\"a\":1}");
	EXPECT_EQ(Impl::readEncryptedFile(_folder.path() + "wrapped.txt"), "{\"a\":1}");
	EXPECT_EQ(
		Impl::readEncryptedFile(_folder.path() + "spaced.json").trimmed(),
		"{\"a\":1}");
	EXPECT_EQ(Impl::readEncryptedFile(_folder.path() + "empty.json"), QString());
	EXPECT_EQ(Impl::readEncryptedFile(_folder.path() + "Sticker.json"), unicode);
	EXPECT_EQ(Impl::readEncryptedFile(_folder.path() + "missing.json"), QString());
}

TEST_F(StorageTest, BadTextFilesGiveEmptyText) {
	// Signs the file correctly around the given salt and part, so reading gets past the signature
	// and fails at the inner step that the case is about.
	const auto signedWith = [&](const QByteArray &salt, const QByteArray &part) {
		return SignedFile(kFileVersion, Block(salt) + Block(part));
	};
	const auto key = CreateLocalKey(QByteArray(kLocalPasscode), Salt());
	auto goodPart = QByteArray();
	{
		auto data = EncryptedDescriptor(0);
		data.stream << QString("text");
		goodPart = PrepareEncrypted(data, key);
	}
	auto intPart = QByteArray();
	{
		auto data = EncryptedDescriptor(0);
		// Read as text, this number is taken for a length of 1000 bytes, far more than the part
		// holds. The stream then reports status 1, which is QDataStream::ReadPastEnd.
		data.stream << qint32(1000);
		intPart = PrepareEncrypted(data, key);
	}
	// The expected size of 40 in the "bad part" case is the 32 bytes of goodPart plus the 8
	// appended. An empty line means that the case expects nothing particular in the log.
	const struct {
		const char *what;
		QByteArray bytes;
		QString line;
	} cases[] = {
		{ "base64 garbage", "@@@not*base64!!", QString() },
		{ "binary", QByteArray::fromHex("00ff10ee7f80"), QString() },
		{ "magic only", "Tavrio$", QString() },
		// A signed file cut inside its magic: "Tavr" alone is Base64 too.
		{ "magic cut to 2", "Ta", QString() },
		{ "magic cut to 4", "Tavr", QString() },
		{ "magic cut to 6", "Tavrio", QString() },
		{ "short salt", signedWith(Salt('s', 16), goodPart), "App Error: bad salt in file, size: 16" },
		{ "bad part", signedWith(Salt(), goodPart + "12345678"), "App Error: bad encrypted part size: 40" },
		{ "other salt", signedWith(Salt('t'), goodPart), "App Error: could not decrypt file from " },
		{ "no text", signedWith(Salt(), intPart), "Bad data stream status: 1" },
		{ "one block", SignedFile(kFileVersion, Block(Salt())), "Bad data stream status: 1" },
		{ "huge count", SignedFile(kFileVersion, Be32(0x7FFFFFF0U) + "xx"), "Bad data stream status: 1" },
	};
	const auto path = _folder.path() + "bad.json";
	for (const auto &entry : cases) {
		Tests::Log().clear();
		WriteBytes(path, entry.bytes);
		EXPECT_EQ(Storage::Storage::Impl::readEncryptedFile(path), QString())
			<< entry.what;
		if (!entry.line.isEmpty()) {
			EXPECT_TRUE(Tests::Log().mainContains(entry.line)) << entry.what;
		}
		// Failing to read must not alter the file.
		EXPECT_EQ(ReadBytes(path), entry.bytes) << entry.what;
	}
}

// A missing parent folder is not created for the caller, and a folder already standing at the
// target path is not removed to make room. Both cases are reported by the return value.
TEST_F(StorageTest, FailedTemplateWriteKeepsThePreviousFile) {
	EXPECT_FALSE(Storage::Storage::writeTemplate(
		_folder.path() + "missing/folder/template.json",
		"text"));
	QDir().mkpath(_folder.path() + "folder.json");
	EXPECT_FALSE(Storage::Storage::writeTemplate(
		_folder.path() + "folder.json",
		"text"));
	EXPECT_TRUE(QDir(_folder.path() + "folder.json").exists());
}

namespace {

// Builds the inside of one record with the same pinned stream version as the list around it.
QByteArray Entry(const std::function<void(QDataStream&)> &write) {
	auto result = QByteArray();
	auto stream = QDataStream(&result, QIODevice::WriteOnly);
	stream.setVersion(QDataStream::Qt_5_1);
	write(stream);
	return result;
}

QByteArray LocalEntry(const QString &path) {
	return Entry([&](QDataStream &stream) {
		stream << qint32(1) << path;
	});
}

QByteArray StickerEntry(qint32 id, const QString &name) {
	return Entry([&](QDataStream &stream) {
		stream << qint32(2) << id << QString("type") << name
			<< QString("https://p/" + name);
	});
}

// Streaming a QByteArray puts its length in front, so a reader can step over a record whose kind
// it does not know. The tail is appended raw, which allows a broken length after the good records.
void WriteRecent(const QList<QByteArray> &entries, const QByteArray &tail = {}) {
	auto bytes = QByteArray();
	auto stream = QDataStream(&bytes, QIODevice::WriteOnly);
	stream.setVersion(QDataStream::Qt_5_1);
	for (const auto &entry : entries) {
		stream << entry;
	}
	WriteBytes(Storage::Storage::Impl::recentImageFile(), bytes + tail);
}

} // namespace

// The service filters what the file holds: kind 3 is skipped without ending the list, and a local
// picture is kept only if its file exists. The remaining two stay in file order.
TEST_F(StorageTest, RecentListSkipsOtherKindsAndDropsMissingPictures) {
	const auto existing = _folder.path() + "picture.png";
	WriteBytes(existing, "png");
	WriteRecent({
		LocalEntry(existing),
		Entry([](QDataStream &stream) { stream << qint32(3) << QString("x"); }),
		StickerEntry(5, "star"),
		LocalEntry(_folder.path() + "deleted.png"),
	});
	start();
	const auto &list = _storage->impl().recentImages();
	ASSERT_EQ(list.size(), 2u);
	EXPECT_EQ(list[0]->type(), Data::Image::kLocalImage);
	EXPECT_EQ(list[0]->localPath(), existing);
	// This has to be a fatal check, because the cast below is valid only for a sticker.
	ASSERT_EQ(list[1]->type(), Data::Image::kStickerImage);
	const auto &sticker = static_cast<const Data::StickerImage&>(
		list[1]->data()).sticker;
	ASSERT_NE(sticker, nullptr);
	EXPECT_EQ(sticker->id, 5);
	EXPECT_EQ(sticker->typeId, "type");
	EXPECT_EQ(sticker->name, "star");
	EXPECT_EQ(sticker->imageUrl, "https://p/star");
	// The record holds just the id, type, name and address, so these three values are supplied
	// when the sticker is built.
	EXPECT_TRUE(sticker->isAspectRatio);
	EXPECT_TRUE(sticker->isFill);
	EXPECT_EQ(sticker->thickness, 1);
}

TEST_F(StorageTest, RecentListStopsAtTheFirstDamagedEntry) {
	auto cut = StickerEntry(6, "cut");
	// The full record is 60 bytes, and its last string claims 26 bytes of which 23 remain. The
	// outer length is written for the shortened 57 bytes, so the next record could still be found,
	// yet the list ends here.
	cut.chop(3);
	WriteRecent({
		StickerEntry(5, "kept"),
		cut,
		StickerEntry(7, "after"),
	});
	start();
	const auto &list = _storage->impl().recentImages();
	ASSERT_EQ(list.size(), 1u);
	EXPECT_EQ(
		static_cast<const Data::StickerImage&>(list[0]->data()).sticker->name,
		"kept");

	// A damaged outer count ends the list the same way.
	_storage = nullptr;
	WriteRecent({ StickerEntry(5, "kept") }, Be32(1000) + "short");
	start();
	EXPECT_EQ(_storage->impl().recentImages().size(), 1u);
}

// ReadRecentImages works below the service's filtering: unknown kinds and paths to files that do
// not exist are returned too. A missing file gives an empty list.
TEST_F(StorageTest, RecentFileGivesTheEntriesAsStored) {
	const auto path = Storage::Storage::Impl::recentImageFile();
	EXPECT_TRUE(Storage::ReadRecentImages(path).empty());

	auto cut = StickerEntry(6, "cut");
	cut.chop(3);
	struct Case {
		const char *what;
		QList<QByteArray> entries;
		QByteArray tail;
		// The expected kinds in file order; their number also shows where reading stopped.
		std::vector<int32> kinds;
	};
	const auto cases = std::vector<Case>{
		{
			"every kind, unknown ones too",
			{
				LocalEntry("/p.png"),
				Entry([](QDataStream &stream) { stream << qint32(3); }),
				StickerEntry(5, "star"),
			},
			{},
			{ 1, 3, 2 },
		},
		{
			"a cut entry ends the list",
			{ StickerEntry(5, "kept"), cut, StickerEntry(7, "after") },
			{},
			{ 2 },
		},
		{
			"a damaged outer count ends the list",
			{ StickerEntry(5, "kept") },
			Be32(1000) + "short",
			{ 2 },
		},
	};
	for (const auto &entry : cases) {
		WriteRecent(entry.entries, entry.tail);
		const auto read = Storage::ReadRecentImages(path);
		auto kinds = std::vector<int32>();
		for (const auto &image : read) {
			kinds.push_back(image.kind);
		}
		EXPECT_EQ(kinds, entry.kinds) << entry.what;
	}

	WriteRecent({ LocalEntry("/p.png"), StickerEntry(5, "star") });
	const auto read = Storage::ReadRecentImages(path);
	ASSERT_EQ(read.size(), 2u);
	EXPECT_EQ(read[0].path, "/p.png");
	// Fields not set here must keep their defaults in the read result as well, since whole records
	// are compared.
	auto sticker = Storage::RecentImage();
	sticker.kind = Storage::RecentImage::kSticker;
	sticker.stickerId = 5;
	sticker.stickerType = "type";
	sticker.stickerName = "star";
	sticker.stickerUrl = "https://p/star";
	EXPECT_EQ(read[1], sticker);
}

TEST_F(StorageTest, RecentFileIsWrittenAsTheReaderReadsIt) {
	const auto path = Storage::Storage::Impl::recentImageFile();
	auto local = Storage::RecentImage();
	local.kind = Storage::RecentImage::kLocalImage;
	local.path = "/p";
	auto sticker = Storage::RecentImage();
	sticker.kind = Storage::RecentImage::kSticker;
	sticker.stickerId = 5;
	sticker.stickerType = "t";
	sticker.stickerName = "n";
	sticker.stickerUrl = "u";
	// WriteRecentImages does not create the parent folder, as the failing call at the end of this
	// test shows.
	QDir().mkpath(QFileInfo(path).absolutePath());
	ASSERT_TRUE(Storage::WriteRecentImages(path, { sticker, local }));

	// Each record: its length, then the kind and the fields, big-endian,
	// strings as byte length and UTF-16.
	const auto golden = QByteArray::fromHex(
		"0000001a" "00000002" "00000005"
		"00000002" "0074" "00000002" "006e" "00000002" "0075"
		"0000000c" "00000001" "00000004" "002f0070");
	// The lengths follow from the fields: the sticker takes 4 + 4 + 3 * (4 + 2) = 26 bytes, or
	// 0x1a, and the local image 4 + 4 + 4 = 12, or 0x0c. The sticker comes first, as in the
	// vector.
	auto file = QFile(path);
	ASSERT_TRUE(file.open(QIODevice::ReadOnly));
	EXPECT_EQ(file.readAll().toHex(), golden.toHex());
	file.close();
	EXPECT_EQ(
		Storage::ReadRecentImages(path),
		(std::vector<Storage::RecentImage>{ sticker, local }));

	// A folder that cannot take the file leaves nothing behind.
	EXPECT_FALSE(Storage::WriteRecentImages(
		_folder.path() + "missing/recent",
		{ local }));
}

// The global accessor must give the very object that start() created, not a copy or a second
// service.
TEST_F(StorageTest, InstanceIsTheLiveService) {
	start();
	EXPECT_EQ(&Storage::instance(), _storage.get());
}

// A plain TEST, so no fixture starts a service. The call runs in a child process, which has to die
// from SIGSEGV; callers may therefore use instance() only while a service exists.
TEST(StorageDeathTest, InstanceWithoutServiceEndsTheProcess) {
	EXPECT_EXIT(
		(void)Storage::instance(),
		::testing::KilledBySignal(SIGSEGV),
		"");
}
