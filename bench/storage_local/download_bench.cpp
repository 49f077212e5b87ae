// Eight parallel 10 MiB downloads over loopback: the main thread only
// receives the updates, so the longest pause between two turns of its
// event loop stays short, and peak memory grows by about the bodies.
#include "Storage/file_download_web.h"
#include "crl/crl_on_main.h"
#include "rpl/with_next.h"

#include "support/fake_http_server.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QThread>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>

namespace {

constexpr auto kParallel = 8;
constexpr auto kSize = int(Storage::kMaxFileInMemory);

// Linux gives ru_maxrss in kilobytes. It is a high-water mark that doesn't fall, so a later
// reading minus an earlier one is the growth of the peak.
[[nodiscard]] double PeakMegabytes() {
	auto usage = rusage();
	getrusage(RUSAGE_SELF, &usage);
	return usage.ru_maxrss / 1024.;
}

// Serves the bodies from its own thread, so that only the download path
// runs on the main thread.
class ServerThread {
public:
	ServerThread() {
		_thread.reset(QThread::create([=] {
			// Created inside the thread whose loop serves it, and destroyed there too, once quit()
			// has ended that loop and the lambda returns.
			auto server = Tests::FakeHttpServer();
			for (auto i = 0; i != kParallel; ++i) {
				auto response = Tests::FakeResponse();
				response.body = QByteArray(kSize, char('a' + i));
				server.route("/file" + QString::number(i), response);
			}
			// Published after the last route: the constructor waits for a non-zero port, so no
			// url() is handed out before the routes exist.
			_port = server.port();
			auto loop = QEventLoop();
			loop.exec();
		}));
		_thread->start();
		while (!_port) {
			QThread::msleep(1);
		}
	}
	~ServerThread() {
		_thread->quit();
		_thread->wait();
	}

	[[nodiscard]] QString url(int i) const {
		return QString("http://127.0.0.1:%1/file%2").arg(_port).arg(i);
	}

private:
	std::unique_ptr<QThread> _thread;
	std::atomic<quint16> _port = 0;

};

void ParallelDownloads(benchmark::State &state) {
	const auto server = ServerThread();
	auto maxGap = qint64();
	// Read after the server has filled its bodies, so those 80 MiB are in the baseline and not in
	// the growth.
	const auto before = PeakMegabytes();
	for (auto _ : state) {
		auto manager = std::make_unique<WebLoadManager>();
		auto loaders = std::vector<std::unique_ptr<webFileLoader>>();
		auto done = 0;
		// Declared last, so the subscriptions end before the loaders and the manager go.
		auto lifetime = rpl::lifetime();
		for (auto i = 0; i != kParallel; ++i) {
			loaders.push_back(std::make_unique<webFileLoader>(
				server.url(i),
				QString(),
				LoadFromCloudSetting::RemoteOrCache,
				2));
			manager->updates(
				loaders.back().get()
			) | rpl::with_next([&](const WebUpdate &update) {
				// Any update other than progress counts as the end of a download.
				if (!std::holds_alternative<WebLoadManager::Progress>(update)) {
					++done;
				}
			}, lifetime);
			manager->enqueue(loaders.back().get());
		}
		auto turn = QElapsedTimer();
		turn.start();
		while (done < kParallel) {
			QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
			crl::details::drain_main_queue();
			// restart() returns the milliseconds since the last turn, so the gap covers both the
			// event handling and the drained queue. The maximum runs over all iterations.
			maxGap = std::max(maxGap, turn.restart());
		}
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * kParallel * kSize);
	state.counters["max_main_gap_ms"] = double(maxGap);
	state.counters["peak_growth_mb"] = PeakMegabytes() - before;
}
BENCHMARK(ParallelDownloads)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv) {
	auto app = QCoreApplication(argc, argv);
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	return 0;
}
