// Start-up time: from the launcher's exec() to the main window shown, on
// the offscreen platform with an empty working folder. A start happens
// once per process, so every iteration is a fresh process: this program
// run again with "--start-once <folder>", which prints the time it took.
#include "core/application.h"
#include "platform/platform_launcher.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr auto kStartOnce = "--start-once";

QString Self;

// Quits once the event loop runs: the start sequence processes events
// itself before the loop is entered, where a quit would be lost.
void QuitInEventLoop() {
	QTimer::singleShot(0, [] {
		if (QThread::currentThread()->loopLevel() > 0) {
			QCoreApplication::quit();
		} else {
			QuitInEventLoop();
		}
	});
}

int StartOnce(char *program, char *folder) {
	char workdir[] = "-workdir";
	char *argv[] = { program, workdir, folder, nullptr };
	auto launcher = Platform::Launcher(3, argv);
	base::Integration::Set(&launcher.baseIntegration());

	auto timer = QElapsedTimer();
	using Step = Core::Application::StartStep;
	Core::Application::SetStartObserverForTests([&](Step step) {
		if (step != Step::Window) {
			return;
		}
		std::printf("shown_ns=%lld\n", (long long)timer.nsecsElapsed());
		std::fflush(stdout);
		QuitInEventLoop();
	});
	timer.start();
	return launcher.exec();
}

void StartToWindowShown(benchmark::State &state) {
	for (auto _ : state) {
		auto folder = QTemporaryDir();
		auto process = QProcess();
		auto environment = QProcessEnvironment::systemEnvironment();
		environment.insert("QT_QPA_PLATFORM", "offscreen");
		process.setProcessEnvironment(environment);
		process.start(Self, { kStartOnce, folder.path() });
		if (!process.waitForFinished(60000) || process.exitCode() != 0) {
			state.SkipWithError("the start did not finish cleanly");
			return;
		}
		const auto output = QString::fromUtf8(process.readAllStandardOutput());
		const auto at = output.indexOf("shown_ns=");
		if (at < 0) {
			state.SkipWithError("the window was not shown");
			return;
		}
		const auto nanoseconds = output.mid(at + 9).section('\n', 0, 0);
		state.SetIterationTime(nanoseconds.toLongLong() / 1e9);
	}
}
BENCHMARK(StartToWindowShown)
	->UseManualTime()
	->Unit(benchmark::kMillisecond)
	->Iterations(10);

} // namespace

int main(int argc, char *argv[]) {
	if (argc == 3 && !std::strcmp(argv[1], kStartOnce)) {
		return StartOnce(argv[0], argv[2]);
	}
	auto app = QCoreApplication(argc, argv);
	Self = QCoreApplication::applicationFilePath();
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
