// One animation frame with many simple animations running, as a window
// full of fading buttons has it; a frame must stay well under 16 ms.
#include "ui/effects/animations.h"
#include "support/bench_run.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

crl::time Now = 1;

crl::time BenchClock() {
	return Now;
}

void FrameWithRunningAnimations(benchmark::State &state) {
	// Animation time moves only when the loop adds 16, whatever the machine's speed.
	crl::details::set_test_clock(&BenchClock);
	const auto count = int(state.range(0));
	auto manager = Ui::Animations::Manager();
	auto called = 0;
	auto values = 0.;
	auto animations = std::vector<std::unique_ptr<Ui::Animations::Simple>>();
	for (auto i = 0; i != count; ++i) {
		auto &simple = animations.emplace_back(
			std::make_unique<Ui::Animations::Simple>());
		// A duration of 2^40 lies 2^36 frames of 16 away, so no animation ends during the run. The
		// raw pointer is copied because the reference would dangle once the vector grows.
		simple->start([&, raw = simple.get()] {
			++called;
			values += raw->value(0.);
		}, 0., 100. + i, crl::time(1) << 40, anim::easeOutCubic);
	}
	for (auto _ : state) {
		Now += 16;
		// A frame ends after count more callbacks: with 200 animations and 600 calls so far,
		// events are pumped until 800.
		const auto target = called + count;
		while (called < target) {
			QCoreApplication::processEvents(QEventLoop::AllEvents);
		}
	}
	benchmark::DoNotOptimize(values);
	// Stopped before the clock changes back, so none runs across the jump.
	for (const auto &simple : animations) {
		simple->stop();
	}
	crl::details::set_test_clock(nullptr);
	state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(FrameWithRunningAnimations)
	->Arg(200)
	->Arg(2000)
	->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char *argv[]) {
	auto app = QCoreApplication(argc, argv);
	return Bench::Run(argc, argv);
}
