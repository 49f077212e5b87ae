/*
 * Drives the binlog reader over small encrypted logs written to a temporary folder. A test writes
 * its records with WriteLog, opens the file and steps past the 16-byte header, then calls readPart
 * to load a block and readRecord until that block has no whole record left. The checks look at the
 * records handed out, at finished and failed, and at the file offset, which has to stand right
 * after the last accepted record.
 */
#include "storage/cache/storage_cache_binlog_reader.h"

#include "storage_test_helpers.h"

#include <gtest/gtest.h>

namespace {

using namespace Storage::Cache;
using namespace Storage::Cache::details;
using namespace Tests::Storage;
using Storage::File;

using TimedReader = BinlogReader<StoreWithTime>;

class BinlogReaderTest : public ::testing::Test {
protected:
	// Opens the log and stands after its 16-byte header.
	void openLog() {
		ASSERT_EQ(file.open(path, File::Mode::Read, key), File::Result::Success);
		auto header = QByteArray(16, 0);
		ASSERT_EQ(file.read(Span(header)), 16u);
	}

	// Every record the reader hands out, as the keys of their first 16.
	std::vector<QByteArray> readAll(BinlogWrapper &reader) {
		auto result = std::vector<QByteArray>();
		while (reader.readPart()) {
			// An empty record ends the loaded part, not the log; readPart decides whether more
			// follows.
			while (true) {
				const auto record = reader.readRecord(&TimedReader::ReadRecordSize);
				if (record.empty()) {
					break;
				}
				result.push_back(QByteArray(
					reinterpret_cast<const char*>(record.data()),
					int(record.size())));
			}
		}
		return result;
	}

	TempFolder folder;
	QString path = folder.file("binlog");
	Storage::EncryptionKey key = MakeKey(4);
	File file;
	Settings settings = [] {
		auto result = Settings();
		result.maxBundledRecords = 4;
		// 208 bytes: a 16-byte bundle header and four 48-byte stores, so the largest bundle
		// allowed above fits one block.
		result.readBlockSize = 16 + 4 * 48;
		return result;
	}();
};

TEST_F(BinlogReaderTest, HeaderOnlyLogGivesNothing) {
	WriteLog(path, key, true, QByteArray());
	openLog();
	auto reader = BinlogWrapper(file, settings);
	EXPECT_FALSE(reader.readPart());
	EXPECT_TRUE(reader.readRecord(&TimedReader::ReadRecordSize).empty());
	EXPECT_TRUE(reader.finished());
	EXPECT_FALSE(reader.failed());
	EXPECT_EQ(file.offset(), 16);
}

TEST_F(BinlogReaderTest, RecordSplitAcrossBlocksComesBackWhole) {
	auto records = QByteArray();
	for (auto i = 0; i != 5; ++i) {
		records += Bytes(MakeStoreWithTime(Key{ 1, uint64(i) }, 10 + i));
	}
	records += Bytes(MultiRemove(2)) + Bytes(Key{ 1, 0 }) + Bytes(Key{ 1, 1 });
	WriteLog(path, key, true, records);
	openLog();

	// 64-byte blocks cut every second record in two.
	settings.readBlockSize = 64;
	// A removal of three keys takes 16 + 3 * 16 = 64 bytes, exactly one block of the size set
	// above.
	settings.maxBundledRecords = 3;
	auto reader = BinlogWrapper(file, settings);
	const auto read = readAll(reader);
	ASSERT_EQ(read.size(), 6u);
	for (auto i = 0; i != 5; ++i) {
		EXPECT_EQ(read[i], records.mid(i * 48, 48)) << i;
	}
	// The removal header and its two keys come out together as one 48-byte record.
	EXPECT_EQ(read[5], records.mid(5 * 48));
	EXPECT_TRUE(reader.finished());
	EXPECT_FALSE(reader.failed());
	EXPECT_EQ(file.offset(), 16 + records.size());
}

TEST_F(BinlogReaderTest, CutRecordAtTheEndStopsAtItsStart) {
	auto records = Bytes(MakeStoreWithTime(Key{ 1, 1 }, 10))
		+ Bytes(MakeStoreWithTime(Key{ 1, 2 }, 20));
	WriteLog(path, key, true, records);
	// 40 of the second record's 48 bytes stay on disk.
	Truncate(path, File::kHeaderSize + 16 + 48 + 40);
	openLog();

	auto reader = BinlogWrapper(file, settings);
	const auto read = readAll(reader);
	ASSERT_EQ(read.size(), 1u);
	EXPECT_EQ(read[0], records.left(48));
	EXPECT_TRUE(reader.finished());
	// A cut tail is an ordinary end, not a failure. The offset goes back over the 40 leftover
	// bytes to 64.
	EXPECT_FALSE(reader.failed());
	EXPECT_EQ(file.offset(), 16 + 48);
}

TEST_F(BinlogReaderTest, EndOffsetLimitsTheRead) {
	auto records = Bytes(MakeStoreWithTime(Key{ 1, 1 }, 10))
		+ Bytes(MakeStoreWithTime(Key{ 1, 2 }, 20));
	WriteLog(path, key, true, records);
	openLog();

	// The end offset counts the header: at 64 the first store is whole and the second lies
	// outside, although it is on disk.
	auto reader = BinlogWrapper(file, settings, 16 + 48);
	EXPECT_EQ(readAll(reader).size(), 1u);
	EXPECT_EQ(file.offset(), 16 + 48);
	EXPECT_FALSE(reader.failed());
}

TEST_F(BinlogReaderTest, InvalidRecordAfterTwoValidOnesFails) {
	auto invalid = QByteArray(48, 0);
	invalid[0] = 5;
	auto records = Bytes(MakeStoreWithTime(Key{ 1, 1 }, 10))
		+ Bytes(MultiAccess({ 5, 6 }, 0))
		+ invalid
		+ Bytes(MakeStoreWithTime(Key{ 1, 2 }, 20));
	WriteLog(path, key, true, records);
	openLog();

	auto reader = BinlogWrapper(file, settings);
	const auto read = readAll(reader);
	ASSERT_EQ(read.size(), 2u);
	EXPECT_EQ(read[0], records.left(48));
	// With a count of 0 the access record is its 16-byte header alone. The valid store behind the
	// invalid record is not reached.
	EXPECT_EQ(read[1], records.mid(48, 16));
	EXPECT_TRUE(reader.finished());
	EXPECT_TRUE(reader.failed());
	EXPECT_EQ(file.offset(), 16 + 64);

	// Once ended, nothing is read again.
	EXPECT_FALSE(reader.readPart());
	EXPECT_TRUE(reader.readRecord(&TimedReader::ReadRecordSize).empty());
}

TEST_F(BinlogReaderTest, RollBackReturnsToTheRejectedRecord) {
	auto records = Bytes(MakeStoreWithTime(Key{ 1, 1 }, 10))
		+ Bytes(MakeStoreWithTime(Key{ 1, 2 }, 0))
		+ Bytes(MakeStoreWithTime(Key{ 1, 3 }, 30));
	WriteLog(path, key, true, records);
	openLog();

	auto reader = BinlogWrapper(file, settings);
	ASSERT_TRUE(reader.readPart());
	EXPECT_EQ(reader.readRecord(&TimedReader::ReadRecordSize).size(), 48u);
	const auto bad = reader.readRecord(&TimedReader::ReadRecordSize);
	ASSERT_EQ(bad.size(), 48u);
	// All three stores fit one 208-byte block, so the offset has to move back over data already
	// read, to 64, where the bad record starts. A rejection by the caller counts as a failure too.
	reader.rollBack(int64(bad.size()));
	EXPECT_TRUE(reader.finished());
	EXPECT_TRUE(reader.failed());
	EXPECT_EQ(file.offset(), 16 + 48);
}

TEST_F(BinlogReaderTest, RandomBytesAreClassifiedWithoutAssertions) {
	// Whatever a damaged log decrypts to, the reader ends cleanly.
	for (auto seed = 0; seed != 50; ++seed) {
		auto records = QByteArray(16 * 40, 0);
		auto state = uint32(seed * 2654435761u + 1);
		for (auto &byte : records) {
			// Fixed seeds make a failing log repeatable. Bits 16 to 23 are taken because the low
			// bits of such a generator repeat quickly.
			state = state * 1103515245u + 12345u;
			byte = char((state >> 16) & 0xFF);
		}
		// Plausible types make the rule look deeper than at the first byte.
		records[0] = char(1 + (seed % 4));
		WriteLog(path, key, true, records);
		file.close();
		openLog();
		auto reader = BinlogWrapper(file, settings);
		auto total = int64(0);
		for (const auto &record : readAll(reader)) {
			total += record.size();
		}
		EXPECT_TRUE(reader.finished());
		// A seed may end with or without a failure, so failed is not checked; the bytes handed out
		// and the offset have to agree either way.
		EXPECT_EQ(file.offset(), 16 + total) << seed;
	}
}

} // namespace
