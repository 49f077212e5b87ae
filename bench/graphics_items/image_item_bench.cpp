// A photograph is converted again on every change of its filter or
// contrast, and a label repaints its stickers on every scroll: the
// conversion must stay interactive and a repaint must reuse the drawing.
#include "Data/data_image.h"
#include "Graphics/items/item_image.h"
#include "RightBar/sticker.h"
#include "core/settings.h"
#include "support/bench_photo.h"
#include "support/bench_resident.h"
#include "support/bench_run.h"
#include "support/editor_context_for_tests.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QStyleOptionGraphicsItem>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace Graphics::Item;

constexpr auto kStar = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100"><path d="M50 5 L61 38 L95 38 L68 59 L79 92 L50 72 L21 92 L32 59 L5 38 L39 38 Z"/></svg>)";

struct Label {
	Label() {
		gWorkingDir = folder.path() + '/';
		context.setCurrentScene(&scene);
	}

	QTemporaryDir folder;
	Tests::EditorContextForTests context;
	QGraphicsScene scene{ 0., 0., 400., 240. };
};

[[nodiscard]] ElementObject Picture(const QString &path) {
	return ElementObject{
		{ "type", 0 },
		{ "x", 10 },
		{ "y", 10 },
		{ "width", 200 },
		{ "height", 150 },
		{ "rotationAngle", 0 },
		{ "locked", false },
		{ "zIndex", 1003 },
		{ "data", path.toStdString() },
		{ "filterType", 1 },
	};
}

// A 4000 x 3000 photograph-like picture, converted to black and white.
void ContrastConvertLargePhoto(benchmark::State &state) {
	auto label = Label();
	const auto path = Bench::SaveLargePhoto();
	auto item = Image::fromJson(Picture(path), 1.);
	auto contrast = 100;
	for (auto _ : state) {
		contrast = (contrast == 100) ? 150 : 100;
		item->setImageParameters(1, contrast);
		item->contrastConvert();
	}
}
BENCHMARK(ContrastConvertLargePhoto)->Unit(benchmark::kMillisecond);

// Opening a document of five 4096 x 4096 photographs: the peak and the
// kept resident memory, which should follow the pictures shown.
void OpenFiveLargePictures(benchmark::State &state) {
	auto label = Label();
	const auto folder = Storage::Storage::Impl::basePath() + "File/User";
	QDir().mkpath(folder);
	const auto path = folder + "/square.png";
	{
		auto photo = QImage(4096, 4096, QImage::Format_RGB32);
		for (auto y = 0; y != photo.height(); ++y) {
			const auto line = reinterpret_cast<QRgb*>(photo.scanLine(y));
			for (auto x = 0; x != photo.width(); ++x) {
				const auto v = (x / 16 + y / 12) % 256;
				line[x] = qRgb(v, (v * 7) % 256, 255 - v);
			}
		}
		photo.save(path, "PNG");
	}
	for (auto _ : state) {
		const auto before = Bench::ResidentMegabytes();
		const auto reset = Bench::ResetPeakResident();
		auto items = std::vector<std::unique_ptr<Image>>();
		for (auto i = 0; i != 5; ++i) {
			items.push_back(Image::fromJson(Picture(path), 1.));
		}
		state.counters["kept_MB"] = Bench::ResidentMegabytes() - before;
		state.counters["peak_MB"] = reset
			? (Bench::PeakResidentMegabytes() - before)
			: 0.;
	}
}
BENCHMARK(OpenFiveLargePictures)
	->Iterations(1)
	->Unit(benchmark::kMillisecond);

// Repaints of a sticker whose size did not change; counts the rebuilt
// drawings, which should stay at the first one.
void RepaintUnchangedSticker(benchmark::State &state) {
	auto label = Label();
	const auto folder = gWorkingDir + "Tavrio/File/Stickers";
	QDir().mkpath(folder);
	auto file = QFile(folder + "/star.svg");
	file.open(QIODevice::WriteOnly);
	file.write(kStar);
	file.close();
	auto item = Image::fromJson(ElementObject{
		{ "type", 2 },
		{ "x", 10 },
		{ "y", 10 },
		{ "width", 160 },
		{ "height", 160 },
		{ "rotationAngle", 0 },
		{ "locked", false },
		{ "zIndex", 1003 },
		{ "data", "http://127.0.0.1:1/s/star.svg" },
		{ "stickerId", 1 },
	}, 1.);
	const auto &source = item->image();
	const auto sticker = static_cast<const Data::StickerImage&>(
		source->data()).sticker;
	auto image = QImage(200, 200, QImage::Format_ARGB32_Premultiplied);
	auto option = QStyleOptionGraphicsItem();
	auto rebuilds = 0;
	auto last = std::weak_ptr<QSvgRenderer>();
	for (auto _ : state) {
		image.fill(Qt::white);
		auto p = QPainter(&image);
		item->paint(&p, &option, nullptr);
		p.end();
		if (last.lock() != sticker->svgRenderer) {
			++rebuilds;
			last = sticker->svgRenderer;
		}
	}
	state.counters["renderer_builds"] = rebuilds;
}
BENCHMARK(RepaintUnchangedSticker)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char *argv[]) {
	return Bench::RunIn<QApplication>(argc, argv);
}
