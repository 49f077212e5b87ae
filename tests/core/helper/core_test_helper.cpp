// Plays one launch of the program for the core tests:
//   core_test_helper <mode> <working dir> [tag]
// It prints "unclean=0|1" after starting the crash reports and ends as the
// mode asks (cleanly, killed, by a fatal signal, by a stack overflow), so
// the tests can look at the files it leaves behind.
#include "base/assertion.h"
#include "base/debug_log.h"
#include "base/integration.h"
#include "application/base_integration.h"
#include "core/crash_reports.h"
#include "core/quit_signals.h"
#include "core/settings.h"
#include "logs/logs.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

int * volatile NullTarget = nullptr;

void Segfault() {
	*NullTarget = 1;
}

// Endless, and kept a real recursion: each frame holds a buffer it reads
// after the call returns, so no frame can be reused. The compiler sees
// that it never ends: that is the point.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winfinite-recursion"
#endif
[[gnu::noinline]] int Recurse(int depth) {
	volatile char frame[512];
	frame[0] = char(depth);
	return Recurse(depth + 1) + frame[0];
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

int (* volatile RecurseEntry)(int) = Recurse;

void RaiseFpe(int) {
	raise(SIGFPE);
}

void StartLogs(const QStringList &arguments) {
	Logs::startLogging(QDir::currentPath() + '/', arguments);
}

void Report(const char *line) {
	std::fputs(line, stdout);
	std::fputc('\n', stdout);
	std::fflush(stdout);
}

int RunThreads(const QStringList &arguments) {
	StartLogs(arguments);

	constexpr auto kThreads = 8;
	constexpr auto kLines = 400;
	const auto padding = QString(200, QChar('p'));
	auto threads = std::vector<std::thread>();
	for (auto t = 0; t != kThreads; ++t) {
		threads.emplace_back([=] {
			for (auto i = 0; i != kLines; ++i) {
				LOG(("thread %1 line %2 %3").arg(t).arg(i).arg(padding));
			}
		});
	}
	for (auto &thread : threads) {
		thread.join();
	}
	threads.clear();

	// Writers that keep going while the logs stop must neither crash nor
	// reach the file once stopLogging has returned.
	auto stopped = std::atomic<bool>(false);
	auto afterStop = std::atomic<int>(0);
	for (auto t = 0; t != kThreads; ++t) {
		threads.emplace_back([&, t] {
			auto i = 0;
			while (afterStop.load() < 1000) {
				const auto late = stopped.load();
				LOG(("%1 %2 %3").arg(late ? "late" : "racing").arg(t).arg(i++));
				if (late) {
					++afterStop;
				}
			}
		});
	}
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	Logs::stopLogging();
	stopped = true;
	for (auto &thread : threads) {
		thread.join();
	}
	return 0;
}

// HUP and TERM raised before anything reads them, HUP ignored first when
// the tag is "nohup"; prints each signal the event loop then receives.
int RunQuitSignals(int argc, char *argv[], const QString &tag) {
	if (tag == "nohup") {
		signal(SIGHUP, SIG_IGN);
	}
	auto application = QCoreApplication(argc, argv);
	Core::QuitSignals::Install();
	raise(SIGHUP);
	raise(SIGTERM);

	auto lifetime = rpl::lifetime();
	auto quitSignals = Core::QuitSignals();
	quitSignals.caught() | rpl::with_next([&](int signum) {
		Report(QString("caught=%1").arg(signum).toUtf8().constData());
		if (signum == SIGTERM) {
			application.quit();
		}
	}, lifetime);
	// Bounds a failure only: TERM is in the pipe before the loop starts.
	QTimer::singleShot(20000, [&] {
		Report("gave up");
		application.quit();
	});
	return application.exec();
}

// TERM sent by another thread while the main thread is blocked: twice
// ("twice"), once ("once"); or once with the loop answering and taking
// longer than the wait for an answer to quit ("slow").
int RunHungQuit(int argc, char *argv[], const QString &tag) {
	auto application = QCoreApplication(argc, argv);
	Core::QuitSignals::Install();
	auto lifetime = rpl::lifetime();
	auto quitSignals = Core::QuitSignals();
	quitSignals.caught() | rpl::with_next([&](int signum) {
		Report(QString("caught=%1").arg(signum).toUtf8().constData());
		QTimer::singleShot(6500, [&] { application.quit(); });
	}, lifetime);
	const auto count = (tag == "twice") ? 2 : 1;
	auto sender = std::thread([=] {
		for (auto i = 0; i != count; ++i) {
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
			kill(getpid(), SIGTERM);
		}
	});
	sender.detach();
	if (tag != "slow") {
		// Twice: blocked for less than the wait for an answer, so only the
		// second TERM can end it; once: well past it.
		std::this_thread::sleep_for(
			std::chrono::seconds((count == 2) ? 2 : 20));
		Report("not ended");
		return 0;
	}
	return application.exec();
}

} // namespace

int main(int argc, char *argv[]) {
	// Fatal signals are expected here; no core files.
	struct rlimit noCore = { 0, 0 };
	setrlimit(RLIMIT_CORE, &noCore);

	if (argc < 3) {
		return 2;
	}
	Core::BaseIntegration integration;
	base::Integration::Set(&integration);

	const auto mode = QString::fromUtf8(argv[1]);
	gWorkingDir = QString::fromUtf8(argv[2]);
	if (!gWorkingDir.endsWith('/')) {
		gWorkingDir += '/';
	}
	const auto tag = (argc > 3) ? QString::fromUtf8(argv[3]) : QString();
	auto arguments = QStringList();
	for (auto i = 0; i != argc; ++i) {
		arguments.push_back(QString::fromUtf8(argv[i]));
	}

	LOG(("held line %1").arg(tag));
	if (mode == "held") {
		// Held lines keep the second they were logged in.
		std::this_thread::sleep_for(std::chrono::milliseconds(1100));
	} else if (mode == "threads") {
		return RunThreads(arguments);
	} else if (mode == "signals") {
		return RunQuitSignals(argc, argv, tag);
	} else if (mode == "hung") {
		return RunHungQuit(argc, argv, tag);
	} else if (mode == "double") {
		struct sigaction action;
		std::memset(&action, 0, sizeof(action));
		action.sa_handler = RaiseFpe;
		sigemptyset(&action.sa_mask);
		sigaction(SIGSEGV, &action, nullptr);
	}

	StartLogs(arguments);
	if (mode == "twice") {
		StartLogs(arguments);
	} else if (mode == "restart") {
		Logs::stopLogging();
		StartLogs(arguments);
	}
	Report(Logs::started() ? "started=1" : "started=0");
	Report(integration.logSkipDebug() ? "skipdebug=1" : "skipdebug=0");
	if (mode == "logs" || mode == "held" || mode == "nofile") {
		LOG(("after start %1").arg(tag));
		Logs::stopLogging();
		LOG(("after stop %1").arg(tag));
		Report("ran on");
		return 0;
	}

	Core::LocalCrashReports::Start();
	Core::LocalCrashReports::MarkRunning();
	Report(Core::LocalCrashReports::PreviousLaunchUnclean()
		? "unclean=1"
		: "unclean=0");
	base::Integration::Instance().setCrashAnnotation("Custom", tag);

	if (mode == "clean") {
		Core::LocalCrashReports::Finish();
		Logs::stopLogging();
		return 0;
	} else if (mode == "killed") {
		raise(SIGKILL);
	} else if (mode == "segv" || mode == "double") {
		Segfault();
	} else if (mode == "overflow") {
		return RecurseEntry(0);
	} else if (mode == "raise") {
		raise(tag.toInt());
	} else if (mode == "assert") {
		Assert(mode.isEmpty());
	} else if (mode == "big") {
		base::Integration::Instance().setCrashAnnotation(
			"zbig",
			QString(60000, QChar('x')));
		Segfault();
	}
	return 2;
}
