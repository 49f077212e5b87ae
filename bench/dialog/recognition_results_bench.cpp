// The multiple result table of the code recognition tool over the running
// application's window: building it (construct, prepare, first show) for
// 1500 records and for 10,000 (1000 pictures with 10 codes each, five
// widgets a row); ms, the resident memory after the build (MiB), the
// longest event-loop turn of the build and of a scroll to the last row in
// kScrollSteps jumps, each to rows not seen before (ms).
#include "Dialog/content.h"
#include "Dialog/identify_images.h"
#include "Dialog/hover_event_table_widget.h"
#include "Dialog/show_multiple_result.h"
#include "MainWindow/main_widget.h"
#include "application/application.h"
#include "support/bench_program.h"
#include "support/bench_resident.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <thread>

namespace {

constexpr auto kScrollSteps = 20;

void BuildTable(benchmark::State &state) {
	const auto count = int(state.range(0));
	auto records = std::vector<Dialog::BarcodeResult>();
	for (auto i = 0; i != count; ++i) {
		records.push_back({
			QString("IMG_%1.jpg").arg(i / 10, 4, 10, QChar('0')),
			QString("https://example.com/item/%1").arg(i),
			(i % 3) ? 8192 : 512,
		});
	}
	auto peak = 0.;
	auto longest = 0.;
	auto scrolling = 0.;
	for (auto _ : state) {
		auto turn = QElapsedTimer();
		turn.start();
		auto body = object_ptr<Dialog::ShowMultipleResult>(
			Dialog::IdentifyParent(),
			records);
		const auto dialog = body.data();
		Dialog::show(std::move(body), Dialog::LayerOption::ReplaceAll);
		QCoreApplication::processEvents();
		longest = std::max(longest, turn.nsecsElapsed() / 1e6);
		peak = std::max(peak, Bench::ResidentMegabytes());
		state.PauseTiming();
		const auto bar = dialog->table()->verticalScrollBar();
		for (auto step = 1; step <= kScrollSteps; ++step) {
			turn.restart();
			bar->setValue(bar->maximum() * step / kScrollSteps);
			QCoreApplication::processEvents();
			scrolling = std::max(scrolling, turn.nsecsElapsed() / 1e6);
		}
		if (dialog->getCheckedRowCount() != std::min(count, 1000)) {
			state.SkipWithError("the rows were not all ticked");
		}
		Bench::HideDialog();
		state.ResumeTiming();
	}
	state.counters["longest_turn_ms"] = longest;
	state.counters["scroll_turn_ms"] = scrolling;
	state.counters["resident_MiB"] = peak;
}
BENCHMARK(BuildTable)
	->Arg(1500)
	->Arg(10000)
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->Iterations(3);

} // namespace

int main(int argc, char *argv[]) {
	qputenv("QT_QPA_PLATFORM", "offscreen");
	auto application = QApplication(argc, argv);
	auto folder = QTemporaryDir();
	Bench::UseWorkingFolder(folder.path());
	auto program = Bench::Program();
	if (!program.run()) {
		return 1;
	}
	Core::App().mainWidget()->window()->show();
	return Bench::Run(argc, argv);
}
