/*
 * Times the encrypted storage at two levels: whole 10 MiB files written and read through File, and
 * a DatabaseObject living on its own crl queue. Calls on that object go through Sync, which blocks
 * the benchmark thread until the queue has run them, so results can be read right after.
 * WriteLargeLog prepares a binlog on disk that open() then replays under the same BenchKey. The
 * last two benchmarks send the same gets with and without compaction and report their latencies
 * through CountGets.
 */
#include "storage/cache/storage_cache_database_object.h"
#include "storage/storage_encrypted_file.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <future>

namespace {

using namespace Storage::Cache;
using namespace Storage::Cache::details;
using Storage::EncryptionKey;
using Storage::File;

constexpr auto kTenMiB = 10 * 1024 * 1024;
constexpr auto kOneMiB = 1024 * 1024;

// Deterministic, so a file written under one call's result can be opened with another's.
EncryptionKey BenchKey() {
	auto bytes = std::vector<uchar>(EncryptionKey::kSize);
	for (auto i = 0; i != EncryptionKey::kSize; ++i) {
		bytes[i] = uchar(i * 13 + 1);
	}
	return EncryptionKey(std::move(bytes));
}

// The non-const data() detaches a shared array, so writes through the span don't reach its other
// copies. The span owns nothing: the array must outlive it and keep its size.
gsl::span<uchar> AsSpan(QByteArray &bytes) {
	return gsl::span<uchar>(
		reinterpret_cast<uchar*>(bytes.data()),
		std::size_t(bytes.size()));
}

// Runs `method(object)` on the database queue and waits for it.
template <typename Method>
void Sync(crl::object_on_queue<DatabaseObject> &db, Method &&method) {
	// The queued lambda uses these locals by reference, which holds only because this function
	// waits for it. Called from a task on the same queue, it would wait for work that can't start.
	auto done = std::promise<void>();
	db.with([&](DatabaseObject &object) {
		method(object);
		done.set_value();
	});
	done.get_future().wait();
}

void BM_EncryptedValueWrite(benchmark::State &state) {
	QTemporaryDir dir;
	const auto key = BenchKey();
	const auto path = dir.path() + "/value";
	auto plain = QByteArray(kTenMiB, 'v');
	for (auto _ : state) {
		// write() gets a mutable span, so it works on a copy and plain stays as it was. The 10 MiB
		// are copied when AsSpan detaches, inside the measured time.
		auto bytes = plain;
		auto file = File();
		if (file.open(path, File::Mode::Create, key) != File::Result::Success
			|| !file.write(AsSpan(bytes))) {
			state.SkipWithError("write failed");
			break;
		}
	}
	state.SetBytesProcessed(state.iterations() * kTenMiB);
}
BENCHMARK(BM_EncryptedValueWrite)->Unit(benchmark::kMillisecond);

void BM_EncryptedValueRead(benchmark::State &state) {
	QTemporaryDir dir;
	const auto key = BenchKey();
	const auto path = dir.path() + "/value";
	{
		// The scope destroys the writing File before the loop opens the same path for reading.
		auto bytes = QByteArray(kTenMiB, 'v');
		auto file = File();
		if (file.open(path, File::Mode::Create, key) != File::Result::Success
			|| !file.write(AsSpan(bytes))) {
			state.SkipWithError("write failed");
			return;
		}
	}
	auto bytes = QByteArray(kTenMiB, 0);
	for (auto _ : state) {
		auto file = File();
		if (file.open(path, File::Mode::Read, key) != File::Result::Success
			|| file.read(AsSpan(bytes)) != std::size_t(kTenMiB)) {
			state.SkipWithError("read failed");
			break;
		}
	}
	state.SetBytesProcessed(state.iterations() * kTenMiB);
}
BENCHMARK(BM_EncryptedValueRead)->Unit(benchmark::kMillisecond);

// A version folder whose log holds `count` time-stamped store records,
// every key stored `repeats` times.
void WriteLargeLog(const QString &base, int count, int repeats = 1) {
	// base must end in a slash, as the version folder's name is appended to it directly.
	QDir().mkpath(base + "0");
	auto header = BasicHeader();
	header.flags = BasicHeader::kTrackEstimatedTime;
	header.systemTime = 1'600'000'000;
	auto bytes = QByteArray(
		reinterpret_cast<const char*>(&header),
		sizeof(header));
	bytes.reserve(int(sizeof(header) + repeats * count * sizeof(StoreWithTime)));
	for (auto j = 0; j != repeats * count; ++j) {
		// With count = 100'000 and repeats = 3, records 5, 100'005 and 200'005 all get i = 5 and
		// so the same key, and the later ones supersede the earlier.
		const auto i = j % count;
		auto record = StoreWithTime();
		record.size = PackEntrySize(1000 + (i % 1000));
		// Three bytes hold the index, low byte first: 99'999 is 0x01869F and gives 9F, 86, 01. Up
		// to 2^24 keys each have a place of their own.
		record.place[0] = uchar(i);
		record.place[1] = uchar(i >> 8);
		record.place[2] = uchar(i >> 16);
		record.checksum = uint32(i);
		record.key = Key{ uint64(i) * 7919, uint64(i) };
		record.timeRelative = 1'600'000'000 + uint64(i / 100);
		record.timeSystem = 1'600'000'000 + uint32(i / 100);
		bytes.append(reinterpret_cast<const char*>(&record), sizeof(record));
	}
	auto file = File();
	if (file.open(base + "0/binlog", File::Mode::Create, BenchKey())
			!= File::Result::Success
		|| !file.write(AsSpan(bytes))) {
		// There is no benchmark state here to carry an error, so a failed write ends the process.
		std::abort();
	}
}

Settings QuietSettings() {
	auto result = Settings();
	// Nothing but the replay itself: no pruning or compaction starts.
	result.totalSizeLimit = 0;
	result.totalTimeLimit = 0;
	result.compactExcessThreshold = 0;
	return result;
}

void BM_OpenLogOf100kStores(benchmark::State &state) {
	QTemporaryDir dir;
	const auto base = dir.path() + '/';
	WriteLargeLog(base, 100'000);
	for (auto _ : state) {
		// Replay, stats and close are all timed. The log is closed again each time because the
		// next iteration opens the same folder.
		auto db = crl::object_on_queue<DatabaseObject>(base, QuietSettings());
		auto entries = int64();
		Sync(db, [&](DatabaseObject &object) {
			object.open(BenchKey(), nullptr);
			entries = object.stats().entries;
			object.close(nullptr);
		});
		if (entries != 100'000) {
			state.SkipWithError("replay lost entries");
			break;
		}
	}
}
BENCHMARK(BM_OpenLogOf100kStores)->Unit(benchmark::kMillisecond);

void BM_PutGet1MiB(benchmark::State &state) {
	QTemporaryDir dir;
	auto db = crl::object_on_queue<DatabaseObject>(
		dir.path() + '/',
		QuietSettings());
	Sync(db, [&](DatabaseObject &object) {
		object.open(BenchKey(), nullptr);
	});
	auto round = uint64();
	const auto value = QByteArray(kOneMiB, 'p');
	for (auto _ : state) {
		auto ok = false;
		// Keys cycle through 16 values, so from round 17 on a put replaces an older one: rounds 1
		// and 17 both use { 1, 1 }, with different first bytes.
		const auto key = Key{ 1, ++round % 16 };
		auto bytes = value;
		bytes[0] = char(round);
		Sync(db, [&](DatabaseObject &object) {
			object.put(key, TaggedValue(std::move(bytes), 0), nullptr);
			// The callback writes to a local of this iteration, so it has to run before Sync
			// returns. If it hasn't, ok is still false and the run is reported as failed.
			object.getWithTag(key, [&](TaggedValue &&got) {
				ok = (got.bytes.size() == kOneMiB);
			});
		});
		if (!ok) {
			state.SkipWithError("value lost");
			break;
		}
	}
	state.SetBytesProcessed(state.iterations() * 2 * kOneMiB);
}
BENCHMARK(BM_PutGet1MiB)->Unit(benchmark::kMillisecond);

// On a shared machine the slowest get is mostly the scheduler's: the
// 99th and 99.9th percentiles show what the cache does.
void CountGets(benchmark::State &state, std::vector<double> &spent) {
	std::sort(spent.begin(), spent.end());
	const auto at = [&](double share) {
		// With 250 samples 0.99 gives index 247 and 0.999 gives 249, the last one, so with few
		// gets p999 equals the slowest. An empty list, as when no get was needed, gives 0.
		return spent.empty()
			? 0.
			: spent[std::min(spent.size() - 1, std::size_t(share * spent.size()))];
	};
	state.counters["slowest_get_ms"] = spent.empty() ? 0. : spent.back();
	state.counters["p99_get_ms"] = at(0.99);
	state.counters["p999_get_ms"] = at(0.999);
	state.counters["gets"] = double(spent.size());
}

// Compacts 100k keys with about 8 MiB of excess and measures how long a
// read waits meanwhile: in all, and before it starts on the database's
// queue, behind what the compactor put there.
void BM_Compact100kKeys(benchmark::State &state) {
	using Clock = std::chrono::steady_clock;
	const auto ms = [](Clock::duration duration) {
		return std::chrono::duration<double, std::milli>(duration).count();
	};
	auto spent = std::vector<double>();
	auto slowestWait = 0.;
	for (auto _ : state) {
		state.PauseTiming();
		QTemporaryDir dir;
		const auto base = dir.path() + '/';
		// 200k superseded records: about 9 MiB of excess.
		WriteLargeLog(base, 100'000, 3);
		auto settings = QuietSettings();
		settings.compactExcessThreshold = 8 * 1024 * 1024;
		state.ResumeTiming();

		// Declared after dir, so the database is destroyed before its folder is removed.
		auto db = crl::object_on_queue<DatabaseObject>(base, settings);
		auto running = true;
		Sync(db, [&](DatabaseObject &object) {
			object.open(BenchKey(), nullptr);
			// Read in the same task as open(), so the loop below is skipped if no compaction is
			// running by then.
			running = object.stats().compactorRunning;
		});
		while (running) {
			const auto start = Clock::now();
			auto started = start;
			Sync(db, [&](DatabaseObject &object) {
				started = Clock::now();
				// The log holds no such key: i = 5 was stored as { 39595, 5 }, from 5 * 7919. Each
				// get is a lookup that finds nothing.
				object.getWithTag(Key{ 5, 5 }, nullptr);
				running = object.stats().compactorRunning;
			});
			// The whole round trip, waking this thread included, while started - start is just the
			// wait in the queue.
			spent.push_back(ms(Clock::now() - start));
			slowestWait = std::max(slowestWait, ms(started - start));
		}
		state.PauseTiming();
		Sync(db, [&](DatabaseObject &object) { object.close(nullptr); });
		state.ResumeTiming();
	}
	CountGets(state, spent);
	state.counters["slowest_queue_wait_ms"] = slowestWait;
}
BENCHMARK(BM_Compact100kKeys)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer of the one above: the same gets on the same database for as
// long, with no compaction. What the slowest get waits here is the
// machine's, not the cache's.
void BM_GetWhileIdle100kKeys(benchmark::State &state) {
	using Clock = std::chrono::steady_clock;
	const auto ms = [](Clock::duration duration) {
		return std::chrono::duration<double, std::milli>(duration).count();
	};
	constexpr auto kFor = std::chrono::milliseconds(1500);
	auto spent = std::vector<double>();
	for (auto _ : state) {
		state.PauseTiming();
		QTemporaryDir dir;
		const auto base = dir.path() + '/';
		WriteLargeLog(base, 100'000, 3);
		auto db = crl::object_on_queue<DatabaseObject>(base, QuietSettings());
		Sync(db, [&](DatabaseObject &object) {
			object.open(BenchKey(), nullptr);
		});
		state.ResumeTiming();
		// The timed part lasts about 1500 ms whatever the gets cost, so the counters are the
		// result here, not the benchmark's time.
		const auto till = Clock::now() + kFor;
		while (Clock::now() < till) {
			const auto start = Clock::now();
			Sync(db, [&](DatabaseObject &object) {
				object.getWithTag(Key{ 5, 5 }, nullptr);
				(void)object.stats();
			});
			spent.push_back(ms(Clock::now() - start));
		}
		state.PauseTiming();
		Sync(db, [&](DatabaseObject &object) { object.close(nullptr); });
		state.ResumeTiming();
	}
	CountGets(state, spent);
}
BENCHMARK(BM_GetWhileIdle100kKeys)
	->Unit(benchmark::kMillisecond)
	->Iterations(3);

} // namespace

BENCHMARK_MAIN();
