/*
 * Checks how the database shrinks its log, both through whole compactions started by a real
 * database and by calling the single steps directly. A compaction writes the live stores into
 * binlog-temp, copies what was appended meanwhile, and hands the result to compactorDone on the
 * database queue, which puts it in place of the log. Two clocks are set by hand: FakeNow drives
 * the retry delays of the compactor, and the TestUnixClock member gives the times stored in
 * records.
 */
#include "storage/cache/storage_cache_compactor.h"

#include "cache_test_database.h"
#include "crl/crl_time.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <set>

namespace {

using namespace Tests::Storage;
using namespace Storage::Cache::details;
using Storage::File;

// Atomic, because the database reads it from its own thread while the test sets it.
std::atomic<crl::time> FakeNow = 0;

crl::time FakeClock() {
	return FakeNow.load();
}

// The counts split the flat list of stores: counts of 4 and 2 mean that the first four stores came
// in one record and the other two in the next. The tail stays undecoded.
struct ParsedLog {
	BasicHeader header;
	std::vector<int64> multiStoreCounts;
	std::vector<StoreWithTime> stores;
	QByteArray tail;
};

// Reads a compacted log: the header, the multi-store records, and the
// bytes after them.
ParsedLog ParseCompacted(const QByteArray &data) {
	auto result = ParsedLog();
	std::memcpy(&result.header, data.constData(), sizeof(BasicHeader));
	auto offset = int(sizeof(BasicHeader));
	// The first record of another type ends the compacted part, so this works as long as the
	// appended part does not itself begin with a multi-store record.
	while (offset < data.size() && data[offset] == char(MultiStore::kType)) {
		auto head = MultiStore();
		// Records are copied out with memcpy, as their offsets in the byte array promise no
		// alignment.
		std::memcpy(&head, data.constData() + offset, sizeof(head));
		const auto count = ReadRecordsCount(head.count);
		result.multiStoreCounts.push_back(count);
		offset += sizeof(head);
		for (auto i = 0; i != count; ++i) {
			auto store = StoreWithTime();
			std::memcpy(&store, data.constData() + offset, sizeof(store));
			result.stores.push_back(store);
			offset += sizeof(store);
		}
	}
	result.tail = data.mid(offset);
	return result;
}

class CompactorTest : public ::testing::Test {
protected:
	void SetUp() override {
		FakeNow = 1'000'000;
		// Has to be in place before a test builds its database, or the first retry times would
		// come from the real clock.
		crl::details::set_test_clock(&FakeClock);
	}
	void TearDown() override {
		// The databases of the test body are destroyed by now, so none of them sees the clock
		// change back.
		crl::details::set_test_clock(nullptr);
	}

	QString binlog() const {
		return folder.file("0/binlog");
	}
	QString temp() const {
		return folder.file("0/binlog-temp");
	}

	// Tells just that the compactor has stopped. It may have succeeded or failed, so callers check
	// the files or the stats for the outcome.
	[[nodiscard]] bool waitCompacted(TestDatabase &db) {
		return WaitFor([&] { return !db.stats().compactorRunning; });
	}

	TempFolder folder;
	Storage::EncryptionKey key = MakeKey(21);
	TestUnixClock clock;
	Settings settings = SmallSettings();
};

TEST_F(CompactorTest, HeaderOnlyLogStaysHeaderOnly) {
	{
		auto db = TestDatabase(folder.path(), settings, &clock);
		ASSERT_EQ(db.open(key).type, Error::Type::None);
	}
	// The clock set back makes an empty access record: 16 bytes of excess
	// and no store at all.
	clock.advance(-100);
	// The empty access record is 16 bytes long, which just reaches this threshold and starts a
	// compaction on open.
	settings.compactExcessThreshold = 16;
	auto db = TestDatabase(folder.path(), settings, &clock);
	ASSERT_EQ(db.open(key).type, Error::Type::None);
	ASSERT_TRUE(waitCompacted(db));
	EXPECT_EQ(db.stats().excessLength, 0);
	EXPECT_EQ(db.stats().binlogSize, 16);
	EXPECT_EQ(ReadData(binlog(), key).size(), 16);
	EXPECT_FALSE(QFile::exists(temp()));
	EXPECT_FALSE(QFile::exists(folder.file("0/binlog-ready")));
}

TEST_F(CompactorTest, KeepsEachLiveKeyOnceAndAppendsWhatCameMeanwhile) {
	auto keys = std::vector<Key>();
	{
		auto db = TestDatabase(folder.path(), settings, &clock);
		ASSERT_EQ(db.open(key).type, Error::Type::None);
		// Three stores of one key leave the first two, 96 bytes, as excess; the value of round 2
		// is the live one.
		for (auto round = 0; round != 3; ++round) {
			clock.advance(1);
			ASSERT_EQ(db.put(Key{ 1, 1 }, Value(round, 20)).type, Error::Type::None);
		}
		ASSERT_EQ(db.put(Key{ 1, 2 }, Value(5, 20)).type, Error::Type::None);
		// The store of this key and its removal are both garbage, so the key must not show up in
		// the compacted part.
		ASSERT_EQ(db.remove(Key{ 1, 2 }).type, Error::Type::None);
		for (auto i = 0; i != 9; ++i) {
			keys.push_back(Key{ 2, uint64(i) });
			ASSERT_EQ(db.put(keys.back(), Value(10 + i, 20)).type, Error::Type::None);
		}
		keys.push_back(Key{ 1, 1 });
	}
	settings.compactExcessThreshold = 64;
	// The four removes below reach the bundle size and are written at once,
	// yet the first three arm the bundle timer. Its flush checks the
	// compactor again; once this compaction is done, the 128 bytes of
	// excess it leaves are over the threshold, so a flush after it would
	// start a second, legitimate one. A slow machine can let that happen
	// before the figures below are read: the flush waits past the test.
	settings.bundleFlushDelay = 24 * 3600 * 1000;
	auto db = TestDatabase(folder.path(), settings, &clock);

	// Opening starts the compactor; what this task appends lands after the
	// part it reads.
	const auto [before, appended] = db.run([&](DatabaseObject &object) {
		object.open(Storage::EncryptionKey(key), nullptr);
		// Taken before the writes below, so that binlogSize marks where the appended bytes begin.
		const auto stats = object.stats();
		EXPECT_TRUE(stats.compactorRunning);
		object.put(Key{ 3, 1 }, TaggedValue(Value(30, 20), 0), nullptr);
		object.put(Key{ 2, 0 }, TaggedValue(Value(31, 20), 0), nullptr);
		object.remove(Key{ 2, 1 }, nullptr);
		object.remove(Key{ 2, 2 }, nullptr);
		object.remove(Key{ 2, 3 }, nullptr);
		object.remove(Key{ 2, 4 }, nullptr);
		return std::make_pair(stats, ReadData(binlog(), key).mid(int(stats.binlogSize)));
	});
	ASSERT_TRUE(waitCompacted(db));
	const auto index = db.raw(keys);
	const auto after = db.stats();
	// The replaced store of key { 2, 0 } counts 48 bytes, and the removal record its 16-byte
	// header and four keys: 128 in all.
	EXPECT_EQ(after.excessLength, 48 + 16 + 4 * 16);
	EXPECT_LT(after.binlogSize, before.binlogSize + appended.size());

	const auto parsed = ParseCompacted(ReadData(binlog(), key));
	EXPECT_EQ(parsed.header.flags, BasicHeader::kTrackEstimatedTime);
	// Keys removed before their chunk was looked up are left out; their
	// removal follows in the appended part.
	EXPECT_EQ(parsed.multiStoreCounts, (std::vector<int64>{ 4, 2 }));
	EXPECT_EQ(parsed.tail, appended);
	ASSERT_EQ(parsed.stores.size(), 6u);
	auto seen = std::set<Key>();
	for (const auto &store : parsed.stores) {
		// The second member is false for a key already in the set, so a repeated store fails here.
		EXPECT_TRUE(seen.emplace(store.key).second);
		EXPECT_NE(store.key, (Key{ 1, 2 }));
		EXPECT_EQ(store.timeSystem, uint32(before.time.system));
	}
	const auto first = std::find_if(
		parsed.stores.begin(),
		parsed.stores.end(),
		[](const StoreWithTime &store) { return store.key == Key{ 1, 1 }; });
	ASSERT_NE(first, parsed.stores.end());
	// The store has to describe the value of the last round, not one of the two it replaced.
	EXPECT_EQ(first->checksum, CountChecksum(Value(2, 20)));

	db.close();
	auto reopened = TestDatabase(folder.path(), settings, &clock);
	ASSERT_EQ(reopened.open(key).type, Error::Type::None);
	// The index rebuilt from the compacted log has to equal the one the running database held in
	// memory.
	const auto replayed = reopened.raw(keys);
	ASSERT_EQ(replayed.size(), index.size());
	for (auto i = std::size_t(0); i != index.size(); ++i) {
		EXPECT_EQ(replayed[i].first, index[i].first);
		EXPECT_TRUE(SameEntry(replayed[i].second, index[i].second));
	}
	EXPECT_EQ(reopened.get(Key{ 1, 1 }).bytes, Value(2, 20));
	EXPECT_EQ(reopened.get(Key{ 2, 0 }).bytes, Value(31, 20));
	EXPECT_EQ(reopened.get(Key{ 3, 1 }).bytes, Value(30, 20));
	EXPECT_TRUE(reopened.get(Key{ 2, 3 }).bytes.isEmpty());
	EXPECT_EQ(reopened.get(Key{ 2, 8 }).bytes, Value(18, 20));
}

TEST_F(CompactorTest, CatchUpPassesRunWhileEachCopiesLess) {
	const auto log = folder.file("log");
	const auto output = folder.file("out");
	WriteLog(log, key, true, QByteArray());
	WriteLog(output, key, true, QByteArray());

	// An access record without keys is 16 bytes, so a batch comes out at exactly the asked size.
	const auto batch = [](int bytes) {
		auto result = QByteArray();
		while (result.size() < bytes) {
			result += Bytes(MultiAccess({ 1, 1 }, 0));
		}
		return result;
	};
	auto appends = std::vector<QByteArray>{
		batch(960),
		batch(320),
		batch(320),
		batch(160),
	};
	auto passes = 0;
	auto appender = File();
	ASSERT_EQ(appender.open(log, File::Mode::Append, key), File::Result::Success);
	// New records have to follow the header that WriteLog has already put into the log.
	ASSERT_TRUE(appender.seek(appender.size()));
	const auto till = CatchUpWhileShrinking(16, [&](int64 from) {
		auto bytes = appends[passes++];
		EXPECT_TRUE(appender.write(Span(bytes)));
		// CatchUp opens the log by path, so bytes still held in the appender's buffer would be
		// missed.
		appender.flush();
		return CatchUp(output, log, key, from, 64);
	});
	// The second pass copies 320 bytes after 960 and so earns a third. The third copies 320 again,
	// which is no less, and the loop stops; the batch of 160 is not used.
	EXPECT_EQ(passes, 3);
	EXPECT_EQ(till, 16 + 960 + 320 + 320);
	EXPECT_EQ(ReadData(output, key), ReadData(log, key));

	// A log shorter than the start fails.
	EXPECT_EQ(CatchUp(output, log, key, till + 16, 64), 0);
	EXPECT_EQ(CatchUp(output, log, MakeKey(1), 16, 64), 0);
}

TEST_F(CompactorTest, LastCatchUpRunsOnTheDatabaseQueue) {
	auto db = TestDatabase(folder.path(), settings, &clock);
	ASSERT_EQ(db.open(key).type, Error::Type::None);
	for (auto i = 0; i != 3; ++i) {
		ASSERT_EQ(db.put(Key{ 5, uint64(i) }, Value(i, 20)).type, Error::Type::None);
	}
	const auto full = ReadData(binlog(), key);
	// The temp file holds the header and the first store. The two later stores, 96 bytes, are left
	// for compactorDone to copy.
	const auto till = 16 + 48;
	auto head = full.left(till);
	auto partial = File();
	ASSERT_EQ(partial.open(temp(), File::Mode::Create, key), File::Result::Success);
	ASSERT_TRUE(partial.write(Span(head)));
	partial.close();

	db.run([&](DatabaseObject &object) {
		object.compactorDone(temp(), till);
	});
	// The swapped log must match byte for byte, which shows that the rest was copied before the
	// temp file took its place.
	EXPECT_EQ(ReadData(binlog(), key), full);
	EXPECT_FALSE(QFile::exists(temp()));
	EXPECT_TRUE(db.stats().binlogOpen);
	EXPECT_EQ(db.put(Key{ 5, 9 }, "more").type, Error::Type::None);
	EXPECT_EQ(db.get(Key{ 5, 1 }).bytes, Value(1, 20));
}

TEST_F(CompactorTest, FailureAfterTheLogIsClosedAnswersIoUntilReopen) {
	auto db = TestDatabase(folder.path(), settings, &clock);
	ASSERT_EQ(db.open(key).type, Error::Type::None);
	ASSERT_EQ(db.put(Key{ 6, 1 }, "value").type, Error::Type::None);
	const auto size = db.stats().binlogSize;
	// A finished file the database cannot open.
	WriteLog(temp(), MakeKey(99), true, QByteArray(int(size) - 16, 0));

	db.run([&](DatabaseObject &object) {
		object.compactorDone(temp(), size);
	});
	EXPECT_FALSE(db.stats().binlogOpen);
	EXPECT_EQ(db.put(Key{ 6, 2 }, "other").type, Error::Type::IO);
	EXPECT_EQ(db.remove(Key{ 6, 1 }).type, Error::Type::IO);
	// Reading needs the index in memory and the value's own file, not the log, so it goes on
	// working.
	EXPECT_EQ(db.get(Key{ 6, 1 }).bytes, QByteArray("value"));
	EXPECT_EQ(db.open(key).type, Error::Type::None);
	EXPECT_EQ(db.put(Key{ 6, 2 }, "other").type, Error::Type::None);
}

TEST_F(CompactorTest, InvalidRecordFailsAndRetriesBackOff) {
	// One replaced store is 48 bytes of excess, so a single changed value is enough to start the
	// compactor.
	settings.compactExcessThreshold = 48;
	auto db = TestDatabase(folder.path(), settings, &clock);
	ASSERT_EQ(db.open(key).type, Error::Type::None);
	for (auto i = 0; i != 3; ++i) {
		ASSERT_EQ(db.put(Key{ 7, uint64(i) }, Value(i, 20)).type, Error::Type::None);
	}
	// Another writer puts a type-5 record over the second store.
	auto invalid = QByteArray(48, 0);
	invalid[0] = 5;
	// Offset 64 is where the second store starts. The index in memory is unchanged, so just the
	// compactor, which reads the file, notices.
	OverwriteData(binlog(), key, 16 + 48, invalid);
	auto round = 0;
	const auto fail = [&] {
		const auto raw = db.run([&](DatabaseObject &object) {
			// The round number makes the value differ each time; equal bytes would add no store
			// and no excess.
			auto value = Value(0, 20) + QByteArray::number(++round);
			object.put(Key{ 7, 0 }, TaggedValue(std::move(value), 0), nullptr);
			EXPECT_TRUE(object.stats().compactorRunning);
			// Read inside the task, after the put has written its record. A failed compaction has
			// to leave exactly these bytes behind.
			return ReadAll(binlog());
		});
		EXPECT_TRUE(waitCompacted(db));
		const auto now = ReadAll(binlog());
		EXPECT_EQ(now.size(), raw.size());
		EXPECT_TRUE(now == raw) << FakeNow;
		EXPECT_FALSE(QFile::exists(temp()));

		// The compactor's handles of the log are gone; the database's
		// lock stays for everybody else.
		EXPECT_TRUE(LockedForOthers(binlog()));
	};
	fail();
	auto stats = db.stats();
	// The first failure waits 10 seconds and doubles the delay kept for the next one.
	EXPECT_EQ(stats.compactorNextAttempt, 1'000'000 + 10'000);
	EXPECT_EQ(stats.compactorDelayAfterFailure, 20'000);

	// Before the next attempt is due nothing starts.
	FakeNow = 1'009'999;
	ASSERT_EQ(db.put(Key{ 7, 1 }, Value(60, 20)).type, Error::Type::None);
	EXPECT_FALSE(db.stats().compactorRunning);

	auto expectedDelay = crl::time(20'000);
	for (auto attempt = 0; attempt != 15; ++attempt) {
		// An attempt may start at exactly the due time.
		FakeNow = db.stats().compactorNextAttempt;
		fail();
		stats = db.stats();
		EXPECT_EQ(stats.compactorNextAttempt, FakeNow + expectedDelay);
		// Twelve doublings of 20'000 give 81'920'000; the thirteenth would pass one day and is
		// capped, so the last two rounds run with the capped delay.
		expectedDelay = std::min(expectedDelay * 2, crl::time(86'400'000));
		EXPECT_EQ(stats.compactorDelayAfterFailure, expectedDelay);
	}
	EXPECT_EQ(expectedDelay, 86'400'000);
}

TEST_F(CompactorTest, DroppedCompactorNeitherReportsNorRemovesFiles) {
	auto db = TestDatabase(folder.path(), settings, &clock);
	ASSERT_EQ(db.open(key).type, Error::Type::None);
	ASSERT_EQ(db.put(Key{ 8, 1 }, "value").type, Error::Type::None);

	// What a newer compactor is writing.
	WriteAll(temp(), "newer");

	// An older one, let go of before it ran, whose log read would fail.
	auto [ours, theirs] = base::make_binary_guard();
	// Replacing our half of the pair leaves the compactor's half dead before the compactor is
	// built.
	ours = base::binary_guard();
	auto info = Compactor::Info();
	// Far past the end of the log, so a compactor that did run would fail and report it.
	info.till = 1'000'000;
	auto tracker = HelperTracker();
	{
		auto dropped = Compactor(
			db.object().weak(),
			std::move(theirs),
			tracker.start(),
			tracker.start(),
			folder.file("0/"),
			settings,
			Storage::EncryptionKey(key),
			info);
	}
	// Waits until the compactor has let go of both tokens, so its work has ended before the
	// checks.
	tracker.waitForNone();

	// Anything it posted to the database has run by now.
	const auto stats = db.stats();
	// A reported failure would have set the next attempt to 1'010'000 and the delay to 20'000.
	EXPECT_EQ(stats.compactorNextAttempt, 0);
	EXPECT_EQ(stats.compactorDelayAfterFailure, 10'000);
	EXPECT_EQ(ReadAll(temp()), QByteArray("newer"));
	EXPECT_TRUE(LockedForOthers(binlog()));
}

} // namespace
