// The multiple result table of the code recognition tool over the running
// application's window: building it (construct, prepare, first show) for
// 1500 records and for 10,000 (1000 pictures with 10 codes each, five
// widgets a row); ms, and the resident memory after the build (MiB).
#include "Dialog/content.h"
#include "Dialog/identify_images.h"
#include "Dialog/show_multiple_result.h"
#include "MainWindow/main_widget.h"
#include "core/application.h"
#include "support/bench_program.h"
#include "support/bench_resident.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <thread>

namespace {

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
	for (auto _ : state) {
		Dialog::show(
			object_ptr<Dialog::ShowMultipleResult>(
				Dialog::IdentifyParent(),
				records),
			Dialog::LayerOption::ReplaceAll);
		QCoreApplication::processEvents();
		peak = std::max(peak, Bench::ResidentMegabytes());
		state.PauseTiming();
		Bench::HideDialog();
		state.ResumeTiming();
	}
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
