// The sheet content viewer over the running application's window: opening
// it (construct, prepare with one table item per cell, first show) on a
// sheet already read, of 100,000 x 6, 10,000 x 50 and 100,000 x 50 cells;
// ms, the peak resident memory while it is open and the part of it the
// viewer added (MiB); run one sheet size per process for clean figures.
#include "Data/data_excel_document.h"
#include "Data/excel_book.h"
#include "Dialog/show_excel_content.h"
#include "MainWindow/main_widget.h"
#include "application/application.h"
#include "support/bench_program.h"
#include "support/bench_resident.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <memory>

namespace {

QTemporaryDir *Folder = nullptr;

[[nodiscard]] std::shared_ptr<Data::DataExcelDocument> Sheet(
		int rows,
		int columns) {
	const auto path = Folder->filePath(
		QString("sheet_%1x%2.xlsx").arg(rows).arg(columns));
	auto book = Data::ExcelBook(Data::ExcelBook::Kind::Xlsx);
	const auto sheet = book.addSheet("Sheet1");
	for (auto r = 0; r != rows; ++r) {
		for (auto c = 0; c != columns; ++c) {
			book.writeStr(sheet, r, c, r
				? QString("r%1 c%2").arg(r).arg(c)
				: QString("Column %1").arg(c));
		}
	}
	if (!book.save(path)) {
		return nullptr;
	}
	auto result = std::make_shared<Data::DataExcelDocument>(
		path,
		false,
		Core::Settings::Language::English);
	// The data selection dialog has read the sheet before it opens this.
	(void)result->sheetData(0);
	return result;
}

void OpenViewer(benchmark::State &state) {
	const auto workbook = Sheet(int(state.range(0)), int(state.range(1)));
	if (!workbook || workbook->sheetCount < 1) {
		state.SkipWithError("the workbook was not written");
		return;
	}
	auto peak = 0.;
	auto before = 0.;
	for (auto _ : state) {
		Bench::ResetPeakResident();
		// The first round's: later ones reuse what it freed.
		if (before == 0.) {
			before = Bench::ResidentMegabytes();
		}
		Dialog::show(
			object_ptr<Dialog::ShowExcelContent>(
				Core::App().mainWidget()->window(),
				workbook,
				0),
			Dialog::LayerOption::Overlay);
		QCoreApplication::processEvents();
		peak = std::max(peak, Bench::PeakResidentMegabytes());
		state.PauseTiming();
		Bench::HideDialog();
		state.ResumeTiming();
	}
	state.counters["peak_resident_MiB"] = peak;
	state.counters["viewer_MiB"] = peak - before;
}
BENCHMARK(OpenViewer)
	->Args({ 100000, 6 })
	->Args({ 10000, 50 })
	->Args({ 100000, 50 })
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->Iterations(2);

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
