#pragma once

#include "base/base_file_utilities.h"

#include <benchmark/benchmark.h>

#include <QtCore/QByteArray>

namespace Bench {

// Once the Qt application object is made: the program's resources,
// registered as the launcher registers them, so that what a benchmark
// draws is what the program draws; a missing resource file ends the run.
inline void Start() {
	static const auto registered = [] {
		base::RegisterBundledResources("Editor.rcc");
		return true;
	}();
	(void)registered;
}

// Runs the registered benchmarks once the caller has made its Qt
// application object.
inline int Run(int &argc, char *argv[]) {
	Start();
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
		return 1;
	}
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}

// Makes the Qt application object, offscreen unless the environment names
// a platform, and runs the registered benchmarks in it.
template <typename Application>
int RunIn(int &argc, char *argv[]) {
	if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
		qputenv("QT_QPA_PLATFORM", "offscreen");
	}
	auto app = Application(argc, argv);
	return Run(argc, argv);
}

} // namespace Bench
