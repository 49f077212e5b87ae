// The home page's template grid in the running application, over a cloud
// list of 1,000 templates from the label-stock task's cache: the build to
// the first paint; a scroll from top to bottom in wheel steps, each
// painted; a re-flow of 200 cards to a new column count; a 200-card
// industry list rebuilt to the first paint; one preview tick; the 200
// industry previews finishing their downloads at once, to the last card
// showing its picture, with the longest the main thread went without a
// turn (longest_turn_ms), what the cards keep of their pictures
// (pictures_MiB) and the resident memory after it (resident_MiB). The scroll reports its longest step
// (longest_step_ms) beside the mean.
#include "Data/data_login.h"
#include "Database/global.h"
#include "Dialog/label_list_task.h"
#include "MainWindow/home/grid_view.h"
#include "MainWindow/home/right_view.h"
#include "MainWindow/home/template_item.h"
#include "MainWindow/home_page.h"
#include "MainWindow/main_widget.h"
#include "base/json.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "support/bench_program.h"
#include "support/bench_resident.h"
#include "support/bench_stall.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QMetaObject>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

using RightView = Graphics::HomePage::RightView;
using GridView = RightView::GridView;

constexpr auto kCloudCards = 1000;
constexpr auto kSceneCards = 200;

constexpr auto kPreviewHost = "https://files.tavrio.test/t/";

// With `previews`, every row names a preview of its own, `previews<i>.png`.
[[nodiscard]] QString Rows(
		int count,
		const char *prefix,
		const char *previews = nullptr) {
	auto rows = json11::Json::array();
	for (auto i = 0; i != count; ++i) {
		// Day, hour and minute count up like digits, so the times stay distinct for the first 28 *
		// 24 * 60 = 40,320 rows. Row 999 gets day 1 + 19 = 20, hour 35 % 24 = 11 and minute 999 /
		// 672 = 1.
		const auto day = 1 + (i % 28);
		const auto hour = (i / 28) % 24;
		const auto minute = (i / (28 * 24)) % 60;
		rows.push_back(json11::Json::object{
			{ "imageUrl", previews
				? (kPreviewHost + std::string(previews)
					+ std::to_string(i) + ".png")
				: std::string() },
			{ "id", i + 1 },
			{ "templateId", i + 1 },
			{ "templateName", prefix + std::to_string(i) },
			{ "createTime", QString("2026-03-%1 %2:%3:00"
				).arg(day, 2, 10, QChar('0')
				).arg(hour, 2, 10, QChar('0')
				).arg(minute, 2, 10, QChar('0')).toStdString() },
			{ "labelWidth", "40" },
			{ "labelHeight", "30" },
		});
	}
	const auto data = json11::Json::object{
		{ "total", count },
		{ "rows", rows },
	};
	// Returned as text, because the task keeps its lists as the text of a reply and not as parsed
	// rows.
	return QString::fromStdString(json11::Json(json11::Json::object{
		{ "code", 200 },
		{ "msg", "ok" },
		{ "data", data },
	}).dump());
}

[[nodiscard]] RightView &Right() {
	return Core::App().mainWidget()->homePage()->rightView();
}

[[nodiscard]] GridView &Grid() {
	return *Right().gridView();
}

// repaint() paints before it returns, where update() would only schedule it, so the cost of
// painting falls inside the caller's timed span.
void Paint() {
	Core::App().mainWidget()->window()->repaint();
}

void Load(int kind) {
	Grid().initData(kind, QString(), GridView::NoFilter());
	Paint();
}

// Deletes the widgets given to deleteLater, which processEvents alone would leave waiting here,
// and then handles what is queued. Without it replaced cards could pile up from one iteration to
// the next.
void Settle() {
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	QCoreApplication::processEvents();
}

void BuildToFirstPaint(benchmark::State &state) {
	Right().setViewType(RightView::kCloud, false);
	for (auto _ : state) {
		Load(RightView::kCloud);
		state.PauseTiming();
		// A tick left running could land in a later timed span; ticks have a benchmark of their
		// own.
		Grid().previewTimer()->stop();
		Settle();
		state.ResumeTiming();
	}
	// Shows that the time belongs to the full list: 1,000 cards are expected here.
	state.counters["cards"] = Grid().cardCount();
}
BENCHMARK(BuildToFirstPaint)
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->Iterations(5);

void ScrollInWheelSteps(benchmark::State &state) {
	Load(RightView::kCloud);
	Grid().previewTimer()->stop();
	Settle();
	const auto area = Grid().scrollArea();
	const auto viewport = area->viewport();
	const auto bar = area->verticalScrollBar();
	auto longest = qint64();
	auto steps = 0;
	for (auto _ : state) {
		state.PauseTiming();
		// At the bottom the bar goes back to the top, painted while the timer is paused, so the
		// 200 steps never run out of range and the jump is not counted as a step.
		if (bar->value() >= bar->maximum()) {
			bar->setValue(0);
			Paint();
		}
		state.ResumeTiming();
		auto clock = QElapsedTimer();
		clock.start();
		const auto at = QPointF(viewport->rect().center());
		// An angle of -120 is one notch of a usual wheel, turned towards the user, which scrolls
		// down.
		auto wheel = QWheelEvent(
			at,
			viewport->mapToGlobal(at.toPoint()),
			QPoint(),
			QPoint(0, -120),
			Qt::NoButton,
			Qt::NoModifier,
			Qt::NoScrollPhase,
			false);
		// Sent and not posted, so the viewport has handled the wheel before the paint that
		// follows.
		QApplication::sendEvent(viewport, &wheel);
		Paint();
		// Kept in microseconds and divided again for the counter: 16,700,000 ns are stored as
		// 16,700 and reported as 16.7 ms.
		longest = std::max(longest, clock.nsecsElapsed() / 1000);
		++steps;
	}
	state.counters["longest_step_ms"] = double(longest) / 1000.;
	state.counters["range_px"] = bar->maximum();
}
BENCHMARK(ScrollInWheelSteps)
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->Iterations(200);

void ReflowTwoHundredCards(benchmark::State &state) {
	const auto task = std::dynamic_pointer_cast<Dialog::LabelListTask>(
		Data::Login::installedListTask());
	{
		// The lock covers only the exchange of the text and is released before the grid is rebuilt
		// from it.
		const auto lock = std::lock_guard(task->listTextMutex);
		task->cloudTemplateText = Rows(kSceneCards, "reflow");
	}
	Load(RightView::kCloud);
	Grid().previewTimer()->stop();
	Settle();
	auto wide = false;
	for (auto _ : state) {
		// Flipped before use, so each iteration really changes the width, beginning with 2023.
		// After ten iterations the grid is 1023 wide, and the columns counter below tells the
		// count for that width.
		wide = !wide;
		Grid().setFixedWidth(wide ? 2023 : 1023);
		QCoreApplication::processEvents();
		Paint();
	}
	state.counters["cards"] = Grid().cardCount();
	state.counters["columns"] = Grid().columns();
	{
		// Puts the long list back, since the preview tick benchmark loads the cloud list again and
		// expects it whole.
		const auto lock = std::lock_guard(task->listTextMutex);
		task->cloudTemplateText = Rows(kCloudCards, "cloud");
	}
}
BENCHMARK(ReflowTwoHundredCards)
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->Iterations(10);

void IndustryListToFirstPaint(benchmark::State &state) {
	Right().setViewType(RightView::kIndustry, false);
	for (auto _ : state) {
		Load(RightView::kIndustry);
		state.PauseTiming();
		Grid().previewTimer()->stop();
		Settle();
		state.ResumeTiming();
	}
	state.counters["cards"] = Grid().cardCount();
}
BENCHMARK(IndustryListToFirstPaint)
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->Iterations(5);

void OnePreviewTick(benchmark::State &state) {
	Right().setViewType(RightView::kCloud, false);
	Load(RightView::kCloud);
	const auto timer = Grid().previewTimer();
	for (auto _ : state) {
		// Runs whatever is connected to the timer at once, without waiting for its interval. No
		// events are processed in the loop, so the timer's own ticks do not mix in.
		QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
	}
	timer->stop();
}
BENCHMARK(OnePreviewTick)
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->Iterations(100);

// Copies of a saved-size preview where the cards look for them, as the
// download worker leaves them.
void WriteBurstPreviews(int count) {
	// File names are appended to this path as they are, so it has to end with a separator.
	const auto folder = Global::settings().userFolder.current();
	auto image = QImage(600, 360, QImage::Format_RGB32);
	image.fill(Qt::white);
	auto p = QPainter(&image);
	// Lines of changing hue give the decoder more than a flat picture, the same in every run. For
	// j = 100 the hue is 1100 % 360 = 20 and the line goes from (100, 260) to (500, 180).
	for (auto j = 0; j != 200; ++j) {
		p.setPen(QColor::fromHsv((j * 11) % 360, 160, 180));
		p.drawLine((j * 37) % 600, (j * 53) % 360, (j * 71) % 600, 180);
	}
	// The painter has to let go of the image before it is saved.
	p.end();
	const auto first = folder + "burst0.png";
	image.save(first, "PNG");
	// The picture is encoded once and then copied as a file. QFile::copy does not overwrite, so a
	// name that already exists keeps its content.
	for (auto i = 1; i != count; ++i) {
		QFile::copy(first, folder + QString("burst%1.png").arg(i));
	}
}

void DownloadedPreviewBurst(benchmark::State &state) {
	const auto task = std::dynamic_pointer_cast<Dialog::LabelListTask>(
		Data::Login::installedListTask());
	// The files are written before the list that names them is put in place.
	WriteBurstPreviews(kSceneCards);
	{
		const auto lock = std::lock_guard(task->listTextMutex);
		task->sceneTemplateText = Rows(kSceneCards, "scene", "burst");
	}
	Right().setViewType(RightView::kIndustry, false);
	const auto rebuild = [&] {
		Load(RightView::kIndustry);
		Grid().previewTimer()->stop();
		Settle();
	};
	// True once every card has a preview path. An empty grid would also pass, which the cards
	// counter would reveal.
	const auto shown = [&] {
		const auto items = Grid().items();
		return std::all_of(items.begin(), items.end(), [](auto item) {
			return !item->previewPath().isEmpty();
		});
	};
	auto longest = qint64();
	for (auto _ : state) {
		state.PauseTiming();
		rebuild();
		state.ResumeTiming();
		auto stalls = Bench::StallMeter();
		// Started before the events are fired, so work done directly in their handlers counts as a
		// stall too.
		stalls.start();
		for (auto i = 0; i != kSceneCards; ++i) {
			task->downloadEvents.fire({ 2, i, 0, QString("burst%1.png").arg(i) });
		}
		// Turns without sleeping, so the time measured holds no pause of the benchmark's own.
		while (!shown()) {
			QCoreApplication::processEvents();
		}
		longest = std::max(longest, stalls.stop());
	}
	state.counters["cards"] = Grid().cardCount();
	state.counters["longest_turn_ms"] = double(longest);
	// Summed once, over the cards the last iteration left.
	auto pictures = qint64();
	for (const auto item : Grid().items()) {
		pictures += item->keptPicture().sizeInBytes();
		const auto shown = item->previewLabel()->pixmap(Qt::ReturnByValue);
		// Width times height times bytes a pixel: 100 x 60 at 32 bits is 24,000 bytes. The cast on
		// the first factor keeps the whole product in 64 bits.
		pictures += qint64(shown.width()) * shown.height() * shown.depth() / 8;
	}
	state.counters["pictures_MiB"] = double(pictures) / (1024. * 1024.);
	state.counters["resident_MiB"] = Bench::ResidentMegabytes();
	{
		// The list without previews returns, so whatever runs later does not start from the
		// burst's pictures.
		const auto lock = std::lock_guard(task->listTextMutex);
		task->sceneTemplateText = Rows(kSceneCards, "scene");
	}
}
BENCHMARK(DownloadedPreviewBurst)
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->Iterations(3);

} // namespace

int main(int argc, char *argv[]) {
	qputenv("QT_QPA_PLATFORM", "offscreen");
	auto application = QApplication(argc, argv);
	auto folder = QTemporaryDir();
	Bench::UseWorkingFolder(folder.path());
	auto program = Bench::Program();
	if (!program.run()) {
		return 1;
	}
	const auto task = std::dynamic_pointer_cast<Dialog::LabelListTask>(
		Data::Login::installedListTask());
	// The benchmarks use the task without checking it again, so a missing one has to end the
	// program here.
	if (!task) {
		return 1;
	}
	{
		const auto lock = std::lock_guard(task->listTextMutex);
		task->cloudTemplateText = Rows(kCloudCards, "cloud");
		task->sceneTemplateText = Rows(kSceneCards, "scene");
	}
	const auto session = Data::Login::getInstance();
	auto user = Data::Login::UserInfo();
	user.userId = 7;
	session->setUserInfo(user);
	session->setToken("bench-token");
	const auto window = Core::App().mainWidget()->window();
	// A fixed size keeps the number of visible cards, and so the paint times, comparable between
	// runs.
	window->resize(1200, 800);
	window->show();
	// Handles the events of the first show now, so they do not fall into the first benchmark.
	Settle();
	return Bench::Run(argc, argv);
}
