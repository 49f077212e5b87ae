// Opening a workbook and reading one sheet as text, the way the data
// selection dialog and the editing scene do. Peak RSS is the process's:
// run one benchmark per process (--benchmark_filter) to see its own.
#include "Data/data_excel_document.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

namespace {

[[nodiscard]] double PeakRssMiB() {
	auto usage = rusage();
	getrusage(RUSAGE_SELF, &usage);
	return double(usage.ru_maxrss) / 1024.;
}

[[nodiscard]] QTemporaryDir &Folder() {
	static auto result = QTemporaryDir();
	return result;
}

// The writer keeps a whole book in memory; a child process writes it, so
// the peak RSS measured here is the reader's.
template <typename Write>
void WriteInChild(Write write) {
	const auto child = fork();
	if (!child) {
		write();
		_exit(0);
	}
	auto status = 0;
	waitpid(child, &status, 0);
}

// 1000 rows of 100 columns, texts and numbers in turn.
void WriteWideBook(const QString &path) {
	const auto workbook = workbook_new(path.toUtf8().constData());
	const auto sheet = workbook_add_worksheet(workbook, nullptr);
	for (auto row = 0; row != 1000; ++row) {
		for (auto column = 0; column != 100; ++column) {
			if (column % 2) {
				worksheet_write_number(
					sheet,
					row,
					lxw_col_t(column),
					row * 100. + column + 0.5,
					nullptr);
			} else {
				const auto text = QString("R%1C%2").arg(row).arg(column);
				worksheet_write_string(
					sheet,
					row,
					lxw_col_t(column),
					text.toUtf8().constData(),
					nullptr);
			}
		}
	}
	workbook_close(workbook);
}

// A header row, then 100,000 rows of six kinds of cells.
void WriteLongBook(const QString &path) {
	const auto workbook = workbook_new(path.toUtf8().constData());
	const auto sheet = workbook_add_worksheet(workbook, nullptr);
	const char *header[] = {
		"Item",
		"Number",
		"Address",
		"Quarter",
		"Date",
		"Text",
	};
	for (auto column = 0; column != 6; ++column) {
		worksheet_write_string(sheet, 0, lxw_col_t(column), header[column], nullptr);
	}
	auto write = [&](int row, int column, const QString &text) {
		worksheet_write_string(
			sheet,
			lxw_row_t(row),
			lxw_col_t(column),
			text.toUtf8().constData(),
			nullptr);
	};
	for (auto i = 1; i <= 100000; ++i) {
		write(i, 0, QString("Item %1").arg(i, 5, 10, QChar('0')));
		worksheet_write_number(sheet, lxw_row_t(i), 1, 100000000. + i, nullptr);
		write(i, 2, QString("https://example.com/items/%1").arg(i));
		worksheet_write_number(sheet, lxw_row_t(i), 3, i * 0.25, nullptr);
		write(i, 4, QDate(2024, 1, 1).addDays(i % 3650).toString("yyyy-MM-dd"));
		write(i, 5, QString::fromUtf8("ünïcødé 中文"));
	}
	workbook_close(workbook);
}

[[nodiscard]] QString Book(const QString &name, void (*write)(const QString&)) {
	const auto path = Folder().filePath(name);
	if (!QFile::exists(path)) {
		WriteInChild([&] { write(path); });
	}
	return path;
}

void ReadBook(benchmark::State &state, const QString &path) {
	auto rows = 0;
	for (auto _ : state) {
		auto document = Data::DataExcelDocument(
			path,
			false,
			Core::Settings::Language::English);
		const auto &sheet = document.sheetData(0);
		rows = sheet.rowCount;
		benchmark::DoNotOptimize(sheet.rows.data());
	}
	state.counters["rows"] = rows;
	state.counters["rows_per_second"] = benchmark::Counter(
		double(rows) * state.iterations(),
		benchmark::Counter::kIsRate);
	state.counters["peak_rss_MiB"] = PeakRssMiB();
}

void BM_Read1000x100(benchmark::State &state) {
	ReadBook(state, Book("wide.xlsx", WriteWideBook));
}
BENCHMARK(BM_Read1000x100)->Unit(benchmark::kMillisecond);

void BM_Read100001x6(benchmark::State &state) {
	ReadBook(state, Book("long.xlsx", WriteLongBook));
}
BENCHMARK(BM_Read100001x6)->Unit(benchmark::kMillisecond);

} // namespace
