// The print scene over a long run: the 50 x 30 mm label at 300 dpi rendered
// for 5000 data rows in one reused scene. Its resident memory at label 5000
// is compared with label 100, and the pictures of some rows with those a
// fresh scene renders for the same rows (no state carried from row to row).
//
// --save=<file> (before Google Benchmark's own flags) writes the label of
// row 1 as a PNG picture, for a look.
#include "core/settings.h"
#include "support/bench_label.h"
#include "support/bench_resident.h"
#include "support/bench_run.h"
#include "support/editor_context_for_tests.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

QString PicturePath;

[[nodiscard]] Bench::PrintLabel Label() {
	return Bench::PrintLabel(50., 30., 300, PicturePath);
}

void BM_SoakPrintScene(benchmark::State &state) {
	constexpr auto kLabels = 5000;
	constexpr int kChecked[] = { 1, 100, 2500, 5000 };
	for (auto _ : state) {
		auto label = Label();
		auto times = Bench::LabelTimes();
		auto at100 = 0.;
		auto at5000 = 0.;
		auto equal = 0;
		for (auto row = 1; row <= kLabels; ++row) {
			auto image = QImage();
			times.measure([&] {
				label.setRow(row);
				image = label.render();
			});
			if (row == 100) {
				at100 = Bench::ResidentMegabytes();
			} else if (row == kLabels) {
				at5000 = Bench::ResidentMegabytes();
			}
			if (std::find(std::begin(kChecked), std::end(kChecked), row)
				!= std::end(kChecked)) {
				auto fresh = Label();
				fresh.setRow(row);
				equal += (fresh.render() == image) ? 1 : 0;
			}
		}
		times.report(state);
		state.counters["rss100_MB"] = at100;
		state.counters["rss5000_MB"] = at5000;
		state.counters["rss_growth_%"] = at100 > 0.
			? (100. * (at5000 - at100) / at100)
			: 0.;
		state.counters["equal_to_fresh"] = double(equal);
		state.counters["checked"] = double(std::size(kChecked));
	}
}
BENCHMARK(BM_SoakPrintScene)
	->Iterations(1)
	->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[]) {
	if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
		qputenv("QT_QPA_PLATFORM", "offscreen");
	}
	auto app = QApplication(argc, argv);
	auto folder = QTemporaryDir();
	gWorkingDir = folder.path() + '/';
	auto editor = std::make_unique<Tests::EditorContextForTests>();
	PicturePath = Bench::WritePicture(folder.path());
	auto args = std::vector<char*>();
	for (auto i = 0; i != argc; ++i) {
		if (!std::strncmp(argv[i], "--save=", 7)) {
			auto label = Label();
			label.setRow(1);
			if (!label.render().save(QString::fromLocal8Bit(argv[i] + 7))) {
				return 1;
			}
		} else {
			args.push_back(argv[i]);
		}
	}
	auto count = int(args.size());
	return Bench::Run(count, args.data());
}
