// Start-up time: from the launcher's exec() to the main window shown and
// to its first painted frame (the editor with both chromes and the home
// page), on the offscreen platform with an empty working folder, and on an
// X server (Xvfb, started here when it is installed) as a desktop user
// starts it. A start happens once per process, so every iteration is a
// fresh process: this program run again with "--start-once <folder>",
// which prints the times it took, the shared libraries loaded by then and
// whether a GL driver was among them; once painted it also builds and
// destroys the main widget alone ten times, then the general property
// panel ten times, and prints those times.
//
// A further case starts against a local fake server that holds the
// industry template list for two seconds, as a slow network does on a
// first start without list caches: besides the time to the first paint
// it reports the longest gap of a 1 ms timer on the main thread from the
// paint until the list has arrived, and the longest time the main thread
// spent in a nested event loop meanwhile: the client's waiting form waits
// in one, where the timer still ticks but user input is held back.
#include "Dialog/label_list_task.h"
#include "MainWindow/main_widget.h"
#include "RightBar/right_bar.h"
#include "application/application.h"
#include "platform/platform_launcher.h"
#include "rpl/rpl.h"
#include "support/fake_http_server.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr auto kStartOnce = "--start-once";
constexpr auto kWatchStalls = "--watch-stalls";
constexpr auto kWidgetRounds = 10;
constexpr auto kSceneListPath = "/api/template/listTemplate";
constexpr auto kSceneListDelayMs = 2000;
// The longest the watch waits for the held list after the paint.
constexpr auto kStallWatchLimitMs = 8000;
// Watched on after the list arrived, for what its arrival sets off.
constexpr auto kStallWatchTailMs = 300;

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

// The main widget alone, built over the running application's window body
// and destroyed again.
void MeasureMainWidget() {
	auto times = std::vector<long long>();
	for (auto i = 0; i != kWidgetRounds; ++i) {
		auto timer = QElapsedTimer();
		timer.start();
		{
			auto widget = MainWidget(nullptr, nullptr);
			widget.resize(1280, 750);
		}
		times.push_back(timer.nsecsElapsed());
	}
	std::printf("widget_ns=");
	for (const auto time : times) {
		std::printf("%lld,", time);
	}
	std::printf("\n");

	// The general editor's property panel with all its pages.
	const auto config = RightBar::Config::All(1000);
	std::printf("panel_ns=");
	for (auto i = 0; i != kWidgetRounds; ++i) {
		auto timer = QElapsedTimer();
		timer.start();
		{
			auto panel = RightBar::RightBar(nullptr, config);
			panel.resize(panel.width(), 700);
			// The pages are built on first use: every one of them here.
			for (auto type = 0; type != RightBar::kPageTypeCount; ++type) {
				[[maybe_unused]] const auto page = panel.getPage(type);
			}
		}
		std::printf("%lld,", (long long)timer.nsecsElapsed());
	}
	std::printf("\n");
	std::fflush(stdout);
}

// Prints the time of the main widget's first paint, then measures the
// widget alone and quits.
void WaitForPaint(const QElapsedTimer &timer) {
	class Filter final : public QObject {
	public:
		explicit Filter(const QElapsedTimer &timer) : _timer(timer) {
		}

	protected:
		bool eventFilter(QObject *watched, QEvent *e) override {
			if (!_done
				&& e->type() == QEvent::Paint
				&& watched == Core::App().mainWidget()) {
				_done = true;
				const auto elapsed = _timer.nsecsElapsed();
				std::printf("painted_ns=%lld\n", (long long)elapsed);
				std::fflush(stdout);
				QTimer::singleShot(0, [] {
					MeasureMainWidget();
					QuitInEventLoop();
				});
			}
			return false;
		}

	private:
		const QElapsedTimer &_timer;
		bool _done = false;

	};
	QCoreApplication::instance()->installEventFilter(new Filter(timer));
}

// From the first paint on, a 1 ms timer on the main thread records its
// longest gap and its longest run of ticks inside a nested event loop
// until the industry list has arrived (and a little after); prints them,
// with the times of the paint and of the list, and quits.
void WatchStallsFromPaint(
		const QElapsedTimer &timer,
		const std::atomic<long long> &listArrived) {
	class Watch final : public QObject {
	public:
		Watch(
			const QElapsedTimer &timer,
			const std::atomic<long long> &listArrived)
		: _timer(timer)
		, _listArrived(listArrived) {
			_tick.setTimerType(Qt::PreciseTimer);
			_tick.setInterval(1);
			QObject::connect(&_tick, &QTimer::timeout, [=] { tick(); });
		}

	protected:
		bool eventFilter(QObject *watched, QEvent *e) override {
			if (!_painted
				&& e->type() == QEvent::Paint
				&& watched == Core::App().mainWidget()) {
				_painted = _timer.nsecsElapsed();
				_last = _painted;
				_tick.start();
			}
			return false;
		}

	private:
		void tick() {
			const auto now = _timer.nsecsElapsed();
			_longest = std::max(_longest, now - _last);
			_last = now;
			// Level 1 is the application's own loop.
			if (QThread::currentThread()->loopLevel() > 1) {
				if (!_nestedSince) {
					_nestedSince = now;
				}
				_longestNested = std::max(_longestNested, now - _nestedSince);
			} else {
				_nestedSince = 0;
			}
			const auto arrived = _listArrived.load();
			const auto tail = kStallWatchTailMs * 1000000LL;
			const auto limit = kStallWatchLimitMs * 1000000LL;
			if ((arrived > 0 && now > std::max(arrived, _painted) + tail)
				|| now - _painted > limit) {
				_tick.stop();
				std::printf(
					"painted_ns=%lld\nlist_ns=%lld\nstall_ns=%lld\n"
					"nested_ns=%lld\n",
					_painted,
					arrived,
					_longest,
					_longestNested);
				std::fflush(stdout);
				QuitInEventLoop();
			}
		}

		const QElapsedTimer &_timer;
		const std::atomic<long long> &_listArrived;
		QTimer _tick;
		long long _painted = 0;
		long long _last = 0;
		long long _longest = 0;
		long long _nestedSince = 0;
		long long _longestNested = 0;

	};
	QCoreApplication::instance()->installEventFilter(
		new Watch(timer, listArrived));
}

int StartOnce(char *program, char *folder, bool watchStalls) {
	char workdir[] = "-workdir";
	char *argv[] = { program, workdir, folder, nullptr };
	auto launcher = Platform::Launcher(3, argv);
	base::Integration::Set(&launcher.baseIntegration());

	auto timer = QElapsedTimer();
	auto listArrived = std::atomic<long long>(0);
	auto lifetime = rpl::lifetime();
	using Step = Core::Application::StartStep;
	Core::Application::SetStartObserverForTests([&](Step step) {
		if (watchStalls && step == Step::LabelListTask) {
			// Told on the thread that stored the list.
			Dialog::LabelListTask::getInstance()->listRefreshEvents.events(
			) | rpl::with_next([&](int event) {
				if (event == Dialog::LabelListTask::kSceneListRefreshed) {
					listArrived = timer.nsecsElapsed();
				}
			}, lifetime);
			return;
		} else if (step != Step::Window) {
			return;
		}
		const auto elapsed = timer.nsecsElapsed();
		auto maps = QFile("/proc/self/maps");
		auto libraries = QSet<QByteArray>();
		if (maps.open(QIODevice::ReadOnly)) {
			for (const auto &line : maps.readAll().split('\n')) {
				const auto path = line.mid(line.indexOf('/'));
				if (line.contains('/') && path.contains(".so")) {
					libraries.insert(path);
				}
			}
		}
		auto gl = 0;
		for (const auto &path : libraries) {
			if (path.contains("libLLVM")
				|| path.contains("_dri.so")
				|| path.contains("libGLX_mesa")) {
				gl = 1;
			}
		}
		std::printf(
			"shown_ns=%lld\nlibraries=%d\ngl=%d\n",
			(long long)elapsed,
			int(libraries.size()),
			gl);
		std::fflush(stdout);
		if (watchStalls) {
			WatchStallsFromPaint(timer, listArrived);
		} else {
			WaitForPaint(timer);
		}
	});
	timer.start();
	return launcher.exec();
}

// The X server of the xcb case: started once, stopped at exit.
class XServer final {
public:
	XServer() {
		const auto program = QStandardPaths::findExecutable("Xvfb");
		if (program.isEmpty()) {
			return;
		}
		for (auto number = 90 + int(QCoreApplication::applicationPid() % 100);
				number != 400;
				++number) {
			const auto socket = QString("/tmp/.X11-unix/X%1").arg(number);
			if (QFileInfo::exists(socket)
				|| QFileInfo::exists(QString("/tmp/.X%1-lock").arg(number))) {
				continue;
			}
			_process.start(program, {
				QString(":%1").arg(number),
				"-screen", "0", "1280x800x24",
				"-nolisten", "tcp",
			});
			auto waited = QElapsedTimer();
			waited.start();
			while (!QFileInfo::exists(socket)
				&& _process.state() != QProcess::NotRunning
				&& waited.elapsed() < 5000) {
				QThread::msleep(10);
			}
			if (QFileInfo::exists(socket)) {
				_display = QString(":%1").arg(number);
			}
			return;
		}
	}
	~XServer() {
		if (_process.state() != QProcess::NotRunning) {
			_process.terminate();
			_process.waitForFinished(3000);
		}
	}

	[[nodiscard]] const QString &display() const {
		return _display;
	}

private:
	QProcess _process;
	QString _display;

};

XServer *Server = nullptr;

// The fake server of the slow-list case, on a thread of its own: the
// benchmark's main thread waits for each started process.
std::unique_ptr<Tests::FakeHttpServerThread> SlowServer;

[[nodiscard]] QByteArray SceneListReply(int rows) {
	auto list = json11::Json::array();
	for (auto i = 0; i != rows; ++i) {
		list.push_back(json11::Json::object{
			{ "templateId", 1000 + i },
			{ "templateName", "Shelf label " + std::to_string(i) },
			{ "imageUrl", SlowServer->url(
				QString("/files/t/%1.png").arg(i)).toStdString() },
			{ "createTime", "2026-03-01 10:20:00" },
			{ "labelList", json11::Json::array{ json11::Json::object{
				{ "width", "50" },
				{ "height", "30" },
			} } },
		});
	}
	return QByteArray::fromStdString(json11::Json(json11::Json::object{
		{ "code", 200 },
		{ "msg", "ok" },
		{ "data", json11::Json::object{
			{ "total", rows },
			{ "rows", list },
		} },
	}).dump());
}

[[nodiscard]] int SceneListRequests() {
	auto result = 0;
	SlowServer->with([&](Tests::FakeHttpServer &server) {
		result = server.hits(kSceneListPath);
	});
	return result;
}

[[nodiscard]] double Percentile95(std::vector<double> values) {
	if (values.empty()) {
		return 0.;
	}
	std::sort(values.begin(), values.end());
	const auto index = std::min(
		values.size() - 1,
		size_t(values.size() * 95 / 100));
	return values[index];
}

[[nodiscard]] double Percentile50(std::vector<double> values) {
	if (values.empty()) {
		return 0.;
	}
	std::sort(values.begin(), values.end());
	const auto middle = values.size() / 2;
	return (values.size() % 2)
		? values[middle]
		: (values[middle - 1] + values[middle]) / 2.;
}

// One start in a fresh process over an empty folder: what it printed, or
// nothing when it did not end cleanly.
[[nodiscard]] std::optional<QString> StartProcessOnce(
		bool xcb,
		bool slowServer = false) {
	auto folder = QTemporaryDir();
	auto process = QProcess();
	auto environment = QProcessEnvironment::systemEnvironment();
	auto arguments = QStringList{ kStartOnce, folder.path() };
	if (slowServer) {
		environment.insert("TAVRIO_CONNECT_BASE_URL", SlowServer->url("/api"));
		environment.insert(
			"TAVRIO_CONNECT_BODY_KEY",
			Tests::FakeHttpServer::kBodyKey);
		arguments.push_back(kWatchStalls);
	}
	if (xcb) {
		environment.insert("QT_QPA_PLATFORM", "xcb");
		environment.insert("DISPLAY", Server->display());
	} else {
		environment.insert("QT_QPA_PLATFORM", "offscreen");
	}
	process.setProcessEnvironment(environment);
	process.start(Self, arguments);
	if (!process.waitForFinished(60000) || process.exitCode() != 0) {
		return std::nullopt;
	}
	return QString::fromUtf8(process.readAllStandardOutput());
}

void StartToWindowShown(benchmark::State &state) {
	const auto xcb = (state.range(0) != 0);
	if (xcb && (!Server || Server->display().isEmpty())) {
		state.SkipWithError("no X server (Xvfb) could be started");
		return;
	}
	auto libraries = 0;
	auto gl = 0;
	auto times = std::vector<double>();
	for (auto _ : state) {
		const auto output = StartProcessOnce(xcb);
		if (!output) {
			state.SkipWithError("the start did not finish cleanly");
			return;
		}
		const auto at = output->indexOf("painted_ns=");
		const auto shown = output->indexOf("shown_ns=");
		if (at < 0 || shown < 0) {
			state.SkipWithError("the window was not painted");
			return;
		}
		const auto nanoseconds = output->mid(at + 11).section('\n', 0, 0);
		const auto seconds = nanoseconds.toLongLong() / 1e9;
		state.SetIterationTime(seconds);
		times.push_back(seconds * 1000.);
		const auto value = [&](const QString &key) {
			const auto from = output->indexOf(key + '=');
			return (from < 0)
				? 0
				: output->mid(from + key.size() + 1).section('\n', 0, 0).toInt();
		};
		libraries = value("libraries");
		gl = value("gl");
	}
	state.counters["libraries"] = libraries;
	state.counters["gl_loaded"] = gl;
	state.counters["p95_ms"] = Percentile95(times);
	state.counters["p50_ms"] = Percentile50(times);
	state.SetLabel(xcb ? "xcb (Xvfb)" : "offscreen");
}
BENCHMARK(StartToWindowShown)
	->Arg(0)->Arg(1)
	->UseManualTime()
	->Unit(benchmark::kMillisecond)
	->Iterations(10);

// A first start whose industry list the server holds for two seconds: the
// time to the first paint, and the longest main-thread stall from the
// paint until the list arrived.
void StartWithSlowIndustryList(benchmark::State &state) {
	auto stalls = std::vector<double>();
	auto nested = std::vector<double>();
	auto arrivals = std::vector<double>();
	for (auto _ : state) {
		const auto requests = SceneListRequests();
		const auto output = StartProcessOnce(false, true);
		if (!output) {
			state.SkipWithError("the start did not finish cleanly");
			return;
		}
		const auto value = [&](const QString &key) {
			const auto from = output->indexOf(key + '=');
			return (from < 0)
				? -1LL
				: output->mid(from + key.size() + 1).section(
					'\n',
					0,
					0).toLongLong();
		};
		const auto painted = value("painted_ns");
		const auto list = value("list_ns");
		const auto stall = value("stall_ns");
		const auto waited = value("nested_ns");
		if (painted <= 0 || stall < 0 || waited < 0) {
			state.SkipWithError("the window was not painted");
			return;
		} else if (list <= 0 || SceneListRequests() != requests + 1) {
			state.SkipWithError("the industry list was not fetched once");
			return;
		}
		state.SetIterationTime(painted / 1e9);
		stalls.push_back(stall / 1e6);
		nested.push_back(waited / 1e6);
		arrivals.push_back(list / 1e6);
	}
	state.counters["stall_max_ms"] = *std::max_element(
		stalls.begin(),
		stalls.end());
	state.counters["stall_p95_ms"] = Percentile95(stalls);
	state.counters["nested_wait_max_ms"] = *std::max_element(
		nested.begin(),
		nested.end());
	state.counters["list_ms"] = Percentile95(arrivals);
	state.SetLabel("offscreen, industry list held 2 s");
}
BENCHMARK(StartWithSlowIndustryList)
	->UseManualTime()
	->Unit(benchmark::kMillisecond)
	->Iterations(10);

// Ten rounds measured in one fresh started process, read from its
// output line "<key>=<ns>,<ns>,...".
void MeasuredRounds(benchmark::State &state, const QString &key) {
	const auto output = StartProcessOnce(false);
	const auto at = output ? output->indexOf(key + '=') : -1;
	if (at < 0) {
		state.SkipWithError("the rounds were not measured");
		return;
	}
	const auto values = output->mid(at + key.size() + 1).section(
		'\n',
		0,
		0).split(',', Qt::SkipEmptyParts);
	auto times = std::vector<double>();
	auto index = 0;
	for (auto _ : state) {
		const auto seconds = values.value(index++ % values.size()).toLongLong()
			/ 1e9;
		state.SetIterationTime(seconds);
		times.push_back(seconds * 1000.);
	}
	state.counters["p95_ms"] = Percentile95(times);
}

// Building and destroying the main widget alone, inside a started
// application (ten rounds in one fresh process).
void MainWidgetConstruction(benchmark::State &state) {
	MeasuredRounds(state, "widget_ns");
}
BENCHMARK(MainWidgetConstruction)
	->UseManualTime()
	->Unit(benchmark::kMillisecond)
	->Iterations(kWidgetRounds);

// Building and destroying the general editor's property panel alone.
void PropertyPanelConstruction(benchmark::State &state) {
	MeasuredRounds(state, "panel_ns");
}
BENCHMARK(PropertyPanelConstruction)
	->UseManualTime()
	->Unit(benchmark::kMillisecond)
	->Iterations(kWidgetRounds);

} // namespace

int main(int argc, char *argv[]) {
	if ((argc == 3 || argc == 4) && !std::strcmp(argv[1], kStartOnce)) {
		const auto watchStalls = (argc == 4)
			&& !std::strcmp(argv[3], kWatchStalls);
		return StartOnce(argv[0], argv[2], watchStalls);
	}
	auto app = QCoreApplication(argc, argv);
	Self = QCoreApplication::applicationFilePath();
	auto server = XServer();
	Server = &server;
	SlowServer = std::make_unique<Tests::FakeHttpServerThread>();
	const auto reply = SceneListReply(200);
	SlowServer->with([&](Tests::FakeHttpServer &fake) {
		auto response = Tests::FakeResponse::Ok(reply);
		response.delayMs = kSceneListDelayMs;
		fake.route(kSceneListPath, response);
	});
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	SlowServer = nullptr;
	Server = nullptr;
	return 0;
}
