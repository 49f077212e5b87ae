// The image item applies its contrast to whole photos, and pictures of
// the sticker catalogue and the palettes are SVG drawings rendered on
// demand: both run on the main thread.
#include "Util/dither_helper.h"
#include "Util/image_util.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QRadialGradient>

#include <benchmark/benchmark.h>

namespace {

// A photo-like picture: gradients, shapes and some transparency.
QImage Photo(int width, int height) {
	auto result = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
	result.fill(Qt::transparent);
	auto p = QPainter(&result);
	p.setRenderHint(QPainter::Antialiasing);
	auto sky = QLinearGradient(0, 0, 0, height);
	sky.setColorAt(0., QColor(70, 130, 200));
	sky.setColorAt(1., QColor(240, 200, 150));
	p.fillRect(QRect(0, 0, width, height * 9 / 10), sky);
	auto sun = QRadialGradient(width * 0.7, height * 0.3, height * 0.2);
	sun.setColorAt(0., QColor(255, 240, 180));
	sun.setColorAt(1., QColor(255, 160, 60, 0));
	p.setBrush(sun);
	p.setPen(Qt::NoPen);
	p.drawEllipse(QPointF(width * 0.7, height * 0.3), height * 0.2, height * 0.2);
	p.setBrush(QColor(40, 90, 40));
	for (auto i = 0; i != 40; ++i) {
		const auto x = (i * 97) % width;
		p.drawEllipse(QPointF(x, height * 0.8), width / 30., height / 10.);
	}
	p.end();
	return result;
}

void GrayscaleWithContrast(benchmark::State &state) {
	const auto photo = Photo(4000, 3000);
	for (auto _ : state) {
		auto grey = Util::DitherHelper::grayscaleWithContrast(photo, 160);
		benchmark::DoNotOptimize(grey);
	}
}
BENCHMARK(GrayscaleWithContrast)->Unit(benchmark::kMillisecond);

constexpr auto kSticker = R"(<svg xmlns="http://www.w3.org/2000/svg" )"
	R"(width="64" height="64" viewBox="0 0 64 64">)"
	R"(<path d="M32 4 L39 24 L60 24 L43 37 L50 58 L32 45 L14 58 L21 37 )"
	R"(L4 24 L25 24 Z" fill="#f5b400" stroke="#7a5a00" stroke-width="2"/>)"
	R"(<circle cx="32" cy="32" r="8" fill="#ffffff"/>)"
	R"(<text x="20" y="62" font-size="8">sticker</text></svg>)";

QImage RenderSticker(const QString &drawing, bool fill) {
	return Util::ImageUtil::svgToQImage(
		drawing,
		QSize(512, 512),
		false,
		fill,
		2,
		false);
}

// Rendered pictures are cached by their drawing: each iteration renders a
// drawing the cache has not seen (the same picture, another comment).
void SvgToImageFirst(benchmark::State &state) {
	const auto fill = (state.range(0) != 0);
	auto index = 0;
	for (auto _ : state) {
		state.PauseTiming();
		const auto drawing = QString(kSticker)
			+ QString("<!-- %1 -->").arg(++index);
		state.ResumeTiming();
		auto image = RenderSticker(drawing, fill);
		benchmark::DoNotOptimize(image);
	}
}
BENCHMARK(SvgToImageFirst)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same drawing again, as a repaint asks for it: served from the cache.
void SvgToImageCached(benchmark::State &state) {
	const auto fill = (state.range(0) != 0);
	const auto drawing = QString(kSticker);
	if (RenderSticker(drawing, fill).isNull()) {
		state.SkipWithError("the sticker does not render");
		return;
	}
	for (auto _ : state) {
		auto image = RenderSticker(drawing, fill);
		benchmark::DoNotOptimize(image);
	}
}
BENCHMARK(SvgToImageCached)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
