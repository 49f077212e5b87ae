// The video player decodes, converts and paints one picture per timer
// tick on the GUI thread: at 25 fps a tick must fit well inside the 35 ms
// interval, or the guides' videos stutter and the window lags.
#include "ui/widgets/media_player_widget.h"
#include "support/bench_resident.h"
#include "support/bench_run.h"
#include "test_clip.h"

#include <QtCore/QEvent>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Counts the paints a widget gets, to show that each tick paints.
class PaintCounter final : public QObject {
public:
	int paints = 0;

protected:
	bool eventFilter(QObject *watched, QEvent *e) override {
		if (e->type() == QEvent::Paint) {
			++paints;
		}
		return QObject::eventFilter(watched, e);
	}

};

constexpr auto kWidth = 640;
constexpr auto kHeight = 360;
constexpr auto kRate = 25;
constexpr auto kSeconds = 10;

// A 10 s clip whose every frame has another colour, so that no frame
// decodes as a copy of the one before.
[[nodiscard]] QString Clip(const QTemporaryDir &dir, const std::string &encoder) {
	auto options = Tests::ClipOptions();
	options.encoder = encoder;
	options.width = kWidth;
	options.height = kHeight;
	options.rateNumerator = kRate;
	options.maxBFrames = (encoder == "libx264") ? 2 : 0;
	for (auto i = 0; i != kRate * kSeconds; ++i) {
		options.frames.push_back({
			uint8_t(i * 7),
			uint8_t(255 - i * 3),
			uint8_t(i * 13),
		});
	}
	const auto path = dir.filePath(QString::fromStdString(encoder) + ".mp4");
	return Tests::WriteVideoClip(path.toStdString(), options).written
		? path
		: QString();
}

void UpdateFrame(benchmark::State &state, const std::string &encoder) {
	if (!Tests::EncoderAvailable(encoder)) {
		state.SkipWithError(("no encoder " + encoder).c_str());
		return;
	}
	const auto dir = QTemporaryDir();
	const auto path = Clip(dir, encoder);
	if (path.isEmpty()) {
		state.SkipWithError("cannot write the clip");
		return;
	}
	const auto before = Bench::ResidentMegabytes();
	auto widget = Ui::MediaPlayerWidget();
	widget.resize(kWidth, kHeight);
	widget.setCornerRadius(12, true);
	widget.show();
	// A tick paints only a window that is on screen.
	for (auto i = 0; i != 100 && !widget.windowHandle()->isExposed(); ++i) {
		QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
	}
	if (!widget.windowHandle()->isExposed()) {
		state.SkipWithError("the player is not exposed");
		return;
	}
	widget.playUrl(QUrl::fromLocalFile(path));
	// The first picture, so that the converter's buffer counts as loaded.
	widget.updateFrame();
	const auto loaded = Bench::ResidentMegabytes();
	auto counter = PaintCounter();
	widget.installEventFilter(&counter);

	auto times = std::vector<double>();
	for (auto _ : state) {
		const auto start = std::chrono::steady_clock::now();
		widget.updateFrame();
		const auto end = std::chrono::steady_clock::now();
		times.push_back(
			std::chrono::duration<double, std::milli>(end - start).count());
	}
	if (times.empty() || counter.paints < int(times.size()) / 2) {
		state.SkipWithError("the ticks did not paint");
		return;
	}
	auto sorted = times;
	std::sort(sorted.begin(), sorted.end());
	auto sum = 0.;
	for (const auto time : times) {
		sum += time;
	}
	const auto p95 = sorted[std::min(
		sorted.size() - 1,
		size_t(double(sorted.size()) * 0.95))];
	state.counters["mean_ms"] = sum / double(times.size());
	state.counters["p95_ms"] = p95;
	state.counters["max_ms"] = sorted.back();
	state.counters["paints_per_frame"] = double(counter.paints) / double(times.size());
	state.counters["resident_MB"] = loaded;
	state.counters["load_growth_MB"] = loaded - before;
	state.SetItemsProcessed(state.iterations());
}

void UpdateFrameMpeg4(benchmark::State &state) {
	UpdateFrame(state, "mpeg4");
}
void UpdateFrameH264(benchmark::State &state) {
	UpdateFrame(state, "libx264");
}

// Two rounds of the 250 frames, the rewinds included.
BENCHMARK(UpdateFrameMpeg4)->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateFrameH264)->Iterations(500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[]) {
	return Bench::RunIn<QApplication>(argc, argv);
}
