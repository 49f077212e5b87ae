// Opening a workbook and reading one sheet as text, the way the data
// selection dialog and the editing scene do. Peak RSS is the process's:
// run one benchmark per process (--benchmark_filter) to see its own.
// bench/data/excel_read_peer.py runs them so, on books that openpyxl
// writes, beside openpyxl's own reader.
#include "Data/data_excel_document.h"
#include "Data/excel_book.h"
#include "support/bench_workbooks.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

namespace {

using Bench::WriteRows;
using Bench::WriteWideBook;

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

// 100,000 rows, strings shared.
void WriteLongBook(const QString &path) {
	WriteRows(path, 100000, false);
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

// The book of `rows` rows: the peer script's from TAVRIO_BENCH_BOOKS, or
// one written here.
[[nodiscard]] QString RowsBook(int rows) {
	const auto name = QString("rows-%1.xlsx").arg(rows);
	const auto folder = qEnvironmentVariable("TAVRIO_BENCH_BOOKS");
	if (!folder.isEmpty()) {
		return folder + '/' + name;
	}
	const auto path = Folder().filePath(name);
	if (!QFile::exists(path)) {
		WriteInChild([&] { WriteRows(path, rows); });
	}
	return path;
}

// The header row and `rows` more.
void BM_ReadRows(benchmark::State &state) {
	const auto rows = int(state.range(0));
	const auto path = RowsBook(rows);
	ReadBook(state, path);
	if (state.counters["rows"] != rows + 1) {
		state.SkipWithError("the sheet was not read whole");
	}
}
BENCHMARK(BM_ReadRows)
	->Arg(10000)
	->Arg(100000)
	->Arg(250000)
	->Arg(1000000)
	->Unit(benchmark::kMillisecond);

// The reader before the byte scanner: the full XML reader, with the cells
// placed into rows as the document did then. Its 64 MiB limit on sheet
// XML refuses the larger books.
void BM_ReadRowsXmlReader(benchmark::State &state) {
	const auto path = RowsBook(int(state.range(0)));
	auto rows = 0;
	for (auto _ : state) {
		auto book = Data::ExcelBook(Data::ExcelBook::Kind::Xlsx);
		book.setParser(Data::ExcelBook::Parser::XmlReader);
		struct Placed {
			int row = 0;
			int column = 0;
			QString text;
		};
		auto cells = std::vector<Placed>();
		auto lastRow = -1;
		auto lastColumn = -1;
		const auto read = book.load(path)
			&& book.readSheet(0, [&](const Data::ExcelBook::Cell &cell) {
				lastRow = std::max(lastRow, cell.row);
				lastColumn = std::max(lastColumn, cell.column);
				cells.push_back({ cell.row, cell.column, cell.text });
				return true;
			});
		auto sheet = std::vector<std::vector<QString>>();
		if (read) {
			sheet.assign(lastRow + 1, std::vector<QString>(lastColumn + 1));
			for (auto &cell : cells) {
				sheet[cell.row][cell.column] = std::move(cell.text);
			}
		}
		rows = int(sheet.size());
		benchmark::DoNotOptimize(sheet.data());
	}
	state.counters["rows"] = rows;
	state.counters["rows_per_second"] = benchmark::Counter(
		double(rows) * state.iterations(),
		benchmark::Counter::kIsRate);
	state.counters["peak_rss_MiB"] = PeakRssMiB();
}
BENCHMARK(BM_ReadRowsXmlReader)
	->Arg(10000)
	->Arg(100000)
	->Arg(250000)
	->Arg(1000000)
	->Unit(benchmark::kMillisecond);

void BM_Read1000x100(benchmark::State &state) {
	ReadBook(state, Book("wide.xlsx", WriteWideBook));
}
BENCHMARK(BM_Read1000x100)->Unit(benchmark::kMillisecond);

void BM_Read100001x6(benchmark::State &state) {
	ReadBook(state, Book("long.xlsx", WriteLongBook));
}
BENCHMARK(BM_Read100001x6)->Unit(benchmark::kMillisecond);

} // namespace
