// Every counted user action runs the find and the count of the usage event
// store on the main thread; this measures them, and the reporter's reads,
// against a table of 10,000 pending rows, with and without the index that
// the database creates on it.
#include "Data/data_event_tracking.h"
#include "Database/dao.h"
#include "Database/database.h"
#include "Database/sql_layer.h"
#include "core/settings.h"

#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr auto kRows = 10000;

// Fills the table on the first call only; the static reference then gives every benchmark the same
// connection and rows. Changes made by one benchmark, to rows or to the index, therefore stay for
// the next.
Database::Sql::Connection &Filled() {
	static auto dir = QTemporaryDir();
	static auto &result = [&]() -> Database::Sql::Connection & {
		// The folder has to be set before instance() is called, as the database opens under it.
		gWorkingDir = dir.path() + "/";
		auto &db = Database::Database::instance().handle();
		auto rows = std::vector<Database::Dao::EventTrackingRecord>(kRows);
		const auto today = QDate::currentDate();
		// Types repeat every 35 rows and dates every 30, while each value is unique. Row 100, for
		// example, is event30 with value100, dated 10 days ago.
		for (auto i = 0; i != kRows; ++i) {
			auto &row = rows[i];
			row.isAutoIncrement = true;
			row.cEventType = "event" + std::to_string(i % 35);
			row.cEventTypeName = "name" + std::to_string(i % 35);
			row.cLanguage = "English";
			row.cSystem = "Linux";
			row.cValue = "value" + std::to_string(i);
			row.cNumber = 1;
			row.cTime = today.addDays(-(i % 30)).toString(
				"yyyy-MM-dd").toStdString();
		}
		db.insertObjects("eventTrackingRecord", rows);
		return db;
	}();
	return result;
}

// Each benchmark calls this before its loop, because the table is shared and may still have, or
// lack, the index from the run before. IF EXISTS lets the drop pass when there is none.
void UseIndex(Database::Sql::Connection &db, bool use) {
	if (use) {
		Database::Database::CreateIndexes(db);
	} else {
		db.execute(
			"DROP INDEX IF EXISTS "
				+ Database::Sql::Quoted(Database::Database::kEventTrackingIndex),
			{});
	}
}

// The strings must be built just as Filled() builds them for row i, or a lookup by them finds no
// stored row. The time does not depend on i: it is Today() for any row.
Data::EventTrackingData Event(int i) {
	auto result = Data::EventTrackingData();
	result.eventType = QString("event%1").arg(i % 35);
	result.eventTypeName = QString("name%1").arg(i % 35);
	result.language = "English";
	result.system = "Linux";
	result.value = QString("value%1").arg(i);
	result.time = Data::EventTracking::Today();
	return result;
}

void BM_RecordRepeatedEvent(benchmark::State &state) {
	auto &db = Filled();
	UseIndex(db, state.range(0) != 0);
	const auto event = Event(kRows - 30); // a row of today
	// recordEvent works on the shared table, so its effect on the rows is still there for the
	// benchmarks registered below.
	for (auto _ : state) {
		benchmark::DoNotOptimize(Data::EventTracking::recordEvent(event));
	}
}
BENCHMARK(BM_RecordRepeatedEvent)
	->ArgName("index")
	->Arg(0)
	->Arg(1)
	->Unit(benchmark::kMicrosecond);

void BM_FindEvent(benchmark::State &state) {
	auto &db = Filled();
	UseIndex(db, state.range(0) != 0);
	const auto event = Event(kRows - 30);
	for (auto _ : state) {
		benchmark::DoNotOptimize(Data::EventTracking::findEventNumber(event));
	}
}
BENCHMARK(BM_FindEvent)
	->ArgName("index")
	->Arg(0)
	->Arg(1)
	->Unit(benchmark::kMicrosecond);

void BM_ReadLaterPassBatch(benchmark::State &state) {
	auto &db = Filled();
	UseIndex(db, state.range(0) != 0);
	for (auto _ : state) {
		// Made anew in each round, so every call starts with an empty list of ids.
		auto ids = std::vector<int32>();
		benchmark::DoNotOptimize(
			Data::EventTracking::eventTrackingDatas(ids, 100, true));
	}
}
BENCHMARK(BM_ReadLaterPassBatch)
	->ArgName("index")
	->Arg(0)
	->Arg(1)
	->Unit(benchmark::kMicrosecond);

// Same call as in the batch benchmark, but with -1 and false in place of 100 and true. Its time is
// reported in milliseconds, not microseconds.
void BM_ReadFirstPass(benchmark::State &state) {
	auto &db = Filled();
	UseIndex(db, state.range(0) != 0);
	for (auto _ : state) {
		auto ids = std::vector<int32>();
		benchmark::DoNotOptimize(
			Data::EventTracking::eventTrackingDatas(ids, -1, false));
	}
}
BENCHMARK(BM_ReadFirstPass)
	->ArgName("index")
	->Arg(0)
	->Arg(1)
	->Unit(benchmark::kMillisecond);

} // namespace
