/*
 * Checks how the registry hands out one cache database per folder, delays its removal after the
 * pointer is released, and shuts down. The tests run on the main thread, and a removal goes
 * through the database's queue and back to the main queue, so an entry stays in the map until a
 * test pumps that queue with SpinMainUntil or Settle. Open, Put and Get only block on the
 * database's answer and pump nothing. The inspector exposes the map's state between these steps.
 */
#include "storage/storage_databases.h"

#include "crl/crl_on_main.h"

#include "cache_test_database.h"
#include "support/test_integration.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <csignal>
#include <optional>

#include <gtest/gtest.h>

namespace Storage::details {

struct databases_inspector {
	// Whether the path is kept, and whether its removal is pending.
	static std::optional<bool> state(
			const Databases &databases,
			const QString &path) {
		const auto i = databases._map.find(path);
		if (i == end(databases._map)) {
			return std::nullopt;
		}
		// A live guard marks a removal that is pending and can still be cancelled by a new
		// acquire. The map is read without a lock, so call this on the main thread.
		return i->second.destroying.alive();
	}
};

} // namespace Storage::details

namespace {

using namespace Tests::Storage;
using Storage::Databases;
using Storage::DatabasePointer;
using Inspector = Storage::details::databases_inspector;
using Storage::Cache::details::WriteVersionValue;

// These are compared with an optional, and an empty one equals neither, so kInUse matches only an
// entry that is still kept.
constexpr auto kInUse = false;
constexpr auto kRemoving = true;

// Runs the main queue until the condition holds; false after ~5 s.
template <typename Condition>
[[nodiscard]] bool SpinMainUntil(Condition condition) {
	return WaitFor([&] {
		// Pumping comes before the check, so the condition sees the effects of what was just run.
		// Both calls have to stay on the main thread.
		QCoreApplication::processEvents();
		crl::details::drain_main_queue();
		return condition();
	});
}

// Waits on the database queue for everything posted so far, then lets the
// main thread run what those calls posted.
void Settle(Storage::Cache::Database &database) {
	// Shared, because the callback is copied and a promise can't be.
	auto done = std::make_shared<std::promise<void>>();
	// Serves as a marker behind earlier calls on the queue, but it really closes the database:
	// open it again before further use.
	database.close([=] { done->set_value(); });
	done->get_future().wait();
	QCoreApplication::processEvents();
	crl::details::drain_main_queue();
}

Error Open(Storage::Cache::Database &database, uchar seed) {
	auto result = std::make_shared<std::promise<Error>>();
	// Reopening a folder takes the same seed, since the key is derived from it.
	database.open(MakeKey(seed), [=](Error error) {
		result->set_value(error);
	});
	return result->get_future().get();
}

Error Put(Storage::Cache::Database &database, Key key, QByteArray bytes) {
	auto result = std::make_shared<std::promise<Error>>();
	database.put(key, TaggedValue(std::move(bytes), 0), [=](Error error) {
		result->set_value(error);
	});
	return result->get_future().get();
}

QByteArray Get(Storage::Cache::Database &database, Key key) {
	auto result = std::make_shared<std::promise<QByteArray>>();
	database.get(key, [=](QByteArray &&bytes) {
		result->set_value(std::move(bytes));
	});
	return result->get_future().get();
}

TEST(Databases, AcquireBeforeRemovalTakesTheSameDatabaseBack) {
	const auto folder = TempFolder();
	auto databases = Databases();
	auto small = SmallSettings();
	// Too small for the 500-byte value stored at the end, which can succeed only if the second
	// acquire applies its own limit.
	small.maxDataSize = 64;
	small.totalSizeLimit = 0;

	auto pointer = std::make_optional(databases.acquire(folder.path(), small));
	const auto first = pointer->get();
	ASSERT_EQ(Open(**pointer, 1).type, Error::Type::None);
	ASSERT_EQ(Put(**pointer, Key{ 1, 2 }, "kept").type, Error::Type::None);
	// Destroying the pointer starts the removal. Nothing pumps the main queue before the next
	// acquire, so the entry is certain to be there.
	pointer.reset();
	EXPECT_EQ(Inspector::state(databases, folder.path()), kRemoving);

	// The removal task cannot have run: the main thread has been busy.
	auto larger = small;
	larger.maxDataSize = 1024;
	auto again = databases.acquire(folder.path(), larger);
	// The same address proves the kept object was reused, not replaced by a new one on the same
	// folder.
	EXPECT_EQ(again.get(), first);
	EXPECT_EQ(Inspector::state(databases, folder.path()), kInUse);

	// Let the old removal come back to the main thread; it does nothing.
	Settle(*again);
	EXPECT_EQ(Inspector::state(databases, folder.path()), kInUse);

	// Reconfigured: a value above the first limit is taken now.
	ASSERT_EQ(Open(*again, 1).type, Error::Type::None);
	EXPECT_EQ(Get(*again, Key{ 1, 2 }), QByteArray("kept"));
	const auto big = Value(3, 500);
	EXPECT_EQ(Put(*again, Key{ 3, 3 }, big).type, Error::Type::None);
	EXPECT_EQ(Get(*again, Key{ 3, 3 }), big);
}

TEST(Databases, RemovalWaitsForTheCleaner) {
	const auto folder = TempFolder();
	// Forty folders of ten files each, 400 in all, keep the cleaner busy long enough for an early
	// removal to be noticed.
	constexpr auto kStale = 40;
	for (auto i = 1; i <= kStale; ++i) {
		const auto stale = folder.file(QString::number(i));
		ASSERT_TRUE(QDir().mkpath(stale + "/inner"));
		for (auto j = 0; j != 10; ++j) {
			WriteAll(stale + "/inner/" + QString::number(j), "data");
		}
	}
	// Makes 0 the current version, so folders 1 to 40 are stale while 0 has to survive.
	ASSERT_TRUE(WriteVersionValue(folder.path(), 0));
	const auto staleLeft = [&] {
		for (auto i = 1; i <= kStale; ++i) {
			if (QFile::exists(folder.file(QString::number(i)))) {
				return true;
			}
		}
		return false;
	};

	auto databases = Databases();
	{
		auto pointer = databases.acquire(folder.path(), SmallSettings());
		// The result is not awaited: the pointer is released right away, while cleaning may still
		// be under way.
		pointer->open(MakeKey(2));
	}
	auto removedEarly = false;
	ASSERT_TRUE(SpinMainUntil([&] {
		const auto state = Inspector::state(databases, folder.path());
		// Looked at in the first round that finds the entry gone. A check made only after the loop
		// could miss an early removal, because the cleaner might have finished by then.
		if (!state && staleLeft()) {
			removedEarly = true;
		}
		return !state.has_value();
	}));
	EXPECT_FALSE(removedEarly);
	EXPECT_FALSE(staleLeft());
	EXPECT_TRUE(QFile::exists(folder.file("0/binlog")));
}

TEST(Databases, TwoPathsAreIndependent) {
	const auto one = TempFolder();
	const auto two = TempFolder();
	auto databases = Databases();
	auto first = databases.acquire(one.path(), SmallSettings());
	auto second = std::make_optional(
		databases.acquire(two.path(), SmallSettings()));
	EXPECT_NE(first.get(), second->get());
	ASSERT_EQ(Open(*first, 3).type, Error::Type::None);
	ASSERT_EQ(Open(**second, 4).type, Error::Type::None);
	// Both databases use the same key with different values, so any mixing of the two folders
	// would show in the reads below.
	ASSERT_EQ(Put(*first, Key{ 1, 1 }, "one").type, Error::Type::None);
	ASSERT_EQ(Put(**second, Key{ 1, 1 }, "two").type, Error::Type::None);

	second.reset();
	ASSERT_TRUE(SpinMainUntil([&] {
		return !Inspector::state(databases, two.path()).has_value();
	}));
	EXPECT_EQ(Inspector::state(databases, one.path()), kInUse);
	EXPECT_EQ(Get(*first, Key{ 1, 1 }), QByteArray("one"));

	// The second one closed with its record written.
	auto reopened = databases.acquire(two.path(), SmallSettings());
	ASSERT_EQ(Open(*reopened, 4).type, Error::Type::None);
	EXPECT_EQ(Get(*reopened, Key{ 1, 1 }), QByteArray("two"));
}

TEST(Databases, PendingRemovalOutlivedByNothing) {
	const auto folder = TempFolder();
	auto stored = std::make_shared<std::promise<Error>>();
	{
		auto databases = std::make_unique<Databases>();
		auto pointer = databases->acquire(folder.path(), SmallSettings());
		pointer->open(MakeKey(5));
		// Posted without waiting, so the store may still be queued when the registry is destroyed.
		// The promise is shared because the callback can outlive this scope.
		pointer->put(Key{ 7, 7 }, TaggedValue("late", 1), [=](Error e) {
			stored->set_value(e);
		});
		{
			// The local takes over ownership and releases it at the end of the block, leaving the
			// original pointer empty.
			auto moved = std::move(pointer);
		}
		EXPECT_FALSE(pointer);
		databases = nullptr;
	}
	// The removal task, if it was posted, finds its guard dead.
	EXPECT_EQ(stored->get_future().get().type, Error::Type::None);
	// Runs whatever the removal posted to the main thread, which must not touch the destroyed
	// registry.
	QCoreApplication::processEvents();
	crl::details::drain_main_queue();

	// Opens the folder directly, without a registry, to show that the late record reached the
	// disk.
	auto check = TestDatabase(folder.path(), SmallSettings());
	ASSERT_EQ(check.open(MakeKey(5)).type, Error::Type::None);
	EXPECT_EQ(check.get(Key{ 7, 7 }).bytes, QByteArray("late"));
}

// Sizes and times of every file below a folder.
QStringList Snapshot(const QString &folder) {
	auto result = QStringList();
	for (const auto &name : FilesBelow(folder)) {
		const auto info = QFileInfo(folder + name);
		// Name, size and modification time form one line, so equal snapshots mean that no file was
		// added, removed, resized or rewritten with a new time.
		result.push_back(name
			+ ' ' + QString::number(info.size())
			+ ' ' + QString::number(info.lastModified().toMSecsSinceEpoch()));
	}
	return result;
}

// At exit nothing may still run on a cache: the application's teardown
// would pull OpenSSL from under a compactor still encrypting.
TEST(Databases, DestroyedRegistryLeavesNothingRunning) {
	const auto folder = TempFolder();
	const auto key = MakeKey(5);
	auto records = QByteArray();
	// The 20000 records share 1000 keys, so 19 of every 20 are superseded: 19000 * 48 = 912000
	// excess bytes, far above the threshold of 48 set below. The bulk keeps the compactor working
	// while the registry is destroyed.
	for (auto i = 0; i != 20000; ++i) {
		records += Bytes(MakeStoreWithTime(Key{ 1, uint64(i % 1000) }, 10, 1000));
	}
	ASSERT_TRUE(QDir().mkpath(folder.file("0")));
	WriteLog(folder.file("0/binlog"), key, true, records);
	auto settings = SmallSettings();
	settings.compactExcessThreshold = 48;

	auto databases = std::make_unique<Databases>();
	{
		auto pointer = databases->acquire(folder.path(), settings);
		ASSERT_EQ(Open(*pointer, 5).type, Error::Type::None);
		// The temporary log shows that compaction has begun; without this wait the test could
		// destroy the registry before there is anything to stop.
		ASSERT_TRUE(WaitFor([&] {
			return QFile::exists(folder.file("0/binlog-temp"));
		}));
	}
	// Has to block until the background work ends, since the checks below follow at once with no
	// polling.
	databases = nullptr;

	EXPECT_FALSE(QFile::exists(folder.file("0/binlog-temp")));
	EXPECT_FALSE(LockedForOthers(folder.file("0/binlog")));
	const auto before = Snapshot(folder.path());
	// Leaves time for a leftover task to touch a file, which the second snapshot would then show.
	std::this_thread::sleep_for(std::chrono::milliseconds(300));
	EXPECT_EQ(Snapshot(folder.path()), before);
}

using DatabasesDeathTest = ::testing::Test;

// Googletest runs suites named with a DeathTest ending first, before the other tests here start
// their queue threads. The expected assertion text tells the intended failure from any other
// crash: first a second acquire while the path is in use, then access through a moved-from
// pointer.
TEST_F(DatabasesDeathTest, MisuseIsFatal) {
	const auto folder = TempFolder();
	EXPECT_EXIT({
		auto databases = Databases();
		auto first = databases.acquire(folder.path(), SmallSettings());
		auto second = databases.acquire(folder.path(), SmallSettings());
	}, ::testing::KilledBySignal(SIGSEGV), "\"kept.destroying.alive\\(\\)\"");
	EXPECT_EXIT({
		auto databases = Databases();
		auto pointer = databases.acquire(folder.path(), SmallSettings());
		auto moved = std::move(pointer);
		pointer->close();
	}, ::testing::KilledBySignal(SIGSEGV), "\"_value != nullptr\"");
}

} // namespace
