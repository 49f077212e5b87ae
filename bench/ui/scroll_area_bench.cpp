// Scrolling a page of 200 rows of labels and image buttons in a 400 x 800
// area: a finger fling at 3000 px/s and a wheel run over the whole page.
// Each frame is the scroll and the repaint it causes, forced at once; a
// frame must stay under 16 ms (p95) for the scrolling to look smooth.
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "ui/widgets/scroll_area.h"
#include "crl/crl_time.h"
#include "rpl/rpl.h"
#include "support/bench_run.h"
#include "ui/effects/animations.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "styles/style_Graphics.h"
#include "styles/style_widgets.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QTouchDevice>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace {

constexpr auto kRows = 200;
constexpr auto kRowHeight = 40;

crl::time Now = 0;

crl::time BenchClock() {
	return Now;
}

// Times every event dispatch and counts the paints within it.
class TimingApplication final : public QApplication {
public:
	using QApplication::QApplication;

	bool notify(QObject *receiver, QEvent *e) override {
		if (e->type() == QEvent::Paint) {
			++paints;
		} else if (e->type() == QEvent::Timer) {
			timerPaints = paints;
			timer.start();
		}
		return QApplication::notify(receiver, e);
	}

	int paints = 0;
	// The start of the latest timer event: a fling step is one.
	int timerPaints = 0;
	QElapsedTimer timer;

};

[[nodiscard]] TimingApplication &App() {
	return *static_cast<TimingApplication*>(QCoreApplication::instance());
}

struct Frames {
	std::vector<double> ms;
	std::vector<int> paints;
};

void Report(benchmark::State &state, Frames &frames) {
	if (frames.ms.empty()) {
		state.SkipWithError("no frame was measured");
		return;
	}
	auto sorted = frames.ms;
	std::sort(sorted.begin(), sorted.end());
	const auto count = double(sorted.size());
	const auto p95 = sorted[std::min(
		sorted.size() - 1,
		std::size_t(count * 0.95))];
	state.counters["frames"] = count;
	state.counters["mean_ms"] = std::accumulate(
		sorted.begin(),
		sorted.end(),
		0.) / count;
	state.counters["p95_ms"] = p95;
	state.counters["max_ms"] = sorted.back();
	state.counters["paints_per_frame"] = std::accumulate(
		frames.paints.begin(),
		frames.paints.end(),
		0.) / count;
}

// A 400 x 800 area in a shown window over the page of rows.
class Page final {
public:
	Page() {
		_window.setGeometry(0, 0, 400, 800);
		_area = new Ui::ScrollArea(&_window, st::defaultScrollArea);
		_area->setGeometry(0, 0, 400, 800);
		auto inner = object_ptr<QWidget>(_area);
		inner->setAutoFillBackground(true);
		inner->setFixedSize(400, kRows * kRowHeight);
		for (auto row = 0; row != kRows; ++row) {
			const auto label = new Ui::Label(
				inner.data(),
				QString("Label stock %1, 50 x 30 mm").arg(row),
				st::newLabelMenuTitle);
			label->move(16, row * kRowHeight + 10);
			for (auto column = 0; column != 3; ++column) {
				const auto button = new Ui::IconButton(
					inner.data(),
					st::defaultSearchEdit.search);
				button->setGeometry(
					300 + column * 28,
					row * kRowHeight + 12,
					16,
					16);
			}
		}
		_area->setOwnedWidget(std::move(inner));
		_window.show();
		// A window never shown paints nothing: its figures would be void.
		if (!QTest::qWaitForWindowExposed(&_window)) {
			qFatal("scroll_area_bench: the window was not shown");
		}
	}

	[[nodiscard]] Ui::ScrollArea *area() const {
		return _area;
	}
	[[nodiscard]] QWidget *window() {
		return &_window;
	}

private:
	QWidget _window;
	Ui::ScrollArea *_area = nullptr;

};

void StartStyles() {
	static const auto started = [] {
		style::internal::StartFonts();
		style::StartManager(100);
		return true;
	}();
	(void)started;
}

void Fling(benchmark::State &state) {
	StartStyles();
	crl::details::set_test_clock(&BenchClock);
	auto manager = Ui::Animations::Manager();
	auto page = Page();
	const auto area = page.area();
	static const auto device = QTest::createTouchDevice();
	auto frames = Frames();
	auto lifetime = rpl::lifetime();
	auto measuring = false;

	// Each fling step scrolls once: the repaint is forced right there, and
	// the clock moves on by the step's 15 ms, so the fling's course is the
	// same on every machine.
	area->scrollTopUpdates() | rpl::with_next([&] {
		if (!measuring) {
			return;
		}
		page.window()->repaint();
		frames.ms.push_back(App().timer.nsecsElapsed() / 1e6);
		frames.paints.push_back(App().paints - App().timerPaints);
		Now += 15;
	}, lifetime);

	for (auto _ : state) {
		area->scrollToY(0);
		QApplication::processEvents();
		// 30 px in 10 ms: 3000 px/s.
		Now = 1000;
		QTest::touchEvent(page.window(), device).press(0, QPoint(200, 600), page.window());
		QTest::touchEvent(page.window(), device).move(0, QPoint(200, 588), page.window());
		Now += 10;
		QTest::touchEvent(page.window(), device).move(0, QPoint(200, 558), page.window());
		QTest::touchEvent(page.window(), device).release(0, QPoint(200, 558), page.window());
		Now += 15;
		measuring = true;
		const auto first = frames.ms.size();
		auto last = -1;
		auto quiet = 0;
		while (quiet < 5) {
			QTest::qWait(20);
			const auto top = area->scrollTop();
			quiet = (top == last) ? (quiet + 1) : 0;
			last = top;
		}
		measuring = false;
		state.SetIterationTime(std::accumulate(
			frames.ms.begin() + first,
			frames.ms.end(),
			0.) / 1e3);
	}
	Report(state, frames);
	crl::details::set_test_clock(nullptr);
}
BENCHMARK(Fling)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void WheelThroughThePage(benchmark::State &state) {
	StartStyles();
	auto manager = Ui::Animations::Manager();
	auto page = Page();
	const auto area = page.area();
	auto frames = Frames();
	for (auto _ : state) {
		area->scrollToY(0);
		QApplication::processEvents();
		auto total = 0.;
		while (area->scrollTop() < area->scrollTopMax()) {
			const auto paintsBefore = App().paints;
			auto timer = QElapsedTimer();
			timer.start();
			const auto position = QPointF(200, 400);
			auto wheel = QWheelEvent(
				position,
				area->viewport()->mapToGlobal(position.toPoint()),
				QPoint(),
				QPoint(0, -120),
				Qt::NoButton,
				Qt::NoModifier,
				Qt::NoScrollPhase,
				false);
			QApplication::sendEvent(area->viewport(), &wheel);
			page.window()->repaint();
			const auto ms = timer.nsecsElapsed() / 1e6;
			frames.ms.push_back(ms);
			frames.paints.push_back(App().paints - paintsBefore);
			total += ms / 1e3;
		}
		state.SetIterationTime(total);
	}
	Report(state, frames);
}
BENCHMARK(WheelThroughThePage)
	->UseManualTime()
	->Iterations(3)
	->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[]) {
	return Bench::RunIn<TimingApplication>(argc, argv);
}
