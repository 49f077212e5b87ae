// One live step of the picture page's contrast slider on a 4000 x 3000
// photograph: the item converts the picture again, then its change stream
// has the page scale the picture for its preview and build the two filter
// previews. The page's part must fit a 16 ms frame; the item's own
// conversion is measured alone for the split.
#include "Data/data_image.h"
#include "Graphics/items/item_image.h"
#include "RightBar/image.h"
#include "core/settings.h"
#include "support/bench_photo.h"
#include "support/bench_run.h"
#include "support/bench_stall.h"
#include "support/editor_context_for_tests.h"
#include "support/fake_http_server.h"
#include "ui/widgets/slider.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace Graphics::Item;

struct Label {
	Label() {
		server.useAsBaseUrl("/api");
		gWorkingDir = folder.path() + '/';
		context.setCurrentScene(&scene);
		const auto path = Bench::SaveLargePhoto();
		item = Image::fromJson(ElementObject{
			{ "type", 0 }, { "x", 10 }, { "y", 10 },
			{ "width", 200 }, { "height", 150 },
			{ "rotationAngle", 0 }, { "locked", false },
			{ "zIndex", 1003 }, { "data", path.toStdString() },
			{ "filterType", 1 }, { "contrast", 100 },
		}, 1.);
		scene.addItem(item.get());
	}
	~Label() {
		if (item) {
			scene.removeItem(item.get());
		}
	}

	Tests::FakeHttpServer server;
	QTemporaryDir folder;
	Tests::EditorContextForTests context;
	QGraphicsScene scene{ 0., 0., 400., 240. };
	std::unique_ptr<Image> item;
};

// Until the full picture shows (another thread converts a large one).
void WaitForFullPicture(const Image &item) {
	while (item.isPreviewingContrast()) {
		QCoreApplication::processEvents(
			QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
	}
}

// The item's own part: the conversion and its change stream, no page.
void ItemContrastStep(benchmark::State &state) {
	auto label = Label();
	auto contrast = 100;
	for (auto _ : state) {
		contrast = (contrast == 100) ? 150 : 100;
		label.item->setContrast(contrast);
		WaitForFullPicture(*label.item);
	}
}
BENCHMARK(ItemContrastStep)->Unit(benchmark::kMillisecond);

// The whole live step with the handle held: the slider's value change,
// the item's conversion and the page's preview refresh.
void LiveContrastStep(benchmark::State &state) {
	auto label = Label();
	auto page = std::make_unique<RightBar::Image>(nullptr);
	page->resize(240, 700);
	page->bind({ label.item.get() });
	const auto slider = page->controls().contrast;
	slider->setSliderDown(true);
	auto contrast = 100;
	for (auto _ : state) {
		contrast = (contrast == 100) ? 150 : 100;
		slider->setValue(contrast);
	}
	slider->setSliderDown(false);
}
BENCHMARK(LiveContrastStep)->Unit(benchmark::kMillisecond);

// Letting go of the handle after a drag, until the full picture shows:
// the longest event-loop turn meanwhile is counted (the goal is none over
// 50 ms), a 5 ms timer telling the turns.
void ContrastRelease(benchmark::State &state) {
	auto label = Label();
	auto page = std::make_unique<RightBar::Image>(nullptr);
	page->resize(240, 700);
	page->bind({ label.item.get() });
	const auto slider = page->controls().contrast;
	auto contrast = 100;
	auto longest = qint64(0);
	for (auto _ : state) {
		state.PauseTiming();
		contrast = (contrast == 100) ? 150 : 100;
		slider->setSliderDown(true);
		slider->setValue(contrast);
		state.ResumeTiming();
		auto meter = Bench::StallMeter();
		meter.start();
		slider->setSliderDown(false);
		WaitForFullPicture(*label.item);
		longest = std::max(longest, meter.stop());
	}
	state.counters["longest_turn_ms"] = double(longest);
}
BENCHMARK(ContrastRelease)->Unit(benchmark::kMillisecond)->Iterations(10);

// The page's part of the step alone: scaling the converted picture for
// the preview and building the two filter previews.
void PagePreviewStep(benchmark::State &state) {
	auto label = Label();
	auto page = std::make_unique<RightBar::Image>(nullptr);
	page->resize(240, 700);
	page->bind({ label.item.get() });
	const auto picture = label.item->image()->image(QSize());
	for (auto _ : state) {
		const auto scaled = page->rescaleImage(picture);
		page->updatePreviewImage(
			1,
			QString(),
			false,
			QPixmap::fromImage(scaled));
	}
	state.counters["picture_width"] = picture.width();
}
BENCHMARK(PagePreviewStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[]) {
	return Bench::RunIn<QApplication>(argc, argv);
}
