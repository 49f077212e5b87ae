// The first use of the local database pays the cipher's key derivation;
// this measures what start-up would wait for if it opened the file itself.
#include "Database/dao.h"
#include "Database/database.h"
#include "Database/sql_layer.h"

#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_OpenAndFirstRead(benchmark::State &state) {
	auto dir = QTemporaryDir();
	const auto path = dir.path() + "/editor.db";
	Database::Database::Open(path, "qultrabe").reset();
	for (auto _ : state) {
		auto db = Database::Sql::Connection(path, "qultrabe");
		benchmark::DoNotOptimize(
			db.getFirstObject<Database::Dao::Label>("label"));
	}
}
BENCHMARK(BM_OpenAndFirstRead)->Unit(benchmark::kMillisecond);

void BM_SelectOneOfManyRows(benchmark::State &state) {
	auto dir = QTemporaryDir();
	auto db = Database::Database::Open(dir.path() + "/editor.db", "qultrabe");
	auto rows = std::vector<Database::Dao::EventTrackingRecord>(10000);
	for (auto i = 0; i != int(rows.size()); ++i) {
		rows[i].isAutoIncrement = true;
		rows[i].cValue = "value" + std::to_string(i);
	}
	db->insertObjects("eventTrackingRecord", rows);
	for (auto _ : state) {
		benchmark::DoNotOptimize(
			db->getFirstObject<Database::Dao::EventTrackingRecord>(
				"eventTrackingRecord",
				Database::Sql::Col("cValue") == std::string("value9999")));
	}
}
BENCHMARK(BM_SelectOneOfManyRows)->Unit(benchmark::kMicrosecond);

} // namespace
