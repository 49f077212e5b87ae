/*
 * Pins the cache's stored record bytes, checksums, paths, version file and record size rules to
 * literal expected values, so a change that would break existing caches fails here. MakeStore
 * builds one record from shared constants, and the golden test compares it and its relatives byte
 * by byte. The size test goes the other way and feeds raw heads to the reader. Death tests run the
 * bad call in a child process and expect the failed assertion to end it with SIGSEGV.
 */
#include "storage/cache/storage_cache_types.h"

#include "storage_test_helpers.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace {

using namespace Storage::Cache;
using namespace Storage::Cache::details;
using namespace Tests::Storage;

// All sixteen bytes differ, so a swapped half or a wrong byte order shows in the golden bytes.
const auto kKey = Key{ 0x1122334455667788ULL, 0x99AABBCCDDEEFF00ULL };
// Bytes such as 0x1F and 0xA0 have unequal nibbles, which makes the nibble order visible in
// PlacePath.
const auto kPlace = PlaceId{ { 0x1F, 0x00, 0xA0, 0x01, 0x02, 0x03, 0x04 } };

Store MakeStore() {
	auto result = Store();
	result.tag = 0x07;
	result.size = PackEntrySize(0x030201);
	result.place = kPlace;
	result.checksum = 0xAABBCCDD;
	result.key = kKey;
	return result;
}

TEST(CacheRecords, GoldenBytesOfEveryRecordKind) {
	const auto store = MakeStore();
	auto withTime = StoreWithTime();
	// Assigns only the Store part; the time fields of the derived record are set separately below.
	static_cast<Store&>(withTime) = store;
	withTime.timeRelative = 0x0102030405060708ULL;
	withTime.timeSystem = 0x11223344;
	auto header = BasicHeader();
	header.flags = BasicHeader::kTrackEstimatedTime;
	header.systemTime = 0x5F000001;

	struct Case {
		const char *name;
		QByteArray bytes;
		const char *hex;
	};
	// Type 01, tag 07, three size bytes, seven place bytes, four checksum bytes and the 16-byte
	// key: 32 in all. Numbers are little-endian, so size 0x030201 reads 01 02 03. The variant with
	// time appends eight bytes, then four, then four zero bytes, reaching 48.
	const auto storeHex = "01 07 01 02 03 1F 00 A0 01 02 03 04 DD CC BB AA"
		" 88 77 66 55 44 33 22 11 00 FF EE DD CC BB AA 99";
	const auto cases = std::vector<Case>{
		{ "header", Bytes(header),
			"00 01 00 00 01 00 00 5F 00 00 00 00 00 00 00 00" },
		{ "store", Bytes(store), storeHex },
		{ "store with time", Bytes(withTime), "01 07 01 02 03 1F 00 A0 01 02 03"
			" 04 DD CC BB AA 88 77 66 55 44 33 22 11 00 FF EE DD CC BB AA 99"
			" 08 07 06 05 04 03 02 01 44 33 22 11 00 00 00 00" },
		{ "multi store", Bytes(MultiStore(3)),
			"02 03 00 00 00 00 00 00 00 00 00 00 00 00 00 00" },
		{ "multi remove", Bytes(MultiRemove(0x010203)),
			"03 03 02 01 00 00 00 00 00 00 00 00 00 00 00 00" },
		{ "multi access", Bytes(MultiAccess({ 0x0102030405060708ULL, 0x11223344 }, 2)),
			"04 02 00 00 08 07 06 05 04 03 02 01 44 33 22 11" },
		{ "empty multi access", Bytes(MultiAccess({ 0, 0 }, 0)),
			"04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00" },
		{ "key", Bytes(kKey),
			"88 77 66 55 44 33 22 11 00 FF EE DD CC BB AA 99" },
	};
	for (const auto &test : cases) {
		// Both sides pass through the same hex formatting, so a mismatch prints as readable bytes
		// and letter case can't matter.
		EXPECT_EQ(test.bytes.toHex(' ').toUpper(), FromHex(test.hex).toHex(' ').toUpper())
			<< test.name;
	}
}

TEST(CacheRecords, PackedSizesRoundTrip) {
	// The last value is the largest that packs; kDataSizeLimit itself is fatal, as the death test
	// below shows. 0x123456 has three different bytes, so a swapped one would not round-trip.
	for (const auto value : { int64(0), int64(1), int64(0x123456), kDataSizeLimit - 1 }) {
		EXPECT_EQ(ReadEntrySize(PackEntrySize(value)), value);
		EXPECT_EQ(ReadRecordsCount(PackRecordsCount(value)), value);
	}
}

TEST(CacheRecordsDeathTest, WritersAssertOnTooLargeCounts) {
	EXPECT_EXIT(
		(void)PackEntrySize(kDataSizeLimit),
		::testing::KilledBySignal(SIGSEGV),
		"");
	EXPECT_EXIT(
		(void)MultiRemove(-1),
		::testing::KilledBySignal(SIGSEGV),
		"");
}

TEST(CacheChecksum, IsXxh32WithSeedZero) {
	EXPECT_EQ(CountChecksum(QByteArray()), 0x02CC5D05u);
	EXPECT_EQ(CountChecksum(QByteArray("abc")), 0x32D153FFu);
	const auto abc = QByteArray("abc");
	// The same three bytes given as a span must hash to the same value as the QByteArray.
	EXPECT_EQ(
		CountChecksum(gsl::span<const uchar>(
			reinterpret_cast<const uchar*>(abc.constData()),
			3)),
		0x32D153FFu);
}

TEST(CachePaths, PlacePathWritesLowNibbleFirst) {
	// The first byte names the subfolder and the other six the file, each with its low nibble
	// first: 0x1F becomes F1 and 0xA0 becomes 0A.
	EXPECT_EQ(PlacePath("/base/3/", kPlace), "/base/3/F1/000A10203040");
	const auto other = PlaceId{ { 0x0A, 0xB0, 0, 0, 0, 0, 0x01 } };
	EXPECT_EQ(PlacePath("v/", other), "v/A0/0B0000000010");
	EXPECT_EQ(ComputeVersionPath("/base/", 12), "/base/12/");
	EXPECT_EQ(VersionFilePath("/base/"), "/base/version");
}

TEST(CachePathsDeathTest, VersionFileNeedsTrailingSlash) {
	EXPECT_EXIT(
		(void)VersionFilePath("/base"),
		::testing::KilledBySignal(SIGSEGV),
		"");
}

TEST(CacheVersion, NewVersionIsTheFirstFreeNumber) {
	struct Case {
		std::vector<const char*> folders;
		Version expected;
	};
	// Gaps are filled, so 0, 1, 2, 5 gives 3 and not 6. Names are read as numbers: "01" occupies
	// 1, which makes the answer 2, while "abc" and "binlog" occupy nothing.
	const auto cases = std::vector<Case>{
		{ {}, 0 },
		{ { "0", "1", "2", "5" }, 3 },
		{ { "1", "2" }, 0 },
		{ { "0", "abc", "01" }, 2 },
		{ { "0", "1", "binlog" }, 2 },
	};
	for (const auto &test : cases) {
		const auto folder = TempFolder();
		for (const auto name : test.folders) {
			ASSERT_TRUE(QDir().mkpath(folder.file(name)));
		}
		// A plain file does not count.
		WriteAll(folder.file("7"), "x");
		EXPECT_EQ(ChooseNewVersion(folder.path()), test.expected)
			<< test.folders.size();
	}
}

TEST(CacheVersion, VersionFileHoldsFourBytes) {
	const auto folder = TempFolder();
	// A missing file gives nullopt, which keeps it distinct from a stored version 0.
	EXPECT_EQ(ReadVersionValue(folder.path()), std::nullopt);

	// The folder "sub" does not exist yet, so writing has to create it as well.
	ASSERT_TRUE(WriteVersionValue(folder.file("sub/"), 0x01020304));
	EXPECT_EQ(ReadAll(folder.file("sub/version")), FromHex("04 03 02 01"));
	EXPECT_EQ(ReadVersionValue(folder.file("sub/")), 0x01020304);

	// Three bytes are too short for a version and are refused; below, a fifth byte is ignored and
	// the first four still read as 5.
	WriteAll(folder.file("version"), FromHex("05 00 00"));
	EXPECT_EQ(ReadVersionValue(folder.path()), std::nullopt);
	WriteAll(folder.file("version"), FromHex("05 00 00 00 FF"));
	EXPECT_EQ(ReadVersionValue(folder.path()), 5);
}

TEST(CacheRecordSize, ClassifiesEveryHeadByFormat) {
	struct Case {
		const char *name;
		bool withTime;
		const char *hex;
		int64 expected;
	};
	constexpr auto kMax = 4;
	// Unknown means that more bytes are needed, Invalid that no further bytes can help. A single
	// store is sized from its type byte alone, but a bundle needs its whole 16-byte head. Two
	// stores take 16 + 2 * 48 = 112 bytes with time and 16 + 2 * 32 = 80 without. Counts above
	// kMax are invalid, and so is zero, except for multi access, which in turn is valid only with
	// time.
	const auto cases = std::vector<Case>{
		{ "nothing", true, "", kRecordSizeUnknown },
		{ "store with time", true, "01", 48 },
		{ "store", false, "01", 32 },
		{ "multi store head cut", true, "02 01 00 00", kRecordSizeUnknown },
		{ "multi store 2", true, "02 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00", 16 + 96 },
		{ "multi store 2 no time", false, "02 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00", 16 + 64 },
		{ "multi store 0", true, "02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", kRecordSizeInvalid },
		{ "multi store above max", true, "02 05 00 00 00 00 00 00 00 00 00 00 00 00 00 00", kRecordSizeInvalid },
		{ "multi store at max", true, "02 04 00 00 00 00 00 00 00 00 00 00 00 00 00 00", 16 + 4 * 48 },
		{ "multi store huge", true, "02 FF FF FF 00 00 00 00 00 00 00 00 00 00 00 00", kRecordSizeInvalid },
		{ "multi remove 3", true, "03 03 00 00 00 00 00 00 00 00 00 00 00 00 00 00", 16 + 48 },
		{ "multi remove 0", false, "03 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", kRecordSizeInvalid },
		{ "multi access 0", true, "04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", 16 },
		{ "multi access 4", true, "04 04 00 00 00 00 00 00 00 00 00 00 00 00 00 00", 16 + 64 },
		{ "multi access 5", true, "04 05 00 00 00 00 00 00 00 00 00 00 00 00 00 00", kRecordSizeInvalid },
		{ "multi access without time", false, "04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", kRecordSizeInvalid },
		{ "type 0", true, "00", kRecordSizeInvalid },
		{ "type 5", true, "05", kRecordSizeInvalid },
		{ "type 255", false, "FF", kRecordSizeInvalid },
	};
	for (const auto &test : cases) {
		const auto bytes = FromHex(test.hex);
		const auto span = gsl::span<const uchar>(
			reinterpret_cast<const uchar*>(bytes.constData()),
			std::size_t(bytes.size()));
		EXPECT_EQ(ReadRecordSize(span, test.withTime, kMax), test.expected)
			<< test.name;
	}
}

} // namespace
