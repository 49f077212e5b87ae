/*
 * Lets cache tests drive the queue-bound database object as if it were synchronous. TestDatabase
 * posts a closure to the object's queue, blocks the calling thread on a promise, and returns what
 * the object's callback left in a local. SmallSettings and TestUnixClock supply the limits and the
 * time, while WaitFor polls for background work that has no callback to wait on. A TestDatabase
 * must not be driven from its own queue, because the wait would block the task it waits for.
 */
#pragma once

#include "storage/cache/storage_cache_database_object.h"

#include "storage_test_helpers.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace Tests::Storage {

using ::Storage::Cache::Error;
using ::Storage::Cache::Key;
using ::Storage::Cache::TaggedValue;
using ::Storage::Cache::details::DatabaseObject;
using ::Storage::Cache::details::Settings;

// Small limits, so bundles, pruning and compaction show with few records.
[[nodiscard]] inline Settings SmallSettings() {
	auto result = Settings();
	result.maxBundledRecords = 4;
	// One 16-byte bundle head plus four 48-byte records, 208 bytes, so a full bundle of
	// maxBundledRecords fits one block.
	result.readBlockSize = 16 + 4 * 48;
	result.maxDataSize = 1024;
	result.bundleFlushDelay = 50;
	result.staleRemoveChunk = 2;
	result.compactExcessThreshold = 0;
	result.compactChunkSize = 4;
	result.totalSizeLimit = 0;
	result.totalTimeLimit = 0;
	result.pruneDelay = 10;
	result.pruneCheckMaxDelay = 1000;
	return result;
}

// A wall clock that tests move by hand.
class TestUnixClock {
public:
	explicit TestUnixClock(int64 start = 1'600'000'000) : _now(start) {
	}
	[[nodiscard]] ::Storage::Cache::details::UnixTime source() {
		// The lambda captures this, not the current value: later set() and advance() calls are
		// seen, and the clock has to outlive every database using it.
		return [=] { return _now.load(); };
	}
	void set(int64 now) {
		_now = now;
	}
	void advance(int64 seconds) {
		_now += seconds;
	}
	[[nodiscard]] int64 now() const {
		return _now;
	}

private:
	std::atomic<int64> _now;

};

// Waits until `condition` holds; false after about five seconds.
template <typename Condition>
[[nodiscard]] bool WaitFor(Condition condition) {
	for (auto i = 0; i != 1000; ++i) {
		if (condition()) {
			return true;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	// One more check, for a condition that came true during the last sleep.
	return condition();
}

// The database object on its own queue, driven synchronously.
class TestDatabase {
public:
	TestDatabase(
		const QString &path,
		const Settings &settings,
		TestUnixClock *clock = nullptr)
	: _object(
		path,
		settings,
		clock ? clock->source() : ::Storage::Cache::details::UnixTime()) {
	}

	// Closing here keeps the next object on the same folder from racing
	// with this one's destruction on its queue.
	~TestDatabase() {
		// Background work ends before the close. The cleaner wait has no time limit, but the
		// compactor wait gives up after about five seconds and closes anyway.
		waitForCleaner();
		(void)WaitFor([&] { return !stats().compactorRunning; });
		close();
	}

	void waitForCleaner() {
		auto done = std::promise<void>();
		_object.with([&](DatabaseObject &object) {
			object.waitForCleaner([&] { done.set_value(); });
		});
		done.get_future().wait();
	}

	// Runs `method(object)` on the queue and waits for its result.
	template <typename Method>
	auto run(Method &&method) {
		using Result = decltype(method(std::declval<DatabaseObject&>()));
		auto promise = std::promise<Result>();
		auto future = promise.get_future();
		_object.with([&](DatabaseObject &object) {
			// A promise of void takes no value, so the two kinds of result need separate branches.
			if constexpr (std::is_void_v<Result>) {
				method(object);
				promise.set_value();
			} else {
				promise.set_value(method(object));
			}
		});
		return future.get();
	}

	Error open(const ::Storage::EncryptionKey &key) {
		return run([&](DatabaseObject &object) {
			auto result = Error();
			object.open(::Storage::EncryptionKey(key), [&](Error error) {
				result = error;
			});
			return result;
		});
	}
	void close() {
		run([](DatabaseObject &object) { object.close(nullptr); });
	}
	Error put(Key key, QByteArray bytes, uint8_t tag = 0) {
		return run([&](DatabaseObject &object) {
			// This placeholder tells a callback that never ran from a success. The callback has to
			// run before put returns, since it writes to a local of this closure.
			auto result = Error{ Error::Type::Locked, "not called" };
			object.put(key, TaggedValue(std::move(bytes), tag), [&](Error e) {
				result = e;
			});
			return result;
		});
	}
	Error remove(Key key) {
		return run([&](DatabaseObject &object) {
			auto result = Error{ Error::Type::Locked, "not called" };
			object.remove(key, [&](Error e) { result = e; });
			return result;
		});
	}
	TaggedValue get(Key key) {
		return run([&](DatabaseObject &object) {
			auto result = TaggedValue(QByteArray("not called"), 0xFF);
			object.getWithTag(key, [&](TaggedValue &&value) {
				result = std::move(value);
			});
			return result;
		});
	}
	DatabaseObject::Stats stats() {
		return run([](DatabaseObject &object) { return object.stats(); });
	}
	std::vector<DatabaseObject::Raw> raw(const std::vector<Key> &keys) {
		return run([&](DatabaseObject &object) {
			return object.getManyRaw(keys);
		});
	}

	crl::object_on_queue<DatabaseObject> &object() {
		return _object;
	}

private:
	crl::object_on_queue<DatabaseObject> _object;

};

[[nodiscard]] inline bool SameEntry(
		const DatabaseObject::Entry &a,
		const DatabaseObject::Entry &b) {
	return a.size == b.size
		&& a.checksum == b.checksum
		&& a.place == b.place
		&& a.tag == b.tag
		&& a.useTime == b.useTime;
}

[[nodiscard]] inline QByteArray Value(int index, int size) {
	auto result = QByteArray(size, Qt::Uninitialized);
	for (auto i = 0; i != size; ++i) {
		// The mask wraps to one byte, so contents are repeatable: Value(1, 3) holds 37, 48, 59.
		// Indices 256 apart give equal bytes.
		result[i] = char((index * 37 + i * 11) & 0xFF);
	}
	return result;
}

// Every regular file below `folder`.
[[nodiscard]] QStringList FilesBelow(const QString &folder);

} // namespace Tests::Storage
