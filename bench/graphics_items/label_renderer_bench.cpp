// A printed page drawn by the label renderer from the label's records, with
// no scene: a rectangle, a line, a Code 128 and a QR code whose contents
// change on every page, so both codes are encoded again each time, at the
// printer's resolution. One page on one thread, then the same pages on as
// many threads as the run names (labels per second over all of them).
//
//   label_renderer_bench [Google Benchmark flags]
#include "Graphics/document/label_document.h"
#include "Graphics/document/label_renderer.h"
#include "Graphics/items/item_document_kinds.h"
#include "support/bench_run.h"
#include "support/fixed_label.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"

#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

using Graphics::LabelDocument;
using Graphics::LabelRenderer;
using namespace Graphics::Item;

[[nodiscard]] LabelDocument PageLabel(int page) {
	const auto records = Tests::FixedLabel(
		QString("2026%1").arg(page, 8, 10, QChar('0')),
		QString("https://example.invalid/label/%1").arg(page));
	auto result = LabelDocument();
	result.label.width = 50.f;
	result.label.height = 30.f;
	result.layers = {
		records.shape.toJson(),
		records.line.toJson(),
		LabelDocument::StoredRecord(records.code.toJson()),
		records.qr.toJson(),
	};
	return result;
}

void BM_RendererPage(benchmark::State &state) {
	auto options = LabelRenderer::PageOptions();
	options.dpi = 300;
	// Each thread draws its own pages; the documents are made before the
	// clock runs, as the print run has its rows before it draws.
	auto documents = std::vector<LabelDocument>();
	for (auto i = 0; i != 64; ++i) {
		documents.push_back(PageLabel(state.thread_index() * 64 + i));
	}
	auto index = 0;
	for (auto _ : state) {
		auto page = LabelRenderer::page(documents[index], 0, options);
		benchmark::DoNotOptimize(page.constBits());
		index = (index + 1) % int(documents.size());
	}
	state.counters["labels_per_s"] = benchmark::Counter(
		double(state.iterations()),
		benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RendererPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RendererPage)
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->Threads(int(std::max(2u, std::thread::hardware_concurrency())));

} // namespace

int main(int argc, char *argv[]) {
	if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
		qputenv("QT_QPA_PLATFORM", "offscreen");
	}
	auto app = QApplication(argc, argv);
	style::internal::StartFonts();
	style::StartManager(100);
	return Bench::Run(argc, argv);
}
