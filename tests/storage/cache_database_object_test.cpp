/*
 * Tests the database object behind the handle: opening and replaying its log, writing and reading
 * values, bundled records, pruning, the time counter, the cleaner and recovery from damaged logs.
 * TestDatabase runs calls on the object's queue and waits for their results, while db.run puts
 * several calls into one task when no timer may run between them. Log sizes follow from the
 * records: a 16-byte header, 48 bytes for a store, and 16 bytes plus 16 per key for a bundle of
 * removals or accesses. A database is closed or destroyed before the same folder is opened by
 * another one.
 */
#include "storage/cache/storage_cache_database_object.h"

#include "cache_test_database.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace {

using namespace Tests::Storage;
using namespace Storage::Cache::details;
using Storage::File;

// In seconds, as the test clock counts; settings in milliseconds multiply it by 1000.
constexpr auto kMinute = int64(60);

class CacheDatabaseTest : public ::testing::Test {
protected:
	QString versionFolder(int version) const {
		return folder.file(QString::number(version) + '/');
	}
	QStringList valueFiles(int version = 0) const {
		auto result = FilesBelow(versionFolder(version));
		// The log shares the folder with the values, so it is taken out to leave value files
		// alone.
		result.removeAll("binlog");
		return result;
	}

	TempFolder folder;
	Storage::EncryptionKey key = MakeKey(7);
	TestUnixClock clock;
	Settings settings = SmallSettings();
};

TEST_F(CacheDatabaseTest, OpensVersionZeroAndReplaysOnReopen) {
	{
		auto db = TestDatabase(folder.path(), settings, &clock);
		ASSERT_EQ(db.open(key).type, Error::Type::None);
		EXPECT_EQ(db.stats().versionPath, versionFolder(0));
		// Version 0 is what a missing version file means, so opening it writes none.
		EXPECT_FALSE(QFile::exists(folder.file("version")));
		EXPECT_EQ(db.put(Key{ 1, 1 }, Value(1, 20), 3).type, Error::Type::None);
		EXPECT_EQ(db.put(Key{ 1, 2 }, Value(2, 32)).type, Error::Type::None);
		EXPECT_EQ(db.put(Key{ 1, 3 }, Value(3, 1)).type, Error::Type::None);
		EXPECT_EQ(db.remove(Key{ 1, 3 }).type, Error::Type::None);
		// Removing a key that was never stored is a success, not an error.
		EXPECT_EQ(db.remove(Key{ 9, 9 }).type, Error::Type::None);
	}
	// Values of 20 and 32 bytes both take two blocks.
	for (const auto &file : valueFiles()) {
		EXPECT_EQ(ReadAll(versionFolder(0) + file).size(), File::kHeaderSize + 32);
	}

	auto db = TestDatabase(folder.path(), settings, &clock);
	ASSERT_EQ(db.open(key).type, Error::Type::None);
	const auto first = db.get(Key{ 1, 1 });
	EXPECT_EQ(first.bytes, Value(1, 20));
	EXPECT_EQ(first.tag, 3);
	EXPECT_EQ(db.get(Key{ 1, 2 }).bytes, Value(2, 32));
	EXPECT_TRUE(db.get(Key{ 1, 3 }).bytes.isEmpty());
	const auto stats = db.stats();
	EXPECT_EQ(stats.entries, 2);
	// The sum of the real value sizes, 20 + 32, without the padding that makes both files equally
	// long.
	EXPECT_EQ(stats.totalSize, 52);
	EXPECT_EQ(valueFiles().size(), 2);
}

TEST_F(CacheDatabaseTest, UnusableBinlogStartsNewVersion) {
	struct Case {
		const char *name;
		std::function<void(const QString &binlog)> damage;
		// Copied to resetOnWrongKey. The two wrong-key cases differ in nothing else: one starts a
		// new version, the other keeps the log and reports the mismatch.
		bool reset;
		Error::Type expected;
	};
	const auto wrongKey = [&](const QString &path) {
		// A well-formed log under another key, so the key alone is what fails.
		WriteLog(path, MakeKey(99), true, QByteArray());
	};
	const auto cases = std::vector<Case>{
		{ "garbage", [](const QString &path) {
			WriteAll(path, QByteArray(300, 'g'));
		}, true, Error::Type::None },
		{ "short", [](const QString &path) {
			WriteAll(path, QByteArray(50, 'g'));
		}, true, Error::Type::None },
		{ "other time format", [&](const QString &path) {
			WriteLog(path, key, false, QByteArray());
		}, true, Error::Type::None },
		{ "wrong key, reset", wrongKey, true, Error::Type::None },
		{ "wrong key, kept", wrongKey, false, Error::Type::KeyMismatch },
	};
	for (const auto &test : cases) {
		const auto base = TempFolder();
		const auto binlog = base.file("0/binlog");
		ASSERT_TRUE(QDir().mkpath(base.file("0")));
		// With folders 0 and 2 present, the new version has to take the free number 1 between
		// them.
		ASSERT_TRUE(QDir().mkpath(base.file("2")));
		test.damage(binlog);

		auto changed = settings;
		changed.resetOnWrongKey = test.reset;
		auto db = TestDatabase(base.path(), changed, &clock);
		const auto error = db.open(key);
		EXPECT_EQ(error.type, test.expected) << test.name;
		if (test.expected == Error::Type::None) {
			EXPECT_EQ(db.stats().versionPath, base.file("1/")) << test.name;
			EXPECT_EQ(ReadVersionValue(base.path()), 1) << test.name;
			EXPECT_EQ(db.put(Key{ 1, 1 }, "v").type, Error::Type::None);
		} else {
			EXPECT_EQ(error.path, binlog) << test.name;
			// The kept log is not opened for writing, so a put cannot add records under the wrong
			// key.
			EXPECT_FALSE(db.stats().binlogOpen);
			EXPECT_EQ(db.put(Key{ 1, 1 }, "v").type, Error::Type::IO);
		}
	}
}

TEST_F(CacheDatabaseTest, ShortVersionFileMeansVersionZero) {
	{
		auto db = TestDatabase(folder.path(), settings, &clock);
		ASSERT_EQ(db.open(key).type, Error::Type::None);
		ASSERT_EQ(db.put(Key{ 1, 1 }, "value").type, Error::Type::None);
	}
	// Three bytes are too few for a version value. The database falls back to version 0 and finds
	// the earlier entry there.
	WriteAll(folder.file("version"), FromHex("01 00 00"));
	auto db = TestDatabase(folder.path(), settings, &clock);
	ASSERT_EQ(db.open(key).type, Error::Type::None);
	EXPECT_EQ(db.stats().versionPath, versionFolder(0));
	EXPECT_EQ(db.get(Key{ 1, 1 }).bytes, QByteArray("value"));
}

TEST_F(CacheDatabaseTest, PutWritesOnlyWhatChanged) {
	auto db = TestDatabase(folder.path(), settings, &clock);
	ASSERT_EQ(db.open(key).type, Error::Type::None);
	const auto k = Key{ 5, 5 };
	ASSERT_EQ(db.put(k, Value(1, 40), 1).type, Error::Type::None);
	const auto files = valueFiles();
	const auto size = db.stats().binlogSize;

	// The same bytes and tag: no file, no record, one pending access.
	ASSERT_EQ(db.put(k, Value(1, 40), 1).type, Error::Type::None);
	EXPECT_EQ(valueFiles(), files);
	EXPECT_EQ(db.stats().binlogSize, size);
	// The put still counts as a use of the key, which waits in memory for its bundle.
	EXPECT_EQ(db.stats().pendingAccesses, 1);

	// Another tag: a new place, the old file deleted, one more record.
	ASSERT_EQ(db.put(k, Value(1, 40), 2).type, Error::Type::None);
	const auto moved = valueFiles();
	ASSERT_EQ(moved.size(), 1);
	EXPECT_NE(moved, files);
	EXPECT_EQ(db.stats().binlogSize, size + 48);
	// The first store of the key is now superseded, and its 48 bytes are what a compaction could
	// save.
	EXPECT_EQ(db.stats().excessLength, 48);
	EXPECT_EQ(db.get(k).tag, 2);

	// An empty value removes the key.
	ASSERT_EQ(db.put(k, QByteArray(), 2).type, Error::Type::None);
	EXPECT_TRUE(valueFiles().isEmpty());
	EXPECT_EQ(db.stats().entries, 0);
	EXPECT_TRUE(db.get(k).bytes.isEmpty());
}

TEST_F(CacheDatabaseTest, MissingOrTamperedValueIsDropped) {
	auto db = TestDatabase(folder.path(), settings, &clock);
	ASSERT_EQ(db.open(key).type, Error::Type::None);
	ASSERT_EQ(db.put(Key{ 1, 1 }, Value(1, 40)).type, Error::Type::None);
	// Taken while there is one value, so the first file in the list is certain to belong to key {
	// 1, 1 }.
	const auto first = versionFolder(0) + valueFiles().front();
	ASSERT_EQ(db.put(Key{ 1, 2 }, Value(2, 40)).type, Error::Type::None);
	ASSERT_EQ(db.put(Key{ 1, 3 }, Value(3, 40)).type, Error::Type::None);

	ASSERT_TRUE(QFile::remove(first));
	EXPECT_TRUE(db.get(Key{ 1, 1 }).bytes.isEmpty());
	EXPECT_EQ(db.stats().entries, 2);
	// The entry is gone from the index at once; its removal waits for a bundle to reach the log.
	EXPECT_EQ(db.stats().pendingRemoves, 1);

	// One flipped bit in the data area breaks the checksum.
	const auto second = db.raw({ Key{ 1, 2 } }).front().second;
	const auto path = PlacePath(versionFolder(0), second.place);
	auto bytes = ReadAll(path);
	// The offset skips the file header, so the file still opens under the key and just the value's
	// bytes are wrong.
	bytes[File::kHeaderSize + 3] = char(bytes[File::kHeaderSize + 3] ^ 0x10);
	WriteAll(path, bytes);
	EXPECT_TRUE(db.get(Key{ 1, 2 }).bytes.isEmpty());
	EXPECT_FALSE(QFile::exists(path));

	// A value file under another key.
	const auto third = db.raw({ Key{ 1, 3 } }).front().second;
	WriteLog(PlacePath(versionFolder(0), third.place), MakeKey(1), true, QByteArray(48, 0));
	EXPECT_TRUE(db.get(Key{ 1, 3 }).bytes.isEmpty());
	EXPECT_EQ(db.stats().entries, 0);
}

TEST_F(CacheDatabaseTest, RemovalsAreBundled) {
	auto db = TestDatabase(folder.path(), settings, &clock);
	ASSERT_EQ(db.open(key).type, Error::Type::None);
	for (auto i = 0; i != 8; ++i) {
		ASSERT_EQ(db.put(Key{ 2, uint64(i) }, Value(i, 16)).type, Error::Type::None);
	}
	const auto size = db.stats().binlogSize;

	// Three wait; the fourth writes the bundle at once.
	const auto checkAtOnce = db.run([&](DatabaseObject &object) {
		for (auto i = 0; i != 3; ++i) {
			object.remove(Key{ 2, uint64(i) }, nullptr);
		}
		const auto waiting = object.stats();
		object.remove(Key{ 2, 3 }, nullptr);
		const auto written = object.stats();
		return std::make_pair(waiting, written);
	});
	EXPECT_EQ(checkAtOnce.first.pendingRemoves, 3);
	EXPECT_EQ(checkAtOnce.first.binlogSize, size);
	EXPECT_EQ(checkAtOnce.second.pendingRemoves, 0);
	EXPECT_EQ(checkAtOnce.second.binlogSize, size + 16 + 4 * 16);
	// The removal record itself counts as excess, 80 bytes; the four stores it cancels, 192 bytes,
	// are not added.
	EXPECT_EQ(checkAtOnce.second.excessLength, 16 + 4 * 16);

	// Fewer wait for the flush delay. Seen on the database's own thread
	// at once: its 50 ms timer may run between two calls from here.
	const auto pending = db.run([&](DatabaseObject &object) {
		object.remove(Key{ 2, 4 }, nullptr);
		return object.stats().pendingRemoves;
	});
	EXPECT_EQ(pending, 1);
	EXPECT_TRUE(WaitFor([&] { return db.stats().pendingRemoves == 0; }));
	// Two removal records by now, with four keys and one: two headers and five keys, 112 bytes.
	EXPECT_EQ(db.stats().binlogSize, size + 2 * 16 + 5 * 16);

	// Or for close.
	ASSERT_EQ(db.remove(Key{ 2, 5 }).type, Error::Type::None);
	db.close();
	auto reopened = TestDatabase(folder.path(), settings, &clock);
	ASSERT_EQ(reopened.open(key).type, Error::Type::None);
	EXPECT_EQ(reopened.stats().entries, 2);
	// The third bundle was written by close. The replay counts the same three headers and six
	// keys, 144 bytes.
	EXPECT_EQ(reopened.stats().excessLength, 3 * 16 + 6 * 16);
}

TEST_F(CacheDatabaseTest, StoredRecordsMoveTheClockInSteps) {
	// 900'000 milliseconds. The two steps of ten minutes below fall on either side of it: the
	// first is under the delay, both together are over it.
	settings.bundleFlushDelay = 15 * kMinute * 1000;
	auto db = TestDatabase(folder.path(), settings, &clock);
	const auto start = uint64(clock.now());
	ASSERT_EQ(db.open(key).type, Error::Type::None);
	EXPECT_EQ(uint64(db.stats().time.relative), start);

	clock.advance(10 * kMinute);
	ASSERT_EQ(db.put(Key{ 1, 1 }, "a").type, Error::Type::None);
	// Ten minutes are within the delay, so the entry gets the old time and the counter stays.
	EXPECT_EQ(db.raw({ Key{ 1, 1 } }).front().second.useTime, start);
	EXPECT_EQ(uint64(db.stats().time.relative), start);

	clock.advance(10 * kMinute);
	ASSERT_EQ(db.put(Key{ 1, 2 }, "b").type, Error::Type::None);
	// Twenty minutes since the last recorded time are over the delay, so this store carries a new
	// time and moves the counter to it.
	EXPECT_EQ(db.raw({ Key{ 1, 2 } }).front().second.useTime, start + 20 * kMinute);
	EXPECT_EQ(uint64(db.stats().time.relative), start + 20 * kMinute);
	EXPECT_EQ(uint32(db.stats().time.system), uint32(clock.now()));

	db.close();
	auto reopened = TestDatabase(folder.path(), settings, &clock);
	ASSERT_EQ(reopened.open(key).type, Error::Type::None);
	EXPECT_EQ(uint64(reopened.stats().time.relative), start + 20 * kMinute);
	// The replay gives the first entry its recorded time back, not the later one the counter
	// reached.
	EXPECT_EQ(reopened.raw({ Key{ 1, 1 } }).front().second.useTime, start);
}

TEST_F(CacheDatabaseTest, ClockSetBackWritesEmptyAccessAndKeepsRelative) {
	auto db = TestDatabase(folder.path(), settings, &clock);
	ASSERT_EQ(db.open(key).type, Error::Type::None);
	clock.advance(1000);
	ASSERT_EQ(db.put(Key{ 1, 1 }, "a").type, Error::Type::None);
	const auto before = db.stats();
	db.close();

	// The wall clock now stands 4000 seconds before the time of the first open.
	clock.advance(-5000);
	auto reopened = TestDatabase(folder.path(), settings, &clock);
	ASSERT_EQ(reopened.open(key).type, Error::Type::None);
	const auto after = reopened.stats();
	// A 16-byte access record without keys notes the new system time, so later differences are
	// counted from it.
	EXPECT_EQ(after.binlogSize, before.binlogSize + 16);
	EXPECT_EQ(uint64(after.time.relative), uint64(before.time.relative));
	EXPECT_EQ(uint32(after.time.system), uint32(clock.now()));

	clock.advance(100);
	ASSERT_EQ(reopened.put(Key{ 1, 2 }, "b").type, Error::Type::None);
	// The counter did not go back with the clock, and it moves on by the 100 seconds that passed
	// since the reopen.
	EXPECT_EQ(uint64(reopened.stats().time.relative), before.time.relative + 100);
	reopened.close();

	// The empty access record replays as well.
	auto third = TestDatabase(folder.path(), settings, &clock);
	ASSERT_EQ(third.open(key).type, Error::Type::None);
	EXPECT_EQ(uint64(third.stats().time.relative), before.time.relative + 100);
	EXPECT_EQ(third.stats().entries, 2);
}

TEST_F(CacheDatabaseTest, SizeLimitRemovesOnlyTheOldest) {
	// Both limits are lowered, as the total has to stay above the largest single value.
	settings.maxDataSize = 64;
	settings.totalSizeLimit = 100;
	auto db = TestDatabase(folder.path(), settings, &clock);
	ASSERT_EQ(db.open(key).type, Error::Type::None);
	const auto sizes = std::vector<int>{ 10, 40, 40 };
	for (auto i = 0; i != int(sizes.size()); ++i) {
		// Gives the entries different use times, so which one is the oldest is certain.
		clock.advance(10);
		ASSERT_EQ(db.put(Key{ 3, uint64(i) }, Value(i, sizes[i])).type, Error::Type::None);
	}
	// 10 + 40 + 40 = 90 is within the limit of 100, so nothing is pruned yet.
	EXPECT_EQ(db.stats().entries, 3);
	clock.advance(10);
	// One byte over the limit.
	ASSERT_EQ(db.put(Key{ 3, 9 }, Value(9, 11)).type, Error::Type::None);
	// Pruning runs after the put has answered, so the count goes from four to three a little
	// later.
	EXPECT_TRUE(WaitFor([&] { return db.stats().entries == 3; }));
	EXPECT_TRUE(db.get(Key{ 3, 0 }).bytes.isEmpty());
	EXPECT_EQ(db.get(Key{ 3, 1 }).bytes, Value(1, 40));
	// 101 - 10: dropping the single oldest entry is enough, and the pruning stops there.
	EXPECT_EQ(db.stats().totalSize, 91);
}

TEST_F(CacheDatabaseTest, TimeLimitPrunesUnusedEntries) {
	// 31 days in seconds. At the end the first entry is 32 days old and the second two days.
	settings.totalTimeLimit = 31 * 24 * 60 * kMinute;
	auto db = TestDatabase(folder.path(), settings, &clock);
	ASSERT_EQ(db.open(key).type, Error::Type::None);
	ASSERT_EQ(db.put(Key{ 4, 1 }, "old").type, Error::Type::None);
	clock.advance(30 * 24 * 60 * kMinute);
	ASSERT_EQ(db.put(Key{ 4, 2 }, "recent").type, Error::Type::None);
	EXPECT_EQ(db.stats().entries, 2);

	clock.advance(2 * 24 * 60 * kMinute);
	// Any call looks at pruning again.
	EXPECT_TRUE(db.get(Key{ 4, 9 }).bytes.isEmpty());
	ASSERT_EQ(db.put(Key{ 4, 3 }, "new").type, Error::Type::None);
	EXPECT_TRUE(WaitFor([&] { return db.stats().entries == 2; }));
	EXPECT_TRUE(db.get(Key{ 4, 1 }).bytes.isEmpty());
	EXPECT_EQ(db.get(Key{ 4, 2 }).bytes, QByteArray("recent"));
}

TEST_F(CacheDatabaseTest, StaleKeysGoInSeparateChunks) {
	settings.totalTimeLimit = 100;
	settings.staleRemoveChunk = 256;
	settings.maxBundledRecords = 64;
	// Grown with the bundle size, so that a block still holds a header and 64 stores of 48 bytes.
	settings.readBlockSize = 16 + 64 * 48;
	// Leaves the observer below time to start and see all 601 entries before the first chunk goes.
	settings.pruneDelay = 50;
	auto db = TestDatabase(folder.path(), settings, &clock);
	ASSERT_EQ(db.open(key).type, Error::Type::None);
	db.run([&](DatabaseObject &object) {
		for (auto i = 0; i != 600; ++i) {
			object.put(Key{ 6, uint64(i) }, TaggedValue("v", 0), nullptr);
		}
	});
	// Passes the limit of 100 seconds for all 600 keys; the one stored next is the single fresh
	// entry.
	clock.advance(200);
	ASSERT_EQ(db.put(Key{ 7, 0 }, "fresh").type, Error::Type::None);

	// An observer that re-posts itself interleaves with the chunks.
	auto seen = std::vector<int64>();
	auto finished = std::promise<void>();
	auto observe = std::make_shared<std::function<void(DatabaseObject&)>>();
	const auto weak = db.object().weak();
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
	*observe = [&, weak](DatabaseObject &object) {
		const auto entries = object.stats().entries;
		// Records changes of the count, not the number of times the observer ran.
		if (seen.empty() || seen.back() != entries) {
			seen.push_back(entries);
		}
		// The deadline ends the observer even if pruning stops halfway; the wait below would hang
		// without it.
		if (entries <= 1 || std::chrono::steady_clock::now() > deadline) {
			finished.set_value();
		} else {
			// Posting again, not looping, lets the next chunk run between two looks.
			weak.with([observe](DatabaseObject &object) { (*observe)(object); });
		}
	};
	weak.with([observe](DatabaseObject &object) { (*observe)(object); });
	finished.get_future().wait();
	*observe = nullptr;

	// Steps of 256, 256 and 88. Had the chunks run as one task, the observer would have seen 601
	// and then 1.
	EXPECT_EQ(seen, (std::vector<int64>{ 601, 345, 89, 1 }));
	EXPECT_EQ(db.get(Key{ 7, 0 }).bytes, QByteArray("fresh"));
	// The last 256 keys of the sorted list went first.
	EXPECT_TRUE(db.get(Key{ 6, 0 }).bytes.isEmpty());
}

TEST_F(CacheDatabaseTest, FailedBinlogWriteKeepsOldEntryAndAnswersIo) {
	auto db = TestDatabase(folder.path(), settings, &clock);
	ASSERT_EQ(db.open(key).type, Error::Type::None);
	for (auto i = 0; i != 4; ++i) {
		ASSERT_EQ(db.put(Key{ 8, uint64(i) }, Value(i, 16)).type, Error::Type::None);
	}
	const auto files = valueFiles();
	const auto binlog = versionFolder(0) + "binlog";
	// The size on disk with the file's own header, because the limit below applies to the whole
	// file.
	const auto binlogSize = QFile(binlog).size();
	ASSERT_GT(binlogSize, File::kHeaderSize + 32);

	struct rlimit saved;
	ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
	// Going over the limit raises this signal, which ends the process by default. Ignored, it
	// leaves the write to fail with an error.
	const auto previous = std::signal(SIGXFSZ, SIG_IGN);
	auto limited = saved;
	// A new value file fits, a longer binlog does not.
	limited.rlim_cur = rlim_t(binlogSize);
	ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
	const auto error = db.put(Key{ 8, 0 }, Value(100, 16));
	// Restored before the checks, so that later writes of the database and the test are not
	// limited.
	setrlimit(RLIMIT_FSIZE, &saved);
	std::signal(SIGXFSZ, previous);

	EXPECT_EQ(error.type, Error::Type::IO);
	EXPECT_EQ(error.path, binlog);
	// The new value was written before the log failed. Its file has to be gone again and the old
	// one still there.
	EXPECT_EQ(valueFiles(), files);
	EXPECT_EQ(db.get(Key{ 8, 0 }).bytes, Value(0, 16));

	// The failed write closed the log, so this put is turned away, with the version file as the
	// error's path this time.
	const auto closed = db.put(Key{ 8, 1 }, Value(101, 16));
	EXPECT_EQ(closed.type, Error::Type::IO);
	EXPECT_EQ(closed.path, folder.file("version"));
	EXPECT_EQ(db.remove(Key{ 8, 1 }).type, Error::Type::IO);
	// Reads go on from the index and the value files while the log is closed.
	EXPECT_EQ(db.get(Key{ 8, 1 }).bytes, Value(1, 16));

	// Opening again replays the log and makes writing possible; both old values are still known.
	ASSERT_EQ(db.open(key).type, Error::Type::None);
	EXPECT_EQ(db.put(Key{ 8, 1 }, Value(101, 16)).type, Error::Type::None);
	EXPECT_EQ(db.get(Key{ 8, 1 }).bytes, Value(101, 16));
	EXPECT_EQ(db.get(Key{ 8, 0 }).bytes, Value(0, 16));
}

TEST_F(CacheDatabaseTest, TornTailIsCutBeforeNewRecordsFollowIt) {
	// A removal of four keys torn after its third key, whose bytes read
	// like an access record from far in the future.
	auto crafted = Key();
	const auto access = Bytes(MultiAccess({ 0x7FFF'FFFF'FFFFULL, 5 }, 0));
	// The access header and a Key are both 16 bytes, so the header can pose as the third key.
	std::memcpy(&crafted, access.constData(), sizeof(crafted));
	// The torn removal has its header and three of four keys. Left in place, it would take the
	// first 16 bytes of the next store as its fourth key and shift the records after it.
	const auto records = Bytes(MakeStoreWithTime(Key{ 1, 1 }, 10, 1000))
		+ Bytes(MultiRemove(4))
		+ Bytes(Key{ 1, 1 })
		+ Bytes(Key{ 1, 2 })
		+ Bytes(crafted);
	ASSERT_TRUE(QDir().mkpath(versionFolder(0)));
	WriteLog(versionFolder(0) + "binlog", key, true, records);
	{
		auto db = TestDatabase(folder.path(), settings, &clock);
		ASSERT_EQ(db.open(key).type, Error::Type::None);
		// A removal that is not whole is not applied, so key { 1, 1 } stays although the record
		// names it.
		EXPECT_EQ(db.stats().entries, 1);
		EXPECT_EQ(db.stats().binlogSize, 16 + 48);
		ASSERT_EQ(db.put(Key{ 1, 3 }, "new").type, Error::Type::None);
	}
	auto db = TestDatabase(folder.path(), settings, &clock);
	ASSERT_EQ(db.open(key).type, Error::Type::None);
	EXPECT_EQ(db.stats().entries, 2);
	// The new store begins at offset 64, right where the torn removal stood.
	EXPECT_EQ(db.stats().binlogSize, 16 + 2 * 48);
	// A time read from the crafted key would put the counter far ahead of the clock.
	EXPECT_LE(uint64(db.stats().time.relative), uint64(clock.now())) << db.stats().time.relative << " " << db.stats().entries;
	EXPECT_EQ(db.get(Key{ 1, 3 }).bytes, QByteArray("new"));
}

// A damaged record stops the replay where it starts; what came before it
// stays, and the database goes on from there.
TEST_F(CacheDatabaseTest, HostileRecordsRollTheReplayBack) {
	const auto first = Bytes(MakeStoreWithTime(Key{ 1, 1 }, 10, 1000));
	auto lateStore = MakeStoreWithTime(Key{ 1, 2 }, 10, 0);
	// Six below 2^64, so adding a few seconds would wrap the counter round to a small number.
	lateStore.timeRelative = ~uint64(0) - 5;
	auto lateAccess = MultiAccess({ ~uint64(0) - 5, 5 }, 1);
	const struct {
		const char *name;
		QByteArray damaged;
	} cases[] = {
		// Times that would wrap the clock at the next store.
		{ "store near 2^64", Bytes(lateStore) },
		{ "access near 2^64", Bytes(lateAccess) + Bytes(Key{ 1, 1 }) },
		{ "store past the limit", [] {
			auto store = MakeStoreWithTime(Key{ 1, 3 }, 10, 0);
			// The smallest value over the limit, to test the bound itself.
			store.timeRelative = kMaxTimeRelative + 1;
			return Bytes(store);
		}() },
	};
	for (const auto &entry : cases) {
		// A folder per case, since a run leaves its own records in the log.
		const auto base = TempFolder();
		const auto version = base.file("0/");
		ASSERT_TRUE(QDir().mkpath(version));
		WriteLog(version + "binlog", key, true, first + entry.damaged);
		auto db = TestDatabase(base.path(), settings, &clock);
		ASSERT_EQ(db.open(key).type, Error::Type::None) << entry.name;
		auto stats = db.stats();
		EXPECT_EQ(stats.entries, 1) << entry.name;
		// Header and first store: the damaged record is rolled back whole, along with the key that
		// follows the access header.
		EXPECT_EQ(stats.binlogSize, 16 + 48) << entry.name;
		EXPECT_LE(uint64(stats.time.relative), uint64(clock.now())) << entry.name;

		// Lets the next put move the counter, which would show a bad time taken over from the
		// damaged record.
		clock.advance(kMinute);
		EXPECT_EQ(db.put(Key{ 2, 1 }, "after").type, Error::Type::None)
			<< entry.name;
		EXPECT_EQ(db.get(Key{ 2, 1 }).bytes, QByteArray("after"));
	}
}

// The wall clock may stand anywhere: the estimated time saturates.
TEST_F(CacheDatabaseTest, TimeCounterSaturatesAtTheLimit) {
	const auto version = folder.file("0/");
	ASSERT_TRUE(QDir().mkpath(version));
	auto store = MakeStoreWithTime(Key{ 1, 1 }, 10, 0);
	// Ten seconds below the limit, which the replay still accepts.
	store.timeRelative = kMaxTimeRelative - 10;
	WriteLog(version + "binlog", key, true, Bytes(store));
	auto db = TestDatabase(folder.path(), settings, &clock);
	ASSERT_EQ(db.open(key).type, Error::Type::None);
	EXPECT_EQ(db.stats().entries, 1);
	clock.advance(1'000'000);
	EXPECT_EQ(db.put(Key{ 2, 1 }, "later").type, Error::Type::None);
	// A million seconds passed, but the counter stops at the largest time a replay takes back.
	EXPECT_EQ(uint64(db.stats().time.relative), kMaxTimeRelative);
}

// A value whose store record never reached the log is garbage no record
// will ever name; the cleaner removes it and nothing else.
TEST_F(CacheDatabaseTest, CleanerRemovesValueFilesNoRecordNames) {
	{
		auto db = TestDatabase(folder.path(), settings, &clock);
		ASSERT_EQ(db.open(key).type, Error::Type::None);
		ASSERT_EQ(db.put(Key{ 3, 1 }, Value(1, 40)).type, Error::Type::None);
		ASSERT_EQ(db.put(Key{ 3, 2 }, Value(2, 40)).type, Error::Type::None);
	}
	// The two files the log knows, kept as the list the folder has to return to.
	const auto named = valueFiles();
	ASSERT_EQ(named.size(), 2);
	auto orphan = PlaceId{ { 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE } };
	const auto orphanPath = PlacePath(versionFolder(0), orphan);
	// The folders in the orphan's path may not exist yet, and writing the file needs them.
	ASSERT_TRUE(QDir().mkpath(QFileInfo(orphanPath).absolutePath()));
	WriteAll(orphanPath, Value(9, 48));
	// Its path is not that of a value, so the cleaner has to leave it even though no record names
	// it.
	WriteAll(versionFolder(0) + "notes.txt", "not a value");

	auto db = TestDatabase(folder.path(), settings, &clock);
	ASSERT_EQ(db.open(key).type, Error::Type::None);
	// The cleaner works in the background after open, so looking earlier could still find the
	// orphan.
	db.waitForCleaner();
	EXPECT_FALSE(QFile::exists(orphanPath));
	EXPECT_TRUE(QFile::exists(versionFolder(0) + "notes.txt"));
	// Removed by the test so that the list can be compared with the one taken before.
	QFile::remove(versionFolder(0) + "notes.txt");
	EXPECT_EQ(valueFiles(), named);
	EXPECT_EQ(db.get(Key{ 3, 1 }).bytes, Value(1, 40));
	EXPECT_EQ(db.get(Key{ 3, 2 }).bytes, Value(2, 40));
	EXPECT_FALSE(QFile::exists(folder.file("version-temp")));
}

TEST_F(CacheDatabaseTest, TruncationAtEveryBoundaryKeepsThePrefix) {
	auto keys = std::vector<Key>();
	for (auto i = 0; i != 6; ++i) {
		keys.push_back(Key{ 9, uint64(i) });
	}
	// A log length together with the index that a replay of exactly that many bytes has to give.
	struct Boundary {
		int64 size = 0;
		std::vector<DatabaseObject::Raw> index;
	};
	auto boundaries = std::vector<Boundary>();
	{
		auto db = TestDatabase(folder.path(), settings, &clock);
		ASSERT_EQ(db.open(key).type, Error::Type::None);
		const auto mark = [&] {
			const auto stats = db.stats();
			// Waiting removals and accesses are already in the index but not in the log, so a mark
			// taken then could not be compared with a replay.
			ASSERT_EQ(stats.pendingRemoves, 0);
			ASSERT_EQ(stats.pendingAccesses, 0);
			boundaries.push_back({ stats.binlogSize, db.raw(keys) });
		};
		// The first boundary is the bare header with an empty index.
		mark();
		for (auto i = 0; i != 6; ++i) {
			clock.advance(1);
			ASSERT_EQ(db.put(keys[i], Value(i, 10 + i)).type, Error::Type::None);
			mark();
		}
		clock.advance(1);
		ASSERT_EQ(db.put(keys[2], Value(20, 30)).type, Error::Type::None);
		mark();
		// Four reads in one task fill a bundle of accesses, so it is written at once and nothing
		// is pending at the mark.
		db.run([&](DatabaseObject &object) {
			for (auto i = 0; i != 4; ++i) {
				object.getWithTag(keys[i], nullptr);
			}
		});
		mark();
		// Four removals fill a bundle in the same way; keys 0 and 5 stay.
		db.run([&](DatabaseObject &object) {
			for (auto i = 1; i != 5; ++i) {
				object.remove(keys[i], nullptr);
			}
		});
		mark();
		clock.advance(1);
		ASSERT_EQ(db.put(keys[3], Value(30, 5)).type, Error::Type::None);
		mark();
	}
	const auto binlog = versionFolder(0) + "binlog";
	const auto original = ReadAll(binlog);
	// Closing must have added nothing, or the last boundary would not be the end of the file.
	ASSERT_EQ(original.size(), File::kHeaderSize + boundaries.back().size);

	for (auto b = std::size_t(0); b != boundaries.size(); ++b) {
		// Cut exactly at the boundary, and one block past it.
		for (const auto extra : { 0, 16 }) {
			const auto cut = boundaries[b].size + extra;
			if (cut > boundaries.back().size) {
				continue;
			}
			// Written anew for each cut, because opening a shortened log may change the file.
			WriteAll(binlog, original.left(int(File::kHeaderSize + cut)));
			auto db = TestDatabase(folder.path(), settings, &clock);
			ASSERT_EQ(db.open(key).type, Error::Type::None);
			EXPECT_EQ(db.stats().versionPath, versionFolder(0));
			const auto index = db.raw(keys);
			// Sixteen bytes past a boundary normally leave the start of an unfinished record, so
			// the index of boundary b is expected. The next one applies if its boundary lies
			// exactly there.
			const auto &expected = (extra && cut != boundaries[b].size)
				? ((b + 1 < boundaries.size() && boundaries[b + 1].size == cut)
					? boundaries[b + 1].index
					: boundaries[b].index)
				: boundaries[b].index;
			ASSERT_EQ(index.size(), expected.size()) << "cut " << cut;
			for (auto i = std::size_t(0); i != index.size(); ++i) {
				EXPECT_EQ(index[i].first, expected[i].first) << "cut " << cut;
				// Compares the whole entry, so an older value or use time left by the replay is
				// noticed as well as a missing key.
				EXPECT_TRUE(SameEntry(index[i].second, expected[i].second))
					<< "cut " << cut << " key " << index[i].first.low;
			}
			db.close();
		}
	}
}

} // namespace

namespace {

TEST(CacheDatabaseSettings, ApplicationValuesPassTheChecks) {
	const auto folder = TempFolder();
	const auto settings = Settings();
	EXPECT_EQ(settings.maxBundledRecords, 16384);
	// Far more than a full bundle of 16384 stores needs: 16 + 16384 * 48 = 786'448 bytes.
	EXPECT_EQ(settings.readBlockSize, 8 * 1024 * 1024);
	EXPECT_EQ(settings.bundleFlushDelay, 15 * 60 * 1000);
	// In seconds, while the flush delay above is in milliseconds.
	EXPECT_EQ(settings.totalTimeLimit, 31 * 24 * 60 * 60);
	EXPECT_TRUE(settings.resetOnWrongKey);
	// No test clock is passed here, unlike in the tests above.
	auto db = TestDatabase(folder.path(), settings);
	EXPECT_EQ(db.open(MakeKey(1)).type, Error::Type::None);
	EXPECT_EQ(db.put(Key{ 1, 1 }, "app").type, Error::Type::None);
	EXPECT_EQ(db.get(Key{ 1, 1 }).bytes, QByteArray("app"));
}

TEST(CacheDatabaseSettingsDeathTest, BrokenSettingsAssert) {
	// Each change breaks one rule and leaves the other defaults alone, so a crash belongs to that
	// rule. The last one shows that a total equal to the largest value is already too small.
	const auto broken = std::vector<std::function<void(Settings&)>>{
		[](Settings &s) { s.staleRemoveChunk = 0; },
		[](Settings &s) { s.maxDataSize = 1 << 24; },
		[](Settings &s) { s.maxBundledRecords = 0; },
		[](Settings &s) { s.totalSizeLimit = s.maxDataSize; },
	};
	for (const auto &change : broken) {
		auto settings = Settings();
		change(settings);
		// The statement runs in a child process, so the crash does not end the test run. A failed
		// check is expected to show as SIGSEGV, not as an error the caller could handle.
		EXPECT_EXIT(
			{
				auto weak = crl::weak_on_queue<DatabaseObject>();
				DatabaseObject(weak, "/tmp/unused", settings);
			},
			::testing::KilledBySignal(SIGSEGV),
			"");
	}
}

} // namespace
