#pragma once

#include "Dialog/content.h"
#include "MainWindow/main_widget.h"
#include "application/application.h"
#include "application/launcher.h"
#include "core/settings.h"
#include "support/bench_run.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QSize>
#include <QtCore/QString>

#include <memory>

namespace Bench {

// The program's working folder made below `root`, a temporary folder of
// the benchmark, so that a run reads and leaves nothing of the user's.
inline void UseWorkingFolder(const QString &root) {
	gWorkingDir = root + "/work/";
	QDir().mkpath(gWorkingDir);
}

// Closes the top dialog layer and lets its body go, so that the next
// round of a benchmark opens over the window alone.
inline void HideDialog() {
	Dialog::hideDialog();
	for (auto i = 0; i != 3; ++i) {
		QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
		QCoreApplication::processEvents();
	}
}

// The program around a benchmark, made as the program starts itself once
// its working folder is chosen: the launcher, the program's resources and
// the application object. What a benchmark stores before the start (a
// stock, the database opened off the main thread) it does between making
// this and run().
class Program final {
public:
	Program() {
		_launcher = std::make_unique<Core::Launcher>(1, _arguments);
		Start();
		_app = std::make_unique<Core::Application>(_launcher.get());
	}
	Program(const Program &) = delete;
	Program &operator=(const Program &) = delete;

	// Runs the application at the scale the launcher measures on a real
	// screen; false when it made no main widget.
	[[nodiscard]] bool run() {
		gScreenScale = 100;
		gConfigScale = 0;
		_app->run();
		return Core::App().mainWidget() != nullptr;
	}

private:
	char _program[6] = "bench";
	char *_arguments[2] = { _program, nullptr };
	std::unique_ptr<Core::Launcher> _launcher;
	std::unique_ptr<Core::Application> _app;

};

// Runs the benchmarks over the program's main window, shown at `size`, in
// a working folder made below `root`.
inline int RunOverMainWindow(
		int argc,
		char *argv[],
		const QString &root,
		QSize size) {
	UseWorkingFolder(root);
	auto program = Program();
	if (!program.run()) {
		return 1;
	}
	const auto window = Core::App().mainWidget()->window();
	window->resize(size);
	window->show();
	return Run(argc, argv);
}

} // namespace Bench
