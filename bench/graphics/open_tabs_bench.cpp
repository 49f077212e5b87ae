// Opening a template file from the main widget, as after start-up: the
// application runs with its main window, the local database is open and
// holds the document's stock, and no workbook is bound. One open is the
// read of the ".tavrio" file (200 elements of every kind, a 10 x 10 table
// among them) up to the new view's first paint. Memory is that document
// open in 10 tabs, and what ten rounds of ten opens and closes leave.
//
// --save=<file> (before Google Benchmark's own flags) writes what the
// main window shows with the document open as a PNG picture, for a look.
#include "Database/database.h"
#include "Database/global.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "Storage/storage.h"
#include "application/application.h"
#include "support/bench_document.h"
#include "support/bench_label.h"
#include "support/bench_paint.h"
#include "support/bench_program.h"
#include "support/bench_resident.h"
#include "support/fixture_sticker.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <cstring>
#include <malloc.h>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr auto kStockId = "BENCH-5030";
constexpr auto kTabs = 10;
constexpr auto kPaintTimeoutMs = 10000;

QString DocumentPath;

[[nodiscard]] Core::Label Stock() {
	auto label = Core::Label();
	label.labelId = kStockId;
	label.labelName = "Bench 50x30";
	label.width = 50.f;
	label.height = 30.f;
	return label;
}

[[nodiscard]] QString DocumentText() {
	const auto stock = Stock();
	return Bench::DocumentText(
		0,
		kStockId,
		stock.labelName.toStdString(),
		QSizeF(stock.width, stock.height),
		Bench::MixedLayers());
}

[[nodiscard]] Graphics::TabWidget *Tabs() {
	return Core::App().mainWidget()->tabWidget();
}

// Opens the document in a new tab, or a new cable label in the cable
// editor, and returns once its view has painted; false when no tab opened
// or nothing painted.
[[nodiscard]] bool OpenAndPaint(bool cable = false) {
	const auto tabs = Tabs();
	const auto before = tabs->count();
	if (cable) {
		Core::App().mainWidget()->openCableEditor();
	} else {
		Core::App().mainWidget()->loadTemplateFromFile(
			DocumentPath,
			-1,
			QString());
	}
	const auto view = tabs->currentView();
	if (tabs->count() != before + 1 || !view) {
		return false;
	}
	auto watcher = Bench::PaintWatcher(view->viewport());
	auto waited = QElapsedTimer();
	waited.start();
	while (!watcher.painted() && waited.elapsed() < kPaintTimeoutMs) {
		QCoreApplication::processEvents(QEventLoop::AllEvents);
	}
	return watcher.painted();
}

void CloseAll() {
	const auto tabs = Tabs();
	while (tabs->count()) {
		tabs->removeTab(tabs->count() - 1);
	}
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Registered first, so that the figure without a tab is the one after
// start-up.
void TenTabsResident(benchmark::State &state) {
	for (auto _ : state) {
		CloseAll();
		const auto empty = Bench::ResidentMegabytes();
		for (auto i = 0; i != kTabs; ++i) {
			if (!OpenAndPaint()) {
				state.SkipWithError("a tab did not open or paint");
				return;
			}
		}
		state.counters["rss_no_tab_MB"] = empty;
		state.counters["rss_10_tabs_MB"] = Bench::ResidentMegabytes();
		state.counters["tabs"] = Tabs()->count();
		CloseAll();
		// The heap keeps what the closed tabs freed: a check that they
		// went, not a figure of the leak.
		state.counters["rss_closed_MB"] = Bench::ResidentMegabytes();
		state.counters["views_left"] = Tabs()->findChildren<
			Graphics::View*>().size();
	}
}
BENCHMARK(TenTabsResident)->Iterations(1)->Unit(benchmark::kMillisecond);

// Ten rounds of ten opens and closes: what a closed tab gives back. The
// resident memory after each round; a tab that keeps its label grows it
// by that label every round. The heap in use after the first and the last
// round tells what is kept from what the allocator holds.
void TenTabsTenRounds(benchmark::State &state) {
	constexpr auto kRounds = 10;
	for (auto _ : state) {
		CloseAll();
		auto first = 0.;
		auto last = 0.;
		for (auto round = 1; round <= kRounds; ++round) {
			for (auto i = 0; i != kTabs; ++i) {
				if (!OpenAndPaint()) {
					state.SkipWithError("a tab did not open or paint");
					return;
				}
			}
			CloseAll();
			last = Bench::ResidentMegabytes();
			const auto heap = double(mallinfo2().uordblks) / 1048576.;
			if (round == 1) {
				first = last;
				state.counters["heap_round1_MB"] = heap;
			} else if (round == kRounds) {
				state.counters["heap_round10_MB"] = heap;
			}
			state.counters["rss_round" + std::to_string(round) + "_MB"] = last;
		}
		state.counters["growth_pct"] = first
			? 100. * (last - first) / first
			: 0.;
	}
}
BENCHMARK(TenTabsTenRounds)->Iterations(1)->Unit(benchmark::kMillisecond);

// Mean and 95th percentile over the opens; "labels" counts them. Each
// tab is closed before the next open, untimed.
void OpenTemplate200(benchmark::State &state) {
	CloseAll();
	auto times = Bench::LabelTimes();
	auto elements = 0;
	for (auto _ : state) {
		auto opened = false;
		times.measure([&] { opened = OpenAndPaint(); });
		state.PauseTiming();
		if (!opened) {
			state.SkipWithError("the tab did not open or paint");
			break;
		}
		elements = Tabs()->currentView()->scene()->items().size();
		CloseAll();
		state.ResumeTiming();
	}
	times.report(state);
	state.counters["scene_items"] = elements;
}
BENCHMARK(OpenTemplate200)->Iterations(30)->Unit(benchmark::kMillisecond);

// A new cable label: the cable factory's view and its two bound texts.
void OpenCableLabel(benchmark::State &state) {
	CloseAll();
	auto times = Bench::LabelTimes();
	for (auto _ : state) {
		auto opened = false;
		times.measure([&] { opened = OpenAndPaint(true); });
		state.PauseTiming();
		if (!opened || Tabs()->currentView()->editorKind() != 2) {
			state.SkipWithError("the cable tab did not open or paint");
			break;
		}
		CloseAll();
		state.ResumeTiming();
	}
	times.report(state);
}
BENCHMARK(OpenCableLabel)->Iterations(30)->Unit(benchmark::kMillisecond);

// Five general and five cable tabs side by side.
void TenMixedTabsResident(benchmark::State &state) {
	for (auto _ : state) {
		CloseAll();
		for (auto i = 0; i != kTabs; ++i) {
			if (!OpenAndPaint(i % 2 == 1)) {
				state.SkipWithError("a tab did not open or paint");
				return;
			}
		}
		state.counters["rss_10_mixed_tabs_MB"] = Bench::ResidentMegabytes();
		state.counters["tabs"] = Tabs()->count();
		CloseAll();
	}
}
BENCHMARK(TenMixedTabsResident)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[]) {
	qputenv("QT_QPA_PLATFORM", "offscreen");
	auto application = QApplication(argc, argv);
	auto folder = QTemporaryDir();
	Bench::UseWorkingFolder(folder.path());
	Tests::PlaceFixtureSticker();

	auto program = Bench::Program();
	// The database opens off the main thread, as the program does.
	std::thread([] { (void)Database::Database::instance(); }).join();
	Global::insertOrReplaceLabel(Stock());
	const auto started = program.run();

	DocumentPath = folder.filePath("shelf.tavrio");
	if (!Storage::Storage::writeTemplate(DocumentPath, DocumentText())
		|| !started) {
		return 1;
	}
	auto args = std::vector<char*>();
	for (auto i = 0; i != argc; ++i) {
		if (!std::strncmp(argv[i], "--save=", 7)) {
			const auto window = Core::App().mainWidget()->window();
			if (!OpenAndPaint()
				|| !window->grab().save(QString::fromLocal8Bit(argv[i] + 7))) {
				return 1;
			}
			CloseAll();
		} else {
			args.push_back(argv[i]);
		}
	}
	auto count = int(args.size());
	return Bench::Run(count, args.data());
}
