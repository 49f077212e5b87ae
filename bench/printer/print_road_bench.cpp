// The full label of a merge through the print road as a run takes it: the
// label document, its page of a data row drawn by the label renderer at
// 300 dpi, packed one bit a dot on the print head, copied into the
// printer's raster, cut into bands and compressed into frames, all by the
// program's own functions. The Code 128 and the QR code take a cell of
// the row, so both are encoded again on every page.
//
// BM_PrintRoad measures in one run: one full label alone on one core (the
// time of each label), full labels on every core the process may use (one
// worker a core, labels per second), the bench label of the raster
// benchmark on the same road and on every core, and that bench label as
// today's raster benchmark takes it (a print scene, one core). The ratios
// of the full label's rate to each bench label's rate are its counters.
// The label names the element kinds the renderer drew and those it left
// off: a kind it cannot draw yet is not in the documents measured.
// BM_PeerLabel takes the label print_road_peer.py has the desktop peer
// merge (two texts, a Code 128 and a QR code, 1,000 rows) through the same
// road, on one core and on every core.
//
//   taskset -c 2-14 print_road_bench [Google Benchmark flags]
#include "Data/data_excel_selected.h"
#include "Graphics/document/label_document.h"
#include "Graphics/document/label_pictures.h"
#include "Graphics/document/label_renderer.h"
#include "Printer/printer_protocol.h"
#include "Printer/printer_raster.h"
#include "Printer/printer_records.h"
#include "core/settings.h"
#include "support/bench_label.h"
#include "support/bench_run.h"
#include "support/editor_context_for_tests.h"
#include "support/excel_workbook.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Ui::Platform;
using Graphics::LabelDocument;
using Graphics::LabelRenderer;

// The 50 x 30 mm label at 300 dpi on a 576-dot head in bands of 24 lines,
// as the raster benchmark's first scenario.
constexpr auto kWidthMm = 50.;
constexpr auto kHeightMm = 30.;
constexpr auto kDpi = 300;
constexpr auto kModel = 1;
constexpr auto kHeadVariant = 0;
constexpr auto kRows = 1000;

// What the print dialog passes with every page.
constexpr auto kDensity = 8;
constexpr auto kLabelType = 2;
constexpr auto kCutOption = 1;

QString PicturePath;
std::shared_ptr<Data::DataExcelDocument> Workbook;

[[nodiscard]] int UsableCores() {
	auto set = cpu_set_t();
	CPU_ZERO(&set);
	if (sched_getaffinity(0, sizeof(set), &set) != 0) {
		return int(std::max(1u, std::thread::hardware_concurrency()));
	}
	return std::max(CPU_COUNT(&set), 1);
}

[[nodiscard]] RasterParameters Head() {
	return *RasterParametersFor(kModel, kHeadVariant);
}

struct Element {
	const char *name = nullptr;
	json11::Json::object record;
};

// The bench label of the raster benchmark; the full label, whose codes
// and bound text take the columns of the workbook's rows, with a table;
// and the label the desktop peer merges too (print_road_peer.py): the
// full label's texts and codes alone.
enum class Content {
	Bench,
	Full,
	Peer,
};

// The label's elements.
[[nodiscard]] std::vector<Element> Elements(Content content) {
	const auto bound = (content != Content::Bench);
	auto records = Bench::MakePrintLabelRecords(PicturePath, bound);
	auto result = std::vector<Element>{
		{ "text", records.text },
		{ "code128", LabelDocument::StoredRecord(records.code) },
		{ "qr", records.qr },
	};
	if (content != Content::Peer) {
		result.push_back({ "serial", records.serial });
		result.push_back({ "picture", records.picture });
	}
	if (bound) {
		auto &code = result[1].record;
		code["isMatchExcel"] = true;
		code["excelTextColumn"] = 0;
		auto &qr = result[2].record;
		qr["isMatchExcel"] = true;
		qr["excelTextColumn"] = 1;
		records.bound["excelTextColumn"] = 2;
		if (content == Content::Full) {
			result.push_back({ "table", records.table });
		}
		result.push_back({ "boundtext", records.bound });
	}
	return result;
}

struct RoadLabel {
	LabelDocument document;
	// Read on the main thread, as the print dialog reads them.
	std::shared_ptr<const Graphics::LabelPictures> pictures;
	std::string drawn;
	std::string leftOff;
};

// The document of the label with only the kinds the renderer draws.
[[nodiscard]] RoadLabel MakeRoadLabel(Content content) {
	auto result = RoadLabel();
	auto &document = result.document;
	document.label.labelName = "Bench";
	document.label.width = float(kWidthMm);
	document.label.height = float(kHeightMm);
	if (content != Content::Bench) {
		auto selected = std::make_shared<Data::DataExcelSelected>();
		for (auto row = 1; row <= kRows; ++row) {
			selected->selectedRows.insert(row);
		}
		selected->selectedColumns = { 0, 1, 2 };
		selected->selectedColumnSet = { 0, 1, 2 };
		document.workbook = Workbook;
		document.selected = selected;
		document.boundElements = true;
	}
	for (const auto &element : Elements(content)) {
		auto alone = LabelDocument();
		alone.layers = { element.record };
		auto &list = LabelRenderer::drawsAll(alone)
			? result.drawn
			: result.leftOff;
		list += (list.empty() ? "" : ",") + std::string(element.name);
		if (LabelRenderer::drawsAll(alone)) {
			document.layers.push_back(element.record);
		}
	}
	// As the print dialog prepares a run's document: its fonts and
	// settings looked up and its pictures read once, so that pages are
	// drawn from it alone on any thread.
	document.resolveForDrawing();
	result.pictures = Graphics::LabelPictures::Read(document);
	return result;
}

// What one worker keeps from label to label, as the printer's session
// keeps its compressor and frame.
struct Road {
	BandCompressor compressor;
	QByteArray frame;
	QImage page;
	qint64 sent = 0;
	int overruns = 0;
};

// Every band of the raster compressed and framed, as the session's
// standard family sends them.
void Frames(const Raster &raster, Road &road) {
	const auto plan = FitBands(
		raster.data.get(),
		raster.lines,
		raster.headBytes,
		Head().bandLines,
		FamilyOf(kModel),
		road.compressor,
		road.frame);
	for (auto i = 0; i != plan.count; ++i) {
		const auto fields = BandFields{
			PrintFlags(kDensity, kLabelType, kCutOption),
			1,
			1,
			raster.lines,
			plan.linesOf(i),
			plan.remainingByte(i, FrameFamily::Standard),
		};
		if (!BuildBandFrame(
				road.frame,
				fields,
				raster.data.get() + qint64(plan.start(i)) * raster.headBytes,
				plan.linesOf(i) * raster.headBytes,
				road.compressor)) {
			++road.overruns;
			continue;
		}
		road.sent += road.frame.size();
	}
}

// One label from its document to its frames.
void PrintRow(const RoadLabel &label, int row, Road &road) {
	auto options = LabelRenderer::PageOptions();
	options.dpi = kDpi;
	options.pictures = label.pictures;
	const auto head = Head();
	const auto drawn = LabelRenderer::page(label.document, row, options);
	if (!PackToHead(drawn, head.headDots, head.alignment, road.page)) {
		++road.overruns;
		return;
	}
	const auto raster = PrepareRaster(
		road.page,
		head.headBytes,
		head.alignment,
		kModel);
	Frames(raster, road);
}

// Today's road of the raster benchmark: the print scene's render of the
// row, dithered to the head.
void PrintSceneRow(Bench::PrintLabel &label, int row, Road &road) {
	const auto head = Head();
	label.setRow(row);
	if (!DitherToHead(label.render(), head.headDots, head.alignment, road.page)) {
		++road.overruns;
		return;
	}
	const auto raster = PrepareRaster(
		road.page,
		head.headBytes,
		head.alignment,
		kModel);
	Frames(raster, road);
}

using Clock = std::chrono::steady_clock;

[[nodiscard]] double Seconds(Clock::time_point from) {
	return std::chrono::duration<double>(Clock::now() - from).count();
}

// Labels per second of `count` labels on `workers` threads, each taking
// the next row as it is free.
[[nodiscard]] double OnWorkers(
		const RoadLabel &label,
		int workers,
		int count,
		int &overruns) {
	auto next = std::atomic<int>(0);
	auto failed = std::atomic<int>(0);
	const auto start = Clock::now();
	auto threads = std::vector<std::thread>();
	for (auto i = 0; i != workers; ++i) {
		threads.emplace_back([&] {
			auto road = Road();
			for (auto n = next++; n < count; n = next++) {
				PrintRow(label, 1 + (n % kRows), road);
			}
			failed += road.overruns;
		});
	}
	for (auto &thread : threads) {
		thread.join();
	}
	overruns += failed;
	return count / Seconds(start);
}

void BM_PrintRoad(benchmark::State &state) {
	const auto full = MakeRoadLabel(Content::Full);
	const auto bench = MakeRoadLabel(Content::Bench);
	auto scene = Bench::PrintLabel(
		kWidthMm,
		kHeightMm,
		kDpi,
		PicturePath,
		false);
	if (!scene.complete()
		|| full.document.layers.empty()
		|| !full.pictures->size()
		|| !bench.pictures->size()) {
		state.SkipWithError("the label lost an element");
		return;
	}
	const auto workers = UsableCores();
	const auto perWorker = int(state.range(0));
	auto overruns = 0;
	// The first page reads the sheet, which is not read on two threads at
	// once.
	{
		auto road = Road();
		PrintRow(full, 1, road);
	}
	for (auto _ : state) {
		const auto total = Clock::now();

		auto alone = Bench::LabelTimes();
		auto road = Road();
		for (auto row = 1; row <= perWorker; ++row) {
			alone.measure([&] {
				PrintRow(full, row, road);
			});
		}
		alone.report(state);
		overruns += road.overruns;

		const auto count = perWorker * workers;
		const auto fullRate = OnWorkers(full, workers, count, overruns);
		const auto benchRate = OnWorkers(bench, workers, count, overruns);

		auto today = Road();
		const auto started = Clock::now();
		for (auto row = 1; row <= perWorker; ++row) {
			PrintSceneRow(scene, row, today);
		}
		const auto todayRate = perWorker / Seconds(started);
		overruns += today.overruns;

		state.SetIterationTime(Seconds(total));
		state.counters["full_cores_labels/s"] = fullRate;
		state.counters["bench_cores_labels/s"] = benchRate;
		state.counters["bench_today_labels/s"] = todayRate;
		state.counters["full/bench_today"] = fullRate / todayRate;
		state.counters["full/bench_cores"] = fullRate / benchRate;
	}
	state.counters["workers"] = workers;
	state.counters["overruns"] = overruns;
	state.SetLabel("full drawn: " + full.drawn
		+ "; left off: " + (full.leftOff.empty() ? "none" : full.leftOff)
		+ " | bench drawn: " + bench.drawn
		+ "; left off: " + (bench.leftOff.empty() ? "none" : bench.leftOff));
}
BENCHMARK(BM_PrintRoad)
	->Arg(1000)
	->Iterations(1)
	->UseManualTime()
	->Unit(benchmark::kMillisecond);

// The desktop peer's label of 1,000 rows (print_road_peer.py runs both):
// every row once on one core, then on every core the process may use.
void BM_PeerLabel(benchmark::State &state) {
	const auto peer = MakeRoadLabel(Content::Peer);
	if (!peer.leftOff.empty() || peer.document.layers.size() != 4) {
		state.SkipWithError("the peer's label lost an element");
		return;
	}
	const auto workers = UsableCores();
	auto overruns = 0;
	{
		auto road = Road();
		PrintRow(peer, 1, road);
	}
	// The best of the iterations: a shared machine only slows a run.
	auto oneRate = 0.;
	auto coresRate = 0.;
	for (auto _ : state) {
		const auto total = Clock::now();
		auto road = Road();
		for (auto row = 1; row <= kRows; ++row) {
			PrintRow(peer, row, road);
		}
		oneRate = std::max(oneRate, kRows / Seconds(total));
		overruns += road.overruns;
		coresRate = std::max(
			coresRate,
			OnWorkers(peer, workers, kRows, overruns));
		state.SetIterationTime(Seconds(total));
	}
	state.counters["one_core_labels/s"] = oneRate;
	state.counters["cores_labels/s"] = coresRate;
	state.counters["workers"] = workers;
	state.counters["overruns"] = overruns;
	state.SetLabel("drawn: " + peer.drawn);
}
BENCHMARK(BM_PeerLabel)
	->Iterations(3)
	->UseManualTime()
	->Unit(benchmark::kMillisecond);

// The full label alone, for a profiler: one label each iteration.
void BM_FullLabel(benchmark::State &state) {
	const auto full = MakeRoadLabel(Content::Full);
	auto road = Road();
	auto row = 0;
	for (auto _ : state) {
		PrintRow(full, 1 + (row++ % kRows), road);
		benchmark::DoNotOptimize(road.frame.data());
	}
	state.counters["labels/s"] = benchmark::Counter(
		double(state.iterations()),
		benchmark::Counter::kIsRate);
	state.SetLabel("drawn: " + full.drawn);
}
BENCHMARK(BM_FullLabel)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
	qputenv("QT_QPA_PLATFORM", "offscreen");
	auto app = QApplication(argc, argv);
	Bench::Start();
	auto folder = QTemporaryDir();
	gWorkingDir = folder.path() + '/';
	auto editor = std::make_unique<Tests::EditorContextForTests>();
	PicturePath = Bench::WritePicture(folder.path());

	auto sheet = Tests::SheetRows{ { "Code", "Link", "Text" } };
	for (auto row = 1; row <= kRows; ++row) {
		const auto lot = QString("%1").arg(row, 6, 10, QChar('0'));
		sheet.push_back({
			"LOT-" + lot,
			"https://example.invalid/lot/" + lot,
			"Batch " + lot + "\nShelf " + QString::number(row % 40)
				+ "\nBest before 2027-0" + QString::number(1 + row % 9),
		});
	}
	Workbook = Tests::WriteWorkbook(folder.filePath("rows.xlsx"), { sheet });
	if (!Workbook) {
		std::fprintf(stderr, "Could not write the workbook\n");
		return 1;
	}
	const auto result = Bench::Run(argc, argv);
	Workbook = nullptr;
	return result;
}
