// The data selection dialog over the running application's window: from
// its construction to the first sheet loaded (shown, prepared, the first
// load's step run and its blocking ended), on 100,001 x 6, 1,000,001 x 6
// and 1,000 x 100 sheets written as the workbook reading benchmark writes
// them. "kept" 0 opens the workbook anew, so the sheet is read as the user
// waits; 1 has the sheet read before, which leaves the dialog's own
// share. ms, the peak resident memory (MiB) and the longest event-loop
// turn meanwhile (ms); run one case per process (--benchmark_filter) for
// clean memory figures.
//
// Then the column rows and the live preview: one batch of 8 rows (the
// goal is a 16 ms frame), the select-all box on 100 columns until the
// preview is refreshed, the first 8 rows and the longest event-loop turn
// of a 300-column sheet, and the time from the last column edit to the
// preview painted for the first 1,000 rows of a 100,000 x 6 sheet, with
// the longest main-thread stall meanwhile (the edit's 80 ms wait
// included).
#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Dialog/select_data.h"
#include "MainWindow/main_widget.h"
#include "application/application.h"
#include "support/bench_program.h"
#include "support/bench_resident.h"
#include "support/bench_workbooks.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>

#include <algorithm>
#include <memory>
#include <utility>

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

// Runs the event loop until `done`, timing each turn: (total, longest).
template <typename Done>
[[nodiscard]] std::pair<double, double> Turns(Done &&done) {
	auto total = QElapsedTimer();
	total.start();
	auto longest = 0.;
	while (!done()) {
		auto turn = QElapsedTimer();
		turn.start();
		QCoreApplication::processEvents();
		longest = std::max(longest, turn.nsecsElapsed() / 1e6);
	}
	return { total.nsecsElapsed() / 1e6, longest };
}

// rows 0: the 1,000 x 100 sheet.
void FirstSheet(benchmark::State &state) {
	const auto rows = int(state.range(0));
	const auto path = rows ? LongBook(rows) : WideBook();
	const auto kept = (state.range(1) != 0);
	const auto readBefore = kept ? Open(path) : nullptr;
	if (readBefore) {
		(void)readBefore->sheetData(0);
	}
	auto peak = 0.;
	auto longest = 0.;
	for (auto _ : state) {
		state.PauseTiming();
		const auto document = kept ? readBefore : Open(path);
		Bench::ResetPeakResident();
		state.ResumeTiming();
		auto turn = QElapsedTimer();
		turn.start();
		auto body = object_ptr<Dialog::SelectData>(
			document,
			std::make_shared<Data::DataExcelSelected>(),
			nullptr,
			nullptr,
			Core::App().mainWidget()->window(),
			false);
		const auto dialog = body.data();
		Dialog::show(std::move(body), Dialog::LayerOption::ReplaceAll);
		// Made and shown: the first turn the user waits through.
		longest = std::max(longest, turn.nsecsElapsed() / 1e6);
		const auto [all, slowest] = Turns([&] {
			return !dialog->busy() && dialog->loadingDepth() == 0;
		});
		longest = std::max(longest, slowest);
		state.PauseTiming();
		peak = std::max(peak, Bench::PeakResidentMegabytes());
		if (document->sheetData(0).rowCount < 1000) {
			state.SkipWithError("the sheet was not read");
		}
		Bench::HideDialog();
		state.ResumeTiming();
	}
	state.counters["peak_resident_MiB"] = peak;
	state.counters["longest_turn_ms"] = longest;
}
BENCHMARK(FirstSheet)
	->ArgNames({ "rows", "kept" })
	->Args({ 100000, 0 })
	->Args({ 100000, 1 })
	->Args({ 1000000, 0 })
	->Args({ 0, 0 })
	->Args({ 0, 1 })
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->Iterations(3);

[[nodiscard]] QString ColumnsBook(int columns) {
	const auto path = Folder->filePath(QString("cols-%1.xlsx").arg(columns));
	Bench::WriteColumns(path, columns, 5);
	return path;
}

[[nodiscard]] Dialog::SelectData *ShowSettled(
		const std::shared_ptr<Data::DataExcelDocument> &document) {
	auto body = object_ptr<Dialog::SelectData>(
		document,
		std::make_shared<Data::DataExcelSelected>(),
		nullptr,
		nullptr,
		Core::App().mainWidget()->window(),
		false);
	const auto dialog = body.data();
	Dialog::show(std::move(body), Dialog::LayerOption::ReplaceAll);
	while (dialog->busy()
		|| dialog->loadingDepth() > 0
		|| dialog->lastFinishedGeneration() != dialog->previewGeneration()) {
		QCoreApplication::processEvents();
	}
	return dialog;
}

// The rows of a sheet built again: the first batch, and the whole build.
void ColumnRows(benchmark::State &state) {
	const auto document = Open(ColumnsBook(int(state.range(0))));
	const auto dialog = ShowSettled(document);
	auto first = 0., longest = 0.;
	for (auto _ : state) {
		auto timer = QElapsedTimer();
		timer.start();
		dialog->loadSheet(0, document->sheetData(0));
		auto firstDone = false;
		const auto [all, turn] = Turns([&] {
			if (!firstDone
				&& dialog->findColumnSelectionRow(7) != nullptr) {
				firstDone = true;
				first = std::max(first, timer.nsecsElapsed() / 1e6);
			}
			return dialog->blockingCount() == 0;
		});
		longest = std::max(longest, turn);
		state.SetIterationTime(all / 1000.);
	}
	state.counters["first_8_rows_ms"] = first;
	state.counters["longest_turn_ms"] = longest;
	Bench::HideDialog();
}
BENCHMARK(ColumnRows)
	->ArgNames({ "columns" })
	->Arg(8)
	->Arg(300)
	->Unit(benchmark::kMillisecond)
	->UseManualTime()
	->Iterations(3);

// The select-all box on 100 columns: 13 batches, then one preview.
void SelectAll(benchmark::State &state) {
	const auto document = Open(WideBook());
	const auto dialog = ShowSettled(document);
	auto longest = 0.;
	for (auto _ : state) {
		state.PauseTiming();
		// From one checked column, as the first load leaves it.
		dialog->startBulkColumnSelectionUpdate({}, false);
		for (auto column = 1; column != 100; ++column) {
			dialog->clearButtonsFromColumn(column, Dialog::ButtonType::All);
		}
		dialog->checkAllCheckBox();
		(void)Turns([&] {
			return dialog->lastFinishedGeneration()
				== dialog->previewGeneration();
		});
		state.ResumeTiming();
		dialog->checkAllBox()->click();
		const auto [all, turn] = Turns([&] {
			return !dialog->busy()
				&& dialog->lastFinishedGeneration()
					== dialog->previewGeneration();
		});
		longest = std::max(longest, turn);
		if (dialog->checkedColumnOrder().size() != 100) {
			state.SkipWithError("not every column was checked");
		}
	}
	state.counters["longest_turn_ms"] = longest;
	Bench::HideDialog();
}
BENCHMARK(SelectAll)
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->Iterations(3);

// A column edit on a 100,000 x 6 sheet until its preview is painted.
void PreviewAfterEdit(benchmark::State &state) {
	const auto document = Open(LongBook(100000));
	(void)document->sheetData(0);
	const auto dialog = ShowSettled(document);
	auto longest = 0.;
	auto column = 1;
	for (auto _ : state) {
		const auto checked = !dialog->columnChecked()[column];
		if (checked) {
			dialog->addColTypeToColumn(column, {});
		} else {
			dialog->clearButtonsFromColumn(column, Dialog::ButtonType::All);
		}
		dialog->setColumnChecked(column, checked);
		dialog->schedulePreviewRefresh(80, true);
		const auto [all, turn] = Turns([&] {
			return !dialog->busy()
				&& dialog->lastFinishedGeneration()
					== dialog->previewGeneration();
		});
		if (const auto widget = dialog->previewWidget()) {
			widget->repaint();
		}
		longest = std::max(longest, turn);
		column = (column % 5) + 1;
	}
	state.counters["longest_stall_ms"] = longest;
	Bench::HideDialog();
}
BENCHMARK(PreviewAfterEdit)
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->Iterations(5);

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
