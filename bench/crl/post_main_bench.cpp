// Main-queue round trips: posting, waking the main thread and running the
// task there, from the main thread itself and from other threads.
#include "crl/crl_on_main.h"
#include "crl/crl_queue.h"
#include "support/bench_run.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace {

constexpr auto kRoundTrips = 100000;

void ProcessUntil(const int &counter, int target) {
	while (counter != target) {
		QCoreApplication::processEvents(QEventLoop::AllEvents);
	}
}

// Posted from the main thread, run by the main thread's event loop.
void PostMainFromMain(benchmark::State &state) {
	for (auto _ : state) {
		auto ran = 0;
		for (auto i = 0; i != kRoundTrips; ++i) {
			crl::post_main([&] { ++ran; });
		}
		ProcessUntil(ran, kRoundTrips);
	}
	state.SetItemsProcessed(state.iterations() * kRoundTrips);
}
BENCHMARK(PostMainFromMain)->Unit(benchmark::kMillisecond);

// Posted from another thread while the main thread runs its loop.
void PostMainFromThread(benchmark::State &state) {
	for (auto _ : state) {
		auto ran = 0;
		auto producer = std::thread([&] {
			for (auto i = 0; i != kRoundTrips; ++i) {
				crl::post_main([&] { ++ran; });
			}
		});
		ProcessUntil(ran, kRoundTrips);
		producer.join();
	}
	state.SetItemsProcessed(state.iterations() * kRoundTrips);
}
BENCHMARK(PostMainFromThread)->Unit(benchmark::kMillisecond);

// One task at a time travels from a serial queue to the main thread and
// back, so every trip pays a wake of each side.
void PingPongWithQueue(benchmark::State &state) {
	auto queue = crl::queue();
	for (auto _ : state) {
		auto ran = 0;
		struct Ping {
			crl::queue *queue = nullptr;
			int *ran = nullptr;
			void operator()() const {
				crl::post_main([ping = *this] {
					if (++*ping.ran < kRoundTrips) {
						ping.queue->async(ping);
					}
				});
			}
		};
		queue.async(Ping{ &queue, &ran });
		ProcessUntil(ran, kRoundTrips);
	}
	state.SetItemsProcessed(state.iterations() * kRoundTrips);
}
BENCHMARK(PingPongWithQueue)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[]) {
	auto app = QCoreApplication(argc, argv);
	return Bench::Run(argc, argv);
}
