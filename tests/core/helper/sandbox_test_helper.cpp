// Runs one scenario against a real sandbox and main-queue processor for
// the core tests, printing what it saw:
//   sandbox_test_helper <mode> <tag>
// A broken nesting invariant ends the process by SIGSEGV.
#include "Database/process_hooks.h"
#include "base/integration.h"
#include "application/launcher.h"
#include "application/sandbox.h"
#include "core/settings.h"
#include "crl/crl_on_main.h"
#include "ui/main_queue_processor.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <memory>

namespace {

// Counts how deep the program is inside event-loop entries, passing each
// entry on to the launcher's own integration.
class DepthIntegration final : public base::Integration {
public:
	explicit DepthIntegration(base::Integration &inner) : _inner(inner) {
	}

	void enterFromEventLoop(FnMut<void()> &&method) override {
		++Depth;
		_inner.enterFromEventLoop(std::move(method));
		--Depth;
	}
	bool logSkipDebug() override {
		return true;
	}
	void logMessageDebug(const QString &/*message*/) override {
	}
	void logMessage(const QString &/*message*/) override {
	}

	static inline int Depth = 0;

private:
	base::Integration &_inner;

};

void Report(const QString &line) {
	std::fputs(line.toUtf8().constData(), stdout);
	std::fputc('\n', stdout);
	std::fflush(stdout);
}

void ProcessEvents() {
	for (auto i = 0; i != 5; ++i) {
		QCoreApplication::processEvents(QEventLoop::AllEvents);
	}
}

int RunQueue(Core::Sandbox &/*sandbox*/) {
	crl::post_main([] { Report(QString("early=%1").arg(DepthIntegration::Depth)); });
	ProcessEvents();

	auto processor = std::make_unique<Ui::MainQueueProcessor>();
	crl::post_main([] { Report(QString("late=%1").arg(DepthIntegration::Depth)); });
	ProcessEvents();
	return 0;
}

// An update request drains the main queue before it is delivered.
int RunUpdate(Core::Sandbox &/*sandbox*/) {
	auto processor = std::make_unique<Ui::MainQueueProcessor>();
	auto widget = QWidget();

	class Recorder final : public QObject {
	protected:
		bool eventFilter(QObject */*watched*/, QEvent *e) override {
			if (e->type() == QEvent::UpdateRequest) {
				Report("update");
			}
			return false;
		}
	} recorder;
	widget.installEventFilter(&recorder);

	crl::post_main([] { Report("task"); });
	auto request = QEvent(QEvent::UpdateRequest);
	QCoreApplication::sendEvent(&widget, &request);
	ProcessEvents();
	return 0;
}

// Nested loops inside tasks inside events, with tasks and timers posted
// from every level.
int RunNested(Core::Sandbox &sandbox) {
	auto processor = std::make_unique<Ui::MainQueueProcessor>();
	auto done = 0;
	crl::post_main([&] {
		auto outer = QEventLoop();
		crl::post_main([&] {
			auto inner = QEventLoop();
			QTimer::singleShot(0, [&] {
				crl::post_main([&] {
					++done;
					inner.quit();
				});
			});
			inner.exec();
			QTimer::singleShot(0, [&] {
				++done;
				outer.quit();
			});
		});
		outer.exec();
		crl::post_main([&] {
			++done;
			QCoreApplication::quit();
		});
	});
	QTimer::singleShot(5000, [] { QCoreApplication::exit(3); });
	const auto result = sandbox.exec();
	Report(QString("done=%1 result=%2").arg(done).arg(result));
	return 0;
}

// A quit or close event before the loop makes start() return at once.
int RunEarlyQuit(Core::Sandbox &sandbox, QEvent::Type type) {
	auto processor = std::make_unique<Ui::MainQueueProcessor>();
	auto looped = false;
	QTimer::singleShot(0, [&] { looped = true; });
	auto e = QEvent(type);
	QCoreApplication::sendEvent(&sandbox, &e);
	const auto result = sandbox.start();
	Report(QString("start=%1 looped=%2").arg(result).arg(looped ? 1 : 0));
	return 0;
}

// The editor's quit reaches the sandbox through the process hooks: before
// the loop it makes start() return at once, and a second one is ignored.
int RunHookQuit(Core::Sandbox &sandbox) {
	auto processor = std::make_unique<Ui::MainQueueProcessor>();
	auto looped = false;
	QTimer::singleShot(0, [&] { looped = true; });
	const auto hooks = Global::processHooks();
	hooks.quit();
	const auto quitting = Core::Sandbox::QuitStarted();
	hooks.quit();
	const auto result = sandbox.start();
	Report(QString("quitting=%1 start=%2 looped=%3").arg(
		quitting ? 1 : 0).arg(result).arg(looped ? 1 : 0));
	return 0;
}

} // namespace

int main(int argc, char *argv[]) {
	if (argc < 3) {
		return 2;
	}
	const auto mode = QString::fromUtf8(argv[1]);
	gExeDir = "/sandbox-test-helper/";
	gExeName = QString::fromUtf8(argv[2]);

	auto launcher = Core::Launcher(argc, argv);
	auto integration = DepthIntegration(launcher.baseIntegration());
	base::Integration::Set(&integration);

	auto count = 1;
	char *arguments[] = { argv[0], nullptr };
	auto sandbox = Core::Sandbox(&launcher, count, arguments);

	if (mode == "queue") {
		return RunQueue(sandbox);
	} else if (mode == "update") {
		return RunUpdate(sandbox);
	} else if (mode == "nested") {
		return RunNested(sandbox);
	} else if (mode == "quit") {
		return RunEarlyQuit(sandbox, QEvent::Quit);
	} else if (mode == "close") {
		return RunEarlyQuit(sandbox, QEvent::Close);
	} else if (mode == "hook") {
		return RunHookQuit(sandbox);
	}
	return 2;
}
