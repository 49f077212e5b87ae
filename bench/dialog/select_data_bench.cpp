// The data selection dialog over the running application's window: from
// its construction to the first sheet loaded (shown, prepared, the first
// load's step run and its blocking ended), on 100,001 x 6 and 1,000 x 100
// sheets written as the workbook reading benchmark writes them. "read"
// opens the workbook anew, so the sheet is read on the main thread as the
// user waits; "kept" has the sheet read before, which leaves the
// dialog's own share. ms and the peak resident memory (MiB); run one case
// per process (--benchmark_filter) for clean memory figures.
#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Dialog/select_data.h"
#include "MainWindow/main_widget.h"
#include "core/application.h"
#include "support/bench_program.h"
#include "support/bench_resident.h"
#include "support/bench_workbooks.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <memory>

namespace {

QTemporaryDir *Folder = nullptr;

[[nodiscard]] QString LongBook(int rows) {
	const auto path = Folder->filePath(QString("rows-%1.xlsx").arg(rows));
	Bench::WriteRows(path, rows);
	return path;
}

[[nodiscard]] QString WideBook() {
	const auto path = Folder->filePath("wide.xlsx");
	Bench::WriteWideBook(path);
	return path;
}

[[nodiscard]] std::shared_ptr<Data::DataExcelDocument> Open(
		const QString &path) {
	return std::make_shared<Data::DataExcelDocument>(
		path,
		false,
		Core::Settings::Language::English);
}

void FirstSheet(benchmark::State &state) {
	const auto path = state.range(0) ? WideBook() : LongBook(100000);
	const auto kept = (state.range(1) != 0);
	const auto readBefore = kept ? Open(path) : nullptr;
	if (readBefore) {
		(void)readBefore->sheetData(0);
	}
	auto peak = 0.;
	for (auto _ : state) {
		state.PauseTiming();
		const auto document = kept ? readBefore : Open(path);
		Bench::ResetPeakResident();
		state.ResumeTiming();
		auto body = object_ptr<Dialog::SelectData>(
			document,
			std::make_shared<Data::DataExcelSelected>(),
			nullptr,
			nullptr,
			Core::App().mainWidget()->window(),
			false);
		const auto dialog = body.data();
		Dialog::show(std::move(body), Dialog::LayerOption::ReplaceAll);
		while (dialog->busy() || dialog->loadingDepth() > 0) {
			QCoreApplication::processEvents();
		}
		state.PauseTiming();
		peak = std::max(peak, Bench::PeakResidentMegabytes());
		if (document->sheetData(0).rowCount < 1000) {
			state.SkipWithError("the sheet was not read");
		}
		Bench::HideDialog();
		state.ResumeTiming();
	}
	state.counters["peak_resident_MiB"] = peak;
}
BENCHMARK(FirstSheet)
	->ArgNames({ "wide", "kept" })
	->Args({ 0, 0 })
	->Args({ 0, 1 })
	->Args({ 1, 0 })
	->Args({ 1, 1 })
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->Iterations(3);

} // namespace

int main(int argc, char *argv[]) {
	qputenv("QT_QPA_PLATFORM", "offscreen");
	auto application = QApplication(argc, argv);
	auto folder = QTemporaryDir();
	Folder = &folder;
	return Bench::RunOverMainWindow(
		argc,
		argv,
		folder.path(),
		QSize(1400, 900));
}
