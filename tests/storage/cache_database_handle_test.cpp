/*
 * Tests the Database handle, whose calls run on a queue and answer through callbacks, and the
 * Cleaner, which deletes folders of versions no longer in use. Promises turn the callbacks into
 * results the test thread can wait for. Captured locals have to outlive the callbacks that use
 * them, so a test waits for the answer before they go out of scope.
 */
#include "storage/cache/storage_cache_cleaner.h"
#include "storage/cache/storage_cache_database.h"

#include "cache_test_database.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace {

using namespace Tests::Storage;
using namespace Storage::Cache::details;
using Storage::Cache::Database;

TEST(CacheDatabaseHandle, KeepsCallOrderAndStoresBeforeDestruction) {
	const auto folder = TempFolder();
	const auto key = MakeKey(11);
	// Declared outside the block, because the last put completes after the handle inside it is
	// destroyed.
	auto stored = std::promise<Error>();
	auto storedFuture = stored.get_future();
	{
		auto db = Database(folder.path(), SmallSettings());
		db.open(Storage::EncryptionKey(key));
		// Nothing waits between these puts. The read after them has to see value and tag 19, which
		// proves that calls run in the order they were made.
		for (auto i = 0; i != 20; ++i) {
			db.put(Key{ 1, 1 }, TaggedValue(Value(i, 24), uint8_t(i)));
		}
		auto got = std::promise<TaggedValue>();
		db.getWithTag(Key{ 1, 1 }, [&](TaggedValue &&value) {
			got.set_value(std::move(value));
		});
		// Blocks until the callback has run, which also keeps the promise alive for as long as it
		// is needed.
		const auto value = got.get_future().get();
		EXPECT_EQ(value.bytes, Value(19, 24));
		EXPECT_EQ(value.tag, 19);

		auto missing = std::promise<QByteArray>();
		db.get(Key{ 2, 2 }, [&](QByteArray &&bytes) {
			missing.set_value(std::move(bytes));
		});
		EXPECT_TRUE(missing.get_future().get().isEmpty());

		// Empty completions are simply not called.
		db.put(Key{ 4, 4 }, TaggedValue("quiet", 0), nullptr);
		db.put(Key{ 3, 3 }, TaggedValue("last", 0), [&](Error error) {
			stored.set_value(error);
		});
	}
	// The handle is gone; its last calls still run on the queue.
	EXPECT_EQ(storedFuture.get().type, Error::Type::None);
	auto db = TestDatabase(folder.path(), SmallSettings());
	// The old object lets the folder's lock go on its queue just after
	// that last completion.
	auto opened = Error::Type::Locked;
	// Locked is the one answer worth repeating. Any other result ends the wait and is checked
	// below.
	ASSERT_TRUE(WaitFor([&] {
		opened = db.open(key).type;
		return opened != Error::Type::Locked;
	}));
	ASSERT_EQ(opened, Error::Type::None);
	EXPECT_EQ(db.get(Key{ 1, 1 }).bytes, Value(19, 24));
	EXPECT_EQ(db.get(Key{ 3, 3 }).bytes, QByteArray("last"));
	EXPECT_EQ(db.get(Key{ 4, 4 }).bytes, QByteArray("quiet"));
}

TEST(CacheDatabaseHandle, CloseAndWaitForCleanerComplete) {
	const auto folder = TempFolder();
	ASSERT_TRUE(QDir().mkpath(folder.file("5/sub")));
	// Names version 0 as current, which makes folder 5 a leftover for the cleaner.
	ASSERT_TRUE(WriteVersionValue(folder.path(), 0));
	auto db = Database(folder.path(), SmallSettings());
	db.open(MakeKey(12));
	auto waited = std::promise<void>();
	db.waitForCleaner([&] { waited.set_value(); });
	// The deletion runs in the background, so the folders are looked at after this wait.
	waited.get_future().wait();
	EXPECT_FALSE(QFile::exists(folder.file("5")));
	EXPECT_TRUE(QFile::exists(folder.file("0/binlog")));

	auto closed = std::promise<void>();
	db.close([&] { closed.set_value(); });
	closed.get_future().wait();
	auto error = std::promise<Error>();
	// A closed database still answers: the completion runs with an IO error and is not dropped.
	db.put(Key{ 1, 1 }, TaggedValue("x", 0), [&](Error e) {
		error.set_value(e);
	});
	EXPECT_EQ(error.get_future().get().type, Error::Type::IO);
}

class CleanerTest : public ::testing::Test {
protected:
	// A cleaner without a database, so it checks no value files.
	[[nodiscard]] Cleaner make(
			base::binary_guard &&guard,
			FnMut<void(Error)> done) const {
		return Cleaner(
			crl::weak_on_queue<DatabaseObject>(),
			folder.path(),
			QString(),
			std::move(guard),
			HelperTracker().start(),
			std::move(done));
	}

	// Runs one cleaner to its end. Both our half of the guard and the cleaner stay in scope until
	// the result arrives; without them the work would stop early and the wait would not end.
	Error clean() {
		auto [mine, theirs] = base::make_binary_guard();
		auto result = std::promise<Error>();
		auto cleaner = make(std::move(theirs), [&](Error e) {
			result.set_value(e);
		});
		return result.get_future().get();
	}

	TempFolder folder;
};

TEST_F(CleanerTest, DeletesEveryFolderButTheVersion) {
	for (const auto name : { "3", "4", "7", "x" }) {
		ASSERT_TRUE(QDir().mkpath(folder.file(name) + "/inner"));
		WriteAll(folder.file(name) + "/inner/file", "data");
	}
	// Version 7 is kept with its contents. The folder x goes as well, though its name is no
	// number.
	ASSERT_TRUE(WriteVersionValue(folder.path(), 7));
	const auto error = clean();
	EXPECT_EQ(error.type, Error::Type::None);
	EXPECT_TRUE(error.path.isEmpty());
	EXPECT_FALSE(QFile::exists(folder.file("3")));
	EXPECT_FALSE(QFile::exists(folder.file("4")));
	EXPECT_FALSE(QFile::exists(folder.file("x")));
	EXPECT_TRUE(QFile::exists(folder.file("7/inner/file")));
	EXPECT_TRUE(QFile::exists(folder.file("version")));
}

TEST_F(CleanerTest, WithoutVersionFileDeletesNothing) {
	ASSERT_TRUE(QDir().mkpath(folder.file("3")));
	const auto error = clean();
	// Without the file nothing tells which folder is current, so the cleaner reports the path it
	// could not read and leaves the folders.
	EXPECT_EQ(error.type, Error::Type::IO);
	EXPECT_EQ(error.path, folder.file("version"));
	EXPECT_TRUE(QFile::exists(folder.file("3")));
}

TEST_F(CleanerTest, LinkedFolderIsUnlinkedNotEmptied) {
	const auto outside = TempFolder();
	WriteAll(outside.file("precious"), "keep me");
	// Deleting through the link would empty a folder outside the cache; just the link itself may
	// go.
	ASSERT_TRUE(QFile::link(outside.path(), folder.file("4")));
	ASSERT_TRUE(WriteVersionValue(folder.path(), 0));
	EXPECT_EQ(clean().type, Error::Type::None);
	// isSymLink looks at the link itself, while QFile::exists would follow it to the target.
	EXPECT_FALSE(QFileInfo(folder.file("4")).isSymLink());
	EXPECT_EQ(ReadAll(outside.file("precious")), QByteArray("keep me"));
}

TEST_F(CleanerTest, DeadGuardStopsBeforeTheNextDeletion) {
	for (const auto name : { "1", "2", "3" }) {
		ASSERT_TRUE(QDir().mkpath(folder.file(name)));
	}
	ASSERT_TRUE(WriteVersionValue(folder.path(), 9));
	// Shared with the callback, which could run after the block below has ended.
	auto called = std::make_shared<std::atomic<bool>>(false);
	{
		auto [mine, theirs] = base::make_binary_guard();
		// The guard is dead before the cleaner starts, so its first check already stops it.
		mine = base::binary_guard();
		auto cleaner = make(std::move(theirs), [=](Error) { *called = true; });
	}
	// The cleaner's queue is gone with it; nothing was deleted.
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	EXPECT_TRUE(QFile::exists(folder.file("1")));
	EXPECT_TRUE(QFile::exists(folder.file("2")));
	EXPECT_TRUE(QFile::exists(folder.file("3")));
	EXPECT_FALSE(*called);
}

} // namespace
