// Engine start (fonts and every module) at 100 % and 200 %, painting 200
// icons the first time against painting them from the caches, and every
// picture of the tool bar, the element palette and the property panel at
// 200 %: the first paint, which decodes the 2x drawings, against a later
// one.
//
// Modules fill once per process, and a record's pictures stay decoded once
// painted, so each start and each first paint is measured in a child
// process of this program that reports its own time.
#include "ui/style/style_core.h"
#include "ui/style/style_core_icon.h"
#include "ui/style/style_core_image.h"
#include "ui/style/style_core_leaves.h"
#include "styles/style_GeneralLeftBar.h"
#include "styles/style_RightBar.h"
#include "styles/style_ToolBar.h"
#include "base/integration.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr auto kChildArgument = "--start-engine";
constexpr auto kPaintArgument = "--paint-panels";
constexpr auto kPanelsScale = 200;
constexpr auto kIconsCount = 200;

// Runs callbacks at once and drops log messages, which leaves a child's standard output to the
// figures its parent parses.
class SilentIntegration final : public base::Integration {
public:
	void enterFromEventLoop(FnMut<void()> &&method) override {
		method();
	}
	bool logSkipDebug() override {
		return true;
	}
	void logMessageDebug(const QString &) override {
	}
	void logMessage(const QString &) override {
	}

};

// Times the start in a fresh process. The parent reads the whole output as one number, so nothing
// else may be printed there.
int RunChild(int scale) {
	auto timer = QElapsedTimer();
	timer.start();
	style::internal::StartFonts();
	style::StartManager(scale);
	std::printf("%lld\n", static_cast<long long>(timer.nsecsElapsed()));
	return 0;
}

// The picture leaves of the three editor panels' modules.
struct PanelPictures {
	std::vector<const style::icon*> icons;
	std::vector<const style::image*> images;
	int masks = 0;
};

// Needs a started engine, which fills the modules these leaves belong to.
[[nodiscard]] PanelPictures CollectPanelPictures() {
	using namespace style::internal;
	auto result = PanelPictures();
	for (const auto &table : {
			style_ToolBar_leaves(),
			style_GeneralLeftBar_leaves(),
			style_RightBar_leaves() }) {
		result.masks += table.maskCount;
		for (auto i = 0; i != table.leafCount; ++i) {
			const auto &leaf = table.leaves[i];
			if (leaf.kind == LeafKind::Icon) {
				// The kind tells what address() points at, so each cast is valid only in its own
				// branch. Empty pictures are left out of the lists and so out of the reported
				// count.
				const auto icon = static_cast<const style::icon*>(leaf.address());
				if (!icon->empty()) {
					result.icons.push_back(icon);
				}
			} else if (leaf.kind == LeafKind::Image) {
				const auto image = static_cast<const style::image*>(
					leaf.address());
				if (!image->empty()) {
					result.images.push_back(image);
				}
			}
		}
	}
	return result;
}

// Every picture once, left to right in rows, on a 2000 px wide canvas.
void PaintPanelPictures(const PanelPictures &pictures, QImage &canvas) {
	auto p = QPainter(&canvas);
	auto x = 0;
	auto y = 0;
	auto row = 0;
	const auto place = [&](const auto &picture) {
		// A picture that would cross the right edge starts a new row, below the tallest picture of
		// the last one. Past the bottom the rows start over at the top: y = 1980 with a row of 48
		// gives 28.
		if (x + picture.width() > canvas.width()) {
			x = 0;
			y = (y + row) % canvas.height();
			row = 0;
		}
		picture.paint(p, x, y, canvas.width());
		x += picture.width();
		row = std::max(row, picture.height());
	};
	for (const auto icon : pictures.icons) {
		place(*icon);
	}
	for (const auto image : pictures.images) {
		place(*image);
	}
}

int RunPaintChild() {
	style::internal::StartFonts();
	style::StartManager(kPanelsScale);
	const auto pictures = CollectPanelPictures();
	auto canvas = QImage(2000, 2000, QImage::Format_ARGB32_Premultiplied);
	canvas.fill(Qt::white);
	// The engine start and the canvas fill stay out of the time. The output is two words,
	// nanoseconds and picture count, which PanelsFirstPaint splits at the space.
	auto timer = QElapsedTimer();
	timer.start();
	PaintPanelPictures(pictures, canvas);
	std::printf("%lld %d\n",
		static_cast<long long>(timer.nsecsElapsed()),
		int(pictures.icons.size() + pictures.images.size()));
	return 0;
}

void EngineStart(benchmark::State &state) {
	const auto scale = int(state.range(0));
	for (auto _ : state) {
		auto process = QProcess();
		// The program starts itself again; main() recognises the argument and runs the child's
		// part instead of the benchmarks.
		process.start(
			QCoreApplication::applicationFilePath(),
			{ kChildArgument, QString::number(scale) });
		if (!process.waitForFinished(60000) || process.exitCode() != 0) {
			state.SkipWithError("the child process failed");
			return;
		}
		const auto nanoseconds = process.readAllStandardOutput().trimmed().toLongLong();
		// Manual time is in seconds: a child printing 12500000 counts as 0.0125 s, or 12.5 ms.
		// Launching the process isn't in it.
		state.SetIterationTime(nanoseconds / 1e9);
	}
}
BENCHMARK(EngineStart)->Arg(100)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first paint of the panels' pictures in a fresh process.
void PanelsFirstPaint(benchmark::State &state) {
	auto count = 0;
	for (auto _ : state) {
		auto process = QProcess();
		process.start(QCoreApplication::applicationFilePath(), { kPaintArgument });
		if (!process.waitForFinished(60000) || process.exitCode() != 0) {
			state.SkipWithError("the child process failed");
			return;
		}
		const auto words = process.readAllStandardOutput().trimmed().split(' ');
		// toLongLong() gives 0 for text it can't read, so the shape of the output is checked
		// first.
		if (words.size() != 2) {
			state.SkipWithError("the child process printed no time");
			return;
		}
		count = words[1].toInt();
		state.SetIterationTime(words[0].toLongLong() / 1e9);
	}
	state.counters["pictures"] = count;
}
BENCHMARK(PanelsFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same pictures painted again: every one decoded and cached already.
void PanelsWarmPaint(benchmark::State &state) {
	// The library may call this function several times to settle the iteration count, while the
	// engine starts once per process, so a static holds the start.
	static const auto started = [] {
		style::internal::StartFonts();
		style::StartManager(kPanelsScale);
		return true;
	}();
	(void)started;
	const auto pictures = CollectPanelPictures();
	auto canvas = QImage(2000, 2000, QImage::Format_ARGB32_Premultiplied);
	canvas.fill(Qt::white);
	// An untimed first pass decodes the pictures, so the loop finds them cached.
	PaintPanelPictures(pictures, canvas);
	for (auto _ : state) {
		PaintPanelPictures(pictures, canvas);
		// Makes the compiler treat the canvas's pixels as read, so the painting can't be dropped.
		benchmark::ClobberMemory();
	}
	state.counters["pictures"] = int(pictures.icons.size() + pictures.images.size());
	state.counters["masks"] = pictures.masks;
}
BENCHMARK(PanelsWarmPaint)->Unit(benchmark::kMicrosecond);

// Distinct 24 x 24 sprites, so every icon has masks of its own.
struct Sprites {
	// Each sheet is 72 x 120 and holds the shape at three sizes: 24 px at (0, 0), 48 px at (24, 0)
	// and 72 px at (0, 48). The ellipses narrow with i while their heights stay: i = 7 gives
	// widths 13, 33 and 53.
	Sprites() {
		for (auto i = 0; i != kIconsCount; ++i) {
			auto image = QImage(72, 120, QImage::Format_Grayscale8);
			image.fill(0);
			auto p = QPainter(&image);
			p.setRenderHint(QPainter::Antialiasing);
			p.setBrush(QColor(255, 255, 255));
			p.setPen(Qt::NoPen);
			p.drawEllipse(QRect(2, 2, 20 - i % 10, 20));
			p.drawEllipse(QRect(28, 4, 40 - i % 20, 40));
			p.drawEllipse(QRect(6, 54, 60 - i % 30, 60));
			// The painter has to let go of the image before it is saved.
			p.end();
			// Points into the vector, which may move its elements on the next emplace_back. The
			// buffer is gone by then, at the end of this pass.
			auto buffer = QBuffer(&bytes.emplace_back());
			buffer.open(QIODevice::WriteOnly);
			image.save(&buffer, "PNG");
		}
	}
	std::vector<QByteArray> bytes;
};

const Sprites &GetSprites() {
	// Kept for the whole process, as the masks made in MakeIcons hold raw pointers into these
	// bytes.
	static const auto result = Sprites();
	return result;
}

void PaintIcons(const std::vector<style::icon> &icons, QImage &canvas) {
	auto p = QPainter(&canvas);
	for (auto i = 0; i != int(icons.size()); ++i) {
		// Twenty cells of 24 px a row: i = 57 goes to (408, 48). The 200 icons take ten rows,
		// which fill the 480 x 240 canvas.
		icons[i].paint(p, (i % 20) * 24, (i / 20) * 24, canvas.width());
	}
}

[[nodiscard]] std::vector<style::icon> MakeIcons(
		std::vector<std::unique_ptr<style::internal::IconMask>> &masks,
		style::internal::ColorData &color) {
	auto result = std::vector<style::icon>();
	result.reserve(kIconsCount);
	for (const auto &bytes : GetSprites().bytes) {
		// Icons refer to their mask and color by pointer, so the caller keeps both alive longer
		// than the icons. unique_ptr keeps each mask's address when the vector grows.
		masks.push_back(std::make_unique<style::internal::IconMask>(
			style::internal::IconMask{
				reinterpret_cast<const uchar*>(bytes.constData()),
				int32(bytes.size()) }));
		result.push_back(style::icon{ style::internal::MonoIcon(
			masks.back().get(),
			style::internal::Color(&color),
			QPoint()) });
	}
	return result;
}

void IconsFirstPaint(benchmark::State &state) {
	auto color = style::internal::ColorData(QColor(0x1f, 0xab, 0xa5));
	auto canvas = QImage(480, 240, QImage::Format_ARGB32_Premultiplied);
	for (auto _ : state) {
		state.PauseTiming();
		// Masks and icons are made anew after DestroyIcons, with the timer paused, so the timed
		// pass is the first paint these icons get.
		style::internal::DestroyIcons();
		auto masks = std::vector<std::unique_ptr<style::internal::IconMask>>();
		auto icons = MakeIcons(masks, color);
		state.ResumeTiming();

		PaintIcons(icons, canvas);

		state.PauseTiming();
		// The icons go before the masks they point to, which are freed as the iteration ends.
		icons.clear();
		state.ResumeTiming();
	}
}
BENCHMARK(IconsFirstPaint)->Unit(benchmark::kMillisecond);

void IconsCachedPaint(benchmark::State &state) {
	auto color = style::internal::ColorData(QColor(0x1f, 0xab, 0xa5));
	auto canvas = QImage(480, 240, QImage::Format_ARGB32_Premultiplied);
	style::internal::DestroyIcons();
	auto masks = std::vector<std::unique_ptr<style::internal::IconMask>>();
	const auto icons = MakeIcons(masks, color);
	// Fills the caches before timing; the loop then paints the same icons.
	PaintIcons(icons, canvas);
	for (auto _ : state) {
		PaintIcons(icons, canvas);
		benchmark::ClobberMemory();
	}
}
BENCHMARK(IconsCachedPaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char *argv[]) {
	// Has to be set before QApplication, which picks its platform plugin as it is constructed.
	// Offscreen needs no display.
	qputenv("QT_QPA_PLATFORM", "offscreen");
	const auto integration = std::make_unique<SilentIntegration>();
	base::Integration::Set(integration.get());
	auto app = QApplication(argc, argv);
	// Child runs return before the benchmark library sees the arguments, but after the integration
	// and the application are in place, as both need them for the engine.
	if (argc == 3 && !qstrcmp(argv[1], kChildArgument)) {
		return RunChild(QByteArray(argv[2]).toInt());
	}
	if (argc == 2 && !qstrcmp(argv[1], kPaintArgument)) {
		return RunPaintChild();
	}
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
