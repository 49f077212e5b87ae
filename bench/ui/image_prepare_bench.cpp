// The print bitmap is made once per printed page, on the way to the
// printer: a page must convert well under 100 ms.
#include "ui/image/image_prepare.h"
#include "support/bench_run.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

namespace {

// A label page as the canvas renders it: a photo-like gradient, bars of a
// code, a frame and text, on white.
QImage LabelPage(int width, int height) {
	auto result = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
	result.fill(Qt::white);
	auto p = QPainter(&result);
	p.setRenderHint(QPainter::Antialiasing);
	auto gradient = QLinearGradient(0, 0, width / 2, height / 3);
	gradient.setColorAt(0., QColor(30, 60, 90));
	gradient.setColorAt(1., QColor(230, 220, 200));
	p.fillRect(QRect(width / 20, height / 20, width / 2, height / 3), gradient);
	auto x = width / 20;
	for (auto i = 0; x < width * 9 / 10; ++i) {
		const auto bar = 2 + (i * 7) % 5;
		if (i % 2 == 0) {
			p.fillRect(x, height / 2, bar, height / 5, Qt::black);
		}
		x += bar;
	}
	p.setPen(QPen(Qt::black, 3));
	p.drawRoundedRect(QRect(4, 4, width - 8, height - 8), 20, 20);
	auto font = p.font();
	font.setPixelSize(height / 20);
	p.setFont(font);
	p.drawText(
		QRect(width / 20, height * 3 / 4, width * 9 / 10, height / 5),
		Qt::TextWordWrap,
		"Tavrio 104 x 150 mm shipping label, batch 2026-12-16, 0123456789");
	p.end();
	return result;
}

void ConvertPage(benchmark::State &state) {
	const auto page = LabelPage(int(state.range(0)), int(state.range(1)));
	for (auto _ : state) {
		auto bitmap = Images::ConvertToGrayscale(page);
		benchmark::DoNotOptimize(bitmap);
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ConvertPage)
	->Args({ 1248, 1772 }) // 104 x 150 mm at 300 dpi
	->Args({ 832, 1181 }) // the same at 203 dpi
	->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[]) {
	return Bench::RunIn<QGuiApplication>(argc, argv);
}
