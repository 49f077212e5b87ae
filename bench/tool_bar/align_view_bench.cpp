// The alignment popup opens when the pointer reaches the Align button, so
// building and showing it (14 entries, 8 pictures decoded) for three
// selected elements at 200 % should take well under a frame (16 ms).
#include "ToolBar/align_view.h"
#include "lang/lang_instance.h"
#include "support/bench_run.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "ui/style/style_core_scale.h"

#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

namespace {

void OpenAlignView(benchmark::State &state) {
	style::internal::StartFonts();
	style::StartManager(200);
	style::SetScale(200);
	style::SetDevicePixelRatio(2);
	auto lang = Lang::Instance();
	Lang::SetInstance(&lang);
	auto host = QWidget();
	host.resize(800, 600);
	host.show();
	for (auto _ : state) {
		const auto popup = new ToolBar::AlignView(3, &host);
		QApplication::processEvents();
		benchmark::DoNotOptimize(popup->size());
		state.PauseTiming();
		delete popup;
		state.ResumeTiming();
	}
	Lang::SetInstance(nullptr);
}

} // namespace

BENCHMARK(OpenAlignView)->Unit(benchmark::kMillisecond);

int main(int argc, char *argv[]) {
	return Bench::RunIn<QApplication>(argc, argv);
}
